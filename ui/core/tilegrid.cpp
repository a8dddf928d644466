/*
 * Turns scroll position, client size and item count into cell positions, selection changes and a
 * list of draw commands. SetBitmapList or SetItemCallback sets the count and cell size, and
 * UpdateLayout then derives PerLine, which hit test, item rectangles and painting all rely on, so
 * it must run again after the cell or client size changes. Items count from 1, with 0 for none,
 * while the drawing loops use indexes from 0. A run is held as Selected, Anchor and SelLength,
 * which have to be changed together.
 */
#include "tilegrid.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An item side plus its one-pixel frame on both sides. The cell fields are 8-bit: sides above
// 253 give the largest cell rather than wrapping to a tiny or empty one (every division of the
// layout and the hit test is by a cell side).
uint8_t CellSide(uint8_t itemSide) { return uint8_t(std::min(255, itemSide + 2)); }

// Highlight colours of one cell: PlanItem lays Fill under the item and draws Border last, over the
// shadows.
struct Look {
    TDrawColor Fill;
    TDrawColor Border;
};

}  // namespace

// PerLine still belongs to the old cell size until UpdateLayout runs.
void TTileGrid::SetBitmapList(bool hasList, uint16_t count, uint8_t itemWidth, uint8_t itemHeight)
{
    HasCallback = false;
    Selected = SelLength = Anchor = 0;
    HasSource = hasList;
    Count = hasList ? count : 0;
    CellWidth = CellSide(itemWidth);
    CellHeight = CellSide(itemHeight);
}

void TTileGrid::SetItemCallback(uint16_t count, uint8_t itemWidth, uint8_t itemHeight, bool assigned)
{
    HasCallback = assigned;
    // Selected 9 becomes 5 when the count is 5. With MultiSelect the zero Anchor makes SelStart 0
    // and the zero length matches no item, so nothing shows as selected until a new selection is
    // made; without it Selected alone decides.
    Selected = std::min(Selected, count);
    SelLength = Anchor = 0;
    HasSource = false;
    Count = count;
    CellWidth = CellSide(itemWidth);
    CellHeight = CellSide(itemHeight);
}

TTileGridLayout TTileGrid::UpdateLayout(const TViewport& vp, int32_t screenWidth, int32_t screenHeight)
{
    TTileGridLayout l;
    const int32_t client = Vertical ? vp.ClientHeight : vp.ClientWidth;
    const int32_t across = Vertical ? vp.ClientWidth : vp.ClientHeight;
    const int32_t cellAcross = Vertical ? CellWidth : CellHeight;
    const int32_t cellAlong = Vertical ? CellHeight : CellWidth;
    const int32_t screen = (Vertical ? screenHeight : screenWidth) + 1;
    // A client 200 pixels across with 34-pixel cells gives 5 per line. One only 20 across would
    // give 0, and the lower bound of 1 keeps the later divisions by PerLine valid; the upper bound
    // is what int16_t can hold.
    PerLine = int16_t(std::clamp(across / cellAcross, 1, 32767));
    if (!HasItems() || Count == 0) {
        l.EnableOtherBar = true;
        l.BarEnabled = false;
        l.Range = screen;
        return l;
    }
    // 12 items at 5 per line make 3 lines, so 34-pixel cells need 102 pixels; a client of exactly
    // 102 still counts as fitting.
    const int32_t extent = Lines() * cellAlong;
    if (client >= extent) {
        // The range is set to the screen size while the bar is still enabled; the extent that
        // follows reaches a disabled bar, which ignores it.
        l.ResetPosition = true;
        l.BarEnabled = false;
        l.Range = screen;
    } else {
        l.BarEnabled = true;
        l.Range = extent;
    }
    l.SetSteps = true;
    // A small step is half a cell, and a page is the client size less that half, so some of the
    // old page stays in sight: 17 and 83 for a 34-pixel cell and a client of 100.
    l.SmallChange = cellAlong / 2;
    l.LargeChange = client - l.SmallChange;
    return l;
}

