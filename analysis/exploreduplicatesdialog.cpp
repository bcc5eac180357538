/*
 * Runs a duplicate search over a dataset with options the user can vary, and shows the outcome as
 * a coloured table and two summary tables. A run reads the options from the widgets, searches a
 * copy of the source on the calling thread, and turns the event loop from the progress signal so
 * that Stop can be pressed. The result then replaces m_resultDataset, from which the highlights,
 * summaries and navigation are worked out. m_running, m_stopRequested and m_finder tie the run to
 * the slots that can fire in the middle of it. applyTo writes the chosen options into a
 * transform's parameters.
 */
#include "analysis/exploreduplicatesdialog.h"

#include "analysis/bardelegate.h"
#include "analysis/datagrid.h"
#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "analysis/valuestablewidget.h"
#include "core/numbertext.h"
#include "core/options.h"
#include "core/ui/balloontip.h"
#include "core/ui/eventloopturn.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "graph/undoguard.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/row/duplicatefinder.h"
#include "widgets/columnslistwidget.h"
#include "widgets/formscrollarea.h"
#include "widgets/multiplecolumnswidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Doubles as the mark of exact matching: the constructor picks Exact for this value, and a run
// with Exact passes it to the finder. The spin box stops at 99, so a fuzzy run cannot pass it by
// accident.
constexpr int ExactCloseness = 100;
// Put in the spin box when the dialog opens with exact matching, so that a switch to Fuzzy starts
// from a usable figure.
constexpr int DefaultFuzzyCloseness = 80;
constexpr int ExampleRows = 3;
constexpr int ExampleLength = 50;
constexpr int RunTipDelay = 1000;
// The rows of the result that always show; that the table keeps before the options
// give way to it (where the screen is short of room for both); and that the first
// opening makes room for where the screen allows.
constexpr int LeastTableRows = 1;
constexpr int KeptTableRows = 3;
constexpr int FirstTableRows = 10;
constexpr int PairTableRows = 2;
constexpr int TabPageMargin = 3;
const char DuplicateBackground[] = "#ffc6c6";

// The values are the combo box's indexes, so they have to follow the order in which buildForm adds
// the items.
enum MatchType { Exact = 0, Fuzzy = 1 };
// The information columns after the source's columns.
enum InfoColumn { GroupColumn = 0, RowColumn, ClosenessColumn, DuplicateColumn, DuplicatesColumn, InfoColumns };

// Only a count of exactly 1 takes the singular: 0 gives "0 duplicates".
QString plural(int count, const QString &one, const QString &many)
{
    return count == 1 ? one : many;
}

// Returns plain text. The label that shows it is set to rich text, so the caller escapes it first.
QString foundText(int nonDuplicates, int duplicates)
{
    return ExploreDuplicatesDialog::tr("Found %1 %2 and %3 %4")
        .arg(intToString(nonDuplicates, true),
             plural(nonDuplicates, ExploreDuplicatesDialog::tr("non-duplicate"),
                    ExploreDuplicatesDialog::tr("non-duplicates")),
             intToString(duplicates, true),
             plural(duplicates, ExploreDuplicatesDialog::tr("duplicate"), ExploreDuplicatesDialog::tr("duplicates")));
}

// The caller hands the new item to a table with setItem, and the table then owns it.
QTableWidgetItem *summaryItem(const QString &text, const QString &toolTip)
{
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(toolTip);
    return item;
}
}

