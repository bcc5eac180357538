#include "core/datasetrelease.h"

#include "core/dataset.h"

#include <QThreadPool>

namespace {
// A smaller table is freed in place: quicker than handing it over.
constexpr int RowsFreedInPlace = 20000;

QThreadPool &releasePool()
{
    // One thread: freeing is bound by the allocator, and must not take the cores
    // the run works on.
    static QThreadPool *const pool = [] {
        static QThreadPool one;
        one.setMaxThreadCount(1);
        return &one;
    }();
    return *pool;
}
}

void releaseDataset(Dataset &dataset)
{
    if (dataset.rowCount() < RowsFreedInPlace) {
        dataset.clear();
        return;
    }
    auto *table = new Dataset(std::move(dataset));
    dataset.clear();
    releasePool().start([table] { delete table; });
}

void waitForReleasedDatasets()
{
    releasePool().waitForDone();
}
