/*
 * Checks a copy of the input table against the rules of an option, counts and records what fails,
 * filters rows by those failures and writes the remaining records into the table as marks. execute
 * drives one VerifyRun: dataset rules first, then column rules, the report text, the row filter,
 * the marks and the summary. The checks fill the run's counters, row bits and failure sets under
 * input row numbers, and the later steps read them. So the checks have to finish before
 * filterRows, and filterRows has to come before writeMarks, which translates those numbers into
 * result rows.
 */
#include "transforms/other/transformverify.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/ui/uihelpers.h"
#include "core/verifyrulenames.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"
#include "transforms/other/verifycolumncheck.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The options are looked up under these names. When one of the seven is not found, execute returns
// the copied input unchecked, so an option and its lookup have to agree on the key.
const QString rulesKey = QStringLiteral("Rules");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");
const QString keepRemoveKey = QStringLiteral("Keep_Remove_rows");
const QString noFailKey = QStringLiteral("No_Fail");
const QString noInfoKey = QStringLiteral("No_Info");
const QString noWarningKey = QStringLiteral("No_Warning");
const QString noErrorKey = QStringLiteral("No_Error");

// The values are positions in the filter list that createParameters builds, because execute passes
// the selected index straight to filterRows. Reordering one means reordering the other.
enum RowFilter { KeepAllRows = 0, KeepRowsWith = 1, RemoveRowsWith = 2 };

// What a row failed; the bit of a severity is SeverityRowBit << severity.
enum RowFailure : quint8 { FailingRowBit = 1, SeverityRowBit = 2 };

// Caps the rows that a message lists by number. The counts are not capped, and rowListText turns
// the difference into its "+N more".
const int maxFirstRows = 5;

// One cell failing one rule, by input row. Equality and hash cover the three fields, so a cell
// that fails two rules makes two entries in a set, while the same failure recorded twice makes
// one.
struct CellFailure
{
    int row;
    int column;
    int ruleId;

    friend bool operator==(const CellFailure &a, const CellFailure &b)
    {
        return a.row == b.row && a.column == b.column && a.ruleId == b.ruleId;
    }
    friend uint qHash(const CellFailure &f, uint seed = 0)
    {
        return ::qHash(qMakePair(qMakePair(f.row, f.column), f.ruleId), seed);
    }
};

// (position, rule id): a column or row with the rule it failed.
using PositionFailure = QPair<int, int>;

// Leaves out severities with a zero count, so the result is empty when nothing failed. Two errors
// and one information fail with the separator ", " give "2 error, 1 information".
QString severityCountsText(const qint64 (&counts)[verifySeverityCount], const QString &separator)
{
    QStringList items;
    if (counts[VerifyError] > 0)
        items.append(QStringLiteral("%1 error").arg(intToString(counts[VerifyError], true)));
    if (counts[VerifyWarning] > 0)
        items.append(QStringLiteral("%1 warning").arg(intToString(counts[VerifyWarning], true)));
    if (counts[VerifyInformation] > 0)
        items.append(QStringLiteral("%1 information").arg(intToString(counts[VerifyInformation], true)));
    return items.join(separator);
}

qint64 total(const qint64 (&counts)[verifySeverityCount])
{
    return counts[VerifyInformation] + counts[VerifyWarning] + counts[VerifyError];
}

// The failures of a rule of severity Error or Warning, for the warning list.
struct SeverityLines
{
    QStringList errors;
    QStringList warnings;

    // Information failures are dropped here: they show in the infos, and isEmpty stays true when a
    // column has no others, which keeps its header out of the warnings.
    void add(int severity, const QString &line)
    {
        if (severity == VerifyError)
            errors.append(line);
        else if (severity == VerifyWarning)
            warnings.append(line);
    }
    bool isEmpty() const { return errors.isEmpty() && warnings.isEmpty(); }
    // Joins the lines of one severity into a single list entry, so a block adds at most two
    // entries here, errors ahead of warnings.
    void appendTo(QStringList &list) const
    {
        if (!errors.isEmpty())
            list.append(errors.join(QLatin1Char('\n')));
        if (!warnings.isEmpty())
            list.append(warnings.join(QLatin1Char('\n')));
    }
};