// The order matters: the form is built, the widgets get their starting values, the signals are
// connected, and only then are the minimum height and the saved geometry applied. The source is
// kept as a pointer and read again at each run, so it has to stay valid while runs can start; null
// is allowed and acts as an empty dataset.
ExploreDuplicatesDialog::ExploreDuplicatesDialog(QWidget *parent, const Dataset *source, const QList<int> &columns,
                                                 int closeness, bool caseSensitive, bool ignoreSpaces,
                                                 bool ignorePunctuation)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_source(source)
{
    buildForm();
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    // The view keeps showing this one member for the life of the dialog. A run changes its content
    // and calls refreshData instead of setting another dataset.
    m_tableView->setDataset(&m_resultDataset, nullptr, nullptr);
    m_tableView->setAlternatingRowColors(false);
    m_tableView->setPlaceholderText(tr("Press the 'Run' button"));
    m_delegate = new BarDelegate(this);
    // Column 1 holds the counts in both summary tables, and one delegate serves both. The share
    // stored on those items by fillSummaries goes with this column.
    for (ValuesTableWidget *table : {m_percentageTableWidget, m_matchesTableWidget}) {
        table->setPlaceholderText(tr("Press the 'Run' button"));
        table->setItemDelegateForColumn(1, m_delegate);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }

    const QStringList names = source ? source->columnNames() : QStringList();
    const QStringList examples = source ? source->columnExamples(ExampleRows, ExampleLength) : QStringList();
    m_columnsListWidget->setColumns(names, examples, columns);
    m_columnsListWidget->setToolTip(tr("Select columns. If no columns are selected a red border will be shown."));

    const bool exact = closeness == ExactCloseness;
    m_matchComboBox->setCurrentIndex(exact ? Exact : Fuzzy);
    m_matchComboBox->setToolTip(tr("Match type. Fuzzy matching allows matching of rows that are close, but not "
                                   "identical.\nFuzzy matching is slower."));
    // The range comes before the value because the spin box clamps what it is given: a closeness
    // of 30 is shown as 40.
    m_fuzzySpinBox->setRange(40, 99);
    m_fuzzySpinBox->setSingleStep(5);
    m_fuzzySpinBox->setSuffix(QStringLiteral("%"));
    m_fuzzySpinBox->setValue(exact ? DefaultFuzzyCloseness : closeness);
    m_fuzzySpinBox->setToolTip(tr("How close the match has to be as a percentage to be considered a duplicate.\nE.g. "
                                  "setting it to 80 means text in checked columns must be at least 80% the same."));

    m_caseSensitiveCheckBox->setChecked(caseSensitive);
    m_caseSensitiveCheckBox->setToolTip(tr("Check for case sensitive matching."));
    m_ignoreSpacesCheckBox->setChecked(ignoreSpaces);
    m_ignoreSpacesCheckBox->setToolTip(tr("Check to ignore whitespace during matching."));
    m_ignorePunctuationCheckBox->setChecked(ignorePunctuation);
    m_ignorePunctuationCheckBox->setToolTip(tr("Check to ignore punctuation during matching."));

    const struct {
        QToolButton *button;
        const char *icon;
        QString toolTip;
    } buttons[] = {
        {m_runToolButton, "run-all@2x.png", tr("Run dedupe with current options.\nCheck at least 1 column to run.")},
        {m_stopToolButton, "run-stop@2x.png", tr("Stop current dedupe operation.")},
        {m_nextToolButton, "arrow-down@2x.png", tr("Show next duplicate row.")},
        {m_prevToolButton, "arrow-up@2x.png", tr("Show previous duplicate row.")},
    };
    for (const auto &b : buttons) {
        b.button->setIcon(themedIcon(QString::fromLatin1(b.icon)));
        b.button->setToolTip(b.toolTip);
    }
    // Stop becomes available only while a run is under way; onPopulateTable switches it on and
    // off.
    m_stopToolButton->setEnabled(false);
    m_infoLabel->clear();
    m_hideUncheckedColsCheckBox->setToolTip(tr("Hide columns that are not checked for duplicate matching."));
    m_hideNonDupeRowsCheckBox->setToolTip(tr("Hide rows with 0 duplicates"));

    m_tabWidget->setCurrentIndex(0);
    // The signals are not connected yet, so the state that depends on the starting values is
    // worked out here by hand.
    onCurrentMatchComboChanged();
    updateRunButton();
    updateNavigationButtons();

    // Connected after the starting values are in place, so that filling the widgets above does not
    // set off the slots.
    connect(m_columnsListWidget, &MultipleColumnsWidget::checkedChanged, this,
            &ExploreDuplicatesDialog::onColumnsChanged);
    connect(m_matchComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExploreDuplicatesDialog::onCurrentMatchComboChanged);
    connect(m_runToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onRun);
    connect(m_stopToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onStop);
    connect(m_nextToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onNextClicked);
    connect(m_prevToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onPrevClicked);
    connect(m_hideUncheckedColsCheckBox, &QCheckBox::toggled, this, &ExploreDuplicatesDialog::onHideUncheckedChanged);
    connect(m_hideNonDupeRowsCheckBox, &QCheckBox::toggled, this, &ExploreDuplicatesDialog::onHideNonDupeRowsChanged);

    // The least the dialog holds its parts to: the table's header and a row, and a
    // strip of the options, so that on a short screen (200% on a small one) the
    // dialog fits without the results scrolling away below the options. How the
    // height is shared as it opens is showEvent's.
    m_tableView->setMinimumHeight(tableHeightFor(LeastTableRows));
    m_optionsArea->setRoom(0);
    const QString geometryKey = QString::fromLatin1(SettingsKey::ExploreDuplicatesWindowGeometry);
    const Settings *store = settings();
    // Has to be known before showEvent, which enlarges the dialog only when no geometry was saved
    // earlier. Without a settings store each opening counts as the first.
    m_firstOpening = !store || store->QSettings::value(geometryKey).toByteArray().isEmpty();
    restoreWidgetGeometry(this, geometryKey, false);
    // The dialog is the timer's context object, so the tip is dropped if the dialog is destroyed
    // before the delay is over.
    QTimer::singleShot(RunTipDelay, this, &ExploreDuplicatesDialog::onRunTip);
}

ExploreDuplicatesDialog::~ExploreDuplicatesDialog()
{
    saveWidgetGeometry(this, QString::fromLatin1(SettingsKey::ExploreDuplicatesWindowGeometry));
    // The view reads the result, which goes before the dialog's children do.
    delete m_tableView;
}

// Adds up the header, the rows, the frame at top and bottom and the horizontal scroll bar. With a
// header of 24, rows of 20, a frame of 1 and a scroll bar of 15, three rows need 24 + 60 + 2 + 15
// = 101. The scroll bar is counted even when it is not showing, so its appearance does not cover a
// row.
int ExploreDuplicatesDialog::tableHeightFor(int rows) const
{
    // The header as tall as it is once a run has put the columns in it: before, it
    // has no sections and asks for no height.
    const QHeaderView *header = m_tableView->horizontalHeader();
    const int headerHeight =
        qMax(header->sizeHint().height(), DataTableView::headerSectionSize(header, QStringLiteral("X")).height());
    // The scroll bar across as a style sheet draws it (the dark one's is wider
    // than the style's measure).
    return headerHeight + rows * m_tableView->verticalHeader()->defaultSectionSize() + 2 * m_tableView->frameWidth()
           + m_tableView->horizontalScrollBar()->sizeHint().height();
}

