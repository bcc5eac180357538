// The data tab's tools of ItemWidget: the tool-row builders, the data view and its
// filter, scrolling, row and column values, copying, and writing or opening the
// item's table as a file.

#include "panes/itemwidget.h"

#include "analysis/datatableview.h"
#include "core/dataset.h"
#include "core/filetype.h"
#include "core/paths.h"
#include "core/texthelpers.h"
#include "core/ui/dialogservice.h"
#include "core/ui/popupkeys.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "graph/node.h"
#include "io/datafilewriter.h"
#include "settings/settings.h"
#include "widgets/delayedfilteredit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryFile>
#include <QToolButton>
#include <QUrl>

namespace {

// The column (or row) the column (or row) values are shown for: the one the selected
// cells lie in, a whole column or a single cell alike; else, for a block across
// several, the current cell's; else the first. Read from the selection's ranges:
// listing the selected cells of a large table would take seconds.
int chosenSection(const QAbstractItemView *view, Qt::Orientation orientation)
{
    // Qt::Horizontal asks for a column, any other value for a row. The view must have a selection
    // model, which is why both callers test its model first.
    const bool across = orientation == Qt::Horizontal;
    const QItemSelection ranges = view->selectionModel()->selection();
    int section = -1;
    for (const QItemSelectionRange &range : ranges) {
        const int first = across ? range.left() : range.top();
        const int last = across ? range.right() : range.bottom();
        // A range wider than one section, or a second range in another section, ends the search
        // with -1. Asking for a column, single cells picked at rows 2 and 7 of column 4 give two
        // ranges with first and last 4, so the answer is 4. A block over columns 2 to 4 gives -1
        // and leaves the choice to the current cell.
        if (first != last || (section >= 0 && section != first)) {
            section = -1;
            break;
        }
        section = first;
    }
    if (section >= 0)
        return section;
    const QModelIndex current = view->currentIndex();
    if (current.isValid())
        return across ? current.column() : current.row();
    // Reached with no single section and no current cell. Section 0 exists because the callers
    // return early for a table with no columns or no rows.
    return 0;
}

// Extensions never opened in another program, whatever the extension tables say:
// programs and scripts run rather than show.
const QString NeverOpenedExtensions = QStringLiteral(
    "app,appimage,bash,bat,bin,cmd,com,cpl,csh,desktop,dll,exe,jar,js,ksh,lnk,msi,pl,ps1,py,rb,reg,run,scr,sh,so,"
    "vb,vbs,ws,wsf,zsh");

// Decides whether openFile may hand a path to another program. Without settings the answer is no,
// since the extension lists cannot be read.
bool isDataFilePath(const QString &path)
{
    const Settings *store = settings();
    if (!store)
        return false;
    const QString extension = fileExtension(path);
    // The refusals come before the lists of known extensions, so a refusal wins over them. A
    // script ending in py is turned down even where py is listed as an input extension, and a name
    // without an extension is turned down as well.
    if (extension.isEmpty() || Settings::isExtensionInList(path, NeverOpenedExtensions)
        || Settings::isExtensionInList(path, Settings::defaultBlockedExtensions())
        || store->isInputExtensionBlocked(path) || store->isOutputExtensionBlocked(path))
        return false;
    // settings() hands out a non-const pointer, so this cast only takes off the const added at the
    // top of the function.
    auto *writable = const_cast<Settings *>(store);
    return store->inputFileExtensions().contains(extension) || writable->outputFileExtensions().contains(extension);
}

} // namespace

// Shared by the builders below. The button belongs to the pane and gets its icon through
// setButtonIcon, so that it is entered in the icon table; connecting it is left to the caller.
QToolButton *ItemWidget::addToolButton(QBoxLayout *layout, const char *objectName, const QString &iconFile,
                                       const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    setButtonIcon(button, iconFile);
    layout->addWidget(button);
    return button;
}

void ItemWidget::setButtonIcon(QToolButton *button, const QString &iconFile)
{
    // Inserting again for the same button replaces its entry, so the table names the icon file
    // last set for it.
    m_iconFiles.insert(button, iconFile);
    button->setIcon(themedIcon(iconFile));
}

void ItemWidget::addRunButton(QBoxLayout *layout)
{
    // The tool tip stays empty here because its text depends on the automatic-run switch, which
    // updateToolTips deals with.
    m_runButton = addToolButton(layout, "m_runButton", QStringLiteral("run-selected@2x.png"), QString());
    connect(m_runButton, &QToolButton::clicked, this, &ItemWidget::onClickedRunButton);
}

