#include "core/parallelsort.h"

#include <cstdint>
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
        // A mapping of its own, so that the advice ends with the buffer: advised
        // memory given back to malloc's heap would put the table's cells, made
        // there later, in huge pages that the system then collapses and splits
        // while they are read.
        const std::size_t rounded = hugePageBytes(bytes);
        const std::size_t mapped = rounded + HugePage;
        void *base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            throw std::bad_alloc();
        // Aligned to a huge page; the spare room on either side is given back.
        const auto start = reinterpret_cast<std::uintptr_t>(base);
        const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
        if (aligned > start)
            munmap(base, aligned - start);
        const std::size_t tail = start + mapped - (aligned + rounded);
        if (tail > 0)
            munmap(reinterpret_cast<void *>(aligned + rounded), tail);
        void *buffer = reinterpret_cast<void *>(aligned);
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
        munmap(buffer, hugePageBytes(bytes));
        return;
    }
#endif
    ::operator delete(buffer);
}
