// A frame as a list of drawing operations, made without a window: the views plan what to draw
// here and their surface replays the list in order (one call per operation, or batched, as long
// as the pixels stay the same). Each operation stands for one call of the drawing surface with
// the same name and the same arguments, in top-left client pixels.
// Bitmaps are named by kind and by the number their list's getter takes, so a plan can be built
// and checked without textures; the executor looks the texture up. DrawItem and DrawCell hand
// over to the owner's callback, which draws on the surface itself: a replay that batches
// quads must draw what it has gathered before calling it.
#pragma once

#include <cstdint>
#include <vector>

// An RGBA colour, components 0 to 1.
struct TDrawColor {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 1;
    bool operator==(const TDrawColor& o) const { return R == o.R && G == o.G && B == o.B && A == o.A; }
};

// A Windows colour value (0xBBGGRR) as a colour, opaque.
inline TDrawColor ColorFromWin(uint32_t c)
{
    return TDrawColor{float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                      float((c >> 16) & 0xFF) / 255.0f, 1.0f};
}

enum class TDrawOpKind : uint8_t {
    Clear,               // clear with the surface's clear colour
    Flush,               // present the frame
    SetClip,             // X1, Y1 = x, y; X2, Y2 = width, height (never negative)
    ResetClip,
    SetColor,            // Color (alpha ignored)
    SetColorAlpha,       // Color
    SetModulate,         // Index 1 on, 0 off
    SetBitmapFlags,      // Index = the flags
    BeginTexturing,
    EndTexturing,
    DrawLine,            // X1, Y1, X2, Y2
    FillRect,            // X1, Y1, X2, Y2
    DrawRect,            // X1, Y1, X2, Y2
    DrawBitmap,          // Bitmap, Index; X1, Y1 = x, y; natural size
    DrawBitmapStretched, // Bitmap, Index; X1, Y1 = x, y; X2, Y2 = width, height
    EnableStipple,       // Index = the 16-bit pattern
    DisableStipple,
    DrawItem,            // the grid view's item callback: Index = item (from 1); X1, Y1, X2, Y2 =
                         // x, y, width, height of the item area
    DrawCell,            // the map view's overlay callback: CellX, CellY = tile; X1, Y1 = pixel;
                         // X2, Y2 = cell width, height
};

enum class TBitmapKind : uint8_t {
    None,
    Tile,     // Index = tile number, from 1 (the tile sheet's GetBitmap)
    Block,    // Index = block number, from 1 (the block list's GetBitmap)
    Sprite,   // Index = entry of the sprite image list, from 0 (sprite s is entry s - 1)
    Icon,     // Index = entry of the action icons, from 0
    Source,   // Index = entry of the grid view's bitmap list, from 0
};

struct TDrawOp {
    TDrawOpKind Kind = TDrawOpKind::Clear;
    TBitmapKind Bitmap = TBitmapKind::None;
    int32_t Index = 0;
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    uint16_t CellX = 0;
    uint16_t CellY = 0;
    TDrawColor Color;
};

// The operations of one frame, in drawing order.
class TDrawList {
public:
    std::vector<TDrawOp> Ops;

    void Clear() { Add(TDrawOpKind::Clear); }
    void Flush() { Add(TDrawOpKind::Flush); }
    void SetClip(int x, int y, int w, int h) { AddRect(TDrawOpKind::SetClip, x, y, w, h); }
    void ResetClip() { Add(TDrawOpKind::ResetClip); }
    void SetColor(float r, float g, float b) { AddColor(TDrawOpKind::SetColor, TDrawColor{r, g, b, 1}); }
    void SetColor(TDrawColor c) { c.A = 1; AddColor(TDrawOpKind::SetColor, c); }
    void SetColorAlpha(float r, float g, float b, float a)
    {
        AddColor(TDrawOpKind::SetColorAlpha, TDrawColor{r, g, b, a});
    }
    void SetModulate(bool on) { AddIndex(TDrawOpKind::SetModulate, on ? 1 : 0); }
    void SetBitmapFlags(int flags) { AddIndex(TDrawOpKind::SetBitmapFlags, flags); }
    void BeginTexturing() { Add(TDrawOpKind::BeginTexturing); }
    void EndTexturing() { Add(TDrawOpKind::EndTexturing); }
    void DrawLine(int x1, int y1, int x2, int y2) { AddRect(TDrawOpKind::DrawLine, x1, y1, x2, y2); }
    void FillRect(int x1, int y1, int x2, int y2) { AddRect(TDrawOpKind::FillRect, x1, y1, x2, y2); }
    void DrawRect(int x1, int y1, int x2, int y2) { AddRect(TDrawOpKind::DrawRect, x1, y1, x2, y2); }
    void DrawBitmap(TBitmapKind kind, int index, int x, int y)
    {
        TDrawOp op = MakeRect(TDrawOpKind::DrawBitmap, x, y, 0, 0);
        op.Bitmap = kind;
        op.Index = index;
        Ops.push_back(op);
    }
    void DrawBitmapStretched(TBitmapKind kind, int index, int x, int y, int w, int h)
    {
        TDrawOp op = MakeRect(TDrawOpKind::DrawBitmapStretched, x, y, w, h);
        op.Bitmap = kind;
        op.Index = index;
        Ops.push_back(op);
    }
    void EnableStipple(uint16_t pattern) { AddIndex(TDrawOpKind::EnableStipple, pattern); }
    void DisableStipple() { Add(TDrawOpKind::DisableStipple); }
    void DrawItem(int item, int x, int y, int w, int h)
    {
        TDrawOp op = MakeRect(TDrawOpKind::DrawItem, x, y, w, h);
        op.Index = item;
        Ops.push_back(op);
    }
    void DrawCell(uint16_t cx, uint16_t cy, int x, int y, int w, int h)
    {
        TDrawOp op = MakeRect(TDrawOpKind::DrawCell, x, y, w, h);
        op.CellX = cx;
        op.CellY = cy;
        Ops.push_back(op);
    }

private:
    void Add(TDrawOpKind kind)
    {
        TDrawOp op;
        op.Kind = kind;
        Ops.push_back(op);
    }
    void AddIndex(TDrawOpKind kind, int index)
    {
        TDrawOp op;
        op.Kind = kind;
        op.Index = index;
        Ops.push_back(op);
    }
    void AddColor(TDrawOpKind kind, TDrawColor c)
    {
        TDrawOp op;
        op.Kind = kind;
        op.Color = c;
        Ops.push_back(op);
    }
    static TDrawOp MakeRect(TDrawOpKind kind, int x1, int y1, int x2, int y2)
    {
        TDrawOp op;
        op.Kind = kind;
        op.X1 = x1;
        op.Y1 = y1;
        op.X2 = x2;
        op.Y2 = y2;
        return op;
    }
    void AddRect(TDrawOpKind kind, int x1, int y1, int x2, int y2) { Ops.push_back(MakeRect(kind, x1, y1, x2, y2)); }
};
