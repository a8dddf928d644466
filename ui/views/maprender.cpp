/*
 * Turns the bound document and the view's own fields into a frame in three steps: FrameState takes
 * a snapshot, PlanMapFrame lists the operations, and Replay runs the list on Render. Geometry and
 * View are computed afresh on each call from the fields and the scroll bars, so no layout is
 * cached here. Changes of map, map size or zoom rebuild the scroll ranges before they set
 * positions, because the positions belong to the new ranges. The lists of the document are
 * borrowed, while Render and the icon bitmaps are owned.
 */
#include "maprender.h"

#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "forms.h"
#include "mapobject.h"
#include "seams.h"
#include "tiles.h"
#include "undolist.h"
#include "viewcolors.h"

namespace {

TDrawColor FromGL(TGLColor c) { return TDrawColor{c.r, c.g, c.b, 1}; }

}  // namespace

TMapRender::TMapRender(TXPaintBox* box, TDrawState* state, const TActionImages* icons)
    : LastTick(TickCount()), CursorColor(ColorToGL(ColorCursor)), PaintBox(box), Render(new TGLRender(box, true)),
      DrawState(state)
{
    Render->SetClearColor(ColorToGL(ColorBackground));
    Resize();
    UpdateScrollRanges();
    // DrawIcon can run inside Replay's callback, so icons have a replay and a list of their own
    // and leave the frame being replayed untouched.
    IconReplay.Mode = TReplayMode::Plain;
    // On either early return IconCount stays 0, and Resolve then gives null for any icon number.
    if (!icons)
        return;
    IconWidth = icons->Width;
    IconHeight = icons->Height;
    const int w = icons->Width, h = icons->Height;
    if (w <= 0 || h <= 0)
        return;
    // Resolved once here, as each pixel is below, so that a system colour and its plain RGB value
    // compare equal.
    const TColor bk = ColorToRGB(icons->BkColor);
    std::vector<uint8_t> buffer(size_t(w) * size_t(h) * 4);
    for (const std::vector<TColor>& image : icons->Images) {
        // The texture's first row is drawn at the bottom: buffer row y is image row h - 1 - y.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With 16 x 16 images, buffer row 0 reads image row 15, which starts at index 240.
                const size_t from = size_t(h - 1 - y) * size_t(w) + size_t(x);
                // An image shorter than the list's size is transparent where it has no pixel.
                const TColor c = from < image.size() ? ColorToRGB(image[from]) : bk;
                uint8_t* p = &buffer[(size_t(y) * size_t(w) + size_t(x)) * 4];
                if (c == bk) {
                    // The colour is cleared along with the alpha, so the key colour does not get
                    // into the texture.
                    p[0] = p[1] = p[2] = p[3] = 0;
                } else {
                    // A Windows colour holds red in its lowest byte: 0x0000FF becomes the bytes
                    // 255, 0, 0, 255.
                    p[0] = uint8_t(c & 0xFF);
                    p[1] = uint8_t((c >> 8) & 0xFF);
                    p[2] = uint8_t((c >> 16) & 0xFF);
                    p[3] = 255;
                }
            }
        Icons.push_back(new TGLBitmap(w, h, buffer.data(), true, true));
    }
    IconCount = int32_t(Icons.size());
}

// Render goes last: both replays need the surface standing to free what they made in its share
// group.
TMapRender::~TMapRender()
{
    for (TGLBitmap* b : Icons)
        delete b;
    Icons.clear();
    Replay.Release(*Render);
    IconReplay.Release(*Render);
    delete Render;
}

// Without a map the width and height keep TMapGeometry's own defaults, so callers can use the
// result before a project is bound.
TMapGeometry TMapRender::Geometry() const
{
    TMapGeometry g;
    g.TileWidth = TileWidth;
    g.TileHeight = TileHeight;
    g.Zoom = Zoom;
    if (Map) {
        g.MapWidth = Map->Width;
        g.MapHeight = Map->Height;
    }
    return g;
}

TViewport TMapRender::View() const
{
    return TViewport{PaintBox->GetHPos(), PaintBox->GetVPos(), PaintBox->ClientWidth(), PaintBox->ClientHeight()};
}

