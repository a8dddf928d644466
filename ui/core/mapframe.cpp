/*
 * Turns a snapshot of the map view's state into an ordered list of drawing operations, painting
 * from back to front. PlanMapFrame handles the case of no map itself and otherwise runs a
 * FramePlanner, whose passes share one copied geometry, one cell size and one output list. The
 * visible cell range is worked out once and handed to the layer, overlay and info passes, so they
 * line up to the pixel. Clip, bitmap flags, texturing and modulation are states of the list that
 * carry over from pass to pass, so the order of calls in Run matters as much as the calls
 * themselves.
 */
#include "mapframe.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int32_t Trunc(double v) { return int32_t(std::trunc(v)); }

// Lives for a single frame: it holds references to the state and the list, so both must outlast
// it. The state's Map must not be null, because the constructor already reads the map's size
// through it.
class FramePlanner {
public:
    // Members are initialised in the order of their declaration, not of this list. G must
    // therefore stay declared before CW, CH and Natural, which are computed from it.
    FramePlanner(const TMapFrameState& s, TDrawList& out)
        : S(s), G(WithMapSize(s)), Out(out), CW(G.CellWidth()), CH(G.CellHeight()), Natural(G.Zoom == 1.0f)
    {
    }

    void Run();

private:
    void Border(const TRect& r);
    void Layer(int layer, const TVisibleCells& cells);
    void TileLayerCell(int layer, uint16_t c, uint16_t r, int32_t x, int32_t y);
    void Image(TBitmapKind kind, int index, int32_t x, int32_t y);
    void Mark(int32_t x, int32_t y);
    void InfoLayer(const TVisibleCells& cells);
    void Cells(const TVisibleCells& cells);
    void BrushPreview(const TRect& clip);
    void Cursor(TPoint p);
    bool TilesToPixels(const TRect& tiles, TRect& r) const;
    void Selection();
    void Areas();
    bool HasIcon(int k) const { return k >= 0 && k < S.IconCount; }

    // The geometry always has the shown map's size.
    static TMapGeometry WithMapSize(const TMapFrameState& s)
    {
        TMapGeometry g = s.Geometry;
        g.MapWidth = s.Map->Width;
        g.MapHeight = s.Map->Height;
        return g;
    }

    const TMapFrameState& S;
    const TMapGeometry G;
    TDrawList& Out;
    const int32_t CW;
    const int32_t CH;
    const bool Natural;   // 100 %: images at their own size
};

