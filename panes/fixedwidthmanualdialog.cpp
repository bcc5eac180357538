/*
 * Edits a list of fixed column widths in a grid, with a preview of sample lines beside it. The
 * spin boxes in the grid hold the only copy of the widths, and the grid's row selection is the
 * only copy of the selection; the preview is refreshed from both. Each button handler reads
 * widths() and selectedRows(), changes the list and passes it to applyEdit(), which rebuilds the
 * grid through setWidths() and selects the affected rows. Clicks in the preview only change the
 * grid's selection, and the preview follows from there.
 */
#include "panes/fixedwidthmanualdialog.h"

#include "core/ui/helptopic.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "panes/fixedwidthpreviewwidget.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The constructor restores the window geometry under this key and the destructor saves it there,
// so both must use the same one.
const QString GeometryKey = QStringLiteral("fixed_width_window_geometry");

// Shared by the grid and the preview. The stretch of 1 lets each take the spare height of its
// pane, while the labels and button rows next to it keep their own height.
QSizePolicy expandingPreferred()
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    return policy;
}
} // namespace

FixedWidthManualDialog::FixedWidthManualDialog(QWidget *parent, const QList<int> &widths,
                                               const QStringList &previewLines)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FixedWidthManualDialog"));
    resize(1000, 800);
    // Qt replaces the [*] with its modified marker while setWindowModified(true) is in force.
    setWindowTitle(tr("Fixed Column Widths[*]"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Keeps either pane from being dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    auto *upper = new QWidget(splitter);
    upper->setObjectName(QStringLiteral("layoutWidget1"));
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    m_tableWidget = new QTableWidget(upper);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    m_tableWidget->setColumnCount(3);
    m_tableWidget->setHorizontalHeaderLabels({tr("Width"), tr("Starts at"), tr("Ends at")});
    m_tableWidget->setSizePolicy(expandingPreferred());
    m_tableWidget->setAlternatingRowColors(true);
    m_tableWidget->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableWidget->setToolTip(
        tr("Set the width in characters for each column.\nSelect mutiple adjacent columns and click 'Merge' to merge "
           "them into 1 column.\nSelect mutiple adjacent columns and click 'Insert Left' or 'Insert Right' to insert "
           "a new column of width 1 to the left or right.\nSelect mutiple adjacent columns and click 'Delete' to "
           "delete them.\nSelect one column and click 'Split' to split it into 2 columns.\nClick and Shift-click to "
           "select multiple adjacent columns."));
    upperLayout->addWidget(m_tableWidget);
    auto *actionsRow = new QHBoxLayout;
    actionsRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_actionsButtonBox = new QDialogButtonBox(upper);
    m_actionsButtonBox->setObjectName(QStringLiteral("m_actionsButtonBox"));
    m_actionsButtonBox->setCenterButtons(true);
    m_actionsButtonBox->setFocusPolicy(Qt::StrongFocus);
    actionsRow->addWidget(m_actionsButtonBox);
    m_columnsCountLabel = new QLabel(tr("Columns:"), upper);
    m_columnsCountLabel->setObjectName(QStringLiteral("m_columnsCountLabel"));
    m_columnsCountLabel->setTextFormat(Qt::PlainText);
    m_columnsCountLabel->setAlignment(Qt::AlignCenter);
    actionsRow->addWidget(m_columnsCountLabel);
    upperLayout->addLayout(actionsRow);

    auto *lower = new QWidget(splitter);
    lower->setObjectName(QStringLiteral("layoutWidget2"));
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(lower);
    line->setObjectName(QStringLiteral("m_hLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lowerLayout->addWidget(line);
    auto *label = new QLabel(tr("Preview"), lower);
    label->setObjectName(QStringLiteral("label"));
    lowerLayout->addWidget(label);
    m_previewWidget = new FixedWidthPreviewWidget(lower);
    m_previewWidget->setObjectName(QStringLiteral("m_previewWidget"));
    m_previewWidget->setSizePolicy(expandingPreferred());
    m_previewWidget->setToolTip(
        tr("Select mutiple adjacent columns and click 'Merge' to merge them into 1 column.\nSelect mutiple adjacent "
           "columns and click 'Insert Left' or 'Insert Right' to insert a new column of width 1 to the left or "
           "right.\nSelect mutiple adjacent columns and click 'Delete' to delete them.\nSelect one column and click "
           "'Split' to split it into 2 columns.\nThe horizontal offset of each character is shown in gray at the "
           "top."));
    lowerLayout->addWidget(m_previewWidget);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, lower);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setFocusPolicy(Qt::StrongFocus);
    lowerLayout->addWidget(m_buttonBox);
    setTabOrder(m_tableWidget, m_actionsButtonBox);
    setTabOrder(m_actionsButtonBox, m_previewWidget);
    setTabOrder(m_previewWidget, m_buttonBox);

    m_previewWidget->setLines(previewLines);
    m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(tr("Accept changes."));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setToolTip(tr("Reject changes."));
    // Buttons with ActionRole trigger neither accepted() nor rejected(), so the editing buttons do
    // not close the dialog.
    auto action = [this](const QString &text, const QString &tip) {
        QPushButton *button = m_actionsButtonBox->addButton(text, QDialogButtonBox::ActionRole);
        button->setToolTip(tip);
        return button;
    };
    m_mergeButton = action(tr("Merge"), tr("Merge the selected columns into 1 column with the same width."));
    m_splitButton = action(tr("Split"), tr("Split the selected column into 2 columns with the same width."));
    m_insertLeftButton =
        action(tr("Insert Left"), tr("Insert a new column of width 1 to the left of the selected column(s)."));
    m_insertRightButton =
        action(tr("Insert Right"), tr("Insert a new column of width 1 to the right of the selected column(s)."));
    m_deleteButton = action(tr("Delete"), tr("Delete the selected column(s)."));
    m_tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Has to come after the five buttons and the preview are created, because it ends in
    // onColWidthChange(), which uses them all.
    setWidths(widths);

    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this, &FixedWidthManualDialog::onSelectionChanged);
    connect(m_mergeButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onMergeClicked);
    connect(m_splitButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onSplitClicked);
    connect(m_insertLeftButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onInsertLeftClicked);
    connect(m_insertRightButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onInsertRightClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &FixedWidthManualDialog::onDeleteClicked);
    connect(m_previewWidget, &FixedWidthPreviewWidget::colClicked, this, &FixedWidthManualDialog::onPreviewColClicked);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &FixedWidthManualDialog::onHelpRequested);
    // No row is selected yet, so this leaves the five editing buttons disabled.
    onEnableButtons();
    restoreWidgetGeometry(this, GeometryKey, false);
    // setWidths() above has marked the window as modified; loading the initial widths is not an
    // edit, so the mark is cleared last.
    setWindowModified(false);
}

