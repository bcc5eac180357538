#pragma once

#include "core/orderedwork.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Room for a large buffer that is filled soon after: on Linux in huge pages where
// the system gives them on request, so that filling it takes one page fault per
// 2 MiB instead of one per 4 KiB (on some virtual machines a fault costs tens of
// microseconds). Smaller buffers come from operator new.
void *allocateBuffer(std::size_t bytes);
void freeBuffer(void *buffer, std::size_t bytes) noexcept;

// An allocator that leaves trivial elements uninitialised when a vector is sized:
// large buffers that worker threads fill are then first written (and their fresh
// pages taken) by those threads, not by the thread that made them.
template <typename T>
struct UninitializedAllocator : std::allocator<T>
{
    using value_type = T;
    T *allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(allocateBuffer(count * sizeof(T)));
    }
    void deallocate(T *at, std::size_t count) noexcept { freeBuffer(at, count * sizeof(T)); }

    template <typename U>
    struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U> &) noexcept
    {
    }
    template <typename U>
    void construct(U *at) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void *>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U *at, Args &&...args)
    {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
};

template <typename T>
using UninitializedVector = std::vector<T, UninitializedAllocator<T>>;

// Runs work(begin, end) over blocks of [0, count) on the worker threads and returns
// when all are done; on the calling thread with one thread or one block.
template <typename Work>
void forRowBlocks(int count, int blockRows, Work &&work)
{
    forRowBlocksInOrder(
        count, blockRows,
        [&work](int begin, int end) {
            work(begin, end);
            return true;
        },
        [](int, int, bool) {});
}

// No word of how far a sort got.
struct NoSortReport
{
    void operator()(qint64, qint64) const {}
};

// std::stable_sort on the worker threads: parts sorted side by side, then merged
// pairwise, each level's merges side by side, each moving its first part aside
// and merging it back with the second, so that the buffer is half the items, as
// std::stable_sort's. Merging takes the earlier part's element first among
// equals, so the order is the one std::stable_sort gives.
//
// report(done, total), on the calling thread, hears how far the sort got (done
// below total) and may end it by throwing; the items are then in no defined order.
template <typename Vector, typename Less, typename Report = NoSortReport>
void parallelStableSort(Vector &items, Less less, int minimumPart, Report report = Report())
{
    const int count = int(items.size());
    const int threads = rowBlockThreads();
    int parts = qMin(threads, count / qMax(minimumPart, 1));
    if (parts <= 1) {
        if constexpr (std::is_same<Report, NoSortReport>::value) {
            std::stable_sort(items.begin(), items.end(), less);
        } else {
            // A merge sort makes about n log2 n comparisons; all on this thread.
            constexpr qint64 ReportEvery = qint64(1) << 17;
            const qint64 expected = qMax<qint64>(1, qint64(count * std::log2(double(qMax(count, 2)))));
            qint64 comparisons = 0;
            std::stable_sort(items.begin(), items.end(), [&](const auto &a, const auto &b) {
                if (++comparisons % ReportEvery == 0)
                    report(qMin(comparisons, expected - 1), expected);
                return less(a, b);
            });
        }
        return;
    }
    // Parts of a few blocks each, the threads' number times a power of two, so
    // that pairs stay even: std::stable_sort's buffer of half a part then stays
    // small and is used again by the next part, instead of half the items held
    // beside the merges' buffer.
    while (parts <= count / qMax(minimumPart, 1) / 2)
        parts *= 2;
    const int firstParts = parts;
    // Sorting the parts and each level of merges share the whole evenly.
    int levels = 0;
    for (int p = parts; p > 1; p = (p + 1) / 2)
        ++levels;
    const qint64 total = qint64(levels + 1) * parts;
    qint64 done = 0;
    const auto step = [&](int, int, bool) {
        ++done;
        if (done < total)
            report(done, total);
    };
    std::vector<int> bounds(size_t(parts) + 1);
    for (int p = 0; p <= parts; ++p)
        bounds[size_t(p)] = int(qint64(count) * p / parts);
    // The parts after a level of merges: each pair one part.
    const auto merged = [count](const std::vector<int> &from) {
        std::vector<int> to;
        for (std::size_t p = 0; p < from.size(); p += 2)
            to.push_back(from[p]);
        if (to.back() != count)
            to.push_back(count);
        return to;
    };
    // The first parts of the pairs go aside: room for the most any level moves,
    // made once.
    std::size_t asideRoom = 0;
    for (std::vector<int> b = bounds; b.size() > 2; b = merged(b)) {
        std::size_t moved = 0;
        for (std::size_t p = 0; p + 2 < b.size(); p += 2)
            moved += std::size_t(b[p + 1] - b[p]);
        asideRoom = std::max(asideRoom, moved);
    }
    forRowBlocksInOrder(
        parts, 1,
        [&](int p, int) {
            std::stable_sort(items.begin() + bounds[size_t(p)], items.begin() + bounds[size_t(p) + 1], less);
            return true;
        },
        step);
    int level = 1;

    Vector aside(asideRoom);
    while (parts > 1) {
        const int pairs = parts / 2;
        // Where each pair's first part goes aside.
        std::vector<int> asideAt(size_t(pairs) + 1, 0);
        for (int pair = 0; pair < pairs; ++pair) {
            asideAt[size_t(pair) + 1] =
                asideAt[size_t(pair)] + bounds[size_t(2 * pair) + 1] - bounds[size_t(2 * pair)];
        }
        forRowBlocksInOrder(pairs, 1, [&](int pair, int) {
            const auto out0 = items.begin() + bounds[size_t(2 * pair)];
            const auto second = items.begin() + bounds[size_t(2 * pair) + 1];
            const auto end = items.begin() + bounds[size_t(2 * pair) + 2];
            const auto first = aside.begin() + asideAt[size_t(pair)];
            const auto firstEnd = std::move(out0, second, first);
            // The output never overtakes the second part's next element.
            auto out = out0;
            auto a = first;
            auto b = second;
            while (a != firstEnd && b != end)
                *out++ = less(*b, *a) ? std::move(*b++) : std::move(*a++);
            std::move(a, firstEnd, out);
            return true;
        }, step);
        ++level;
        done = qint64(level) * firstParts;
        if (done < total)
            report(done, total);
        bounds = merged(bounds);
        parts = int(bounds.size()) - 1;
    }
}