void FramePlanner::Run()
{
    Out.Clear();
    const TRect r = G.VisibleMapRect(S.View);
    // The border lies outside the map's rectangle, so it has to be painted before the clip is set
    // to that rectangle.
    Border(r);
    // Scrolled entirely into a margin no map cell shows: a clip of no area would not stop the
    // surface from drawing (a scissor box of negative size is refused and leaves the last one),
    // so the passes are skipped instead.
    if (r.Right > r.Left && r.Bottom > r.Top) {
        // A non-empty rectangle also guarantees that the first visible column and row lie inside
        // the map, which the passes below need before they read cells.
        Out.SetClip(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        const TVisibleCells cells = G.VisibleCells(S.View);
        Out.SetBitmapFlags(0);
        Out.BeginTexturing();
        static const float alpha[3] = {0.15f, 0.3f, 0.5f};
        for (int layer = mlLower; layer <= mlUpper; ++layer) {
            Out.SetColorAlpha(1, 1, 1, alpha[layer]);
            if (S.LayerVisible[layer]) {
                // Only layers other than the active one are modulated. With Fade on and
                // ActiveLayer 1, layers 0 and 2 are drawn with alpha 0.15 and 0.5 and layer 1 is
                // left unfaded; with ActiveLayer 3 all three tile layers fade.
                Out.SetModulate(S.Fade && S.ActiveLayer != layer);
                Layer(layer, cells);
            }
        }
        // The last tile layer may have left modulation on, which would fade the blocks and items
        // too.
        Out.SetModulate(false);
        if (S.LayerVisible[mlBlocks])
            Layer(mlBlocks, cells);
        if (S.LayerVisible[mlItems])
            Layer(mlItems, cells);
        Out.EndTexturing();
        Out.SetBitmapFlags(3);
        Cells(cells);
        Out.SetBitmapFlags(0);
        Out.BeginTexturing();
        if (S.LayerVisible[mlInfo])
            InfoLayer(cells);
        Out.EndTexturing();
        Out.SetBitmapFlags(3);
        BrushPreview(r);
        Selection();
        Areas();
    }
    // Done on the border-only path as well, so a frame ends without a clip of its own in either
    // case.
    Out.ResetClip();
    Out.Flush();
}

// The four strips meet without overlapping: the top one spans the full width, the side ones run
// from its lower edge to the bottom, and the bottom one fills only the gap between them. With
// 32-pixel cells at 100 %, a margin of 256 and V = 100, the top strip is 156 pixels high.
void FramePlanner::Border(const TRect& r)
{
    const TViewport& vp = S.View;
    const int32_t m = G.Margin();
    Out.SetColor(S.BorderColor);
    if (vp.V < m)
        Out.FillRect(0, 0, vp.ClientWidth, r.Top);
    if (vp.H < m)
        Out.FillRect(0, r.Top, r.Left, vp.ClientHeight);
    if (vp.ClientWidth + vp.H > CW * G.MapWidth + m)
        Out.FillRect(r.Right, r.Top, vp.ClientWidth, vp.ClientHeight);
    if (vp.ClientHeight + vp.V > CH * G.MapHeight + m)
        Out.FillRect(r.Left, r.Bottom, r.Right, vp.ClientHeight);
}

// Away from 100 % the image is forced to the cell's size, whatever its own proportions.
void FramePlanner::Image(TBitmapKind kind, int index, int32_t x, int32_t y)
{
    if (Natural)
        Out.DrawBitmap(kind, index, x, y);
    else
        Out.DrawBitmapStretched(kind, index, x, y, CW, CH);
}

// Called from within the tile, block and item passes, so a marker belongs to its layer's depth:
// later layers can cover it, and a faded tile layer passes its modulation on to it.
void FramePlanner::Mark(int32_t x, int32_t y)
{
    if (S.LayerVisible[mlInfo] && HasIcon(iconNoImage))
        Out.DrawBitmapStretched(TBitmapKind::Icon, iconNoImage, x, y, CW, CH);
}

// Values above the tile count name animations. With 100 tiles, value 103 is animation 3; if the
// list holds only 2, the cell gets the marker and no image. An animation that exists but has no
// frames draws neither.
void FramePlanner::TileLayerCell(int layer, uint16_t c, uint16_t r, int32_t x, int32_t y)
{
    int t = S.Map->GetTile(uint8_t(layer), c, r);
    bool marked = false;
    if (t > S.TileCount) {
        const int a = t - S.TileCount;
        const int animCount = S.Anims ? S.Anims->Count() : 0;
        t = AnimationTile(S.Anims, a, S.PointerOver);
        marked = a > animCount;
    }
    // A frame may name a tile the sheet no longer holds: nothing is drawn there.
    if (t > 0 && t <= S.TileCount)
        Image(TBitmapKind::Tile, t, x, y);
    if (marked)
        Mark(x, y);
}

// Pixel positions advance in step with the cell indices, starting from X0 and Y0, which may be
// negative for a partly scrolled-off cell.
void FramePlanner::Layer(int layer, const TVisibleCells& cells)
{
    int32_t y = cells.Y0;
    for (int32_t r = cells.FirstRow; r < cells.EndRow; ++r, y += CH) {
        int32_t x = cells.X0;
        for (int32_t c = cells.FirstColumn; c < cells.EndColumn; ++c, x += CW) {
            const uint16_t cx = uint16_t(c), cy = uint16_t(r);
            if (layer <= mlUpper) {
                TileLayerCell(layer, cx, cy, x, y);
            } else if (layer == mlBlocks) {
                // Blocks are numbered from 1 in their image list too, so block 5 draws image 5; 0
                // is an empty cell.
                const int b = S.Map->GetBlock(cx, cy);
                if (b >= 1 && b <= S.BlockCount)
                    Image(TBitmapKind::Block, b, x, y);
                else if (b > S.BlockCount)
                    Mark(x, y);
            } else {
                // Above the sprite count in an episode's project: the game's raw info values.
                const int s = S.Map->GetItem(cx, cy);
                // Sprite images count from 0 while map items count from 1, so item 5 draws image
                // 4.
                if (s >= 1 && s <= S.SpriteCount)
                    Image(TBitmapKind::Sprite, s - 1, x, y);
                else if (s > S.SpriteCount)
                    Mark(x, y);
            }
        }
    }
}

void FramePlanner::InfoLayer(const TVisibleCells& cells)
{
    if (cells.Empty())
        return;
    // The first place of each visible cell, found in one walk over the places rather than a
    // search of the whole list per cell.
    const int32_t cols = cells.EndColumn - cells.FirstColumn;
    const int32_t rows = cells.EndRow - cells.FirstRow;
    // One slot per visible cell, row by row; -1 means that no place has claimed it yet.
    std::vector<int16_t> icon(size_t(cols) * size_t(rows), -1);
    const TActionPlaceList* places = S.Map->Places;
    for (int i = 0; places && i < places->Count(); ++i) {
        const TActionPlace* p = places->Get(i);
        // Signed, so that a place left of or above the view gives a negative index and is skipped.
        const int32_t c = int32_t(p->CellX) - cells.FirstColumn;
        const int32_t r = int32_t(p->CellY) - cells.FirstRow;
        if (c < 0 || r < 0 || c >= cols || r >= rows)
            continue;
        int16_t& slot = icon[size_t(r) * size_t(cols) + size_t(c)];
        // The first place in list order wins. Activation 3 gives icon 8; if the list has only 7
        // icons, the slot stays taken and the cell shows nothing, even if a later place there has
        // an icon.
        if (slot == -1)
            slot = int16_t(iconFirstActivation + p->Activation);
    }
    // Icons scale with the zoom instead of filling the cell: 16 pixels become 8 at 50 %.
    const int32_t iw = Trunc(double(S.IconWidth) * G.Zoom);
    const int32_t ih = Trunc(double(S.IconHeight) * G.Zoom);
    int32_t y = cells.Y0;
    for (int32_t r = 0; r < rows; ++r, y += CH) {
        int32_t x = cells.X0;
        for (int32_t c = 0; c < cols; ++c, x += CW) {
            const int k = icon[size_t(r) * size_t(cols) + size_t(c)];
            if (!HasIcon(k))
                continue;
            if (Natural)
                Out.DrawBitmap(TBitmapKind::Icon, k, x, y);
            else
                Out.DrawBitmapStretched(TBitmapKind::Icon, k, x, y, iw, ih);
        }
    }
}

// Runs over the visible cells whatever the layer flags say; only HasDrawCell switches it off.
void FramePlanner::Cells(const TVisibleCells& cells)
{
    if (!S.HasDrawCell)
        return;
    int32_t y = cells.Y0;
    for (int32_t r = cells.FirstRow; r < cells.EndRow; ++r, y += CH) {
        int32_t x = cells.X0;
        for (int32_t c = cells.FirstColumn; c < cells.EndColumn; ++c, x += CW)
            Out.DrawCell(uint16_t(c), uint16_t(r), x, y, CW, CH);
    }
}

void FramePlanner::BrushPreview(const TRect& clip)
{
    const TDrawState* d = S.DrawState;
    if (!d || !d->DrawToolActive)
        return;
    const TPoint p = S.MapCursorMode ? S.MapCursor : S.MouseTile;
    // -999 in either coordinate means there is no position. Other tiles off the map go on, so a
    // brush hanging over the edge still shows its inner cells.
    if (p.X == -999 || p.Y == -999)
        return;
    Out.SetBitmapFlags(0);
    Out.BeginTexturing();
    const int w = d->Width, h = d->Height;
    const int animCount = S.Anims ? S.Anims->Count() : 0;
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            // The hotspot cell falls on p. With a width of 3, HotspotX 1 and p.X = 10, the preview
            // covers columns 9 to 11.
            const TRect cell = G.TileRect(S.View, p.X + j - d->HotspotX, p.Y + i - d->HotspotY);
            // Cells outside the visible part of the map would be clipped away in any case.
            if (cell.Right <= clip.Left || cell.Left >= clip.Right || cell.Bottom <= clip.Top || cell.Top >= clip.Bottom)
                continue;
            int t = 0;
            switch (d->Mode) {
            case dmTile:
            case dmTileBlock:
                t = d->Tile;
                break;
            case dmBrush:
            case dmBrushBlock:
                // Without a pattern there is nothing to preview.
                if (d->Pattern) {
                    // The pattern is read row by row, so it must hold at least Width x Height
                    // entries.
                    t = d->Pattern[i * w + j];
                    if (t > S.TileCount)
                        t = AnimationTile(S.Anims, t - S.TileCount, true);
                }
                break;
            case dmAnim:
                if (d->Anim >= 1 && d->Anim <= animCount)
                    t = AnimationTile(S.Anims, d->Anim, true);
                break;
            default:
                break;
            }
            TBitmapKind kind = TBitmapKind::None;
            int index = 0;
            if (t > 0) {
                if (t <= S.TileCount) {
                    kind = TBitmapKind::Tile;
                    index = t;
                }
            } else if (d->Mode == dmSprite && d->Sprite >= 1 && d->Sprite <= S.SpriteCount) {
                kind = TBitmapKind::Sprite;
                index = d->Sprite - 1;
            }
            // A brush's animation has already been resolved to its frame's tile here, so in
            // dmBrushBlock DefaultBlock gets that tile and not the animation's number. Calling an
            // empty std::function would throw, hence the test.
            int block = 0;
            if (d->Mode == dmBlock)
                block = d->Block;
            else if ((d->Mode == dmTileBlock || d->Mode == dmBrushBlock) && t > 0 && S.DefaultBlock)
                block = S.DefaultBlock(t);
            if (kind != TBitmapKind::None)
                Out.DrawBitmapStretched(kind, index, cell.Left, cell.Top, CW, CH);
            if (block >= 1 && block <= S.BlockCount)
                Out.DrawBitmapStretched(TBitmapKind::Block, block, cell.Left, cell.Top, CW, CH);
        }
    }
    // Flags and texturing go back to what Run had set, since the cursor box, selection and areas
    // follow with plain shapes.
    Out.EndTexturing();
    Out.SetBitmapFlags(3);
    if (d->Tile || d->Block || d->Brush || d->Anim)
        Cursor(p);
}

