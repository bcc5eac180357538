/*
 * Copies the input table and replaces header names position by position, leaving the cells alone.
 * The parameter made in createParameters supplies the new names as a list that execute lines up
 * with the current column names. After writing the header, execute counts equal names and adds an
 * info message for each one used more than once; duplicates are reported, not prevented.
 */
#include "transforms/column/transformrenamecols.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <QMap>

namespace {
const QString renameColumnsKey = QStringLiteral("RenameColumns");
}

QSet<QString> TransformRenameCols::keywords() const
{
    return Transform::keywords() + QSet<QString>{QStringLiteral("headers"), QStringLiteral("renames")};
}

void TransformRenameCols::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *renames = new Parameter(ParameterKind::RenameColumns, renameColumnsKey, QStringLiteral("Columns"),
                                  inputs.value(0));
    renames->setToolTip(QStringLiteral("Columns to be renamed."));
    addParameter(renames);
}

Dataset TransformRenameCols::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *renames = parameter(renameColumnsKey);
    if (!renames) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    result = *inputs.first()->dataset();

    QStringList names = result.columnNames();
    const QStringList newNames = renames->resolvedColumnRenames();
    int renamed = 0;
    // The shorter list sets the limit: columns beyond the end of newNames keep their name, and
    // surplus new names are ignored.
    for (int i = 0; i < qMin(names.size(), newNames.size()); ++i) {
        // Only real differences count, so a column "renamed" to the name it already has does not
        // show up in the summary.
        if (newNames.at(i) != names.at(i)) {
            names[i] = newNames.at(i);
            ++renamed;
        }
    }
    // Also without a rename, so that the result always has a header.
    result.setHeader(names);

    // A map keeps the names in ascending order of their UTF-16 code units.
    QMap<QString, int> occurrences;
    // qAsConst keeps the range loop from detaching the list, whose data may be shared with the
    // header just set.
    for (const QString &name : qAsConst(names))
        ++occurrences[name];
    // The final names are counted, not just the new ones, so duplicates already present in the
    // input are reported too. The names a, b, b give one message, for 2 columns named 'b'.
    for (auto it = occurrences.constBegin(); it != occurrences.constEnd(); ++it) {
        if (it.value() > 1)
            addInfo(QStringLiteral("%1 columns named '%2'").arg(intToString(it.value(), true), it.key()));
    }

    setSummary(countSummary(renamed, QStringLiteral("col"), QStringLiteral("cols"), QStringLiteral("renamed")));
    return result;
}

QString TransformRenameCols::description() const
{
    return QStringLiteral("Rename column headers.");
}
