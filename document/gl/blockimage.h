// Block images: the small picture by which the editor shows a block everywhere (block palette,
// map cells, block editor, animation editor). White marks are drawn on a temporary off-screen
// canvas, read back, given a transparent background with a thin dark border around the marks,
// and made into a texture of the master context.
#pragma once

#include <cstdint>

#include "blocks.h"
#include "ogl2dwrapper.h"

// A new tileWidth x tileHeight texture showing the block; the caller owns it. A master context
// must exist. The canvas's context and pixel-format failures pass through (ETextError
// "Bad format!" or ECodeError).
TGLBitmap* RenderBlock(const TBlock* block, uint8_t tileWidth, uint8_t tileHeight);
// The same on a canvas of the caller's (unshared, of the tile size), which it clears first:
// making a canvas costs far more than drawing a block, so a reader of many blocks makes one
// and renders them all on it. The image is the same as RenderBlock's.
TGLBitmap* RenderBlockOn(TGLCanvas& canvas, const TBlock* block);