// Boxes the whole brush, not just the cell at p. For a brush at 100 to 132 the shadow outlines run
// 100 to 135, 101 to 136 and 102 to 137, and the coloured frame, drawn last to stay on top, 99 to
// 133 and 98 to 134. DrawState must not be null.
void FramePlanner::Cursor(TPoint p)
{
    const TDrawState* d = S.DrawState;
    TRect r = G.TileRect(S.View, p.X, p.Y);
    r.Left -= CW * d->HotspotX;
    r.Top -= CH * d->HotspotY;
    r.Right = r.Left + CW * d->Width;
    r.Bottom = r.Top + CH * d->Height;
    Out.SetColorAlpha(0, 0, 0, 0.4f);
    Out.DrawRect(r.Left, r.Top, r.Right + 3, r.Bottom + 3);
    Out.SetColorAlpha(0, 0, 0, 0.2f);
    Out.DrawRect(r.Left + 1, r.Top + 1, r.Right + 4, r.Bottom + 4);
    Out.SetColorAlpha(0, 0, 0, 0.1f);
    Out.DrawRect(r.Left + 2, r.Top + 2, r.Right + 5, r.Bottom + 5);
    Out.SetColor(S.CursorColor);
    Out.DrawRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    Out.DrawRect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2);
}

// The client rectangle of a rectangle of tiles; false when it lies off the client area.
bool FramePlanner::TilesToPixels(const TRect& s, TRect& r) const
{
    // TileRect already covers one cell, so only the remaining ones are added: tiles 2 to 5 at 32
    // pixels give a width of 32 + 64 = 96.
    r = G.TileRect(S.View, s.Left, s.Top);
    r.Right += CW * (s.Right - s.Left - 1);
    r.Bottom += CH * (s.Bottom - s.Top - 1);
    return !(r.Right < 0 || r.Bottom < 0 || r.Left >= S.View.ClientWidth || r.Top >= S.View.ClientHeight);
}

