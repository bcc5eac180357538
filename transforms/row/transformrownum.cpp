#include "transforms/row/transformrownum.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

namespace {
const QString newNameKey = QStringLiteral("New_Name");
const QString startAtKey = QStringLiteral("Start_At");
const QString incrementKey = QStringLiteral("Increment");
const QString everyKey = QStringLiteral("Every");

Parameter *newIntParameter(const QString &key, const QString &label, int minimum, int maximum,
                           const QString &toolTip)
{
    auto *p = new Parameter(ParameterKind::Int, key, label, 1, QVariant());
    p->setMinimumInt(minimum);
    p->setMaximumInt(maximum);
    p->setToolTip(toolTip);
    return p;
}
}

QSet<QString> TransformRowNum::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("lines"),      QStringLiteral("columns"), QStringLiteral("new"),
                        QStringLiteral("starting"),   QStringLiteral("every"),   QStringLiteral("increments"),
                        QStringLiteral("numbering"),  QStringLiteral("numbers")};
}

void TransformRowNum::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newNewNameParameter(displayName()));
    addParameter(newIntParameter(startAtKey, QStringLiteral("Start at"), -999999999, 999999999,
                                 QStringLiteral("Start numbering at.")));
    addParameter(newIntParameter(incrementKey, QStringLiteral("Increment"), -999999, 999999,
                                 QStringLiteral("How much to increment by.")));
    addParameter(newIntParameter(
        everyKey, QStringLiteral("Every"), 1, 999999999,
        QStringLiteral("How often to increment (e.g. set to 5 to increment once every 5 rows.")));
}

Dataset TransformRowNum::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    result = *inputs.first()->dataset();
    const Parameter *newName = parameter(newNameKey);
    const Parameter *startAt = parameter(startAtKey);
    const Parameter *increment = parameter(incrementKey);
    const Parameter *every = parameter(everyKey);
    if (!newName || !startAt || !increment || !every)
        return result;

    result.addColumn();
    const ColumnIndex newColumn = result.lastColumnIndex();
    if (!newName->toString().isEmpty())
        result.setColumnName(newColumn, newName->toString());
    // 64 bits, so that no start, increment and row count a document can hold
    // overflow; an interval below 1 from a document counts as 1.
    const qint64 start = startAt->toInt();
    const qint64 step = increment->toInt();
    const int interval = qMax(1, every->toInt());
    const int rowCount = result.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        result.setCell(RowIndex(r), newColumn, QString::number(start + (r / interval) * step));
    }
    setSummary(countText(rowCount, QStringLiteral("row"), QStringLiteral("rows")) + QStringLiteral(" numbered"));
    return result;
}

QString TransformRowNum::description() const
{
    return QStringLiteral("Add a new column with the row number.");
}