void ExploreDuplicatesDialog::showEvent(QShowEvent *event)
{
    // Before the dialog places itself over its parent, which takes its final size.
    if (!m_sized) {
        // Set on the first showing only. Later showings skip this block and keep the sizes the
        // user has chosen since.
        m_sized = true;
        // The row of Run is as tall from the start as the progress bar a run shows
        // in it, so that the options above it keep their height through a run.
        m_infoLabel->setMinimumHeight(m_progressBar->sizeHint().height());
        // Measured as shown: the parts' sizes as they were before they showed are
        // still kept by the layouts waiting to be done.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The size hints read below have to reflect the minimum height just given to the label.
        layout()->activate();
        // By size hints the splitter would leave the rows a sliver under a long list
        // of columns: the options get what they need without scrolling, the table
        // the rest; where the screen is short of room, the table keeps a few rows
        // and the options scroll in what is left.
        QWidget *options = m_splitter->widget(0);
        QWidget *results = m_splitter->widget(1);
        // The height at which the options need no scrolling: the pane's minimum, with the scroll
        // area's own minimum replaced by that of the form inside it plus the frame. With a pane of
        // 120, an area of 60, a form of 200 and a frame of 1 this is 120 - 60 + 200 + 2 = 262.
        const int unscrolled = options->minimumSizeHint().height() - m_optionsArea->minimumSizeHint().height()
                               + m_optionsArea->widget()->minimumSizeHint().height()
                               + 2 * m_optionsArea->frameWidth();
        // What the results pane needs besides the table, such as the tab bar, margins and check
        // boxes. The table's minimum is taken out because the table's height is chosen separately
        // below.
        const int aroundTable = results->minimumSizeHint().height() - m_tableView->minimumHeight();
        if (m_firstOpening) {
            // The rows found are what the dialog is for: it opens tall enough to show
            // a screenful of them where the screen allows.
            const int wanted = unscrolled + m_splitter->handleWidth() + aroundTable + tableHeightFor(FirstTableRows);
            // The dialog grows by what the splitter lacks. With a dialog of 525, a splitter of 480
            // and 600 wanted, the new height is 645; if the splitter already has enough, the size
            // stays.
            const int grown = height() + wanted - m_splitter->height();
            if (grown > height()) {
                resizeWithinScreen(this, QSize(width(), grown));
                // The splitter has to take its new height now, since the room to share is read
                // from it next.
                layout()->activate();
            }
        }
        // The handle takes part of the splitter's height, so only the rest can be divided between
        // the two panes.
        const int room = m_splitter->height() - m_splitter->handleWidth();
        const QAbstractItemView *list = m_columnsListWidget->list();
        const int aroundArea = options->minimumSizeHint().height() - m_optionsArea->minimumSizeHint().height();
        // The height of the options pane at which the given number of list rows is in view: what
        // lies around the scroll area, the list's offset inside the form, its frame and the rows.
        // A shorter list counts only the rows it has, so an empty one adds none.
        const auto listRowsHeight = [&](int rows) {
            return aroundArea + list->mapTo(m_optionsArea->widget(), QPoint(0, 0)).y() + 2 * list->frameWidth()
                   + qMin(list->model()->rowCount(), rows) * list->sizeHintForRow(0);
        };
        // Where the screen is short of room for both, the table gives way first
        // to two rows of the columns to match, down to a pair of rows (a duplicate
        // and the row it duplicates), then to one of them, down to its least.
        int keptRows = KeptTableRows;
        // Starts at 3 table rows and asks whether what is left shows 2 list rows. If not, it goes
        // to 2 table rows and asks for only 1 list row, and failing that ends at 1 table row.
        while (keptRows > LeastTableRows
               && room - aroundTable - tableHeightFor(keptRows) < listRowsHeight(keptRows > PairTableRows ? 2 : 1))
            --keptRows;
        // The options get what the table leaves, but no less than their minimum and no more than
        // they need unscrolled. With a room of 500, 60 around the table and 101 for it, 339 is
        // left; if 262 is enough for the options, they take 262 and the results pane gets 238.
        const int optionsHeight =
            qBound(options->minimumSizeHint().height(), room - aroundTable - tableHeightFor(keptRows), unscrolled);
        if (room - optionsHeight > 0)
            m_splitter->setSizes({optionsHeight, room - optionsHeight});
    }
    QDialog::showEvent(event);
}

