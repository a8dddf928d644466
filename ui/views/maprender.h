// The map view (TMapRender): one map on the main window's paint box, through a surface of its
// own in the master's share group, with a margin of eight tile widths round it, at 50, 100 or
// 200 %, as six layers that can be hidden one by one (three tile layers, blocks, items, and the
// info layer of action icons and markers), with the main window's cell overlay, the preview
// of what the current tool would stamp, the cursor box, the selection with marching ants and
// the areas. It keeps the tile under the mouse, the keyboard map cursor, the selection (whose
// changes go into the undo history) and the action icons' textures.
// The arithmetic is the window-free TMapGeometry and the frame is planned by PlanMapFrame
// (mapframe.h), then replayed on the surface (drawreplay.h). The view reads the document and
// never changes it, except ResizeMap (through TMap::Resize) and SetSelection (the undo record).
// Pointer moves and leaves only invalidate the paint box, and only when the mouse tile
// changed: the main window's timer and paint handler draw the frame.
// Raises nothing of its own: SetSelection passes on the undo history's "Bad undo command!
// (select)", ResizeMap the map's range error, and every drawing operation the surface's
// context and texture failures (ETextError "Bad format!", ECodeError).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "XPaintBox.h"
#include "drawreplay.h"
#include "drawstate.h"
#include "mapframe.h"
#include "mapgeometry.h"
#include "ogl2dwrapper.h"

class TAnimList;
class TAreaList;
class TBlockList;
class TGLBitmapStringList;
class TMap;
class TTileList;

// The action images as the main window's image list holds them: images of Width x Height
// pixels as Windows colours (system colours allowed), top row first; pixels of BkColor are
// transparent. Image 0 marks a value without an image, 1 to 4 are the doorway markers, 5 + a
// the icon of activation a.
struct TActionImages {
    int Width = 16;
    int Height = 16;
    TColor BkColor = clFuchsia;
    std::vector<std::vector<TColor>> Images;
};

// Draws the overlay of one cell: tile (x, y), its client pixel, the cell size.
using TMapDrawCellEvent =
    std::function<void(TGLRender* render, uint16_t x, uint16_t y, int px, int py, uint8_t width, uint8_t height)>;

class TMapRender {
public:
    // A shared surface on box cleared to the background colour, the bars of a view without a
    // map, and one texture per action image (in the master context, with mipmaps).
    TMapRender(TXPaintBox* box, TDrawState* state, const TActionImages* icons);
    ~TMapRender();
    TMapRender(const TMapRender&) = delete;
    TMapRender& operator=(const TMapRender&) = delete;

    // Binds a project's map and lists (all stored before anything is drawn), clears the
    // selection, lays out, centres and repaints synchronously.
    void SetProject(TMap* map, uint8_t tileWidth, uint8_t tileHeight, TTileList* tiles, TAnimList* anims,
                    TBlockList* blocks, TGLBitmapStringList* sprites, TAreaList* areas);
    // Shows another map (nothing for the one shown): lays out, centres, clears the selection,
    // repaints.
    void SetMap(TMap* map);
    // Full redraw and present; nothing while the paint box is not on the screen (its paint
    // message draws it when it shows).
    void Paint();
    // The same frame without presenting it (it can then be read back from the surface).
    void DrawFrame();
    void Resize();
    TPoint PixelToTile(int x, int y) const;
    TRect TileRect(int x, int y) const;
    void MouseMove(TShiftState shift, int x, int y);
    void MouseLeave();
    void SetLayerVisible(int layer, bool visible);
    bool IsLayerVisible(int layer) const;
    void SetZoom(int level);
    int GetZoom() const;
    uint8_t CellWidth() const;
    uint8_t CellHeight() const;
    uint16_t Margin() const;
    void UpdateScrollRanges();
    void CenterView();
    // Resizes the map (anchor = row * 3 + column; the offsets come back), then lays out,
    // centres the cursor and the view and repaints synchronously.
    void ResizeMap(int newWidth, int newHeight, int* dx, int* dy, int anchor);
    void SetSelection(TRect s);
    void SetSelectionFrame(TRect s);
    void SetShowSelection(bool show);
    bool HasSelection() const;
    void SetShowAreas(bool show);
    void SetEnabled(bool enabled);
    void SetFadeLayers(bool fade);
    void SetMapCursorMode(bool on);
    // Moves the keyboard cursor to a tile of the map; scrolls it into view in map-cursor mode.
    // Does not repaint.
    void SetMapCursor(TPoint tile);
    // The marching ants' clock (the class library's clock seam).
    void Tick();
    // One action icon at a client pixel, scaled by the zoom and, when centred, centred in the
    // cell; for the overlay callback. An index without an icon draws nothing.
    void DrawIcon(int x, int y, int icon, bool centred);
    // Forget the fast path's copies of the images (after an owner rewrote textures in place;
    // replaced bitmaps are noticed without it).
    void ImagesChanged() { Replay.ImagesChanged(); }

    uint8_t Enabled = 1;
    uint8_t MapCursorMode = 0;
    uint8_t ShowAreas = 0;
    TPoint MouseTile{-999, -999};
    TPoint MapCursor{0, 0};
    TRect Selection{-1, -1, -1, -1};
    TRect SelectionFrame{-1, -1, -1, -1};
    uint16_t Stipple = 0xF0F0;
    uint32_t LastTick;
    uint8_t ShowSelection = 0;
    TGLColor CursorColor;
    TGLColor BorderColor{0.8f, 0.8f, 0.8f};
    TMap* Map = nullptr;
    TXPaintBox* PaintBox;
    TGLRender* Render;
    uint8_t TileWidth = 32;
    uint8_t TileHeight = 32;
    TTileList* Tiles = nullptr;
    TBlockList* Blocks = nullptr;
    TAnimList* Anims = nullptr;
    TGLBitmapStringList* Sprites = nullptr;
    TAreaList* Areas = nullptr;
    TDrawState* DrawState;
    float Zoom = 1.0f;
    uint8_t Fade = 0;
    uint8_t LayerVisible[MapLayerCount] = {1, 1, 1, 1, 1, 1};
    uint8_t ActiveLayer = 0;
    std::vector<TGLBitmap*> Icons;
    int32_t IconCount = 0;
    TMapDrawCellEvent OnDrawCell;
    // How frames are replayed; the fast way unless a test or the benchmark chooses.
    TDrawReplay Replay;

    TMapGeometry Geometry() const;
    TViewport View() const;
    // The state PlanMapFrame plans from.
    TMapFrameState FrameState() const;

private:
    void Draw(bool present);
    TGLBitmap* Resolve(TBitmapKind kind, int index) const;
    int IconWidth = 16;
    int IconHeight = 16;
    TDrawList Frame;
    TDrawList IconOps;
    TDrawReplay IconReplay;
};
