/*
 * Hands out numbered handles for heap blocks and finds them again in one static table. Callers
 * keep the handle, since a resize may move the block and make a pointer from GlobalLock stale.
 */
#include "toolkit/core/GlobalMem.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace tk {
namespace {

struct Block {
    void* Ptr;
    size_t Size;
};

std::unordered_map<HGLOBAL, Block>& Table() {
    static std::unordered_map<HGLOBAL, Block> table;
    return table;
}
HGLOBAL NextHandle = 1;

} // namespace

HGLOBAL GlobalAlloc(size_t bytes) {
    // calloc of 0 bytes may give null; one byte keeps every live block addressable.
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p) return 0;
    HGLOBAL h = NextHandle++;
    // 0 means no block, so the counter skips it when it wraps.
    if (NextHandle == 0) NextHandle = 1;
    Table()[h] = Block{p, bytes};
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes) {
    auto it = Table().find(h);
    if (it == Table().end()) return 0;
    Block& b = it->second;
    void* p = std::realloc(b.Ptr, bytes ? bytes : 1);
    if (!p) return 0;
    // realloc leaves added bytes undefined, so they are cleared here, before Size changes: from 4
    // to 10 bytes, 6 are zeroed at offset 4.
    if (bytes > b.Size) std::memset(static_cast<char*>(p) + b.Size, 0, bytes - b.Size);
    b.Ptr = p;
    b.Size = bytes;
    return h;
}

void GlobalFree(HGLOBAL h) {
    auto it = Table().find(h);
    if (it == Table().end()) return;
    std::free(it->second.Ptr);
    Table().erase(it);
}

void* GlobalLock(HGLOBAL h) {
    auto it = Table().find(h);
    return it == Table().end() ? nullptr : it->second.Ptr;
}

size_t GlobalSize(HGLOBAL h) {
    auto it = Table().find(h);
    return it == Table().end() ? 0 : it->second.Size;
}

size_t GlobalBlockCount() { return Table().size(); }

} // namespace tk
