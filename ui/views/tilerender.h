// The tile grid view (TTileRender): the scrollable grid of equal cells on which the palettes
// and item lists are drawn, on one paint box with a surface of its own. Items come from a
// bitmap list (one image per item at natural size) or from an item callback; the view keeps
// the item under the pointer and a selection (one item or a run) and shows both. Owners
// forward the paint box's paint, resize and mouse events to it and read the selection after.
// The layout, hit test and selection rules are the window-free TTileGrid, whose fields are the
// view's own (Count, Selected, Hover, SelLength, Anchor, PerLine, ShowSelection, MultiSelect,
// RightClickDeselects, Enabled, Vertical and the grid colours); owners read and set them
// directly as before. A frame is planned there and replayed on the surface (drawreplay.h).
// Pointer moves and leaves only invalidate the paint box when the hovered item changes: the
// repaint comes with the next paint message, which the owner forwards to Paint.
// Raises nothing of its own; the surface's context and texture failures pass through
// (ETextError "Bad format!", ECodeError).
#pragma once

#include <functional>

#include "XPaintBox.h"
#include "drawreplay.h"
#include "ogl2dwrapper.h"
#include "tilegrid.h"

class TGLBitmapList;

// Draws item (from 1) into the item area at client pixel (x, y) of width x height.
using TTileDrawItemEvent = std::function<void(TGLRender* render, int item, int x, int y, int width, int height)>;

class TTileRender : public TTileGrid {
public:
    // Makes the surface on box (in the master's share group when shared; the first shared
    // context becomes the master), cleared to the background colour. No layout and no drawing.
    TTileRender(TXPaintBox* box, bool shared);
    // Deletes the surface and its context.
    ~TTileRender();
    TTileRender(const TTileRender&) = delete;
    TTileRender& operator=(const TTileRender&) = delete;

    // The list's images (or none) of the item size; the selection is cleared. The count is the
    // list's now; a list shortened later is drawn with what it still holds.
    void SetBitmapList(TGLBitmapList* list, uint8_t itemWidth, uint8_t itemHeight);
    // count items drawn by callback; Selected is kept, cut to the count.
    void SetItemCallback(uint16_t count, uint8_t itemWidth, uint8_t itemHeight, TTileDrawItemEvent callback);
    // Items per line, the scroll bar of the layout's direction, the surface's size; repaints.
    void UpdateLayout();
    // Full redraw and present; nothing while the paint box is not on the screen (its paint
    // message draws it when it shows).
    void Paint();
    // The same frame without presenting it (it can then be read back from the surface).
    void DrawFrame();

    int ItemAt(int x, int y) const;
    void MouseMove(TShiftState shift, int x, int y);
    void MouseLeave();
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void SetVertical(bool vertical);
    void Select(uint16_t item);
    void ScrollIntoView();
    void SetShowSelection(bool show);
    void SetEnabled(bool enabled);
    void SetMultiSelect(bool on);
    // A texture for an item, made in the master context for a shared view and in the view's own
    // otherwise; the caller owns it.
    TGLBitmap* CreateBitmap(int width, int height, const void* rgba, bool mipmap);

    uint8_t Shared;
    TXPaintBox* PaintBox;
    TGLRender* Render;
    TGLBitmapList* Source = nullptr;
    TTileDrawItemEvent OnDrawItem;
    // How frames are replayed; the fast way unless a test or the benchmark chooses.
    TDrawReplay Replay;

private:
    TViewport View() const;
    void Act(TGridAction action);
    void Draw(bool present);
    TDrawList Frame;
};
