// Replays a planned frame (TDrawList) on a view's surface. Two ways give the same pixels:
// - Plain: one surface call per operation, one texture bind and one quad per bitmap, as the
//   views were first drawn (kept for comparison and for the benchmark);
// - Fast: bitmaps come from the view's texture atlas (textureatlas.h); runs of quads that share
//   one atlas page, runs of lines and runs of fills between two state changes are each drawn
//   as one vertex array, and a run of cells on one grid as one quad whose fragment program
//   looks each pixel's texel up (cellgrid.h). Overlapping quads never reorder, so blending
//   gives what the plain way gives. A bitmap the atlas cannot hold (another share group, a
//   size above a page) or a minified texture without mipmaps (whose nearest texel lies on a
//   texel edge, where only the driver's own rounding decides) is drawn the plain way in its
//   place.
// Bitmaps are named by kind and number (drawlist.h); the views resolve them. The owner's
// callbacks (grid items, map cell overlay) draw on the surface themselves: what was gathered
// is drawn before they are called. Raises what the surface raises (a failed MakeCurrent).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "cellgrid.h"
#include "drawlist.h"
#include "ogl2dwrapper.h"
#include "textureatlas.h"

enum class TReplayMode : uint8_t { Plain, Fast };

using TBitmapResolver = std::function<TGLBitmap*(TBitmapKind kind, int index)>;
using TOpCallback = std::function<void(const TDrawOp& op)>;

class TDrawReplay {
public:
    TDrawReplay() = default;
    ~TDrawReplay();
    TDrawReplay(const TDrawReplay&) = delete;
    TDrawReplay& operator=(const TDrawReplay&) = delete;

    // Draws the list on s. With present false the list's Flush draws what was gathered but
    // does not present, so the frame can be read back first. callback receives DrawItem and
    // DrawCell; it may be empty.
    void Run(TGLSizedSurface& s, const TDrawList& list, const TBitmapResolver& resolve, const TOpCallback& callback,
             bool present);
    // Forgets the atlas's copies (an owner rewrote images in place).
    void ImagesChanged();
    // Frees the atlas and the grid programs while s, the surface drawn on, still stands: they
    // belong to its share group, which may outlive it. The views call it before deleting s.
    void Release(TGLSizedSurface& s);

    TReplayMode Mode = TReplayMode::Fast;

    // What the last Run drew: images from the atlas and the plain way, and vertex arrays.
    struct TStats {
        int AtlasQuads = 0;
        int PlainQuads = 0;
        int Arrays = 0;
        int GridPasses = 0;
    } Stats;

private:
    enum class Batch : uint8_t { None, Quads, Lines, Fills };
    void DrawPending();
    void Begin(Batch kind, GLuint texture);
    void Bitmap(const TDrawOp& op, TGLBitmap* b);

    TGLSizedSurface* S = nullptr;
    std::unique_ptr<TTextureAtlas> Atlas;
    Batch Pending = Batch::None;
    GLuint PendingTexture = 0;
    std::vector<GLint> Vertices;
    std::vector<GLfloat> TexCoords;
    std::vector<TGridQuad> GridQuads;
    TCellGridDrawer Grid;
};
