/*
 * Keeps each growable array in one global block: GArray copies fixed-size records into it, GArrObj
 * stores pointers to objects and deletes them with itself. When Count reaches Capacity, an
 * addition reallocates the block with Delta more slots, so addresses taken before it may be stale
 * afterwards. The methods therefore lock the handle anew at each use. An index out of range is
 * traced by At, but only asserted by the methods that change the object array.
 */
#include "data/GArray.h"

#include <cassert>
#include <cstring>
#include <sys/mman.h>

#include "data/Helpers.h"

namespace {

size_t Bytes(int32_t count, int32_t itemSize) {
    return static_cast<size_t>(count) * static_cast<size_t>(itemSize);
}

uint8_t* Lock(tk::HGLOBAL h) { return static_cast<uint8_t*>(tk::GlobalLock(h)); }

} // namespace

void AskForLargePages(void* block, size_t bytes) {
    // The start is rounded up and the end down, so the advice stays inside the block. With 2 MiB
    // pages, a block from 3 to 7 MiB gives 4 to 6 MiB, and one from 3 to 4 MiB gives nothing.
    const auto from = (reinterpret_cast<uintptr_t>(block) + LargePageBytes - 1) & ~(LargePageBytes - 1);
    const auto to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(LargePageBytes - 1);
    // Only advice: without large pages the block is as good, only slower to touch first.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// ---- GArray ----

GArray::GArray(int32_t initialCapacity, int32_t delta, int32_t itemSize)
    : ItemSize(itemSize), Capacity(initialCapacity), Delta(delta), Scratch(static_cast<size_t>(itemSize)) {
    assert(itemSize > 0 && initialCapacity >= 0 && delta > 0);
    Items = tk::GlobalAlloc(Bytes(Capacity, ItemSize));
}

GArray::~GArray() { tk::GlobalFree(Items); }

void GArray::Add(const void* item) {
    if (Count == Capacity) {
        Capacity += Delta;
        Items = tk::GlobalReAlloc(Items, Bytes(Capacity, ItemSize)); // new bytes come zeroed
    }
    std::memcpy(Lock(Items) + Bytes(Count, ItemSize), item, static_cast<size_t>(ItemSize));
    ++Count;
}

void* GArray::At(int32_t index) {
    if (index < 0 || index >= Count) {
        ScreenTrace(index, "Error index");
        // Cleared at each miss, because a caller may have written through the address returned
        // last time.
        std::memset(Scratch.data(), 0, Scratch.size());
        return Scratch.data();
    }
    return Lock(Items) + Bytes(index, ItemSize);
}

void* GArray::Data() { return Count ? Lock(Items) : nullptr; }

// ---- GArrObj ----

GArrObj::GArrObj(int32_t initialCapacity, int32_t delta) : Capacity(initialCapacity), Delta(delta) {
    assert(initialCapacity >= 0 && delta > 0);
    Items = tk::GlobalAlloc(Bytes(Capacity, sizeof(GObject*)));
}

GArrObj::~GArrObj() {
    Clear();
    tk::GlobalFree(Items);
}

GObject** GArrObj::Slots() const { return reinterpret_cast<GObject**>(tk::GlobalLock(Items)); }

void GArrObj::Grow() {
    Capacity += Delta;
    Items = tk::GlobalReAlloc(Items, Bytes(Capacity, sizeof(GObject*)));
}

void GArrObj::Add(GObject* obj) { Insert(Count, obj); }

void GArrObj::Insert(int32_t index, GObject* obj) {
    assert(index >= 0 && index <= Count);
    if (Count == Capacity) Grow();
    // Fetched after Grow, which may have moved the block.
    GObject** s = Slots();
    for (int32_t i = Count; i > index; --i) s[i] = s[i - 1]; // last towards first
    s[index] = obj;
    ++Count;
}

void GArrObj::Delete(int32_t index, int32_t n, bool freeThem) {
    assert(index >= 0 && n >= 0 && index + n <= Count);
    GObject** s = Slots();
    if (freeThem)
        for (int32_t i = index; i < index + n; ++i) delete s[i];
    for (int32_t i = index; i + n < Count; ++i) s[i] = s[i + n];
    Count -= n;
    for (int32_t i = Count; i < Count + n; ++i) s[i] = nullptr; // spare slots stay zero
    // Whole Deltas of spare room are given back: with Delta 10, Capacity 30 and Count 12, spare is
    // 18 and Capacity becomes 20. With Count 10 it becomes 10, and the next insert grows again.
    if (Capacity - Delta >= Count) {
        int32_t spare = Capacity - Count;
        Capacity = Count + spare % Delta;
        Items = tk::GlobalReAlloc(Items, Bytes(Capacity, sizeof(GObject*)));
    }
}

GObject* GArrObj::At(int32_t index) const {
    if (index < 0 || index >= Count) {
        ScreenTrace(index, "Error index");
        return nullptr;
    }
    return Slots()[index];
}

void GArrObj::PutAt(int32_t index, GObject* obj) {
    assert(index >= 0 && index < Count);
    Slots()[index] = obj;
}

void GArrObj::Clear() {
    GObject** s = Slots();
    for (int32_t i = 0; i < Count; ++i) delete s[i];
    tk::GlobalFree(Items);
    // Grow needs a handle to reallocate and the destructor one to free, so the block is replaced,
    // not just dropped.
    Items = tk::GlobalAlloc(0);
    Count = 0;
    Capacity = 0;
}
