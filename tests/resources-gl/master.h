// Every test of this program runs with a master context, as the editor does from its start:
// a shared off-screen canvas made before the first test. Textures made "in the master" are
// read back through it.
#pragma once

#include "ogl2dwrapper.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

class MasterContext : public ::testing::Environment {
public:
    void SetUp() override
    {
        InitOGL();
        Master.emplace(16, 16, true);
    }
    void TearDown() override { Master.reset(); }
    static inline std::optional<TGLCanvas> Master;
};

// The texture's pixels (R, G, B, A, rows as handed in), read with the master current.
inline std::vector<uint8_t> PixelsOf(TGLBitmap* b)
{
    MakeMasterCurrent();
    std::vector<uint8_t> px(size_t(b->ByteSize()));
    b->GetPixels(px.data());
    return px;
}
