/*
 * Fills a new column by testing each input row against a table of conditions. execute first turns
 * the table into a matcher, which returns the number of the clause that holds for a row or a
 * negative number for ELSE. That number picks a prepared branch value, whose column variables are
 * filled in from the same row. The matcher's pattern warning is read both before and after the
 * rows, and either time it makes execute return the table without the new column.
 */
#include "transforms/column/transformif.h"

#include "core/dataset.h"
#include "core/datasettext.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parameter.h"

#include <QVector>

namespace {
const QString newNameKey = QStringLiteral("New_Name");
const QString ifKey = QStringLiteral("If");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");

// A THEN or ELSE value, with whether it holds column variables to substitute.
struct BranchValue
{
    // The search for "$(" is done once per branch, so a plain value is written to each row without
    // any substitution.
    explicit BranchValue(const QString &text) : text(text), hasVariables(text.contains(QLatin1String("$("))) {}

    QString text;
    bool hasVariables;
};
}

QSet<QString> TransformIf::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("if"),      QStringLiteral("then"),    QStringLiteral("else"),
                        QStringLiteral("conditional"), QStringLiteral("branch"), QStringLiteral("and"),
                        QStringLiteral("or"),      QStringLiteral("equals"),  QStringLiteral("less"),
                        QStringLiteral("greater"), QStringLiteral("than"),    QStringLiteral("not"),
                        QStringLiteral("regular"), QStringLiteral("regex")};
}

void TransformIf::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newNewNameParameter(displayName()));
    addParameter(new Parameter(ParameterKind::If, ifKey, QStringLiteral("If"), inputs.value(0)));
    addParameter(newCaseSensitiveParameter());
}

Dataset TransformIf::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Dataset *input = inputs.first()->dataset();
    result = *input;
    const Parameter *newName = parameter(newNameKey);
    const Parameter *ifOption = parameter(ifKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    if (!newName || !ifOption || !caseSensitive)
        return result;

    const QString name = newName->toString();
    const IfTable table = ifOption->ifTable();
    // Shared by the two paths that add the column. An empty name is not set, which leaves the
    // column as addColumn made it.
    const auto addNewColumn = [&result, &name] {
        result.addColumn();
        if (!name.isEmpty())
            result.setColumnName(result.lastColumnIndex(), name);
    };
    // A table left at its default has nothing to test, but the new column is still added, with no
    // values written to it.
    if (table.isDefault()) {
        addNewColumn();
        setSummary(QStringLiteral("THEN and ELSE empty"));
        return result;
    }

    const QMap<ColumnIndex, QString> dateFormats = columnDateFormats(input, table.columnIndexes(input));
    const IfTableMatcher matcher =
        table.matcher(input, dateFormats, caseSensitive->toBool() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // A pattern as written is known to be broken before any row is tested.
    if (!matcher.invalidRegexWarning().isEmpty()) {
        addWarning(matcher.invalidRegexWarning());
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    // Added only after the pattern check, so that the early return above hands back the table with
    // its columns unchanged.
    addNewColumn();
    const ColumnIndex newColumn = result.lastColumnIndex();

    // Kept in the order of the table's clauses, because the matcher's clause number is used
    // directly as an index into this list.
    QVector<BranchValue> values;
    for (const IfClause &clause : table.clauses)
        values.append(BranchValue(clause.result));
    const BranchValue elseValue(table.elseResult);
    const QHash<QString, ColumnIndex> columnsByName = input->columnIndexesByName();
    const int rowCount = input->rowCount();
    int elseCount = 0;
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        // The input's row: the new column is never tested.
        const RowView row = input->rowView(RowIndex(r));
        // A negative number means that no clause holds. Such a row counts as ELSE even when the
        // ELSE value is empty.
        const int branch = matcher.firstMatchingClause(columnsByName, row);
        if (branch < 0)
            ++elseCount;
        const BranchValue &value = branch < 0 ? elseValue : values.at(branch);
        result.setCell(RowIndex(r), newColumn,
                       value.hasVariables ? substituteVariables(columnsByName, row, value.text) : value.text);
    }
    // A pattern made of a row's cells may break on some rows only.
    if (!matcher.invalidRegexWarning().isEmpty()) {
        addWarning(matcher.invalidRegexWarning());
        setSummary(QStringLiteral("No changes"));
        return *input;
    }

    // The two counts add up to the number of rows: 10 rows of which 4 fell to ELSE are reported as
    // 6 and 4.
    setSummary(QStringLiteral("%1 match(es) IF/ELSE IF, %2 match(es) ELSE")
                   .arg(intToString(rowCount - elseCount, true), intToString(elseCount, true)));
    return result;
}

QString TransformIf::description() const
{
    return QStringLiteral("Create a new column with values conditional on other columns.");
}
