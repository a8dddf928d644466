// The map view's layers and zoom as the main window keeps them: the current tile layer, which of
// the six layers are shown (with their menu checks and status-bar buttons), the zoom level with
// its radio items, and brushes and their preview images made from map cells.
#include "mainwin.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "anim.h"
#include "brushlist.h"
#include "dialogs.h"
#include "drawmodes.h"
#include "mapobject.h"
#include "ogl2d.h"
#include "ogl2dwrapper.h"
#include "refresh.h"
#include "tiles.h"

void TfrmMain::SetLayer(uint8_t l)
{
    if (!MapRender || l > 2 || SubEditMode == seBrush)
        return;
    if (l == CurrentLayer && IsLayerVisible(l))
        return;
    CurrentLayer = l;
    sbL1->SetDown(l == 0);
    sbL2->SetDown(l == 1);
    sbL3->SetDown(l == 2);
    if (MapRender->ActiveLayer != l) {
        MapRender->ActiveLayer = l;
        MapRender->Paint();
    }
    SetLayerVisible(l, true);
    // Choosing a layer while a tile is current teaches the tile sheet that tile's layer.
    if (sbLAuto->Down() && sbLAuto->Visible() && CurrentTile() > 0 && Tiles)
        Tiles->SetDefaultLayer(CurrentTile(), l);
}

void TfrmMain::SetLayerVisible(int n, bool v)
{
    if (!MapRender || n < 0 || n > 5 || IsLayerVisible(n) == v || SubEditMode == seBrush)
        return;
    TMenuItem* item = LayerItem(n);
    if (item->Enabled()) {
        item->SetChecked(v);
        TSpeedButton* b = LayerButton(n);
        b->Font.SetStyle(v ? fsBold : 0);
        b->Font.SetColor(v ? clBtnText : clBtnShadow);
        b->Invalidate();
        MapRender->SetLayerVisible(n, v);
    }
    if (v)
        return;
    // The work moves off a hidden layer; hiding the last visible tile layer shows another.
    switch (n) {
    case 0:
        if (CurrentLayer == 0)
            SetLayer(IsLayerVisible(1) ? 1 : IsLayerVisible(2) ? 2 : 1);
        break;
    case 1:
        if (CurrentLayer == 1)
            SetLayer(IsLayerVisible(2) ? 2 : IsLayerVisible(0) ? 0 : 2);
        break;
    case 2:
        if (CurrentLayer == 2)
            SetLayer(IsLayerVisible(1) ? 1 : IsLayerVisible(0) ? 0 : 1);
        break;
    case 3:
        if (DrawState && DrawState->Mode == dmBlock)
            SetDrawMode(dmTile);
        break;
    default:
        break;
    }
}

bool TfrmMain::IsLayerVisible(int n) const
{
    return MapRender && MapRender->IsLayerVisible(n);
}

void TfrmMain::SetZoom(uint8_t z)
{
    if (!MapRender || z > 2 || z == GetZoom())
        return;
    // 50 % would draw tiles of 16 pixels or less at 8 or less: refused by every route, as the
    // menus disable it, and in an episode project.
    if (z == 0 && (KeenProject() || TileWidth() <= 16 || TileHeight() <= 16))
        return;
    MapRender->SetZoom(z);
    // Both menus show the view's level, the one not attached as well: the sub-edits change
    // the zoom while the other menu is attached on their way in and out.
    for (TMenuItem* item : {mi50, bmi50})
        item->SetChecked(z == 0);
    for (TMenuItem* item : {mi100, bmi100})
        item->SetChecked(z == 1);
    for (TMenuItem* item : {mi200, bmi200})
        item->SetChecked(z == 2);
}

uint8_t TfrmMain::GetZoom() const
{
    return MapRender ? uint8_t(MapRender->GetZoom()) : 1;
}

void TfrmMain::MakeBrushFromMap(TBrushItem& brush, int16_t layer, uint16_t left, uint16_t top, uint16_t right,
                                uint16_t bottom)
{
    int width = right == left ? (Map ? Map->Width : 0) : right - left;
    int height = bottom == top ? (Map ? Map->Height : 0) : bottom - top;
    // A brush record holds sides up to 255; a wider rectangle keeps its left or top 255 cells.
    width = std::clamp(width, 0, 255);
    height = std::clamp(height, 0, 255);
    brush.Width = uint8_t(width);
    brush.Height = uint8_t(height);
    brush.Tiles = new uint16_t[size_t(std::max(1, width * height))]();
    if (!Map)
        return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t mx = uint16_t(left + x), my = uint16_t(top + y);
            uint16_t v;
            if (layer >= 0 && layer <= 2) {
                v = Map->GetTile(uint8_t(layer), mx, my);
            } else {
                v = Map->GetTile(2, mx, my);
                if (v == 0)
                    v = Map->GetTile(1, mx, my);
                if (v == 0)
                    v = Map->GetTile(0, mx, my);
            }
            brush.Tiles[size_t(y) * size_t(width) + size_t(x)] = v;
        }
}

TGLBitmap* TfrmMain::MakeBrushPreview(const TBrushItem& brush)
{
    if (!BrushRender || brush.Width == 0 || brush.Height == 0 || !brush.Tiles)
        return nullptr;
    const int W = brush.Width * TileWidth(), H = brush.Height * TileHeight();
    MakeMasterCurrent();
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // 255 x 255 cells of 64-pixel tiles fit the largest texture here, yet would ask for 1 GB
    // of pixels in this 32-bit program: a preview stays within a budget of 64 MB.
    constexpr size_t PreviewBudget = size_t(64) << 20;
    if (W > maxSide || H > maxSide || size_t(W) * size_t(H) * 4 > PreviewBudget) {
        ShowMessage("This brush is too large for a preview image.");
        return nullptr;
    }
    std::vector<uint8_t> pixels(size_t(W) * size_t(H) * 4, 0);
    std::vector<uint8_t> tile;
    const int tileCount = TileCount();
    for (int r = 0; r < brush.Height; ++r)
        for (int c = 0; c < brush.Width; ++c) {
            // The buffer's first rows hold the brush's bottom row: textures are bottom-up.
            int t = brush.Tiles[size_t(brush.Height - 1 - r) * brush.Width + size_t(c)];
            if (t > tileCount) {
                const TAnimation* a = Anims ? Anims->Get(t - tileCount) : nullptr;
                t = a && a->First ? a->First->Tile : 0;
            }
            TGLBitmap* image = t > 0 && Tiles ? Tiles->GetBitmap(t) : nullptr;
            if (!image)
                continue;
            tile.assign(size_t(image->ByteSize()), 0);
            image->GetPixels(tile.data());
            const int rows = std::min<int>(image->Height, TileHeight());
            const int bytes = std::min<int>(image->Width, TileWidth()) * 4;
            for (int y = 0; y < rows; ++y)
                std::memcpy(&pixels[(size_t(r * TileHeight() + y) * size_t(W) + size_t(c * TileWidth())) * 4],
                            &tile[size_t(y) * size_t(image->Width) * 4], size_t(bytes));
        }
    return BrushRender->CreateBitmap(W, H, pixels.data(), true);
}