int TTileGrid::ItemAt(const TViewport& vp, int32_t x, int32_t y) const
{
    if (!HasItems() || x < 0 || y < 0 || x >= vp.ClientWidth || y >= vp.ClientHeight)
        return -1;
    const int32_t column = (x + vp.H) / CellWidth;
    const int32_t row = (y + vp.V) / CellHeight;
    // Widened to 64 bits because PerLine times a line number can exceed 32. In the vertical layout
    // with 5 per line, column 2 of row 3 is index 17, which is item 18.
    const int64_t index = Vertical ? column + int64_t(PerLine) * row : row + int64_t(PerLine) * column;
    return index < Count ? int(index) + 1 : 0;
}

TRect TTileGrid::ItemRect(int item) const
{
    if (item <= 0 || item > Count)
        return Rect(-1, -1, -1, -1);
    // q is the line and m the place within it. Item 18 with 5 per line gives q 3 and m 2; in the
    // vertical layout with 34-pixel cells that is left 68, top 102, right 101, bottom 135.
    const int32_t i = item - 1, q = i / PerLine, m = i % PerLine;
    const int32_t left = Vertical ? m * CellWidth : q * CellWidth;
    const int32_t top = Vertical ? q * CellHeight : m * CellHeight;
    return Rect(left, top, left + CellWidth - 1, top + CellHeight - 1);
}

// The lower end of a run, whichever way it was dragged out; in multi-select it is 0 as soon as
// either end is 0.
uint16_t TTileGrid::SelStart() const
{
    return MultiSelect ? std::min(Selected, Anchor) : Selected;
}

bool TTileGrid::IsSelected(uint16_t item) const
{
    // The check for Selected comes first because SetMultiSelect leaves a length of 1 even when
    // nothing is selected. A run from 4 with length 3 covers 4 to 6.
    if (MultiSelect && Selected != 0) {
        const int start = SelStart();
        return start <= item && item < start + SelLength;
    }
    return item == Selected;
}

TGridAction TTileGrid::MouseDown(const TViewport& vp, TGridButton button, bool shift, int32_t x, int32_t y)
{
    // Handled before the hit test, so a right click clears the selection wherever it lands. Select
    // leaves SelLength at 1, which is why the length is zeroed after the call.
    if (button == TGridButton::Right && RightClickDeselects) {
        TGridAction a = Select(0);
        SelLength = 0;
        Anchor = 0;
        return a;
    }
    Hover = uint16_t(ItemAt(vp, x, y));
    if (Hover == 0)
        return TGridAction::None;
    // Anchor is left alone, so repeated Shift clicks pivot round the same item: with Anchor 4, a
    // click on 7 gives length 4, and a following click on 2 gives length 3 starting at 2.
    if (shift && MultiSelect && SelStart() != 0) {
        Selected = Hover;
        SelLength = uint16_t(std::abs(int(Anchor) - int(Hover)) + 1);
        return TGridAction::ScrollAndPaint;
    }
    return Select(Hover);
}

TGridAction TTileGrid::Select(uint16_t item)
{
    if (item > Count)
        return TGridAction::None;
    // In multi-select the start of a longer run gets past this test, and the run collapses to that
    // one item.
    if (item == SelStart() && (!MultiSelect || SelLength == 1))
        return TGridAction::None;
    Selected = item;
    SelLength = 1;
    Anchor = item;
    return TGridAction::ScrollAndPaint;
}

void TTileGrid::SetSelLength(uint16_t n)
{
    if (n == SelLength || SelLength == 0)
        return;
    // Number of items from the start of the run to the last one: with Count 10 and start 8 there
    // is room for 3.
    const int room = int(Count) - int(SelStart()) + 1;
    n = uint16_t(std::clamp(int(n), 0, std::max(0, room)));
    SelLength = n;
    // The upper end is the one that moves. Anchor 4 and Selected 7 cut to length 2 give Selected
    // 5; Selected 3 and Anchor 7 give Anchor 4.
    if (Selected < Anchor)
        Anchor = uint16_t(Selected + n - 1);
    else
        Selected = uint16_t(Anchor + n - 1);
}

