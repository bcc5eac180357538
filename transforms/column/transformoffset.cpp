/*
 * Moves the chosen columns of a copied table by a whole number of rows and leaves the other
 * columns alone. createParameters registers the settings; execute folds amount and direction into
 * one signed shift and then asks, for each cell, which input row supplies its value.
 * parameterStates ties the fill text to the wrap-around flag, since only a shift without
 * wrap-around can leave cells to fill.
 */
#include "transforms/column/transformoffset.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString amountKey = QStringLiteral("Offset_Amount");
const QString directionKey = QStringLiteral("Offset_Direction");
const QString wraparoundKey = QStringLiteral("Wraparound");
const QString newValueKey = QStringLiteral("New_Value");

// The values are positions in the Up/Down list given to the direction parameter, so list and enum
// must keep the same order.
enum OffsetDirection { OffsetUp = 0, OffsetDown = 1 };
}

QSet<QString> TransformOffset::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("shuffle"), QStringLiteral("stagger"), QStringLiteral("offset")};
}

void TransformOffset::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // execute finds this parameter under columnsKey, so the key that newColumnsParameter gives it
    // has to be the same text.
    addParameter(newColumnsParameter(inputs.value(0)));
    auto *amount = new Parameter(ParameterKind::Int, amountKey, QStringLiteral("Offset"), 0, QVariant());
    amount->setHighlightWhenZero(true);
    amount->setToolTip(QStringLiteral("How many rows up or down to offset the selected column(s)."));
    addParameter(amount);
    auto *direction = new Parameter(ParameterKind::Selection, directionKey, QStringLiteral("Direction"),
                                    QStringLiteral("Down"), QStringList{QStringLiteral("Up"), QStringLiteral("Down")});
    direction->setToolTip(QStringLiteral("The offset direction."));
    addParameter(direction);
    auto *wraparound = new Parameter(ParameterKind::Bool, wraparoundKey, QStringLiteral("wraparound"), false,
                                     QVariant());
    wraparound->setToolTip(QStringLiteral("Check to wraparound values pushed off the top or bottom."));
    addParameter(wraparound);
    auto *newValue = new Parameter(ParameterKind::Text, newValueKey, QStringLiteral("New value"), QString(),
                                   QVariant());
    // An empty fill is a normal choice that blanks the vacated cells, so it needs no highlight.
    newValue->setHighlightWhenEmpty(false);
    newValue->setToolTip(QStringLiteral("The value to be set for any newly empty cells."));
    addParameter(newValue);
}

Dataset TransformOffset::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *amount = parameter(amountKey);
    const Parameter *direction = parameter(directionKey);
    const Parameter *wraparound = parameter(wraparoundKey);
    const Parameter *newValue = parameter(newValueKey);
    if (inputs.size() != 1 || !columns || !amount || !direction || !wraparound || !newValue)
        return result;
    // Every value is read from the input, so shifted values never feed each other.
    const Dataset *input = inputs.first()->dataset();
    // Starting from a full copy means the loop below has to write only the cells whose value
    // differs.
    result = *input;

    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    // Row r takes the value of row r + shift; 64 bits, as a document may hold any amount.
    const qint64 shift = selectedIndex(direction, OffsetDown) == OffsetUp ? qint64(amount->toInt())
                                                                          : -qint64(amount->toInt());
    const qint64 rowCount = input->rowCount();
    if (chosen.isEmpty() || shift == 0 || rowCount == 0) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    const bool wrap = wraparound->toBool();
    const QString fill = newValue->toString();
    qint64 changed = 0;
    for (const ColumnIndex column : chosen) {
        for (qint64 r = 0; r < rowCount; ++r) {
            // Down by 2 gives a shift of -2: row 5 takes the value of row 3, and rows 0 and 1
            // point above the table. A negative amount turns the direction round.
            qint64 source = r + shift;
            // In C++ the remainder takes the sign of the dividend, hence the second step. With 5
            // rows, source -7 gives -2, then 3, and the last remainder keeps it at 3. Amounts
            // larger than the table therefore wrap as often as needed.
            if (wrap)
                source = ((source % rowCount) + rowCount) % rowCount;
            // With wrap-around this is true for each row. Without it, a source off either end
            // selects the fill text, and the cast to int is reached only by a source below the row
            // count.
            const bool inside = source >= 0 && source < rowCount;
            const CellText value = inside ? input->cellText(RowIndex(int(source)), column) : CellText(fill);
            // Equal values are neither written nor counted, so shifting a column of identical
            // texts with wrap-around reports no changed cell.
            if (value != input->cellText(RowIndex(int(r)), column)) {
                result.setCell(RowIndex(int(r)), column, value);
                ++changed;
            }
        }
    }

    setSummary(changedCellsSummary(changed, rowCount * chosen.size()));
    return result;
}

QString TransformOffset::description() const
{
    return QStringLiteral("Offset values up or down in the selected column(s).");
}

ParameterStates TransformOffset::parameterStates() const
{
    const Parameter *wraparound = parameter(wraparoundKey);
    if (!wraparound)
        return {};
    // With wrap-around each cell has a source row and the fill text has no effect, so its state is
    // then false.
    return {{newValueKey, !wraparound->toBool()}};
}
