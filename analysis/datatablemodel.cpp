/*
 * Presents a Dataset to Qt views, with colours and tool tips for changes against a source table,
 * for verify failures and for marked, hatched or highlighted rows. Lookups arrive in data() and
 * headerData() and read m_data, which is never null because an empty table stands in. A long table
 * can first report just m_firstStepRows rows, with attachRemainingRows adding the rest. Facts
 * about columns are worked out on first use and have to be dropped through reset() when a table
 * changes. Marks, highlights, row labels and colours are plain state whose setters notify no view.
 */
#include "analysis/datatablemodel.h"

#include "analysis/drilldowndialog.h"
#include "core/columnstatistics.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "core/ui/dialogservice.h"
#include "graph/transformnode.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"

#include <QColor>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {
// Built once, because views ask for the alignment of each cell they paint.
const QVariant AlignLeft(int(Qt::AlignLeft | Qt::AlignVCenter));
const QVariant AlignRight(int(Qt::AlignRight | Qt::AlignVCenter));
constexpr int ChangeToolTipLength = 50;
constexpr int CellToolTipLength = 100;
constexpr int VerifyToolTipLength = 256;

// Values of the per-column facts; 0 is not known yet.
enum AlignmentFact : qint8 { LeftAligned = 1, RightAligned = 2 };
enum ChangeFact : qint8 { SameAsSource = 1, Changed = 2 };
constexpr qint8 Unknown = 0;

// Stands in for a missing table, so that no lookup needs a null test.
Dataset *emptyDataset()
{
    // Shared by all models that have no table, so nothing may be written to it through m_data.
    static Dataset empty;
    return &empty;
}

// The cell's text, when the table has the cell.
bool cellOf(const Dataset *data, int row, int column, CellText *text)
{
    if (row < 0 || column < 0 || row >= data->rowCount())
        return false;
    const RowView cells = data->rowView(RowIndex(row));
    // Tests the length of this row rather than the column count of the table. On failure *text is
    // left untouched.
    if (column >= cells.size())
        return false;
    *text = cells.text(column);
    return true;
}

// Severities other than 0, 1 and 2 give an invalid QVariant, which leaves the view's normal
// background in place.
QVariant severityBrush(int severity, const QBrush &info, const QBrush &warning, const QBrush &error)
{
    switch (severity) {
    case 0:
        return info;
    case 1:
        return warning;
    case 2:
        return error;
    default:
        return QVariant();
    }
}
}

// The model keeps the table pointers and does not copy the tables. They have to stay valid until
// the model is gone or one of the nodes watched in followOwners announces its deletion. A
// firstStepRows of 0 or less reports all rows at once.
DataTableModel::DataTableModel(QObject *parent, Dataset *data, Node *node, Dataset *sourceDataset,
                               int firstStepRows)
    : QAbstractTableModel(parent), m_data(data ? data : emptyDataset()), m_node(node),
      m_sourceDataset(sourceDataset), m_firstStepRows(firstStepRows)
{
    holdBackRows();
    followOwners();
    if (const Settings *store = settings()) {
        m_changedBrush = QBrush(store->changedDataColor());
        m_changedHatchBrush = QBrush(store->changedDataColor(), Qt::BDiagPattern);
        m_verifyErrorBrush = QBrush(store->verifyFailErrorColor());
        m_verifyWarningBrush = QBrush(store->verifyFailWarningColor());
        m_verifyInfoBrush = QBrush(store->verifyFailInfoColor());
    }
}

DataTableModel::~DataTableModel() = default;

int DataTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    if (parent.isValid())
        return 0;
    const int rows = tableRowCount();
    // A negative m_attachedRows means that no rows are held back. The minimum covers a table that
    // shrank below the limit: with a limit of 200 and 150 rows left, 150 are reported.
    return m_attachedRows >= 0 ? qMin(rows, m_attachedRows) : rows;
}

int DataTableModel::tableRowCount() const
{
    // A node that is not processed or a table over the size limits shows no rows; columnCount uses
    // the same conditions, so both drop to zero together.
    if ((m_node && !m_node->isProcessed()) || isTooLarge())
        return 0;
    return m_data->rowCount();
}

