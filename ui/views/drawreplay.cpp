/*
 * Replays a recorded list of drawing operations on a surface. Outside the fast mode each operation
 * goes straight to the surface's own method. In the fast mode bitmaps, lines and fills are
 * gathered into one pending batch of a single kind, and DrawPending sends it when the kind or
 * texture changes, before any other operation, and at the end of the list. Order and colours
 * therefore stay those of the list. Batched bitmaps come from the texture atlas and are offered to
 * the grid drawer first, then drawn as a vertex array if it refuses.
 */
#include "drawreplay.h"

#include <utility>

namespace {

TGLColor ToGL(const TDrawColor& c) { return MakeColor(c.R, c.G, c.B); }
TGLColorA ToGLA(const TDrawColor& c) { return MakeColorA(c.R, c.G, c.B, c.A); }

int SlotOf(TBitmapKind k) { return int(k); }

}  // namespace

TDrawReplay::~TDrawReplay() = default;

void TDrawReplay::ImagesChanged()
{
    // There is no atlas before the first fast Run, nor after Release.
    if (Atlas)
        Atlas->Clear();
}

void TDrawReplay::Release(TGLSizedSurface& s)
{
    // The grid drawer deletes its objects only when their context is current, so this comes first.
    // A later fast Run makes a new atlas.
    s.MakeCurrent();
    Grid.Release();
    Atlas.reset();
}

