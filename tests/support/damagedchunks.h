// One runner for tables of damaged chunks: each case's bytes go into a scratch file, a fresh
// object is made and loaded from it, the load must raise E with the case's text, and what
// must hold afterwards (nothing half-loaded) is checked on the object. Failures name the case.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errorof.h"
#include "testfile.h"

struct DamagedChunk {
    const char* What;
    std::vector<uint8_t> Bytes;
    std::string Error;
};

// make() builds the object, load(object, file) reads the chunk from the file's start, and
// afterwards(object) checks the state a refused load must leave (may be empty).
template <class E, class T>
void ExpectChunksRefused(const std::vector<DamagedChunk>& cases, const std::function<std::unique_ptr<T>()>& make,
                         const std::function<void(T&, FILE*)>& load,
                         const std::function<void(const T&)>& afterwards = nullptr)
{
    for (const DamagedChunk& c : cases) {
        SCOPED_TRACE(c.What);
        TestFile file(c.Bytes);
        std::unique_ptr<T> object = make();
        EXPECT_EQ(ErrorOf<E>([&] { load(*object, file.F); }), c.Error);
        if (afterwards)
            afterwards(*object);
    }
}
