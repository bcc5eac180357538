#pragma once

#include "core/orderedwork.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// An allocator that leaves trivial elements uninitialised when a vector is sized:
// large buffers that worker threads fill are then first written (and their fresh
// pages taken) by those threads, not by the thread that made them.
template <typename T>
struct UninitializedAllocator : std::allocator<T>
{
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

// std::stable_sort on the worker threads: parts sorted side by side, then merged
// pairwise, each level's merges side by side. Merging takes the earlier part's
// element first among equals, so the order is the one std::stable_sort gives.
template <typename Vector, typename Less>
void parallelStableSort(Vector &items, Less less, int minimumPart)
{
    const int count = int(items.size());
    const int threads = rowBlockThreads();
    int parts = qMin(threads, count / qMax(minimumPart, 1));
    if (parts <= 1) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    std::vector<int> bounds(size_t(parts) + 1);
    for (int p = 0; p <= parts; ++p)
        bounds[size_t(p)] = int(qint64(count) * p / parts);
    forRowBlocks(parts, 1, [&](int p, int) {
        std::stable_sort(items.begin() + bounds[size_t(p)], items.begin() + bounds[size_t(p) + 1], less);
    });

    Vector merged(items.size());
    Vector *from = &items;
    Vector *to = &merged;
    while (parts > 1) {
        const int pairs = (parts + 1) / 2;
        forRowBlocks(pairs, 1, [&](int pair, int) {
            const auto at = [&](int p) { return from->begin() + bounds[size_t(p)]; };
            const int first = 2 * pair;
            const int last = qMin(first + 2, parts);
            auto out = to->begin() + bounds[size_t(first)];
            if (last - first == 2) {
                std::merge(std::make_move_iterator(at(first)), std::make_move_iterator(at(first + 1)),
                           std::make_move_iterator(at(first + 1)), std::make_move_iterator(at(last)), out, less);
            } else {
                std::move(at(first), at(last), out);
            }
        });
        std::vector<int> kept;
        for (int p = 0; p <= parts; p += 2)
            kept.push_back(bounds[size_t(p)]);
        if (kept.back() != count)
            kept.push_back(count);
        bounds.swap(kept);
        parts = int(bounds.size()) - 1;
        std::swap(from, to);
    }
    if (from != &items)
        items.swap(*from);
}
