// Stamping, the line constraint and the flood fill: the three ways the drawing tools change map
// cells. The main window calls them inside an open undo step of the tile-change kind; every cell
// goes through the map's setters, which skip unchanged cells, record each change into that step
// and keep an action preview in step. None of them repaints: the caller does.
//
// No tool acts on a cell outside the map: a stamp or fill whose cell lies outside changes
// nothing (so a stroke's undo step simply stays empty and is dropped). In the brush modes a
// stamp or fill without a brush pattern changes nothing either. None of these operations
// raises on its own; a setter called while an undo step of another kind is open raises the
// undo list's error, and the cells written before it stay written.
#pragma once

#include <cstdint>
#include <functional>

#include "drawstate.h"
#include "viewport.h"

class TMap;

// What stamping needs to know of the tile sheet, and the one thing it teaches it (the default
// layer of a tile painted with automatic layer on). The main window answers it from its
// TTileList; the getters answer 0 for a tile outside 1..TileCount, as the tile list does.
class TTileSheetFacts {
public:
    virtual ~TTileSheetFacts() = default;
    virtual int TileCount() const = 0;
    virtual uint8_t GetDefaultBlock(int tile) const = 0;
    virtual uint8_t GetDefaultLayer(int tile) const = 0;   // 255 while not set
    virtual void SetDefaultLayer(int tile, uint8_t layer) = 0;
};

// The tile-sheet facts of any list with the tile list's Count, GetDefaultBlock,
// GetDefaultLayer and SetDefaultLayer (the main window wraps its TTileList in one); a null list
// has no tiles.
template <class List>
class TTileListFacts : public TTileSheetFacts {
public:
    explicit TTileListFacts(List* list) : FList(list) {}
    int TileCount() const override { return FList ? FList->Count() : 0; }
    uint8_t GetDefaultBlock(int tile) const override { return FList ? FList->GetDefaultBlock(tile) : 0; }
    uint8_t GetDefaultLayer(int tile) const override { return FList ? FList->GetDefaultLayer(tile) : 0; }
    void SetDefaultLayer(int tile, uint8_t layer) override
    {
        if (FList)
            FList->SetDefaultLayer(tile, layer);
    }

private:
    List* FList;
};

// The main window's fields that stamping and fill read, gathered for one call.
struct TStampTarget {
    TMap* Map = nullptr;               // nothing happens without a map
    TDrawState* DrawState = nullptr;   // nothing happens without a drawing state
    TTileSheetFacts* Tiles = nullptr;  // null: no tiles (tile count 0)
    uint8_t CurrentLayer = 0;          // tile layer 0..2
    uint8_t SubEditMode = 0;           // 1 while a brush is edited
    bool AutoLayer = false;            // the automatic-layer button is down and visible
};

// Writes the stamp (tile, block, brush, animation or sprite, by the drawing mode) with its
// hotspot at cell (x, y), or with erase clears what the mode draws under the stamp. Nothing
// while the drawing state's DrawToolActive is 0, for a cell outside the map, and in a brush
// mode without a pattern. Cells of the stamp that fall outside the map are skipped; painting
// never writes 0, so a brush's empty cells leave the map as it was.
void StampBrush(const TStampTarget& t, int x, int y, bool erase);

// Fills the 4-connected region around (x, y) whose cells are all empty or all non-empty (on the
// current layer, or on the block plane in block mode) with the current tile, animation, block
// or repeated brush, or with erase clears it. Nothing for a cell outside the map, when erase
// meets an empty cell, and in a brush mode without a pattern. Each cell is written once.
void FloodFill(const TStampTarget& t, int x, int y, bool erase);

// A drawing stroke's pointer and anchor: the main window's LastMouseX/Y (pixel), LastTileX/Y
// (cell) and AnchorX/Y (pixel; both negative while the stroke has no line anchor).
struct TStrokePoint {
    int LastMouseX;
    int LastMouseY;
    int LastTileX;
    int LastTileY;
    int AnchorX;
    int AnchorY;
};

// The map view's cell under a client pixel (x, y).
using TPixelToTile = std::function<TPoint(int x, int y)>;

// Keeps a Shift stroke on one row or one column. With on false nothing happens. Without an
// anchor the current pixel becomes the anchor. Otherwise the axis with the larger distance from
// the anchor wins (a tie keeps the row): the pointer is moved onto the anchor's column or row
// and the cell under the moved pixel is taken again through pixelToTile.
void ConstrainToLine(TStrokePoint& p, bool on, const TPixelToTile& pixelToTile);