bool TTileGrid::SetMultiSelect(bool on)
{
    if (MultiSelect == uint8_t(on))
        return false;
    // Select sets Anchor in single mode too, so an item it selected carries over as a run of one.
    MultiSelect = on;
    SelLength = 1;
    return true;
}

// Follows Selected, the end clicked last, not the start of the run. The caller's position is
// written only when the result is true.
bool TTileGrid::ScrollIntoView(const TViewport& vp, int32_t& position) const
{
    if (Count == 0 || SelStart() == 0)
        return false;
    const TRect r = ItemRect(Selected);
    if (r.Left < 0)
        return false;
    const int32_t pos = Vertical ? vp.V : vp.H;
    const int32_t client = Vertical ? vp.ClientHeight : vp.ClientWidth;
    const int32_t lo = Vertical ? r.Top : r.Left;
    const int32_t hi = Vertical ? r.Bottom : r.Right;
    // The far edge is inclusive, hence the + 1: a cell from 102 to 135 in a client of 100 at
    // position 0 needs position 36.
    if (client + pos < hi + 1) {
        position = hi + 1 - client;
        return true;
    }
    if (pos > lo) {
        position = lo;
        return true;
    }
    return false;
}

// Clears out first, so it ends up holding this frame alone.
void TTileGrid::PlanPaint(const TViewport& vp, int sourceCount, TDrawList& out) const
{
    const int32_t cw = CellWidth, ch = CellHeight;
    out.Clear();
    // Each cell's first column and row are light, its last ones dark; the grid covers the whole
    // client area, also where no item is.
    out.SetColor(GridLight);
    // Starts at or before the left edge, on the cell that the scrolling cuts: H 50 with 34-pixel
    // cells starts at -16, and the next light line is at 18.
    for (int32_t x = -(vp.H % cw); x < vp.ClientWidth; x += cw)
        out.DrawLine(x, 0, x, vp.ClientHeight - 1);
    for (int32_t y = -(vp.V % ch); y < vp.ClientHeight; y += ch)
        out.DrawLine(0, y, vp.ClientWidth - 1, y);
    out.SetColor(GridDark);
    // One pixel before the next light line: 17 in the same case.
    for (int32_t x = cw - (vp.H % cw) - 1; x < vp.ClientWidth; x += cw)
        out.DrawLine(x, 0, x, vp.ClientHeight - 1);
    for (int32_t y = ch - (vp.V % ch) - 1; y < vp.ClientHeight; y += ch)
        out.DrawLine(0, y, vp.ClientWidth - 1, y);
    if (!HasItems()) {
        out.Flush();
        return;
    }
    const int32_t pos = Vertical ? vp.V : vp.H;
    const int32_t along = Vertical ? ch : cw;
    const int32_t client = Vertical ? vp.ClientHeight : vp.ClientWidth;
    // A list that a dialog has shortened since SetBitmapList is drawn with what it still holds.
    const int count = HasSource ? std::min<int>(Count, std::max(0, sourceCount)) : Count;
    // First item of the line at the near edge, even if partly scrolled out: position 50 with
    // 34-pixel cells and 5 per line starts at index 5.
    const int first = (pos / along) * PerLine;
    if (HasSource) {
        out.SetBitmapFlags(0);
        out.BeginTexturing();
    }
    // Set once for all items; PlanItem sets no highlight colour while the grid is disabled, so it
    // stays in force.
    if (!Enabled)
        out.SetColorAlpha(1, 1, 1, 0.3f);
    for (int i = first; i < count && (i / PerLine) * along < client + pos; ++i) {
        if (Vertical)
            PlanItem(i, (i % PerLine) * cw, (i / PerLine) * ch - vp.V, out);
        else
            PlanItem(i, (i / PerLine) * cw - vp.H, (i % PerLine) * ch, out);
    }
    if (HasSource) {
        out.EndTexturing();
        out.SetBitmapFlags(3);
    }
    out.Flush();
}

