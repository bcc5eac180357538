/*
 * Appends a column that holds, for each row, the true or false text of comparing the cells of two
 * columns. execute copies the input, settles the operator, the two columns and their date formats,
 * and then hands each pair of cells to one ConditionMatcher. The matcher reports unusable patterns
 * only after it has met them, so whether the new column is kept is decided after the loop. Only
 * then are the header and the counts set.
 */
#include "transforms/column/transformcompare.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/condition.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parameter.h"

namespace {
const QString autoNewNameKey = QStringLiteral("Auto_New_Name");
const QString newNameKey = QStringLiteral("New_Name");
const QString column1Key = QStringLiteral("Column1");
const QString comparisonKey = QStringLiteral("Comparison");
const QString column2Key = QStringLiteral("Column2");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");

QStringList comparisonNames()
{
    QStringList names;
    for (int op : matchOperatorValues(false))
        names.append(matchOperatorName(op, false));
    return names;
}
}

QSet<QString> TransformCompare::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("compares"), QStringLiteral("two"),  QStringLiteral("2"),
                        QStringLiteral("comparisons"), QStringLiteral("equals"), QStringLiteral("less"),
                        QStringLiteral("greater"), QStringLiteral("than"), QStringLiteral("not")};
}

void TransformCompare::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    Node *source = inputs.value(0);
    addParameter(newAutoNewNameParameter());
    addParameter(newNewNameParameter(displayName()));
    auto *column1 = new Parameter(ParameterKind::SingleColumn, column1Key, QStringLiteral("Column 1"), source);
    column1->setToolTip(QStringLiteral("Select the first column to compare."));
    addParameter(column1);
    // The default is worded by the same call as the entries of comparisonNames, so that its text
    // matches the equality entry in the list.
    auto *comparison = new Parameter(ParameterKind::Selection, comparisonKey, QStringLiteral("Comparison"),
                                     matchOperatorName(MatchEqualTo, false), comparisonNames());
    comparison->setToolTip(QStringLiteral("The comparison operator."));
    addParameter(comparison);
    auto *column2 = new Parameter(ParameterKind::SingleColumn, column2Key, QStringLiteral("Column 2"), source);
    column2->setToolTip(QStringLiteral("Select the second column to compare."));
    addParameter(column2);
    addParameter(newCaseSensitiveParameter());
}

Dataset TransformCompare::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    int trueCount = 0;
    // Captures by reference, so it reports the counts as they stand when called. An early return
    // after the copy therefore counts each row as false: 10 rows give "0 true, 10 false".
    const auto summarize = [this, &result, &trueCount] {
        setSummary(QStringLiteral("%1 true, %2 false")
                       .arg(intToString(trueCount, true), intToString(result.rowCount() - trueCount, true)));
    };
    const Parameter *autoNewName = parameter(autoNewNameKey);
    const Parameter *newName = parameter(newNameKey);
    const Parameter *column1 = parameter(column1Key);
    const Parameter *comparison = parameter(comparisonKey);
    const Parameter *column2 = parameter(column2Key);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    if (!autoNewName || !newName || !column1 || !comparison || !column2 || !caseSensitive) {
        summarize();
        return result;
    }

    const Dataset *input = inputs.first()->dataset();
    result = *input;
    result.addColumn();
    // The entry's text, or its symbol alone; anything else is no operator.
    int op = matchOperatorFromText(comparison->toString());
    // An unrecognised text gives a value of MatchOperatorCount or above. It is replaced here,
    // before op reaches the matcher and the automatic column name.
    if (op >= MatchOperatorCount)
        op = fallBackToDefault(comparison, MatchEqualTo);
    const ColumnNumber number1 = column1->column();
    const ColumnNumber number2 = column2->column();
    // Column numbers start at 1, so 0 or less means that no column is chosen. The test has to come
    // before the conversion to indexes, and the copy is returned with its added column unfilled.
    if (number1.value() <= 0 || number2.value() <= 0) {
        summarize();
        return result;
    }
    const ColumnIndex index1 = numberToIndex(number1);
    const ColumnIndex index2 = numberToIndex(number2);
    const ColumnIndex newColumn = result.lastColumnIndex();

    // The formats are found once for the run, not per cell. A column that is missing from the map
    // gets an empty format from value().
    const QMap<ColumnIndex, QString> dateFormats = columnDateFormats(input, {index1, index2});
    const QString format1 = dateFormats.value(index1);
    const QString format2 = dateFormats.value(index2);
    // One matcher serves all rows. The text to compare with changes from row to row and is passed
    // to matchesText, while a warning about a bad pattern stays in the matcher to be read after
    // the loop.
    const ConditionMatcher matcher(op, QString(),
                                   caseSensitive->toBool() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    const QString trueText = boolToString(true);
    const QString falseText = boolToString(false);
    const int rowCount = input->rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowView row = input->rowView(RowIndex(r));
        const bool holds = matcher.matchesText(row.at(index1.value()), format1, row.at(index2.value()), format2);
        if (holds)
            ++trueCount;
        result.setCell(RowIndex(r), newColumn, holds ? trueText : falseText);
    }
    // Column 2 holds the patterns: a cell that is no regular expression would give
    // "false" or "true" for a reason the user cannot see.
    if (!matcher.invalidRegexWarning().isEmpty()) {
        // Returning the input drops the added column with all its results, including those of rows
        // whose pattern was valid. The summary says so in place of the counts.
        addWarning(matcher.invalidRegexWarning());
        setSummary(QStringLiteral("No changes"));
        return *input;
    }

    QStringList names = result.columnNames();
    // The three texts are filled in by one arg call, so a column named "%1 off" keeps its "%1" and
    // does not take in the next text. The names of both compared columns are read from the same
    // list.
    names.last() = autoNewName->toBool()
        ? QStringLiteral("%1 %2 %3")
              .arg(names.at(index1.value()), matchOperatorName(op, true), names.at(index2.value()))
        : newName->toString();
    result.setHeader(names);
    summarize();
    return result;
}

QString TransformCompare::description() const
{
    return QStringLiteral("Compare the values of two columns.");
}

ParameterStates TransformCompare::parameterStates() const
{
    const Parameter *autoNewName = parameter(autoNewNameKey);
    // Only the name option has a state that depends on another, so the other options are not
    // checked here.
    if (!autoNewName || !parameter(newNameKey))
        return {};
    return {{newNameKey, !autoNewName->toBool()}};
}
