/*
 * Lines up two items' tables row by row and marks where they differ. A change of the alignment
 * options, a key column or the sides ends in compare(), which hands runComparison() to the
 * progress strip. That copies or rebuilds both tables through alignByRowNumber() or alignByKeys(),
 * padding with filler rows until row r on the left belongs to row r on the right, and
 * markDifferences() then puts marks into the two table models. The step buttons and the overview
 * strip work from the left view, so they are brought up to date after the marks. Alignment fills
 * the first half of the progress range and marking the second; a step that returns false was
 * stopped, and its partial result is thrown away.
 */
#include "analysis/comparedatasetsdialog.h"

#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "analysis/diffsoverview.h"
#include "analysis/progressstrip.h"
#include "core/numbertext.h"
#include "core/ui/eventloopturn.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "core/valuecompare.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "widgets/colorbutton.h"
#include "widgets/controlrows.h"
#include "widgets/nodecolumncombobox.h"
#include "widgets/taborder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVector>

#include <cmath>
#include <utility>

namespace {
// How many rows pass between two reports of progress.
constexpr int ProgressRows = 4096;

// The characters a key chooser shows at least: enough for its none entry, counted
// as a combo box counts them (in widths of an X).
int leastKeyCharacters(const QComboBox *combo)
{
    // The quotient is rounded up so that the text is not cut: an entry 61 pixels wide with an X of
    // 9 gives 6.8, hence 7 characters. The combo box must already hold its first entry when this
    // is called.
    const QFontMetrics metrics = combo->fontMetrics();
    const qreal xWidth = metrics.horizontalAdvance(QLatin1Char('X'));
    return int(std::ceil(metrics.horizontalAdvance(combo->itemText(0)) / xWidth));
}

// The kinds of step goToMark() understands. They travel as a plain int because the enum is local
// to this source file and the header cannot name it.
enum MarkStep { NextCell, PreviousCell, NextRow, PreviousRow };

// The item may be deleted while the dialog is open, which turns the QPointer null; an empty table
// then stands in for it. The result is a reference to the item's own table, so callers copy it
// before doing longer work.
const Dataset &tableOf(const QPointer<Node> &node)
{
    static const Dataset none;
    return node ? *node->dataset() : none;
}

// Returns markup, so a label that shows it has to be in rich text format. The text is looked up
// through the dialog's tr() because a free function has no translation context of its own.
QString stoppedText()
{
    return QStringLiteral("<span style=\"color: %1;\">%2</span>")
        .arg(QStringLiteral("#aa0000"), CompareDatasetsDialog::tr("stopped by user"));
}
}

CompareDatasetsDialog::CompareDatasetsDialog(QWidget *parent, const QList<Node *> &nodes)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    // Has to come first: the member pointers to the widgets have no value until buildForm() has
    // created them.
    buildForm();
    WaitCursor wait;
    const struct {
        QToolButton *button;
        const char *icon;
    } icons[] = {{m_scrollTopButton, "arrow-top@2x.png"},      {m_scrollPrevDiffRowButton, "arrow-up@2x.png"},
                 {m_scrollPrevDiffButton, "arrow-left@2x.png"}, {m_scrollNextDiffButton, "arrow-right@2x.png"},
                 {m_scrollNextDiffRowButton, "arrow-down@2x.png"}, {m_scrollBottomButton, "arrow-end@2x.png"},
                 {m_swapButton, "swap@2x.png"}};
    for (const auto &icon : icons)
        icon.button->setIcon(QIcon(themedPixmap(QString::fromLatin1(icon.icon))));
    const Settings *store = settings();
    m_colorButton->setColor(store ? store->changedDataColor() : QColor(0x4d, 0x8a, 0xff));

    // value() yields null for a missing entry, so a short list does not read past its end. With a
    // at (100, 50) and b at (100, 80) the x values tie and the smaller y puts a on the left; at
    // exactly the same position b goes left.
    Node *a = nodes.value(0);
    Node *b = nodes.value(1);
    const bool aLeft = a && b
        && (a->pos().x() < b->pos().x() || (a->pos().x() == b->pos().x() && a->pos().y() < b->pos().y()));
    m_leftNode = aLeft ? a : b;
    m_rightNode = aLeft ? b : a;

    // The views get the addresses of the two member tables, not copies. Comparisons must therefore
    // change these objects in place, and the tables must outlive the views.
    m_leftDataTableView->setDataset(&m_leftDataset, nullptr, nullptr);
    m_rightDataTableView->setDataset(&m_rightDataset, nullptr, nullptr);
    m_diffsOverview->setView(m_leftDataTableView);
    m_diffsOverview->setColor(m_colorButton->color());
    updateItemLabels();

    // The stored choices are applied before the signals are connected, so that restoring them does
    // not start a comparison for each. The bound keeps a stored index within the two entries of
    // the chooser: 5 becomes 1, and -1 becomes 0.
    if (store) {
        m_compareByComboBox->setCurrentIndex(qBound(0, store->compareDataByIndex(), 1));
        m_sortByKeyCheckBox->setChecked(store->compareDataSortByKey());
        m_caseSensitiveCheckBox->setChecked(store->compareDataCaseSensitive());
        m_syncVertScrollCheckBox->setChecked(store->compareDataSyncVert());
        m_syncHorizScrollCheckBox->setChecked(store->compareDataSyncHoriz());
    }

    connect(m_compareByComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareDatasetsDialog::onChangeCompareBy);
    connect(m_sortByKeyCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSortByKeyChanged);
    connect(m_caseSensitiveCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onCaseSensitiveChanged);
    connect(m_leftKeyComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareDatasetsDialog::onLeftKeyColumnChanged);
    connect(m_rightKeyComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareDatasetsDialog::onRightKeyColumnChanged);
    connect(m_scrollTopButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onScrollTop);
    connect(m_scrollPrevDiffRowButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onPrevRowDiff);
    connect(m_scrollPrevDiffButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onPrevDiff);
    connect(m_scrollNextDiffButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onNextDiff);
    connect(m_scrollNextDiffRowButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onNextRowDiff);
    connect(m_scrollBottomButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onScrollBottom);
    connect(m_swapButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onSwap);
    // The views keep their models for the dialog's life: every comparison rebuilds
    // the two tables in place. Any move of the current cell, also within its row,
    // changes which differences lie before and after it.
    connect(m_leftDataTableView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CompareDatasetsDialog::onLeftViewCurrentRowChange);
    connect(m_leftDataTableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onLeftVertScroll);
    connect(m_leftDataTableView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onLeftHorizScroll);
    connect(m_rightDataTableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onRightVertScroll);
    connect(m_rightDataTableView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onRightHorizScroll);
    // Whether there is anything below to scroll to changes as the dialog is laid out.
    for (DataTableView *view : {m_leftDataTableView, m_rightDataTableView})
        connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                &CompareDatasetsDialog::onLeftViewCurrentRowChange);
    connect(m_syncVertScrollCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSyncVert);
    connect(m_syncHorizScrollCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSyncHoriz);
    connect(m_colorButton, &ColorButton::colorChanged, this, &CompareDatasetsDialog::onChangeColor);

    // Called by hand because no signal has fired yet: it shows or hides the key controls to suit
    // the restored choice and runs the first comparison.
    onChangeCompareBy();
    onLeftViewCurrentRowChange();
    restoreWidgetGeometry(this, QString::fromLatin1(SettingsKey::CompareDataWindowGeometry), false);
}

