#include "analysis/analysisactions.h"

#include "analysis/comparedatasetsdialog.h"
#include "analysis/compareheadersdialog.h"
#include "core/ui/dialogservice.h"
#include "graph/graphscene.h"

#include <QGraphicsView>

namespace {
// Runs the comparison dialog over the selection when every selected item (two at
// least) is up to date.
template <class Dialog>
bool compareSelected(GraphScene *scene, QWidget *parent)
{
    if (!scene || !scene->canCompareHeaders())
        return false;
    Dialog dialog(parent ? parent : scene->graphView(), scene->nodes(true));
    execDialog(&dialog, QDialog::Rejected);
    return true;
}
}

bool compareSelectedDatasets(GraphScene *scene, QWidget *parent)
{
    return compareSelected<CompareDatasetsDialog>(scene, parent);
}

bool compareSelectedHeaders(GraphScene *scene, QWidget *parent)
{
    return compareSelected<CompareHeadersDialog>(scene, parent);
}