// Creates the widgets and lays them out without any data; the constructor fills them in
// afterwards. showEvent relies on the options being the splitter's first pane and the results its
// second, so the two must be created in that order.
void ExploreDuplicatesDialog::buildForm()
{
    setObjectName(QStringLiteral("ExploreDuplicatesDialog"));
    setWindowTitle(tr("Explore Duplicates"));
    resize(797, 525);
    auto *layout = new QVBoxLayout(this);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("m_splitter"));
    layout->addWidget(m_splitter, 1);

    // A widget created with the splitter as its parent becomes a pane of it, without a call to
    // addWidget.
    auto *top = new QWidget(m_splitter);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // The options scroll where the screen is short of room for them above the
    // results (200% on a small screen): Run below them, and the rows found with
    // Next and Previous, always show.
    m_optionsArea = new FormScrollArea(top);
    m_optionsArea->setObjectName(QStringLiteral("m_optionsScrollArea"));
    auto *optionsForm = new QWidget;
    auto *options = new QHBoxLayout(optionsForm);
    options->setContentsMargins(0, 0, 0, 0);
    auto *columnsLayout = new QVBoxLayout;
    columnsLayout->addWidget(new QLabel(tr("Columns to match:"), optionsForm));
    m_columnsListWidget = new MultipleColumnsWidget(optionsForm);
    m_columnsListWidget->setObjectName(QStringLiteral("m_columnsListWidget"));
    m_columnsListWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_columnsListWidget->setFocusPolicy(Qt::StrongFocus);
    columnsLayout->addWidget(m_columnsListWidget);
    options->addLayout(columnsLayout, 1);
    auto *form = new QFormLayout;
    m_matchComboBox = new QComboBox(optionsForm);
    m_matchComboBox->setObjectName(QStringLiteral("m_matchComboBox"));
    m_matchComboBox->addItems({tr("Exact"), tr("Fuzzy")});
    form->addRow(tr("Matching:"), m_matchComboBox);
    m_fuzzyLabel = new QLabel(tr("Closeness:"), optionsForm);
    m_fuzzyLabel->setObjectName(QStringLiteral("m_fuzzyLabel"));
    m_fuzzySpinBox = new QSpinBox(optionsForm);
    m_fuzzySpinBox->setObjectName(QStringLiteral("m_fuzzySpinBox"));
    form->addRow(m_fuzzyLabel, m_fuzzySpinBox);
    // Each box spans the whole width of the form, as its text serves as the label.
    const auto checkBox = [optionsForm, form](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, optionsForm);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(box);
        return box;
    };
    m_caseSensitiveCheckBox = checkBox("m_caseSensitiveCheckBox", tr("case sensitive"));
    m_ignoreSpacesCheckBox = checkBox("m_ignoreSpacesCheckBox", tr("ignore whitespace"));
    m_ignorePunctuationCheckBox = checkBox("m_ignorePunctuationCheckBox", tr("ignore punctuation"));
    options->addLayout(form);
    // The form was created without a parent; the scroll area takes ownership of it here.
    m_optionsArea->setWidget(optionsForm);
    // The dark style sheet frames every scroll area: the options keep their look.
    if (effectiveUiTheme() != AppearanceLight)
        m_optionsArea->setStyleSheet(QStringLiteral("FormScrollArea { border: none; padding: 0px; }"));
    topLayout->addWidget(m_optionsArea);
    auto *runRow = new QHBoxLayout;
    const auto toolButton = [](QWidget *parent, const char *name) {
        auto *button = new QToolButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QStringLiteral("..."));
        return button;
    };
    m_runToolButton = toolButton(top, "m_runToolButton");
    runRow->addWidget(m_runToolButton);
    m_stopToolButton = toolButton(top, "m_stopToolButton");
    runRow->addWidget(m_stopToolButton);
    m_progressBar = new QProgressBar(top);
    m_progressBar->setObjectName(QStringLiteral("m_progressBar"));
    m_progressBar->setValue(0);
    m_progressBar->hide();
    runRow->addWidget(m_progressBar);
    m_infoLabel = new QLabel(top);
    m_infoLabel->setObjectName(QStringLiteral("m_infoLabel"));
    m_infoLabel->setAlignment(Qt::AlignCenter);
    // Lets the "stopped by user" note be coloured. Other text put in this label has to be escaped
    // first.
    m_infoLabel->setTextFormat(Qt::RichText);
    // The stretch gives the label the width left in the row, so the buttons stay at the left
    // whether or not the progress bar shows.
    runRow->addWidget(m_infoLabel, 1);
    topLayout->addLayout(runRow);

    auto *bottom = new QWidget(m_splitter);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_hLine = new QFrame(bottom);
    m_hLine->setObjectName(QStringLiteral("m_hLine"));
    m_hLine->setFrameShape(QFrame::HLine);
    m_hLine->setFrameShadow(QFrame::Sunken);
    bottomLayout->addWidget(m_hLine);
    m_tabWidget = new QTabWidget(bottom);
    m_tabWidget->setObjectName(QStringLiteral("m_tabWidget"));
    bottomLayout->addWidget(m_tabWidget);

    auto *dataTab = new QWidget;
    dataTab->setObjectName(QStringLiteral("m_dataTab"));
    auto *dataLayout = new QVBoxLayout(dataTab);
    // The tab's frame sets the page apart: a narrow margin leaves the rows found,
    // and the options above, the room a short screen has.
    dataLayout->setContentsMargins(TabPageMargin, TabPageMargin, TabPageMargin, TabPageMargin);
    auto *dataRow = new QHBoxLayout;
    m_hideUncheckedColsCheckBox = new QCheckBox(tr("hide unchecked columns"), dataTab);
    m_hideUncheckedColsCheckBox->setObjectName(QStringLiteral("m_hideUncheckedColsCheckBox"));
    dataRow->addWidget(m_hideUncheckedColsCheckBox);
    m_hideNonDupeRowsCheckBox = new QCheckBox(tr("hide rows with no duplicates"), dataTab);
    m_hideNonDupeRowsCheckBox->setObjectName(QStringLiteral("m_hideNonDupeRowsCheckBox"));
    dataRow->addWidget(m_hideNonDupeRowsCheckBox);
    dataRow->addStretch();
    m_nextToolButton = toolButton(dataTab, "m_nextToolButton");
    dataRow->addWidget(m_nextToolButton);
    m_prevToolButton = toolButton(dataTab, "m_prevToolButton");
    dataRow->addWidget(m_prevToolButton);
    dataLayout->addLayout(dataRow);
    m_tableView = new DataTableView(dataTab, false);
    m_tableView->setTabKeyNavigation(false); // Tab leaves the table
    m_tableView->setObjectName(QStringLiteral("m_tableView"));
    dataLayout->addWidget(m_tableView);
    m_tabWidget->addTab(dataTab, tr("Data"));

    auto *summaryTab = new QWidget;
    summaryTab->setObjectName(QStringLiteral("m_summaryTab"));
    auto *summaryLayout = new QHBoxLayout(summaryTab);
    summaryLayout->setContentsMargins(TabPageMargin, TabPageMargin, TabPageMargin, TabPageMargin);
    // Both summaries have the same form: a value in column 0 and the number of rows that have it
    // in column 1.
    const auto summaryTable = [summaryTab, summaryLayout](const char *name, const QStringList &headers) {
        auto *table = new ValuesTableWidget(summaryTab);
        table->setObjectName(QString::fromLatin1(name));
        table->setColumnCount(2);
        table->setHorizontalHeaderLabels(headers);
        summaryLayout->addWidget(table);
        return table;
    };
    m_percentageTableWidget = summaryTable("m_percentageTableWidget", {tr("Closeness"), tr("Matches")});
    m_matchesTableWidget = summaryTable("m_matchesTableWidget", {tr("Matches"), tr("Occurrences")});
    m_tabWidget->addTab(summaryTab, tr("Summary"));

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    // Both accept and reject end in done, which is where a run under way is told to stop.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The numbers count from 1: the first source column is 1. Code that compares them with the model's
// columns, which count from 0, has to add 1.
QList<int> ExploreDuplicatesDialog::columns() const
{
    return m_columnsListWidget->checkedColumns();
}

