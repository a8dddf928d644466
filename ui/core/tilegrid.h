// The tile grid view's logic without a window: the layout of equal cells in lines (rows of the
// vertical layout, columns of the horizontal one), the hit test and the cell of an item, the
// scroll bar setup, the hover and the selection (one item or a run), scrolling the selection
// into view, and the plan of a frame (grid lines, items, highlight fills, borders, shadows).
// The grid view (TTileRender) holds one TTileGrid for these fields and calls it; what the view
// must then do with its paint box (scroll, repaint) comes back as results. Nothing here raises.
#pragma once

#include <cstdint>

#include "classes.h"
#include "drawlist.h"
#include "viewport.h"

// What UpdateLayout gives the paint box. Only the bar of the scrolling direction changes.
struct TTileGridLayout {
    bool EnableOtherBar = false;   // without items both bars are enabled first
    bool BarEnabled = false;       // the scrolling direction's bar
    bool ResetPosition = false;    // everything fits: the position goes to 0
    int32_t Range = 0;             // the range the bar ends up with
    bool SetSteps = false;         // with items: the bar's SmallChange and LargeChange
    int32_t SmallChange = 0;
    int32_t LargeChange = 0;
};

// Mouse buttons as the grid needs them.
enum class TGridButton : uint8_t { Left, Right, Middle };

// What a selection change asks of the view.
enum class TGridAction : uint8_t {
    None,             // nothing changed that shows
    Paint,            // repaint
    ScrollAndPaint,   // ScrollIntoView, then repaint
};

class TTileGrid {
public:
    uint8_t Enabled = 1;
    uint8_t Vertical = 1;
    bool HasSource = false;      // a bitmap list is shown
    bool HasCallback = false;    // no list: the item callback is assigned
    uint16_t Count = 0;
    uint8_t CellWidth = 34;      // item size + 2
    uint8_t CellHeight = 34;
    uint16_t Selected = 0;       // in a run the end clicked last
    uint16_t Hover = 0;          // 0 none or past the last item; 0xFFFF outside the client area
    uint16_t SelLength = 0;
    uint16_t Anchor = 0;         // the fixed end of a run
    int16_t PerLine = 1;         // items per line, at least 1
    uint8_t ShowSelection = 1;
    uint8_t MultiSelect = 0;
    uint8_t RightClickDeselects = 0;
    TDrawColor GridDark = ColorFromWin(0x1A1A1A);
    TDrawColor GridLight = ColorFromWin(0x5C5C5C);

    bool HasItems() const { return HasSource || HasCallback; }
    // Lines of content and their extent in the scrolling direction.
    int32_t Lines() const { return (int32_t(Count) + PerLine - 1) / PerLine; }

    // SetBitmapList: a list (or none) of count images of the item size; the selection is
    // cleared. Item sides above 253 give the largest cell (255) instead of wrapping round.
    void SetBitmapList(bool hasList, uint16_t count, uint8_t itemWidth, uint8_t itemHeight);
    // SetItemCallback: count items drawn by the callback; Selected is kept, cut to the count.
    void SetItemCallback(uint16_t count, uint8_t itemWidth, uint8_t itemHeight, bool assigned);

    // Items per line for the client size (stored in PerLine), and the bar setup.
    TTileGridLayout UpdateLayout(const TViewport& vp, int32_t screenWidth, int32_t screenHeight);

    // The item (from 1) under a client pixel; 0 past the last item; -1 outside the client area
    // or without items.
    int ItemAt(const TViewport& vp, int32_t x, int32_t y) const;
    // The item's cell in content pixels, right and bottom inclusive; (-1, -1, -1, -1) for item 0
    // or above Count.
    TRect ItemRect(int item) const;

    uint16_t SelStart() const;
    bool IsSelected(uint16_t item) const;

    // Hover follows the pointer; the view repaints after either.
    void MouseMove(const TViewport& vp, int32_t x, int32_t y) { Hover = uint16_t(ItemAt(vp, x, y)); }
    void MouseLeave() { Hover = 0; }
    // Selection by mouse: the right button clears it with RightClickDeselects; Shift with
    // MultiSelect and a selection spans from Anchor; otherwise the item is selected.
    TGridAction MouseDown(const TViewport& vp, TGridButton button, bool shift, int32_t x, int32_t y);
    // Selects one item (0 clears); ignored above Count, and nothing for the start of a
    // selection of one.
    TGridAction Select(uint16_t item);
    // Resizes the run; the lower end stays. No repaint.
    void SetSelLength(uint16_t n);
    // True when changed (the view repaints); SelLength becomes 1.
    bool SetMultiSelect(bool on);

    // The scroll position that shows the whole cell of Selected; false when nothing moves.
    bool ScrollIntoView(const TViewport& vp, int32_t& position) const;

    // The frame (grid, items, highlights, present), appended to out. sourceCount is the bitmap
    // list's present count: items the list no longer holds are not drawn.
    void PlanPaint(const TViewport& vp, int sourceCount, TDrawList& out) const;

private:
    void PlanItem(int i, int32_t x, int32_t y, TDrawList& out) const;
    void PlanPlainItem(int i, int32_t x, int32_t y, TDrawList& out) const;
};