void ItemWidget::addClipboardButton(QBoxLayout *layout)
{
    m_clipboardButton = addToolButton(
        layout, "m_clipboardButton", QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
        tr("Copy the dataset to the clipboard.\nNot affected by filtering of the data table.\nChoose whether to copy "
           "to text/plain as Comma or Tab separated in 'Preferences'."));
    connect(m_clipboardButton, &QToolButton::clicked, this, &ItemWidget::onClickedClipboard);
}

void ItemWidget::addWhitespaceButton(QBoxLayout *layout)
{
    m_whitespaceButton =
        addToolButton(layout, "m_whitespaceButton", QStringLiteral("eye@2x.png"), invisibleCharactersLegend());
    // A checkable button flips its state before it emits clicked, so the slot can read isChecked
    // as the new state.
    m_whitespaceButton->setCheckable(true);
    connect(m_whitespaceButton, &QToolButton::clicked, this, &ItemWidget::onClickedShowWhitespace);
}

void ItemWidget::addColumnValuesButton(QBoxLayout *layout)
{
    m_columnValuesButton = addToolButton(
        layout, "m_columnValuesButton", QStringLiteral("column@2x.png"),
        tr("Show column values in the selected column (or column 1, if no column selected).\nYou can also "
           "double-click the column header.\nNot affected by filtering of the data table."));
    connect(m_columnValuesButton, &QToolButton::clicked, this, &ItemWidget::onShowSelectedColData);
}

void ItemWidget::addRowValuesButton(QBoxLayout *layout)
{
    m_rowValuesButton = addToolButton(
        layout, "m_rowValuesButton", QStringLiteral("row@2x.png"),
        tr("Show row values in the selected row (or row 1, if no row selected).\nYou can also double-click the row "
           "header.\nNot affected by filtering of the data table."));
    connect(m_rowValuesButton, &QToolButton::clicked, this, &ItemWidget::onShowSelectedRowData);
}

// Builds the filter button and, hidden at first, the text field and the list of filter kinds.
// onToggledDataFilterButton shows them in place of the scroll buttons.
void ItemWidget::addDataFilter(QBoxLayout *layout)
{
    m_filterButton = addToolButton(layout, "m_filterButton", QStringLiteral("filter@2x.png"),
                                   tr("Show a filter control for the data table."));
    m_filterButton->setCheckable(true);

    m_filterEdit = new DelayedFilterEdit(this, tr("Filter table by"), true);
    m_filterEdit->setObjectName(QStringLiteral("m_filterEdit"));
    QSizePolicy policy = m_filterEdit->sizePolicy();
    // The stretch lets the field take the spare width of the tool row, up to the maximum of 300
    // set below.
    policy.setHorizontalStretch(1);
    m_filterEdit->setSizePolicy(policy);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->setToolTip(tr("Temporarily hide data rows/columns that do not contain this text. Not case "
                                "sensitive. Does *not* change the data."));
    m_filterEdit->hide();
    layout->addWidget(m_filterEdit);

    m_filterCombo = new QComboBox(this);
    m_filterCombo->setObjectName(QStringLiteral("m_filterCombo"));
    // The order matters: the index goes to applyFilter as the kind of filter, it is what the
    // settings remember, and onFilterRowColContains picks entries 1 and 2 by number.
    m_filterCombo->addItems({tr("Column name"), tr("Row data"), tr("Column data")});
    m_filterCombo->setToolTip(tr("The type of filtering."));
    m_filterCombo->hide();
    // A remembered index outside 0 to 2 is ignored and the list stays at its first entry. This is
    // done before the signals are connected, so restoring the choice does not start
    // onDataFilterComboChanged.
    const int remembered = settings() ? settings()->filterDataIndex() : 0;
    if (remembered >= 0 && remembered <= 2)
        m_filterCombo->setCurrentIndex(remembered);
    layout->addWidget(m_filterCombo);

    // Connected to clicked, not toggled: setChecked from code does not run the slot, so
    // onFilterRowColContains calls it itself.
    connect(m_filterButton, &QToolButton::clicked, this, &ItemWidget::onToggledDataFilterButton);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this, &ItemWidget::onDataFilterTextChanged);
    connect(m_filterCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ItemWidget::onDataFilterComboChanged);
}