// One run of the verification over the result table: the failures are counted and
// recorded while the rules are checked, then rows are filtered and the records
// written into the table.
class VerifyRun
{
public:
    // The table and the rules are held by reference and have to outlive the run. The row bits get
    // one zero per row the table has now, so data must already hold the input rows.
    VerifyRun(Dataset &data, const VerifyRules &rules, bool caseSensitive)
        : m_data(data), m_rules(rules), m_caseSensitive(caseSensitive), m_rowFailures(data.rowCount(), 0)
    {
    }

    void checkDatasetRules();
    void checkColumns(const QString &baseDir, const QStringList &dateFormats,
                      const std::function<void(double)> &progress);
    QString reportText() const;
    // Keeps or removes the rows that the checked boxes name: boxes are "no fails",
    // Information, Warning and Error fails.
    void filterRows(int filter, const bool (&boxes)[4]);
    void writeMarks();
    QString summaryText(int inputRowCount) const;
    bool hasErrors() const { return m_severityCounts[VerifyError] > 0; }

    QStringList infos;
    QStringList warnings;

private:
    // Dataset rules 0 and 5: the number of fails, recorded by column and by row.
    qint64 checkColumnNames(QString *detail);
    qint64 checkEmptyRows(int severity, QString *detail);
    void checkColumn(ColumnIndex column, const QString &baseDir, const QStringList &dateFormats,
                     const std::function<void(double)> &progress);
    // Sets the general bit and the one of the severity and keeps bits set before, so a row
    // collects the severities of its failures. Severity 1 gives 1 | (2 << 1) = 5; a quint8 has
    // room for severities 0 to 6.
    void markRow(int row, int severity) { m_rowFailures[row] |= FailingRowBit | (SeverityRowBit << severity); }
    // An empty map stands for unchanged positions, since filterRows stores none when it keeps
    // every row. Otherwise the answer can be -1, which callers have to test before using it as a
    // row.
    int newRow(int row) const { return m_newRows.isEmpty() ? row : m_newRows.at(row); }

    Dataset &m_data;
    const VerifyRules &m_rules;
    bool m_caseSensitive;
    // Totals over dataset and column rules together, indexed by severity. The row filter does not
    // touch them, so removing the failing rows does not clear an error of the node.
    qint64 m_severityCounts[verifySeverityCount] = {};
    QVector<quint8> m_rowFailures; // RowFailure bits by input row
    QSet<int> m_failingColumns;
    // Ordered maps keyed by rule id, so the report lists the rules by ascending id. The count of a
    // column rule is the sum over the columns that use it.
    QMap<int, qint64> m_datasetRuleCounts;
    QMap<int, qint64> m_columnRuleCounts;
    // The sets hold failures until the final row positions are known. Row and cell entries use
    // input rows; column numbers stay valid because the filter removes rows only.
    QSet<PositionFailure> m_datasetColumnFailures;
    QSet<PositionFailure> m_datasetRowFailures;
    QSet<PositionFailure> m_columnFailures;
    QSet<CellFailure> m_cellFailures;
    QVector<int> m_newRows; // input row to result row, -1 when removed; empty when none was
};