// The options are stored here rather than when they change, so they are kept however the dialog
// was left. Without a settings object they are skipped, while the window geometry is handed on for
// saving in either case.
CompareDatasetsDialog::~CompareDatasetsDialog()
{
    if (Settings *store = settings()) {
        store->setCompareDataByIndex(m_compareByComboBox->currentIndex());
        store->setCompareDataSortByKey(m_sortByKeyCheckBox->isChecked());
        store->setCompareDataCaseSensitive(m_caseSensitiveCheckBox->isChecked());
        store->setCompareDataSyncVert(m_syncVertScrollCheckBox->isChecked());
        store->setCompareDataSyncHoriz(m_syncHorizScrollCheckBox->isChecked());
    }
    saveWidgetGeometry(this, QString::fromLatin1(SettingsKey::CompareDataWindowGeometry));
    // The views read the two tables, which go before the dialog's children do.
    delete m_diffsOverview;
    // The overview strip is deleted before this view, as it was given the view through setView().
    delete m_leftDataTableView;
    delete m_rightDataTableView;
}

// Creates the widgets and layouts but connects nothing and starts no comparison. Texts such as the
// number placeholders, the item names and the dots on the buttons last only until the constructor
// and the first comparison replace them.
void CompareDatasetsDialog::buildForm()
{
    setObjectName(QStringLiteral("CompareDatasetsDialog"));
    setWindowTitle(tr("Compare Data"));
    resize(800, 600);
    auto *layout = new QVBoxLayout(this);
    const int spacing = layout->spacing();

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto *compareRow = new QHBoxLayout;
    m_compareByComboBox = new QComboBox(this);
    m_compareByComboBox->setObjectName(QStringLiteral("m_compareByComboBox"));
    m_compareByComboBox->addItems({tr("Row numbers"), tr("Key columns")});
    m_compareByComboBox->setToolTip(tr("Choose how to compare rows.\nRow numbers to align by row number.\nKey "
                                       "columns to align by columns with common key values."));
    compareRow->addWidget(m_compareByComboBox);
    m_sortByKeyCheckBox = new QCheckBox(tr("sort by key"), this);
    m_sortByKeyCheckBox->setObjectName(QStringLiteral("m_sortByKeyCheckBox"));
    m_sortByKeyCheckBox->setToolTip(tr("Check to sort key columns in ascending order. \nOtherwise sort by first "
                                       "occurrence of key in left pane and then first occurrence of key in right "
                                       "pane."));
    compareRow->addWidget(m_sortByKeyCheckBox);
    m_caseSensitiveCheckBox = new QCheckBox(tr("case sensitive"), this);
    m_caseSensitiveCheckBox->setObjectName(QStringLiteral("m_caseSensitiveCheckBox"));
    m_caseSensitiveCheckBox->setToolTip(tr("Check to use case sensitive key matching"));
    compareRow->addWidget(m_caseSensitiveCheckBox);
    compareRow->addStretch();
    form->addRow(tr("Compare by:"), compareRow);
    m_numRowDifferencesLabel = new QLabel(tr("<number>"), this);
    m_numRowDifferencesLabel->setObjectName(QStringLiteral("m_numRowDifferencesLabel"));
    // Rich text is needed for the coloured message that replaces the number when a comparison is
    // stopped.
    m_numRowDifferencesLabel->setTextFormat(Qt::RichText);
    m_numRowDifferencesLabel->setToolTip(tr("The numbers of rows with differences."));
    form->addRow(tr("Row differences:"), m_numRowDifferencesLabel);
    m_numColDifferencesLabel = new QLabel(tr("<number>"), this);
    m_numColDifferencesLabel->setObjectName(QStringLiteral("m_numColDifferencesLabel"));
    m_numColDifferencesLabel->setTextFormat(Qt::RichText);
    form->addRow(tr("Column differences:"), m_numColDifferencesLabel);
    layout->addLayout(form);

    auto *grid = new QGridLayout;
    // Builds the heading of one side and hands the new widgets back through the pointer arguments.
    // The grid has the overview strip in column 0, the left side in 1, the buttons in 2 and the
    // right side in 3, which is why the calls below pass 1 and 3.
    const auto addItemRow = [this, grid, spacing](int column, QLabel **itemLabel, const char *itemName,
                                                  QLabel **keyLabel, const char *keyLabelName,
                                                  NodeColumnComboBox **keyCombo, const char *comboName,
                                                  const QString &itemText, const QString &toolTip) {
        // The key chooser has a line of its own under the item's name: beside a long
        // name it would be squeezed to its arrow. Where the table below is narrower
        // than the label and the chooser side by side, the chooser goes under the
        // label, so that the tables give way before the dialog has to scroll.
        auto *heading = new QVBoxLayout;
        *itemLabel = new QLabel(itemText, this);
        (*itemLabel)->setObjectName(QString::fromLatin1(itemName));
        heading->addWidget(*itemLabel);
        *keyLabel = new QLabel(tr("Key column:"), this);
        (*keyLabel)->setObjectName(QString::fromLatin1(keyLabelName));
        *keyCombo = new NodeColumnComboBox(this);
        (*keyCombo)->setObjectName(QString::fromLatin1(comboName));
        (*keyCombo)->setToolTip(toolTip);
        (*keyCombo)->setMinimumContentsLength(leastKeyCharacters(*keyCombo));
        (*keyCombo)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *keyRows = new ControlRowsLayout(spacing, spacing);
        keyRows->addGroup({*keyLabel});
        keyRows->addGroup({*keyCombo});
        keyRows->setControlStretch(*keyCombo, 1);
        heading->addLayout(keyRows);
        grid->addLayout(heading, 0, column);
    };
    addItemRow(1, &m_leftItemLabel, "m_leftItemLabel", &m_leftKeyLabel, "m_leftKeyLabel", &m_leftKeyComboBox,
               "m_leftKeyComboBox", tr("<Item 1 name>"), tr("Select the key column for the left dataset."));
    addItemRow(3, &m_rightItemLabel, "m_rightItemLabel", &m_rightKeyLabel, "m_rightKeyLabel", &m_rightKeyComboBox,
               "m_rightKeyComboBox", tr("<Item 2 name>"), tr("Select the key volumn for the right dataset."));
    // These labels show item names, which are the user's text: a name containing something like
    // <b> must appear as typed and not be taken for markup.
    m_leftItemLabel->setTextFormat(Qt::PlainText);
    m_rightItemLabel->setTextFormat(Qt::PlainText);

    m_diffsOverview = new DiffsOverview(this);
    grid->addWidget(m_diffsOverview, 1, 0);
    m_leftDataTableView = new DataTableView(this, false);
    m_leftDataTableView->setTabKeyNavigation(false); // Tab leaves the table
    m_leftDataTableView->setObjectName(QStringLiteral("m_leftDataTableView"));
    m_leftDataTableView->setToolTip(tr("Left dataset."));
    grid->addWidget(m_leftDataTableView, 1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    const auto addButton = [this, buttons](const char *name, const QString &toolTip) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QStringLiteral("..."));
        button->setToolTip(toolTip);
        buttons->addWidget(button);
        return button;
    };
    m_scrollTopButton = addButton("m_scrollTopButton", tr("Scroll to the top of both datasets."));
    m_scrollPrevDiffRowButton = addButton("m_scrollPrevDiffRowButton", tr("Select the previous row with a difference."));
    m_scrollPrevDiffButton = addButton("m_scrollPrevDiffButton", tr("Select the previous difference."));
    m_scrollNextDiffButton = addButton("m_scrollNextDiffButton", tr("Select the next difference."));
    m_scrollNextDiffRowButton = addButton("m_scrollNextDiffRowButton", tr("Select the next row with a difference."));
    m_scrollBottomButton = addButton("m_scrollBottomButton", tr("Scroll to the bottom of both datasets."));
    m_swapButton = addButton("m_swapButton", tr("Swap datasets left<->right."));
    buttons->addStretch();
    // Beside the headings as well as the tables: the seven buttons one above the
    // other are taller than the least the tables need, and on a small screen the
    // tables give way before the dialog has to scroll.
    grid->addLayout(buttons, 0, 2, 2, 1);
    m_rightDataTableView = new DataTableView(this, false);
    m_rightDataTableView->setTabKeyNavigation(false); // Tab leaves the table
    m_rightDataTableView->setObjectName(QStringLiteral("m_rightDataTableView"));
    m_rightDataTableView->setToolTip(tr("Right dataset."));
    grid->addWidget(m_rightDataTableView, 1, 3);
    // Equal stretch for the two table columns only, so that extra width is shared evenly between
    // the tables while the strip and the buttons keep theirs.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid, 1);

    // Where the dialog is narrower than one row of these, they take a second row
    // rather than being cut.
    auto *bottom = new ControlRowsLayout(spacing, spacing);
    m_syncVertScrollCheckBox = new QCheckBox(tr("synchronize vertical scroll"), this);
    m_syncVertScrollCheckBox->setObjectName(QStringLiteral("m_syncVertScrollCheckBox"));
    // The state used when there are no settings; otherwise the constructor replaces it with the
    // stored one. The same goes for the horizontal box.
    m_syncVertScrollCheckBox->setChecked(true);
    m_syncVertScrollCheckBox->setToolTip(tr("Check to synchonize vertical scolling in both datasets."));
    bottom->addGroup({m_syncVertScrollCheckBox});
    m_syncHorizScrollCheckBox = new QCheckBox(tr("synchronize horizontal scroll"), this);
    m_syncHorizScrollCheckBox->setObjectName(QStringLiteral("m_syncHorizScrollCheckBox"));
    m_syncHorizScrollCheckBox->setChecked(true);
    m_syncHorizScrollCheckBox->setToolTip(tr("Check to synchonize hoizontal scolling in both datasets."));
    bottom->addGroup({m_syncHorizScrollCheckBox});
    m_progress = new ProgressStrip(this);
    bottom->addGroup({m_progress});
    bottom->setControlStretch(m_progress, 1);
    m_colorButton = new ColorButton(this);
    m_colorButton->setObjectName(QStringLiteral("m_colorButton"));
    m_colorButton->setFocusPolicy(Qt::StrongFocus);
    m_colorButton->setToolTip(tr("The color to shown differences in."));
    bottom->addGroup({new QLabel(tr("Differences:"), this), m_colorButton}, ControlRowsLayout::End);
    layout->addLayout(bottom);
    // Each side's key chooser, then its table, with the buttons between the sides.
    orderTabsByLayout(this);
}

