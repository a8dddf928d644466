// The fast path's cheapest way for a screenful of cells: a run of atlas quads that lie on one
// grid (one size, one source size, one atlas page) is drawn as one quad over the grid's extent,
// whose fragment program looks up each pixel's cell in a small texture of atlas cells and
// fetches the texel that nearest sampling of the quad would have read: at level 0 for quads of
// the image's size or an integer multiple of it, at mipmap level L for quads 2^L times smaller.
// Cells the run leaves empty are discarded, so they keep what lies below. Quads of the run that
// fall on a cell already taken go into a second pass over the same grid (then a third...),
// drawn after the first: overlapping quads keep their order, and quads that do not overlap
// give the same pixels in any order. Texturing mode (replace or modulate with the current
// colour) and blending are the surface's as for any quad.
// A run that does not fit (other sizes or scales, a sparse spread, no fragment programs in
// the driver) is refused, and the caller draws it as a vertex array. Needs the context that
// made the drawer current; raises nothing.
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>
#include <GL/gl.h>

struct TGridQuad {
    int32_t X, Y, W, H;        // window coordinates, bottom-left corner
    int16_t Column, Row;       // the atlas cell
    int16_t CellW, CellH;      // the page's cell size
    int16_t TexW, TexH;        // the image's level 0
    int8_t Levels;             // the page's deepest level
    bool Mipmapped;
    float U0, V0, U1, V1;      // its texture coordinates, for a vertex array instead
};

class TCellGridDrawer {
public:
    TCellGridDrawer() = default;
    ~TCellGridDrawer();
    TCellGridDrawer(const TCellGridDrawer&) = delete;
    TCellGridDrawer& operator=(const TCellGridDrawer&) = delete;

    // Draws the run from the page texture; false (and nothing drawn) when it does not fit.
    // modulate: the surface's texture mode is modulation by the current colour.
    bool Draw(const std::vector<TGridQuad>& quads, GLuint page, bool modulate);

    // A frame begins: its passes may take the cell textures again. Each pass of a frame has a
    // texture of its own, since rewriting one that queued drawing still reads makes the
    // driver wait for that drawing.
    void BeginFrame() { NextTexture = 0; }

    // Deletes the programs and cell textures; the context that made them must be current.
    void Release();

    int Passes = 0;   // grid passes drawn since the owner last reset it

private:
    // The program of a variant (bit 0: any size rather than powers of two, bit 1: level 0
    // known, bit 2: modulation), made on first use in the current context; 0 when the driver
    // cannot make it.
    GLuint ProgramFor(int variant);
    HGLRC Context = nullptr;
    bool Broken[8] = {};
    GLuint Programs[8] = {};
    struct CellTexture {
        GLuint Name = 0;
        int Cols = 0, Rows = 0;
    };
    std::vector<CellTexture> Textures;
    size_t NextTexture = 0;
    int Uniforms[8][7] = {};
    std::vector<uint8_t> Depth;
    std::vector<uint32_t> Slots;   // per quad: its cell << 8 | its pass
    std::vector<uint8_t> Cells;
};
