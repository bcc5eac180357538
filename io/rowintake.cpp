/*
 * Cleans parsed cells, passes whole rows to a dataset and keeps the counts behind the notes on
 * empty and ragged rows. A reader fills a row with appendCell() and gives it to addRow(), which
 * notes its length and leaves the storing to addRowUncounted(). Intakes filled apart are joined
 * with addRowsOf(), which must be called in the order of their rows, as positions are counted on
 * from the rows already here.
 */
#include "io/rowintake.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "io/readreport.h"

#include <algorithm>

QStringList ParsedRow::toStringList() const
{
    QStringList cells;
    cells.reserve(size());
    for (int c = 0; c < size(); ++c) {
        const CellText text = this->text(c);
        cells.append(text.isEmpty() ? QString() : text.toString());
    }
    return cells;
}

RowIntake::RowIntake(Dataset &dataset, bool trimWhitespace, bool simplifyWhitespace, bool ignoreEmptyRows)
    : m_dataset(dataset), m_trim(trimWhitespace), m_simplify(simplifyWhitespace), m_ignoreEmptyRows(ignoreEmptyRows)
{
}

RowIntake::~RowIntake() = default;

void RowIntake::appendCell(Row &row, const QChar *data, int size)
{
    // Trimming only moves the start and the size, so the source characters stay untouched and
    // nothing is copied.
    if (m_trim) {
        while (size > 0 && data->isSpace()) {
            ++data;
            --size;
        }
        while (size > 0 && data[size - 1].isSpace())
            --size;
    }
    // Cells whose only whitespace is plain spaces skip the copy and go straight into the row.
    if (size > 0 && m_simplify
        && std::any_of(data, data + size, [](QChar c) { return c.isSpace() && c != QLatin1Char(' '); })) {
        m_simplified.setUnicode(data, size);
        whitespaceToSpaces(m_simplified);
        row.append(m_simplified.constData(), m_simplified.size());
        return;
    }
    row.append(data, qMax(size, 0));
}

// The length is noted before empty rows are dropped, so dropped rows count as well and positions
// match the source. Rows of 3, 3 and 2 values give the counts 3: 2 and 2: 1, with first positions
// 0 and 2.
void RowIntake::addRow(Row &row)
{
    const qint64 length = row.size();
    // Most rows have the length of the one before.
    if (length != m_lastLength) {
        // The iterator is kept for the rows that follow; inserting other lengths into the map does
        // not invalidate it.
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

void RowIntake::addRowUncounted(Row &row)
{
    if (m_ignoreEmptyRows && row.hasOnlyEmptyCells()) {
        ++m_emptyRows;
        row.clear();
        return;
    }
    const int count = row.size();
    if (count > m_dataset.columnCount())
        m_dataset.setColumnCount(count);
    // The new columns need their pooling setting before the first text is stored in them.
    if (m_columnsSet < count)
        setUnpooledColumns(std::move(m_unpooled));
    m_texts.resize(size_t(count));
    // The texts point into the row's characters, so the row may be cleared only after the dataset
    // has taken them.
    for (int c = 0; c < count; ++c)
        m_texts[size_t(c)] = row.text(c);
    m_dataset.appendRowTexts(m_texts.data(), count);
    row.clear();
}

void RowIntake::setUnpooledColumns(std::vector<bool> columns)
{
    m_unpooled = std::move(columns);
    const int count = m_dataset.columnCount();
    // Starts after the columns already handled, so a later call does not change those. With
    // {false, true} and a first row of 3 cells, column 1 stops pooling, and column 2, beyond the
    // list, keeps its setting.
    for (int c = m_columnsSet; c < count; ++c) {
        if (size_t(c) < m_unpooled.size() && m_unpooled[size_t(c)])
            m_dataset.stopPooling(ColumnIndex(c));
    }
    m_columnsSet = qMax(m_columnsSet, count);
}

void RowIntake::addRowsOf(RowIntake &other)
{
    for (auto it = other.m_rowsPerLength.cbegin(); it != other.m_rowsPerLength.cend(); ++it) {
        auto here = m_rowsPerLength.find(it.key());
        if (here == m_rowsPerLength.end()) {
            m_rowsPerLength.insert(it.key(), it.value());
            // Must use the row count from before it is raised below: with 100 rows here, a length
            // first seen at position 4 of other is first seen at 104.
            m_firstRowOfLength.insert(it.key(), m_rowsCounted + other.m_firstRowOfLength.value(it.key()));
        } else {
            *here += it.value();
        }
    }
    // Makes the next addRow() look its length up afresh.
    m_lastLength = -1;
    m_rowsCounted += other.m_rowsCounted;
    m_emptyRows += other.m_emptyRows;

    Dataset &rows = other.m_dataset;
    if (rows.columnCount() > m_dataset.columnCount())
        m_dataset.setColumnCount(rows.columnCount());
    m_dataset.appendTable(std::move(rows));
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
    // A single length means that all counted rows agree.
    if (m_rowsPerLength.size() < 2)
        return;
    report.warnings.append(QStringLiteral("Number of values per row vary:"));
    for (auto it = m_rowsPerLength.cbegin(); it != m_rowsPerLength.cend(); ++it) {
        const qint64 length = it.key();
        const qint64 rows = it.value();
        // Positions start at 0 and row numbers at 1: with 2 ignored rows, position 5 is input row
        // 8. A negative number of ignored rows counts as 0.
        const qint64 firstRow = qint64(qMax(ignoredRows, 0)) + 1 + m_firstRowOfLength.value(length);
        report.warnings.append(QStringLiteral("%1 input %2 %3 %4: E.g. input row %5")
                                   .arg(rows)
                                   .arg(rows == 1 ? QStringLiteral("row has") : QStringLiteral("rows have"))
                                   .arg(length)
                                   .arg(length == 1 ? QStringLiteral("value") : QStringLiteral("values"))
                                   .arg(firstRow));
    }
}
