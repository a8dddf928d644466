/*
 * Turns a block's marks into a texture: the marks go through a painter adapter onto a canvas, the
 * pixels are read back, given their alpha and wrapped in a new TGLBitmap. The adapter keeps
 * PaintBlockMarks free of any knowledge of the GL surface.
 */
#include "blockimage.h"

#include <vector>

namespace {

// The block's marks drawn on a surface in its top-left pixel coordinates.
class SurfacePainter : public TBlockPainter {
public:
    explicit SurfacePainter(TGLSurface& surface) : Surface(surface) {}
    void FillRect(int x1, int y1, int x2, int y2) override { Surface.FillRect(x1, y1, x2, y2); }
    void DrawRect(int x1, int y1, int x2, int y2) override { Surface.DrawRect(x1, y1, x2, y2); }
    void DrawLine(int x1, int y1, int x2, int y2) override { Surface.DrawLine(x1, y1, x2, y2); }
    void DrawPixel(int x, int y) override { Surface.DrawPixel(x, y); }

private:
    // Held by reference, so the surface must outlive the painter.
    TGLSurface& Surface;
};

}  // namespace

TGLBitmap* RenderBlock(const TBlock* block, uint8_t tileWidth, uint8_t tileHeight)
{
    TGLCanvas canvas(tileWidth, tileHeight, false);
    return RenderBlockOn(canvas, block);
}

TGLBitmap* RenderBlockOn(TGLCanvas& canvas, const TBlock* block)
{
    // Four bytes per pixel, the alpha byte included, which SetBlockAlpha fills in after the
    // read-back.
    std::vector<uint8_t> buffer(size_t(canvas.Width) * canvas.Height * 4);
    // A reused canvas still holds the previous block, so it is cleared before the marks are drawn.
    canvas.SetClearColor(MakeColor(0, 0, 0));
    canvas.Clear();
    canvas.SetColor(MakeColor(1, 1, 1));
    SurfacePainter painter(canvas);
    PaintBlockMarks(block, canvas.Width, canvas.Height, painter);
    canvas.ReadPixels(0, 0, canvas.Width, canvas.Height, buffer.data());
    SetBlockAlpha(buffer.data(), canvas.Width, canvas.Height);
    return new TGLBitmap(canvas.Width, canvas.Height, buffer.data(), false, true);
}
