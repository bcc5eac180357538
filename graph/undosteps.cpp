/*
 * Keeps the one process-wide pointer to the undo handling, null until one is installed.
 */
#include "graph/undosteps.h"

namespace {
UndoSteps *g_undoSteps = nullptr;
}

UndoSteps::~UndoSteps() = default;

UndoSteps *undoSteps()
{
    return g_undoSteps;
}

UndoSteps *setUndoSteps(UndoSteps *steps)
{
    UndoSteps *previous = g_undoSteps;
    g_undoSteps = steps;
    return previous;
}
