#include "stamping.h"

#include <cstdlib>
#include <deque>
#include <vector>

#include "drawmodes.h"
#include "mapobject.h"

namespace {

bool Inside(const TMap& map, int x, int y)
{
    return x >= 0 && y >= 0 && x < map.Width && y < map.Height;
}

int TileCountOf(const TStampTarget& t)
{
    return t.Tiles ? t.Tiles->TileCount() : 0;
}

uint8_t DefaultBlockOf(const TStampTarget& t, int tile)
{
    return t.Tiles ? t.Tiles->GetDefaultBlock(tile) : 0;
}

// Taken signed: 255 (not set) reads as negative.
int DefaultLayerOf(const TStampTarget& t, int tile)
{
    return t.Tiles ? int8_t(t.Tiles->GetDefaultLayer(tile)) : 0;
}

// In the brush modes everything the stamp and the fill write comes from the pattern; without
// one (no brush current, or a zero-sized one) there is nothing to write.
bool LacksPattern(const TDrawState& s)
{
    return IsBrushMode(s.Mode) && (!s.Pattern || s.Width == 0 || s.Height == 0);
}

void EraseStampCell(const TStampTarget& t, uint16_t x, uint16_t y)
{
    TMap& map = *t.Map;
    const uint8_t mode = t.DrawState->Mode;
    if (mode == dmTile || mode == dmTileBlock || IsBrushMode(mode) || mode == dmAnim)
        map.SetTile(t.CurrentLayer, x, y, 0);
    if (mode == dmBlock || mode == dmTileBlock || mode == dmBrushBlock)
        map.SetBlock(x, y, 0);
    if (mode == dmSprite)
        map.SetItem(x, y, 0);
}

// Paints stamp cell (c, r) at map cell (x, y); a value of 0 means that nothing is written.
void PaintStampCell(const TStampTarget& t, int c, int r, uint16_t x, uint16_t y)
{
    const TDrawState& s = *t.DrawState;
    const uint8_t mode = s.Mode;

    uint16_t tile = 0;
    if (IsBrushMode(mode))
        tile = s.Pattern[r * s.Width + c];
    else if (mode == dmTile || mode == dmTileBlock)
        tile = s.Tile;
    else if (mode == dmAnim && s.Anim != 0)   // animation 0 would name the last tile
        tile = uint16_t(TileCountOf(t) + s.Anim);

    // Painting a tile with automatic layer on teaches the tile sheet the tile's layer.
    if ((mode == dmTile || mode == dmTileBlock) && tile != 0 && t.AutoLayer &&
        DefaultLayerOf(t, tile) < 0 && t.Tiles)
        t.Tiles->SetDefaultLayer(tile, t.CurrentLayer);

    uint8_t layer = t.CurrentLayer;
    if (mode != dmBlock && mode != dmAnim && tile != 0 && t.AutoLayer && t.SubEditMode != 1 &&
        DefaultLayerOf(t, tile) >= 0)
        layer = uint8_t(DefaultLayerOf(t, tile));

    uint8_t block = 0;
    if (mode == dmBlock)
        block = s.Block;
    else if (mode == dmTileBlock || (mode == dmBrushBlock && tile != 0))
        block = DefaultBlockOf(t, tile);

    const uint16_t item = mode == dmSprite ? s.Sprite : 0;

    TMap& map = *t.Map;
    if (tile != 0)
        map.SetTile(layer, x, y, tile);
    if (block != 0)
        map.SetBlock(x, y, block);
    if (item != 0)
        map.SetItem(x, y, item);
}

// Whether a cell counts as empty for the fill: its block in block mode, else its tile on the
// current layer.
bool FillEmpty(const TStampTarget& t, int x, int y)
{
    const TMap& map = *t.Map;
    if (t.DrawState->Mode == dmBlock)
        return map.GetBlock(uint16_t(x), uint16_t(y)) == 0;
    return map.GetTile(t.CurrentLayer, uint16_t(x), uint16_t(y)) == 0;
}

// The value one fill cell receives; 0 writes nothing. The brush repeats over the whole map from
// its corner, whatever cell was clicked.
uint16_t FillValue(const TStampTarget& t, int x, int y)
{
    const TDrawState& s = *t.DrawState;
    if (s.Mode == dmBlock)
        return CurrentBlock(s);
    if (CurrentTile(s) != 0)
        return CurrentTile(s);
    if (CurrentAnim(s) != 0)
        return uint16_t(CurrentAnim(s) + TileCountOf(t));
    if (CurrentBrush(s) != 0)
        return s.Pattern[(y % s.Height) * s.Width + (x % s.Width)];
    return 0;
}

void FillCell(const TStampTarget& t, int x, int y, bool erase)
{
    TMap& map = *t.Map;
    const bool blockMode = t.DrawState->Mode == dmBlock;
    const uint16_t value = erase ? 0 : FillValue(t, x, y);
    if (!erase && value == 0)
        return;
    if (blockMode)
        map.SetBlock(uint16_t(x), uint16_t(y), value);
    else
        map.SetTile(t.CurrentLayer, uint16_t(x), uint16_t(y), value);
}

struct TFillPoint {
    int32_t X;
    int32_t Y;
};

// The fill's work data: the visited map and the westward and eastward point lists. Points are
// taken from the front and added at the end.
class TFloodFill {
public:
    TFloodFill(const TStampTarget& t, bool erase, bool startEmpty)
        : T(t), Erase(erase), StartEmpty(startEmpty), W(t.Map->Width), H(t.Map->Height),
          Visited(size_t(W) * H, 0)
    {
    }