void DataTableModel::attachRemainingRows()
{
    if (m_attachedRows < 0)
        return;
    // rowCount() still applies the limit, tableRowCount() does not. With 200 of 1000 rows
    // reported, rows 200 to 999 are inserted.
    const int first = rowCount();
    const int last = tableRowCount() - 1;
    if (last < first) {
        // The table shrank or went stale meanwhile: nothing is left to append.
        m_attachedRows = -1;
        return;
    }
    // The limit may be lifted only after this call, since views expect the old row count until the
    // insertion is announced and the new one when it ends.
    beginInsertRows(QModelIndex(), first, last);
    m_attachedRows = -1;
    endInsertRows();
}

// Puts the work off until control returns to the event loop. Further calls do nothing while one is
// queued; holdBackRows clears the flag again.
void DataTableModel::attachRemainingRowsSoon()
{
    if (m_attachedRows < 0 || m_attachQueued)
        return;
    m_attachQueued = true;
    // A reset in between raises m_resetSerial, so a timer queued before it finds another number
    // and leaves the new table alone. The flag is cleared by that reset too, so a new attachment
    // can be queued at once.
    const quint64 serial = m_resetSerial;
    QTimer::singleShot(0, this, [this, serial]() {
        if (serial == m_resetSerial)
            attachRemainingRows();
    });
}

void DataTableModel::followOwners()
{
    // Without a node nothing announces the end of the tables, and whoever created the model has to
    // keep them alive.
    if (!m_node)
        return;
    connect(m_node, &Node::aboutToBeDeleted, this, &DataTableModel::letGoOfTables);
    if (!m_sourceDataset)
        return;
    // The source table is the display dataset of an upstream node, so that node's deletion matters
    // too. The match is made once, during construction.
    for (Node *upstream : m_node->upstreamNodes()) {
        if (upstream->displayDataset() == m_sourceDataset)
            connect(upstream, &Node::aboutToBeDeleted, this, &DataTableModel::letGoOfSource);
    }
}

void DataTableModel::letGoOfTables()
{
    // All pointers change inside one model reset, so views drop their indexes into the old table.
    // m_data and m_node must be replaced before holdBackRows, which asks both for the row count.
    beginResetModel();
    m_data = emptyDataset();
    m_node = nullptr;
    m_sourceDataset = nullptr;
    forgetColumnFacts();
    // Also drops a pending attachment of the rest of the rows.
    holdBackRows();
    endResetModel();
}

// The model's own rows stay, and so does a pending attachment. The change facts compare with the
// lost table and have to go; without a source no cell counts as changed.
void DataTableModel::letGoOfSource()
{
    beginResetModel();
    m_sourceDataset = nullptr;
    forgetColumnFacts();
    endResetModel();
}

// Starts the step-by-step display over. It can change what rowCount() returns, so it belongs in
// the constructor or inside a model reset.
void DataTableModel::holdBackRows()
{
    ++m_resetSerial;
    m_attachQueued = false;
    // Rows are held back only if there are more than the first step: with a step of 200, a table
    // of 200 rows is reported whole and one of 201 starts with 200.
    m_attachedRows = m_firstStepRows > 0 && tableRowCount() > m_firstStepRows ? m_firstStepRows : -1;
}

int DataTableModel::columnCount(const QModelIndex &parent) const
{
    if ((m_node && !m_node->isProcessed()) || parent.isValid() || isTooLarge())
        return 0;
    return m_data->columnCount();
}