int ExploreDuplicatesDialog::matchType() const
{
    return m_matchComboBox->currentIndex();
}

// Gives the spin box's figure even while Exact is chosen and the box is hidden. Callers look at
// matchType first.
int ExploreDuplicatesDialog::closeness() const
{
    return m_fuzzySpinBox->value();
}

bool ExploreDuplicatesDialog::isCaseSensitive() const
{
    return m_caseSensitiveCheckBox->isChecked();
}

bool ExploreDuplicatesDialog::ignoreSpaces() const
{
    return m_ignoreSpacesCheckBox->isChecked();
}

bool ExploreDuplicatesDialog::ignorePunctuation() const
{
    return m_ignorePunctuationCheckBox->isChecked();
}

// Writes only the options that differ from the transform's own, and returns true only if at least
// one was written. If a single one of the six parameters is missing, nothing is written at all, so
// the transform is never left with half of the options.
bool ExploreDuplicatesDialog::applyTo(Transform *transform) const
{
    if (!transform)
        return false;
    Parameter *columnsOption = transform->parameter(transform->columnsParameterKey());
    Parameter *matchOption = transform->parameter(transform->matchTypeParameterKey());
    Parameter *fuzzinessOption = transform->parameter(transform->fuzzinessParameterKey());
    Parameter *caseOption = transform->parameter(transform->caseSensitiveParameterKey());
    Parameter *spacesOption = transform->parameter(transform->ignoreSpacesParameterKey());
    Parameter *punctuationOption = transform->parameter(transform->ignorePunctuationParameterKey());
    if (!columnsOption || !matchOption || !fuzzinessOption || !caseOption || !spacesOption || !punctuationOption)
        return false;

    QList<ColumnNumber> chosen;
    for (int column : columns())
        chosen.append(ColumnNumber(column));
    // Lists compare element by element, so the same columns in another order also count as a
    // change.
    const bool columnsChanged = columnsOption->columns(true) != chosen;
    // A parameter with no current choice reports a negative index, which is taken as Exact here.
    // With Exact chosen in the dialog, that is then no change.
    const bool matchChanged = qMax(0, matchOption->currentIndex()) != matchType();
    // The closeness takes effect with fuzzy matching only; with exact matching the
    // transform keeps its own for a later switch.
    const bool fuzzinessChanged = matchType() == Fuzzy && fuzzinessOption->toInt() != closeness();
    const bool caseChanged = caseOption->toBool() != isCaseSensitive();
    const bool spacesChanged = spacesOption->toBool() != ignoreSpaces();
    const bool punctuationChanged = punctuationOption->toBool() != ignorePunctuation();
    if (!columnsChanged && !matchChanged && !fuzzinessChanged && !caseChanged && !spacesChanged
        && !punctuationChanged)
        return false;

    // Created only once a change is certain, and alive until the function returns, so that the
    // writes below all happen within it.
    UndoGuard guard(tr("explore duplicates"));
    if (columnsChanged)
        columnsOption->setValue(columnsOption->columnNumbersToVariant(chosen));
    // Compared by index above but set by the option's text, which the parameter itself supplies
    // for that index.
    if (matchChanged)
        matchOption->setValue(matchOption->optionText(matchType()));
    if (fuzzinessChanged)
        fuzzinessOption->setValue(closeness());
    if (caseChanged)
        caseOption->setValue(isCaseSensitive());
    if (spacesChanged)
        spacesOption->setValue(ignoreSpaces());
    if (punctuationChanged)
        punctuationOption->setValue(ignorePunctuation());
    return true;
}

// Ok, Cancel and closing the window all arrive here. onStop merely leaves a request and returns at
// once; when a run is under way, this call is itself nested in the run's event loop turn, so the
// search goes on only after it returns.
void ExploreDuplicatesDialog::done(int result)
{
    // Closing ends a run under way; the dialog's exec returns once the run has.
    onStop();
    QDialog::done(result);
}

