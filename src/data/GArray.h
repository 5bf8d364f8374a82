#pragma once
// Growable arrays kept in one global memory block. GArray holds fixed-size
// records by value; GArrObj holds object references and owns the objects.
// Storage is one contiguous run (a flat address space needs no 64 KB segments),
// so the points of one outline can be handed on as a plain array.
#include <cstdint>
#include <vector>

#include "toolkit/core/GlobalMem.h"

// Large pages, where the system gives them on request: the first touch of a
// big block of records is then some hundred times fewer page faults. The
// block should start on a LargePageBytes boundary; only whole large pages of
// it are asked for.
constexpr size_t LargePageBytes = 2 << 20;
void AskForLargePages(void* block, size_t bytes);

// The root of every object a GArrObj can own.
class GObject {
public:
    virtual ~GObject() = default;
};

class GArray : public GObject {
public:
    GArray(int32_t initialCapacity, int32_t delta, int32_t itemSize);
    ~GArray() override;
    GArray(const GArray&) = delete;
    GArray& operator=(const GArray&) = delete;

    // Appends a copy of ItemSize bytes at item.
    void Add(const void* item);
    // Address of element index. Out of range: reported on the trace line, and
    // the address of a zeroed scratch element (never memory outside the array).
    void* At(int32_t index);
    template <class T> T& Item(int32_t index) { return *static_cast<T*>(At(index)); }
    // The elements as one run (Count of them); null when the array is empty.
    void* Data();
    int32_t LastIndex() const { return Count - 1; }

    tk::HGLOBAL Items = 0;
    int32_t ItemSize;
    int32_t Count = 0;
    int32_t Capacity;
    int32_t Delta;

private:
    std::vector<uint8_t> Scratch;
};

class GArrObj : public GObject {
public:
    GArrObj(int32_t initialCapacity, int32_t delta);
    ~GArrObj() override; // Clear, then release the block
    GArrObj(const GArrObj&) = delete;
    GArrObj& operator=(const GArrObj&) = delete;

    void Add(GObject* obj);
    // 0 <= index <= Count is the caller's to keep.
    void Insert(int32_t index, GObject* obj);
    // The run index .. index + n - 1 must lie inside the array (the caller's to keep).
    void Delete(int32_t index, int32_t n, bool freeThem);
    // The reference at index; out of range: reported, and null.
    GObject* At(int32_t index) const;
    template <class T> T* Get(int32_t index) const { return static_cast<T*>(At(index)); }
    // Overwrites the reference without freeing the old object (0 <= index < Count).
    void PutAt(int32_t index, GObject* obj);
    // Frees every object and empties the array; it stays usable.
    void Clear();
    int32_t LastIndex() const { return Count - 1; }

    tk::HGLOBAL Items = 0;
    int32_t Count = 0;
    int32_t Capacity;
    int32_t Delta;

private:
    GObject** Slots() const;
    void Grow();
};
