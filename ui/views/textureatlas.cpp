#include "textureatlas.h"

#include <algorithm>

#ifndef GL_TEXTURE_MAX_LEVEL
#define GL_TEXTURE_MAX_LEVEL 0x813D
#endif

namespace {

int NextPow2(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

int Log2(int v)
{
    int l = 0;
    while ((1 << (l + 1)) <= v)
        ++l;
    return l;
}

}  // namespace

TTextureAtlas::TTextureAtlas(int group) : OwnGroup(group)
{
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // Large enough for a screenful of distinct 64-pixel tiles, small enough that a project with
    // a few tiles does not hold a huge texture.
    Side = std::max(64, std::min<int>(2048, max));
}

TTextureAtlas::~TTextureAtlas()
{
    Clear();
}

void TTextureAtlas::Clear()
{
    if (GroupAlive(OwnGroup)) {
        const bool entered = EnterGroup(OwnGroup);
        for (Page& p : Pages)
            glDeleteTextures(1, &p.Texture);
        if (entered)
            RestoreCurrent();
    }
    Pages.clear();
    for (auto& slot : Cells)
        slot.clear();
}

int TTextureAtlas::PageFor(int cellW, int cellH, bool mipmapped)
{
    for (size_t i = 0; i < Pages.size(); ++i) {
        Page& p = Pages[i];
        if (p.CellW == cellW && p.CellH == cellH && p.Mipmapped == mipmapped && (p.Used < p.Capacity || !p.Free.empty()))
            return int(i);
    }
    Page p;
    p.CellW = cellW;
    p.CellH = cellH;
    p.Mipmapped = mipmapped;
    p.Capacity = (Side / cellW) * (Side / cellH);
    glGenTextures(1, &p.Texture);
    glBindTexture(GL_TEXTURE_2D, p.Texture);
    // Levels only as deep as a cell's shorter side: below that cells would share texels. The
    // views never minify that far (the smallest zoom halves a cell).
    const int levels = mipmapped ? Log2(std::min(cellW, cellH)) : 0;
    for (int l = 0; l <= levels; ++l)
        glTexImage2D(GL_TEXTURE_2D, l, 4, Side >> l, Side >> l, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    Pages.push_back(p);
    return int(Pages.size()) - 1;
}

void TTextureAtlas::Release(Cell& c)
{
    if (c.PageIndex >= 0)
        Pages[size_t(c.PageIndex)].Free.push_back(c.CellIndex);
    c = Cell();
}

bool TTextureAtlas::Copy(Cell& c, const TGLBitmap* b)
{
    GLint w = 0, h = 0, minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, b->Texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    const bool mipmapped = minFilter != GL_NEAREST && minFilter != GL_LINEAR;
    if (w <= 0 || h <= 0)
        return false;
    // A mipmapped texture's level 0 has power-of-two sides (the mipmap builder rescales
    // others); only such copies keep every level's texels apart.
    if (mipmapped && (NextPow2(w) != w || NextPow2(h) != h))
        return false;
    const int cellW = NextPow2(w), cellH = NextPow2(h);
    if (cellW > Side || cellH > Side)
        return false;
    if (c.PageIndex < 0 || c.W != w || c.H != h || c.Mipmapped != mipmapped) {
        Release(c);
        const int pi = PageFor(cellW, cellH, mipmapped);
        Page& p = Pages[size_t(pi)];
        c.PageIndex = pi;
        if (!p.Free.empty()) {
            c.CellIndex = p.Free.back();
            p.Free.pop_back();
        } else {
            c.CellIndex = p.Used++;
        }
        c.W = w;
        c.H = h;
        c.Mipmapped = mipmapped;
    }
    const Page& p = Pages[size_t(c.PageIndex)];
    const int perRow = Side / p.CellW;
    const int x = (c.CellIndex % perRow) * p.CellW;
    const int y = (c.CellIndex / perRow) * p.CellH;
    const int levels = mipmapped ? Log2(std::min(p.CellW, p.CellH)) : 0;
    for (int l = 0; l <= levels; ++l) {
        GLint lw = 0, lh = 0;
        glBindTexture(GL_TEXTURE_2D, b->Texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_WIDTH, &lw);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_HEIGHT, &lh);
        if (lw <= 0 || lh <= 0)
            break;
        Scratch.resize(size_t(lw) * size_t(lh) * 4);
        glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, Scratch.data());
        glBindTexture(GL_TEXTURE_2D, p.Texture);
        glTexSubImage2D(GL_TEXTURE_2D, l, x >> l, y >> l, lw, lh, GL_RGBA, GL_UNSIGNED_BYTE, Scratch.data());
    }
    const float side = float(Side);
    c.Entry.Bitmap = b;
    c.Entry.Source = b->Texture;
    c.Entry.Texture = p.Texture;
    c.Entry.U0 = float(x) / side;
    c.Entry.V0 = float(y) / side;
    c.Entry.U1 = float(x + w) / side;
    c.Entry.V1 = float(y + h) / side;
    c.Entry.Mipmapped = mipmapped;
    c.Entry.Column = x / p.CellW;
    c.Entry.Row = y / p.CellH;
    c.Entry.CellW = p.CellW;
    c.Entry.CellH = p.CellH;
    c.Entry.TexW = w;
    c.Entry.TexH = h;
    c.Entry.Levels = levels;
    return true;
}

const TAtlasEntry* TTextureAtlas::Find(int slot, int key, const TGLBitmap* b)
{
    if (!b || slot < 0 || slot >= Slots || key < 0 || b->Group != OwnGroup || b->Width <= 0 || b->Height <= 0)
        return nullptr;
    std::vector<Cell>& cells = Cells[slot];
    if (size_t(key) >= cells.size())
        cells.resize(size_t(key) + 1);
    Cell& c = cells[size_t(key)];
    if (c.PageIndex >= 0 && c.Entry.Bitmap == b && c.Entry.Source == b->Texture)
        return &c.Entry;
    if (!Copy(c, b)) {
        Release(c);
        return nullptr;
    }
    return &c.Entry;
}
