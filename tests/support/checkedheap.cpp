// The checking heap of the win32 test programs (see checkedheap.h). Every form of operator new
// and delete of the program lands here; blocks come from malloc with a header and guards around
// them:
//
//   raw ... | THeader (links, size, form, magic, front guard) | block | tail guard |
//
// Live blocks are on one list, so CheckHeap can walk them; freed blocks wait in a first-in
// first-out quarantine, filled with the words of FreedWordAt, until QuarantineBytes of newer ones follow.
// Nothing here may call operator new: the lock is a spin flag and the texts are formatted into
// fixed buffers.
#include "checkedheap.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include <unistd.h>

namespace {

constexpr uint32_t HeaderMagic = 0x4B48454Cu;  // marks a header this heap wrote
constexpr size_t GuardSize = 16;
constexpr unsigned char GuardByte = 0xAB;

enum TForm : uint32_t { FormScalar = 0x5C5C5C5Cu, FormArray = 0xA7A7A7A7u, FormFreed = 0xF3EEF3EEu };

struct THeader {
    THeader* Prev;
    THeader* Next;
    void* Raw;
    size_t Size;
    size_t Align;
    uint32_t Form;
    uint32_t Magic;
    unsigned char Guard[GuardSize];
};

std::atomic_flag Lock = ATOMIC_FLAG_INIT;
THeader* LiveHead = nullptr;
THeader* QuarantineHead = nullptr;  // the oldest freed block
THeader* QuarantineTail = nullptr;
size_t LiveBlocks = 0, LiveBytes = 0, QuarantinedBlocks = 0, QuarantinedBytes = 0;
std::atomic<THeapFaultHook> FaultHook{nullptr};
std::atomic<int> CountingFaults{0};
size_t FaultCount = 0;
char LastFault[512] = {};
char FaultText[512] = {};

class TLocked {
public:
    TLocked()
    {
        while (Lock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~TLocked() { Lock.clear(std::memory_order_release); }
};

unsigned char* BlockOf(THeader* h) { return reinterpret_cast<unsigned char*>(h + 1); }
THeader* HeaderOf(void* p) { return static_cast<THeader*>(p) - 1; }
size_t Footprint(const THeader* h) { return sizeof(THeader) + h->Align + h->Size + GuardSize; }

bool AllBytes(const unsigned char* p, size_t n, unsigned char value)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] != value)
            return false;
    return true;
}
unsigned char FreedByte(size_t i) { return static_cast<unsigned char>(FreedWordAt(i & ~size_t(3)) >> (8 * (i % 4))); }

void FillFreed(unsigned char* p, size_t n)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t w = FreedWordAt(i);
        std::memcpy(p + i, &w, 4);
    }
    for (; i < n; ++i)
        p[i] = FreedByte(i);
}

// The first byte that differs from the freed pattern, or n.
size_t FirstUnlikeFreed(const unsigned char* p, size_t n)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t w = FreedWordAt(i);
        if (std::memcmp(p + i, &w, 4) != 0)
            break;
    }
    for (; i < n; ++i)
        if (p[i] != FreedByte(i))
            return i;
    return n;
}

// Formats the fault into FaultText; the caller reports it once the lock is released.
void Describe(const char* what, const THeader* h)
{
    if (h)
        std::snprintf(FaultText, sizeof FaultText, "checked heap: %s (block %p of %lu bytes)", what,
                      static_cast<const void*>(h + 1), static_cast<unsigned long>(h->Size));
    else
        std::snprintf(FaultText, sizeof FaultText, "checked heap: %s", what);
}

// Reports FaultText: counted while the heap's own tests ask for that, else written out, handed
// to the hook, and the program ends (a damaged heap cannot be trusted to run the test further).
void Report()
{
    if (CountingFaults.load() > 0) {
        TLocked lock;
        ++FaultCount;
        std::memcpy(LastFault, FaultText, sizeof LastFault);
        return;
    }
    std::fprintf(stderr, "\n%s\n", FaultText);
    std::fflush(stderr);
    if (THeapFaultHook hook = FaultHook.load())
        hook(FaultText);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(3);
}

