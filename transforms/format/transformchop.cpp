#include "transforms/format/transformchop.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString lengthKey = QStringLiteral("Length");
const QString fromKey = QStringLiteral("From");
} // namespace

QSet<QString> TransformChop::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("chops"),   QStringLiteral("removes"), QStringLiteral("characters"),
                        QStringLiteral("lengths"), QStringLiteral("starts"),  QStringLiteral("ends")};
}

void TransformChop::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));
    auto *length = new Parameter(ParameterKind::Int, lengthKey, QStringLiteral("Length"), 1, QVariant());
    length->setToolTip(QStringLiteral("The number of characters to remove."));
    addParameter(length);
    addParameter(newTextSideParameter(fromKey, QStringLiteral("From"),
                                      QStringLiteral("Whether to remove from the start or end.")));
}

Dataset TransformChop::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *length = parameter(lengthKey);
    const Parameter *from = parameter(fromKey);
    if (!columns || !length || !from) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    result = *inputs.first()->dataset();
    const bool fromEnd = selectedIndex(from, AtStart) == AtEnd;
    const int n = length->toInt();
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    if (chosen.isEmpty() || n < 1) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    const auto chop = [n, fromEnd](RowIndex, const QString &cell, QString *chopped) {
        if (cell.isEmpty())
            return false;
        // A character above U+FFFF that the cut would halve goes whole.
        if (fromEnd)
            *chopped = cell.left(characterBoundary(cell, qint64(cell.size()) - n, false));
        else
            *chopped = cell.mid(characterBoundary(cell, n, true));
        return true;
    };
    const CellCounts counts = rewriteCellsInBlocks(result, chosen, [&chop] { return Rewrite(chop); });
    setSummary(changedCellsSummary(counts.changed, counts.changed + counts.unchanged));
    return result;
}

QString TransformChop::description() const
{
    return QStringLiteral("Remove a number of characters from the start or end of the selected column(s).");
}
