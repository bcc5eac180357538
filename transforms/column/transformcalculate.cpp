/*
 * Appends one column to a copy of the input and fills it by running calculateCell on each row.
 * createParameters builds the options, parameterStates says which of them apply, and execute reads
 * them back by the same keys. What holds for the whole run is settled first in a CalculateSetup,
 * which the blocks of rows then share without changing it. Storing the cells and summing the
 * tallies follow block by block, and the header, warnings and summary come last, from the finished
 * totals.
 */
#include "transforms/column/transformcalculate.h"

#include "core/dataset.h"
#include "core/datetext.h"
#include "core/numbertext.h"
#include "core/orderedwork.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "transforms/column/calculateoperations.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <vector>

namespace {

// These keys tie the options added in createParameters to the lookups in parameterStates and
// execute. A key changed for only one side leaves its lookup null, and both methods then return
// early.
const QString autoNewNameKey = QStringLiteral("Auto_New_Name");
const QString newNameKey = QStringLiteral("New_Name");
const QString operationKey = QStringLiteral("Operation");
const QString column1Key = QStringLiteral("Column1");
const QString type2Key = QStringLiteral("Type2");
const QString column2Key = QStringLiteral("Column2");
const QString constant2Key = QStringLiteral("Constant2");

// Positions in the Type2 list.
constexpr int Type2Column = 0;
// Must follow the order of the list that createParameters gives the option: "Column" first,
// "Constant" second.
constexpr int Type2Constant = 1;

QString summaryText(int succeeded, int failed)
{
    return QStringLiteral("%1 calculations succeeded, %2 failed")
        .arg(intToString(succeeded, true), intToString(failed, true));
}

// The column a column option names in data; an invalid index when none is chosen
// or data no longer holds it.
ColumnIndex chosenColumn(const Parameter *p, const Dataset &data)
{
    // The option holds a column number, turned into an index here. The upper bound matters when
    // the input has lost columns since the choice was made: index 4 passes with 5 columns but not
    // with 4.
    const ColumnIndex index = numberToIndex(p->column());
    return index.isValid() && index.value() < data.columnCount() ? index : ColumnIndex();
}

} // namespace

TransformCalculate::TransformCalculate() : TransformOf(TransformType::Calculate) {}

QSet<QString> TransformCalculate::keywords() const
{
    QSet<QString> words = Transform::keywords();
    static const char *const fixedWords[] = {
        "arithmetic", "calculate", "compute",   "days",        "difference", "columns",   "times",   "sum",
        "minus",      "plus",      "dates",     "calendar",    "logarithm",  "unary",     "binary",  "julian",
        "add",        "subtract",  "multiply",  "product",     "divide",     "power",     "exponent", "ceiling",
        "modulus",    "absolute",  "weeks",     "months",      "years",      "seconds",   "milliseconds",
        "milli",      "increment", "decrement", "floor",       "leap",       "length",    "rounding",
        "levenshtein", "maximum",  "minimum",   "or",          "and",        "xor",       "boolean", "sign",
        "unix",       "1970",      "timestamp", "datetime",    "epoch",      "variables", "formula", "put",
        "indexof",    "lastindexof", "find",    "substring",   "quarter",    "words",
    };
    for (const char *word : fixedWords)
        words.insert(QString::fromLatin1(word));
    // The last word of each operation's name: "add" for "+ Add".
    for (const CalculateOperation op : calculateOperations()) {
        // A name without a space gives a single part and is kept whole, so "DayOfWeek" becomes
        // "dayofweek". The set absorbs words already in the fixed list, such as "add".
        const QStringList parts = calculateOperationName(op).split(QLatin1Char(' '));
        words.insert(parts.last().toLower());
    }
    return words;
}

QString TransformCalculate::description() const
{
    return QStringLiteral("Perform calculations on 1 or 2 columns to create a new column.");
}