void ItemWidget::addScrollButtons(QBoxLayout *layout)
{
    struct Spec
    {
        const char *name;
        const char *icon;
        QString toolTip;
        void (ItemWidget::*slot)();
    };
    // The rows must stand in the order of the ScrollButton enum, because the loop stores button i
    // at index i and the rest of the class looks the buttons up by those names.
    const Spec specs[ScrollButtonCount] = {
        {"m_scrollXLeftButton", "arrow-xleft@2x.png", tr("Scroll data all the way left."), &ItemWidget::onScrollXLeft},
        {"m_scrollLeftButton", "arrow-left@2x.png", tr("Scroll data left."), &ItemWidget::onScrollLeft},
        {"m_scrollRightButton", "arrow-right@2x.png", tr("Scroll data right."), &ItemWidget::onScrollRight},
        {"m_scrollXRightButton", "arrow-xright@2x.png", tr("Scroll data all the way right."),
         &ItemWidget::onScrollXRight},
        {"m_scrollTopButton", "arrow-top@2x.png", tr("Scroll data to top."), &ItemWidget::onScrollTop},
        {"m_scrollUpButton", "arrow-up@2x.png", tr("Scroll data up."), &ItemWidget::onScrollUp},
        {"m_scrollDownButton", "arrow-down@2x.png", tr("Scroll data down."), &ItemWidget::onScrollDown},
        {"m_scrollBottomButton", "arrow-end@2x.png", tr("Scroll data to bottom."), &ItemWidget::onScrollBottom},
    };
    for (int i = 0; i < ScrollButtonCount; ++i) {
        QToolButton *button = addToolButton(layout, specs[i].name, QString::fromLatin1(specs[i].icon), specs[i].toolTip);
        // Disabled until onUpdateDataScrollButtons finds that the table can scroll that way.
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, specs[i].slot);
        m_scrollButtons[i] = button;
    }
    // End anywhere in the pane, not in the whole window: the window's own fields keep
    // it, and so does an open drop-down list.
    PopupKeys::install();
    auto *end = new QShortcut(QKeySequence(Qt::Key_End), this);
    end->setContext(Qt::WidgetWithChildrenShortcut);
    // End does the same as the button for all the way right, and nothing while that button is
    // disabled. Hiding the buttons for the filter does not disable them, so the key keeps working
    // then.
    connect(end, &QShortcut::activated, this, [this] {
        if (m_scrollButtons[ScrollXRight]->isEnabled())
            m_scrollButtons[ScrollXRight]->click();
    });
}

// Needs m_dataLayout, so the tabs must be built first. It ends by calling updateButtons, which is
// pure virtual in this class, so it must not be called from the ItemWidget constructor.
void ItemWidget::createDataView(Node *node)
{
    m_dataView = new DataTableView(this, true);
    m_dataView->setObjectName(QStringLiteral("m_dataView"));
    // The arrows move between cells; Tab leaves the table instead of walking its
    // millions of cells.
    m_dataView->setTabKeyNavigation(false);
    m_dataView->setLeastRows(LeastDataRows);
    // A source table is passed on only when the item has exactly one upstream item. With none or
    // several there is no single table to name, and source stays null.
    Dataset *source = nullptr;
    if (node) {
        const QList<Node *> upstream = node->upstreamNodes();
        if (upstream.size() == 1)
            source = upstream.first()->displayDataset();
    }
    m_dataView->setDataset(node ? node->displayDataset() : nullptr, node, source);
    m_dataLayout->addWidget(m_dataView);
    // Both signals are needed: the value changes when the user scrolls, while the range changes
    // when the table or the pane changes size, which can make scrolling possible or pointless
    // without any movement.
    for (QScrollBar *bar : {m_dataView->horizontalScrollBar(), m_dataView->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, &ItemWidget::onUpdateDataScrollButtons);
        connect(bar, &QScrollBar::rangeChanged, this, &ItemWidget::onUpdateDataScrollButtons);
    }
    connect(m_dataView, &DataTableView::selectedDataCellsChanged, this, &ItemWidget::selectedDataCellsChanged);
    connect(m_dataView, &DataTableView::filterRowColContains, this, &ItemWidget::onFilterRowColContains);
    m_dataLayout->addStretch(0);
    updateButtons();
    updateEnabledByInputs();
}

