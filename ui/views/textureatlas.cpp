/*
 * Keeps copies of bitmaps in shared page textures, each page a square grid of equal cells with one
 * cell size and one kind of filtering. Find is the way in: it returns a stored copy while the
 * serial matches, and otherwise Copy takes a cell through PageFor, transfers the texels and lets
 * Place work out the coordinates. A full page is grown by moving it to a larger texture, and the
 * old one waits in Retired until Collect or Clear. Find and the constructor make GL calls without
 * entering the group, so a context of it must already be current.
 */
#include "textureatlas.h"

#include <algorithm>

#ifndef GL_TEXTURE_MAX_LEVEL
// The Windows gl.h stops at OpenGL 1.1, which lacks this constant.
#define GL_TEXTURE_MAX_LEVEL 0x813D
#endif

namespace {

// Rounds up: 24 gives 32, 32 stays 32, and anything below 2 gives 1.
int NextPow2(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Rounds down: 32 and 40 both give 5, and anything below 2 gives 0.
int Log2(int v)
{
    int l = 0;
    while ((1 << (l + 1)) <= v)
        ++l;
    return l;
}

}  // namespace

// Z order: cell i's column from the even bits of i, its row from the odd ones.
static int Compact(int v)
{
    // Cell 6 (binary 110) has column Compact(6) = 2 and row Compact(6 >> 1) = 1. Cells 0 to 63
    // thus fill an 8 x 8 square, and doubling the grid moves none of them.
    int r = 0;
    for (int bit = 0; bit < 15; ++bit)
        r |= ((v >> (2 * bit)) & 1) << bit;
    return r;
}

TTextureAtlas::TTextureAtlas(int group) : OwnGroup(group)
{
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // A failed query leaves max at 0, and the side then falls back to 64.
    Side = std::max(64, std::min<int>(2048, max));
}

TTextureAtlas::~TTextureAtlas()
{
    Clear();
}

void TTextureAtlas::Clear()
{
    // When the group is gone its textures went with it, so only the bookkeeping below is cleared.
    if (GroupAlive(OwnGroup)) {
        const bool entered = EnterGroup(OwnGroup);
        for (Page& p : Pages)
            glDeleteTextures(1, &p.Texture);
        for (GLuint t : Retired)
            glDeleteTextures(1, &t);
        if (entered)
            RestoreCurrent();
    }
    Pages.clear();
    Retired.clear();
    for (auto& slot : Cells)
        slot.clear();
}

// Call it once nothing gathered for drawing still names a texture that Grow replaced.
void TTextureAtlas::Collect()
{
    if (Retired.empty())
        return;
    if (GroupAlive(OwnGroup)) {
        const bool entered = EnterGroup(OwnGroup);
        for (GLuint t : Retired)
            glDeleteTextures(1, &t);
        if (entered)
            RestoreCurrent();
    }
    Retired.clear();
}

void TTextureAtlas::Allocate(Page& p)
{
    glGenTextures(1, &p.Texture);
    glBindTexture(GL_TEXTURE_2D, p.Texture);
    for (int l = 0; l <= p.Levels; ++l)
        glTexImage2D(GL_TEXTURE_2D, l, 4, (p.N * p.CellW) >> l, (p.N * p.CellH) >> l, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    // Without this limit GL expects levels down to 1 x 1, and a mipmapped page that stops earlier
    // would be incomplete and not be textured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, p.Levels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p.Mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

int TTextureAtlas::PageFor(int cellW, int cellH, bool mipmapped)
{
    for (size_t i = 0; i < Pages.size(); ++i) {
        Page& p = Pages[i];
        if (p.CellW != cellW || p.CellH != cellH || p.Mipmapped != mipmapped)
            continue;
        // Used counts the cells ever handed out and never falls; returned ones are in Free. A page
        // is full only when both are exhausted.
        if (p.Used < p.N * p.N || !p.Free.empty())
            return int(i);
        if (p.N < p.MaxN) {
            Grow(int(i));
            return int(i);
        }
    }
    Page p;
    p.CellW = cellW;
    p.CellH = cellH;
    p.Mipmapped = mipmapped;
    // Levels only as deep as a cell's shorter side: below that cells would share texels. The
    // views never minify that far (the smallest zoom halves a cell).
    p.Levels = mipmapped ? Log2(std::min(cellW, cellH)) : 0;
    // With a side of 2048 and cells of 32 x 32, MaxN is 64 and the page starts at 8 x 8 cells, 256
    // pixels wide, then doubles when full. At MaxN another page is started.
    p.MaxN = std::max(1, Side / std::max(cellW, cellH));
    p.N = std::min(8, p.MaxN);
    Allocate(p);
    Pages.push_back(p);
    return int(Pages.size()) - 1;
}

void TTextureAtlas::Grow(int pageIndex)
{
    Page& p = Pages[size_t(pageIndex)];
    const GLuint old = p.Texture;
    const int oldN = p.N;
    p.N = std::min(p.MaxN, p.N * 2);
    Allocate(p);
    // Z order keeps the old cells in the corner of the new page, level by level.
    for (int l = 0; l <= p.Levels; ++l) {
        // The whole old level is read, as glGetTexImage cannot read a part: for 8 cells of 32
        // pixels, level 1 is 128 x 128.
        const int w = (oldN * p.CellW) >> l, h = (oldN * p.CellH) >> l;
        Scratch.resize(size_t(w) * size_t(h) * 4);
        glBindTexture(GL_TEXTURE_2D, old);
        glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, Scratch.data());
        glBindTexture(GL_TEXTURE_2D, p.Texture);
        glTexSubImage2D(GL_TEXTURE_2D, l, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, Scratch.data());
    }
    // Not deleted yet, since entries read before the growth may have passed the old name on.
    Retired.push_back(old);
    // The texels keep their place but the page is larger, so the coordinates change: a U0 of
    // 32/256 becomes 32/512.
    for (auto& slot : Cells)
        for (Cell& c : slot)
            if (c.PageIndex == pageIndex)
                Place(c);
}

// The copy's texture and coordinates from its page and cell.
void TTextureAtlas::Place(Cell& c)
{
    const Page& p = Pages[size_t(c.PageIndex)];
    const int x = Compact(c.CellIndex) * p.CellW, y = Compact(c.CellIndex >> 1) * p.CellH;
    const float pw = float(p.N * p.CellW), ph = float(p.N * p.CellH);
    c.Entry.Texture = p.Texture;
    c.Entry.U0 = float(x) / pw;
    c.Entry.V0 = float(y) / ph;
    // The far edge uses the image's size, not the cell's, so a 24-pixel image in a 32-pixel cell
    // leaves the padding out.
    c.Entry.U1 = float(x + c.W) / pw;
    c.Entry.V1 = float(y + c.H) / ph;
    c.Entry.Mipmapped = p.Mipmapped;
    c.Entry.Column = x / p.CellW;
    c.Entry.Row = y / p.CellH;
    c.Entry.CellW = p.CellW;
    c.Entry.CellH = p.CellH;
    c.Entry.TexW = c.W;
    c.Entry.TexH = c.H;
    c.Entry.Levels = p.Levels;
}

void TTextureAtlas::Release(Cell& c)
{
    // The page keeps its size and the old texels; the cell is merely offered to the next image.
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
    // The four remaining minification filters all read mipmap levels.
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
    // An image of the same size and kind is overwritten in its present cell, and its coordinates
    // stay the same.
    if (c.PageIndex < 0 || c.W != w || c.H != h || c.Mipmapped != mipmapped) {
        // Done before PageFor, so the freed cell can be found again and a growing page does not
        // place this copy.
        Release(c);
        const int pi = PageFor(cellW, cellH, mipmapped);
        // Taken only after PageFor, which may add to Pages and so invalidate earlier references.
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
    const int x = Compact(c.CellIndex) * p.CellW, y = Compact(c.CellIndex >> 1) * p.CellH;
    for (int l = 0; l <= p.Levels; ++l) {
        GLint lw = 0, lh = 0;
        // Reading and writing share one binding point, so the source has to be bound again for
        // each level.
        glBindTexture(GL_TEXTURE_2D, b->Texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_WIDTH, &lw);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_HEIGHT, &lh);
        if (lw <= 0 || lh <= 0)
            break;
        Scratch.resize(size_t(lw) * size_t(lh) * 4);
        glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, Scratch.data());
        glBindTexture(GL_TEXTURE_2D, p.Texture);
        // The shifts are exact: cell sides are powers of two and Levels stops at the shorter one.
        // In cells of 32 x 16, x = 32 becomes 2 at level 4.
        glTexSubImage2D(GL_TEXTURE_2D, l, x >> l, y >> l, lw, lh, GL_RGBA, GL_UNSIGNED_BYTE, Scratch.data());
    }
    c.Entry.Bitmap = b;
    c.Entry.Source = b->Texture;
    c.Entry.Serial = b->Serial;
    Place(c);
    return true;
}

// The result points into the slot's vector: a later Find with a larger key can move it, and Clear
// ends it, so use it before calling again.
const TAtlasEntry* TTextureAtlas::Find(int slot, int key, const TGLBitmap* b)
{
    if (!b || slot < 0 || slot >= Slots || key < 0 || b->Group != OwnGroup || b->Width <= 0 || b->Height <= 0)
        return nullptr;
    std::vector<Cell>& cells = Cells[slot];
    if (size_t(key) >= cells.size())
        cells.resize(size_t(key) + 1);
    Cell& c = cells[size_t(key)];
    // A hit makes no GL call. Only the serial is compared, because a later image can reuse the
    // pointer or the texture name.
    if (c.PageIndex >= 0 && c.Entry.Serial == b->Serial)
        return &c.Entry;
    if (!Copy(c, b)) {
        // A refused image gives up the cell of its predecessor, and the next Find tries the copy
        // again.
        Release(c);
        return nullptr;
    }
    return &c.Entry;
}
