#include "core/datasetrelease.h"

#include "core/dataset.h"

#include <QThreadPool>

namespace {
// Fewer rows are freed at once, faster than handing them over.
constexpr int RowsFreedInPlace = 20000;

QThreadPool &releasePool()
{
    // One thread: freeing is bound by the allocator, and must not take the cores
    // the run works on.
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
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