// Runs however the dialog was closed, so the geometry is kept after Cancel as well as after OK.
FixedWidthManualDialog::~FixedWidthManualDialog()
{
    saveWidgetGeometry(this, GeometryKey);
}

QList<int> FixedWidthManualDialog::widths() const
{
    QList<int> list;
    list.reserve(m_tableWidget->rowCount());
    for (int row = 0; row < m_tableWidget->rowCount(); ++row)
        list.append(widthAt(row));
    return list;
}

// Rebuilds the grid from the list: one row per width, with a spin box in column 0 and two
// read-only items for the computed start and end. Existing rows get new spin boxes too, so
// pointers to the old ones must not be kept across this call.
void FixedWidthManualDialog::setWidths(const QList<int> &widths)
{
    WaitCursor wait;
    UpdateBlocker updates(m_tableWidget);
    // Holds back selection signals while rows come and go, since the preview still has the
    // previous widths at that point. Callers that need a particular selection set it afterwards,
    // as applyEdit() does.
    SignalBlockerList blocker(m_tableWidget);
    m_tableWidget->setRowCount(widths.size());
    for (int row = 0; row < widths.size(); ++row) {
        m_tableWidget->setVerticalHeaderItem(row, new QTableWidgetItem(tr("Column %1").arg(row + 1)));
        auto *spin = new QSpinBox(m_tableWidget);
        // The spin box pulls values outside this range to the nearest end, so a width of 0 becomes
        // 1.
        spin->setRange(1, 9999);
        // The value is set before valueChanged is connected; otherwise each row would start a
        // recalculation over a half-built grid.
        spin->setValue(widths.at(row));
        installWheelFilter(spin);
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &FixedWidthManualDialog::onColWidthChange);
        m_tableWidget->setCellWidget(row, 0, spin);
        for (int column : {1, 2}) {
            auto *item = new QTableWidgetItem;
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_tableWidget->setItem(row, column, item);
        }
    }
    m_columnsCountLabel->setText(tr("Columns: %1").arg(widths.size()));
    // Fills in the start and end cells once for the whole grid, since nothing has triggered it so
    // far.
    onColWidthChange();
}

