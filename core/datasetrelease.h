#pragma once

class Dataset;

// Empties the dataset. A large table is freed on a worker thread: freeing millions
// of cells holds the thread that does it for most of a second, which in a run from
// the window is a frozen window. Cells other datasets still share stay theirs.
void releaseDataset(Dataset &dataset);

// Waits until the tables given away so far are freed.
void waitForReleasedDatasets();