// Null once the item has been deleted, as the member is a QPointer. After a swap this is the item
// that was on the right.
Node *CompareDatasetsDialog::leftNode() const
{
    return m_leftNode;
}

Node *CompareDatasetsDialog::rightNode() const
{
    return m_rightNode;
}

// Writes name and size above each table and refills the key choosers, whose earlier choice is lost
// by this. A caller that wants to keep the chosen keys must read their indexes beforehand and set
// them again afterwards, as onSwap() does. A deleted item leaves its label empty.
void CompareDatasetsDialog::updateItemLabels()
{
    const auto fill = [](const QPointer<Node> &node, QLabel *label, NodeColumnComboBox *combo) {
        label->setText(node ? QStringLiteral("'%1' %2").arg(node->displayName(), node->sizeText()) : QString());
        // Refilled without a comparison: whoever refills chooses the key next.
        const SignalBlockerList blocker(combo);
        combo->clear();
        combo->setNode(node);
    };
    fill(m_leftNode, m_leftItemLabel, m_leftKeyComboBox);
    fill(m_rightNode, m_rightItemLabel, m_rightKeyComboBox);
}

// The comparison is given to the strip as a callable instead of being called directly, so that the
// strip governs the run that begin(), proceed() and end() report on, and can tell whether it was
// superseded.
void CompareDatasetsDialog::compare()
{
    m_progress->run([this]() { runComparison(); });
}