void FramePlanner::Selection()
{
    if (!S.ShowSelection)
        return;
    const TRect& f = S.SelectionFrame;
    // The frame takes precedence over the selection unless both its dimensions are zero. A frame
    // of zero width but some height does not fall back to the selection; nothing is drawn.
    const TRect s = (f.Left == f.Right && f.Top == f.Bottom) ? S.Selection : f;
    if (s.Left == s.Right || s.Top == s.Bottom)
        return;
    TRect r;
    if (!TilesToPixels(s, r))
        return;
    Out.SetColor(0, 0, 0);
    Out.EnableStipple(S.Stipple);
    Out.DrawRect(r.Left, r.Top, r.Right, r.Bottom);
    Out.SetColor(1, 1, 1);
    // The complement fills exactly the gaps of the black pass: 0xF0F0 becomes 0x0F0F. The cast
    // drops the upper bits that integer promotion adds.
    Out.EnableStipple(uint16_t(~S.Stipple));
    Out.DrawRect(r.Left, r.Top, r.Right, r.Bottom);
    // Otherwise the outlines of the areas would come out dashed.
    Out.DisableStipple();
}

void FramePlanner::Areas()
{
    if (!S.Areas || !S.ShowAreas)
        return;
    for (int i = 0; i < S.Areas->Count(); ++i) {
        TRect r;
        if (!TilesToPixels(S.Areas->Get(i), r))
            continue;
        // The current area is told apart only by its higher alpha.
        Out.SetColorAlpha(0.8f, 0.6f, 0.2f, i == S.Areas->Current ? 0.5f : 0.3f);
        Out.FillRect(r.Left, r.Top, r.Right, r.Bottom);
        Out.DrawRect(r.Left, r.Top, r.Right, r.Bottom);
    }
}

}  // namespace