// Gathers all that the planner reads, so planning needs no access to the view. The lists are
// passed as pointers and must outlive the state.
TMapFrameState TMapRender::FrameState() const
{
    TMapFrameState s;
    s.Map = Map;
    s.Geometry = Geometry();
    s.View = View();
    s.TileCount = Tiles ? Tiles->Count() : 0;
    s.BlockCount = Blocks ? Blocks->Count() : 0;
    s.SpriteCount = Sprites ? Sprites->Count() : 0;
    s.Anims = Anims;
    s.Areas = Areas;
    if (Tiles) {
        // The lambda captures the list pointer, not the view: it keeps asking this list even if
        // Tiles is bound to another one later.
        const TTileList* tiles = Tiles;
        s.DefaultBlock = [tiles](int t) { return tiles->GetDefaultBlock(t); };
    }
    s.IconCount = IconCount;
    s.IconWidth = IconWidth;
    s.IconHeight = IconHeight;
    s.HasDrawCell = bool(OnDrawCell);
    for (int i = 0; i < MapLayerCount; ++i)
        s.LayerVisible[i] = LayerVisible[i];
    s.Fade = Fade;
    s.ActiveLayer = ActiveLayer;
    s.PointerOver = PaintBox->Tag == 1;
    s.DrawState = DrawState;
    s.MapCursorMode = MapCursorMode;
    s.MouseTile = MouseTile;
    s.MapCursor = MapCursor;
    s.ShowSelection = ShowSelection;
    s.Selection = Selection;
    s.SelectionFrame = SelectionFrame;
    s.Stipple = Stipple;
    s.ShowAreas = ShowAreas;
    s.CursorColor = FromGL(CursorColor);
    s.BorderColor = FromGL(BorderColor);
    return s;
}

// A list that is not bound gives null. Only icon numbers are range-checked here; the other kinds
// pass the index on to their list.
TGLBitmap* TMapRender::Resolve(TBitmapKind kind, int index) const
{
    switch (kind) {
    case TBitmapKind::Tile: return Tiles ? Tiles->GetBitmap(index) : nullptr;
    case TBitmapKind::Block: return Blocks ? Blocks->GetBitmap(index) : nullptr;
    case TBitmapKind::Sprite: return Sprites ? Sprites->Get(index) : nullptr;
    case TBitmapKind::Icon: return index >= 0 && index < IconCount ? Icons[size_t(index)] : nullptr;
    default: return nullptr;
    }
}

void TMapRender::Draw(bool present)
{
    // The list is a member reused from frame to frame, so the last frame's operations must go
    // first.
    Frame.Ops.clear();
    PlanMapFrame(FrameState(), Frame);
    Replay.Run(
        *Render, Frame, [this](TBitmapKind k, int i) { return Resolve(k, i); },
        [this](const TDrawOp& op) {
            // For a DrawCell operation X1 and Y1 are the client pixel, while X2 and Y2 carry the
            // cell's width and height, not a second corner. Other operations that reach the
            // callback are ignored.
            if (op.Kind == TDrawOpKind::DrawCell && OnDrawCell)
                OnDrawCell(Render, op.CellX, op.CellY, op.X1, op.Y1, uint8_t(op.X2), uint8_t(op.Y2));
        },
        present);
}

void TMapRender::Paint()
{
    // Off the screen, the paint message that comes when the box shows draws it (as the tile
    // grid view does).
    if (!PaintBox->HandleAllocated() || !IsWindowVisible(PaintBox->Handle()))
        return;
    Draw(true);
}

// Unlike Paint, this does not ask whether the box is visible, so a frame can be drawn while it is
// hidden.
void TMapRender::DrawFrame()
{
    Draw(false);
}

void TMapRender::SetProject(TMap* map, uint8_t tileWidth, uint8_t tileHeight, TTileList* tiles, TAnimList* anims,
                            TBlockList* blocks, TGLBitmapStringList* sprites, TAreaList* areas)
{
    // A new project's images may reuse the memory and texture names of the old ones: the
    // copies are made anew.
    Replay.ImagesChanged();
    TileWidth = tileWidth;
    TileHeight = tileHeight;
    Tiles = tiles;
    Anims = anims;
    Blocks = blocks;
    Sprites = sprites;
    Areas = areas;
    // Everything of the new project is stored before anything lays out or paints.
    Map = map;
    // Assigned directly rather than through SetSelection, so that binding a project adds nothing
    // to the undo history.
    Selection = SelectionFrame = TRect{-1, -1, -1, -1};
    UpdateScrollRanges();
    Resize();
    CenterView();
    PaintBox->Repaint();
}

