#include "maptools.h"

#include <algorithm>
#include <cstdlib>

#include "arealist.h"
#include "drawmodes.h"
#include "mapobject.h"
#include "refresh.h"
#include "undolist.h"

namespace {

// Holds no cell for InRect, since x >= -1 and x < -1 cannot both be true. It serves as "no
// selection" and as the earlier rectangle of an area that has just been created.
const TRect NoRect{-1, -1, -1, -1};

// Right and Bottom are exclusive: {2, 3, 4, 5} holds columns 2 and 3 and rows 3 and 4. A single
// cell is {x, y, x + 1, y + 1}.
bool InRect(const TRect& r, int32_t x, int32_t y)
{
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// These are the states PutToolButtonDown remembers in ToolButton, which is where tsResolve leads
// outside a doorway edit.
bool IsToolGroupState(uint8_t s)
{
    return s == tsHand || s == tsDraw || s == tsPick || s == tsFill || s == tsSelect || s == tsAction ||
           s == tsArea;
}

}  // namespace

// SetTool leaves the remembered buttons alone for these states, so the tool to go back to is still
// known when the temporary one ends.
bool IsTemporaryTool(uint8_t s)
{
    switch (s) {
    case tsHotspot:
    case tsStampSize:
    case tsHandSpace:
    case tsHandAfterSpace:
    case tsPickAlt:
    case tsMoveSelection:
    case tsMoveArea:
    case tsSizeArea:
        return true;
    default:
        return false;
    }
}

// The held button matters only to the hand states. A result of 0 tells SetTool to keep the present
// shape, so tsMoveArea goes on showing the cursor of tsArea.
int CursorOfTool(uint8_t s, bool leftHeld)
{
    switch (s) {
    case tsDraw: return crDraw;
    case tsHandSpace:
    case tsHandAfterSpace:
    case tsHand: return leftHeld ? crDrag : crHand;
    case tsPick:
    case tsPickAlt: return crPick;
    case tsFill: return crFill;
    case tsSelect:
    case tsMoveSelection:
    case tsArea: return crSelect;
    case tsAction:
    case tsDoorwayEnter:
    case tsDoorwayLeave: return crAction;
    default: return 0;
    }
}

// A quarter tile for each started 20 pixels of distance. With a 16 pixel tile, d = 5 gives 1 * 16
// / 4 = 4 and d = 45 gives 3 * 16 / 4 = 12. Multiplying before dividing keeps the fraction longer:
// a 10 pixel tile at d = 45 gives 30 / 4 = 7, not 3 * 2 = 6.
int32_t AutoScrollStep(int32_t d, uint8_t tileSize)
{
    return (d / 20 + 1) * tileSize / 4;
}

// --- Helpers ------------------------------------------------------------------------------

bool TMapTools::Inside(int32_t x, int32_t y) const
{
    // The map is tested first because the bounds are read from it; without a map no cell is
    // inside.
    return Doc.Map && x >= 0 && y >= 0 && x < Doc.Map->Width && y < Doc.Map->Height;
}

// Gathered anew for each stamp or fill, so it follows Doc.Map and the edit mode, both of which
// change with a sub-edit.
TStampTarget TMapTools::StampTarget() const
{
    TStampTarget t;
    t.Map = Doc.Map;
    t.DrawState = Doc.DrawState;
    t.Tiles = Doc.Tiles;
    t.CurrentLayer = Doc.CurrentLayer;
    t.SubEditMode = Doc.SubEditMode;
    t.AutoLayer = Doc.AutoLayer;
    return t;
}

TMapTools::TMapTools(TMapToolHost& host) : Host(host) {}

TMapTools::~TMapTools()
{
    if (UndoList == History.get())
        UndoList = nullptr;
}

// The tool current at this moment goes into the step, so a method that switches to a drag state
// opens its step first and changes the tool afterwards. Without a history the edit goes ahead
// unrecorded.
void TMapTools::OpenStep(uint8_t kind)
{
    if (UndoList)
        UndoList->StartRecording(TUndoKind(kind), ToolState);
}

// Selection steps pass false for markModified: they can be undone but do not change the project.
void TMapTools::CloseStep(bool markModified)
{
    // EndRecording runs whatever markModified says, as the step has to be closed in either case;
    // its result only decides whether the project can count as modified.
    const bool kept = UndoList && UndoList->EndRecording();
    // A brush's own map is not the project: editing it leaves the project unmodified.
    if (kept && markModified && Doc.SubEditMode != seBrush)
        Host.SetModified();
    Host.UpdateUndoMenu();
}

uint16_t TMapTools::InfoValue(uint16_t v)
{
    // The dialog opens inside an undo step: should it raise, the step is closed before the
    // error goes on, so the history is not left recording.
    try {
        return Host.EditInfoValue(v);
    } catch (...) {
        // The value is fetched as an argument of SetItem, so the cell has not been written yet
        // when the step closes here.
        CloseStep();
        throw;
    }
}

// Keeps two separate memories, one for the tool group and one for the doorway bar, so using one
// never loses the other. ToolState is not touched, which lets a key command change only the tool
// that tsResolve will return to.
void TMapTools::PutToolButtonDown(uint8_t s)
{
    if (IsToolGroupState(s))
        ToolButton = s;
    else if (s == tsDoorwayEnter || s == tsDoorwayLeave)
        DoorwayButton = s;
    Host.ShowToolButtons(ToolButton, DoorwayButton);
}

// --- The map view's input ---------------------------------------------------------------

void TMapTools::MouseDown(uint8_t button, uint16_t shift, int32_t x, int32_t y)
{
    if (!Doc.MapEnabled || button > TToolButton::mbMiddle)
        return;
    // A second press of the held button (its release was lost) ends the first stroke, so the
    // new press never meets an open undo step.
    if ((button == TToolButton::mbLeft && LeftHeld) || (button == TToolButton::mbRight && RightHeld) ||
        (button == TToolButton::mbMiddle && MiddleHeld))
        EndStroke();
    const TPoint c = Host.PixelToTile(x, y);
    LastTileX = c.X;
    LastTileY = c.Y;
    LastMouseX = x;
    LastMouseY = y;
    LastShift = shift;
    const bool others = button == TToolButton::mbLeft ? RightHeld || MiddleHeld
                      : button == TToolButton::mbRight ? LeftHeld || MiddleHeld
                                          : LeftHeld || RightHeld;
    if (others)
        return;
    (button == TToolButton::mbLeft ? LeftHeld : button == TToolButton::mbRight ? RightHeld : MiddleHeld) = true;
    MapToolEvent(teDown, LeftHeld, RightHeld, MiddleHeld);
    if (Doc.MapCursorMode) {
        if (button != TToolButton::mbMiddle && ToolState == tsDraw)
            Host.MoveMapCursor(c.X, c.Y);
    } else {
        Host.UpdateStatusBar();
    }
}

void TMapTools::MouseMove(uint16_t shift, int32_t x, int32_t y)
{
    const TPoint c = Host.PixelToTile(x, y);
    LastMouseX = x;
    LastMouseY = y;
    LastShift = shift;
    // Cell tools see one move per cell; the hand sees every pixel.
    const bool hand = ToolState == tsHandSpace || ToolState == tsHandAfterSpace || ToolState == tsHand;
    // A move within one cell ends here, but its pixel position and shift state are already stored,
    // since AutoScroll and EndStroke work from them.
    if (c.X == LastTileX && c.Y == LastTileY && !hand)
        return;
    LastTileX = c.X;
    LastTileY = c.Y;
    if (Doc.MapCursorMode) {
        if ((LeftHeld || RightHeld) && ToolState == tsDraw)
            Host.MoveMapCursor(c.X, c.Y);
    } else {
        Host.UpdateStatusBar();
    }
    MapToolEvent(teMove, LeftHeld, RightHeld, MiddleHeld);
    // The stored position is passed instead of x and y, because Draw writes back the point that
    // ConstrainToLine returned.
    Host.ViewMouseMove(shift, LastMouseX, LastMouseY);
}

void TMapTools::MouseUp(uint8_t, uint16_t shift, int32_t x, int32_t y)
{
    const TPoint c = Host.PixelToTile(x, y);
    LastTileX = c.X;
    LastTileY = c.Y;
    LastMouseX = x;
    LastMouseY = y;
    LastShift = shift;
    if (!ButtonHeld())
        return;
    // The held button's stroke ends, whatever button the message names.
    const uint8_t released = LeftHeld ? TToolButton::mbLeft : RightHeld ? TToolButton::mbRight : TToolButton::mbMiddle;
    LeftHeld = RightHeld = MiddleHeld = false;
    MapToolEvent(teUp, released == TToolButton::mbLeft, released == TToolButton::mbRight, released == TToolButton::mbMiddle);
}

void TMapTools::MouseLeave()
{
    // The paint box captures the left and the right button, not the middle one: its release
    // would be lost outside, so its stroke ends here.
    if (MiddleHeld)
        MouseUp(TToolButton::mbMiddle, uint16_t(LastShift & (ksShift | ksAlt | ksCtrl)), LastMouseX, LastMouseY);
    PointerInside = false;
    LastTileX = LastTileY = -1;
    Host.ViewMouseLeave();
    if (!Doc.MapCursorMode)
        Host.UpdateStatusBar();
}

void TMapTools::EndStroke()
{
    if (!ButtonHeld())
        return;
    const uint8_t b = LeftHeld ? TToolButton::mbLeft : RightHeld ? TToolButton::mbRight : TToolButton::mbMiddle;
    MouseUp(b, uint16_t(LastShift & (ksShift | ksAlt | ksCtrl)), LastMouseX, LastMouseY);
}

// Scrolls towards a held pointer that lies outside the client area. The four sides are tested in
// turn, so a pointer beyond a corner scrolls both ways in one call.
void TMapTools::AutoScroll(uint16_t keyShift)
{
    if (!ButtonHeld())
        return;
    // Fill acts only on the press, and the hand states set the scroll position themselves from the
    // pointer.
    if (ToolState == tsFill || ToolState == tsHand || ToolState == tsHandSpace || ToolState == tsHandAfterSpace)
        return;
    const uint16_t shift = uint16_t((keyShift & (ksShift | ksAlt | ksCtrl)) | (LeftHeld ? ksLeft : 0) |
                                    (RightHeld ? ksRight : 0) | (MiddleHeld ? ksMiddle : 0));
    // Each side that scrolls replays the move, so the tool sees the cell now under the pointer.
    TScrollBox b = Host.Scroll();
    // The result stops at 0: at position 10 with the pointer 45 pixels outside and 16 pixel tiles,
    // 10 - 12 becomes 0.
    if (LastMouseX < 0 && b.H > 0) {
        Host.SetScroll(std::max(0, b.H - AutoScrollStep(-LastMouseX, Doc.TileWidth)), b.V);
        MouseMove(shift, LastMouseX, LastMouseY);
        // Read again so the next side starts from the position just set; the old copy would undo
        // the horizontal scroll when the vertical one is written.
        b = Host.Scroll();
    }
    if (LastMouseY < 0 && b.V > 0) {
        Host.SetScroll(b.H, std::max(0, b.V - AutoScrollStep(-LastMouseY, Doc.TileHeight)));
        MouseMove(shift, LastMouseX, LastMouseY);
        b = Host.Scroll();
    }
    // The largest position is the content size less the client size. With HMax 1000 and a client
    // width of 300 the view stops at 700, so a step of 12 from 690 is cut to 10.
    if (LastMouseX >= b.ClientWidth && b.H < b.HMax - b.ClientWidth) {
        const int32_t step = AutoScrollStep(LastMouseX - b.ClientWidth, Doc.TileWidth);
        Host.SetScroll(std::min(b.H + step, b.HMax - b.ClientWidth), b.V);
        MouseMove(shift, LastMouseX, LastMouseY);
        b = Host.Scroll();
    }
    if (LastMouseY >= b.ClientHeight && b.V < b.VMax - b.ClientHeight) {
        const int32_t step = AutoScrollStep(LastMouseY - b.ClientHeight, Doc.TileHeight);
        Host.SetScroll(b.H, std::min(b.V + step, b.VMax - b.ClientHeight));
        MouseMove(shift, LastMouseX, LastMouseY);
    }
}

// --- The machine ------------------------------------------------------------------------

void TMapTools::MapToolEvent(uint8_t event, bool left, bool right, bool middle)
{
    // For a press or a move the flags are the held buttons; for teUp they name the released one.
    // Moves without a button stop here, so the tool methods need not tell hovering from dragging.
    if (!left && !right && !middle)
        return;
    // The state is read once per event. A handler that changes it, as Select does on a press
    // inside the selection, leaves the following moves and the release to the new state's method.
    switch (ToolState) {
    case tsHotspot: Hotspot(event, left); break;
    case tsStampSize: StampSize(event, left); break;
    case tsDraw: Draw(event, left, middle); break;
    case tsHandSpace:
    case tsHandAfterSpace:
    case tsHand: Hand(event, left); break;
    case tsPick:
    case tsPickAlt: Pick(event, left); break;
    case tsFill: Fill(event, left, right); break;
    case tsSelect: Select(event, left, right); break;
    case tsMoveSelection: MoveSelection(event, left); break;
    case tsAction: Action(event, left, right, middle); break;
    case tsDoorwayEnter:
    case tsDoorwayLeave: Doorway(event, left, right, middle); break;
    case tsArea: Area(event, left, right, middle); break;
    case tsMoveArea:
    case tsSizeArea: AreaDrag(event, left); break;
    default: break;   // 0 and anything above the last state
    }
}

// Switches the state and brings buttons, overlays, draw state and cursor into line with it. It
// does not end a stroke, because drags themselves change state halfway; a caller that changes
// tools from outside ends the stroke first.
void TMapTools::SetTool(uint8_t s)
{
    if (s == ToolState || s > tsLast)
        return;
    if (s == tsResolve)
        // While a doorway is edited the tool group's buttons are disabled: the end of a
        // temporary state goes back to the doorway bar's tool, never to a drawing tool.
        s = Doc.SubEditMode == seDoorway ? DoorwayButton : ToolButton;
    // Temporary states skip this, so the selection or the areas stay shown as the underlying tool
    // had them, for example while the selection is being moved.
    if (!IsTemporaryTool(s)) {
        PutToolButtonDown(s);
        Host.SetShowSelection(s == tsSelect);
        Host.SetShowAreas(s == tsArea);
    }
    // The old state is kept so that leaving a tool refreshes its items just as entering it does.
    // The refreshes come after the assignment, so the host meets the new state.
    const uint8_t old = ToolState;
    ToolState = s;
    if (old == tsSelect || s == tsSelect)
        Host.RefreshSelectionItems();
    if (old == tsArea || s == tsArea)
        Host.RefreshAreaItem();
    // The two temporary states that change the stamp's hotspot and size count as drawing too.
    if (Doc.DrawState)
        Doc.DrawState->DrawToolActive = (s == tsHotspot || s == tsStampSize || s == tsDraw) ? 1 : 0;
    Host.PaintMap();
    if (const int cursor = CursorOfTool(s, LeftHeld))
        Host.SetMapCursorShape(cursor);
}

// A whole stroke is one undo step: the press opens it, each cell entered stamps into it and the
// release closes it. StrokeStep records that this step is open.
void TMapTools::Draw(uint8_t event, bool left, bool middle)
{
    if (event == teUp) {
        if (!middle) {
            AnchorX = AnchorY = -1;
        }
        if (StrokeStep) {
            StrokeStep = false;
            CloseStep();
        }
        return;
    }
    // With the map cursor on, the keyboard stamps.
    if (middle || Doc.MapCursorMode)
        return;
    if (event == teDown) {
        AnchorX = AnchorY = -1;   // a stroke starts without a line anchor
        // A press outside the map opens no step, and the moves that follow it then stamp nothing,
        // even once the pointer reaches the map.
        if (!CellInside() || StrokeStep)
            return;
        OpenStep(ukTileChange);
        StrokeStep = true;
    }
    // Moves stamp only into the stroke's own step (a press in the margin opened none).
    if (!StrokeStep)
        return;
    // All six values are copied back after the call, not just the cell: the stamp uses the
    // adjusted cell, the anchor lasts for the next move, and MouseMove compares the next cell with
    // the adjusted one.
    TStrokePoint p{LastMouseX, LastMouseY, LastTileX, LastTileY, AnchorX, AnchorY};
    ConstrainToLine(p, (LastShift & ksShift) != 0, [this](int x, int y) { return Host.PixelToTile(x, y); });
    LastMouseX = p.LastMouseX;
    LastMouseY = p.LastMouseY;
    LastTileX = p.LastTileX;
    LastTileY = p.LastTileY;
    AnchorX = p.AnchorX;
    AnchorY = p.AnchorY;
    // The middle button was turned away above, so !left means a stroke with the right button.
    StampBrush(StampTarget(), LastTileX, LastTileY, !left);
    Host.PaintMap();
}

// The anchor is the content point under the pointer at the press, and each move scrolls so that it
// stays there. Scroll 100 with a press at 40 gives 140; moving to 30 sets the scroll to 110.
void TMapTools::Hand(uint8_t event, bool left)
{
    if (!left)
        return;
    if (event == teDown) {
        const TScrollBox b = Host.Scroll();
        AnchorX = b.H + LastMouseX;
        AnchorY = b.V + LastMouseY;
        Host.SetMapCursorShape(crDrag);
    } else if (event == teMove) {
        Host.SetScroll(AnchorX - LastMouseX, AnchorY - LastMouseY);
    } else {
        // Set before the possible SetTool, whose own cursor must come last. In tsHandSpace the
        // release ends only the drag and the state stays.
        Host.SetMapCursorShape(crHand);
        if (ToolState == tsHandAfterSpace)
            SetTool(tsResolve);
        AnchorX = AnchorY = -1;
    }
}

// Works on the press and on each later cell, so dragging goes on picking. Empty cells, with value
// 0, leave the choice as it was.
void TMapTools::Pick(uint8_t event, bool left)
{
    if (!left || event == teUp || !CellInside() || !Doc.DrawState)
        return;
    const uint16_t x = uint16_t(LastTileX), y = uint16_t(LastTileY);
    if (Doc.DrawState->Mode == dmBlock) {
        if (const uint8_t b = Doc.Map->GetBlock(x, y))
            Host.SelectBlock(b);
        return;
    }
    const uint16_t t = Doc.Map->GetTile(Doc.CurrentLayer, x, y);
    if (t == 0)
        return;
    // Cell values run through the tiles first and the animations after them, both counted from 1.
    // With 200 tiles, 200 picks tile 200 and 203 picks animation 3. Without a tile set the count
    // is 0 and every value left is an animation.
    const int count = Doc.Tiles ? Doc.Tiles->TileCount() : 0;
    if (t <= count)
        Host.SelectTile(t);
    else
        Host.SelectAnim(uint16_t(t - count));
}

// The anchor is the distance from the hotspot to the pressed cell, so the hotspot moves with the
// pointer without jumping to it. Hotspot 2 pressed at column 10 gives 8, and a move to column 13
// gives 5. No undo step is involved.
void TMapTools::Hotspot(uint8_t event, bool left)
{
    if (!left || !Doc.DrawState)
        return;
    TDrawState& s = *Doc.DrawState;
    if (event == teDown) {
        AnchorX = LastTileX - s.HotspotX;
        AnchorY = LastTileY - s.HotspotY;
    } else if (event == teMove) {
        // Kept in the hotspot's byte: a long drag stops at the end of the range instead of
        // wrapping round to the other side of the stamp.
        s.HotspotX = int8_t(std::clamp<int32_t>(LastTileX - AnchorX, -128, 127));
        s.HotspotY = int8_t(std::clamp<int32_t>(LastTileY - AnchorY, -128, 127));
    }
}

void TMapTools::StampSize(uint8_t event, bool left)
{
    if (!left || !Doc.DrawState)
        return;
    TDrawState& s = *Doc.DrawState;
    // A brush chosen while Ctrl and Shift were held: the size is the brush's, so the drag moves
    // the hotspot only (a larger size would stamp past the end of the brush's tiles).
    if (s.Pattern) {
        Hotspot(event, left);
        return;
    }
    // The size is kept to 1..128 cells, so that the hotspot (Width - 1 at most) fits its byte.
    auto side = [](int32_t from, int32_t to) { return uint8_t(std::min<int32_t>(std::abs(from - to) + 1, 128)); };
    if (event == teDown) {
        s.HotspotX = s.HotspotY = 0;
        AnchorX = LastTileX;
        AnchorY = LastTileY;
    } else if (event == teMove) {
        s.Width = side(AnchorX, LastTileX);
        s.HotspotX = AnchorX < LastTileX ? int8_t(s.Width - 1) : 0;
        s.Height = side(AnchorY, LastTileY);
        s.HotspotY = AnchorY < LastTileY ? int8_t(s.Height - 1) : 0;
    } else {
        s.HotspotX = int8_t(s.Width / 2);
        s.HotspotY = int8_t(s.Height / 2);
    }
}

// One press is one fill and one complete step, so StrokeStep is not used and moves with the button
// held do nothing.
void TMapTools::Fill(uint8_t event, bool left, bool right)
{
    if (event != teDown || !(left || right) || !CellInside())
        return;
    OpenStep(ukTileChange);
    FloodFill(StampTarget(), LastTileX, LastTileY, right);
    CloseStep();
    Host.PaintMap();
}

void TMapTools::Select(uint8_t event, bool left, bool right)
{
    if (right) {
        // Any right-button event removes the selection, in a step of its own.
        OpenStep(ukSelection);
        Host.SetSelection(NoRect);
        CloseStep(false);
        Host.RefreshSelectionItems();
    }
    if (!left)
        return;
    const int32_t x = LastTileX, y = LastTileY;
    if (event == teDown) {
        // A step is already open, and a second one must not be started inside it.
        if (StrokeStep)
            return;
        OpenStep(ukSelection);
        StrokeStep = true;
        AnchorX = x;
        AnchorY = y;
        // A press inside the selection starts a move instead of a new rectangle. The open step,
        // StrokeStep and the anchor pass to MoveSelection, which closes the step on release.
        const TRect sel = Host.Selection();
        if (InRect(sel, x, y)) {
            Host.SetSelectionFrame(sel);
            SetTool(tsMoveSelection);
        } else {
            Host.SetSelectionFrame(TRect{x, y, x + 1, y + 1});
        }
        return;
    }
    // Sorted so the drag may go any way, with 1 added for the exclusive edge: pressed at column 5
    // and now at 2, it runs from 2 to 6 and covers columns 2 to 5.
    const TRect r{std::min(x, AnchorX), std::min(y, AnchorY), std::max(x, AnchorX) + 1, std::max(y, AnchorY) + 1};
    if (event == teMove) {
        Host.SetSelectionFrame(r);
        return;
    }
    if (!StrokeStep)
        return;
    // Until now only the frame has followed the pointer. The selection itself changes once, while
    // the step is still open, so undo goes back over the whole drag.
    Host.SetSelection(r);
    StrokeStep = false;
    CloseStep(false);
    Host.RefreshSelectionItems();
}

void TMapTools::MoveSelection(uint8_t event, bool left)
{
    if (!left) {
        SetTool(tsSelect);
        return;
    }
    if (event == teMove) {
        if (LastTileX == AnchorX && LastTileY == AnchorY)
            return;
        // Only the rectangle moves, never the map's content.
        TRect f = Host.SelectionFrame();
        // The anchor is moved along after each shift, so this is the distance from the last cell
        // handled, not from the press.
        const int32_t dx = LastTileX - AnchorX, dy = LastTileY - AnchorY;
        Host.SetSelectionFrame(TRect{f.Left + dx, f.Top + dy, f.Right + dx, f.Bottom + dy});
        AnchorX = LastTileX;
        AnchorY = LastTileY;
    } else if (event == teUp) {
        // The selection takes over the frame before the step closes, so the change belongs to the
        // step that Select opened.
        Host.SetSelection(Host.SelectionFrame());
        if (StrokeStep) {
            StrokeStep = false;
            CloseStep(false);
        }
        SetTool(tsSelect);
        Host.RefreshSelectionItems();
    }
}

void TMapTools::Action(uint8_t event, bool left, bool right, bool middle)
{
    if (event != teDown || middle || !Doc.Map)
        return;
    // Column 0 and row 0 are never edited.
    if (!(LastTileX > 0 && LastTileY > 0 && LastTileX < Doc.Map->Width && LastTileY < Doc.Map->Height))
        return;
    AnchorX = LastTileX;
    AnchorY = LastTileY;
    // The dialogs take the focus and the pointer leaves the view, which forgets its cell: the
    // edit is written at the cell anchored here.
    const uint16_t x = uint16_t(AnchorX), y = uint16_t(AnchorY);
    // An action's place list is edited by placing actions, in an episode project too; no other
    // sub-edit's preview holds the item plane, so there the tool writes nothing.
    if (Doc.KeenProject && Doc.SubEditMode != seActionPlaces) {
        if (Doc.SubEditMode != seNone)
            return;
        OpenStep(ukTileChange);
        const uint16_t v = Doc.Map->GetItem(x, y);
        // A cell holding a sprite is left alone; 0 and values above the sprites are info values.
        if (v == 0 || v > Doc.SpriteCount) {
            if (left)
                Doc.Map->SetItem(x, y, InfoValue(v));
            else
                Doc.Map->SetItem(x, y, 0);
        }
        CloseStep();
        return;
    }
    if (left) {
        uint16_t activation = 0, group = 0;
        if (const TActionPlace* p = Doc.Map->FindActionPlace(x, y)) {
            activation = p->Activation;
            group = p->Group;
        }
        if (Host.SelectAction(activation, group)) {
            OpenStep(ukActionPlace);
            Doc.Map->SetActionPlace(x, y, activation, group);
            CloseStep();
        }
    } else if (right) {
        OpenStep(ukActionPlace);
        Doc.Map->SetActionPlace(x, y, 0, 0);
        CloseStep();
    }
}

// DoorwayCopy holds two groups of three, entries 0 to 2 for the entrance and 3 to 5 for the exit:
// first column, last column, row. Left sets the first column and right the last, and the other is
// pulled along to keep them in order. With columns 3 to 6, left at 9 gives 9 to 9 and right at 1
// gives 1 to 1.
void TMapTools::Doorway(uint8_t event, bool left, bool right, bool middle)
{
    if (event != teDown || middle || !CellInside())
        return;
    // No undo step: the copy is accepted or dropped as a whole.
    uint16_t* d = DoorwayCopy + (ToolState == tsDoorwayEnter ? 0 : 3);
    if (left) {
        d[0] = uint16_t(LastTileX);
        d[1] = std::max(d[0], d[1]);
    } else if (right) {
        d[1] = uint16_t(LastTileX);
        d[0] = std::min(d[0], d[1]);
    }
    d[2] = uint16_t(LastTileY);
}

void TMapTools::Area(uint8_t event, bool left, bool right, bool middle)
{
    if (event != teDown || middle || !Doc.Areas || !CellInside())
        return;
    TAreaList& areas = *Doc.Areas;
    const int32_t x = LastTileX, y = LastTileY;
    // Saved before the searches and Add can change Current; the undo record pairs it with the
    // index that is current afterwards, in FinishArea too.
    areas.SavedCurrent = areas.Current;
    if (right) {
        // The next area under the cell after the current one becomes current, or none.
        areas.FindAfter(uint16_t(x), uint16_t(y));
        if (areas.Current == areas.SavedCurrent)
            return;
        OpenStep(ukArea);
        // The same rectangle is recorded as before and after, since only the current index changes
        // here.
        const TRect r = areas.Current >= 0 ? areas.Get(areas.Current) : areas.SavedRect;
        if (UndoList)
            UndoList->AddAreaChange(r, r, areas.SavedCurrent, areas.Current);
        CloseStep();
        Host.RefreshAreaItem();
        Host.PaintMap();
        return;
    }
    if (!left)
        return;
    // Opened while the state is still tsArea, so that is the tool stored with the step. It stays
    // open through the drag and is closed by FinishArea.
    OpenStep(ukArea);
    if (areas.FindAt(uint16_t(x), uint16_t(y), areas.Current) >= 0) {
        const TRect r = areas.Get(areas.Current);
        areas.SavedRect = r;
        // A press strictly inside moves the area, one on its border cells resizes it. In {2, 2, 6,
        // 6} the border columns are 2 and 5. An area less than three cells wide or high has no
        // inside and can only be resized.
        if (x != r.Left && x != r.Right - 1 && y != r.Top && y != r.Bottom - 1) {
            SetTool(tsMoveArea);
            // The anchor is the pressed cell's offset within the area: column 4 of an area
            // starting at 2 gives 2, and a pointer at 7 later puts Left at 5.
            AnchorX = x - r.Left;
            AnchorY = y - r.Top;
        } else {
            // The opposite edge stays fixed; an axis whose border was not hit is not dragged.
            SetTool(tsSizeArea);
            // AreaDrag skips an axis whose anchor is -1. Pressing column 2, row 3 of {2, 2, 6, 6}
            // sets only AnchorX, to 5, so the rows stay as they are; a corner sets both.
            AnchorX = AnchorY = -1;
            if (x == r.Left)
                AnchorX = r.Right - 1;
            else if (x == r.Right - 1)
                AnchorX = r.Left;
            if (y == r.Top)
                AnchorY = r.Bottom - 1;
            else if (y == r.Bottom - 1)
                AnchorY = r.Top;
        }
        Host.PaintMap();
    } else {
        // Tells the undo record that there was no area before this step.
        areas.SavedRect = NoRect;
        if (areas.Add(TRect{x, y, x + 1, y + 1}) < 0) {
            // The list is full (the user was told): nothing is drawn and nothing changed.
            areas.SetCurrent(areas.SavedCurrent);
            CloseStep();
            Host.RefreshAreaItem();
            return;
        }
        // The new area is one cell, and with both anchors on it the same drag can pull it open in
        // any direction.
        SetTool(tsSizeArea);
        AnchorX = x;
        AnchorY = y;
        Host.PaintMap();
    }
    Host.RefreshAreaItem();
}

void TMapTools::AreaDrag(uint8_t event, bool left)
{
    if (!left || event == teUp) {
        FinishArea();
        return;
    }
    TAreaList* areas = Doc.Areas;
    if (!areas || areas->Current < 0)
        return;
    TRect r = areas->Get(areas->Current);
    const int32_t x = LastTileX, y = LastTileY;
    if (ToolState == tsMoveArea) {
        // Size is kept and nothing is cut at the map's edge during the drag, so an area pulled
        // over the edge and back comes back whole. FinishArea does the cutting.
        const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
        r.Left = x - AnchorX;
        r.Top = y - AnchorY;
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
    } else {
        // Dragging a border past the opposite one turns the area over.
        if (AnchorX >= 0) {
            // With the fixed column at 5, a pointer at 8 gives 5 to 9 and a pointer at 3 gives 3
            // to 6; the fixed column stays inside either way.
            r.Left = std::min(AnchorX, x);
            r.Right = std::max(AnchorX, x) + 1;
        }
        if (AnchorY >= 0) {
            r.Top = std::min(AnchorY, y);
            r.Bottom = std::max(AnchorY, y) + 1;
        }
    }
    areas->Set(areas->Current, r);
    Host.RefreshAreaItem();
}

void TMapTools::FinishArea()
{
    TAreaList* areas = Doc.Areas;
    if (areas && areas->Current >= 0 && Doc.Map) {
        // Cut to the map. An area dragged wholly off the map keeps one row or column at the
        // edge it crossed: an area without cells could never be hit again.
        TRect r = areas->Get(areas->Current);
        const int32_t w = Doc.Map->Width, h = Doc.Map->Height;
        // Left and Top go first because the lower limits of Right and Bottom depend on them. On a
        // map 64 wide, 70 to 74 becomes 63 to 64 and -6 to -2 becomes 0 to 1.
        r.Left = std::clamp(r.Left, 0, w - 1);
        r.Top = std::clamp(r.Top, 0, h - 1);
        r.Right = std::clamp(r.Right, r.Left + 1, w);
        r.Bottom = std::clamp(r.Bottom, r.Top + 1, h);
        areas->Set(areas->Current, r);
        SetTool(tsArea);
        // Added after the cut, so redo gets the final rectangle, and before CloseStep, as it has
        // to go into the open step.
        if (UndoList && UndoList->Recording)
            UndoList->AddAreaChange(areas->SavedRect, r, areas->SavedCurrent, areas->Current);
    } else {
        SetTool(tsArea);
    }
    if (UndoList && UndoList->Recording)
        CloseStep();
    Host.RefreshAreaItem();
}

// --- The keyboard -----------------------------------------------------------------------

TKeyState TMapTools::KeyState(const TKeyWindowState& w) const
{
    // A snapshot for LookupKey, which picks a command from these values while RunKeyCommand makes
    // the changes. Without a map both sizes are 0; without a draw state its fields keep their
    // initial values.
    TKeyState s;
    s.Window = w;
    s.ToolState = ToolState;
    s.SubEditMode = Doc.SubEditMode;
    s.MapCursorMode = Doc.MapCursorMode;
    s.LeftHeld = LeftHeld;
    s.ButtonHeld = ButtonHeld();
    s.MapCursor = Doc.MapCursor;
    s.MapWidth = Doc.Map ? Doc.Map->Width : 0;
    s.MapHeight = Doc.Map ? Doc.Map->Height : 0;
    if (Doc.DrawState) {
        s.Mode = Doc.DrawState->Mode;
        s.CurrentTile = CurrentTile(*Doc.DrawState);
        s.CurrentBlock = CurrentBlock(*Doc.DrawState);
        s.CurrentBrush = CurrentBrush(*Doc.DrawState);
    }
    return s;
}

void TMapTools::KeyPress(uint16_t ch, const TKeyWindowState& w)
{
    RunKeyCommand(LookupKey(TKeyPhase::Press, ch, 0, KeyState(w)));
}

void TMapTools::KeyDown(uint16_t key, uint16_t shift, const TKeyWindowState& w)
{
    RunKeyCommand(LookupKey(TKeyPhase::Down, key, shift, KeyState(w)));
}

void TMapTools::KeyUp(uint16_t key, uint16_t shift, const TKeyWindowState& w)
{
    RunKeyCommand(LookupKey(TKeyPhase::Up, key, shift, KeyState(w)));
}

void TMapTools::EndStrokeForKeyUp()
{
    // The temporary tool's left stroke ends as a left release at client (0, 0), as the
    // window's release message carries it; any other held button ends where the pointer was.
    if (LeftHeld)
        MouseUp(TToolButton::mbLeft, 0, 0, 0);
    else
        EndStroke();
}

void TMapTools::RunKeyCommand(const TKeyCommand& c)
{
    switch (c.Action) {
    case TKeyAction::None:
        break;
    case TKeyAction::SetLayer:
        Host.SetLayer(uint8_t(c.Arg));
        break;
    case TKeyAction::SetTool:
        // The release has to reach the tool that began the stroke. After SetTool it would go to
        // another method, and the open step could be left behind.
        EndStroke();
        SetTool(uint8_t(c.Arg));
        break;
    case TKeyAction::ToolButtonOnly:
        PutToolButtonDown(uint8_t(c.Arg));
        break;
    case TKeyAction::TemporaryTool:
        SetTool(uint8_t(c.Arg));
        break;
    case TKeyAction::EndTemporary:
        // Run while the temporary state is still set, so its own method receives the release
        // before tsResolve picks the tool to return to.
        EndStrokeForKeyUp();
        SetTool(tsResolve);
        break;
    case TKeyAction::SetDrawMode:
        Host.SetDrawMode(uint8_t(c.Arg));
        break;
    case TKeyAction::SelectTile:
        Host.SelectTile(uint16_t(c.Arg));
        break;
    case TKeyAction::SelectBlock:
        Host.SelectBlock(uint8_t(c.Arg));
        break;
    case TKeyAction::StampAtCursor:
        // Each key stamp is a complete step at the map cursor, so StrokeStep plays no part.
        OpenStep(ukTileChange);
        StampBrush(StampTarget(), Doc.MapCursor.X, Doc.MapCursor.Y, c.Arg != 0);
        CloseStep();
        break;
    case TKeyAction::EditItemAtCursor:
    case TKeyAction::ClearItemAtCursor:
        if (Doc.Map) {
            const uint16_t x = uint16_t(Doc.MapCursor.X), y = uint16_t(Doc.MapCursor.Y);
            OpenStep(ukTileChange);
            // The dialog is asked only when editing; clearing writes 0 at once. If the dialog
            // raises, InfoValue has closed the step and the CloseStep below is not reached.
            Doc.Map->SetItem(x, y, c.Action == TKeyAction::ClearItemAtCursor ? 0 : InfoValue(Doc.Map->GetItem(x, y)));
            CloseStep();
        }
        break;
    case TKeyAction::Accept:
    case TKeyAction::Cancel:
        // Finishes the stroke in the sub-edit's own map and history before the host accepts or
        // drops the edit.
        EndStroke();
        Host.PressSubEditButton(Doc.SubEditMode, c.Action == TKeyAction::Accept);
        break;
    case TKeyAction::MoveMapCursor:
        Host.MoveMapCursor(c.Arg, c.Arg2);
        break;
    case TKeyAction::EndStroke:
        EndStroke();
        break;
    }
}

void TMapTools::Deactivate(bool altDown, bool shiftDown, bool ctrlDown)
{
    // Each modifier goes up with only its own bit, so Ctrl ends states 1 and 2 and Alt state 8.
    if (altDown)
        KeyUp(vkMenu, ksAlt);
    if (shiftDown)
        KeyUp(vkShift, ksShift);
    if (ctrlDown)
        KeyUp(vkControl, ksCtrl);
    if (LeftHeld)
        MouseUp(TToolButton::mbLeft, 0, LastMouseX, LastMouseY);
    if (RightHeld)
        MouseUp(TToolButton::mbRight, 0, LastMouseX, LastMouseY);
    if (MiddleHeld)
        MouseUp(TToolButton::mbMiddle, 0, LastMouseX, LastMouseY);
}

// --- Undo and sub-edits -----------------------------------------------------------------

void TMapTools::RestoreStepTool()
{
    // Asked after the history has moved, so the tool comes from the step that is now current. With
    // no such step the present tool stays.
    if (UndoList)
        if (const TUndoStep* s = UndoList->Current())
            SetTool(s->ToolState);
}

void TMapTools::Undo()
{
    // While a button is held the tool's stroke is not over: its state must not change.
    if (ButtonHeld() || !UndoList)
        return;
    // The history moves first and hands back the step to replay, or null when there is nothing to
    // undo.
    const TUndoStep* step = UndoList->Undo();
    if (!step)
        return;
    // Map and areas are changed directly, while the selection belongs to the host and goes back
    // through the callback.
    ReplayUndo(TReplayTarget{Doc.Map, Doc.Areas, [this](TRect r) { Host.SetSelection(r); }}, *step);
    RestoreStepTool();
    Host.PaintMap();
    Host.RefreshSelectionItems();
    Host.RefreshAreaItem();
    Host.UpdateUndoMenu();
}

void TMapTools::Redo()
{
    // The same limits as in Undo: no replay during a stroke, and none without a history.
    if (ButtonHeld() || !UndoList)
        return;
    const TUndoStep* step = UndoList->Redo();
    if (!step)
        return;
    ReplayRedo(TReplayTarget{Doc.Map, Doc.Areas, [this](TRect r) { Host.SetSelection(r); }}, *step);
    RestoreStepTool();
    Host.PaintMap();
    Host.UpdateUndoMenu();
    Host.RefreshSelectionItems();
    Host.RefreshAreaItem();
}

void TMapTools::EnterSubEdit(TSubEditView& view)
{
    if (InSubEdit())
        return;
    EndStroke();
    SubEditSave.Map = Doc.Map;
    SubEditSave.Zoom = view.GetZoom();
    SubEditSave.Layer = Doc.CurrentLayer;
    for (int i = 0; i < 5; ++i)
        SubEditSave.Visible[i] = view.IsLayerVisible(i);
    SubEditSave.AutoLayer = view.AutoLayerOn();
    SubEditSave.Undo = History ? std::move(History) : std::make_unique<TUndoList>();
    History = std::make_unique<TUndoList>();
    UndoList = History.get();
}

void TMapTools::LeaveSubEdit(TSubEditView& view)
{
    if (!InSubEdit())
        return;
    EndStroke();
    Doc.Map = SubEditSave.Map;
    view.ShowMap(Doc.Map);
    History = std::move(SubEditSave.Undo);
    UndoList = History.get();
    Host.UpdateUndoMenu();
    view.SetZoom(SubEditSave.Zoom);
    view.RestoreLayer(SubEditSave.Layer);
    for (int i = 0; i < 5; ++i)
        view.SetLayerVisible(i, SubEditSave.Visible[i]);
    view.SetAutoLayer(SubEditSave.AutoLayer);
    SubEditSave = TSubEditSave();
    Doc.SubEditMode = seNone;
    SetTool(tsResolve);
}

void TMapTools::StartFreshHistory()
{
    EndStroke();
    std::unique_ptr<TUndoList>& project = InSubEdit() ? SubEditSave.Undo : History;
    project = std::make_unique<TUndoList>();
    UndoList = History.get();
    Host.UpdateUndoMenu();
}
