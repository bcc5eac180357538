/*
 * Widens a copy of the input's table by repeating each chosen column, all copies of one source
 * before those of the next. createParameters offers the columns and the count, and execute reads
 * both back by key. The copies are appended one at a time, so that progress is reported between
 * them.
 */
#include "transforms/column/transformcopy.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString copiesKey = QStringLiteral("Copies");
}

QSet<QString> TransformCopy::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("copy"), QStringLiteral("copies"), QStringLiteral("duplicates"),
                        QStringLiteral("clones")};
}

void TransformCopy::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));
    auto *copies = new Parameter(ParameterKind::Int, copiesKey, QStringLiteral("Copies"), 1, QVariant());
    copies->setHighlightWhenZero(true);
    copies->setToolTip(QStringLiteral("The number of copies to make of each selected column."));
    addParameter(copies);
}

Dataset TransformCopy::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *copies = parameter(copiesKey);
    if (inputs.size() != 1 || !columns || !copies)
        return result;
    result = *inputs.first()->dataset();
    const QList<ColumnIndex> sources = chosenColumnIndexes(columns);
    const qint64 copiesEach = copies->toInt();
    // Nothing chosen, or a count of zero or less, leaves the table as it is.
    if (sources.isEmpty() || copiesEach <= 0) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    // A count from a document may be huge: progress after every copy lets the memory
    // guard end the run with its message before the table outgrows memory.
    const qint64 total = copiesEach * sources.size();
    // Names are carried over only when the table has a header, so a table without one does not
    // gain one here.
    const bool named = result.hasHeader();
    qint64 added = 0;
    // Copies go after the last column, so the source indexes stay valid while the table grows.
    // Columns a and b with two copies each add a, a, b, b.
    for (const ColumnIndex source : sources) {
        const QString name = named ? result.header().value(source.value()) : QString();
        // added runs on across both loops: with two sources and three copies, progress goes from 0
        // to 5/6 in steps of 1/6, and the final 6 goes into the summary.
        for (qint64 copy = 0; copy < copiesEach; ++copy, ++added) {
            emit processed(double(added) / double(total));
            // The copies share their cells with the source column.
            result.appendColumnsOf(result, QList<int>{source.value()});
            const int target = result.lastColumnIndex().value();
            if (named)
                result.setColumnName(ColumnIndex(target), name);
        }
    }

    setSummary(countSummary(added, QStringLiteral("col"), QStringLiteral("cols"), QStringLiteral("added")));
    return result;
}

QString TransformCopy::description() const
{
    return QStringLiteral("Copy selected columns.");
}
