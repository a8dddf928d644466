/*
 * Supplies one shared owner that frees previews by deleting them as TGLBitmap objects.
 */
#include "brushpreviews.h"

#include "ogl2dwrapper.h"

namespace {

class GLPreviewOwner : public TBrushPreviewOwner {
public:
    void DeletePreview(TGLBitmap* preview) override { delete preview; }
};

}  // namespace

TBrushPreviewOwner* GLBrushPreviews()
{
    // Static, so the returned pointer stays valid after the call.
    static GLPreviewOwner owner;
    return &owner;
}
