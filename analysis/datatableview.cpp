/*
 * Shows a DataTableModel in a grid and adds column fitting, filtering, a summary and copy of the
 * selection, jumps between changes or highlighted rows, and dialogs for a row, column or cell.
 * setDataset() makes a new model and refreshData() resets the present one; both then call
 * autoSizeColumns(), which reads and fills the width record that the user's drags also write, with
 * m_fitting telling the two kinds of resize apart. A large table may arrive in two steps:
 * paintEvent() asks the model for the remaining rows, while a row filter or a restored scroll
 * position attaches them at once.
 */
#include "analysis/datatableview.h"

#include "analysis/colfrequenciesdialog.h"
#include "analysis/datagrid.h"
#include "analysis/datatablemodel.h"
#include "analysis/rowvaluesdialog.h"
#include "analysis/valuedialog.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "core/ui/balloontip.h"
#include "core/ui/dialogservice.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QVector>

#include <limits>

namespace {
// A table with more columns than this is not measured at all: autoSizeColumns() returns and leaves
// the widths as the header made them.
constexpr int MaxFittedColumns = 1000;
// Limits a measured width in pixels, though spare room in the viewport can lift a column above it
// again. Recorded widths are not held to it.
constexpr int MaxColumnWidth = 300;
constexpr int MinColumnWidth = 30;
// These first rows are measured without gaps, since they are what the user sees first; the rest of
// the table is only sampled.
constexpr int LeadingRowsMeasured = 10;
// Wider than any column gets; measuring more of a long text only costs time.
constexpr int MaxMeasuredLength = 1000;
constexpr qint64 CopyQuestionCells = 1000000;
// Above this the summary gives just the number of cells, because the other figures need the text
// of each one read and parsed.
constexpr int MaxSummaryCells = 100000;
// Bounds the loop in sizeHint(), which a layout may call often, however long the table is.
constexpr int SizeHintRows = 100;
constexpr int MinimumHeight = 132;
int firstStepRows = DataTableView::DefaultFirstStepRows;

// Rows to sample in each column. The number falls as columns are added, so that fitting reads a
// bounded number of sampled cells: 9 columns take 900, 249 take 6225 and 999 take 9990, while 1000
// columns drop to 5000.
int sampleSizeForColumns(int columns)
{
    if (columns < 10)
        return 100;
    if (columns < 50)
        return 50;
    if (columns < 250)
        return 25;
    if (columns < 1000)
        return 10;
    return 5;
}
}

DataTableView::DataTableView(QWidget *parent, bool isNodeView)
    : QTableView(parent), m_isNodeView(isNodeView), m_placeholderText(tr("No data"))
{
    setUpDataGrid(this, QSizePolicy::Expanding);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    const Settings *store = settings();
    if (store && store->sessions() <= 2) {
        setToolTip(tr("Data values.\nSelect cell(s) and %1+C to copy to clipboard.\nDouble-click the header on the "
                      "left of a row to display the row values in a new window.\nDouble-click the header on the top "
                      "of a column to display the most frequent column values in a new window.")
                       .arg(QStringLiteral("Ctrl")));
    }
    updateHeaderMinimumSizes();

    verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(verticalHeader(), &QWidget::customContextMenuRequested, this,
            &DataTableView::onVerticalHeaderRightClicked);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &DataTableView::onHorizontalHeaderRightClicked);
    // The header sends this signal for widths set by code as well as for drags, so the slot
    // depends on m_fitting being set around the view's own changes.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataTableView::onHeaderSectionResized);
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this, &DataTableView::onVerticalHeaderDoubleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &DataTableView::onHorizontalHeaderDoubleClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &DataTableView::onDoubleClicked);

    // Columns are fitted again once a drag that resized the view ends, wherever the
    // button is released.
    qApp->installEventFilter(this);
}

DataTableView::~DataTableView() = default;

void DataTableView::setNode(Node *node)
{
    if (!node) {
        setDataset(nullptr, nullptr, nullptr);
        return;
    }
    const QList<Node *> upstream = node->upstreamNodes();
    // Changes can be measured only against one table, so a node with no upstream node or with
    // several gets no source. The model then has nothing to compare with.
    Dataset *source = upstream.size() == 1 ? upstream.first()->displayDataset() : nullptr;
    setDataset(node->displayDataset(), node, source);
}

// Replaces the model even when the same dataset is passed again. Highlighted rows and marks live
// in the model, so they have to be set again afterwards. A null dataset gives an empty table
// rather than no model.
void DataTableView::setDataset(Dataset *data, Node *node, Dataset *sourceDataset)
{
    WaitCursor wait;
    DataTableModel *previous = m_model;
    // The dialogs count the rows of their tables right after a refresh, and their
    // tables are not clicked through one after another: they take them in one step.
    m_model = new DataTableModel(this, data, node, sourceDataset, m_isNodeView ? firstStepRows : 0);
    {
        // The header lays out its new sections: no width of the user's.
        const QScopedValueRollback<bool> fitting(m_fitting, true);
        // The view leaves the previous model here, before that model is scheduled for deletion
        // below.
        setModel(m_model);
    }
    reserveRowHeaderWidth();
    // setModel() gives the view a new selection model, so this connection has to be made after it,
    // and again for each model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DataTableView::selectedDataCellsChanged);
    // A reset of the model makes the header lay out its sections anew: every table
    // shown, the one there already when an item's pane opens included, is fitted
    // where no width was fitted or dragged before.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_fitting = true; });
    // Connected after setModel(), so it runs after the view and header have handled the reset
    // themselves: slots are called in the order they were connected. The flag has to be down
    // before the fitting, whose rollback restores the value it found.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_fitting = false;
        autoSizeColumns();
    });
    autoSizeColumns();
    // Viewers opened on the previous model close when it goes.
    if (previous)
        previous->deleteLater();
}