// Each enabled dataset rule yields one info line, even with zero fails; a line with Error or
// Warning fails is repeated in the warnings. The empty strings at the end separate this block from
// the column blocks that follow.
void VerifyRun::checkDatasetRules()
{
    const QList<VerifyRule> rules = m_rules.enabledDatasetRules();
    infos.append(QStringLiteral("Dataset [%1 rule(s) active]").arg(rules.size()));
    SeverityLines lines;
    for (const VerifyRule &rule : rules) {
        qint64 count = 0;
        QString detail;
        switch (rule.ruleId) {
        case 0:
            count = checkColumnNames(&detail);
            break;
        case 1:
        case 2:
        case 3:
        case 4: {
            // Rules 1 and 2 bound the number of columns, 3 and 4 the number of rows; the odd id of
            // a pair is the minimum, the even one the maximum, and the limit itself passes. Rule 1
            // with value 3 on a table of 2 columns gives 2 < 3, so one fail with the detail "2
            // column(s)". Such a fail marks no row or column.
            const bool ofColumns = rule.ruleId <= 2;
            const bool minimum = rule.ruleId % 2 == 1;
            const int n = ofColumns ? m_data.columnCount() : m_data.rowCount();
            count = (minimum ? n < rule.intValue() : n > rule.intValue()) ? 1 : 0;
            detail = (ofColumns ? QStringLiteral("%1 column(s)") : QStringLiteral("%1 row(s)")).arg(n);
            break;
        }
        case 5:
            count = checkEmptyRows(rule.severity, &detail);
            break;
        default:
            break;
        }
        if (count > 0) {
            m_severityCounts[rule.severity] += count;
            m_datasetRuleCounts[rule.ruleId] += count;
        }

        QString line = QStringLiteral("Dataset rule: ") + datasetRuleName(rule.ruleId, true);
        if (datasetRuleValueKind(rule.ruleId) != VerifyValueNone)
            line += QStringLiteral(" '") + rule.datasetValueText() + QLatin1Char('\'');
        line += QStringLiteral(", %1 %2 fail(s)").arg(count).arg(verifySeverityName(rule.severity));
        if (!detail.isEmpty())
            line += QStringLiteral(" (") + detail + QLatin1Char(')');
        infos.append(line);
        if (count > 0)
            lines.add(rule.severity, line);
    }
    infos.append(QString());
    lines.appendTo(warnings);
    if (!lines.isEmpty())
        warnings.append(QString());
}

// Counts every column whose name occurs more than once, not just the surplus copies. The names
// "Id", "ID" and "Name" compared without case give the detail "'id'x2" and a count of 2, with
// columns 0 and 1 recorded under rule 0. Without a header there are no names to compare and the
// count is 0.
qint64 VerifyRun::checkColumnNames(QString *detail)
{
    if (!m_data.hasHeader())
        return 0;
    QStringList keys;
    QMap<QString, int> counts;
    for (const QString &name : m_data.columnNames()) {
        // Without case sensitivity the key is the lower-case name, and the detail shows that key,
        // not the name as written. keys stays parallel to the columns so that the second loop can
        // get from a repeated name back to its columns.
        keys.append(m_caseSensitive ? name : name.toLower());
        ++counts[keys.last()];
    }
    QStringList items;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > 1)
            items.append(QLatin1Char('\'') + it.key() + QStringLiteral("'x") + QString::number(it.value()));
    }
    qint64 count = 0;
    for (int c = 0; c < keys.size() && !items.isEmpty(); ++c) {
        if (counts.value(keys.at(c)) > 1) {
            ++count;
            m_datasetColumnFailures.insert(qMakePair(c, 0));
        }
    }
    *detail = items.join(QLatin1Char(','));
    return count;
}

// Rule 5 is the one dataset rule that marks rows, so its failures are the ones of this group that
// filterRows can act on. Each empty row counts as one fail and is recorded; the detail names the
// first few only.
qint64 VerifyRun::checkEmptyRows(int severity, QString *detail)
{
    QList<RowIndex> firstRows;
    qint64 count = 0;
    for (int r = 0; r < m_data.rowCount(); ++r) {
        if (!m_data.isRowEmpty(RowIndex(r)))
            continue;
        markRow(r, severity);
        m_datasetRowFailures.insert(qMakePair(r, 5));
        if (firstRows.size() < maxFirstRows)
            firstRows.append(RowIndex(r));
        ++count;
    }
    if (count > 0)
        *detail = QStringLiteral("input row(s)=") + rowListText(firstRows, count);
    return count;
}