void ItemWidget::autoSizeDataColumns()
{
    // The view is null until createDataView has run, as in a pane without a data table; the slots
    // below test for it for the same reason.
    if (m_dataView)
        m_dataView->autoSizeColumns();
}

QString ItemWidget::selectionSummary() const
{
    // The view is also not visible while another tab is in front, so the summary is empty then,
    // even if cells are still selected.
    if (m_dataView && m_dataView->isVisible())
        return m_dataView->selectionSummary();
    return QString();
}

void ItemWidget::onScrollXLeft()
{
    // Moving the bar emits valueChanged, which brings the scroll buttons up to date through
    // onUpdateDataScrollButtons; the other scroll slots rely on this too.
    if (m_dataView)
        m_dataView->horizontalScrollBar()->setValue(m_dataView->horizontalScrollBar()->minimum());
}

void ItemWidget::onScrollXRight()
{
    if (m_dataView)
        m_dataView->horizontalScrollBar()->setValue(m_dataView->horizontalScrollBar()->maximum());
}

void ItemWidget::onScrollTop()
{
    if (m_dataView)
        m_dataView->verticalScrollBar()->setValue(m_dataView->verticalScrollBar()->minimum());
}

void ItemWidget::onScrollBottom()
{
    if (m_dataView)
        m_dataView->verticalScrollBar()->setValue(m_dataView->verticalScrollBar()->maximum());
}

namespace {
// Moves by one page in the given direction, -1 or 1, and stops at the ends. With a range of 0 to
// 100, a page step of 30 and a value of 90, a step forward aims at 120 and lands on 100.
void stepScrollBar(QScrollBar *bar, int direction)
{
    bar->setValue(qBound(bar->minimum(), bar->value() + direction * bar->pageStep(), bar->maximum()));
}
} // namespace

void ItemWidget::onScrollLeft()
{
    if (m_dataView)
        stepScrollBar(m_dataView->horizontalScrollBar(), -1);
}

void ItemWidget::onScrollRight()
{
    if (m_dataView)
        stepScrollBar(m_dataView->horizontalScrollBar(), 1);
}

void ItemWidget::onScrollUp()
{
    if (m_dataView)
        stepScrollBar(m_dataView->verticalScrollBar(), -1);
}

void ItemWidget::onScrollDown()
{
    if (m_dataView)
        stepScrollBar(m_dataView->verticalScrollBar(), 1);
}

void ItemWidget::onUpdateDataScrollButtons()
{
    if (!m_dataView)
        return;
    const QScrollBar *h = m_dataView->horizontalScrollBar();
    const QScrollBar *v = m_dataView->verticalScrollBar();
    // The buttons are null in a pane that did not call addScrollButtons, so each group is tested
    // before use.
    if (m_scrollButtons[ScrollXLeft] && m_scrollButtons[ScrollLeft] && m_scrollButtons[ScrollRight]
        && m_scrollButtons[ScrollXRight]) {
        // With a range of 0 to 50 and the value at 0, the two left buttons are off and the two
        // right ones on. When everything fits, minimum and maximum are equal and all four are off.
        m_scrollButtons[ScrollXLeft]->setEnabled(h->value() > h->minimum());
        m_scrollButtons[ScrollLeft]->setEnabled(h->value() > h->minimum());
        m_scrollButtons[ScrollRight]->setEnabled(h->value() < h->maximum());
        m_scrollButtons[ScrollXRight]->setEnabled(h->value() < h->maximum());
    }
    if (m_scrollButtons[ScrollTop] && m_scrollButtons[ScrollUp] && m_scrollButtons[ScrollDown]
        && m_scrollButtons[ScrollBottom]) {
        m_scrollButtons[ScrollTop]->setEnabled(v->value() > v->minimum());
        m_scrollButtons[ScrollUp]->setEnabled(v->value() > v->minimum());
        m_scrollButtons[ScrollDown]->setEnabled(v->value() < v->maximum());
        m_scrollButtons[ScrollBottom]->setEnabled(v->value() < v->maximum());
    }
}