// Takes over a changed result or state of the item without changing models. The scroll position is
// kept across a re-run: saved when the item is first seen stale, and put back when it is up to
// date.
void DataTableView::refreshData()
{
    if (!m_model)
        return;
    WaitCursor wait;
    {
        UpdateBlocker blocker(this);
        // Read before the reset empties the table and its scroll bars. m_scrollRestored lets this
        // happen once for each run: a second refresh while still stale would otherwise overwrite
        // the saved position with that of an empty table.
        if (m_scrollRestored && m_model->node() && m_model->nodeState() == Node::Stale) {
            m_savedHorizontalScroll = horizontalScrollBar()->value();
            m_savedVerticalScroll = verticalScrollBar()->value();
            m_scrollRestored = false;
        }
        m_model->reset();
        updateHeaderMinimumSizes();
        reserveRowHeaderWidth();
        const bool showHeaders = !m_model->isEmpty();
        horizontalHeader()->setVisible(showHeaders);
        verticalHeader()->setVisible(showHeaders);
        updateGeometry();
        autoSizeColumns();
        if (m_model->node() && m_model->nodeState() == Node::UpToDate) {
            // The scroll ranges follow the new table once its layout is done.
            executeDelayedItemsLayout();
            // setValue() cuts a value off at the maximum. Where the rows of the first step do not
            // reach down to the saved position, the rest are attached now and laid out, so that
            // the range is long enough.
            if (m_savedVerticalScroll > verticalScrollBar()->maximum() && m_model->hasPendingRows()) {
                m_model->attachRemainingRows();
                executeDelayedItemsLayout();
            }
            horizontalScrollBar()->setValue(m_savedHorizontalScroll);
            verticalScrollBar()->setValue(m_savedVerticalScroll);
            m_scrollRestored = true;
        }
    }
    // The last message told of a cell of the table before the refresh, so it is cleared.
    emit changeMessage(QString());
    if (m_model->hasVerifyMarks()) {
        showTipOnce(this, nullptr, QString::fromLatin1(SettingsKey::TipHoverVerification), tr("Verification"),
                    tr("Hover over a cell for details on verification fails."), QString(), 20000, true, true, false);
    } else if (m_model->hasDrilldown()) {
        showTipOnce(this, nullptr, QString::fromLatin1(SettingsKey::TipDrilldown), tr("Drilldown"),
                    tr("Double-click on a cell to drilldown to the original data."), QString(), 20000, true, true,
                    false);
    }
    // Sent even if no selection changed, as the texts under it may have.
    emit selectedDataCellsChanged();
}

