// One frame of the map view, planned without a window: from the map, the lists' counts, the
// layer flags and fading, the cursors, the drawing state, the selection and the areas, the
// ordered list of drawing operations (the grey border outside the map, the tile layers 0 to 2
// with their fade alphas, blocks, items, the cell overlay, the info layer's action icons and
// no-image markers, the brush preview with the cursor box, the selection's marching ants and
// the translucent areas). The map view's surface replays the list; a batched replay must give
// the same pixels.
// A tile, block, sprite or icon number without an image draws nothing (a list may have lost
// entries that the map or an animation frame still names); a tile value naming no animation,
// a block above the block count and an item above the sprite count are marked with the
// no-image icon while the info layer is shown. When the view is scrolled so far into a margin
// that no map cell shows, only the border is drawn.
// The marching ants' phase is the Stipple passed in (turned by TickStipple from the clock);
// animated tiles show their animation's current frame while the pointer is over the view and
// their first frame otherwise (the animation list's Tick moves the frames).
// Nothing here raises.
#pragma once

#include <cstdint>
#include <functional>

#include "anim.h"
#include "arealist.h"
#include "drawlist.h"
#include "drawstate.h"
#include "mapgeometry.h"
#include "mapobject.h"

// The map view's layers.
enum : int {
    mlLower = 0,
    mlMiddle = 1,
    mlUpper = 2,
    mlBlocks = 3,
    mlItems = 4,
    mlInfo = 5,
    MapLayerCount = 6,
};

// Icons of the action image list.
enum : int {
    iconNoImage = 0,        // marks a value without an image
    iconFirstActivation = 5 // icon of activation a is iconFirstActivation + a
};

// Everything a frame depends on; the map view fills it from its fields.
struct TMapFrameState {
    const TMap* Map = nullptr;                // null: only the clear colour
    TMapGeometry Geometry;                    // tile size and zoom (the map size is the Map's)
    TViewport View;

    int TileCount = 0;                        // the tile sheet's present count
    int BlockCount = 0;
    int SpriteCount = 0;
    const TAnimList* Anims = nullptr;         // null: no animations
    const TAreaList* Areas = nullptr;         // null: no areas drawn
    // The tile's default block (tile numbers from 1); empty: none.
    std::function<uint8_t(int tile)> DefaultBlock;
    int IconCount = 0;                        // entries of the action icons
    int IconWidth = 16;
    int IconHeight = 16;
    bool HasDrawCell = false;                 // the overlay callback is assigned

    uint8_t LayerVisible[MapLayerCount] = {1, 1, 1, 1, 1, 1};
    uint8_t Fade = 0;
    uint8_t ActiveLayer = 0;
    bool PointerOver = false;                 // the paint box's Tag is 1

    const TDrawState* DrawState = nullptr;    // null: no brush preview
    uint8_t MapCursorMode = 0;
    TPoint MouseTile{-999, -999};
    TPoint MapCursor{0, 0};

    uint8_t ShowSelection = 0;
    TRect Selection{-1, -1, -1, -1};
    TRect SelectionFrame{-1, -1, -1, -1};
    uint16_t Stipple = 0xF0F0;
    uint8_t ShowAreas = 0;

    TDrawColor CursorColor = ColorFromWin(0x80FFFF);
    TDrawColor BorderColor{0.8f, 0.8f, 0.8f, 1};
};

// The whole frame, from the clear to the present, appended to out (a view that keeps one list
// and empties its Ops before each frame keeps the list's room between frames).
void PlanMapFrame(const TMapFrameState& s, TDrawList& out);

// One action icon at a client pixel, scaled by the zoom and, when centred, centred in the cell
// (the overlay callback draws doorway markers with it), appended to out. An index without an
// icon draws nothing.
void PlanMapIcon(const TMapGeometry& g, int iconCount, int iconWidth, int iconHeight, int32_t x, int32_t y,
                 int icon, bool centred, TDrawList& out);

// The tile an animation shows: its current frame's while playing, else its first frame's; 0
// for a number outside the list or an animation without frames.
uint16_t AnimationTile(const TAnimList* anims, int number, bool playing);