// Checks a block's header and guards; describes the first fault found.
bool Intact(const THeader* h, bool freed)
{
    if (h->Magic != HeaderMagic) {
        Describe("header overwritten (a write before the block, or not a block of this heap)", nullptr);
        return false;
    }
    if (!AllBytes(h->Guard, GuardSize, GuardByte)) {
        Describe("write before the start of a block", h);
        return false;
    }
    if (!AllBytes(reinterpret_cast<const unsigned char*>(h + 1) + h->Size, GuardSize, GuardByte)) {
        Describe("write past the end of a block", h);
        return false;
    }
    if (freed) {
        size_t at = FirstUnlikeFreed(reinterpret_cast<const unsigned char*>(h + 1), h->Size);
        if (at != h->Size) {
            char what[96];
            std::snprintf(what, sizeof what, "write into a freed block at offset %lu", static_cast<unsigned long>(at));
            Describe(what, h);
            return false;
        }
    }
    return true;
}

// Frees the oldest quarantined blocks until the quarantine is back within its bound. False
// (with FaultText set) when a block leaving it was written to after its delete.
bool Evict()
{
    while (QuarantinedBytes > QuarantineBytes && QuarantineHead) {
        THeader* h = QuarantineHead;
        QuarantineHead = h->Next;
        if (!QuarantineHead)
            QuarantineTail = nullptr;
        --QuarantinedBlocks;
        QuarantinedBytes -= Footprint(h);
        if (!Intact(h, true))
            return false;  // left allocated: it is evidence
        std::free(h->Raw);
    }
    return true;
}