void TDrawReplay::DrawPending()
{
    if (Pending == Batch::None)
        return;
    if (Pending == Batch::Quads && !GridQuads.empty()) {
        S->MakeCurrent();
        // Reset so that the count added to the statistics below is that of this batch alone.
        Grid.Passes = 0;
        // A fragment program samples the page whether or not GL_TEXTURE_2D is enabled, while
        // fixed-function drawing gives plain coloured quads when it is off. With texturing off the
        // batch must therefore go the array way.
        if (glIsEnabled(GL_TEXTURE_2D) && Grid.Draw(GridQuads, PendingTexture, S->Modulate)) {
            Stats.GridPasses += Grid.Passes;
        } else {
            // The corners and their order are those of the plain way's quad (window
            // coordinates, bottom-left first, anticlockwise), so the two triangles are the same.
            for (const TGridQuad& q : GridQuads) {
                const GLint v[8] = {q.X, q.Y, q.X + q.W, q.Y, q.X + q.W, q.Y + q.H, q.X, q.Y + q.H};
                const GLfloat t[8] = {q.U0, q.V0, q.U1, q.V0, q.U1, q.V1, q.U0, q.V1};
                Vertices.insert(Vertices.end(), v, v + 8);
                TexCoords.insert(TexCoords.end(), t, t + 8);
            }
            ++Stats.Arrays;
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glVertexPointer(2, GL_INT, 0, Vertices.data());
            glTexCoordPointer(2, GL_FLOAT, 0, TexCoords.data());
            glBindTexture(GL_TEXTURE_2D, PendingTexture);
            // Two numbers make a vertex, so the count is half the vector's size: one quad adds 8
            // numbers, which are 4 vertices.
            glDrawArrays(GL_QUADS, 0, GLsizei(Vertices.size() / 2));
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
        }
    } else if (!Vertices.empty()) {
        ++Stats.Arrays;
        S->MakeCurrent();
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_INT, 0, Vertices.data());
        glDrawArrays(Pending == Batch::Lines ? GL_LINES : GL_QUADS, 0, GLsizei(Vertices.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    // glDrawArrays has read the client arrays by the time it returns, so they can be emptied for
    // the next batch.
    Vertices.clear();
    TexCoords.clear();
    GridQuads.clear();
    Pending = Batch::None;
}

// Must be called before anything is added to the vectors, since ending the old batch empties them.
// Quads go on only with the same texture; for lines and fills the kind alone decides.
void TDrawReplay::Begin(Batch kind, GLuint texture)
{
    if (Pending == kind && (kind != Batch::Quads || PendingTexture == texture))
        return;
    DrawPending();
    Pending = kind;
    PendingTexture = texture;
}

void TDrawReplay::Bitmap(const TDrawOp& op, TGLBitmap* b)
{
    const bool stretched = op.Kind == TDrawOpKind::DrawBitmapStretched;
    // In a stretched operation X2 and Y2 hold the width and height, not a second corner.
    const int w = stretched ? op.X2 : b->Width;
    const int h = stretched ? op.Y2 : b->Height;
    const TAtlasEntry* e = nullptr;
    // Bitmap flags are left to the surface's own drawing, so any flag keeps the bitmap out of the
    // atlas. An entry without mipmaps is also passed over when either side is drawn smaller than
    // the image.
    if (S->BitmapFlags == 0) {
        e = Atlas->Find(SlotOf(op.Bitmap), op.Index, b);
        if (e && !e->Mipmapped && (w < b->Width || h < b->Height))
            e = nullptr;
    }
    if (!e) {
        ++Stats.PlainQuads;
        // What was gathered earlier has to be drawn before this bitmap, or it would end up on top
        // of it.
        DrawPending();
        if (stretched)
            S->DrawBitmapStretched(b, op.X1, op.Y1, w, h);
        else
            S->DrawBitmap(b, op.X1, op.Y1);
        return;
    }
    ++Stats.AtlasQuads;
    Begin(Batch::Quads, e->Texture);
    // The list counts y from the top, the quad from the bottom to its lower edge: on a surface 480
    // high, a bitmap of height 32 at y 100 gets 480 - 100 - 32 = 348.
    GridQuads.push_back(TGridQuad{op.X1, S->Height - op.Y1 - h, w, h, int16_t(e->Column), int16_t(e->Row),
                                  int16_t(e->CellW), int16_t(e->CellH), int16_t(e->TexW), int16_t(e->TexH),
                                  int8_t(e->Levels), e->Mipmapped, e->U0, e->V0, e->U1, e->V1});
}

void TDrawReplay::Run(TGLSizedSurface& s, const TDrawList& list, const TBitmapResolver& resolve,
                      const TOpCallback& callback, bool present)
{
    S = &s;
    Stats = TStats();
    Grid.BeginFrame();
    s.MakeCurrent();
    const bool fast = Mode == TReplayMode::Fast;
    // An atlas serves one context group, so a surface of another group gets a new one.
    if (fast && (!Atlas || Atlas->Group() != CurrentGroup()))
        Atlas = std::make_unique<TTextureAtlas>(CurrentGroup());
    const int H = s.Height;
    for (const TDrawOp& op : list.Ops) {
        switch (op.Kind) {
        case TDrawOpKind::DrawBitmap:
        case TDrawOpKind::DrawBitmapStretched: {
            TGLBitmap* b = resolve ? resolve(op.Bitmap, op.Index) : nullptr;
            // A bitmap that cannot be resolved is skipped and leaves the pending batch open.
            if (!b)
                break;
            if (fast) {
                Bitmap(op, b);
                break;
            }
            ++Stats.PlainQuads;
            if (op.Kind == TDrawOpKind::DrawBitmap)
                s.DrawBitmap(b, op.X1, op.Y1);
            else
                s.DrawBitmapStretched(b, op.X1, op.Y1, op.X2, op.Y2);
            break;
        }
        case TDrawOpKind::DrawLine:
            if (!fast) {
                s.DrawLine(op.X1, op.Y1, op.X2, op.Y2);
            } else {
                // As the surface's line: top-left to window coordinates, then one unit more at
                // the lower end's x and at the upper end's y, so both end pixels are lit.
                int x1 = op.X1, y1 = H - op.Y1 - 1, x2 = op.X2, y2 = H - op.Y2 - 1;
                if (y1 > y2) {
                    std::swap(x1, x2);
                    std::swap(y1, y2);
                    ++x1;
                } else {
                    ++x2;
                }
                Begin(Batch::Lines, 0);
                // With H = 10, a line from (2, 3) to (5, 7) has window rows 6 and 2; the ends are
                // swapped, and the result runs from (6, 2) to (2, 7).
                const GLint v[4] = {x1, y1, x2, y2 + 1};
                Vertices.insert(Vertices.end(), v, v + 4);
            }
            break;
        case TDrawOpKind::DrawRect:
            if (!fast) {
                s.DrawRect(op.X1, op.Y1, op.X2, op.Y2);
            } else {
                // X2 lies outside the frame, so the last column is X2 - 1. With H = 10, the
                // corners (2, 3) and (6, 8) become x 2 to 6 and y 2 to 6 after the steps below,
                // and the right side is drawn at x 5.
                int x1 = op.X1, y1 = H - op.Y1 - 1, x2 = op.X2 - 1, y2 = H - op.Y2 - 1;
                if (y1 > y2) {
                    std::swap(y1, y2);
                    ++y1;
                } else {
                    ++y2;
                }
                if (x1 > x2) {
                    std::swap(x1, x2);
                    ++x1;
                } else {
                    ++x2;
                }
                Begin(Batch::Lines, 0);
                const GLint v[16] = {x1, y1, x2, y1, x1, y1, x1, y2, x1, y2, x2, y2, x2 - 1, y2, x2 - 1, y1};
                Vertices.insert(Vertices.end(), v, v + 16);
            }
            break;
        case TDrawOpKind::FillRect:
            if (!fast) {
                s.FillRect(op.X1, op.Y1, op.X2, op.Y2);
            } else {
                // Fills use the edges between pixels, so there is no - 1 here: with H = 10, Y 3 to
                // 8 becomes 7 and 2, which covers the rows 2 to 6.
                const GLint x1 = op.X1, x2 = op.X2, a = H - op.Y1, b = H - op.Y2;
                Begin(Batch::Fills, 0);
                const GLint v[8] = {x1, a, x2, a, x2, b, x1, b};
                Vertices.insert(Vertices.end(), v, v + 8);
            }
            break;
        default:
            // These operations can change colour, clip or texturing, or draw by themselves. The
            // batch was recorded under the old state, so it is drawn before they take effect.
            DrawPending();
            switch (op.Kind) {
            case TDrawOpKind::Clear: s.Clear(); break;
            // With present false nothing is shown, but the batch above has been drawn all the
            // same.
            case TDrawOpKind::Flush:
                if (present)
                    s.Flush();
                break;
            case TDrawOpKind::SetClip: s.SetClip(op.X1, op.Y1, op.X2, op.Y2); break;
            case TDrawOpKind::ResetClip: s.ResetClip(); break;
            case TDrawOpKind::SetColor: s.SetColor(ToGL(op.Color)); break;
            case TDrawOpKind::SetColorAlpha: s.SetColorAlpha(ToGLA(op.Color)); break;
            case TDrawOpKind::SetModulate: s.SetModulate(op.Index != 0); break;
            case TDrawOpKind::SetBitmapFlags: s.BitmapFlags = uint32_t(op.Index); break;
            case TDrawOpKind::BeginTexturing:
                // BeginTexturing is given no surface, so the right context has to be made current
                // first; a callback may have left another one.
                s.MakeCurrent();
                BeginTexturing();
                break;
            case TDrawOpKind::EndTexturing:
                s.MakeCurrent();
                EndTexturing();
                break;
            case TDrawOpKind::EnableStipple:
                s.MakeCurrent();
                s.EnableStipple(uint16_t(op.Index));
                break;
            case TDrawOpKind::DisableStipple:
                s.MakeCurrent();
                s.DisableStipple();
                break;
            case TDrawOpKind::DrawItem:
            case TDrawOpKind::DrawCell:
                if (callback)
                    callback(op);
                break;
            default: break;
            }
        }
    }
    // Draws what the last operations left in the batch. The atlas collects only afterwards, when
    // no waiting batch refers to its textures any more.
    DrawPending();
    if (Atlas)
        Atlas->Collect();
}