// Recomputes the positions of all rows, because one width shifts every column after it. Positions
// count from 1 and the end is inclusive: widths 3, 5, 2 give 1-3, 4-8 and 9-10. It then passes the
// new widths to the preview and marks the window as modified.
void FixedWidthManualDialog::onColWidthChange()
{
    {
        WaitCursor wait;
        UpdateBlocker updates(m_tableWidget);
        int start = 1;
        for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
            const int width = widthAt(row);
            if (QTableWidgetItem *item = m_tableWidget->item(row, 1))
                item->setText(QString::number(start));
            if (QTableWidgetItem *item = m_tableWidget->item(row, 2))
                item->setText(QString::number(start + width - 1));
            start += width;
        }
    }
    // A width change can affect Split, which needs a selected column wider than 1.
    onEnableButtons();
    m_previewWidget->setWidths(widths());
    setWindowModified(true);
}

// Falls back to 1, the smallest width the spin boxes allow, for a row out of range or without a
// spin box.
int FixedWidthManualDialog::widthAt(int row) const
{
    if (row < 0 || row >= m_tableWidget->rowCount())
        return 1;
    const auto *spin = qobject_cast<const QSpinBox *>(m_tableWidget->cellWidget(row, 0));
    return spin ? spin->value() : 1;
}

// Returns the selected row numbers in ascending order without repeats. The edit handlers depend on
// that order: they take the first and last entries as the ends of the selection and remove rows
// from the back.
QList<int> FixedWidthManualDialog::selectedRows() const
{
    QList<int> rows;
    const int lastColumn = m_tableWidget->columnCount() - 1;
    const QList<QTableWidgetSelectionRange> ranges = m_tableWidget->selectedRanges();
    for (const QTableWidgetSelectionRange &range : ranges) {
        // Counts only ranges that span all columns, so a partly selected row is ignored.
        if (range.leftColumn() != 0 || range.rightColumn() != lastColumn)
            continue;
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            if (!rows.contains(row))
                rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FixedWidthManualDialog::onEnableButtons()
{
    const QList<int> rows = selectedRows();
    const int n = rows.size();
    m_mergeButton->setEnabled(n >= 2);
    // The n == 1 test comes first, so constFirst() is not called on an empty list.
    m_splitButton->setEnabled(n == 1 && widthAt(rows.constFirst()) > 1);
    m_insertLeftButton->setEnabled(n >= 1);
    m_insertRightButton->setEnabled(n >= 1);
    // A lone column cannot be deleted.
    m_deleteButton->setEnabled(n >= 1 && m_tableWidget->rowCount() > 1);
}

// Installs an edited list and selects rows first to last. The selection is set after setWidths()
// has returned, when the grid's signals are live again, so onSelectionChanged() passes it on to
// the preview.
void FixedWidthManualDialog::applyEdit(const QList<int> &widths, int first, int last)
{
    setWidths(widths);
    m_tableWidget->clearSelection();
    // If first lies past the last row, for example after deleting the final columns, nothing is
    // selected. A last that is too large is cut to the final row.
    if (first >= 0 && first < m_tableWidget->rowCount()) {
        last = qMin(last, m_tableWidget->rowCount() - 1);
        m_tableWidget->setRangeSelected(
            QTableWidgetSelectionRange(first, 0, last, m_tableWidget->columnCount() - 1), true);
    }
    onEnableButtons();
}

// The first selected column takes the summed width and the others are removed. With widths 4, 3,
// 5, 2 and rows 1 and 2 selected, the sum is 8, row 2 goes and the result is 4, 8, 2. Later
// columns keep their start positions.
void FixedWidthManualDialog::onMergeClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.size() < 2)
        return;
    QList<int> list = widths();
    int sum = 0;
    for (int row : rows)
        sum += list.at(row);
    // Goes from the back so that the remaining row numbers stay valid, and stops before index 0,
    // the row that receives the sum.
    for (int i = rows.size() - 1; i >= 1; --i)
        list.removeAt(rows.at(i));
    list[rows.constFirst()] = sum;
    applyEdit(list, rows.constFirst(), rows.constFirst());
}

