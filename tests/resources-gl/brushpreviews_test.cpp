// Brush previews live in the brush palette's own context: they are read back and deleted
// there, whichever context is current, and never touch the master's textures.
#include "brushlist.h"
#include "brushpreviews.h"

#include "master.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BrushPreviews, ReadBackAndDeletedInTheContextThatOwnsThem)
{
    std::vector<uint8_t> red(8 * 8 * 4), blue(8 * 8 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255, red[i + 3] = 255;
        blue[i + 2] = 255, blue[i + 3] = 255;
    }
    TGLBitmap tile(8, 8, blue.data(), false, true);   // a texture of the master
    TGLCanvas palette(64, 64, false);                 // the brush palette's unshared context
    palette.MakeCurrent();
    TGLBitmap* preview = new TGLBitmap(8, 8, red.data(), true, false);
    const GLuint previewName = preview->Texture;

    TBrushList brushes;
    brushes.PreviewOwner = GLBrushPreviews();
    uint16_t* tiles = new uint16_t[1]{1};
    brushes.AddBrush(AllBrushesName, 1, 1, tiles, preview);

    EXPECT_EQ(PixelsOf(brushes.GetPreview(1)), red);   // read with the master current
    MakeMasterCurrent();
    brushes.Delete(1);
    EXPECT_EQ(PixelsOf(&tile), blue);   // the master's texture of any name is untouched
    EXPECT_TRUE(glIsTexture(tile.Texture));
    palette.MakeCurrent();
    EXPECT_FALSE(glIsTexture(previewName));
}