// Sets the width of each column and records it. A recorded width is taken as it is; any other is
// the widest of the column name, the leading rows and a sample spread over the table. Columns cut
// at MaxColumnWidth then share what room the viewport has left.
void DataTableView::autoSizeColumns()
{
    if (!m_model)
        return;
    const int columns = m_model->columnCount();
    if (columns == 0 || columns > MaxFittedColumns)
        return;
    WaitCursor wait;
    UpdateBlocker blocker(this);
    // The widths set here are recorded at the end, as they end.
    const QScopedValueRollback<bool> fitting(m_fitting, true);

    // The rows of the whole table, not only those attached so far, so that the sample also reaches
    // rows the view does not report yet.
    const int rows = m_model->tableRowCount();
    const int sampleSize = qMin(sampleSizeForColumns(columns), rows);
    const int leadingRows = qMin(LeadingRowsMeasured, rows);
    const QStringList names = m_model->headerNames();
    const QFontMetrics metrics = fontMetrics();
    // Adds 16 pixels around the text and a tenth on top: a text 84 pixels wide asks for (84 + 16)
    // * 1.1, a column of 110.
    const auto fitted = [&metrics](const QString &text) {
        const int advance = metrics.horizontalAdvance(text.left(MaxMeasuredLength));
        return int((advance + 16) * 1.1);
    };

    QVector<int> widths(columns);
    QList<QPair<int, int>> excesses; // column, width above the maximum
    qint64 totalExcess = 0;
    qint64 totalWidth = 0;
    for (int c = 0; c < columns; ++c) {
        int width;
        // Widths are recorded by the position of the column, not its name. After the first fitting
        // this branch is the usual one, and no cell of the column is read.
        const auto recorded = m_userColumnWidths.constFind(c);
        if (recorded != m_userColumnWidths.constEnd()) {
            width = recorded.value();
        } else {
            width = qMax(MinColumnWidth, fitted(names.value(c)));
            for (int r = 0; r < leadingRows; ++r)
                width = qMax(width, fitted(m_model->cellText(r, c)));
            for (int i = 1; i <= sampleSize; ++i) {
                // Spreads the sample evenly and stays inside the table, as i is less than the
                // divisor. With 1000 rows and a sample of 100 the rows are 9, 19, 29 and so on up
                // to 990; row 9 is skipped because the leading rows covered it.
                const int r = int(qint64(rows) * i / (sampleSize + 1));
                if (r >= leadingRows)
                    width = qMax(width, fitted(m_model->cellText(r, c)));
            }
            if (width > MaxColumnWidth) {
                excesses.append(qMakePair(c, width - MaxColumnWidth));
                totalExcess += width - MaxColumnWidth;
                width = MaxColumnWidth;
            }
        }
        setColumnWidth(c, width);
        widths[c] = width;
        totalWidth += width;
    }

    const qint64 freeWidth = viewport()->width() - totalWidth;
    if (totalExcess > 0 && freeWidth > 0) {
        // Shares the free width in proportion to what each column lost. With 200 pixels free and
        // losses of 300 and 100 the factor is 0.5, and the columns gain 150 and 50. The limit of 1
        // keeps a column from growing past its measured width.
        const double factor = qMin(1.0, double(freeWidth) / double(totalExcess));
        for (const auto &excess : qAsConst(excesses)) {
            widths[excess.first] += int(excess.second * factor);
            setColumnWidth(excess.first, widths.at(excess.first));
        }
    }
    // A column once fitted keeps its width, as one the user sized: a re-run with
    // longer or shorter texts does not make the table jump.
    for (int c = 0; c < columns; ++c)
        m_userColumnWidths.insert(c, widths.at(c));
}

// Undoes applyFilter(). The two flags tell whether there is anything to undo, which saves a walk
// through millions of rows when no row is hidden.
void DataTableView::showAllRowsAndColumns()
{
    if (!m_model)
        return;
    {
        UpdateBlocker blocker(this);
        if (m_columnsHidden) {
            for (int c = 0; c < m_model->columnCount(); ++c) {
                if (isColumnHidden(c))
                    setColumnHidden(c, false);
            }
            m_columnsHidden = false;
        }
        if (m_rowsHidden) {
            for (int r = 0; r < m_model->rowCount(); ++r) {
                if (isRowHidden(r))
                    setRowHidden(r, false);
            }
            m_rowsHidden = false;
        }
    }
    emit m_model->layoutChanged();
    // The selection itself is unchanged, but the summary leaves out hidden cells, so its figures
    // may differ now.
    emit selectedDataCellsChanged();
}

// Mode 0 keeps the columns whose name contains the text, mode 1 the rows with a cell containing
// it, and any other mode the columns with such a cell. Case is ignored. Rows and columns are
// hidden independently: filtering one leaves the other as it stands. An empty text shows both
// again.
void DataTableView::applyFilter(const QString &text, int mode)
{
    if (!m_model)
        return;
    if (text.isEmpty()) {
        showAllRowsAndColumns();
        return;
    }
    {
        WaitCursor wait;
        UpdateBlocker blocker(this);
        if (mode == 1) {
            // Rows inserted later would arrive visible and untested, so the whole table is
            // attached before the filter goes through it.
            m_model->attachRemainingRows();
            m_rowsHidden = false;
            for (int r = 0; r < m_model->rowCount(); ++r) {
                const bool hide = !m_model->rowContains(r, text, Qt::CaseInsensitive);
                // Only a change is passed on: hiding or showing a section makes the header do
                // work, which adds up over a long table.
                if (hide != isRowHidden(r))
                    setRowHidden(r, hide);
                // The flag is built anew from this pass, so it ends false when the text matches in
                // each row, and later code can skip its tests for hidden rows.
                m_rowsHidden = m_rowsHidden || hide;
            }
        } else {
            m_columnsHidden = false;
            const QStringList names = m_model->headerNames();
            for (int c = 0; c < m_model->columnCount(); ++c) {
                const bool hide = mode == 0 ? !names.value(c).contains(text, Qt::CaseInsensitive)
                                            : !m_model->columnContains(c, text, Qt::CaseInsensitive);
                if (hide != isColumnHidden(c))
                    setColumnHidden(c, hide);
                m_columnsHidden = m_columnsHidden || hide;
            }
        }
    }
    emit m_model->layoutChanged();
    emit selectedDataCellsChanged();
}