void FixedWidthManualDialog::onSplitClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.size() != 1)
        return;
    const int row = rows.constFirst();
    QList<int> list = widths();
    const int width = list.at(row);
    // Half of 1 is 0, which is not a valid width.
    if (width < 2)
        return;
    // The left part gets the odd character: 7 becomes 4 and 3. The two parts add up to the old
    // width, so the columns after them do not move.
    list[row] = width - width / 2;
    list.insert(row + 1, width / 2);
    applyEdit(list, row, row + 1);
}

void FixedWidthManualDialog::onInsertLeftClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> list = widths();
    // The new column takes the place of the first selected one, which moves right along with all
    // that follow, and their start positions grow by 1. The new column ends up selected.
    list.insert(rows.constFirst(), 1);
    applyEdit(list, rows.constFirst(), rows.constFirst());
}

void FixedWidthManualDialog::onInsertRightClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> list = widths();
    // May equal the number of columns when the last one is selected; insert() then appends.
    const int at = rows.constLast() + 1;
    list.insert(at, 1);
    applyEdit(list, at, at);
}

void FixedWidthManualDialog::onDeleteClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> list = widths();
    // Removes from the back, since removing a lower row first would shift the higher row numbers
    // still to come.
    for (int i = rows.size() - 1; i >= 0; --i)
        list.removeAt(rows.at(i));
    // The row number of the first deleted column now belongs to the column that followed the
    // block, so that one gets selected. With widths 4, 3, 5 and row 1 deleted, the column of width
    // 5 is selected.
    applyEdit(list, rows.constFirst(), rows.constFirst());
}

void FixedWidthManualDialog::onSelectionChanged()
{
    onEnableButtons();
    m_previewWidget->setSelectedColumns(selectedRows());
}

// Turns a click in the preview into a row selection in the grid. A plain click selects one column.
// A Shift-click stretches the selection to reach the clicked column: with rows 2 and 3 selected,
// clicking 6 gives 2 to 6 and clicking 0 gives 0 to 3, while clicking inside the selection changes
// nothing.
void FixedWidthManualDialog::onPreviewColClicked(int col, bool shift)
{
    if (col < 0 || col >= m_tableWidget->rowCount())
        return;
    const int lastColumn = m_tableWidget->columnCount() - 1;
    QList<int> rows = selectedRows();
    if (shift && !rows.isEmpty()) {
        rows.append(col);
        std::sort(rows.begin(), rows.end());
        m_tableWidget->setRangeSelected(QTableWidgetSelectionRange(rows.constFirst(), 0, rows.constLast(), lastColumn),
                                        true);
    } else {
        m_tableWidget->clearSelection();
        m_tableWidget->setRangeSelected(QTableWidgetSelectionRange(col, 0, col, lastColumn), true);
    }
    // Uses column 1 because column 0 holds a spin box and has no item to scroll to.
    if (QTableWidgetItem *item = m_tableWidget->item(col, 1))
        m_tableWidget->scrollToItem(item);
    // scrollToItem() may also scroll sideways; this brings the width column back into view.
    m_tableWidget->horizontalScrollBar()->setValue(0);
}

void FixedWidthManualDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Fixed_width_format"), this);
}