// Runs on a click and from onFilterRowColContains, in both cases after the button has its new
// state.
void ItemWidget::onToggledDataFilterButton()
{
    if (!m_filterButton)
        return;
    const bool on = m_filterButton->isChecked();
    for (QToolButton *button : m_scrollButtons) {
        if (button)
            button->setVisible(!on);
    }
    m_filterEdit->setVisible(on);
    m_filterCombo->setVisible(on);
    // Clearing the text on the way out lets onDataFilterTextChanged show the whole table again
    // once the field reports the change, so that no filter stays in force behind hidden controls.
    if (on)
        m_filterEdit->setFocus(Qt::OtherFocusReason);
    else
        m_filterEdit->clear();
}

void ItemWidget::onDataFilterTextChanged()
{
    if (!m_dataView || !m_filterEdit)
        return;
    // These locals end in reverse order: signals are let through first, then the view repaints,
    // then the cursor returns to normal.
    WaitCursor wait;
    UpdateBlocker blocker(m_dataView);
    SignalBlockerList signalBlocker;
    // The view and its headers stay silent while many rows or columns are hidden or shown. The
    // scroll bars are not on the list, so their range changes still update the scroll buttons.
    signalBlocker.add(m_dataView);
    signalBlocker.add(m_dataView->horizontalHeader());
    signalBlocker.add(m_dataView->verticalHeader());
    const QString text = m_filterEdit->text();
    if (text.isEmpty())
        m_dataView->showAllRowsAndColumns();
    else
        m_dataView->applyFilter(text, m_filterCombo->currentIndex());
}

void ItemWidget::onDataFilterComboChanged()
{
    // Without a filter text nothing is hidden, so a change of kind has no effect until a text is
    // entered.
    if (!m_dataView || !m_filterEdit || m_filterEdit->text().isEmpty())
        return;
    WaitCursor wait;
    UpdateBlocker blocker(m_dataView);
    SignalBlockerList signalBlocker;
    signalBlocker.add(m_dataView);
    signalBlocker.add(m_dataView->horizontalHeader());
    signalBlocker.add(m_dataView->verticalHeader());
    // The new kind may work on rows where the old one worked on columns. Showing everything first
    // keeps what the old kind hid from carrying over.
    m_dataView->showAllRowsAndColumns();
    m_dataView->applyFilter(m_filterEdit->text(), m_filterCombo->currentIndex());
}

// Filters the table by a value the data view reports: opens the filter controls if needed, sets
// the kind, then the text, and applies the filter at once.
void ItemWidget::onFilterRowColContains(const QString &value, bool row)
{
    if (!m_filterButton || !m_dataView)
        return;
    if (!m_filterButton->isChecked()) {
        m_filterButton->setChecked(true);
        onToggledDataFilterButton();
    }
    {
        // Without the block, the new index would run onDataFilterComboChanged with the old text
        // still in the field. Index 1 is "Row data" and 2 is "Column data".
        SignalBlockerList blocker(m_filterCombo);
        m_filterCombo->setCurrentIndex(row ? 1 : 2);
    }
    m_filterEdit->setText(value);
    // Held across the next two calls, so the full table is not painted between showing everything
    // and applying the new filter.
    UpdateBlocker blocker(m_dataView);
    m_dataView->showAllRowsAndColumns();
    // Called directly so that the result appears now rather than after the field's delay.
    onDataFilterTextChanged();
}

void ItemWidget::onClickedShowWhitespace()
{
    if (m_dataView && m_whitespaceButton)
        m_dataView->setShowWhitespace(m_whitespaceButton->isChecked());
}

void ItemWidget::onShowSelectedColData()
{
    if (!m_dataView || !m_dataView->model())
        return;
    // With at least one column, the fallback of chosenSection to 0 names a real column.
    if (m_dataView->model()->columnCount() <= 0)
        return;
    m_dataView->showColumnFrequencies(chosenSection(m_dataView, Qt::Horizontal));
}

void ItemWidget::onShowSelectedRowData()
{
    if (!m_dataView || !m_dataView->model())
        return;
    if (m_dataView->model()->rowCount() <= 0)
        return;
    const int row = chosenSection(m_dataView, Qt::Vertical);
    // Takes the same path as a double-click on the row header. The slot is looked up by name at
    // run time, so renaming it in the view would still compile but make this call fail. The direct
    // connection runs it before this method returns.
    QMetaObject::invokeMethod(m_dataView, "onVerticalHeaderDoubleClicked", Qt::DirectConnection, Q_ARG(int, row));
}

