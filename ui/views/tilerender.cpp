/*
 * Ties the grid rules of the base class to a paint box, its scroll bars and a GL surface. Nearly
 * every call hands the base a fresh viewport read from the paint box, so the scroll position lives
 * only in the scroll bars. Changes to the items or direction go through UpdateLayout, which ends
 * in a paint; mouse presses and selections come back as an action that Act turns into scrolling
 * and painting. Drawing plans a frame into Frame, then Replay issues it on Render.
 */
#include "tilerender.h"

#include "bitmaplist.h"
#include "forms.h"
#include "viewcolors.h"

namespace {

TDrawColor FromGL(TGLColor c) { return TDrawColor{c.r, c.g, c.b, 1}; }

}  // namespace

TTileRender::TTileRender(TXPaintBox* box, bool shared)
    : Shared(shared), PaintBox(box), Render(new TGLRender(box, shared))
{
    // The shared colours are read once here, so changing them later does not reach a view that
    // already exists.
    GridDark = FromGL(ColorToGL(ColorGridDark));
    GridLight = FromGL(ColorToGL(ColorGridLight));
    Render->SetClearColor(ColorToGL(ColorBackground));
}

TTileRender::~TTileRender()
{
    // Replay is a member and outlives this body, so it must let go of what it holds on the surface
    // while Render still exists.
    Replay.Release(*Render);
    delete Render;
}

TViewport TTileRender::View() const
{
    return TViewport{PaintBox->GetHPos(), PaintBox->GetVPos(), PaintBox->ClientWidth(), PaintBox->ClientHeight()};
}

void TTileRender::SetBitmapList(TGLBitmapList* list, uint8_t itemWidth, uint8_t itemHeight)
{
    // A list and a callback exclude each other: each setter clears the other's source, and Draw
    // relies on that.
    OnDrawItem = nullptr;
    Source = list;
    // The list's images may be new ones in the memory and texture names of old ones: the
    // copies are made anew.
    Replay.ImagesChanged();
    TTileGrid::SetBitmapList(list != nullptr, list ? uint16_t(list->Count()) : 0, itemWidth, itemHeight);
    UpdateLayout();
}

void TTileRender::SetItemCallback(uint16_t count, uint8_t itemWidth, uint8_t itemHeight, TTileDrawItemEvent callback)
{
    OnDrawItem = std::move(callback);
    Source = nullptr;
    // The test is on the member because the parameter has been moved from; an empty callback gives
    // false.
    TTileGrid::SetItemCallback(count, itemWidth, itemHeight, bool(OnDrawItem));
    UpdateLayout();
}

void TTileRender::UpdateLayout()
{
    const TTileGridLayout l = TTileGrid::UpdateLayout(View(), Screen->Width(), Screen->Height());
    TXControlScrollBar* bar = Vertical ? PaintBox->VertScrollBar : PaintBox->HorzScrollBar;
    if (l.EnableOtherBar) {
        PaintBox->HorzScrollBar->SetEnabled(true);
        PaintBox->VertScrollBar->SetEnabled(true);
    } else {
        // Only a passing state for this bar: the SetEnabled after SetRange decides. With
        // EnableOtherBar, the other bar stays enabled.
        bar->SetEnabled(true);
    }
    if (l.ResetPosition) {
        if (Vertical)
            PaintBox->SetVPos(0);
        else
            PaintBox->SetHPos(0);
    }
    bar->SetRange(l.Range);
    bar->SetEnabled(l.BarEnabled);
    if (l.SetSteps) {
        bar->SmallChange = l.SmallChange;
        bar->LargeChange = l.LargeChange;
    }
    Render->Resize();
    Paint();
}

void TTileRender::Draw(bool present)
{
    Frame.Ops.clear();
    PlanPaint(View(), Source ? Source->Count() : 0, Frame);
    Replay.Run(
        *Render, Frame, [this](TBitmapKind, int i) { return Source ? Source->Get(i) : nullptr; },
        [this](const TDrawOp& op) {
            // X2 and Y2 land in the event's width and height, so for an item they are a size, not
            // a second corner.
            if (op.Kind == TDrawOpKind::DrawItem && OnDrawItem)
                OnDrawItem(Render, op.Index, op.X1, op.Y1, op.X2, op.Y2);
        },
        present);
}

void TTileRender::Paint()
{
    // A paint box off the screen (its form not shown yet, or a palette hidden in another mode)
    // is drawn by the paint message that comes when it shows: a frame drawn before would be
    // thrown away, and a surface's first frame is its dearest (the driver builds its programs).
    if (!PaintBox->HandleAllocated() || !IsWindowVisible(PaintBox->Handle()))
        return;
    Draw(true);
}

void TTileRender::DrawFrame()
{
    // Skips Paint's visibility test, so a hidden box can be drawn too.
    Draw(false);
}

int TTileRender::ItemAt(int x, int y) const
{
    return TTileGrid::ItemAt(View(), x, y);
}

void TTileRender::MouseMove(TShiftState, int x, int y)
{
    const uint16_t before = Hover;
    TTileGrid::MouseMove(View(), x, y);
    if (Hover != before)
        PaintBox->Invalidate();
}

void TTileRender::MouseLeave()
{
    const uint16_t before = Hover;
    TTileGrid::MouseLeave();
    if (Hover != before)
        PaintBox->Invalidate();
}

void TTileRender::Act(TGridAction action)
{
    // Scrolling comes first because Paint reads the position afresh; this action then paints as
    // well.
    if (action == TGridAction::ScrollAndPaint)
        ScrollIntoView();
    if (action != TGridAction::None)
        Paint();
}

void TTileRender::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const TGridButton b = button == mbRight ? TGridButton::Right : button == mbMiddle ? TGridButton::Middle : TGridButton::Left;
    Act(TTileGrid::MouseDown(View(), b, (shift & ssShift) != 0, x, y));
}

void TTileRender::SetVertical(bool vertical)
{
    // Set before UpdateLayout, which picks the bar and the position to reset by it.
    Vertical = vertical;
    PaintBox->HorzScrollBar->SetVisible(!vertical);
    PaintBox->VertScrollBar->SetVisible(vertical);
    UpdateLayout();
}

void TTileRender::Select(uint16_t item)
{
    Act(TTileGrid::Select(item));
}

void TTileRender::ScrollIntoView()
{
    int32_t pos = 0;
    if (!TTileGrid::ScrollIntoView(View(), pos))
        return;
    if (Vertical)
        PaintBox->SetVPos(pos);
    else
        PaintBox->SetHPos(pos);
}

void TTileRender::SetShowSelection(bool show)
{
    if (ShowSelection == uint8_t(show))
        return;
    ShowSelection = show;
    Paint();
}

void TTileRender::SetEnabled(bool enabled)
{
    // An owner that wrote Enabled directly gets no update of the box or surface from a call with
    // that same value.
    if (Enabled == uint8_t(enabled))
        return;
    Enabled = enabled;
    PaintBox->SetEnabled(enabled);
    Render->SetModulate(!enabled);
    Paint();
}

void TTileRender::SetMultiSelect(bool on)
{
    if (TTileGrid::SetMultiSelect(on))
        Paint();
}

TGLBitmap* TTileRender::CreateBitmap(int width, int height, const void* rgba, bool mipmap)
{
    Render->MakeCurrent();
    return new TGLBitmap(width, height, rgba, mipmap, Shared != 0);
}