void* TryAllocate(size_t size, size_t align, TForm form)
{
    if (align < __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        align = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    if (size > SIZE_MAX - sizeof(THeader) - align - GuardSize)
        return nullptr;
    void* raw = std::malloc(sizeof(THeader) + align + size + GuardSize);
    if (!raw)
        return nullptr;
    uintptr_t block = (reinterpret_cast<uintptr_t>(raw) + sizeof(THeader) + align - 1) & ~(uintptr_t(align) - 1);
    THeader* h = reinterpret_cast<THeader*>(block) - 1;
    h->Raw = raw;
    h->Size = size;
    h->Align = align;
    h->Form = form;
    h->Magic = HeaderMagic;
    std::memset(h->Guard, GuardByte, GuardSize);
    std::memset(BlockOf(h) + size, GuardByte, GuardSize);
    TLocked lock;
    h->Prev = nullptr;
    h->Next = LiveHead;
    if (LiveHead)
        LiveHead->Prev = h;
    LiveHead = h;
    ++LiveBlocks;
    LiveBytes += size;
    return BlockOf(h);
}

void* Allocate(size_t size, size_t align, TForm form)
{
    for (;;) {
        if (void* p = TryAllocate(size, align, form))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* AllocateNoThrow(size_t size, size_t align, TForm form) noexcept
{
    try {
        return Allocate(size, align, form);
    } catch (...) {
        return nullptr;
    }
}

// Takes a live block off the live list.
void Unlink(THeader* h)
{
    if (h->Prev)
        h->Prev->Next = h->Next;
    else
        LiveHead = h->Next;
    if (h->Next)
        h->Next->Prev = h->Prev;
    --LiveBlocks;
    LiveBytes -= h->Size;
}

// While faults are only counted, a block CheckHeap found damaged is mended, so that the damage
// is not met again.
void Mend(THeader* h)
{
    if (h->Magic != HeaderMagic)
        return;
    std::memset(h->Guard, GuardByte, GuardSize);
    std::memset(BlockOf(h) + h->Size, GuardByte, GuardSize);
    if (h->Form == FormFreed)
        FillFreed(BlockOf(h), h->Size);
}

// sizeSeen is the size a sized delete passed, or SIZE_MAX.
void Release(void* p, TForm form, size_t sizeSeen, size_t alignSeen) noexcept
{
    if (!p)
        return;
    THeader* h = HeaderOf(p);
    bool ok = true;
    {
        TLocked lock;
        if (h->Magic == HeaderMagic && h->Form == FormFreed) {
            Describe("block deleted twice", h);
            ok = false;
        } else if (!Intact(h, false)) {
            ok = false;
        } else if (h->Form != form) {
            Describe(form == FormArray ? "delete[] of a block made by new" : "delete of a block made by new[]", h);
            ok = false;
        } else if (sizeSeen != SIZE_MAX && sizeSeen != h->Size) {
            Describe("sized delete with another size than the block's", h);
            ok = false;
        } else if (alignSeen && alignSeen > h->Align) {
            Describe("aligned delete of a block made with a smaller alignment", h);
            ok = false;
        }
        if (ok) {
            Unlink(h);
            h->Form = FormFreed;
            FillFreed(static_cast<unsigned char*>(p), h->Size);
            h->Next = nullptr;
            h->Prev = QuarantineTail;
            if (QuarantineTail)
                QuarantineTail->Next = h;
            else
                QuarantineHead = h;
            QuarantineTail = h;
            ++QuarantinedBlocks;
            QuarantinedBytes += Footprint(h);
            ok = Evict();
        } else if (CountingFaults.load() > 0 && h->Magic == HeaderMagic && h->Form != FormFreed) {
            Unlink(h);  // leaked, so that the damage is not met again
        }
    }
    if (!ok)
        Report();
}

}  // namespace

void SetHeapFaultHook(THeapFaultHook hook) { FaultHook.store(hook); }

void CheckHeap()
{
    bool ok = true;
    {
        TLocked lock;
        THeader* bad = nullptr;
        for (THeader* h = LiveHead; h && ok; h = h->Next)
            if (!(ok = Intact(h, false)))
                bad = h;
        for (THeader* h = QuarantineHead; h && ok; h = h->Next)
            if (!(ok = Intact(h, true)))
                bad = h;
        if (bad && CountingFaults.load() > 0)
            Mend(bad);
    }
    if (!ok)
        Report();
}

THeapFigures HeapFigures()
{
    TLocked lock;
    THeapFigures f;
    f.LiveBlocks = LiveBlocks;
    f.LiveBytes = LiveBytes;
    f.QuarantinedBlocks = QuarantinedBlocks;
    f.QuarantinedBytes = QuarantinedBytes;
    return f;
}

TCountHeapFaults::TCountHeapFaults()
{
    ++CountingFaults;
    TLocked lock;
    FaultCount = 0;
    LastFault[0] = 0;
}
TCountHeapFaults::~TCountHeapFaults() { --CountingFaults; }
size_t TCountHeapFaults::Count() const
{
    TLocked lock;
    return FaultCount;
}
std::string TCountHeapFaults::Last() const
{
    char copy[sizeof LastFault];
    {
        TLocked lock;
        std::memcpy(copy, LastFault, sizeof copy);
    }
    return copy;
}

// Every replaceable form of the C++17 global operators.
void* operator new(size_t n) { return Allocate(n, 0, FormScalar); }
void* operator new[](size_t n) { return Allocate(n, 0, FormArray); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n, 0, FormScalar); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n, 0, FormArray); }
void* operator new(size_t n, std::align_val_t a) { return Allocate(n, size_t(a), FormScalar); }
void* operator new[](size_t n, std::align_val_t a) { return Allocate(n, size_t(a), FormArray); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(n, size_t(a), FormScalar);
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(n, size_t(a), FormArray);
}

void operator delete(void* p) noexcept { Release(p, FormScalar, SIZE_MAX, 0); }
void operator delete[](void* p) noexcept { Release(p, FormArray, SIZE_MAX, 0); }
void operator delete(void* p, size_t n) noexcept { Release(p, FormScalar, n, 0); }
void operator delete[](void* p, size_t n) noexcept { Release(p, FormArray, n, 0); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p, FormScalar, SIZE_MAX, 0); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p, FormArray, SIZE_MAX, 0); }
void operator delete(void* p, std::align_val_t a) noexcept { Release(p, FormScalar, SIZE_MAX, size_t(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { Release(p, FormArray, SIZE_MAX, size_t(a)); }
void operator delete(void* p, size_t n, std::align_val_t a) noexcept { Release(p, FormScalar, n, size_t(a)); }
void operator delete[](void* p, size_t n, std::align_val_t a) noexcept { Release(p, FormArray, n, size_t(a)); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept
{
    Release(p, FormScalar, SIZE_MAX, size_t(a));
}
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept
{
    Release(p, FormArray, SIZE_MAX, size_t(a));
}