// Describes the selection in one line of at most about 100 characters. The result is empty with no
// selection or with a single visible cell. Selected ranges run on across hidden rows and columns,
// so these are taken out of both the count and the figures.
QString DataTableView::selectionSummary() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (!m_model || !selection || !selection->hasSelection())
        return QString();
    // Cells in hidden rows or columns are not part of what the user selected.
    const QItemSelection ranges = selection->selection();
    // With no hidden rows the height answers at once. Columns are tested one by one in either
    // case, as they are far fewer than rows can be.
    const auto visibleRows = [this](const QItemSelectionRange &range) {
        if (!m_rowsHidden)
            return qint64(range.height());
        qint64 count = 0;
        for (int r = range.top(); r <= range.bottom(); ++r)
            count += isRowHidden(r) ? 0 : 1;
        return count;
    };
    const auto visibleColumns = [this](const QItemSelectionRange &range) {
        qint64 count = 0;
        for (int c = range.left(); c <= range.right(); ++c)
            count += isColumnHidden(c) ? 0 : 1;
        return count;
    };
    // Counted in 64 bits: 10 million rows of 1000 columns are 10 billion cells, more than an int
    // holds.
    qint64 selected = 0;
    for (const QItemSelectionRange &range : ranges)
        selected += visibleRows(range) * visibleColumns(range);

    QStringList pairs;
    const auto add = [&pairs](const QString &name, const QString &value) {
        pairs.append(QStringLiteral("%1: %2").arg(name, value));
    };
    if (selected > MaxSummaryCells) {
        add(tr("Selected"), intToString(selected, true));
    } else if (selected >= 2) {
        qint64 empty = 0;
        qint64 numeric = 0;
        double sum = 0.0;
        // The start values are the far ends of the range, so the first number found replaces both.
        // lowest() is the most negative double, whereas min() would be the smallest positive one.
        // Neither is shown unless a number was found.
        double minimum = std::numeric_limits<double>::max();
        double maximum = std::numeric_limits<double>::lowest();
        for (const QItemSelectionRange &range : ranges) {
            for (int r = range.top(); r <= range.bottom(); ++r) {
                if (m_rowsHidden && isRowHidden(r))
                    continue;
                for (int c = range.left(); c <= range.right(); ++c) {
                    if (isColumnHidden(c))
                        continue;
                    const QString text = m_model->cellText(r, c);
                    if (text.isEmpty()) {
                        ++empty;
                        continue;
                    }
                    bool ok = false;
                    const double value = textToDouble(text, false, true, &ok);
                    // A text that is no number counts as neither empty nor numeric, so the parts
                    // need not add up to the whole. The cells 5, 7, abc and an empty one give
                    // Selected 4, Empty 1, Numeric 2 and Sum 12, and an Average of 6, taken over
                    // the numbers alone.
                    if (!ok)
                        continue;
                    ++numeric;
                    sum += value;
                    minimum = qMin(minimum, value);
                    maximum = qMax(maximum, value);
                }
            }
        }
        add(tr("Selected"), intToString(selected, true));
        add(tr("Empty"), intToString(empty, true));
        add(tr("Numeric"), intToString(numeric, true));
        if (numeric > 0) {
            const auto number = [](double value) { return doubleToString(value, true, 3, true); };
            add(tr("Sum"), number(sum));
            if (sum != 0.0)
                add(tr("Average"), number(sum / double(numeric)));
            add(tr("Min"), number(minimum));
            add(tr("Max"), number(maximum));
        }
    }
    return truncateText(pairs.join(QLatin1Char(' ')), 100, true);
}

// Copies the selected block that holds the current cell; other blocks are left out, and nothing is
// copied when the current cell is not selected. Without data the row list stays empty, so only the
// header can go to the clipboard and the question about large copies does not come up.
void DataTableView::copySelection(bool withHeader, bool withData)
{
    const QItemSelectionModel *selection = selectionModel();
    const QModelIndex current = currentIndex();
    if (!m_model || !selection || !selection->hasSelection() || !current.isValid())
        return;

    // The selected block around the current cell. Ranges are followed rather than
    // single cells, so that a block of millions of rows costs a few steps.
    const QItemSelection ranges = selection->selection();
    // Returns a pointer into the local copy of the selection, which stays unchanged for as long as
    // the pointers are used.
    const auto rangeAt = [&ranges](int row, int column) -> const QItemSelectionRange * {
        for (const QItemSelectionRange &range : ranges) {
            if (range.top() <= row && row <= range.bottom() && range.left() <= column && column <= range.right())
                return &range;
        }
        return nullptr;
    };
    const int r = current.row();
    const int c = current.column();
    if (!rangeAt(r, c))
        return;
    int left = c;
    int right = c;
    int top = r;
    int bottom = r;
    // A selection may be split into ranges that touch, so each side steps from range to range
    // until a gap. With columns 2 to 3 and 4 to 6 selected in the row and column 5 current, left
    // goes to 4, then 2, and right to 6. Each step moves outwards, so the loops end. Only the
    // current row and column are followed, and the block is the rectangle they span.
    while (const QItemSelectionRange *range = rangeAt(r, left - 1))
        left = range->left();
    while (const QItemSelectionRange *range = rangeAt(r, right + 1))
        right = range->right();
    while (const QItemSelectionRange *range = rangeAt(top - 1, c))
        top = range->top();
    while (const QItemSelectionRange *range = rangeAt(bottom + 1, c))
        bottom = range->bottom();
    left = qMax(left, 0);
    top = qMax(top, 0);

    // The block spans hidden columns and rows too, so they are dropped here and the copy matches
    // what is on screen.
    QList<int> columns;
    for (int column = left; column <= right; ++column) {
        if (!isColumnHidden(column))
            columns.append(column);
    }
    QList<int> rows;
    if (withData) {
        for (int row = top; row <= bottom; ++row) {
            if (!m_rowsHidden || !isRowHidden(row))
                rows.append(row);
        }
    }
    // Asked before subTable() gathers any cells, so a refusal spares that work.
    if (!confirmCopy(this, rows.size(), columns.size()))
        return;
    copyToClipboard(m_model->subTable(rows, columns, withHeader));
}

