// The checking heap of the win32 test programs: every operator new and delete goes through it.
// Each block carries guard bytes before and after it, checked when it is freed; a freed block is
// filled with a pattern and kept out of reuse for a while (a quarantine of bounded size), and the
// pattern is checked again when it leaves. So a read of freed memory sees the pattern (pointers
// that fault at once, counts that make no sense) instead of the old values, and a write past a
// block, into a freed block, a second delete or a delete of the wrong form is reported.
//
// A fault writes its description to stderr, hands it to the fault hook (a test driver adds its
// seed and step there) and ends the program. The native build runs under AddressSanitizer, whose
// own allocator does all this and more; there the checking heap is not linked and these
// functions are absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Called with a fault's description before the program ends.
using THeapFaultHook = void (*)(const char* what);
void SetHeapFaultHook(THeapFaultHook hook);

// Checks the guards of every live block and the pattern of every block in quarantine now, so a
// stray write is found at the step that did it and not only when the block is freed. A fault is
// reported as above.
void CheckHeap();

struct THeapFigures {
    size_t LiveBlocks = 0;
    size_t LiveBytes = 0;
    size_t QuarantinedBlocks = 0;
    size_t QuarantinedBytes = 0;
};
THeapFigures HeapFigures();

// The word at offset `at` (a multiple of 4) of a freed block. Read as a count each is large and
// positive, and two neighbours differ, so that a freed vector's end minus its begin is a size
// too: a loop over a freed list runs. Read as a pointer each lies in the address range the
// process keeps reserved and inaccessible under Wine (in the system's half on Windows), so the
// first item read through it faults at once instead of seeing plausible old values.
inline uint32_t FreedWordAt(size_t at) { return 0x7E000000u + uint32_t((at / 4) * 0x100u % 0x01F00000u); }
// The bytes of the quarantine: freed blocks wait until this much newer freed memory is queued.
constexpr size_t QuarantineBytes = size_t(24) << 20;

// For the heap's own tests: while set, a fault is counted and its text kept instead of ending
// the program, and the damaged block is left alone (leaked).
class TCountHeapFaults {
public:
    TCountHeapFaults();
    ~TCountHeapFaults();
    TCountHeapFaults(const TCountHeapFaults&) = delete;
    TCountHeapFaults& operator=(const TCountHeapFaults&) = delete;
    size_t Count() const;
    std::string Last() const;
};
