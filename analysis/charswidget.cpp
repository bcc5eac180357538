/*
 * Counts the kinds of characters in a sample of an item's rows and shows them in a table with
 * bars, tool tips, a column filter and scroll buttons. Requests to refresh go through
 * setNeedsUpdate, which queues a single run on the event loop; a change of sample runs at once.
 * Both end in analyse, which works on its own copy of the dataset and rebuilds the table when the
 * counting finishes. m_needsUpdate stays set until a complete result is in the table, so an
 * unfinished analysis is tried again the next time the widget is shown.
 */
#include "analysis/charswidget.h"

#include "analysis/bardelegate.h"
#include "analysis/datagrid.h"
#include "analysis/datatableview.h"
#include "analysis/progressstrip.h"
#include "core/charclasscounts.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/options.h"
#include "core/texthelpers.h"
#include "core/ui/eventloopturn.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "widgets/controlrows.h"
#include "widgets/delayedfilteredit.h"
#include "widgets/samplingcombobox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Longest example text, in characters, quoted in a cell's tool tip.
constexpr int CharExampleLength = 128;
constexpr int MeasuredRows = 50;
constexpr int FilterEditWidth = 300;
}

CharsWidget::CharsWidget(QWidget *parent, Node *node) : QWidget(parent), m_node(node)
{
    Q_ASSERT(node);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    m_sampleLabel = new QLabel(tr("Sample:"), this);
    m_sampleComboBox = new SamplingComboBox(this);
    m_sampleComboBox->setObjectName(QStringLiteral("m_sampleComboBox"));
    m_sampleComboBox->setToolTip(tr("How many rows of the data to sample. Rows are sampled evenly.\nSampling all rows "
                                    "can be slow for large datasets."));
    m_barsCheckBox = new QCheckBox(tr("show bars"), this);
    m_barsCheckBox->setObjectName(QStringLiteral("m_barsCheckBox"));
    m_barsCheckBox->setToolTip(tr("Display graphical bars to show % of each character type in each column."));
    const Settings *store = settings();
    // Bars are on when there are no settings to read.
    m_barsCheckBox->setChecked(store ? store->showBarsInCharsTable() : true);

    m_clipboardButton = addToolButton("m_clipboardButton", QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
                                      tr("Copy the characters table to the clipboard.\nNot affected by filtering of the "
                                         "characters table.\nChoose whether to copy to text/plain as Comma or Tab "
                                         "separated in 'Preferences'."));
    connect(m_clipboardButton, &QToolButton::clicked, this, &CharsWidget::onClickedClipboard);
    m_filterButton = addToolButton("m_filterButton", QStringLiteral("filter@2x.png"),
                                   tr("Show a filter control for the characters table."));
    m_filterButton->setCheckable(true);
    connect(m_filterButton, &QToolButton::clicked, this, &CharsWidget::onToggledFilterButton);
    m_filterEdit = new DelayedFilterEdit(this, tr("Filter columns"), true);
    m_filterEdit->setObjectName(QStringLiteral("m_filterEdit"));
    m_filterEdit->setToolTip(tr("Temporarily hide columns that do not contain this text. Not case sensitive."));
    QSizePolicy filterPolicy = m_filterEdit->sizePolicy();
    filterPolicy.setHorizontalStretch(1);
    m_filterEdit->setSizePolicy(filterPolicy);
    m_filterEdit->setMaximumWidth(FilterEditWidth);
    m_filterEdit->hide();
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this, &CharsWidget::onColumnsFilterTextChanged);
    m_progress = new ProgressStrip(this);

    m_scrollXLeftButton = addToolButton("m_scrollXLeftButton", QStringLiteral("arrow-xleft@2x.png"),
                                        tr("Scroll all the way left."));
    m_scrollLeftButton = addToolButton("m_scrollLeftButton", QStringLiteral("arrow-left@2x.png"), tr("Scroll left."));
    m_scrollRightButton = addToolButton("m_scrollRightButton", QStringLiteral("arrow-right@2x.png"),
                                        tr("Scroll right."));
    m_scrollXRightButton = addToolButton("m_scrollXRightButton", QStringLiteral("arrow-xright@2x.png"),
                                         tr("Scroll all the way right."));
    // The End key works as a click on this button; the other three scroll buttons have no key.
    m_scrollXRightButton->setShortcut(QKeySequence(Qt::Key_End));
    // Pairs each button with its slot, so the loop below can set up all four alike. They start
    // disabled, as an empty table has nothing to scroll, and onUpdateScrollButtons enables them
    // later.
    const QList<QPair<QToolButton *, void (CharsWidget::*)()>> scrolls{
        {m_scrollXLeftButton, &CharsWidget::onScrollXLeft},
        {m_scrollLeftButton, &CharsWidget::onScrollLeft},
        {m_scrollRightButton, &CharsWidget::onScrollRight},
        {m_scrollXRightButton, &CharsWidget::onScrollXRight}};
    for (const auto &scroll : scrolls) {
        scroll.first->setEnabled(false);
        connect(scroll.first, &QToolButton::clicked, this, scroll.second);
    }

    // Where the widget is narrower than one row of its controls (a pane at 200%),
    // whose texts would otherwise be cut, the scroll buttons and then the copy and
    // filter controls go to another row, and come back where there is room.
    auto *controls = new ControlRowsLayout(4, 4);
    controls->addGroup({m_sampleLabel, m_sampleComboBox, m_barsCheckBox});
    controls->addGroup({m_clipboardButton, m_filterButton, m_filterEdit});
    controls->addGroup({m_progress, m_scrollXLeftButton, m_scrollLeftButton, m_scrollRightButton, m_scrollXRightButton},
                       ControlRowsLayout::End);
    controls->setControlStretch(m_progress, 1);
    layout->addLayout(controls);

    m_tableWidget = new QTableWidget(this);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    if (store)
        m_tableWidget->setFont(store->dataFont());
    m_tableWidget->setToolTip(tr("The number of each type of character in each column."));
    m_tableWidget->setAlternatingRowColors(true);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableWidget->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tableWidget->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    layout->addWidget(m_tableWidget);

    // The delegate takes its state from the check box here because toggled is connected further
    // down and has not reported the stored setting.
    m_delegate = new BarDelegate(this);
    m_delegate->setShowBars(m_barsCheckBox->isChecked());
    m_tableWidget->setItemDelegate(m_delegate);

    connect(m_sampleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CharsWidget::onSamplesComboChanged);
    connect(m_barsCheckBox, &QCheckBox::toggled, this, &CharsWidget::onBarsToggled);
    QScrollBar *scrollBar = m_tableWidget->horizontalScrollBar();
    connect(scrollBar, &QScrollBar::valueChanged, this, &CharsWidget::onUpdateScrollButtons);
    // The range is watched as well as the position: resizing the widget or hiding columns can
    // change whether there is anything to scroll to while the value stays the same.
    connect(scrollBar, &QScrollBar::rangeChanged, this, &CharsWidget::onUpdateScrollButtons);
    m_tableWidget->viewport()->repaint();
}