// The value is shared by all views and read when a model is made: models that exist already keep
// their first step. Views that are not node views do not use it.
void DataTableView::setFirstStepRows(int rows)
{
    firstStepRows = rows;
}

// True when the copy may go on. The question starts at exactly one million cells: 1000 rows of 999
// columns pass without it, 1000 rows of 1000 columns do not.
bool DataTableView::confirmCopy(QWidget *parent, qint64 rows, qint64 columns)
{
    if (rows * columns < CopyQuestionCells)
        return true;
    return warningBox(parent,
                      tr("Are you sure you want to copy %1 rows x %2 cols into the clipboard?").arg(rows).arg(columns),
                      QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void DataTableView::copyToClipboard(const Dataset &table)
{
    const int format = settings() ? settings()->copyDataAs() : 0;
    // The clipboard takes ownership of the mime data, so it is not deleted here. Without settings
    // the format is 0.
    QApplication::clipboard()->setMimeData(table.toMimeData(format));
}

void DataTableView::goToNextChange()
{
    goToChange(true);
}

void DataTableView::goToPreviousChange()
{
    goToChange(false);
}

void DataTableView::goToChange(bool forward)
{
    if (!m_model || m_model->isEmpty())
        return;
    QModelIndex index = currentIndex();
    // The model knows nothing of rows and columns hidden in the view, so the search goes on from
    // each hidden hit until a visible one or the end. With no target the current cell stays where
    // it is.
    do {
        index = forward ? m_model->nextChange(index) : m_model->previousChange(index);
    } while (index.isValid() && isIndexHidden(index));
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    setFocus();
}

void DataTableView::goToNextHighlightedRow()
{
    goToHighlightedRow(true);
}

void DataTableView::goToPreviousHighlightedRow()
{
    goToHighlightedRow(false);
}

void DataTableView::goToHighlightedRow(bool forward)
{
    if (!m_model || m_model->isEmpty() || !m_model->hasHighlightedRows())
        return;
    QModelIndex index = currentIndex();
    do {
        index = forward ? m_model->nextHighlightedRow(index) : m_model->previousHighlightedRow(index);
    } while (index.isValid() && isRowHidden(index.row()));
    if (!index.isValid())
        return;
    const int row = index.row();
    const QModelIndex first = m_model->index(row, 0);
    // The current cell moves without touching the selection, and the whole row is then selected in
    // one step. The next jump starts from this current cell.
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(first, m_model->index(row, m_model->columnCount() - 1)),
                             QItemSelectionModel::ClearAndSelect);
    // scrollTo() can also move sideways to bring its column into view. The old value is put back,
    // so that only the rows move and the user keeps the columns being read.
    const int horizontal = horizontalScrollBar()->value();
    // QTableView does not scroll to a hidden cell, so column 0 will not do when a filter has
    // hidden it.
    scrollTo(m_model->index(row, firstVisibleColumn()), QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(horizontal);
    setFocus();
}

// Goes straight to the model and is lost without one, so it has to follow setDataset().
void DataTableView::setHighlightedRows(const QSet<int> &rows, const QColor &foreground, const QColor &background)
{
    if (m_model)
        m_model->setHighlightedRows(rows, foreground, background);
}

void DataTableView::showColumnFrequencies(int column)
{
    // The column can come from a click remembered earlier, so it is checked against the columns
    // the model has now.
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return;
    ColFrequenciesDialog dialog(this, m_model, column);
    execDialog(&dialog, QDialog::Rejected);
}

int DataTableView::firstVisibleColumn() const
{
    if (!m_model)
        return 0;
    const int columns = m_model->columnCount();
    for (int c = 0; c < columns; ++c) {
        if (!isColumnHidden(c))
            return c;
    }
    // Also the answer when each column is hidden, so a caller cannot take 0 as proof of a visible
    // column.
    return 0;
}

// Without a model the result is an invalid QColor, which isValid() tells apart from a real black.
// The three getters below do the same.
QColor DataTableView::changedDataColor() const
{
    return m_model ? m_model->changedDataColor() : QColor();
}

QColor DataTableView::verifyErrorColor() const
{
    return m_model ? m_model->verifyErrorColor() : QColor();
}

QColor DataTableView::verifyWarningColor() const
{
    return m_model ? m_model->verifyWarningColor() : QColor();
}

QColor DataTableView::verifyInfoColor() const
{
    return m_model ? m_model->verifyInfoColor() : QColor();
}

void DataTableView::setChangedDataColor(const QColor &color)
{
    if (m_model)
        m_model->setChangedDataColor(color);
}

void DataTableView::setVerifyErrorColor(const QColor &color)
{
    if (m_model)
        m_model->setVerifyErrorColor(color);
}

void DataTableView::setVerifyWarningColor(const QColor &color)
{
    if (m_model)
        m_model->setVerifyWarningColor(color);
}

void DataTableView::setVerifyInfoColor(const QColor &color)
{
    if (m_model)
        m_model->setVerifyInfoColor(color);
}

void DataTableView::setShowChanges(bool on)
{
    if (m_model)
        m_model->setShowChanges(on);
}

void DataTableView::setShowVerifyColors(bool on)
{
    if (m_model)
        m_model->setShowVerifyColors(on);
}

void DataTableView::setShowWhitespace(bool on)
{
    if (!m_model)
        return;
    m_model->setShowWhitespace(on);
}

// Asks for the height of the header, up to SizeHintRows rows, a visible scroll bar and the frame;
// the width is the base class's. The screen limits the height first and MinimumHeight comes last,
// so the minimum wins on a very low screen.
QSize DataTableView::sizeHint() const
{
    const QSize base = QTableView::sizeHint();
    int height = horizontalHeader()->height();
    const int rows = m_model ? qMin(SizeHintRows, m_model->rowCount()) : 0;
    for (int r = 0; r < rows; ++r)
        height += rowHeight(r);
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    // The frame as the style or a style sheet draws it, not one pixel a side.
    height += 2 * frameWidth();
    const int screenHeight = availableScreenHeight(this);
    // A height of 0 or less sets no limit, instead of squeezing the view to its minimum.
    if (screenHeight > 0)
        height = qMin(height, screenHeight);
    return QSize(base.width(), qMax(height, MinimumHeight));
}

QSize DataTableView::minimumSizeHint() const
{
    QSize least = QTableView::minimumSizeHint();
    // Replaces the height of the base class rather than adding to it; with no least rows set the
    // base class decides.
    if (m_leastRows > 0)
        least.setHeight(heightForRows(m_leastRows));
    return least;
}

void DataTableView::setLeastRows(int rows)
{
    if (rows == m_leastRows)
        return;
    m_leastRows = rows;
    // Layouts keep the size hints they were given, so they have to be told to ask again.
    updateGeometry();
}

// The height that shows the given number of rows at their default height. With a frame of 1, rows
// of 20, a header of 24 and a scroll bar of 16, three rows need 2 + 60 + 24 + 16 = 102 pixels.
int DataTableView::heightForRows(int rows) const
{
    int height = 2 * frameWidth() + rows * verticalHeader()->defaultSectionSize();
    // The header is counted whether shown or not: it hides while the table is empty
    // (an item awaiting its update), and a least height that changed then would move
    // what lies above the table until the table came back. Without sections it asks
    // for no height: a section of one line of text stands in.
    const QHeaderView *header = horizontalHeader();
    height += qMax(qMax(header->sizeHint().height(), header->minimumHeight()),
                   headerSectionSize(header, QStringLiteral("0")).height());
    // Nor does the scroll bar count only while shown: a least height that changed
    // with the columns' width would lay the pane out anew at every fitting of them.
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height += horizontalScrollBar()->sizeHint().height();
    return height;
}

// Installed on the application, so it is called for events of other objects too; the flag is
// tested first to keep that cheap. A drag on the window's frame ends in the non-client release,
// which the table itself would not receive.
bool DataTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_resizePending
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::NonClientAreaMouseButtonRelease)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_resizePending = false;
        autoSizeColumns();
    }
    return QTableView::eventFilter(watched, event);
}