QVariant DataTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int r = index.row();
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        CellText cell;
        if (!cellAt(r, c, &cell))
            return QVariant();
        return m_showWhitespace ? shownText(cell.toString()) : cell.toString();
    }
    case Qt::TextAlignmentRole:
        // columnAlignment indexes its list by column without a test, so the range is checked here.
        if (c >= m_data->columnCount())
            return QVariant();
        return columnAlignment(c) & Qt::AlignRight ? AlignRight : AlignLeft;
    case Qt::BackgroundRole:
        return cellBackground(r, c);
    case Qt::ForegroundRole:
        if (!m_highlightedRows.isEmpty() && m_highlightedRows.contains(r))
            return m_highlightForeground;
        return QVariant();
    case Qt::ToolTipRole:
        return cellToolTip(r, c);
    default:
        return QVariant();
    }
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (m_data->hasNoColumns() || section < 0)
        return QVariant();
    const bool horizontal = orientation == Qt::Horizontal;
    // A section past the end of the table is possible here; it gets an empty name, and no
    // background outside verify mode.
    const bool inside = section < (horizontal ? m_data->columnCount() : m_data->rowCount());
    switch (role) {
    case Qt::DisplayRole:
        if (horizontal)
            return inside ? shownText(columnName(section)) : QString();
        // The given labels cover the first rows and the rest fall back to numbers from 1: with two
        // labels, section 2 shows "3".
        if (section < m_rowHeaderLabels.size())
            return m_rowHeaderLabels.at(section);
        return QString::number(section + 1);
    case Qt::ToolTipRole:
        if (isVerifyMode()) {
            // An index of -1 asks for the failures of the whole column or the whole row instead of
            // one cell.
            return horizontal ? m_data->verifyFailureText(RowIndex(-1), ColumnIndex(section), VerifyToolTipLength)
                              : m_data->verifyFailureText(RowIndex(section), ColumnIndex(-1), VerifyToolTipLength);
        }
        if (!horizontal)
            return QVariant();
        return inside ? tr("%1 (column %2)").arg(columnName(section)).arg(section + 1) : QString();
    case Qt::BackgroundRole:
        if (isVerifyMode()) {
            const int severity = horizontal ? m_data->verifySeverity(RowIndex(-1), ColumnIndex(section))
                                            : m_data->verifySeverity(RowIndex(section), ColumnIndex(-1));
            return severityBrush(severity, m_verifyInfoBrush, m_verifyWarningBrush, m_verifyErrorBrush);
        }
        if (!inside)
            return QVariant();
        if (horizontal) {
            // The entry -1 comes from marking a whole row with markCell(row, -1), which touches
            // all columns and therefore colours all column headers.
            if (m_markedColumns.contains(-1) || m_markedColumns.contains(section))
                return m_changedBrush;
            if (m_showChanges && m_sourceDataset && isColumnChanged(section))
                return m_changedBrush;
            return QVariant();
        }
        if (m_hatchedRows.contains(section) || m_markedCells.contains(section))
            return m_changedBrush;
        // Rows are compared again at each request, unlike columns, whose result isColumnChanged
        // keeps.
        if (m_showChanges && m_sourceDataset && !m_data->rowEquals(RowIndex(section), m_sourceDataset, RowIndex(section)))
            return m_changedBrush;
        return QVariant();
    default:
        return QVariant();
    }
}

bool DataTableModel::isEmpty() const
{
    return m_data->hasNoColumns();
}

bool DataTableModel::isTooLarge() const
{
    // The limits themselves are still allowed: a table with exactly MaxRows rows is shown, one row
    // more is not.
    return m_data->columnCount() > MaxColumns || m_data->rowCount() > MaxRows;
}

QString DataTableModel::tooLargeText() const
{
    QString text = tr("%1 cols x %2 rows is too big to display")
                       .arg(intToString(m_data->columnCount(), true), intToString(m_data->rowCount(), true));
    // Only one hint is given. If both limits are exceeded, the columns come first.
    if (m_data->columnCount() > MaxColumns)
        text += tr("\n\nUse a 'Remove Cols' transform to reduce to <=%1 columns").arg(intToString(MaxColumns, true));
    else if (m_data->rowCount() > MaxRows)
        text += tr("\n\nUse a 'Sample' transform to reduce to <=%1 rows").arg(intToString(MaxRows, true));
    return text;
}

int DataTableModel::nodeState() const
{
    return m_node ? m_node->status() : Node::UpToDate;
}

QColor DataTableModel::changedDataColor() const
{
    return m_changedBrush.color();
}

QColor DataTableModel::verifyErrorColor() const
{
    return m_verifyErrorBrush.color();
}

QColor DataTableModel::verifyWarningColor() const
{
    return m_verifyWarningBrush.color();
}

QColor DataTableModel::verifyInfoColor() const
{
    return m_verifyInfoBrush.color();
}