// Walks the columns in table order and checks those that have rules. n counts the rule columns, so
// one that the table lacks has a share of the progress that is never reported. With no rule
// columns, every column is skipped before anything is divided by n.
void VerifyRun::checkColumns(const QString &baseDir, const QStringList &dateFormats,
                             const std::function<void(double)> &progress)
{
    const QList<ColumnRef> ruleColumns = m_rules.ruleColumns();
    const QSet<ColumnRef> withRules(ruleColumns.begin(), ruleColumns.end());
    const int n = ruleColumns.size();
    int visited = 0;
    for (int c = 0; c < m_data.columnCount(); ++c) {
        if (!withRules.contains(m_data.columnRef(ColumnIndex(c))))
            continue;
        // A column's share of the progress is passed row by row, so that a long
        // table can be stopped while a column is checked.
        const auto columnProgress = [&progress, visited, n](double done) { progress((visited + done) / n); };
        // The lambda copied visited before the increment below, so a column starts at its own
        // share: the second of four columns, half done, reports (1 + 0.5) / 4 = 0.375.
        columnProgress(0.0);
        ++visited;
        checkColumn(ColumnIndex(c), baseDir, dateFormats, columnProgress);
    }
}

// Goes through the rules twice: cell by cell with cellFails, then once per rule with evaluate,
// which adds results such as duplicate rows. Both feed the same local counts, from which the info
// lines are built last. A column without enabled rules still gets its header in the infos.
void VerifyRun::checkColumn(ColumnIndex column, const QString &baseDir, const QStringList &dateFormats,
                            const std::function<void(double)> &progress)
{
    const int c = column.value();
    const ColumnRef ref = m_data.columnRef(column);
    const QList<VerifyRule> rules = m_rules.enabledColumnRules(ref);
    VerifyColumnCheck check(rules, m_caseSensitive, baseDir);
    // Has to come before the first cell is tested. What it returns stands ahead of the column's
    // own block in the warnings.
    warnings.append(check.settleDateFormat(m_data, column, m_rules.columnType(ref), dateFormats));

    qint64 severityCounts[verifySeverityCount] = {};
    QHash<int, qint64> ruleCounts;
    QHash<int, QList<RowIndex>> firstRows;
    QHash<int, QString> details;
    // Records a failing cell without counting it. The two steps are apart because a failure found
    // by cellFails is counted at once, while evaluate hands over its duplicate rows together with
    // a single number of failures.
    const auto markCell = [&](int row, const VerifyRule &rule) {
        QList<RowIndex> &first = firstRows[rule.ruleId];
        if (first.size() < maxFirstRows)
            first.append(RowIndex(row));
        markRow(row, rule.severity);
        m_cellFailures.insert({row, c, rule.ruleId});
    };
    // Adds to the column's counts and to the run's totals in one place, so that the column block
    // and the final report agree.
    const auto countFailures = [&](const VerifyRule &rule, qint64 failures) {
        ruleCounts[rule.ruleId] += failures;
        m_columnRuleCounts[rule.ruleId] += failures;
        m_failingColumns.insert(c);
        severityCounts[rule.severity] += failures;
        m_severityCounts[rule.severity] += failures;
    };

    if (!rules.isEmpty()) {
        const int rowCount = m_data.rowCount();
        for (int r = 0; r < rowCount; ++r) {
            // Reports once per 1000 rows: a table of 2500 rows reports at 0.4 and 0.8 of the
            // column. Row 0 is left out because checkColumns has just reported the start.
            if (r > 0 && r % 1000 == 0)
                progress(double(r) / rowCount);
            const QString &cell = m_data.cell(RowIndex(r), column);
            for (int p = 0; p < rules.size(); ++p) {
                if (check.cellFails(p, RowIndex(r), cell)) {
                    markCell(r, rules.at(p));
                    countFailures(rules.at(p), 1);
                }
            }
        }
    }
    const QString columnName = m_data.columnName(column);
    // evaluate is given just the rule's position and the column name, so it is asked after the
    // last row has gone through cellFails.
    for (int p = 0; p < rules.size(); ++p) {
        const VerifyRule &rule = rules.at(p);
        const VerifyColumnCheck::Evaluation evaluation = check.evaluate(p, columnName);
        for (const RowIndex &row : evaluation.duplicateRows)
            markCell(row.value(), rule);
        if (evaluation.failures > 0) {
            countFailures(rule, evaluation.failures);
            // Failures from evaluate are recorded for the column as a whole; those from cellFails
            // mark their cells and leave this set alone. Duplicate rows do both.
            m_columnFailures.insert(qMakePair(c, rule.ruleId));
        }
        if (!evaluation.detail.isEmpty())
            details.insert(rule.ruleId, evaluation.detail);
    }

    const QString header = QStringLiteral("Column %1: '").arg(c + 1) + columnName
        + QStringLiteral("' [%1 rule(s) active]").arg(rules.size());
    infos.append(header);
    SeverityLines lines;
    if (!rules.isEmpty()) {
        const qint64 failures = total(severityCounts);
        QString line = QStringLiteral("%1 fails").arg(failures);
        if (failures > 0) {
            line += QStringLiteral(" (%1 Error, %2 Warning, %3 Information)")
                        .arg(severityCounts[VerifyError])
                        .arg(severityCounts[VerifyWarning])
                        .arg(severityCounts[VerifyInformation]);
        }
        infos.append(line);
    }
    // Every enabled rule gets a line, with fails or without. first holds at most five rows while
    // count is the full number, so a rule with 12 failing cells ends its row list with "…+7 more".
    // A rule that marked no cell shows no row list.
    for (const VerifyRule &rule : rules) {
        const int kind = columnRuleValueKind(rule.ruleId);
        const qint64 count = ruleCounts.value(rule.ruleId);
        QString line = QStringLiteral("Column rule: ") + columnRuleName(rule.ruleId, true);
        if (kind != VerifyValueNone)
            line += QStringLiteral(" '") + rule.columnValueText() + QLatin1Char('\'');
        if (kind == VerifyValueDate)
            line += QStringLiteral(" (yyyy-MM-dd)");
        line += QStringLiteral(", %1 %2 fail(s)").arg(count).arg(verifySeverityName(rule.severity));
        const QList<RowIndex> first = firstRows.value(rule.ruleId);
        if (!first.isEmpty())
            line += QStringLiteral(" (input row(s)=") + rowListText(first, count) + QLatin1Char(')');
        const QString detail = details.value(rule.ruleId);
        if (!detail.isEmpty())
            line += QStringLiteral(" (") + detail + QLatin1Char(')');
        infos.append(line);
        if (count > 0)
            lines.add(rule.severity, line);
    }
    infos.append(QString());
    // The header is repeated here so that the lines below it can be assigned to their column. A
    // column with nothing but Information fails adds no block.
    if (!lines.isEmpty()) {
        warnings.append(header);
        lines.appendTo(warnings);
        warnings.append(QString());
    }
}