void DataTableView::onVerticalHeaderDoubleClicked(int row)
{
    showRowValues(row);
}

void DataTableView::onHorizontalHeaderDoubleClicked(int column)
{
    showColumnFrequencies(column);
}

void DataTableView::onVerticalHeaderRightClicked(const QPoint &pos)
{
    // Remembered in a member because the menu's slot takes no argument. It is -1 where the click
    // met no row, which disables the entry.
    m_rightClickedRow = verticalHeader()->logicalIndexAt(pos);
    QMenu menu(this);
    menu.addAction(tr("Show &Row Data"), this, &DataTableView::onShowRowData)->setEnabled(m_rightClickedRow != -1);
    addCopyActions(&menu, true);
    menu.exec(verticalHeader()->mapToGlobal(pos));
}

void DataTableView::onShowRowData()
{
    if (m_rightClickedRow != -1)
        showRowValues(m_rightClickedRow);
}

void DataTableView::onHorizontalHeaderRightClicked(const QPoint &pos)
{
    // Kept for onShowColData() in the same way as the row above, with -1 beside the columns.
    m_rightClickedColumn = horizontalHeader()->logicalIndexAt(pos);
    QMenu menu(this);
    menu.addAction(tr("Show &Column Values"), this, &DataTableView::onShowColData)
        ->setEnabled(m_rightClickedColumn != -1);
    addCopyActions(&menu, true);
    menu.exec(horizontalHeader()->mapToGlobal(pos));
}

