#include "core/parallelsort.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
#ifdef __linux__
constexpr std::size_t HugePage = std::size_t(2) << 20;
// Below this a buffer gains little from huge pages, and rounding it up to whole
// ones would waste a noticeable share of it.
constexpr std::size_t HugeBufferBytes = 2 * HugePage;

bool inHugePages(std::size_t bytes)
{
    return bytes >= HugeBufferBytes;
}

std::size_t hugePageBytes(std::size_t bytes)
{
    return (bytes + HugePage - 1) / HugePage * HugePage;
}
#endif
}

void *allocateBuffer(std::size_t bytes)
{
#ifdef __linux__
    if (inHugePages(bytes)) {
        const std::size_t rounded = hugePageBytes(bytes);
        void *buffer = std::aligned_alloc(HugePage, rounded);
        if (!buffer)
            throw std::bad_alloc();
        // Only advice: refused, the buffer takes ordinary pages.
        madvise(buffer, rounded, MADV_HUGEPAGE);
        return buffer;
    }
#endif
    return ::operator new(bytes);
}

void freeBuffer(void *buffer, std::size_t bytes) noexcept
{
#ifdef __linux__
    if (inHugePages(bytes)) {
        std::free(buffer);
        return;
    }
#endif
    ::operator delete(buffer);
}
