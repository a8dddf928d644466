// The fast path's texture atlas: copies of the views' bitmaps gathered into a few large
// textures of one share group, so that a whole layer of cells draws from one bound texture with
// one vertex array instead of one bind and one quad per cell.
// Each copy sits in a cell whose sides are powers of two at a position that is a multiple of
// them, and every mipmap level of the bitmap's own texture is copied texel for texel into the
// same cell of the atlas's level, so nearest sampling, magnified or minified, reads the very
// texels the bitmap's texture would. Pages hold cells of one size and one filtering (with or
// without mipmaps) only. A page starts with room for 8 x 8 cells and doubles its sides as it
// fills, up to 2048 texels (a few small images cost a small texture): cells are laid out in
// Z order, so a grown page keeps every cell where it was. A texture replaced by growing is
// deleted at the next Collect, since drawing gathered but not yet issued may still name it.
// The bitmaps themselves stay as they are (they are what is read back and saved). Each view
// keeps an atlas of its own, keyed by the numbers of its own lists: an entry remembers the
// bitmap's serial (which no later bitmap takes over, as it may take the address and texture
// name of a freed one) and is copied again when another bitmap stands under the same number
// (an image replaced by a new one), and the views clear it when a whole list may have been
// made anew (a new project, a palette given its list), whose images can reuse the memory and
// texture names of the old ones.
// A bitmap of another share group, of no size, or larger than a page is refused (Find gives
// null): the caller draws it the plain way. Needs the atlas's group's context current; nothing
// here raises.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ogl2dwrapper.h"

struct TAtlasEntry {
    const TGLBitmap* Bitmap = nullptr;   // what the entry was copied from
    GLuint Source = 0;                    // its texture name then
    uint64_t Serial = 0;                  // its serial (never reused, unlike the two above)
    GLuint Texture = 0;                   // the page
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0; // the copy's texture coordinates
    bool Mipmapped = false;              // the page (and the source) filter with mipmaps
    int Column = 0, Row = 0;             // the copy's cell in the page
    int CellW = 0, CellH = 0;            // the page's cell size in texels
    int TexW = 0, TexH = 0;              // the source's level 0
    int Levels = 0;                      // the page's deepest mipmap level
};

class TTextureAtlas {
public:
    // group: the share group whose textures it copies and holds its pages in.
    explicit TTextureAtlas(int group);
    ~TTextureAtlas();
    TTextureAtlas(const TTextureAtlas&) = delete;
    TTextureAtlas& operator=(const TTextureAtlas&) = delete;

    // The copy of bitmap b kept under key (the caller's name for the image, such as a tile
    // number; keys are small non-negative numbers per slot), made on first use; null when b
    // cannot go into the atlas.
    const TAtlasEntry* Find(int slot, int key, const TGLBitmap* b);
    // Drops every copy and page.
    void Clear();
    // Deletes the textures that growing pages replaced; call when nothing gathered names them.
    void Collect();

    int Group() const { return OwnGroup; }
    // The largest side of a page in texels.
    int PageSide() const { return Side; }

    static constexpr int Slots = 8;

private:
    struct Page {
        GLuint Texture = 0;
        int CellW = 0, CellH = 0;
        bool Mipmapped = false;
        int Levels = 0;
        int N = 0;           // N x N cells
        int MaxN = 0;        // the most it may grow to
        int Used = 0;        // cells handed out
        std::vector<int> Free;   // cells given back
    };
    struct Cell {
        TAtlasEntry Entry;
        int PageIndex = -1;
        int CellIndex = -1;
        int W = 0, H = 0;    // level 0 of the source
        bool Mipmapped = false;
    };

    bool Copy(Cell& c, const TGLBitmap* b);
    int PageFor(int cellW, int cellH, bool mipmapped);
    void Grow(int pageIndex);
    void Place(Cell& c);
    void Release(Cell& c);
    void Allocate(Page& p);

    int OwnGroup;
    int Side = 0;
    std::vector<Page> Pages;
    std::vector<Cell> Cells[Slots];
    std::vector<uint8_t> Scratch;
    std::vector<GLuint> Retired;
};