// Built from counters, bits and sets that the filter leaves alone, so the figures describe the
// input, including rows that are removed later.
QString VerifyRun::reportText() const
{
    QString text = QStringLiteral("%1 verification fail(s)").arg(intToString(total(m_severityCounts), true));
    const QString severities = severityCountsText(m_severityCounts, QStringLiteral(", "));
    if (!severities.isEmpty())
        text += QStringLiteral(" (%1)").arg(severities);
    // A row counts once however many rules it failed, because the test is just whether its bits
    // are nonzero.
    const qint64 failingRows = std::count_if(m_rowFailures.cbegin(), m_rowFailures.cend(),
                                             [](quint8 failures) { return failures != 0; });
    if (failingRows > 0)
        text += QStringLiteral("\n%1 row(s) with fails").arg(intToString(failingRows, true));
    if (!m_failingColumns.isEmpty())
        text += QStringLiteral("\n%1 columns(s) with fails").arg(intToString(m_failingColumns.size(), true));
    for (auto it = m_datasetRuleCounts.constBegin(); it != m_datasetRuleCounts.constEnd(); ++it) {
        text += QStringLiteral("\nDataset rule: ") + datasetRuleName(it.key(), false)
            + QStringLiteral(", %1 fail(s)").arg(intToString(it.value(), true));
    }
    for (auto it = m_columnRuleCounts.constBegin(); it != m_columnRuleCounts.constEnd(); ++it) {
        if (it.value() > 0) {
            text += QStringLiteral("\nColumn rule: ") + columnRuleName(it.key(), false)
                + QStringLiteral(", %1 fail(s)").arg(intToString(it.value(), true));
        }
    }
    return text;
}