void ItemWidget::onUpdateColFrequencyButtonStatus()
{
    // The processed test comes first, so the table is read only for a processed item. The row
    // count decides here as well: a table with 5 columns and no rows has no column values to show.
    if (m_dataView && m_columnValuesButton)
        m_columnValuesButton->setEnabled(isDataNodeProcessed() && node()->dataset()->rowCount() > 0);
}

void ItemWidget::onUpdateRowValuesButtonStatus()
{
    if (m_dataView && m_rowValuesButton)
        m_rowValuesButton->setEnabled(isDataNodeProcessed() && node()->dataset()->rowCount() > 0);
}

void ItemWidget::onClickedClipboard()
{
    Node *shown = node();
    if (!shown)
        return;
    // The copy is made from the item's table and not from the view, which is why filtering does
    // not affect it.
    const Dataset *data = shown->dataset();
    // Asked before the wait cursor is set, so a question to the user does not appear under a busy
    // cursor.
    if (!DataTableView::confirmCopy(this, data->rowCount(), data->columnCount()))
        return;
    WaitCursor wait;
    DataTableView::copyToClipboard(*data);
}

void ItemWidget::onClickedEditTemp()
{
    // A file of a unique name, made at once so that no other process can take the
    // name; the application removes it when it ends.
    auto *file = new QTemporaryFile(QDir::temp().filePath(QStringLiteral("QuarrowXXXXXX.csv")), qApp);
    if (!file->open()) {
        // No file was made, so the message names the template. It must be read before the object
        // is deleted.
        criticalBox(this, tr("Unable to write to '%1'.").arg(QDir::toNativeSeparators(file->fileTemplate())));
        delete file;
        return;
    }
    const QString path = QDir::toNativeSeparators(file->fileName());
    // Closing lets the writer open the file again by its path. The file stays on disk, since it is
    // removed with the QTemporaryFile object and not on closing.
    file->close();
    if (!writeDataFile(path)) {
        criticalBox(this, tr("Unable to write to '%1'.").arg(path));
        return;
    }
    // openFile checks the extension of this path too, so while csv is blocked in the settings the
    // file is written but not opened.
    openFile(path);
}

bool ItemWidget::writeDataFile(const QString &path)
{
    Node *shown = node();
    Settings *store = settings();
    if (path.isEmpty() || !shown || !store)
        return false;
    // Asking for the type can open a dialog, and the pane or its item may be deleted meanwhile.
    // The pane is tested first, because node() reads one of its members.
    QPointer<ItemWidget> self(this);
    // An extension without a type is asked for; the answer is remembered.
    const int type = store->outputFileTypeForPath(this, path, FileTypeNone, true);
    if (!self || type == FileTypeNone || !node())
        return false;
    QString warning;
    bool ok = false;
    {
        WaitCursor wait;
        // The :: is needed: inside this method the plain name means the member function, which
        // hides the free function that writes the file.
        ok = ::writeDataFile(*shown->dataset(), path, type, &warning);
    }
    // A warning can come with a successful write, so it is shown without changing the result. The
    // wait cursor has already ended with the block above.
    if (ok && !warning.isEmpty())
        warningBox(this, warning);
    return ok;
}

void ItemWidget::openFile(const QString &path)
{
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Tested before the extension, so a missing file is reported as not found whatever its type.
    if (!QFileInfo::exists(native)) {
        criticalBox(this, tr("File '%1' not found.").arg(native));
        return;
    }
    // Only tables are shown in another program: a program or script would run.
    if (!isDataFilePath(native)) {
        criticalBox(this, tr("Unable to open '%1': only data files are opened in another program.").arg(native));
        return;
    }
    bool opened = false;
    {
        WaitCursor wait;
        // fromLocalFile takes the text as a path and not as a URL, so a name such as a#b.csv stays
        // whole instead of being cut at the #.
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(native));
    }
    if (!opened)
        criticalBox(this,
                    tr("Unable to open '%1'. Make sure there is an editor associated with this file type.").arg(native));
}

void ItemWidget::openFolder(const QString &path)
{
    // absolutePath drops the last part of the path: /data/in.csv gives /data. The file itself need
    // not exist, only its folder.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!QFileInfo(folder).isDir()) {
        criticalBox(this, tr("Folder '%1' not found.").arg(folder));
        return;
    }
    bool opened = false;
    {
        WaitCursor wait;
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
    if (!opened)
        criticalBox(this, tr("Unable to open folder '%1'.").arg(folder));
}