void DataTableView::onShowColData()
{
    if (m_rightClickedColumn != -1)
        showColumnFrequencies(m_rightClickedColumn);
}

void DataTableView::onCopySelectedWithHeader()
{
    copySelection(true, true);
}

void DataTableView::onCopySelectedWithoutHeader()
{
    copySelection(false, true);
}

void DataTableView::onCopySelectedHeaderOnly()
{
    copySelection(true, false);
}

// Only sends the text on; the filter is applied by whoever receives the signal. Nothing is sent
// for an empty cell or for a selection of more than one cell.
void DataTableView::onFilterRowContains()
{
    const QString text = singleSelectedCellText();
    if (!text.isEmpty())
        emit filterRowColContains(text, true);
}

void DataTableView::onFilterColContains()
{
    const QString text = singleSelectedCellText();
    if (!text.isEmpty())
        emit filterRowColContains(text, false);
}

void DataTableView::onHeaderSectionResized(int logicalIndex, int, int newSize)
{
    // A resize during a fitting or a model reset is not the user's. Any other is recorded, and
    // autoSizeColumns() then keeps that width instead of measuring.
    if (m_fitting)
        return;
    m_userColumnWidths[logicalIndex] = newSize;
}

void DataTableView::onDoubleClicked(const QModelIndex &index)
{
    if (m_model)
        m_model->drilldown(index, this);
}

void DataTableView::onDrilldown()
{
    if (m_model)
        m_model->drilldown(currentIndex(), this);
}

void DataTableView::onShowValue()
{
    showValue(currentIndex());
}

void DataTableView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton || !m_model)
        return;
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    QMenu menu(this);
    if (m_model->hasDrilldown())
        menu.addAction(tr("&Drilldown..."), this, &DataTableView::onDrilldown)
            ->setEnabled(m_model->canDrilldown(currentIndex()));
    addCopyActions(&menu, false);
    // The filter entries appear in node views alone, and only for a single selected cell that has
    // text. The label is cut to 30 characters, but the slots read the cell again and filter on its
    // full text.
    const QString text = m_isNodeView ? truncateText(singleSelectedCellText(), 30, true) : QString();
    if (!text.isEmpty()) {
        menu.addAction(tr("Filter on &row contains '%1'").arg(text), this, &DataTableView::onFilterRowContains);
        menu.addAction(tr("&Filter on column contains '%1'").arg(text), this, &DataTableView::onFilterColContains);
    }
    QAction *value = menu.addAction(tr("Show &Value..."), this, &DataTableView::onShowValue);
    // The menu exists only while it is open, so this mainly shows the key; keyPressEvent() handles
    // it the rest of the time.
    value->setShortcut(QKeySequence(Qt::Key_Space));
    value->setEnabled(hasSelection);
    menu.exec(event->globalPos());
}

bool DataTableView::event(QEvent *event)
{
    // Ctrl+A in the table selects its cells, not the window's Select All of the
    // diagram's items.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event) == QKeySequence::SelectAll) {
        // An accepted override makes Qt deliver the keys as an ordinary key press instead of a
        // shortcut, and the base class then selects the cells.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void DataTableView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+C copies with the header, Ctrl+Shift+C without it. The return keeps the key from the
    // base class, whose own copy takes just the current cell and would replace the clipboard.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        copySelection(!(event->modifiers() & Qt::ShiftModifier), true);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
    // Read after the base class has handled the key, so that it is the cell the key moved to.
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Space:
        showValue(current);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (current.isValid())
            scrollTo(current, QAbstractItemView::EnsureVisible);
        break;
    default:
        break;
    }
}

void DataTableView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    drawPlaceholderText(viewport(), placeholder(), false);
    // Asked for at the end of a paint, when the first rows are on screen. The model waits for the
    // event loop, because inserting rows here would change the layout in the middle of painting.
    if (m_model)
        m_model->attachRemainingRowsSoon();
}

// The text drawn over a table without cells, empty when there are some. The order matters: a
// stale, processing or too large table also reports no cells, so these reasons come before the
// plain texts for no columns and no rows. An item in error falls through to what its table holds.
QString DataTableView::placeholder() const
{
    if (!m_model)
        return m_placeholderText;
    switch (m_model->nodeState()) {
    case Node::Stale:
        return isAutoRunOn() ? tr("Awaiting update") : tr("Run to update");
    case Node::Processing:
        return tr("Processing...");
    default:
        break;
    }
    if (m_model->isTooLarge())
        return m_model->tooLargeText();
    if (m_model->columnCount() == 0)
        return m_placeholderText;
    if (m_model->rowCount() == 0)
        return tr("No rows");
    return QString();
}

void DataTableView::resizeEvent(QResizeEvent *event)
{
    // Only noted here: a drag sends many resizes, and eventFilter() fits once when the left button
    // is released. After a resize without a drag the note stays until the next such release.
    m_resizePending = true;
    QTableView::resizeEvent(event);
}

void DataTableView::hideEvent(QHideEvent *event)
{
    QTableView::hideEvent(event);
    // The selection is the same, but those who show its summary are told to look again now that
    // the view is hidden.
    emit selectedDataCellsChanged();
}

