#include "transforms/analysis/transformtotal.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/analysis/analysisparameters.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <QHash>

namespace {
const QString autoNewNameKey = QStringLiteral("Auto_New_Name");
const QString newNameKey = QStringLiteral("New_Name");
const QString columnKey = QStringLiteral("Column");
const QString byKey = QStringLiteral("By");

// Cells that are no numbers are listed up to this many, then counted.
constexpr int MaxListedFailures = 4;
}

QSet<QString> TransformTotal::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("sumif"),      QStringLiteral("columns"), QStringLiteral("rows"),
                        QStringLiteral("by"),         QStringLiteral("cumulative"), QStringLiteral("running"),
                        QStringLiteral("totals")};
}

void TransformTotal::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newAutoNewNameParameter());
    addParameter(newNewNameParameter(displayName()));
    Node *source = inputs.value(0);

    auto *column = new Parameter(ParameterKind::SingleColumn, columnKey, QStringLiteral("Column"), source);
    column->preselectOnlyColumn();
    column->setToolTip(QStringLiteral("Create a running total for this column."));
    addParameter(column);

    auto *by = new Parameter(ParameterKind::SingleColumn, byKey, QStringLiteral("By"), source);
    by->setColumnRequired(false);
    by->setToolTip(QStringLiteral("Maintain a separate running total for each value in this column.\n"
                                  "Leave as %1 if you only want a single running total.")
                       .arg(by->noneText()));
    addParameter(by);
}

Dataset TransformTotal::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *autoNewName = parameter(autoNewNameKey);
    const Parameter *newName = parameter(newNameKey);
    const Parameter *column = parameter(columnKey);
    const Parameter *by = parameter(byKey);
    if (!autoNewName || !newName || !column || !by)
        return result;

    const Dataset *input = inputs.first()->dataset();
    result = *input;
    result.addColumn();
    const int totalColumn = result.lastColumnIndex().value();

    ColumnNumber number = column->column();
    if (number.isValid() && !isKeyColumnOf(column, number, input))
        number = ColumnNumber();
    int totalled = 0;
    if (number.isValid()) {
        const ColumnIndex source = numberToIndex(number);
        ColumnNumber byNumber = by->column();
        if (byNumber.isValid() && !isKeyColumnOf(by, byNumber, input))
            byNumber = ColumnNumber();
        const bool grouped = byNumber.isValid();
        const ColumnIndex byColumn = numberToIndex(byNumber);

        double runningTotal = 0.0;
        QHash<QString, double> groupTotals;
        int failures = 0;
        QStringList failureLines;
        const int rowCount = input->rowCount();
        for (int r = 0; r < rowCount; ++r) {
            reportProgress(r, rowCount);
            const QString &text = input->cell(RowIndex(r), source);
            bool ok = false;
            const double value = textToDouble(text, false, true, &ok);
            // Keys are the cells exactly as stored: case and blanks make groups of their own.
            double &total = grouped ? groupTotals[input->cell(RowIndex(r), byColumn)] : runningTotal;
            if (ok) {
                total += value;
                ++totalled;
            } else if (++failures <= MaxListedFailures) {
                failureLines.append(
                    QStringLiteral("'%1' is not a numerical value in row %2.").arg(text, QString::number(r + 1)));
            }
            result.setCell(RowIndex(r), ColumnIndex(totalColumn), doubleToString(total, false, 10, true));
        }

        if (failures > failureLines.size())
            failureLines.append(unlistedLine(failures - failureLines.size()));
        for (const QString &line : qAsConst(failureLines))
            addWarning(line);
    }

    QString name = newName->toString();
    if (autoNewName->toBool()) {
        name = number.isValid() ? QStringLiteral("Total ") + result.columnNames().at(numberToIndex(number).value())
                                : QStringLiteral("Total");
    }
    setLastColumnName(result, name);
    setSummary(countText(totalled, QStringLiteral("row"), QStringLiteral("rows")) + QStringLiteral(" totalled"));
    return result;
}

QString TransformTotal::description() const
{
    return QStringLiteral("Add a new column with a running (cumulative) total of the selected column.");
}

ParameterStates TransformTotal::parameterStates() const
{
    return newNameStates(*this);
}