bool DataTableModel::transformSupports(bool drilldown) const
{
    // The cast also yields null for a null m_node, so a model without a node or with another kind
    // of node supports neither feature.
    const auto *transformNode = dynamic_cast<const TransformNode *>(m_node);
    if (!transformNode || !transformNode->transform())
        return false;
    const Transform *transform = transformNode->transform();
    return drilldown ? transform->supportsDrilldown() : transform->supportsVerifyFails();
}

bool DataTableModel::hasDrilldown() const
{
    return transformSupports(true);
}

bool DataTableModel::hasVerifyMarks() const
{
    return transformSupports(false);
}

bool DataTableModel::canDrilldown(const QModelIndex &index) const
{
    // The source table is required because the rows found by a drilldown are shown from it. The
    // row lookup stands last, so it runs only if the simpler conditions hold.
    return index.isValid() && m_sourceDataset && hasDrilldown()
        && !m_data->drilldownRows(RowIndex(index.row()), ColumnIndex(index.column())).isEmpty();
}

bool DataTableModel::changedTexts(int row, int column, QString *sourceText, QString *shownText) const
{
    if (!isChangedCell(row, column))
        return false;
    CellText source;
    CellText shown;
    // isChangedCell has already made sure that the cell exists in both tables, so the results of
    // these two calls need no test. When it returns false, the output strings keep their values.
    cellOf(m_sourceDataset, row, column, &source);
    cellAt(row, column, &shown);
    *sourceText = this->shownText(source.toString());
    *shownText = this->shownText(shown.toString());
    return true;
}

QString DataTableModel::cellText(int row, int column) const
{
    CellText cell;
    return cellAt(row, column, &cell) ? cell.toString() : QString();
}

// Rows come out in the order given, and a row listed twice is copied twice. Rows outside the table
// are skipped, so the result can have fewer rows than the list.
Dataset DataTableModel::subTable(const QList<int> &rows, const QList<int> &columns, bool withHeader) const
{
    Dataset table;
    table.setColumnCount(columns.size());
    if (withHeader) {
        QStringList names;
        names.reserve(columns.size());
        for (int column : columns)
            names.append(columnName(column));
        table.setHeader(names);
    }
    // Rows can be taken over whole only if the columns are all of the table's columns in their own
    // order. For three columns that is 0, 1, 2; the list 0, 2, 1 takes the slower path of picking
    // cells.
    bool wholeRows = columns.size() == m_data->columnCount();
    for (int i = 0; wholeRows && i < columns.size(); ++i)
        wholeRows = columns.at(i) == i;
    table.reserveRows(rows.size());
    for (int row : rows) {
        if (row < 0 || row >= m_data->rowCount())
            continue;
        if (wholeRows) {
            table.appendRowOf(*m_data, RowIndex(row));
            continue;
        }
        const RowView cells = m_data->rowView(RowIndex(row));
        QStringList picked;
        picked.reserve(columns.size());
        for (int column : columns)
            picked.append(cells.value(column));
        table.appendRow(picked, true);
    }
    return table;
}

QString DataTableModel::columnName(int column) const
{
    return m_data->columnName(ColumnIndex(column));
}

QStringList DataTableModel::headerNames() const
{
    return m_data->columnNames();
}

QStringList DataTableModel::columnExamples(int maxRows, int maxLength) const
{
    return m_data->columnExamples(maxRows, maxLength);
}

ColumnStatistics DataTableModel::columnStatistics(ColumnIndex column, const QList<RowIndex> &rows,
                                                  int numFrequencies, bool mostFrequent, bool textMode,
                                                  bool includeDates, bool includeStatistics,
                                                  const QStringList &dateFormats, int maxExamples,
                                                  WorkProgress *progress) const
{
    // Shares the rows: a re-run that replaces the table meanwhile leaves this copy as it was.
    const Dataset table = *m_data;
    if (column.value() < 0 || column.value() >= table.columnCount())
        return ColumnStatistics();
    const int rowCount = table.rowCount();
    // The caller's list may name rows that this table no longer has. The filtered copy is built
    // only when that is so; otherwise the list is passed on unchanged.
    const bool allInside = std::all_of(rows.cbegin(), rows.cend(), [rowCount](const RowIndex &row) {
        return row.value() >= 0 && row.value() < rowCount;
    });
    QList<RowIndex> inside;
    if (!allInside) {
        for (const RowIndex &row : rows) {
            if (row.value() >= 0 && row.value() < rowCount)
                inside.append(row);
        }
    }
    return computeColumnStatistics(table, column, allInside ? rows : inside, numFrequencies, mostFrequent, textMode,
                                   includeDates, includeStatistics, dateFormats, maxExamples, progress);
}

