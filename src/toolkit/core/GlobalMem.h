#pragma once
// Movable global memory blocks addressed by handle. Blocks are zero-filled when
// allocated and when grown; resizing keeps the handle and the contents.
#include <cstddef>
#include <cstdint>

namespace tk {

using HGLOBAL = uint32_t; // 0 = no block

HGLOBAL GlobalAlloc(size_t bytes);
// Resizes in place: the handle stays, contents are kept, new bytes are zero.
// Returns the handle, or 0 when the handle is unknown or memory ran out.
HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes);
void GlobalFree(HGLOBAL h);
// Address of the block; valid until the next resize or free of that block.
void* GlobalLock(HGLOBAL h);
size_t GlobalSize(HGLOBAL h);
// Number of blocks alive (for leak checks in tests).
size_t GlobalBlockCount();

} // namespace tk
