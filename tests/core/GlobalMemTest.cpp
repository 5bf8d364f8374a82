/*
 * Exercises a handle-based memory allocator through a block's whole life: allocate, lock to reach
 * the bytes, resize, free. Handles are plain numbers, with 0 meaning failure, and they stay the
 * same when the block moves. Bytes that were never written must read as zero, and a freed handle
 * must give null, 0 or no effect.
 */
#include "toolkit/core/GlobalMem.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Checks the half-open range from..to, so (p, 16, 32) looks at bytes 16 to 31.
bool AllZero(const void* p, size_t from, size_t to) {
    auto b = static_cast<const uint8_t*>(p);
    for (size_t i = from; i < to; ++i)
        if (b[i] != 0) return false;
    return true;
}

TEST(GlobalMem, AllocatedBlocksAreZeroFilled) {
    // Compared as a difference, so blocks still alive elsewhere in the process do not matter.
    size_t before = tk::GlobalBlockCount();
    tk::HGLOBAL h = tk::GlobalAlloc(1000);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(tk::GlobalSize(h), 1000u);
    EXPECT_TRUE(AllZero(tk::GlobalLock(h), 0, 1000));
    EXPECT_EQ(tk::GlobalBlockCount(), before + 1);
    tk::GlobalFree(h);
    EXPECT_EQ(tk::GlobalBlockCount(), before);
    EXPECT_EQ(tk::GlobalLock(h), nullptr);
}

TEST(GlobalMem, ResizeKeepsHandleAndContentsAndZeroFillsGrowth) {
    tk::HGLOBAL h = tk::GlobalAlloc(16);
    std::memset(tk::GlobalLock(h), 0xAB, 16);
    // Grow far enough that the block has to move.
    ASSERT_EQ(tk::GlobalReAlloc(h, 1 << 20), h);
    // Locked again after resizing, because the earlier pointer may refer to the old place.
    auto* p = static_cast<uint8_t*>(tk::GlobalLock(h));
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(p[i], 0xAB);
    EXPECT_TRUE(AllZero(p, 16, 1 << 20));
    // Shrink, then grow again: the bytes cut off come back as zero.
    ASSERT_EQ(tk::GlobalReAlloc(h, 8), h);
    ASSERT_EQ(tk::GlobalReAlloc(h, 32), h);
    p = static_cast<uint8_t*>(tk::GlobalLock(h));
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(p[i], 0xAB);
    EXPECT_TRUE(AllZero(p, 8, 32));
    tk::GlobalFree(h);
}

TEST(GlobalMem, ZeroLengthBlocksAndUnknownHandles) {
    tk::HGLOBAL h = tk::GlobalAlloc(0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(tk::GlobalSize(h), 0u);
    // An empty block still has an address; null is what a freed handle gives.
    EXPECT_NE(tk::GlobalLock(h), nullptr);
    ASSERT_EQ(tk::GlobalReAlloc(h, 4), h);
    EXPECT_TRUE(AllZero(tk::GlobalLock(h), 0, 4));
    tk::GlobalFree(h);
    EXPECT_EQ(tk::GlobalReAlloc(h, 4), 0u);
    EXPECT_EQ(tk::GlobalSize(h), 0u);
    tk::GlobalFree(h); // a second free is harmless
}

} // namespace
