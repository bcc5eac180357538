#include "io/rowintake.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "io/readreport.h"

#include <limits>

RowIntake::RowIntake(Dataset &dataset, bool trimWhitespace, bool simplifyWhitespace, bool ignoreEmptyRows)
    : m_dataset(dataset), m_cells(trimWhitespace, simplifyWhitespace), m_ignoreEmptyRows(ignoreEmptyRows)
{
}

RowIntake::~RowIntake() = default;

void RowIntake::addRow(QStringList &row)
{
    const qint64 length = row.size();
    // Most rows have the length of the one before.
    if (length != m_lastLength) {
        m_lastCount = m_rowsPerLength.find(length);
        if (m_lastCount == m_rowsPerLength.end()) {
            m_lastCount = m_rowsPerLength.insert(length, 0);
            m_firstRowOfLength.insert(length, m_rowsCounted);
        }
        m_lastLength = length;
    }
    ++*m_lastCount;
    ++m_rowsCounted;
    addRowUncounted(row);
}

void RowIntake::addRowUncounted(QStringList &row)
{
    if (m_ignoreEmptyRows && isEmptyRow(row)) {
        ++m_emptyRows;
        row.clear();
        return;
    }
    // The intake has pooled the cells itself.
    m_dataset.addParsedRow(row, false, false, false);
    row.clear();
}

void RowIntake::reserveRows(qint64 count)
{
    m_dataset.reserveRows(int(qMin<qint64>(count, std::numeric_limits<int>::max() / 2)));
}

int RowIntake::columnCount() const
{
    return m_dataset.columnCount();
}

void RowIntake::reportEmptyRows(ReadReport &report, bool localeCount) const
{
    if (m_emptyRows > 0)
        report.infos.append(QStringLiteral("%1 empty row(s) ignored")
                                .arg(localeCount ? intToString(m_emptyRows, true) : QString::number(m_emptyRows)));
}

void RowIntake::reportRaggedRows(ReadReport &report, int ignoredRows) const
{
    if (m_rowsPerLength.size() < 2)
        return;
    report.warnings.append(QStringLiteral("Number of values per row vary:"));
    for (auto it = m_rowsPerLength.cbegin(); it != m_rowsPerLength.cend(); ++it) {
        const qint64 length = it.key();
        const qint64 rows = it.value();
        const qint64 firstRow = qint64(qMax(ignoredRows, 0)) + 1 + m_firstRowOfLength.value(length);
        report.warnings.append(QStringLiteral("%1 input %2 %3 %4: E.g. input row %5")
                                   .arg(rows)
                                   .arg(rows == 1 ? QStringLiteral("row has") : QStringLiteral("rows have"))
                                   .arg(length)
                                   .arg(length == 1 ? QStringLiteral("value") : QStringLiteral("values"))
                                   .arg(firstRow));
    }
}