void TMapRender::SetMap(TMap* map)
{
    // The pointer is compared, not the content: a map whose size changed in place needs
    // UpdateScrollRanges and CenterView, as in ResizeMap.
    if (map == Map)
        return;
    Map = map;
    UpdateScrollRanges();
    Resize();
    CenterView();
    Selection = SelectionFrame = TRect{-1, -1, -1, -1};
    Paint();
}

// Depends on the zoom, the map and the client size, so it has to run after a change to any of
// them. The surface follows the box last.
void TMapRender::Resize()
{
    const TMapBarSteps s = Geometry().BarSteps(View());
    PaintBox->VertScrollBar->LargeChange = s.VLargeChange;
    PaintBox->VertScrollBar->SetThumbSize(s.VThumbSize);
    PaintBox->HorzScrollBar->LargeChange = s.HLargeChange;
    PaintBox->HorzScrollBar->SetThumbSize(s.HThumbSize);
    Render->Resize();
}

TPoint TMapRender::PixelToTile(int x, int y) const
{
    return Geometry().PixelToTile(View(), x, y);
}

TRect TMapRender::TileRect(int x, int y) const
{
    return Geometry().TileRect(View(), x, y);
}

void TMapRender::MouseMove(TShiftState, int x, int y)
{
    // The tile depends on the scroll position too, but scrolling alone does not update MouseTile;
    // the next pointer move does.
    const TPoint tile = PixelToTile(x, y);
    if (tile == MouseTile)
        return;
    MouseTile = tile;
    PaintBox->Invalidate();
}

void TMapRender::MouseLeave()
{
    if (MouseTile == TPoint{-999, -999})
        return;
    // The field's initial value, standing for no tile under the pointer. A second leave in a row
    // finds it already set and invalidates nothing.
    MouseTile = TPoint{-999, -999};
    PaintBox->Invalidate();
}

void TMapRender::SetLayerVisible(int layer, bool visible)
{
    if (layer < 0 || layer >= MapLayerCount || LayerVisible[layer] == uint8_t(visible))
        return;
    LayerVisible[layer] = visible;
    Paint();
}

bool TMapRender::IsLayerVisible(int layer) const
{
    return layer >= 0 && layer < MapLayerCount && LayerVisible[layer] != 0;
}

void TMapRender::SetZoom(int level)
{
    // Planned while Zoom and the bars still hold the old values, since the new position is derived
    // from them. It is applied only after the ranges have been rebuilt for the new zoom.
    const TMapZoomChange z = PlanZoom(Geometry(), View(), level);
    if (!z.Changed)
        return;
    Zoom = z.Zoom;
    UpdateScrollRanges();
    PaintBox->SetHPos(z.Position.X);
    PaintBox->SetVPos(z.Position.Y);
    Resize();
    Paint();
}

int TMapRender::GetZoom() const
{
    return Geometry().GetZoom();
}

uint8_t TMapRender::CellWidth() const
{
    return Geometry().CellWidth();
}

uint8_t TMapRender::CellHeight() const
{
    return Geometry().CellHeight();
}

uint16_t TMapRender::Margin() const
{
    return Geometry().Margin();
}

void TMapRender::UpdateScrollRanges()
{
    // Takes the size of the screen, not of the paint box, so resizing the box does not by itself
    // change the ranges.
    const TMapScrollSetup s = Geometry().ScrollSetup(Screen->Width(), Screen->Height());
    TXControlScrollBar* h = PaintBox->HorzScrollBar;
    TXControlScrollBar* v = PaintBox->VertScrollBar;
    if (!s.Enabled) {
        h->SetRange(s.HRange);
        v->SetRange(s.VRange);
        h->SetEnabled(false);
        v->SetEnabled(false);
        return;
    }
    h->SetEnabled(true);
    v->SetEnabled(true);
    h->SetRange(s.HRange);
    v->SetRange(s.VRange);
    v->SmallChange = s.VSmallChange;
    h->SmallChange = s.HSmallChange;
}