void ExploreDuplicatesDialog::onRunTip()
{
    showTipOnce(m_runToolButton, nullptr, QString::fromLatin1(SettingsKey::TipExploreDupesRun), tr("Run"),
                tr("Press the 'Run' button to explore duplicates with the current options."), QString(), 20000, true,
                true);
}

// Changing the checked columns does not start a new search. It only updates which columns of the
// last result are hidden and whether Run can be pressed.
void ExploreDuplicatesDialog::onColumnsChanged()
{
    onHideUncheckedChanged();
    updateRunButton();
}

// The spin box keeps its value while hidden, so going to Exact and back does not lose the figure.
void ExploreDuplicatesDialog::onCurrentMatchComboChanged()
{
    const bool fuzzy = m_matchComboBox->currentIndex() == Fuzzy;
    m_fuzzyLabel->setVisible(fuzzy);
    m_fuzzySpinBox->setVisible(fuzzy);
}

// The rows visited are the ones last passed to setHighlightedRows, which are the duplicates found
// by the latest run.
void ExploreDuplicatesDialog::onNextClicked()
{
    m_tableView->goToNextHighlightedRow();
}

void ExploreDuplicatesDialog::onPrevClicked()
{
    m_tableView->goToPreviousHighlightedRow();
}

// The run is finished when onPopulateTable returns, so the tip about the added columns appears
// over a table that already has them.
void ExploreDuplicatesDialog::onRun()
{
    onPopulateTable();
    showTipOnce(m_tableView, nullptr, QString::fromLatin1(SettingsKey::TipExplorerDupesTable), tr("Run"),
                tr("Extra columns have been added to the right. Duplicate rows (if any) are colored."), QString(),
                20000, true, true);
}

void ExploreDuplicatesDialog::onStop()
{
    if (!m_running)
        return;
    // m_finder is null at the start of a run, before the search object exists. The flag holds the
    // request until onProcessed can pass it on.
    m_stopRequested = true;
    if (m_finder)
        m_finder->requestStop();
}

void ExploreDuplicatesDialog::onProcessed(double progress, int nonDupesFound, int dupesFound)
{
    // The progress is a fraction and the bar counts in percent: 0.259 shows as 25, since the
    // conversion cuts off the rest.
    m_progressBar->setValue(int(progress * 100));
    m_infoLabel->setText(foundText(nonDupesFound, dupesFound).toHtmlEscaped());
    // Stop gets through; the search works on a copy of the table, into results of
    // its own.
    turnEventLoop();
    // A search ignores stops asked for before it began: they are passed on here.
    if (m_stopRequested && m_finder)
        m_finder->requestStop();
}

