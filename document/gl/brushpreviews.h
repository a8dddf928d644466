// The owner of the brush list's previews in the editor: a preview is a texture of the brush
// palette's own context, and a TGLBitmap reads itself back and deletes itself in a context of
// the share group that made it, whichever context is current. Set a brush list's
// PreviewOwner to GLBrushPreviews() before giving it previews.
#pragma once

#include "brushlist.h"

TBrushPreviewOwner* GLBrushPreviews();
