// Drill-down links and verification results of a dataset.
#include "core/dataset.h"

#include "core/texthelpers.h"
#include "core/verifyrulenames.h"

#include <algorithm>

// Keeps what is recorded beside the cells: the source rows behind a cell, and the verification
// rules that failed. Entries are keyed by row and column numbers, where -1 as the column means the
// whole row and -1 as the row the whole column. Each failure added raises the severity of the
// places it concerns and is also entered in a table by rule, from which verifyFailureText later
// builds its lines.
void Dataset::addDrilldownRow(RowIndex row, ColumnIndex column, RowIndex sourceRow)
{
    m_drilldown.insert(qMakePair(row.value(), column.value()), sourceRow.value());
}

void Dataset::addDrilldownRows(RowIndex row, ColumnIndex column, const QList<RowIndex> &sourceRows)
{
    const QPair<int, int> key(row.value(), column.value());
    for (const RowIndex &source : sourceRows)
        m_drilldown.insert(key, source.value());
}

QList<RowIndex> Dataset::drilldownRows(RowIndex row, ColumnIndex column) const
{
    QList<RowIndex> rows;
    const auto collect = [&](int c) {
        const QPair<int, int> key(row.value(), c);
        // Entries with equal keys lie next to each other in the hash, so the walk can stop at the
        // first different key.
        for (auto it = m_drilldown.constFind(key); it != m_drilldown.constEnd() && it.key() == key; ++it)
            rows.append(RowIndex(it.value()));
    };
    // Links of the whole row count for each of its cells. When the whole row itself is asked for,
    // this step is skipped, or its links would be listed twice.
    if (column.value() != -1)
        collect(-1);
    collect(column.value());
    // The hash promises no useful order, so the rows are put in ascending order here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Keeps the highest severity seen for a place: marks 1, 2, 1 leave 2.
void Dataset::markVerifySeverity(int row, int column, int severity)
{
    const QPair<int, int> key(row, column);
    auto it = m_verifySeverities.find(key);
    if (it == m_verifySeverities.end())
        m_verifySeverities.insert(key, severity);
    else if (severity > it.value())
        it.value() = severity;
}

void Dataset::addCellRuleFailure(RowIndex row, ColumnIndex column, int ruleId, int severity)
{
    // A failure in row 4, column 2 marks (4, 2), (4, -1) and (-1, 2), so that row and column show
    // their worst severity without a scan of their cells.
    markVerifySeverity(row.value(), column.value(), severity);
    markVerifySeverity(row.value(), -1, severity);
    markVerifySeverity(-1, column.value(), severity);
    ++m_columnRuleFailsByRow[row.value()][ruleId];
    ++m_columnRuleFailsByColumn[column.value()][ruleId];
    m_cellRuleFails.insert(qMakePair(row.value(), column.value()), ruleId);
}

void Dataset::addColumnRuleFailure(ColumnIndex column, int ruleId, int severity)
{
    markVerifySeverity(-1, column.value(), severity);
    ++m_columnRuleFailsByColumn[column.value()][ruleId];
}

void Dataset::addDatasetColumnFailure(ColumnIndex column, int ruleId, int severity)
{
    markVerifySeverity(-1, column.value(), severity);
    ++m_datasetRuleFailsByColumn[column.value()][ruleId];
}

void Dataset::addDatasetRowFailure(RowIndex row, int ruleId, int severity)
{
    markVerifySeverity(row.value(), -1, severity);
    ++m_datasetRuleFailsByRow[row.value()][ruleId];
}

// A place without a mark answers 3, so callers must not take that value for a recorded failure.
int Dataset::verifySeverity(RowIndex row, ColumnIndex column) const
{
    return m_verifySeverities.value(qMakePair(row.value(), column.value()), 3);
}

namespace {
void appendCountLines(QStringList &lines, const QHash<int, QHash<int, int>> &table, int key,
                      const QString &format, QString (*ruleName)(int, bool))
{
    // Looked up with constFind, so that asking about a place without failures adds no entry.
    const auto it = table.constFind(key);
    if (it == table.constEnd())
        return;
    for (auto rule = it->constBegin(); rule != it->constEnd(); ++rule)
        lines.append(format.arg(ruleName(rule.key(), false), QString::number(rule.value())));
}
}

QString Dataset::verifyFailureText(RowIndex row, ColumnIndex column, int maxLength) const
{
    static const QString datasetLine = QStringLiteral("Dataset rule fail: %1 (%2)");
    static const QString columnLine = QStringLiteral("Column rule fail: %1 (%2)");
    QStringList lines;
    if (column.value() < 0) {
        appendCountLines(lines, m_datasetRuleFailsByRow, row.value(), datasetLine, datasetRuleName);
        appendCountLines(lines, m_columnRuleFailsByRow, row.value(), columnLine, columnRuleName);
    } else if (row.value() < 0) {
        appendCountLines(lines, m_datasetRuleFailsByColumn, column.value(), datasetLine, datasetRuleName);
        appendCountLines(lines, m_columnRuleFailsByColumn, column.value(), columnLine, columnRuleName);
    } else {
        const QPair<int, int> key(row.value(), column.value());
        // Cell failures are stored one by one, not counted: a rule entered twice for a cell gives
        // two lines.
        for (auto it = m_cellRuleFails.constFind(key); it != m_cellRuleFails.constEnd() && it.key() == key; ++it)
            lines.append(QStringLiteral("Column rule fail: %1").arg(columnRuleName(it.value(), false)));
    }
    // The limit applies to the joined text, not to each line.
    return truncateText(lines.join(QLatin1Char('\n')), maxLength, true);
}