// Carries out one run from start to end: locks the controls, searches, takes over the result,
// counts it, reports and unlocks the controls. It stays on the call stack throughout, while slots
// of this dialog may run from within the search.
void ExploreDuplicatesDialog::onPopulateTable()
{
    // The event loop turns during a run, so this can be called again before the first call has
    // returned. A second search would overwrite m_finder and the result.
    if (m_running)
        return;
    WaitCursor wait;
    m_running = true;
    m_stopRequested = false;
    m_runToolButton->setEnabled(false);
    m_stopToolButton->setEnabled(true);
    m_progressBar->setValue(0);
    m_progressBar->show();
    m_infoLabel->clear();
    // Events are handled while the search runs, so the table is closed to the user until the new
    // result is in place.
    m_tableView->setEnabled(false);
    // Lets the changed buttons and the progress bar be painted before the work begins. User input
    // is left waiting, so no click is handled at this point.
    turnEventLoop(QEventLoop::ExcludeUserInputEvents);

    DuplicateFinder::Matching matching;
    for (int column : columns())
        matching.keyColumns.append(ColumnNumber(column));
    matching.caseSensitive = isCaseSensitive();
    matching.ignoreSpaces = ignoreSpaces();
    matching.ignorePunctuation = ignorePunctuation();
    // The finder has no separate match type: exact matching is a closeness of 100, whatever the
    // hidden spin box holds.
    matching.closeness = matchType() == Fuzzy ? closeness() : ExactCloseness;

    // The input as it is now: an item that runs again meanwhile leaves this copy as it was.
    const Dataset input = m_source ? *m_source : Dataset();
    DuplicateFinder finder;
    // Points at a local object, so it is set only for the time of the search. Clearing it
    // afterwards keeps onStop from reaching a finder that no longer exists.
    m_finder = &finder;
    // The finder lives in this thread, so onProcessed is called directly from within
    // findDuplicates. The search waits while it updates the label and turns the event loop.
    connect(&finder, QOverload<double, int, int>::of(&DuplicateFinder::processed), this,
            &ExploreDuplicatesDialog::onProcessed);
    QElapsedTimer timer;
    timer.start();
    Dataset result = finder.findDuplicates(input, matching, DuplicatesAddInformation, false);
    const qint64 elapsed = timer.elapsed();
    m_finder = nullptr;

    int duplicateRows = 0;
    int nonDuplicateRows = 0;
    int largestDuplicates = 0;
    QSet<int> duplicatesFound;
    {
        // Covers the block in braces: the swap of the data, the highlights and the summaries come
        // as one change to the view.
        UpdateBlocker blocker(m_tableView);
        // The member stays at the same address, so the view's pointer remains good, but its
        // content is new and refreshData has to follow at once. The result of a stopped search is
        // taken over in the same way.
        m_resultDataset = std::move(result);
        m_tableView->refreshData();

        // The information columns are the last five. With 4 source columns the result has 9, so
        // this is 4 and the true/false column is 4 + 3 = 7. A result with fewer than five columns
        // makes it negative, and the loop does not run.
        const int infoStart = m_resultDataset.columnCount() - InfoColumns;
        QHash<int, int> byCloseness;
        QHash<int, int> byDuplicates;
        for (int r = 0; infoStart >= 0 && r < m_resultDataset.rowCount(); ++r) {
            const RowView row = m_resultDataset.rowView(RowIndex(r));
            bool ok = false;
            // Each row falls on one side: a duplicate is counted by how close its match was, any
            // other row by how many duplicates it has.
            if (row.at(infoStart + DuplicateColumn) == QLatin1String("true")) {
                duplicatesFound.insert(r);
                ++duplicateRows;
                // A cell that does not read as a number leaves its row out of the closeness
                // counts, though the row still counts in duplicateRows.
                const int rowCloseness = textToInt(row.at(infoStart + ClosenessColumn), false, false, &ok);
                if (ok)
                    ++byCloseness[rowCloseness];
                continue;
            }
            ++nonDuplicateRows;
            const int count = textToInt(row.at(infoStart + DuplicatesColumn), false, false, &ok);
            if (ok) {
                ++byDuplicates[count];
                // The largest count decides how many rows the second summary table needs.
                largestDuplicates = qMax(largestDuplicates, count);
            }
        }
        // Besides the colouring, this set decides where Next and Previous go.
        m_tableView->setHighlightedRows(duplicatesFound, Qt::black, QColor(QLatin1String(DuplicateBackground)));
        fillSummaries(byCloseness, byDuplicates, duplicateRows, nonDuplicateRows, largestDuplicates,
                      matching.closeness);
    }

    // Times under 100 ms are shown as less than 0.1. Longer ones are turned into seconds: 2345 ms
    // becomes 2.345 before it is formatted.
    const QString seconds = elapsed < 100 ? QStringLiteral("<") + doubleToString(0.1, false, 1, false)
                                          : doubleToString(elapsed / 1000.0, true, 2, true);
    QString info = tr("Found %1 %2 and %3 %4 in %5 seconds")
                       .arg(intToString(finder.nonDuplicates(), true),
                            plural(finder.nonDuplicates(), tr("non-duplicate"), tr("non-duplicates")),
                            intToString(finder.duplicates(), true),
                            plural(finder.duplicates(), tr("duplicate"), tr("duplicates")), seconds)
                       .toHtmlEscaped();
    // Added after the rest was escaped; put in earlier, its tags would show as plain text.
    if (finder.wasStopped())
        info.prepend(QStringLiteral("<span style=\"color: %1;\">%2</span> -")
                         .arg(QStringLiteral("#aa0000"), tr("stopped by user")));
    m_infoLabel->setText(info);

    // The rows have changed with the new result, so which of them have no duplicates has to be
    // worked out again.
    if (m_hideNonDupeRowsCheckBox->isChecked())
        onHideNonDupeRowsChanged();
    // Has to be cleared before updateRunButton, which keeps Run disabled while it is set.
    m_running = false;
    updateRunButton();
    m_stopToolButton->setEnabled(false);
    updateNavigationButtons();
    m_progressBar->hide();
    m_tableView->setEnabled(true);
    // What the run found shows at once, not only after Next.
    if (!duplicatesFound.isEmpty())
        showFirstDuplicateGroup(*std::min_element(duplicatesFound.cbegin(), duplicatesFound.cend()));
    m_tableView->viewport()->update();
}

// Scrolls to the group of the given row, which the caller picks as the lowest row number among the
// duplicates. Out-of-range rows and a view without a model are ignored.
void ExploreDuplicatesDialog::showFirstDuplicateGroup(int firstDuplicate)
{
    const DataTableModel *model = m_tableView->dataModel();
    if (!model || firstDuplicate < 0 || firstDuplicate >= model->rowCount())
        return;
    // A group's rows follow one another, the row the others duplicate first.
    const int groupColumn = model->columnCount() - InfoColumns + GroupColumn;
    // Walks back while the row above carries the same group text. If row 5 is the first duplicate,
    // row 4 has the same group and row 3 another, the group starts at 4.
    int groupStart = firstDuplicate;
    if (groupColumn >= 0) {
        const QString group = model->cellText(firstDuplicate, groupColumn);
        while (groupStart > 0 && model->cellText(groupStart - 1, groupColumn) == group)
            --groupStart;
    }
    // Scrolling needs an index in a column that is showing, and the first ones may be hidden as
    // unchecked. The search ends at the last column even if that is hidden too.
    int column = 0;
    while (column < model->columnCount() - 1 && m_tableView->isColumnHidden(column))
        ++column;
    // scrollTo may also move the table sideways. The position across is noted here and put back at
    // the end, so only the rows move.
    QScrollBar *across = m_tableView->horizontalScrollBar();
    const int left = across->value();
    // The group's first row goes to the top, and the second call moves the view only if the
    // duplicate is not in sight yet. The other way round, the duplicate could be pushed out again.
    m_tableView->scrollTo(model->index(groupStart, column), QAbstractItemView::PositionAtTop);
    m_tableView->scrollTo(model->index(firstDuplicate, column), QAbstractItemView::EnsureVisible);
    across->setValue(left);
}

