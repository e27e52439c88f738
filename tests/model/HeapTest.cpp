// The heap keeps memory the program frees for the program's next allocations, so an edit that
// replaces a whole animation's frame arrays does not take fresh pages from the system every time.
#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KARST_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KARST_OWN_ALLOCATOR 1
#endif

namespace {

TEST(HeapTest, FreedMemoryStaysInTheProcessForReuse) {
#if defined(__GLIBC__) && !defined(KARST_OWN_ALLOCATOR)
    karst::KeepFreedMemoryForReuse();
    const std::size_t before = mallinfo2().arena;
    {
        // 64 blocks of 1 MB, as a long animation's frame arrays are many blocks of tens of kB.
        std::vector<std::vector<char>> blocks(64);
        for (auto& b : blocks)
            b.assign(std::size_t{1} << 20, 1);
    }
    const struct mallinfo2 after = mallinfo2();
    EXPECT_GE(after.arena, before + (std::size_t{60} << 20)) << "the freed blocks went back to the system";
    EXPECT_GE(after.fordblks, std::size_t{60} << 20);
#else
    GTEST_SKIP() << "the C library's heap has no such setting here";
#endif
}

} // namespace