// One full comparison: empty both tables and their marks, align, mark, then show the counts. The
// tables are the very ones the views read, so marks and hatching from the last run are cleared
// together with the rows they belonged to.
void CompareDatasetsDialog::runComparison()
{
    WaitCursor wait;
    UpdateBlocker leftBlocker(m_leftDataTableView);
    UpdateBlocker rightBlocker(m_rightDataTableView);
    m_leftDataset.clear();
    m_rightDataset.clear();
    DataTableModel *leftModel = m_leftDataTableView->dataModel();
    DataTableModel *rightModel = m_rightDataTableView->dataModel();
    leftModel->clearHatchedRows();
    rightModel->clearHatchedRows();
    leftModel->clearCellMarks();
    rightModel->clearCellMarks();

    // Numbers of the padding rows on each side, counted in the aligned tables and not in the
    // items' own tables.
    QSet<int> leftFillers;
    QSet<int> rightFillers;
    int rowDifferences = 0;
    int columnDifferences = 0;
    m_progress->begin();
    bool done = m_compareByComboBox->currentIndex() == 0 ? alignByRowNumber(leftFillers, rightFillers)
                                                         : alignByKeys(leftFillers, rightFillers);
    // Marking depends on finished alignment: it reads both tables under the same row number and
    // needs the filler sets complete. If alignment was stopped, marking is skipped and done stays
    // false.
    if (done) {
        leftModel->setHatchedRows(leftFillers);
        rightModel->setHatchedRows(rightFillers);
        done = markDifferences(leftFillers, rightFillers, &rowDifferences, &columnDifferences);
    }
    // Ended on both outcomes, finished or stopped. The superseded test comes before the results
    // are used, so that an outdated run writes neither counts nor the stopped message and does not
    // refresh the views.
    m_progress->end();
    if (m_progress->isSuperseded())
        return;
    if (done) {
        m_numRowDifferencesLabel->setText(intToString(rowDifferences, true));
        m_numColDifferencesLabel->setText(intToString(columnDifferences, true));
    } else {
        // Part of a comparison would show too few differences.
        m_leftDataset.clear();
        m_rightDataset.clear();
        leftModel->clearHatchedRows();
        rightModel->clearHatchedRows();
        leftModel->clearCellMarks();
        rightModel->clearCellMarks();
        m_numRowDifferencesLabel->setText(stoppedText());
        m_numColDifferencesLabel->setText(stoppedText());
    }
    // Reached with a full result or with emptied tables. The views are refreshed first, then the
    // overview strip that draws from the left one, and last the buttons, whose state depends on
    // the new marks and scroll ranges.
    m_leftDataTableView->refreshData();
    m_rightDataTableView->refreshData();
    m_diffsOverview->updatePixmap();
    m_diffsOverview->update();
    onLeftViewCurrentRowChange();
}