bool DataTableModel::columnContains(int column, const QString &text, Qt::CaseSensitivity cs) const
{
    // A column outside the table behaves like one without text, which contains nothing but the
    // empty string. rowContains treats rows the same way.
    if (column < 0 || column >= m_data->columnCount())
        return text.isEmpty();
    return m_data->columnContainsText(ColumnIndex(column), text, cs);
}

bool DataTableModel::rowContains(int row, const QString &text, Qt::CaseSensitivity cs) const
{
    if (row < 0 || row >= m_data->rowCount())
        return text.isEmpty();
    return m_data->rowContainsText(RowIndex(row), text, cs);
}

void DataTableModel::setShowWhitespace(bool on)
{
    // A reset costs the views their selection and starts the held-back rows over, so it is avoided
    // when nothing changes. The next two setters do the same.
    if (on == m_showWhitespace)
        return;
    m_showWhitespace = on;
    reset();
}

void DataTableModel::setShowChanges(bool on)
{
    if (on == m_showChanges)
        return;
    m_showChanges = on;
    reset();
}

void DataTableModel::setShowVerifyColors(bool on)
{
    if (on == m_showVerifyColors)
        return;
    m_showVerifyColors = on;
    reset();
}

// The solid and the hatched brush must keep the same colour, so they are replaced together. The
// colour goes to the settings as well, but no signal is sent here, so a view has to be repainted
// by the caller. The verify colour setters below also leave that to the caller.
void DataTableModel::setChangedDataColor(const QColor &color)
{
    m_changedBrush = QBrush(color);
    m_changedHatchBrush = QBrush(color, Qt::BDiagPattern);
    if (Settings *store = settings())
        store->setChangedDataColor(color);
}

void DataTableModel::setVerifyErrorColor(const QColor &color)
{
    m_verifyErrorBrush = QBrush(color);
    if (Settings *store = settings())
        store->setVerifyFailErrorColor(color);
}

void DataTableModel::setVerifyWarningColor(const QColor &color)
{
    m_verifyWarningBrush = QBrush(color);
    if (Settings *store = settings())
        store->setVerifyFailWarningColor(color);
}

void DataTableModel::setVerifyInfoColor(const QColor &color)
{
    m_verifyInfoBrush = QBrush(color);
    if (Settings *store = settings())
        store->setVerifyFailInfoColor(color);
}

// To be called when the content of the tables has changed: facts and row limit are renewed while
// the views are told to expect a reset.
void DataTableModel::reset()
{
    beginResetModel();
    forgetColumnFacts();
    holdBackRows();
    endResetModel();
}

// A row can carry several marks, and column -1 marks the row as a whole. The column is also
// recorded for the headers, so that headerData does not have to search the cell marks.
void DataTableModel::markCell(int row, int column)
{
    m_markedCells.insert(row, column);
    m_markedColumns.insert(column);
}

void DataTableModel::markColumn(int column)
{
    m_markedColumns.insert(column);
}

void DataTableModel::clearCellMarks()
{
    m_markedCells.clear();
    m_markedColumns.clear();
}