void TMapRender::CenterView()
{
    const TMapGeometry g = Geometry();
    // The keyboard cursor moves to the centre cell only when there is a map; the scroll position
    // is set either way.
    if (g.HasMap())
        MapCursor = g.CenterCell();
    const TPoint p = g.CenterPosition(View());
    PaintBox->SetHPos(p.X);
    PaintBox->SetVPos(p.Y);
}

void TMapRender::ResizeMap(int newWidth, int newHeight, int* dx, int* dy, int anchor)
{
    // Without a map dx and dy are left unwritten, so the caller must not rely on them then.
    if (!Map)
        return;
    // Comes first: if the map raises its range error, the scroll bars and the map cursor are still
    // as they were.
    Map->Resize(newWidth, newHeight, dx, dy, anchor);
    UpdateScrollRanges();
    CenterView();
    PaintBox->Repaint();
}

void TMapRender::SetSelection(TRect s)
{
    // Clamped before it is recorded, so the undo history holds the same rectangle that the view
    // stores.
    s = Geometry().ClampSelection(s);
    if (UndoList)
        UndoList->AddSelectionChange(Selection, s);
    Selection = s;
    SelectionFrame = TRect{-1, -1, -1, -1};
    Paint();
}

void TMapRender::SetSelectionFrame(TRect s)
{
    // Stored as given: neither clamped to the map nor put into the undo history.
    SelectionFrame = s;
    Paint();
}

void TMapRender::SetShowSelection(bool show)
{
    if (ShowSelection == uint8_t(show))
        return;
    ShowSelection = show;
    Paint();
}

bool TMapRender::HasSelection() const
{
    // Right and Bottom must exceed Left and Top, so the cleared value of four times -1 counts as
    // no selection. A hidden selection does not count either.
    return ShowSelection && Selection.Left < Selection.Right && Selection.Top < Selection.Bottom;
}

void TMapRender::SetShowAreas(bool show)
{
    if (ShowAreas == uint8_t(show))
        return;
    ShowAreas = show;
    Paint();
}

void TMapRender::SetEnabled(bool enabled)
{
    if (Enabled == uint8_t(enabled))
        return;
    Enabled = enabled;
    PaintBox->SetEnabled(enabled);
    // Modulation is on exactly while the view is disabled, so its quads are then tinted by the
    // current colour.
    Render->SetModulate(!enabled);
    Paint();
}

void TMapRender::SetFadeLayers(bool fade)
{
    if (Fade == uint8_t(fade))
        return;
    Fade = fade;
    Paint();
}

void TMapRender::SetMapCursorMode(bool on)
{
    if (MapCursorMode == uint8_t(on))
        return;
    MapCursorMode = on;
    if (Map)
        Paint();
}

void TMapRender::SetMapCursor(TPoint tile)
{
    TPoint scroll{0, 0};
    // The move is the left operand, so it runs whether or not map-cursor mode is on; the mode only
    // decides whether the scroll position is applied.
    if (!MoveMapCursor(Geometry(), View(), MapCursorMode != 0, MapCursor, tile, scroll) || !MapCursorMode)
        return;
    PaintBox->SetHPos(scroll.X);
    PaintBox->SetVPos(scroll.Y);
}

void TMapRender::Tick()
{
    // TickStipple comes first so that it runs on every call; Tag only decides whether this call
    // paints.
    if (TickStipple(Stipple, LastTick, TickCount()) && PaintBox->Tag == 0)
        Paint();
}

void TMapRender::DrawIcon(int x, int y, int icon, bool centred)
{
    IconOps.Ops.clear();
    PlanMapIcon(Geometry(), IconCount, IconWidth, IconHeight, x, y, icon, centred, IconOps);
    // Not presented, because the icon is part of a frame that the outer Draw finishes. No callback
    // is needed for a plan of icons.
    IconReplay.Run(
        *Render, IconOps, [this](TBitmapKind k, int i) { return Resolve(k, i); }, nullptr, false);
}