// Pads the shorter table at its end until both have the same number of rows. With 5 rows on the
// left and 3 on the right, the right table gains rows 3 and 4, and both numbers go into
// rightFillers. Returns false if the user stopped the run.
bool CompareDatasetsDialog::alignByRowNumber(QSet<int> &leftFillers, QSet<int> &rightFillers)
{
    // Shared copies: an item that runs again meanwhile leaves them as they were.
    m_leftDataset = tableOf(m_leftNode);
    m_rightDataset = tableOf(m_rightNode);
    const int rows = qMax(m_leftDataset.rowCount(), m_rightDataset.rowCount());
    const auto fill = [rows](Dataset &table, QSet<int> &fillers) {
        // One empty text for each column, so that a filler row is as wide as the rows of its own
        // table; the two sides may have different widths.
        const QStringList filler = QVector<QString>(table.columnCount()).toList();
        table.reserveRows(rows);
        // r starts at the row count from before the padding and grows with each appended row, so
        // it is always the number the next filler row will get.
        for (int r = table.rowCount(); r < rows; ++r) {
            fillers.insert(r);
            table.appendRow(filler, false);
        }
    };
    fill(m_leftDataset, leftFillers);
    fill(m_rightDataset, rightFillers);
    return m_progress->proceed(0.5);
}