    void Run(int x, int y)
    {
        West.push_back({x, y});
        if (x < W - 1)
            East.push_back({x + 1, y});
        while (!West.empty() || !East.empty()) {
            Step(West, -1);
            Step(East, +1);
        }
    }

private:
    bool Matches(int x, int y) const { return FillEmpty(T, x, y) == StartEmpty; }
    bool IsVisited(int x, int y) const { return Visited[size_t(y) * W + x] != 0; }

    void Step(std::deque<TFillPoint>& list, int d)
    {
        if (list.empty())
            return;
        const TFillPoint p = list.front();
        list.pop_front();
        if (!Matches(p.X, p.Y) || IsVisited(p.X, p.Y))
            return;
        // Continue the row in this list's direction; the cell is tested when it is taken.
        if (((d < 0 && p.X > 0) || (d > 0 && p.X < W - 1)) && !IsVisited(p.X + d, p.Y))
            list.push_back({p.X + d, p.Y});
        FillCell(T, p.X, p.Y, Erase);
        Visited[size_t(p.Y) * W + p.X] = 1;
        if (p.Y > 0)
            Neighbour(p.X, p.Y - 1);
        if (p.Y < H - 1)
            Neighbour(p.X, p.Y + 1);
    }

    // A matching cell above or below starts walks both ways along its row.
    void Neighbour(int x, int y)
    {
        if (!Matches(x, y))
            return;
        if (!IsVisited(x, y))
            West.push_back({x, y});
        if (x < W - 1 && !IsVisited(x + 1, y))
            East.push_back({x + 1, y});
    }

    const TStampTarget& T;
    const bool Erase;
    const bool StartEmpty;
    const int W;
    const int H;
    std::vector<uint8_t> Visited;   // one byte per cell, row-major, 1 = done
    std::deque<TFillPoint> West;
    std::deque<TFillPoint> East;
};

}  // namespace

void StampBrush(const TStampTarget& t, int x, int y, bool erase)
{
    if (!t.Map || !t.DrawState)
        return;
    const TDrawState& s = *t.DrawState;
    if (!s.DrawToolActive || !Inside(*t.Map, x, y) || LacksPattern(s))
        return;
    for (int r = 0; r < s.Height; ++r)
        for (int c = 0; c < s.Width; ++c) {
            const int cx = x - s.HotspotX + c;
            const int cy = y - s.HotspotY + r;
            if (!Inside(*t.Map, cx, cy))
                continue;
            if (erase)
                EraseStampCell(t, uint16_t(cx), uint16_t(cy));
            else
                PaintStampCell(t, c, r, uint16_t(cx), uint16_t(cy));
        }
}

void FloodFill(const TStampTarget& t, int x, int y, bool erase)
{
    if (!t.Map || !t.DrawState || !Inside(*t.Map, x, y) || LacksPattern(*t.DrawState))
        return;
    const bool startEmpty = FillEmpty(t, x, y);
    if (startEmpty && erase)
        return;   // nothing to erase
    TFloodFill(t, erase, startEmpty).Run(x, y);
}

void ConstrainToLine(TStrokePoint& p, bool on, const TPixelToTile& pixelToTile)
{
    if (!on)
        return;
    if (p.AnchorX < 0 && p.AnchorY < 0) {
        p.AnchorX = p.LastMouseX;
        p.AnchorY = p.LastMouseY;
        return;
    }
    const int dx = std::abs(p.AnchorX - p.LastMouseX);
    const int dy = std::abs(p.AnchorY - p.LastMouseY);
    if (dx < dy) {
        p.LastMouseX = p.AnchorX;   // vertical stroke: keep the anchor's column
        if (pixelToTile)
            p.LastTileX = pixelToTile(p.LastMouseX, p.LastMouseY).X;
    } else {
        p.LastMouseY = p.AnchorY;   // horizontal stroke (ties too): keep the anchor's row
        if (pixelToTile)
            p.LastTileY = pixelToTile(p.LastMouseX, p.LastMouseY).Y;
    }
}