// The offset of 1 skips the cell's frame. The bitmap is addressed by index from 0, the callback by
// item number from 1.
void TTileGrid::PlanPlainItem(int i, int32_t x, int32_t y, TDrawList& out) const
{
    if (HasSource)
        out.DrawBitmap(TBitmapKind::Source, i, x + 1, y + 1);
    else if (HasCallback)
        out.DrawItem(i + 1, x + 1, y + 1, CellWidth - 2, CellHeight - 2);
}

// With a bitmap list, expects texturing to be on and leaves it on; in between, the fill, shadows
// and borders are planned with it off.
void TTileGrid::PlanItem(int i, int32_t x, int32_t y, TDrawList& out) const
{
    const int32_t cw = CellWidth, ch = CellHeight;
    const uint16_t item = uint16_t(i + 1);
    const bool selected = IsSelected(item);
    const bool hover = item == Hover;
    if (!Enabled || (!selected && !hover)) {
        PlanPlainItem(i, x, y, out);
        return;
    }
    Look look;
    if (selected && hover)
        look = {{0.65f, 0.65f, 0.65f, 1}, {1, 1, 1, 1}};
    else if (selected)
        look = {{0.5f, 0.5f, 0.2f, 1}, {1, 1, 0.4f, 1}};
    else
        look = {{0.4f, 0.4f, 0.4f, 1}, {0.7f, 0.7f, 0.7f, 1}};
    out.SetColor(look.Fill);
    if (HasSource)
        out.EndTexturing();
    out.FillRect(x + 1, y + 1, x + cw - 1, y + ch - 1);
    if (HasSource) {
        out.BeginTexturing();
        out.DrawBitmap(TBitmapKind::Source, i, x + 1, y + 1);
        out.EndTexturing();
    } else if (HasCallback) {
        out.DrawItem(item, x + 1, y + 1, cw - 2, ch - 2);
    }
    // Chooses between the inset frame of a lone selection and the frame at the cell's edge used
    // for runs.
    const bool single = ShowSelection && (!MultiSelect || SelLength == 1);
    auto shadow = [&](float alpha, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        out.SetColorAlpha(0, 0, 0, alpha);
        out.DrawRect(x1, y1, x2, y2);
    };
    // Each shadow lies one pixel further right and down and is fainter. It reaches into the cells
    // to the right and below, which are planned later and so draw after it.
    if (selected) {
        if (single) {
            shadow(0.5f, x + 2, y + 2, x + cw + 1, y + ch + 1);
            shadow(0.3f, x + 3, y + 3, x + cw + 2, y + ch + 2);
            shadow(0.2f, x + 4, y + 4, x + cw + 3, y + ch + 3);
            out.SetColor(look.Border);
            out.DrawRect(x + 1, y + 1, x + cw - 2, y + ch - 2);
            out.DrawRect(x, y, x + cw - 1, y + ch - 1);
        } else {
            shadow(0.5f, x + 1, y + 1, x + cw - 1, y + ch - 1);
            shadow(0.3f, x + 2, y + 2, x + cw, y + ch);
            shadow(0.2f, x + 3, y + 3, x + cw + 1, y + ch + 1);
            out.SetColor(look.Border);
            out.DrawRect(x, y, x + cw, y + ch);
        }
    } else {
        // The hover frame goes by single as well, so its shape depends on the selection's length
        // although this cell is not selected.
        if (single) {
            shadow(0.5f, x + 2, y + 2, x + cw - 1, y + ch - 1);
            shadow(0.3f, x + 3, y + 3, x + cw, y + ch);
            shadow(0.1f, x + 4, y + 4, x + cw + 1, y + ch + 1);
            out.SetColor(look.Border);
            out.DrawRect(x + 1, y + 1, x + cw - 2, y + ch - 2);
        } else {
            shadow(0.5f, x + 2, y + 2, x + cw, y + ch);
            shadow(0.3f, x + 3, y + 3, x + cw + 1, y + ch + 1);
            shadow(0.1f, x + 4, y + 4, x + cw + 2, y + ch + 2);
            out.SetColor(look.Border);
            out.DrawRect(x + 1, y + 1, x + cw - 1, y + ch - 1);
        }
    }
    if (HasSource)
        out.BeginTexturing();
}