// Pairs rows whose key cells agree. The rows of both sides are first grouped by key, then the
// aligned tables are written key by key, with filler rows where one side has fewer rows for a key.
// Both tables grow by one row in each pass, so they end with equal row counts, as
// markDifferences() requires.
bool CompareDatasetsDialog::alignByKeys(QSet<int> &leftFillers, QSet<int> &rightFillers)
{
    // Copies held for the whole run: the member tables are rebuilt from them row by row, and the
    // row numbers collected below stay valid even if an item gets a new table meanwhile.
    const Dataset left = tableOf(m_leftNode);
    const Dataset right = tableOf(m_rightNode);
    // Entry 0 of the chooser stands for no column, so entry 3 means column 2 and entry 0 gives -1.
    // Without a usable key on both sides there is nothing to align: the tables stay empty as
    // runComparison() left them, and this counts as finished, not as stopped.
    const int leftKey = m_leftKeyComboBox->currentIndex() - 1;
    const int rightKey = m_rightKeyComboBox->currentIndex() - 1;
    if (leftKey < 0 || rightKey < 0 || leftKey >= left.columnCount() || rightKey >= right.columnCount())
        return true;
    const bool caseSensitive = m_caseSensitiveCheckBox->isChecked();
    // At least 1, as it serves as a divisor for the progress.
    const int totalRows = qMax(1, left.rowCount() + right.rowCount());

    // Every distinct key once, in the order the output follows: first as met in the left table,
    // then those found only in the right one.
    QStringList keys;
    QHash<QString, QVector<int>> leftRows;
    QHash<QString, QVector<int>> rightRows;
    int done = 0;
    // Collects the row numbers for each key of one table. The counter done runs on across both
    // calls, so progress does not fall back at the second table: with 6000 and 4000 rows it is
    // reported at 0, 4096 and 8192, the last one being row 2192 of the right table, at 0.5 * 8192
    // / 10000, or about 0.41.
    const auto group = [&](const Dataset &table, int keyColumn, QHash<QString, QVector<int>> &rowsByKey,
                           const QHash<QString, QVector<int>> &otherRows) {
        for (int r = 0; r < table.rowCount(); ++r, ++done) {
            if (done % ProgressRows == 0 && !m_progress->proceed(0.5 * done / totalRows))
                return false;
            // Lower case is used for matching only; the rows are copied later with their own text.
            // So Abc and abc are paired when case does not matter, yet their key cells are still
            // marked as different, because markDifferences() compares the texts as they are.
            QString key = table.cell(RowIndex(r), ColumnIndex(keyColumn));
            if (!caseSensitive)
                key = key.toLower();
            auto it = rowsByKey.find(key);
            if (it == rowsByKey.end()) {
                // A key already met in the other table is in the list and must not enter it twice,
                // or its rows would be written twice. During the first call the other table's
                // groups are still empty, so each new key of the left side is added.
                if (!otherRows.contains(key))
                    keys.append(key);
                it = rowsByKey.insert(key, {});
            }
            it->append(r);
        }
        return true;
    };
    // The left table has to be grouped first: the order of the keys and the test against the other
    // side's groups both build on it.
    if (!group(left, leftKey, leftRows, rightRows) || !group(right, rightKey, rightRows, leftRows))
        return false;

    // Without sorting, the keys keep their order of first occurrence. The date format is looked
    // for in the left key column alone and then applied to the keys of both sides.
    if (m_sortByKeyCheckBox->isChecked()) {
        QString format;
        const Settings *store = settings();
        left.isDateColumn(ColumnIndex(leftKey), store ? store->dateFormats() : QStringList(), &format);
        sortValues(keys, format);
    }

    // Width and header are taken over before any row is added, so that a side without rows still
    // has its columns when markDifferences() compares them.
    m_leftDataset.setColumnCount(left.columnCount());
    if (left.hasHeader())
        m_leftDataset.setHeader(left.header());
    m_rightDataset.setColumnCount(right.columnCount());
    if (right.hasHeader())
        m_rightDataset.setHeader(right.header());
    const QStringList leftFiller = QVector<QString>(left.columnCount()).toList();
    const QStringList rightFiller = QVector<QString>(right.columnCount()).toList();
    for (const QString &key : qAsConst(keys)) {
        // A key missing on one side gives an empty list there, so all its rows on that side become
        // fillers.
        const QVector<int> leftList = leftRows.value(key);
        const QVector<int> rightList = rightRows.value(key);
        // Rows with the same key are paired in table order. If a key is in left rows 2, 7 and 9
        // and in right row 4, three rows are written: 2 beside 4, then 7 and 9 each beside a
        // filler row.
        const int pairs = qMax(leftList.size(), rightList.size());
        for (int i = 0; i < pairs; ++i) {
            if (i < leftList.size()) {
                m_leftDataset.appendRowOf(left, RowIndex(leftList.at(i)));
            } else {
                // The row count before appending is the number the new row will have, so it must
                // be noted before appendRow().
                leftFillers.insert(m_leftDataset.rowCount());
                m_leftDataset.appendRow(leftFiller, false);
            }
            if (i < rightList.size()) {
                m_rightDataset.appendRowOf(right, RowIndex(rightList.at(i)));
            } else {
                rightFillers.insert(m_rightDataset.rowCount());
                m_rightDataset.appendRow(rightFiller, false);
            }
        }
    }
    return m_progress->proceed(0.5);
}

// Marks the differences in both models and adds to the two counts, which the caller sets to zero
// beforehand. Requires aligned tables: the row count is read from the left one and used for both.
// On a stop it returns false with some marks already set, which runComparison() then clears.
bool CompareDatasetsDialog::markDifferences(const QSet<int> &leftFillers, const QSet<int> &rightFillers,
                                            int *rowDifferences, int *columnDifferences)
{
    DataTableModel *leftModel = m_leftDataTableView->dataModel();
    DataTableModel *rightModel = m_rightDataTableView->dataModel();
    const int leftColumns = m_leftDataset.columnCount();
    const int rightColumns = m_rightDataset.columnCount();
    const int width = qMax(leftColumns, rightColumns);
    const int rows = m_leftDataset.rowCount();
    for (int r = 0; r < rows; ++r) {
        // The loop body runs only if there are rows, so the division is sound. With 10000 rows,
        // row 4096 reports 0.5 + 0.2048, or about 0.70.
        if (r % ProgressRows == 0 && !m_progress->proceed(0.5 + 0.5 * r / rows))
            return false;
        // A filler row has no counterpart to compare with, so the row is marked as a whole on both
        // sides, with -1 in place of a column, and counts once however many columns it has.
        if (leftFillers.contains(r) || rightFillers.contains(r)) {
            leftModel->markCell(r, -1);
            rightModel->markCell(r, -1);
            ++*rowDifferences;
            continue;
        }
        const RowView leftRow = m_leftDataset.rowView(RowIndex(r));
        const RowView rightRow = m_rightDataset.rowView(RowIndex(r));
        bool differs = false;
        for (int c = 0; c < width; ++c) {
            // A column beyond the width of one table exists only in the other, so only that model
            // gets the mark. With 3 columns on the left and 5 on the right, cells 3 and 4 of each
            // paired row are marked on the right.
            if (c >= leftColumns) {
                rightModel->markCell(r, c);
            } else if (c >= rightColumns) {
                leftModel->markCell(r, c);
            } else if (leftRow.text(c) != rightRow.text(c)) {
                leftModel->markCell(r, c);
                rightModel->markCell(r, c);
            } else {
                continue;
            }
            // Reached from each branch that set a mark; equal cells went on to the next column
            // before this. The row is thus counted once below, even with several differing cells.
            differs = true;
        }
        if (differs)
            ++*rowDifferences;
    }
    // Columns are compared by position: they count as different when one side lacks them or the
    // names disagree. Differing cell values do not enter this count.
    for (int c = 0; c < width; ++c) {
        if (c >= leftColumns) {
            rightModel->markColumn(c);
        } else if (c >= rightColumns) {
            leftModel->markColumn(c);
        } else if (m_leftDataset.columnName(ColumnIndex(c)) != m_rightDataset.columnName(ColumnIndex(c))) {
            leftModel->markColumn(c);
            rightModel->markColumn(c);
        } else {
            continue;
        }
        ++*columnDifferences;
    }
    // A row present on one side only differs in all its columns, so a single filler row raises the
    // count to the full width: with 4 and 5 columns the result is 5, whatever the loop above
    // counted.
    if (!leftFillers.isEmpty() || !rightFillers.isEmpty())
        *columnDifferences = width;
    return true;
}

