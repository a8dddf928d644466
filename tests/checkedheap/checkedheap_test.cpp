// The checking heap finds the faults it is there for, and is an ordinary heap otherwise.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "checkedheap.h"

namespace {

// Pointers pass through here so that the compiler can neither drop a new/delete pair nor see
// the out-of-bounds writes.
char* volatile Kept = nullptr;
volatile int Offset = 0;

char* Keep(char* p)
{
    Kept = p;
    return Kept;
}

struct TFaultCase {
    const char* Name;
    void (*Run)();
    const char* Text;
};

const TFaultCase FaultCases[] = {
    {"write past the end", [] { char* p = Keep(new char[10]); Offset = 10; p[Offset] = 1; delete[] p; },
     "write past the end of a block"},
    {"write before the start", [] { char* p = Keep(new char[10]); Offset = -1; p[Offset] = 1; delete[] p; },
     "write before the start of a block"},
    {"second delete", [] { char* p = Keep(new char); delete p; delete Kept; }, "block deleted twice"},
    {"delete[] of new", [] { char* p = Keep(new char); delete[] p; }, "delete[] of a block made by new"},
    {"delete of new[]", [] { char* p = Keep(new char[4]); delete p; }, "delete of a block made by new[]"},
    {"write into a freed block, found by the check",
     [] { char* p = Keep(new char[32]); delete[] p; Offset = 5; Kept[Offset] = 0; CheckHeap(); },
     "write into a freed block at offset 5"},
    {"overrun of a live block, found by the check",
     [] { char* p = Keep(new char[8]); Offset = 9; p[Offset] = 0; CheckHeap(); delete[] Kept; },
     "write past the end of a block"},
};

TEST(CheckedHeap, EachFaultIsReportedWithWhatHappened)
{
    for (const TFaultCase& c : FaultCases) {
        TCountHeapFaults faults;
        c.Run();
        EXPECT_EQ(faults.Count(), 1u) << c.Name;
        EXPECT_NE(faults.Last().find(c.Text), std::string::npos) << c.Name << ": " << faults.Last();
    }
}

TEST(CheckedHeap, AWriteIntoAFreedBlockIsFoundWhenItLeavesTheQuarantine)
{
    TCountHeapFaults faults;
    char* p = Keep(new char[64]);
    delete[] p;
    Offset = 63;
    Kept[Offset] = 'x';
    // Push it out with newer freed memory.
    for (size_t freed = 0; freed < 2 * QuarantineBytes; freed += 65536)
        delete[] Keep(new char[65536]);
    EXPECT_EQ(faults.Count(), 1u);
    EXPECT_NE(faults.Last().find("write into a freed block at offset 63"), std::string::npos) << faults.Last();
}

TEST(CheckedHeap, FreedMemoryHoldsThePatternAndIsNotHandedOutAgainAtOnce)
{
    struct TNode {
        TNode* Next;
        int Count;
    };
    TNode* node = new TNode{nullptr, 3};
    TNode* volatile seen = node;
    delete node;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(seen->Next), uintptr_t(FreedWordAt(0)));
    EXPECT_GT(seen->Count, 1 << 30);   // a loop over a freed list runs, and reads its items
    // A freed vector is not empty.
    auto* items = new std::vector<int>{1, 2};
    std::vector<int>* volatile gone = items;
    delete items;
    EXPECT_GT(gone->size(), 0u);
    MEMORY_BASIC_INFORMATION m{};
    ASSERT_NE(VirtualQuery(seen->Next, &m, sizeof m), 0u);
    EXPECT_NE(m.State, DWORD(MEM_COMMIT)) << "a pointer read from freed memory must fault";
    for (int i = 0; i < 100; ++i) {
        TNode* again = new TNode{};
        EXPECT_NE(again, seen);
        delete again;
    }
}

TEST(CheckedHeap, BehavesAsTheStandardHeapOtherwise)
{
    THeapFigures before = HeapFigures();
    {
        std::string s(1000, 'a');
        s += s;
        EXPECT_EQ(s.size(), 2000u);
        struct alignas(64) TWide {
            char Bytes[64];
        };
        TWide* wide = new TWide[3];
        EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
        delete[] wide;
        EXPECT_EQ(HeapFigures().LiveBlocks, before.LiveBlocks + 1);
    }
    EXPECT_EQ(HeapFigures().LiveBlocks, before.LiveBlocks);
    volatile size_t huge = SIZE_MAX - 8;
    EXPECT_THROW(delete[] Keep(new char[huge]), std::bad_alloc);
    EXPECT_EQ(new (std::nothrow) char[huge], nullptr);
    CheckHeap();
}

void SayWhereTheRunWas(const char* what) { std::fprintf(stderr, "seed 7, step 12: %s\n", what); }

TEST(CheckedHeapDeathTest, AFaultEndsTheProgramThroughTheHook)
{
    EXPECT_EXIT(
        {
            SetHeapFaultHook(SayWhereTheRunWas);
            char* p = Keep(new char[4]);
            Offset = 4;
            p[Offset] = 0;
            delete[] p;
        },
        ::testing::ExitedWithCode(3), "seed 7, step 12: checked heap: write past the end of a block");
}

}  // namespace