// The bar choice is stored here and not when it is toggled, so of several such widgets the last
// one destroyed decides the setting.
CharsWidget::~CharsWidget()
{
    if (Settings *store = settings())
        store->setShowBarsInCharsTable(m_barsCheckBox->isChecked());
}

// Creates a button owned by this widget and remembers its icon file in m_iconFiles, from which
// updateIcons loads the icon again. A button made in another way would keep its old icon there.
QToolButton *CharsWidget::addToolButton(const char *name, const QString &iconFile, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    button->setToolTip(toolTip);
    button->setIcon(themedIcon(iconFile));
    m_iconFiles.insert(button, iconFile);
    return button;
}

// Sets or clears the flag, and queues an analysis if the widget is visible and none is queued yet.
// Several calls in a row therefore lead to one analysis. While the widget is hidden just the flag
// is kept, and showEvent calls back here with it.
void CharsWidget::setNeedsUpdate(bool needsUpdate)
{
    m_needsUpdate = needsUpdate;
    if (!m_needsUpdate || !isVisible() || m_analysisQueued)
        return;
    // Analysed from the event loop, never inside the caller: the analysis lets
    // clicks through to its Stop button, and the caller may be an edit of the item
    // or the showing of its pane, which such a click could replace.
    m_analysisQueued = true;
    // With this widget as the timer's context, the call is dropped if the widget is destroyed
    // before the event loop turns.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work starts, so a request that arrives during the analysis can queue
        // another one.
        m_analysisQueued = false;
        // The widget may have been hidden, or the flag cleared, since the call was queued. If it
        // was hidden, the flag is still set for the next showEvent.
        if (!m_needsUpdate || !isVisible())
            return;
        // Gives the sample box the item's present size before the sample is drawn; an item that is
        // gone counts as zero rows.
        m_sampleComboBox->setRowCount(m_node ? m_node->dataset()->rowCount() : 0);
        updateCharacterTable();
    });
}