// Besides answering the chooser, this is called directly by the constructor and by onSwap() as the
// way to start a comparison with the key controls shown or hidden to match.
void CompareDatasetsDialog::onChangeCompareBy()
{
    const bool byKeys = m_compareByComboBox->currentIndex() == 1;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_leftKeyLabel, m_leftKeyComboBox, m_rightKeyLabel,
                                                            m_rightKeyComboBox, m_sortByKeyCheckBox,
                                                            m_caseSensitiveCheckBox})
        widget->setVisible(byKeys);
    // Lets pending events such as layout and painting be handled before the comparison keeps the
    // thread busy. User input is left out, so that no click or key press can change the options in
    // between.
    turnEventLoop(QEventLoop::ExcludeUserInputEvents);
    compare();
}

void CompareDatasetsDialog::onLeftKeyColumnChanged()
{
    turnEventLoop(QEventLoop::ExcludeUserInputEvents);
    compare();
}

void CompareDatasetsDialog::onRightKeyColumnChanged()
{
    turnEventLoop(QEventLoop::ExcludeUserInputEvents);
    compare();
}

// Sorting affects only alignByKeys(), and the check box is visible only while comparing by keys.
void CompareDatasetsDialog::onSortByKeyChanged()
{
    turnEventLoop(QEventLoop::ExcludeUserInputEvents);
    compare();
}

void CompareDatasetsDialog::onCaseSensitiveChanged()
{
    turnEventLoop(QEventLoop::ExcludeUserInputEvents);
    compare();
}

// Both bars are set explicitly, so the button works on both tables even with synchronized
// scrolling switched off.
void CompareDatasetsDialog::onScrollTop()
{
    m_leftDataTableView->verticalScrollBar()->setValue(0);
    m_rightDataTableView->verticalScrollBar()->setValue(0);
}