// Animation numbers start at 1. The tile returned is not checked against the sheet, so callers
// compare it with their tile count before drawing.
uint16_t AnimationTile(const TAnimList* anims, int number, bool playing)
{
    if (!anims || number < 1 || number > anims->Count())
        return 0;
    const TAnimation* a = anims->Get(number);
    if (!a || a->FrameCount == 0 || !a->First)
        return 0;
    const TAnimFrame* f = (playing && a->Current) ? a->Current : a->First;
    return f->Tile;
}

void PlanMapFrame(const TMapFrameState& s, TDrawList& out)
{
    // Must come before the planner is built, which reads the map's size at once.
    if (!s.Map) {
        out.Clear();
        out.Flush();
        return;
    }
    FramePlanner(s, out).Run();
}

void PlanMapIcon(const TMapGeometry& g, int iconCount, int iconWidth, int iconHeight, int32_t x, int32_t y,
                 int icon, bool centred, TDrawList& out)
{
    if (icon < 0 || icon >= iconCount)
        return;
    if (centred) {
        // At 200 % a 32-pixel tile gives a cell of 64 and a 16-pixel icon becomes 32, so the icon
        // moves in by 16. An icon larger than the cell gets a negative offset and sticks out
        // evenly.
        x = Trunc((double(g.CellWidth()) - double(iconWidth) * g.Zoom) * 0.5 + x);
        y = Trunc((double(g.CellHeight()) - double(iconHeight) * g.Zoom) * 0.5 + y);
    }
    if (g.Zoom == 1.0f)
        out.DrawBitmap(TBitmapKind::Icon, icon, x, y);
    else
        out.DrawBitmapStretched(TBitmapKind::Icon, icon, x, y, Trunc(double(iconWidth) * g.Zoom),
                                Trunc(double(iconHeight) * g.Zoom));
}