// One fitting box is enough to name a row, so a row with an Error and a Warning is named by either
// box. With no box checked nothing is named: keeping then empties the table, and removing leaves
// it whole.
void VerifyRun::filterRows(int filter, const bool (&boxes)[4])
{
    if (filter != KeepRowsWith && filter != RemoveRowsWith)
        return;
    // The rows each check box names: without fails, then with fails of each severity.
    const auto named = [&boxes](quint8 failures) {
        return (boxes[0] && failures == 0)
            || (boxes[1] && (failures & (SeverityRowBit << VerifyInformation)))
            || (boxes[2] && (failures & (SeverityRowBit << VerifyWarning)))
            || (boxes[3] && (failures & (SeverityRowBit << VerifyError)));
    };
    const int rowCount = m_data.rowCount();
    QVector<int> newRows(rowCount, -1);
    std::vector<int> keptRows;
    int kept = 0;
    for (int r = 0; r < rowCount; ++r) {
        // Comparing the two flags serves both modes. When removing, a named row gives true == true
        // and goes; when keeping, it gives true == false and stays, while an unnamed row gives
        // false == false and goes.
        const bool remove = named(m_rowFailures.at(r)) == (filter == RemoveRowsWith);
        if (remove)
            continue;
        // keptRows leads from result rows to input rows, for selectRows; newRows is its inverse,
        // for writeMarks. Keeping input rows 0 and 2 of three gives keptRows {0, 2} and newRows
        // {0, -1, 1}.
        keptRows.push_back(r);
        newRows[r] = kept++;
    }
    if (kept == rowCount)
        return;
    // In one pass: removing rows one by one would move the rest of the table for each.
    m_data.selectRows(std::move(keptRows));
    m_newRows = newRows;
}

// The marks are addressed by result row, so a failure on a removed row is dropped. The sets store
// rule ids without severities, which are looked up again here; a record whose rule is not in the
// map is skipped.
void VerifyRun::writeMarks()
{
    const QHash<int, int> datasetSeverities = m_rules.datasetRuleSeverities(true);
    const QHash<QPair<ColumnRef, int>, int> columnSeverities = m_rules.columnRuleSeverities(true);
    for (const PositionFailure &failure : qAsConst(m_datasetColumnFailures)) {
        const auto severity = datasetSeverities.constFind(failure.second);
        if (severity != datasetSeverities.constEnd())
            m_data.addDatasetColumnFailure(ColumnIndex(failure.first), failure.second, severity.value());
    }
    for (const PositionFailure &failure : qAsConst(m_datasetRowFailures)) {
        const auto severity = datasetSeverities.constFind(failure.second);
        const int row = newRow(failure.first);
        if (severity != datasetSeverities.constEnd() && row >= 0)
            m_data.addDatasetRowFailure(RowIndex(row), failure.second, severity.value());
    }
    for (const PositionFailure &failure : qAsConst(m_columnFailures)) {
        const ColumnIndex column(failure.first);
        // The key holds the column as well as the rule id, because the same rule can have a
        // different severity in another column.
        const auto severity = columnSeverities.constFind(qMakePair(m_data.columnRef(column), failure.second));
        if (severity != columnSeverities.constEnd())
            m_data.addColumnRuleFailure(column, failure.second, severity.value());
    }
    for (const CellFailure &failure : qAsConst(m_cellFailures)) {
        const ColumnIndex column(failure.column);
        const auto severity = columnSeverities.constFind(qMakePair(m_data.columnRef(column), failure.ruleId));
        const int row = newRow(failure.row);
        if (severity != columnSeverities.constEnd() && row >= 0)
            m_data.addCellRuleFailure(RowIndex(row), column, failure.ruleId, severity.value());
    }
}