// Each bar goes to its own maximum, since the ranges of the two views need not be equal.
void CompareDatasetsDialog::onScrollBottom()
{
    for (DataTableView *view : {m_leftDataTableView, m_rightDataTableView})
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

// Moves the current cell of the left view to the next mark of the given kind, searching from where
// it is now. If there is none, the cell stays put. Setting the current cell triggers
// onLeftViewCurrentRowChange(), which updates the step buttons, and scrolling the left view takes
// the right one along when scrolling is synchronized.
void CompareDatasetsDialog::goToMark(int which)
{
    const DataTableModel *model = m_leftDataTableView->dataModel();
    const QModelIndex from = m_leftDataTableView->currentIndex();
    QModelIndex target;
    switch (which) {
    case NextCell:
        target = model->nextMarkedCell(from);
        break;
    case PreviousCell:
        target = model->previousMarkedCell(from);
        break;
    case NextRow:
        target = model->nextMarkedRow(from);
        break;
    case PreviousRow:
        target = model->previousMarkedRow(from);
        break;
    default:
        break;
    }
    if (!target.isValid())
        return;
    m_leftDataTableView->setCurrentIndex(target);
    m_leftDataTableView->scrollTo(target, QAbstractItemView::EnsureVisible);
}

void CompareDatasetsDialog::onNextRowDiff()
{
    goToMark(NextRow);
}

void CompareDatasetsDialog::onNextDiff()
{
    goToMark(NextCell);
}

void CompareDatasetsDialog::onPrevDiff()
{
    goToMark(PreviousCell);
}

void CompareDatasetsDialog::onPrevRowDiff()
{
    goToMark(PreviousRow);
}

// The row number is carried over as it is, because the aligned tables have equally many rows. The
// flag stops the other bar's own signal from coming back here and setting the first bar again. The
// buttons are updated even without synchronizing, as their state depends on both scroll positions.
void CompareDatasetsDialog::syncVertical(bool fromLeft)
{
    if (!m_syncingScroll && m_syncVertScrollCheckBox->isChecked()) {
        m_syncingScroll = true;
        const QScrollBar *from = (fromLeft ? m_leftDataTableView : m_rightDataTableView)->verticalScrollBar();
        (fromLeft ? m_rightDataTableView : m_leftDataTableView)->verticalScrollBar()->setValue(from->value());
        m_syncingScroll = false;
    }
    onLeftViewCurrentRowChange();
}

// Here the flag also guards against drift from rounding. At 50 of 200 with a target range of 301,
// the other bar is set to 75.25 cut down to 75; sent back, that would give 49.8 and pull the first
// bar to 49. A source range of 0 has no share to carry over and gives 0.
void CompareDatasetsDialog::syncHorizontal(bool fromLeft)
{
    if (m_syncingScroll || !m_syncHorizScrollCheckBox->isChecked())
        return;
    m_syncingScroll = true;
    const QScrollBar *from = (fromLeft ? m_leftDataTableView : m_rightDataTableView)->horizontalScrollBar();
    QScrollBar *to = (fromLeft ? m_rightDataTableView : m_leftDataTableView)->horizontalScrollBar();
    // The two tables may differ in width: the same share of the way across.
    const int value = from->maximum() == 0 ? 0 : int(std::trunc(double(from->value()) * to->maximum() / from->maximum()));
    to->setValue(value);
    m_syncingScroll = false;
}

void CompareDatasetsDialog::onLeftVertScroll()
{
    syncVertical(true);
}

void CompareDatasetsDialog::onLeftHorizScroll()
{
    syncHorizontal(true);
}

void CompareDatasetsDialog::onRightVertScroll()
{
    syncVertical(false);
}

void CompareDatasetsDialog::onRightHorizScroll()
{
    syncHorizontal(false);
}

// Switching the box on brings the right table to the position of the left one at once, not only at
// the next scroll. Switching it off leaves both where they are.
void CompareDatasetsDialog::onSyncVert()
{
    syncVertical(true);
}

void CompareDatasetsDialog::onSyncHoriz()
{
    syncHorizontal(true);
}

// The marks themselves do not change, so no comparison is needed: the models get the new colour
// and the visible areas are repainted. The colour is stored at once, unlike the other options,
// which are stored when the dialog is destroyed.
void CompareDatasetsDialog::onChangeColor(const QColor &color)
{
    if (Settings *store = settings())
        store->setChangedDataColor(color);
    m_leftDataTableView->dataModel()->setChangedDataColor(color);
    m_rightDataTableView->dataModel()->setChangedDataColor(color);
    m_leftDataTableView->viewport()->update();
    m_rightDataTableView->viewport()->update();
    m_diffsOverview->setColor(color);
}

// Sets the state of the scroll and step buttons from scratch, reading the scroll bars and the
// marks anew. It takes no arguments, so it can serve several signals and also be called directly
// after a comparison. A step button is enabled exactly when goToMark() would find a target from
// the current cell.
void CompareDatasetsDialog::onLeftViewCurrentRowChange()
{
    const QScrollBar *leftBar = m_leftDataTableView->verticalScrollBar();
    const QScrollBar *rightBar = m_rightDataTableView->verticalScrollBar();
    m_scrollTopButton->setEnabled(leftBar->value() != 0 || rightBar->value() != 0);
    m_scrollBottomButton->setEnabled(leftBar->value() < leftBar->maximum() || rightBar->value() < rightBar->maximum());
    const DataTableModel *model = m_leftDataTableView->dataModel();
    const QModelIndex current = m_leftDataTableView->currentIndex();
    m_scrollNextDiffRowButton->setEnabled(model->nextMarkedRow(current).isValid());
    m_scrollNextDiffButton->setEnabled(model->nextMarkedCell(current).isValid());
    m_scrollPrevDiffButton->setEnabled(model->previousMarkedCell(current).isValid());
    m_scrollPrevDiffRowButton->setEnabled(model->previousMarkedRow(current).isValid());
}

// Only the items change sides here; the tables and marks follow from the comparison started at the
// end.
void CompareDatasetsDialog::onSwap()
{
    WaitCursor wait;
    std::swap(m_leftNode, m_rightNode);
    // Read before updateItemLabels(), which clears both choosers and with them the chosen keys.
    const int leftKey = m_leftKeyComboBox->currentIndex();
    const int rightKey = m_rightKeyComboBox->currentIndex();
    updateItemLabels();
    {
        // Each key moves to the other side together with its item. Without blocking, the first of
        // the two changes would start a comparison with only one key in place, and the second
        // another one. The block ends before the single comparison below.
        SignalBlockerList blocker;
        blocker.add(m_leftKeyComboBox);
        blocker.add(m_rightKeyComboBox);
        m_leftKeyComboBox->setCurrentIndex(rightKey);
        m_rightKeyComboBox->setCurrentIndex(leftKey);
    }
    onChangeCompareBy();
    onLeftViewCurrentRowChange();
}

// Accepting, rejecting and closing the window all pass through here. The stop is requested before
// the base class hides the dialog and emits its finished signal, so whatever reacts to the closing
// finds the request already made.
void CompareDatasetsDialog::done(int result)
{
    m_progress->requestStop();
    QDialog::done(result);
}
