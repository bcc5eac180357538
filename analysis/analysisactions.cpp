/*
 * Guards and opens four modal analysis dialogs. The two comparison functions share one template
 * and report true once their dialog has run, whatever button closed it. The two explorers read
 * their starting values from the transform's parameters, which they look up by key, and report
 * what applyTo returns after OK. Unsuitable inputs bring up a warning, while a null node or a
 * missing parameter gives a plain false.
 */
#include "analysis/analysisactions.h"

#include "analysis/comparedatasetsdialog.h"
#include "analysis/compareheadersdialog.h"
#include "analysis/exploreduplicatesdialog.h"
#include "analysis/explorekeysdialog.h"
#include "core/dataset.h"
#include "core/ui/dialogservice.h"
#include "core/ui/uihelpers.h"
#include "graph/graphscene.h"
#include "graph/nodeordering.h"
#include "graph/transformnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QGraphicsView>

namespace {
// Passed to the duplicates dialog as the closeness when the match type does not call for the
// fuzziness parameter.
constexpr int ExactMatchCloseness = 100;

// Runs the comparison dialog over the selection when every selected item (two at
// least) is up to date.
template <class Dialog>
bool compareSelected(GraphScene *scene, QWidget *parent)
{
    // This one test stands for both dialogs: the dataset comparison relies on canCompareHeaders as
    // well.
    if (!scene || !scene->canCompareHeaders())
        return false;
    Dialog dialog(parent ? parent : scene->graphView(), scene->nodes(true));
    // The dialog's result is dropped, since nothing is written back after a comparison.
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

bool exploreKeys(TransformNode *node, QWidget *parent)
{
    if (!node)
        return false;
    QList<Node *> inputs = node->upstreamNodes();
    if (inputs.size() != 2) {
        warningBox(parent, QObject::tr("2 inputs are required to explore keys."));
        return false;
    }
    // After the sort the upper node is at index 0, which pairs it with the top key parameter
    // whatever order upstreamNodes gave.
    sortNodesByY(inputs);
    Transform *transform = node->transform();
    const Parameter *top = transform->parameter(transform->topKeyParameterKey());
    const Parameter *bottom = transform->parameter(transform->bottomKeyParameterKey());
    const Parameter *caseSensitive = transform->parameter(transform->caseSensitiveParameterKey());
    // A transform that lacks one of these options cannot be explored; this check also keeps the
    // dereferences below valid.
    if (!top || !bottom || !caseSensitive)
        return false;
    ExploreKeysDialog dialog(parent, inputs.at(0), top->column().value(), inputs.at(1), bottom->column().value(),
                             caseSensitive->toBool());
    if (execDialog(&dialog, QDialog::Rejected) != QDialog::Accepted)
        return false;
    return dialog.applyTo(transform);
}

bool exploreDuplicates(TransformNode *node, QWidget *parent)
{
    if (!node)
        return false;
    const QList<Node *> inputs = node->upstreamNodes();
    if (inputs.size() != 1) {
        warningBox(parent, QObject::tr("An input is required to explore duplicates."));
        return false;
    }
    const Dataset *input = inputs.first()->dataset();
    // Columns are tested before rows, so a dataset with neither gets the message about being
    // empty.
    if (input->hasNoColumns()) {
        warningBox(parent, QObject::tr("Input dataset is empty."));
        return false;
    }
    if (input->isEmpty()) {
        warningBox(parent, QObject::tr("Input dataset has no rows."));
        return false;
    }
    Transform *transform = node->transform();
    const Parameter *columns = transform->parameter(transform->columnsParameterKey());
    const Parameter *matchType = transform->parameter(transform->matchTypeParameterKey());
    const Parameter *fuzziness = transform->parameter(transform->fuzzinessParameterKey());
    const Parameter *caseSensitive = transform->parameter(transform->caseSensitiveParameterKey());
    const Parameter *ignoreSpaces = transform->parameter(transform->ignoreSpacesParameterKey());
    const Parameter *ignorePunctuation = transform->parameter(transform->ignorePunctuationParameterKey());
    // All six parameters are dereferenced below, so one missing is enough to give up, without a
    // warning.
    if (!columns || !matchType || !fuzziness || !caseSensitive || !ignoreSpaces || !ignorePunctuation)
        return false;
    QList<int> checked;
    for (const ColumnNumber &column : columns->columns(true))
        checked.append(column.value());
    // Index 0, or -1 for no choice, gives 100 and ignores the fuzziness; index 1 with a fuzziness
    // of 80 gives 80.
    const int closeness = matchType->currentIndex() <= 0 ? ExactMatchCloseness : fuzziness->toInt();
    ExploreDuplicatesDialog dialog(parent, input, checked, closeness, caseSensitive->toBool(), ignoreSpaces->toBool(),
                                   ignorePunctuation->toBool());
    if (execDialog(&dialog, QDialog::Rejected) != QDialog::Accepted)
        return false;
    return dialog.applyTo(transform);
}