bool DataTableView::viewportEvent(QEvent *event)
{
    // While verification marks or changes are shown, a tool tip may explain the cell rather than
    // repeat its text, so it is passed on whatever the width.
    if (event->type() != QEvent::ToolTip || !m_model || m_model->hasVerifyMarks() || m_model->showChanges())
        return QTableView::viewportEvent(event);
    // Otherwise a cell shows its text as a tool tip only where the text is cut off.
    const QModelIndex index = indexAt(static_cast<QHelpEvent *>(event)->pos());
    if (!index.isValid())
        return QTableView::viewportEvent(event);
    QStyleOptionViewItem option = viewOptions();
    option.rect = visualRect(index);
    // A cell that needs 180 pixels in a column of 120 gets its tip from the base class. One that
    // needs 90 stops here, and a tip still open from another cell is closed.
    if (itemDelegate(index)->sizeHint(option, index).width() > option.rect.width())
        return QTableView::viewportEvent(event);
    QToolTip::hideText();
    event->ignore();
    return true;
}

void DataTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_model || !m_model->showChanges())
        return;
    QString message;
    QString source;
    QString shown;
    if (current.isValid() && m_model->changedTexts(current.row(), current.column(), &source, &shown))
        message = QStringLiteral("'%1'->'%2'").arg(truncateText(source, 75, true), truncateText(shown, 75, true));
    // Sent with an empty text too, so that moving to an unchanged cell clears the message of the
    // one before. Nothing is sent while changes are not shown.
    emit changeMessage(message);
}

// The result is empty both for an empty cell and when the selection is not exactly one cell; the
// callers treat the two alike.
QString DataTableView::singleSelectedCellText() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (!m_model || !selection)
        return QString();
    const QItemSelection ranges = selection->selection();
    if (ranges.size() != 1 || ranges.first().width() != 1 || ranges.first().height() != 1)
        return QString();
    return m_model->cellText(ranges.first().top(), ranges.first().left());
}

void DataTableView::addCopyActions(QMenu *menu, bool withHeaderOnly)
{
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    QAction *action = menu->addAction(tr("&Copy Selected With Header"), this, &DataTableView::onCopySelectedWithHeader);
    // As with the other menu keys, keyPressEvent() does the work while no menu is open, so a
    // change of keys has to be made in both places.
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    action->setEnabled(hasSelection);
    action = menu->addAction(tr("Copy Selected &Without Header"), this, &DataTableView::onCopySelectedWithoutHeader);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    action->setEnabled(hasSelection);
    if (withHeaderOnly) {
        action = menu->addAction(tr("Copy Selected &Header Only"), this, &DataTableView::onCopySelectedHeaderOnly);
        action->setEnabled(hasSelection);
    }
}

void DataTableView::showRowValues(int row)
{
    if (!m_model || row < 0)
        return;
    RowValuesDialog dialog(this, m_model, row);
    execDialog(&dialog, QDialog::Rejected);
}

void DataTableView::showValue(const QModelIndex &index)
{
    if (!m_model || !index.isValid())
        return;
    ValueDialog dialog(this, m_model, index);
    execDialog(&dialog, QDialog::Rejected);
}

void DataTableView::reserveRowHeaderWidth()
{
    // The row numbers still to come are longer: the header takes their width now,
    // so that the first screen does not shift sideways when they arrive.
    if (!m_model || !m_model->hasPendingRows())
        return;
    QHeaderView *header = verticalHeader();
    const QString last = m_model->headerData(m_model->tableRowCount() - 1, Qt::Vertical).toString();
    // Can only raise the minimum. In refreshData() it follows updateHeaderMinimumSizes(), which
    // sets the minimum to the present width and would undo this if it came later with a narrower
    // header.
    header->setMinimumWidth(qMax(header->minimumWidth(), headerSectionSize(header, last).width()));
}

QSize DataTableView::headerSectionSize(const QHeaderView *header, const QString &text)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = header->orientation();
    // As the header measures its own sections: a style sheet's rules for a section
    // across (the dark one's paddings) apply to it by this state.
    if (header->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    QFont font = header->font();
    // The header draws the sections of selected cells in bold, so the wider bold text is measured
    // and a selection does not cut it off. The metrics from initFrom() are those of the normal
    // font and have to be replaced.
    font.setBold(true);
    option.fontMetrics = QFontMetrics(font);
    option.text = text;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
}

// Holds both headers at the size they have reached, so that a later table with shorter row
// numbers, or none while it is empty, does not make them shrink and the cells shift.
void DataTableView::updateHeaderMinimumSizes()
{
    // A header the view has not laid out yet still has a new widget's default size
    // (under a style sheet it keeps it until shown): no size to hold on to.
    if (horizontalHeader()->testAttribute(Qt::WA_Resized))
        horizontalHeader()->setMinimumHeight(horizontalHeader()->height());
    if (verticalHeader()->testAttribute(Qt::WA_Resized))
        verticalHeader()->setMinimumWidth(verticalHeader()->width());
}