// Each row appears once, in ascending order, however many marks it has.
QList<int> DataTableModel::markedRows() const
{
    QList<int> rows = m_markedCells.uniqueKeys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DataTableModel::setHatchedRows(const QSet<int> &rows)
{
    m_hatchedRows = rows;
}

void DataTableModel::clearHatchedRows()
{
    m_hatchedRows.clear();
}

void DataTableModel::setHighlightedRows(const QSet<int> &rows, const QColor &foreground, const QColor &background)
{
    m_highlightedRows = rows;
    m_highlightForeground = QBrush(foreground);
    m_highlightBackground = QBrush(background);
}

void DataTableModel::setRowHeaderLabels(const QStringList &labels)
{
    m_rowHeaderLabels = labels;
}

// The search begins after the given cell, or with the first cell if the index is invalid. It runs
// over the whole table, including rows still held back, so the index returned can lie beyond
// rowCount().
QModelIndex DataTableModel::nextChange(const QModelIndex &from) const
{
    if (m_data->hasNoColumns() || !m_sourceDataset || m_data->isEmpty())
        return QModelIndex();
    RowIndex r(0);
    ColumnIndex c(0);
    if (from.isValid()) {
        r = RowIndex(from.row());
        c = ColumnIndex(from.column());
        // Covers an index from before the table shrank as well as the last cell, which has nothing
        // after it.
        if (r > m_data->lastRowIndex() || !m_data->nextCellPosition(r, c))
            return QModelIndex();
    }
    while (!isChangedCell(r.value(), c.value())) {
        if (!m_data->nextCellPosition(r, c))
            return QModelIndex();
    }
    return createIndex(r.value(), c.value());
}

QModelIndex DataTableModel::previousChange(const QModelIndex &from) const
{
    if (m_data->hasNoColumns() || !m_sourceDataset || m_data->isEmpty())
        return QModelIndex();
    RowIndex r = m_data->lastRowIndex();
    ColumnIndex c = m_data->lastColumnIndex();
    // A position past the end of a table that shrank starts at its last cell.
    if (from.isValid() && from.row() <= r.value()) {
        r = RowIndex(from.row());
        // The column is limited to one past the end before stepping back: with 4 as the last
        // column, a position in column 9 becomes 5.
        c = qMin(ColumnIndex(from.column()), ColumnIndex(c.value() + 1));
        if (!m_data->previousCellPosition(r, c))
            return QModelIndex();
    }
    while (!isChangedCell(r.value(), c.value())) {
        if (!m_data->previousCellPosition(r, c))
            return QModelIndex();
    }
    return createIndex(r.value(), c.value());
}

QModelIndex DataTableModel::nextMarkedCell(const QModelIndex &from) const
{
    if (m_data->hasNoColumns() || !from.isValid())
        return nextMarkedRow(from);
    // Marks further right in the same row come first; after them the search moves on to the next
    // marked row.
    QList<int> columns = m_markedCells.values(from.row());
    std::sort(columns.begin(), columns.end());
    for (int column : qAsConst(columns)) {
        // After sorting, -1 stands first. It marks the whole row, which then counts as one stop,
        // so its remaining cells are not visited.
        if (column == -1)
            break;
        if (column > from.column())
            return createIndex(from.row(), column);
    }
    return nextMarkedRow(from);
}

QModelIndex DataTableModel::previousMarkedCell(const QModelIndex &from) const
{
    if (m_data->hasNoColumns() || !from.isValid())
        return previousMarkedRow(from);
    QList<int> columns = m_markedCells.values(from.row());
    std::sort(columns.begin(), columns.end(), std::greater<int>());
    for (int column : qAsConst(columns)) {
        // In descending order -1 comes last, so single marks to the left are still visited.
        // Without the break, -1 would pass the test below and give an index with an invalid
        // column.
        if (column == -1)
            break;
        if (column < from.column())
            return createIndex(from.row(), column);
    }
    return previousMarkedRow(from);
}

QModelIndex DataTableModel::nextMarkedRow(const QModelIndex &from) const
{
    const int start = from.isValid() ? from.row() : -1;
    const int last = m_data->rowCount() - 1;
    int found = -1;
    // The hash has no order, so all marks are scanned for the smallest row after start. Marks
    // below the end of the table are left out.
    for (auto it = m_markedCells.constBegin(); it != m_markedCells.constEnd(); ++it) {
        if (it.key() > start && it.key() <= last && (found < 0 || it.key() < found))
            found = it.key();
    }
    if (found < 0)
        return QModelIndex();
    int column = m_data->columnCount();
    // Finds the leftmost mark of the row, counting a whole-row mark as column 0: marks in 4 and 2
    // give 2, and an additional -1 gives 0.
    for (auto it = m_markedCells.constFind(found); it != m_markedCells.constEnd() && it.key() == found; ++it)
        column = qMin(column, qMax(0, it.value()));
    return createIndex(found, column);
}

QModelIndex DataTableModel::previousMarkedRow(const QModelIndex &from) const
{
    // Without a valid index the search starts one past the end, so that the last row is included.
    // A position beyond a table that shrank is pulled back to the same place.
    const int start = from.isValid() ? qMin(from.row(), m_data->rowCount()) : m_data->rowCount();
    int found = -1;
    for (auto it = m_markedCells.constBegin(); it != m_markedCells.constEnd(); ++it) {
        if (it.key() >= 0 && it.key() < start && it.key() > found)
            found = it.key();
    }
    if (found < 0)
        return QModelIndex();
    // A whole-row mark reaches the last column.
    const int lastColumn = m_data->columnCount() - 1;
    int column = -1;
    // Takes the rightmost mark, so going backwards enters a row at its end: marks in 2 and 4 give
    // 4.
    for (auto it = m_markedCells.constFind(found); it != m_markedCells.constEnd() && it.key() == found; ++it)
        column = qMax(column, it.value() == -1 ? lastColumn : it.value());
    return createIndex(found, qMax(0, column));
}

QModelIndex DataTableModel::nextHighlightedRow(const QModelIndex &from) const
{
    if (m_data->hasNoColumns() || m_highlightedRows.isEmpty())
        return QModelIndex();
    const int start = from.isValid() ? from.row() : -1;
    const int last = m_data->rowCount() - 1;
    int found = -1;
    // A set has no order either, so the nearest row is found by looking at all of them. The
    // starting row itself does not count, and the result is always in column 0.
    for (int row : m_highlightedRows) {
        if (row > start && row <= last && (found < 0 || row < found))
            found = row;
    }
    return found < 0 ? QModelIndex() : createIndex(found, 0);
}

QModelIndex DataTableModel::previousHighlightedRow(const QModelIndex &from) const
{
    if (m_data->hasNoColumns() || m_highlightedRows.isEmpty())
        return QModelIndex();
    const int start = from.isValid() ? qMin(from.row(), m_data->rowCount()) : m_data->rowCount();
    int found = -1;
    for (int row : m_highlightedRows) {
        if (row >= 0 && row < start && row > found)
            found = row;
    }
    return found < 0 ? QModelIndex() : createIndex(found, 0);
}

void DataTableModel::drilldown(const QModelIndex &index, QWidget *parent)
{
    if (!canDrilldown(index))
        return;
    // These row numbers refer to the source table, not to the one shown. canDrilldown has ensured
    // that the source exists and that there is at least one row.
    const QList<RowIndex> rows = m_data->drilldownRows(RowIndex(index.row()), ColumnIndex(index.column()));
    DrilldownDialog dialog(parent, m_sourceDataset, rows);
    execDialog(&dialog, QDialog::Rejected);
}

bool DataTableModel::cellAt(int row, int column, CellText *text) const
{
    return cellOf(m_data, row, column, text);
}

QString DataTableModel::shownText(const QString &text) const
{
    if (!m_showWhitespace)
        return text;
    // The marks are written into the string itself, so a copy is changed and the caller's text
    // stays as it was.
    QString shown = text;
    markInvisibleCharacters(shown);
    return shown;
}

bool DataTableModel::isVerifyMode() const
{
    // Needs both the option and actual failures: with the option on but no failures, the other
    // colours and tool tips apply.
    return m_showVerifyColors && m_data->hasVerifyFailures();
}

bool DataTableModel::isChangedCell(int row, int column) const
{
    if (!m_sourceDataset)
        return false;
    CellText shown;
    CellText source;
    // A cell that is missing on either side does not count as changed, so rows beyond the source
    // table are not coloured cell by cell.
    if (!cellAt(row, column, &shown) || !cellOf(m_sourceDataset, row, column, &source)
        || column >= m_sourceDataset->columnCount())
        return false;
    // Marking maps distinct texts to distinct texts except for a text that already
    // holds the symbols, so the texts are compared as they are shown.
    return m_showWhitespace ? shownText(shown.toString()) != shownText(source.toString()) : shown != source;
}

// The caller must have checked that there is a source table and that the column is inside the
// shown one. A column the source lacks counts as changed, although isChangedCell reports none of
// its cells.
bool DataTableModel::isColumnChanged(int column) const
{
    // Also true after forgetColumnFacts, which leaves the list empty. A table with other content
    // but as many columns is not noticed here, which is why reset() has to be called.
    if (m_columnChanges.size() != m_data->columnCount())
        m_columnChanges.fill(Unknown, m_data->columnCount());
    // A reference into the list, so that the result below is kept and a column is compared once
    // rather than at each repaint.
    qint8 &fact = m_columnChanges[column];
    if (fact == Unknown) {
        const bool equal = column < m_sourceDataset->columnCount()
            && m_data->columnEquals(ColumnIndex(column), m_sourceDataset, ColumnIndex(column));
        fact = equal ? SameAsSource : Changed;
    }
    return fact == Changed;
}

// Works like isColumnChanged: a column of numbers is recognised once and then remembered as
// right-aligned. The column must be inside the table.
Qt::Alignment DataTableModel::columnAlignment(int column) const
{
    if (m_columnAlignments.size() != m_data->columnCount())
        m_columnAlignments.fill(Unknown, m_data->columnCount());
    qint8 &fact = m_columnAlignments[column];
    if (fact == Unknown)
        fact = m_data->isNumberColumn(ColumnIndex(column), true) ? RightAligned : LeftAligned;
    return fact == RightAligned ? Qt::AlignRight : Qt::AlignLeft;
}

QVariant DataTableModel::cellBackground(int row, int column) const
{
    if (row >= m_data->rowCount() || column >= m_data->columnCount())
        return QVariant();
    // The order of the tests decides which colour wins. Verify mode comes first and excludes the
    // others: a cell without a failure stays plain there even if it is marked.
    if (isVerifyMode()) {
        return severityBrush(m_data->verifySeverity(RowIndex(row), ColumnIndex(column)), m_verifyInfoBrush,
                             m_verifyWarningBrush, m_verifyErrorBrush);
    }
    if (!m_hatchedRows.isEmpty() && m_hatchedRows.contains(row))
        return m_changedHatchBrush;
    // Walks the marks of this row, which are neighbours in the hash; a mark of -1 applies to all
    // its columns.
    for (auto it = m_markedCells.constFind(row); it != m_markedCells.constEnd() && it.key() == row; ++it) {
        if (it.value() == -1 || it.value() == column)
            return m_changedBrush;
    }
    // Returns in either case, so a highlighted row shows its background only while changes are not
    // shown.
    if (m_showChanges)
        return isChangedCell(row, column) ? QVariant(m_changedBrush) : QVariant();
    if (!m_highlightedRows.isEmpty() && m_highlightedRows.contains(row))
        return m_highlightBackground;
    return QVariant();
}

QVariant DataTableModel::cellToolTip(int row, int column) const
{
    CellText cell;
    if (!cellAt(row, column, &cell))
        return QVariant();
    if (isVerifyMode())
        return m_data->verifyFailureText(RowIndex(row), ColumnIndex(column), VerifyToolTipLength);
    if (m_showChanges) {
        QString source;
        QString shown;
        // While changes are shown, unchanged cells have no tool tip.
        if (!changedTexts(row, column, &source, &shown))
            return QVariant();
        // Both texts are passed to one arg() call, which fills the places in a single pass. With
        // two calls, a "%2" inside the source text would be replaced as well.
        return QStringLiteral("'%1' -> '%2'")
            .arg(truncateText(source, ChangeToolTipLength, true), truncateText(shown, ChangeToolTipLength, true));
    }
    return truncateText(shownText(cell.toString()), CellToolTipLength, true);
}

// Emptying the lists is enough: the next lookup sees that their size does not fit the table and
// fills them with Unknown.
void DataTableModel::forgetColumnFacts()
{
    m_columnAlignments.clear();
    m_columnChanges.clear();
}