// Has to run after filterRows: the removed rows are the difference between the input's count and
// the table's present one. The fails are those of the input, so the text can name 3 fails although
// the rows that held them are gone.
QString VerifyRun::summaryText(int inputRowCount) const
{
    const qint64 failures = total(m_severityCounts);
    QString text;
    if (failures == 0) {
        text = QStringLiteral("No verifications fails");
    } else {
        text = QStringLiteral("%1 %2 (%3)")
                   .arg(intToString(failures, true),
                        failures == 1 ? QStringLiteral("fail") : QStringLiteral("fails"),
                        severityCountsText(m_severityCounts, QStringLiteral(",")));
    }
    const int removed = inputRowCount - m_data.rowCount();
    if (removed > 0)
        text += QStringLiteral(", %1 row(s) removed").arg(intToString(removed, true));
    return text;
}

// The folder that relative paths in cells are taken from: the document's. Read
// only for the rules "Is local folder" and "Is local file": their results depend
// on where the document is saved (see Node::readDocumentPath).
QString documentFolder(const VerifyRules &rules)
{
    const QList<ColumnRef> columns = rules.ruleColumns();
    // Looks at enabled rules only. The result is an empty string both when no such rule is active
    // and when the document has no path yet.
    const bool checksPaths = std::any_of(columns.cbegin(), columns.cend(), [&rules](const ColumnRef &column) {
        const QList<VerifyRule> checks = rules.enabledColumnRules(column);
        return std::any_of(checks.cbegin(), checks.cend(),
                           [](const VerifyRule &rule) { return rule.ruleId == 28 || rule.ruleId == 29; });
    });
    if (!checksPaths)
        return QString();
    const QString path = currentDocumentPath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace

// A row index is shown one higher, as its number. Rows 0, 2, 4, 5 and 9 with a total of 12 give
// "1,3,5,6,10…+7 more". A total no larger than the list adds nothing after the numbers.
QString rowListText(const QList<RowIndex> &rows, qint64 total)
{
    QStringList numbers;
    numbers.reserve(rows.size());
    for (const RowIndex &row : rows)
        numbers.append(QString::number(indexToNumber(row).value()));
    QString text = numbers.join(QLatin1Char(','));
    if (total > rows.size())
        text += QChar(0x2026) + QStringLiteral("+%1 more").arg(total - rows.size());
    return text;
}

TransformVerify::TransformVerify()
    : TransformOf(TransformType::Verify)
{
}

QString TransformVerify::description() const
{
    return QStringLiteral("Verify that values in the dataset are as expected.");
}

QSet<QString> TransformVerify::keywords() const
{
    return Transform::keywords() + QSet<QString>{QStringLiteral("checks"),   QStringLiteral("expects"),
                                                 QStringLiteral("asserts"),  QStringLiteral("validates"),
                                                 QStringLiteral("verifies"), QStringLiteral("verify")};
}

bool TransformVerify::usesDateFormats() const
{
    // The answer is false while the option does not exist. After that it depends on the column
    // types alone, not on whether a rule of the column tests a date.
    const Parameter *rulesOption = parameter(rulesKey);
    if (!rulesOption)
        return false;
    const VerifyRules rules = rulesOption->verifyRules();
    const QList<ColumnRef> columns = rules.ruleColumns();
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&rules](const ColumnRef &column) { return rules.columnType(column) == VerifyDateColumn; });
}

ParameterStates TransformVerify::parameterStates() const
{
    const Parameter *filter = parameter(keepRemoveKey);
    if (!filter)
        return {};
    // The four boxes depend on the filter: filterRows returns before reading them when all rows
    // are kept.
    const bool on = filter->currentIndex() != KeepAllRows;
    return {{noFailKey, on}, {noInfoKey, on}, {noWarningKey, on}, {noErrorKey, on}};
}