void CharsWidget::setTableFont(const QFont &font)
{
    m_tableWidget->setFont(font);
}

// Loads each button's icon anew from the file name kept for it, for use after a change of theme.
void CharsWidget::updateIcons()
{
    m_filterEdit->updateStyle();
    for (auto it = m_iconFiles.constBegin(); it != m_iconFiles.constEnd(); ++it)
        it.key()->setIcon(themedIcon(it.value()));
}

void CharsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Goes through setNeedsUpdate rather than analysing here, so that the widget is shown first
    // and the work follows from the event loop.
    if (isVisible() && m_needsUpdate)
        setNeedsUpdate(true);
}

void CharsWidget::updateCharacterTable()
{
    m_progress->run([this]() { analyse(); });
}

// Draws the sample, counts its characters, then rebuilds the table from nothing. Events are
// handled both before and during the counting, so after each of these points the widget may be
// gone, and after the counting the run may be superseded or stopped. The table is not touched
// until those cases have been sorted out.
void CharsWidget::analyse()
{
    WaitCursor wait;
    // Becomes null if the widget is deleted while events are handled; members may be used after
    // such a point only if this is still set.
    const QPointer<CharsWidget> self(this);
    turnEventLoop(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return;

    // No item, or one that is not processed, empties the table. m_needsUpdate is left as it is, so
    // a later showing looks again.
    if (!m_node || !m_node->isProcessed()) {
        UpdateBlocker blocker(m_tableWidget);
        m_tableWidget->clear();
        m_tableWidget->setColumnCount(0);
        m_tableWidget->setRowCount(0);
    } else {
        // The table keeps the rows it started on even if its item runs again meanwhile.
        const Dataset table = *m_node->dataset();
        // When the sample box itself started this run, the item's row count may have changed since
        // the box was last told. The sample has to be drawn for the table copied above, or its row
        // numbers could lie outside it.
        if (m_sampleComboBox->rowCount() != table.rowCount())
            m_sampleComboBox->setRowCount(table.rowCount());
        const QList<RowIndex> sample = m_sampleComboBox->sampleRows();
        m_progress->begin();
        const CharClassCounts counts = countCharClasses(table, sample, m_progress);
        // Has to come before the next use of m_progress, which is a member of the widget that may
        // just have been deleted.
        if (!self)
            return;
        m_progress->end();
        // A superseded run leaves the table and m_needsUpdate alone, so its counts cannot replace
        // those of another run.
        if (m_progress->isSuperseded())
            return;

        UpdateBlocker blocker(m_tableWidget);
        m_tableWidget->clear();
        // Row i of the table stands for classes.at(i). The labels, the filling and the hiding of
        // rows below all depend on this order.
        const QList<CharClass> classes = charClassValues(false);
        const int columns = table.columnCount();
        m_tableWidget->setColumnCount(columns);
        m_tableWidget->setRowCount(classes.size());
        m_tableWidget->setHorizontalHeaderLabels(table.columnNames());
        QStringList classNames;
        for (CharClass charClass : classes)
            classNames.append(charClassName(charClass));
        m_tableWidget->setVerticalHeaderLabels(classNames);
        // m_needsUpdate is not cleared in this case, so the analysis runs again when the widget is
        // next shown.
        if (m_progress->wasStopped()) {
            // Counts of part of the sample would pass for the whole: the table stays empty.
            m_tableWidget->setRowCount(0);
        } else {
            const QString sampled =
                sample.size() == table.rowCount() ? tr("all") : intToString(sample.size(), true);
            const QStringList names = table.columnNames();
            for (int c = 0; c < columns; ++c) {
                const QHash<int, int> &columnCounts = counts.countsPerColumn.at(c);
                // The count of all characters in the column is the base of the shares: 30 digits
                // among 120 characters give 0.25, a bar over a quarter of the cell.
                const int characters = columnCounts.value(CharClasses::AnyCharacter);
                for (int i = 0; i < classes.size(); ++i) {
                    const int charClass = classes.at(i);
                    const int n = columnCounts.value(charClass);
                    // A class that does not occur in the column gets no item at all, which leaves
                    // the cell blank. Code that reads the table has to expect a null item there.
                    if (n <= 0)
                        continue;
                    const double share = double(n) / characters;
                    auto *item = new QTableWidgetItem(intToString(n, true));
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    // The role under which BarDelegate looks for the length of the bar.
                    item->setData(Qt::UserRole + 1, share);
                    // The texts go in through a single arg call, which replaces all the places in
                    // one pass; with chained calls a column name containing something like %6
                    // would be taken for a place itself.
                    QString toolTip = tr("%1 %2 character(s) out of %3 character(s)\nsampled from %4 row(s) in "
                                         "column '%5' (%6 of all).")
                                          .arg(intToString(n, true), classNames.at(i),
                                               intToString(characters, true), sampled, names.value(c),
                                               formatPercent(share, 0.01, 2, true));
                    const QList<RowIndex> examples = counts.exampleRowsPerColumn.at(c).value(charClass);
                    if (!examples.isEmpty()) {
                        toolTip += tr("\nExample(s):");
                        for (const RowIndex &row : examples) {
                            const QString text =
                                truncateText(table.cell(row, ColumnIndex(c)), CharExampleLength, true);
                            // Rows count from 0 inside the program and from 1 for the user, so
                            // index 0 is shown as row 1.
                            toolTip += tr("\nRow %1: %2").arg(row.value() + 1).arg(text);
                        }
                    }
                    item->setToolTip(toolTip);
                    m_tableWidget->setItem(i, c, item);
                }
            }
            // A class that occurs nowhere in the sample has its row hidden, not removed, so that
            // row numbers still match classes. onClickedClipboard passes over these rows.
            for (int i = 0; i < classes.size(); ++i)
                m_tableWidget->setRowHidden(i, counts.totalCounts.value(classes.at(i)) == 0);
            resizeTableColumnsToContents(m_tableWidget, MeasuredRows);
            // Cleared only here, after a complete analysis has filled the table.
            m_needsUpdate = false;
        }
    }
    // The table may have new columns under other names, so the filter text is applied again, and
    // the scroll buttons are set for the new width. The emptied table takes this path too.
    onColumnsFilterTextChanged();
    onUpdateScrollButtons();
}

// Analyses at once, even when the table is up to date, because another sample gives other counts.
void CharsWidget::onSamplesComboChanged()
{
    updateCharacterTable();
}

void CharsWidget::onBarsToggled()
{
    m_delegate->setShowBars(m_barsCheckBox->isChecked());
    // The shares are already stored in the items, so painting again is enough and nothing is
    // counted.
    m_tableWidget->viewport()->repaint();
}

// Hides the columns whose heading does not contain the filter text, in either case of letters.
// With the text "na", "Name" stays and "City" goes. An empty text shows them all. Hidden columns
// keep their items, which is why the clipboard copy is not affected by the filter.
void CharsWidget::onColumnsFilterTextChanged()
{
    const GridHidingScope hiding(m_tableWidget);
    const QString filter = m_filterEdit->text();
    QAbstractItemModel *model = m_tableWidget->model();
    for (int c = 0; c < m_tableWidget->columnCount(); ++c) {
        const bool shown =
            filter.isEmpty()
            || model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().contains(filter, Qt::CaseInsensitive);
        m_tableWidget->setColumnHidden(c, !shown);
    }
}

// The filter box and the scroll buttons take turns in the same row of controls. Switching the
// filter off also clears its text, so that no columns stay hidden by a filter that cannot be seen.
// While its button is hidden the End shortcut is inactive too, as Qt matches shortcuts for visible
// widgets, and the key is left to the filter box.
void CharsWidget::onToggledFilterButton()
{
    const bool filtering = m_filterButton->isChecked();
    for (QToolButton *button : {m_scrollXLeftButton, m_scrollLeftButton, m_scrollRightButton, m_scrollXRightButton})
        button->setVisible(!filtering);
    m_filterEdit->setVisible(filtering);
    if (filtering)
        m_filterEdit->setFocus();
    else
        m_filterEdit->clear();
}

// Left buttons are enabled while there is something to the left, right buttons while there is
// something to the right. If the table fits, minimum and maximum are equal and all four are off.
void CharsWidget::onUpdateScrollButtons()
{
    const QScrollBar *scrollBar = m_tableWidget->horizontalScrollBar();
    m_scrollXLeftButton->setEnabled(scrollBar->value() > scrollBar->minimum());
    m_scrollLeftButton->setEnabled(scrollBar->value() > scrollBar->minimum());
    m_scrollRightButton->setEnabled(scrollBar->value() < scrollBar->maximum());
    m_scrollXRightButton->setEnabled(scrollBar->value() < scrollBar->maximum());
}

void CharsWidget::onScrollXLeft()
{
    QScrollBar *scrollBar = m_tableWidget->horizontalScrollBar();
    scrollBar->setValue(scrollBar->minimum());
}

void CharsWidget::onScrollLeft()
{
    QScrollBar *scrollBar = m_tableWidget->horizontalScrollBar();
    // Moves by one visible page and stops at the edge: from 120 with a page of 200 and a minimum
    // of 0 it goes to 0, not to -80.
    scrollBar->setValue(qMax(scrollBar->minimum(), scrollBar->value() - scrollBar->pageStep()));
}

void CharsWidget::onScrollRight()
{
    QScrollBar *scrollBar = m_tableWidget->horizontalScrollBar();
    scrollBar->setValue(qMin(scrollBar->maximum(), scrollBar->value() + scrollBar->pageStep()));
}

void CharsWidget::onScrollXRight()
{
    QScrollBar *scrollBar = m_tableWidget->horizontalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
}

// Builds a separate dataset from the table, with the class names as its first column, and copies
// that. Counts go in as the formatted texts of the cells.
void CharsWidget::onClickedClipboard()
{
    const int columns = m_tableWidget->columnCount();
    const int rows = m_tableWidget->rowCount();
    QAbstractItemModel *model = m_tableWidget->model();
    // Heads the column of class names, which makes the header as long as the columns + 1 set
    // below.
    QStringList header{tr("Characters")};
    for (int c = 0; c < columns; ++c)
        header.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    Dataset table;
    table.setColumnCount(columns + 1);
    table.setHeader(header);
    table.reserveRows(rows);
    for (int r = 0; r < rows; ++r) {
        // Hidden rows are the classes without a single character in the sample.
        if (m_tableWidget->isRowHidden(r))
            continue;
        QStringList cells{model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString()};
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem *item = m_tableWidget->item(r, c);
            // Cells of a class that is missing from the column have no item and are copied as
            // empty text, which keeps each row at its full length.
            cells.append(item ? item->text() : QString());
        }
        table.appendRow(cells, false);
    }
    // The copy is made only if confirmCopy agrees to a table of this size.
    if (DataTableView::confirmCopy(this, table.rowCount(), table.columnCount()))
        DataTableView::copyToClipboard(table);
}