// Fills both tables with one row for each possible value, including those that no row has.
// closeness is the one the run used, not the spin box's present value.
void ExploreDuplicatesDialog::fillSummaries(const QHash<int, int> &byCloseness, const QHash<int, int> &byDuplicates,
                                            int duplicateRows, int nonDuplicateRows, int largestDuplicates,
                                            int closeness)
{
    // The share goes into a data role beside the text, and only if there is a total to take it
    // from. Otherwise the role stays unset.
    const auto countItem = [](int count, double share, bool withBar, const QString &toolTip) {
        auto *item = summaryItem(QString::number(count), toolTip);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (withBar)
            item->setData(Qt::UserRole + 1, share);
        return item;
    };

    // One row for each percentage from 100 down to the closeness of the run: 80 gives 21 rows,
    // exact matching gives just one.
    const int closenessRows = ExactCloseness + 1 - closeness;
    m_percentageTableWidget->setRowCount(closenessRows);
    for (int i = 0; i < closenessRows; ++i) {
        const int percent = ExactCloseness - i;
        // A percentage that is not in the hash yields 0, so it is listed with a count of 0.
        const int count = byCloseness.value(percent);
        const QString toolTip = tr("%1 duplicate %2 matched with %3% closeness.")
                                    .arg(QString::number(count), plural(count, tr("row"), tr("rows")),
                                         QString::number(percent));
        m_percentageTableWidget->setItem(i, 0, summaryItem(QStringLiteral("%1%").arg(percent), toolTip));
        m_percentageTableWidget->setItem(
            i, 1, countItem(count, duplicateRows > 0 ? double(count) / duplicateRows : 0.0, duplicateRows > 0, toolTip));
    }

    // Counts from 0 to the largest, both included: with at most 3 duplicates there are 4 rows.
    // With no results at all, the single row for 0 remains.
    const int matchRows = largestDuplicates + 1;
    m_matchesTableWidget->setRowCount(matchRows);
    for (int n = 0; n < matchRows; ++n) {
        // Puts the largest number at the top: with 4 rows, 3 goes to row 0 and 0 to row 3.
        const int row = matchRows - 1 - n;
        const int count = byDuplicates.value(n);
        const QString toolTip = tr("%1 non-duplicate %2 with %3 %4.")
                                    .arg(QString::number(count), plural(count, tr("row"), tr("rows")),
                                         QString::number(n), plural(n, tr("duplicate"), tr("duplicates")));
        m_matchesTableWidget->setItem(row, 0, summaryItem(QString::number(n), toolTip));
        m_matchesTableWidget->setItem(row, 1,
                                      countItem(count, nonDuplicateRows > 0 ? double(count) / nonDuplicateRows : 0.0,
                                                nonDuplicateRows > 0, toolTip));
    }
}

// Applies the check box to the source's columns in the table, by the columns checked now and not
// those checked when the search ran. With the box off, the same loop shows them all again.
void ExploreDuplicatesDialog::onHideUncheckedChanged()
{
    DataTableModel *model = m_tableView->dataModel();
    if (!model)
        return;
    const GridHidingScope hiding(m_tableView);
    const bool hide = m_hideUncheckedColsCheckBox->isChecked();
    const QList<int> checked = columns();
    // Leaves out the information columns, so they are not hidden here. Before the first run the
    // model has no columns, and the lower bound of 0 keeps the loop from running.
    const int sourceColumns = qMax(0, model->columnCount() - InfoColumns);
    // c counts from 0 and the checked columns from 1: the column at c = 0 stays if 1 is checked.
    for (int c = 0; c < sourceColumns; ++c)
        m_tableView->setColumnHidden(c, hide && !checked.contains(c + 1));
    m_tableView->autoSizeColumns();
}

void ExploreDuplicatesDialog::onHideNonDupeRowsChanged()
{
    DataTableModel *model = m_tableView->dataModel();
    if (!model)
        return;
    const GridHidingScope hiding(m_tableView);
    const bool hide = m_hideNonDupeRowsCheckBox->isChecked();
    // Negative when the table has fewer columns than a run adds and the place falls before the
    // first one; no row is then treated as lacking duplicates.
    const int duplicatesColumn = model->columnCount() - InfoColumns + DuplicatesColumn;
    for (int r = 0; r < model->rowCount(); ++r) {
        bool ok = false;
        // ok is read after textToInt has set it. A cell that is empty or not a number leaves it
        // false, so its row stays in view; only a number equal to 0 hides it.
        const bool none = duplicatesColumn >= 0 && textToInt(model->cellText(r, duplicatesColumn), false, false, &ok) == 0 && ok;
        m_tableView->setRowHidden(r, hide && none);
    }
}

void ExploreDuplicatesDialog::updateRunButton()
{
    // Both conditions are needed, because the columns can be checked or unchecked in the middle of
    // a run, which also leads here.
    m_runToolButton->setEnabled(!m_running && !columns().isEmpty());
}

void ExploreDuplicatesDialog::updateNavigationButtons()
{
    const DataTableModel *model = m_tableView->dataModel();
    // Stepping and hiding act on the rows of a result, so these four controls stay off until a run
    // has produced at least one.
    const bool hasRows = model && model->rowCount() > 0;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_nextToolButton, m_prevToolButton,
                                                            m_hideUncheckedColsCheckBox, m_hideNonDupeRowsCheckBox})
        widget->setEnabled(hasRows);
}