void TransformVerify::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // value(0) yields a null node when there is no input, where at(0) would run past the end of
    // the list.
    auto *rules = new Parameter(ParameterKind::VerifyRules, rulesKey, QStringLiteral("Verify rules"), inputs.value(0));
    rules->setToolTip(QStringLiteral("The verification rules."));
    addParameter(rules);

    const auto addBool = [this](const QString &key, const QString &label, const QString &toolTip) {
        auto *option = new Parameter(ParameterKind::Bool, key, label, true, QVariant());
        option->setToolTip(toolTip);
        addParameter(option);
    };
    Parameter *caseSensitive = newCaseSensitiveParameter();
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching.\nOnly applies to some rules. "
                                             "Hover over a rule or see the documentation for more details."));
    addParameter(caseSensitive);

    const QStringList filters{QStringLiteral("Keep all rows"), QStringLiteral("Keep rows with:"),
                              QStringLiteral("Remove rows with:")};
    auto *filter = new Parameter(ParameterKind::Selection, keepRemoveKey, QStringLiteral("Filter"), filters.first(),
                                 filters);
    filter->setToolTip(QStringLiteral("Whether to keep or remove rows based on fail severity."));
    addParameter(filter);

    addBool(noFailKey, QStringLiteral("no fails"),
            QStringLiteral("Check to keep or remove rows with no verification fails."));
    addBool(noInfoKey, QStringLiteral("Information fails"),
            QStringLiteral("Check to keep or remove rows with no 'Information' verification fails."));
    addBool(noWarningKey, QStringLiteral("Warning fails"),
            QStringLiteral("Check to keep or remove rows with no 'Warning' verification fails."));
    addBool(noErrorKey, QStringLiteral("Error fails"),
            QStringLiteral("Check to keep or remove rows with no 'Error' verification fails."));
}

Dataset TransformVerify::execute(const QList<Node *> &inputs, bool *failed)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Dataset &input = *inputs.first()->dataset();
    // The run changes this copy; the input stays as it was and still supplies the row count for
    // the summary once rows are gone.
    result = input;
    // Marks of an upstream verification would stand on rows this run may remove.
    result.clearVerifyFailures();

    const Parameter *rulesOption = parameter(rulesKey);
    const Parameter *caseOption = parameter(caseSensitiveKey);
    const Parameter *filterOption = parameter(keepRemoveKey);
    const Parameter *boxOptions[4] = {parameter(noFailKey), parameter(noInfoKey), parameter(noWarningKey),
                                      parameter(noErrorKey)};
    if (!rulesOption || !caseOption || !filterOption || !boxOptions[0] || !boxOptions[1] || !boxOptions[2]
        || !boxOptions[3]) {
        return result;
    }

    int unknownSeverities = 0;
    const VerifyRules rules = verifyRulesFromVariant(rulesOption->value(), &unknownSeverities);
    const Settings *store = settings();
    const QStringList dateFormats = store ? store->dateFormats() : QStringList();

    VerifyRun run(result, rules, caseOption->toBool());
    // Added before the checks run, so that this warning heads the list.
    if (unknownSeverities > 0) {
        run.warnings.append(QStringLiteral("%1 rule(s) with an unknown severity checked as 'Warning'")
                                .arg(unknownSeverities));
    }
    run.checkDatasetRules();
    run.checkColumns(documentFolder(rules), dateFormats, [this](double fraction) { emit processed(fraction); });
    // Prepended in reverse: the report ends up first, the blank line second and the rule blocks
    // after them. reportText needs the finished counters, so it cannot move ahead of the checks.
    run.infos.prepend(QString());
    run.infos.prepend(run.reportText());

    // filterRows reads the boxes by position, so the order has to stay: no fails, Information,
    // Warning, Error.
    const bool boxes[4] = {boxOptions[0]->toBool(), boxOptions[1]->toBool(), boxOptions[2]->toBool(),
                           boxOptions[3]->toBool()};
    run.filterRows(selectedIndex(filterOption, KeepAllRows), boxes);
    run.writeMarks();

    for (const QString &line : qAsConst(run.infos))
        addInfo(line);
    for (const QString &line : qAsConst(run.warnings))
        addWarning(line);
    setSummary(run.summaryText(input.rowCount()));
    // Set for Error fails and otherwise left as the caller had it. The marked and filtered table
    // is returned in both cases.
    if (run.hasErrors())
        *failed = true;
    return result;
}