void TransformCalculate::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // value(0) gives null for an empty list, so the options are created even with no input; the
    // two column options then receive a null node.
    Node *first = inputs.value(0);

    addParameter(newAutoNewNameParameter());
    addParameter(newNewNameParameter(displayName()));

    // The list keeps the order of calculateOperations, so its first entry is the default here and
    // also the one execute falls back to.
    QStringList operationNames;
    for (const CalculateOperation op : calculateOperations())
        operationNames << calculateOperationName(op);
    auto *operation = new Parameter(ParameterKind::Selection, operationKey, QStringLiteral("Operation"),
                                    operationNames.first(), operationNames);
    operation->setToolTip(QStringLiteral("The operation to perform.\nClick the help (?) button for details."));
    addParameter(operation);

    auto *column1 = new Parameter(ParameterKind::SingleColumn, column1Key, QStringLiteral("Value 1"), first);
    column1->setToolTip(QStringLiteral("Select the first value as a column (unary and binary operations)."));
    addParameter(column1);

    auto *type2 = new Parameter(ParameterKind::Selection, type2Key, QStringLiteral("Value 2 type"),
                                QStringLiteral("Column"),
                                QStringList{QStringLiteral("Column"), QStringLiteral("Constant")});
    type2->setToolTip(
        QStringLiteral("Select whether the second value is a column or a constant (binary operations only)."));
    addParameter(type2);

    // Shares the label "Value 2" with the constant below. The two are told apart by their keys,
    // and parameterStates turns on at most one of them.
    auto *column2 = new Parameter(ParameterKind::SingleColumn, column2Key, QStringLiteral("Value 2"), first);
    column2->setToolTip(QStringLiteral("Select the second value as a column (binary operations only)."));
    addParameter(column2);

    auto *constant2 = new Parameter(ParameterKind::Text, constant2Key, QStringLiteral("Value 2"), QString(), QVariant());
    constant2->setToolTip(QStringLiteral("Set the second value as a constant (binary operations only)."));
    addParameter(constant2);
}

ParameterStates TransformCalculate::parameterStates() const
{
    const Parameter *autoName = parameter(autoNewNameKey);
    const Parameter *operation = parameter(operationKey);
    const Parameter *type2 = parameter(type2Key);
    // Column1 is not looked up because it gets no state: every operation reads a first value.
    if (!autoName || !parameter(newNameKey) || !operation || !type2 || !parameter(column2Key)
        || !parameter(constant2Key)) {
        return {};
    }

    ParameterStates states;
    // The typed name counts only while automatic naming is off, the same test execute makes when
    // it names the column.
    states.append({newNameKey, !autoName->toBool()});
    // A stored text that is no entry stands for the default, as in execute.
    const bool binary = isBinaryOperation(calculateOperationFromName(operation->toString()));
    // A negative index, for a text that is not in the list, is raised to 0. With "+ Add" and index
    // -1, the column option is on and the constant is off.
    const int type = qMax(type2->currentIndex(), Type2Column);
    states.append({type2Key, binary});
    states.append({column2Key, binary && type == Type2Column});
    states.append({constant2Key, binary && type == Type2Constant});
    return states;
}

Dataset TransformCalculate::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    // Any number of inputs other than one gives an empty dataset, and no summary is set.
    if (inputs.size() != 1)
        return result;

    const Parameter *autoName = parameter(autoNewNameKey);
    const Parameter *newName = parameter(newNameKey);
    const Parameter *operationOption = parameter(operationKey);
    const Parameter *column1Option = parameter(column1Key);
    const Parameter *type2 = parameter(type2Key);
    const Parameter *column2Option = parameter(column2Key);
    const Parameter *constant2 = parameter(constant2Key);
    if (!autoName || !newName || !operationOption || !column1Option || !type2 || !column2Option || !constant2) {
        setSummary(summaryText(0, 0));
        return result;
    }

    // The computation reads input while the new cells go into result, so the two must stay
    // separate datasets.
    const Dataset &input = *inputs.first()->dataset();
    result = input;
    result.addColumn();
    const ColumnIndex newColumn = result.lastColumnIndex();
    const int rowCount = result.rowCount();

    // An operation or value 2 type that is no entry falls back to the first entry,
    // with a warning; the value 2 type only matters to two-operand operations.
    const QString operationText = operationOption->optionText(selectedIndex(operationOption, 0));
    CalculateSetup setup;
    setup.operation = calculateOperationFromName(operationText);
    const bool binary = isBinaryOperation(setup.operation);
    // The && keeps selectedIndex from running for one-operand operations, so an unknown value 2
    // type raises no warning where it has no effect.
    setup.value2IsConstant = binary && selectedIndex(type2, Type2Column) == Type2Constant;

    const ColumnIndex column1 = chosenColumn(column1Option, input);
    const ColumnIndex column2 = binary && !setup.value2IsConstant ? chosenColumn(column2Option, input) : ColumnIndex();
    // The copy returned here already has its added column, but no cell is computed and no header
    // is set; all rows count as failed. A missing second column matters only when the operation
    // would read it.
    if (!column1.isValid() || (binary && !setup.value2IsConstant && !column2.isValid())) {
        setSummary(summaryText(0, rowCount));
        return result;
    }

    // Whether values are dates, and in which format, is decided once for the run.
    const QStringList dateFormats = settings() ? settings()->dateFormats() : QStringList();
    // isDateColumn also writes the format it found into the setup, so it has to run before
    // dateWritingFormat and before the constant is parsed with that format.
    setup.value1IsDate = input.isDateColumn(column1, dateFormats, &setup.dateFormat1);
    if (setup.value1IsDate)
        setup.resultDateFormat = input.dateWritingFormat(column1, setup.dateFormat1);
    setup.columnName1 = input.columnName(column1);
    const QString constant = constant2->toString();
    if (binary && setup.value2IsConstant) {
        // A constant has no column to take a format from, so it is tried in that of value 1. It
        // counts as a date only if value 1 is one and the text parses in the same format;
        // otherwise it stays a plain value.
        setup.value2IsDate = setup.value1IsDate && parseDate(constant, setup.dateFormat1).isValid();
        setup.dateFormat2 = setup.dateFormat1;
    } else if (binary) {
        setup.value2IsDate = input.isDateColumn(column2, dateFormats, &setup.dateFormat2);
        setup.columnName2 = input.columnName(column2);
    }

    // The cells are computed in blocks on the worker threads, each block with a
    // tally of its own, and stored in order on the calling thread, which adds the
    // tallies up: the warning lines are still those of the first failing rows.
    struct Computed
    {
        std::vector<QString> cells;
        CalculateTally tally;
    };
    CalculateTally tally;
    // The first function runs on the workers and only reads what it captures, writing to a
    // Computed of its own. Anything that changes result or the outer tally belongs in the second
    // function, or blocks would write to them at the same time.
    forRowBlocksInOrder(
        rowCount, rowBlockSize(),
        [&](int begin, int end) {
            Computed block;
            block.cells.reserve(size_t(end - begin));
            for (RowIndex row(begin); row.value() < end; ++row) {
                // column2 is valid only when the operation reads two columns. In the other cases
                // the constant is passed along, and one-operand operations ignore it.
                const QString &value2 = column2.isValid() ? input.cell(row, column2) : constant;
                block.cells.push_back(
                    calculateCell(setup, input.cell(row, column1), value2, indexToNumber(row), block.tally));
            }
            return block;
        },
        [&](int begin, int end, Computed block) {
            // r counts rows of the table while cells starts at the block's first row: with begin
            // 2000, row 2003 is cells[3].
            for (int r = begin; r < end; ++r) {
                reportProgress(r, rowCount);
                result.setCell(RowIndex(r), newColumn, block.cells[size_t(r - begin)]);
            }
            tally.succeeded += block.tally.succeeded;
            tally.failures += block.tally.failures;
            for (const QString &line : qAsConst(block.tally.warningLines)) {
                // Each block limits its lines by itself, so the limit is applied again across
                // blocks: two blocks with 3 and 4 lines contribute 3 and 2. The counts above are
                // added in full.
                if (tally.warningLines.size() < CalculateTally::MaxWarningLines)
                    tally.warningLines.append(line);
            }
        });

    // The new column's name; the result always has a header from here on.
    QStringList names = result.columnNames();
    // The list covers the added column too, so last() is its entry and the other names go back
    // unchanged.
    const QString name1 = names.at(column1.value());
    if (!autoName->toBool()) {
        names.last() = newName->toString();
    } else if (!binary) {
        names.last() = QStringLiteral("%1(%2)").arg(operationText, name1);
    } else {
        const QString name2 = setup.value2IsConstant ? constant.trimmed() : names.at(column2.value());
        // A name made of symbol and word is written infix with the symbol alone: "+ Add" on Price
        // and the constant 5 gives "Price+5". A name without a space is written like a function
        // call with both values in brackets.
        const QStringList parts = operationText.split(QLatin1Char(' '));
        // Placeholders filled at once, so that a "%1" in a column name stays as it is.
        names.last() = parts.size() < 2 ? QStringLiteral("%1(%2,%3)").arg(parts.first(), name1, name2)
                                        : QStringLiteral("%1%2%3").arg(name1, parts.first(), name2);
    }
    result.setHeader(names);

    if (tally.failures > 0) {
        QStringList lines = tally.warningLines;
        // With 8 failures and 5 lines the list ends in "+ 3 others", with 6 failures in "+ 1
        // other". An empty line closes the list in either case.
        const int unlisted = tally.failures - lines.size();
        if (unlisted > 0)
            lines << QStringLiteral("+ %1 %2").arg(unlisted).arg(unlisted == 1 ? QStringLiteral("other")
                                                                                : QStringLiteral("others"));
        lines << QString();
        for (const QString &line : qAsConst(lines))
            addWarning(line);
    }
    // Failed is taken as the rows that did not succeed, so the two figures always add up to the
    // row count.
    setSummary(summaryText(tally.succeeded, rowCount - tally.succeeded));
    return result;
}
