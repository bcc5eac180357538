/*
 * Shows how often values occur in one column of a table model, next to a list of metrics such as
 * counts, lengths, ranges and optional dates and statistics. A change of column, sample, number of
 * values or included metrics leads to updateTables, which has computeTables ask the model for the
 * statistics and fill both tables. After filling, the dialog checks whether the two tables fit
 * next to each other on the screen and otherwise stacks them. A reset of the model refreshes the
 * column list and computes again, and the end of the model closes the dialog.
 */
#include "analysis/colfrequenciesdialog.h"

#include "analysis/bardelegate.h"
#include "analysis/datatablemodel.h"
#include "analysis/progressstrip.h"
#include "analysis/valuestablewidget.h"
#include "core/columnstatistics.h"
#include "core/datetext.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "core/ui/balloontip.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "core/ui/windowfit.h"
#include "widgets/columncombobox.h"
#include "widgets/controlrows.h"
#include "widgets/samplingcombobox.h"
#include "widgets/screenfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// How many example rows the model is asked for, to be quoted in the metric tool tips.
constexpr int FrequencyExampleRows = 3;
// With the length below, limits the sample values that accompany each column name in the column
// box.
constexpr int ComboExampleRows = 3;
constexpr int ComboExampleLength = 20;
// Column modes beyond this number are summed up as a count, as a column of distinct numbers could
// otherwise list them all.
constexpr int ListedModes = 5;
// The rows each table shows at least where they stand one above the other.
constexpr int StackedTableRows = 2;
constexpr int DecimalPlaces = 10;
const char HighlightColor[] = "#fc3300";

// A share of at most 5 percent of a base of at least 1 stands out.
bool isRare(int count, int base)
{
    // With a base of 100, a count of 5 is rare (5 * 20 = 100) and 6 is not (120). A count of 0
    // does not qualify. The product is taken in 64 bits because a large count times 20 would
    // overflow an int.
    return base >= 1 && count >= 1 && qint64(count) * 20 <= qint64(base);
}

QString countText(qint64 value)
{
    return intToString(value, true);
}

QString decimalText(double value)
{
    return doubleToString(value, true, DecimalPlaces, true);
}

// Lists up to five modes in full. Eight modes give the first five followed by "+ 3 more".
QString modesText(const QList<double> &modes)
{
    if (modes.size() <= ListedModes)
        return doubleListToString(modes);
    return QStringLiteral("%1 + %2 more").arg(doubleListToString(modes.mid(0, ListedModes))).arg(modes.size() - ListedModes);
}
}

// The form is built first, then given its stored settings, then the tables are computed once. The
// signals are connected after that, so that setting the initial values does not start a
// computation for each of them. A null model is allowed and gives a dialog without columns.
ColFrequenciesDialog::ColFrequenciesDialog(QWidget *parent, DataTableModel *model, int column)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_model(model)
{
    WaitCursor wait;
    buildForm();

    const QStringList names = model ? model->headerNames() : QStringList();
    const QStringList examples = model ? model->columnExamples(ComboExampleRows, ComboExampleLength) : QStringList();
    m_colsComboBox->setItems(names, examples, column);

    m_sampleComboBox->setRowCount(model ? model->rowCount() : 0);
    m_sampleComboBox->setToolTip(tr("Sampling improves speed for large datasets."));
    const Settings *store = settings();
    // The spin box holds the value to its range, so a stored number outside 5 to 1000 is brought
    // to the nearer end.
    m_numFrequenciesSpinBox->setValue(store ? store->numColFrequencies() : 20);
    m_showFrequencyBarsCheckBox->setChecked(store ? store->showBarsInColFrequencies() : true);
    m_delegate = new BarDelegate(this);
    m_delegate->setShowBars(m_showFrequencyBarsCheckBox->isChecked());
    // Bars belong to the frequency column alone; the value column keeps the usual delegate.
    m_frequencyTableWidget->setItemDelegateForColumn(1, m_delegate);
    m_frequenciesPercentageCheckBox->setChecked(store ? store->showPercentagesInColFrequencies() : true);

    updateTables();
    updateButtons();

    connect(m_colsComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColFrequenciesDialog::onColChanged);
    connect(m_sampleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColFrequenciesDialog::onSamplingChanged);
    connect(m_firstToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onFirstClicked);
    connect(m_prevToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onPrevClicked);
    connect(m_nextToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onNextClicked);
    connect(m_lastToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onLastClicked);
    connect(m_showFrequencyBarsCheckBox, &QCheckBox::toggled, this, &ColFrequenciesDialog::onShowBarsToggled);
    connect(m_frequenciesPercentageCheckBox, &QCheckBox::toggled, this,
            &ColFrequenciesDialog::onFrequenciesPercentageToggled);
    connect(m_includeDatesCheckBox, &QCheckBox::toggled, this, &ColFrequenciesDialog::onIncludeDatesToggled);
    connect(m_includeStatsCheckBox, &QCheckBox::toggled, this, &ColFrequenciesDialog::onIncludeStatsToggled);
    connect(m_numFrequenciesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ColFrequenciesDialog::onShowNumFrequenciesChanged);
    connect(m_topBottomComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColFrequenciesDialog::onShowTopBottomChanged);
    if (model) {
        // When the item behind the model runs again the model resets, and the column list and the
        // sample size have to follow before anything is computed.
        connect(model, &QAbstractItemModel::modelReset, this, &ColFrequenciesDialog::onTableChanged);
        // The dialog has nothing left to show once its model is gone, so it closes.
        connect(model, &QObject::destroyed, this, &QDialog::reject);
    }

    const QString geometryKey = QString::fromLatin1(SettingsKey::ColFrequenciesWindowGeometry);
    // Has to be read before the window is fitted below: with no stored geometry, or no settings at
    // all, the dialog picks its own height if the tables are stacked.
    const bool firstOpening = !store || store->QSettings::value(geometryKey).toByteArray().isEmpty();
    restoreWidgetGeometry(this, geometryKey, true);
    // One table above the other, the dialog opens as tall as the screen allows for
    // their rows, rather than at the share of it a natural size keeps otherwise.
    if (firstOpening && m_stacked)
        resizeWithinScreen(this, QSize(width(), QWIDGETSIZE_MAX));
}

// Stores the number of values, the two display choices and the window geometry. The sample, the
// order and the date and statistics boxes are not stored, so the slow checks are off whenever the
// dialog opens.
ColFrequenciesDialog::~ColFrequenciesDialog()
{
    if (Settings *store = settings()) {
        store->setNumColFrequencies(m_numFrequenciesSpinBox->value());
        store->setShowBarsInColFrequencies(m_showFrequencyBarsCheckBox->isChecked());
        store->setShowPercentagesInColFrequencies(m_frequenciesPercentageCheckBox->isChecked());
    }
    saveWidgetGeometry(this, QString::fromLatin1(SettingsKey::ColFrequenciesWindowGeometry));
}

// Creates the widgets and layouts without connecting any signals. Grid row 0 holds the column and
// sample controls, rows 1 to 4 belong to arrangeParts, and row 5 holds the progress strip.
void ColFrequenciesDialog::buildForm()
{
    setObjectName(QStringLiteral("ColFrequenciesDialog"));
    setWindowTitle(tr("Column Values"));
    resize(458, 295);
    // Wider than the size set just before, so the dialog starts at 800 pixels in width and just
    // its height comes from that size.
    setMinimumWidth(800);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid = grid;
    const int spacing = 6;

    // The rows of controls go onto more rows where the dialog is narrow (200% on a
    // small screen), rather than the form scrolling sideways.
    auto *hLayout = new ControlRowsLayout(4, 4);
    hLayout->setObjectName(QStringLiteral("m_hLayout"));
    auto *columnLabel = new QLabel(tr("Column:"), this);
    m_colsComboBox = new ColumnComboBox(this);
    m_colsComboBox->setObjectName(QStringLiteral("m_colsComboBox"));
    // Every entry is a column here; none stands for "no column".
    m_colsComboBox->setHighlightFirstItem(false);
    m_colsComboBox->setToolTip(tr("Select the column to show values for."));
    QSizePolicy comboPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    comboPolicy.setHorizontalStretch(2);
    m_colsComboBox->setSizePolicy(comboPolicy);
    QList<QWidget *> columnGroup{columnLabel, m_colsComboBox};
    // Each entry names the member that receives the button, so one loop can create all four and
    // still leave them in their own fields.
    const struct {
        QToolButton **button;
        const char *name;
        const char *icon;
        QString toolTip;
    } buttons[] = {
        {&m_firstToolButton, "m_firstToolButton", "arrow-xleft@2x.png", tr("Select the first column.")},
        {&m_prevToolButton, "m_prevToolButton", "arrow-left@2x.png", tr("Select the previous column.")},
        {&m_nextToolButton, "m_nextToolButton", "arrow-right@2x.png", tr("Select the next column.")},
        {&m_lastToolButton, "m_lastToolButton", "arrow-xright@2x.png", tr("Select the last column.")},
    };
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QStringLiteral("..."));
        button->setIcon(QIcon(themedPixmap(QString::fromLatin1(b.icon))));
        button->setToolTip(b.toolTip);
        columnGroup << button;
        *b.button = button;
    }
    hLayout->addGroup(columnGroup);
    auto *sampleLabel = new QLabel(tr("Sample:"), this);
    // 10 pixels from the buttons on their row, as a spacer would keep them.
    sampleLabel->setContentsMargins(6, 0, 0, 0);
    m_sampleComboBox = new SamplingComboBox(this);
    m_sampleComboBox->setObjectName(QStringLiteral("m_sampleComboBox"));
    QSizePolicy samplePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    samplePolicy.setHorizontalStretch(1);
    m_sampleComboBox->setSizePolicy(samplePolicy);
    hLayout->addGroup({sampleLabel, m_sampleComboBox});
    hLayout->setControlStretch(m_colsComboBox, 2);
    hLayout->setControlStretch(m_sampleComboBox, 1);
    grid->addLayout(hLayout, 0, 0, 1, 2);

    auto *showLayout = new ControlRowsLayout(spacing, 4);
    showLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_showRow = showLayout;
    m_numFrequenciesSpinBox = new QSpinBox(this);
    m_numFrequenciesSpinBox->setObjectName(QStringLiteral("m_numFrequenciesSpinBox"));
    // The maximum of 1000 bounds the number of rows the frequency table can be asked to show.
    m_numFrequenciesSpinBox->setRange(5, 1000);
    m_numFrequenciesSpinBox->setSingleStep(5);
    m_numFrequenciesSpinBox->setToolTip(tr("Maximum number of frequencies to show."));
    m_topBottomComboBox = new QComboBox(this);
    m_topBottomComboBox->setObjectName(QStringLiteral("m_topBottomComboBox"));
    m_topBottomComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The order matters: computeTables takes index 0 to mean the most frequent values.
    m_topBottomComboBox->addItems({tr("Most frequent values"), tr("Least frequent values")});
    m_topBottomComboBox->setToolTip(tr("Whether to show the most or least frequent values  in the column."));
    showLayout->addGroup({new QLabel(tr("Show:"), this), m_numFrequenciesSpinBox, m_topBottomComboBox});
    m_showFrequencyBarsCheckBox = new QCheckBox(tr("bars"), this);
    m_showFrequencyBarsCheckBox->setObjectName(QStringLiteral("m_showFrequencyBarsCheckBox"));
    m_showFrequencyBarsCheckBox->setToolTip(tr("Show graphical bars for the frequency of each value."));
    m_frequenciesPercentageCheckBox = new QCheckBox(QStringLiteral("%"), this);
    m_frequenciesPercentageCheckBox->setObjectName(QStringLiteral("m_frequenciesPercentageCheckBox"));
    m_frequenciesPercentageCheckBox->setToolTip(tr("Show percentages for the frequency of each value."));
    showLayout->addGroup({m_showFrequencyBarsCheckBox, m_frequenciesPercentageCheckBox});

    auto *includeLayout = new ControlRowsLayout(spacing, 4);
    includeLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_includeRow = includeLayout;
    m_includeDatesCheckBox = new QCheckBox(tr("include dates"), this);
    m_includeDatesCheckBox->setObjectName(QStringLiteral("m_includeDatesCheckBox"));
    m_includeDatesCheckBox->setToolTip(tr("Check for date values against all the allowed date formats in "
                                          "'Preferences' (slow for large datasets)."));
    includeLayout->addGroup({m_includeDatesCheckBox});
    m_includeStatsCheckBox = new QCheckBox(tr("include statistics"), this);
    m_includeStatsCheckBox->setObjectName(QStringLiteral("m_includeStatsCheckBox"));
    m_includeStatsCheckBox->setToolTip(tr("Include sum, average, median, mode, standard deviation, variance, Q1, Q2, "
                                          "IQR and skew for numerical values."));
    includeLayout->addGroup({m_includeStatsCheckBox});

    // Makes a table of two columns inside a vertical layout of its own and hands that layout back
    // through the last parameter, for arrangeParts to place. The stretch below the table takes up
    // spare height, so a short table stays at the top.
    const auto addTable = [this](const char *name, const QStringList &headers, QVBoxLayout **column) {
        *column = new QVBoxLayout;
        auto *table = new ValuesTableWidget(this);
        table->setObjectName(QString::fromLatin1(name));
        table->setColumnCount(2);
        table->setHorizontalHeaderLabels(headers);
        (*column)->addWidget(table);
        (*column)->addStretch();
        return table;
    };
    m_frequencyTableWidget =
        addTable("m_frequencyTableWidget", {tr("Value"), tr("Frequency")}, &m_frequencyColumn);
    m_metricTableWidget = addTable("m_metricTableWidget", {tr("Metric"), tr("Value")}, &m_metricColumn);
    // Needs all four parts to exist. Side by side is just the starting point: the tables are still
    // empty, and fitToTables decides again when their widths are known.
    arrangeParts(false);

    // Below every arrangement of the rows above: the last row of the grid.
    m_progress = new ProgressStrip(this);
    grid->addWidget(m_progress, 5, 0, 1, 2);

    // Each call puts its second widget right after its first, so the chain is built from front to
    // back. This is the side by side order; arrangeParts changes the links that differ when the
    // tables are stacked.
    setTabOrder(m_colsComboBox, m_firstToolButton);
    setTabOrder(m_firstToolButton, m_prevToolButton);
    setTabOrder(m_prevToolButton, m_nextToolButton);
    setTabOrder(m_nextToolButton, m_lastToolButton);
    setTabOrder(m_lastToolButton, m_sampleComboBox);
    setTabOrder(m_sampleComboBox, m_numFrequenciesSpinBox);
    setTabOrder(m_numFrequenciesSpinBox, m_topBottomComboBox);
    setTabOrder(m_topBottomComboBox, m_showFrequencyBarsCheckBox);
    setTabOrder(m_showFrequencyBarsCheckBox, m_frequenciesPercentageCheckBox);
    setTabOrder(m_frequenciesPercentageCheckBox, m_includeDatesCheckBox);
    setTabOrder(m_includeDatesCheckBox, m_includeStatsCheckBox);
    setTabOrder(m_includeStatsCheckBox, m_frequencyTableWidget);
    setTabOrder(m_frequencyTableWidget, m_metricTableWidget);
}

// Gives 0 for a null model, which makes any column count as missing in computeTables and turns off
// the next and last buttons.
int ColFrequenciesDialog::modelColumnCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

// Runs the computation through the progress strip, whose state computeTables then reads to learn
// whether its run was stopped or superseded.
void ColFrequenciesDialog::updateTables()
{
    m_progress->run([this]() { computeTables(); });
}

// Reads the choices from the controls, gets the statistics from the model, then fills both tables
// from that one result. Until the statistics are there the tables are left as they are, so the
// earlier figures stay visible during a long run.
void ColFrequenciesDialog::computeTables()
{
    WaitCursor wait;
    const int column = m_colsComboBox->currentIndex();
    // The sample is drawn from the table as it is; a column the table no longer
    // has has no values.
    const int rowCount = m_model ? m_model->rowCount() : 0;
    // The model may have gained or lost rows since the sample box was last told, and a sample for
    // the old size could point at rows that no longer exist.
    if (m_sampleComboBox->rowCount() != rowCount)
        m_sampleComboBox->setRowCount(rowCount);
    // No choice (-1) and an index past the last column both give an empty sample and default
    // statistics, which fill the metrics with zeros and N/A.
    const bool columnExists = column >= 0 && column < modelColumnCount();
    const QList<RowIndex> sample = columnExists ? m_sampleComboBox->sampleRows() : QList<RowIndex>();
    const Settings *store = settings();
    const QStringList dateFormats = store ? store->dateFormats() : QStringList();
    const bool withDates = m_includeDatesCheckBox->isChecked();
    const bool withStatistics = m_includeStatsCheckBox->isChecked();

    ColumnStatistics statistics;
    if (columnExists) {
        m_progress->begin();
        // The number of values and the choice of most or least frequent determine what topValues
        // will hold; dates and statistics are worked out only if their boxes are checked.
        statistics = m_model->columnStatistics(ColumnIndex(column), sample, m_numFrequenciesSpinBox->value(),
                                               m_topBottomComboBox->currentIndex() == 0, false, withDates,
                                               withStatistics, dateFormats, FrequencyExampleRows, m_progress);
        m_progress->end();
        // The tables are left to the run that superseded this one.
        if (m_progress->isSuperseded())
            return;
    }

    UpdateBlocker frequencyBlocker(m_frequencyTableWidget);
    UpdateBlocker metricBlocker(m_metricTableWidget);
    if (m_progress->wasStopped()) {
        // The counts of part of the sample would pass for the whole.
        m_frequencyTableWidget->setRowCount(0);
        m_metricTableWidget->setRowCount(0);
        m_frequencyTableWidget->setPlaceholderText(tr("Stopped by user"));
        return;
    }
    // Removes the "Stopped by user" text that an earlier run may have left.
    m_frequencyTableWidget->setPlaceholderText(QString());
    fillFrequencyTable(statistics, sample.size());
    fillMetricTable(statistics, sample.size(), withDates, withStatistics);
    // New contents can make the tables wider or narrower, so the arrangement is decided again
    // after each filling.
    fitToTables();
}

bool ColFrequenciesDialog::event(QEvent *event)
{
    // On another screen, the tables stand side by side or one above the other as
    // that screen's width allows; the dialog is then fitted to that screen, where
    // the user put it.
    if (event->type() == screenRoomChangedEvent())
        arrangeForScreen();
    // The base class gets the event in either case; the rearranging above comes in addition to the
    // usual handling.
    return QDialog::event(event);
}

// The constructor has already fitted the dialog, but size hints and the screen can differ once it
// is really shown, so it is fitted again.
void ColFrequenciesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitToTables();
}

void ColFrequenciesDialog::fitToTables()
{
    // Comes first, because the room the parts need depends on whether the tables are side by side
    // or stacked.
    arrangeForScreen();
    growDialogToParts(this);
}

void ColFrequenciesDialog::arrangeForScreen()
{
    // Two tables too wide to stand side by side on the screen go one above the
    // other, so that their texts show whole; wider still, the tables scroll.
    const QSize most = largestWindowSize(this);
    // Without a known screen size the present arrangement stays.
    if (most.isEmpty())
        return;
    // Adds up the width needed side by side: tables of 500 and 420, a gap of 6 and margins of 11
    // each come to 948. A limit of 1000 keeps them side by side, one of 900 stacks them. The gap
    // can be reported as negative when the style has no single value, and then counts as 0.
    const QMargins margins = m_grid->contentsMargins();
    const int sideBySide = m_frequencyTableWidget->minimumSizeHint().width() + qMax(0, m_grid->horizontalSpacing())
                           + m_metricTableWidget->minimumSizeHint().width() + margins.left() + margins.right();
    arrangeParts(sideBySide > most.width());
}

// Puts the two rows of choices and the two tables into the grid, side by side or stacked, and
// adjusts sizes and tab order to match. m_arranged tells the first placing from later moves, and a
// call that asks for the present arrangement does nothing.
void ColFrequenciesDialog::arrangeParts(bool stacked)
{
    if (m_arranged && stacked == m_stacked)
        return;
    // Placed once (which makes them the grid's), then moved.
    const auto place = [this](QLayout *part, int row, int column, int columnSpan) {
        if (m_arranged)
            m_grid->addItem(part, row, column, 1, columnSpan);
        else
            m_grid->addLayout(part, row, column, 1, columnSpan);
    };
    // All four parts are taken out before any is put back, so that a part never lands in a cell
    // another one still occupies.
    if (m_arranged) {
        for (QLayout *part :
             std::initializer_list<QLayout *>{m_showRow, m_includeRow, m_frequencyColumn, m_metricColumn})
            m_grid->removeItem(part);
    }
    // One above the other, the tables share the height evenly, each showing its
    // header and a few rows at least; side by side each is as tall as its rows.
    for (ValuesTableWidget *table : {m_frequencyTableWidget, m_metricTableWidget}) {
        QSizePolicy policy = table->sizePolicy();
        // Ignored lets a stacked table take whatever height it is given and scroll its rows;
        // Maximum keeps a table from growing past the height of its contents.
        policy.setVerticalPolicy(stacked ? QSizePolicy::Ignored : QSizePolicy::Maximum);
        table->setSizePolicy(policy);
        // A header of 24, two rows of 24 and a frame of 1 on both sides make 24 + 48 + 2 = 74
        // pixels. Side by side the minimum goes back to 0, or the earlier stacked value would
        // remain.
        table->setMinimumHeight(stacked ? table->horizontalHeader()->sizeHint().height()
                                              + StackedTableRows * table->verticalHeader()->defaultSectionSize()
                                              + 2 * table->frameWidth()
                                        : 0);
    }
    // Rows 2 and 4 hold the tables when stacked, and equal stretch shares the height between them.
    // The stretch stays with the grid, so it has to be reset to 0 for the other arrangement, where
    // row 4 is empty.
    for (const int row : {2, 4})
        m_grid->setRowStretch(row, stacked ? 1 : 0);
    if (stacked) {
        // Each table below the choices that concern it.
        place(m_showRow, 1, 0, 2);
        place(m_frequencyColumn, 2, 0, 2);
        place(m_includeRow, 3, 0, 2);
        place(m_metricColumn, 4, 0, 2);
    } else {
        place(m_showRow, 1, 0, 1);
        place(m_includeRow, 1, 1, 1);
        place(m_frequencyColumn, 2, 0, 1);
        place(m_metricColumn, 2, 1, 1);
    }
    // Tab goes as the eye does: one above the other, each table follows its choices.
    if (stacked) {
        // The link from the dates box to the statistics box is the same in both arrangements and
        // is not set again. The result is percentages, frequency table, dates, statistics, metric
        // table.
        setTabOrder(m_frequenciesPercentageCheckBox, m_frequencyTableWidget);
        setTabOrder(m_frequencyTableWidget, m_includeDatesCheckBox);
        setTabOrder(m_includeStatsCheckBox, m_metricTableWidget);
    } else {
        // Takes the frequency table back out from between the percentages and dates boxes and puts
        // it after the statistics box.
        setTabOrder(m_frequenciesPercentageCheckBox, m_includeDatesCheckBox);
        setTabOrder(m_includeStatsCheckBox, m_frequencyTableWidget);
        setTabOrder(m_frequencyTableWidget, m_metricTableWidget);
    }
    m_arranged = true;
    m_stacked = stacked;
}

// Writes one row per entry of topValues, the value first and its count second. sampleSize is the
// base of the percentages and bars, so these are shares of the sampled rows, not of the whole
// table.
void ColFrequenciesDialog::fillFrequencyTable(const ColumnStatistics &statistics, int sampleSize)
{
    const bool showWhitespace = m_model && m_model->showWhitespace();
    const bool withPercentages = m_frequenciesPercentageCheckBox->isChecked();
    // An empty sample would mean dividing by zero for the length of the bars.
    const bool withBars = m_model && m_model->rowCount() > 0 && sampleSize > 0;
    const QList<QPair<QString, QString>> &frequencies = statistics.topValues;
    m_frequencyTableWidget->setRowCount(frequencies.size());
    for (int i = 0; i < frequencies.size(); ++i) {
        QString value = frequencies.at(i).first;
        // An empty value would look like a blank row, so it is shown by a placeholder text.
        if (value.isEmpty())
            value = tr("(empty)");
        auto *valueItem = new QTableWidgetItem;
        if (showWhitespace) {
            // The text is kept under this role before the marks for invisible characters go in, as
            // the displayed text no longer equals the value after that.
            valueItem->setData(Qt::UserRole, value);
            markInvisibleCharacters(value);
        }
        valueItem->setText(value);
        valueItem->setToolTip(value);
        m_frequencyTableWidget->setItem(i, 0, valueItem);

        QString count = frequencies.at(i).second;
        auto *countItem = new QTableWidgetItem;
        if (showWhitespace) {
            countItem->setData(Qt::UserRole, count);
            markInvisibleCharacters(count);
        }
        bool isNumber = false;
        // The count arrives as text, so it is read back as a number for the share. An entry that
        // is no number keeps its text, gets no percentage and has a bar of length 0.
        const double n = textToDouble(count, false, true, &isNumber);
        if (isNumber) {
            countItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // For a count of 25 in a sample of 200 the share is 0.125, added after the count as a
            // percentage. Padding it to six characters keeps short percentages in line with longer
            // ones in the right-aligned column.
            if (withPercentages && sampleSize > 0) {
                count += QStringLiteral(" / ")
                    + formatPercent(n / sampleSize, 0.01, 2, false).rightJustified(6, QLatin1Char(' '));
            }
        }
        countItem->setText(count);
        // The same share again, under the role from which BarDelegate takes the bar's length.
        if (withBars)
            countItem->setData(Qt::UserRole + 1, isNumber ? n / sampleSize : 0.0);
        m_frequencyTableWidget->setItem(i, 1, countItem);
    }
    m_frequencyTableWidget->setCurrentItem(nullptr);
    // Tells the layout that the table's preferred size has changed, which fitToTables relies on
    // after both tables are filled.
    m_frequencyTableWidget->updateGeometry();
}

// Writes the metrics from top to bottom, with row as the position of the next one. The local
// helpers advance it, so the order of the calls is the order on screen, and leaving out a group
// moves up those that follow. Metrics that have no meaning for the data show N/A instead of a
// misleading zero.
void ColFrequenciesDialog::fillMetricTable(const ColumnStatistics &s, int sampleSize, bool withDates,
                                           bool withStatistics)
{
    const QString notAvailable = QStringLiteral("N/A");
    const bool noValues = sampleSize == 0;
    const bool noNonEmpty = s.nonEmptyCount == 0;
    const bool noNumbers = s.numberCount == 0;
    const bool noDates = s.dateCount == 0;
    // Collects the row at which each new group starts. Without dates and statistics these are 2,
    // 7, 10, 15 and 18; the extra row for date values moves the later ones down by one.
    QList<int> borders;
    int row = 0;
    // Has to match the number of rows written below: 21 that are always there, 3 for dates and 10
    // for statistics, so 34 with both. A metric added below needs its row counted here, since
    // items set past the last row are not shown.
    m_metricTableWidget->setRowCount(21 + (withDates ? 3 : 0) + (withStatistics ? 10 : 0));

    const auto examples = [this, &s](int kind) { return examplesToolTip(s, kind); };
    // For plain counts, where 0 is a real answer and N/A is not needed. A negative kind means that
    // there are no example rows to quote.
    const auto countRow = [&](const QString &name, const QString &nameTip, int count, int kind, bool highlight) {
        setMetricRow(row++, name, nameTip, countText(count), kind < 0 ? QString() : examples(kind), highlight);
    };
    // For values that may not exist, such as the smallest number of a column without numbers. The
    // caller passes the formatted text in any case, and it is dropped when missing is true. These
    // rows are never highlighted.
    const auto valueRow = [&](const QString &name, const QString &nameTip, bool missing, const QString &value,
                              int kind) {
        setMetricRow(row++, name, nameTip, missing ? notAvailable : value,
                     missing || kind < 0 ? QString() : examples(kind), false);
    };
    // Advice on how to find the values makes sense only if there are some.
    const auto countHint = [](int count, const QString &hint) { return count >= 1 ? hint : QString(); };

    // Highlighted as soon as there is one empty value, unlike the counts below, which stand out
    // when they are rare.
    countRow(tr("Empty values"),
             tr("The number of values in the column that are empty. Values with whitespace do not count as empty."),
             s.emptyCount, ColumnStatistics::EmptyExample, s.emptyCount > 0);
    countRow(tr("Non-empty values"),
             tr("The number of values in the column that are not empty. Values with whitespace do not count as "
                "empty."),
             s.nonEmptyCount, ColumnStatistics::NonEmptyExample, isRare(s.nonEmptyCount, sampleSize));
    borders.append(row);
    countRow(tr("Numeric values"), tr("The number of values in the column that can be interpreted as a number."),
             s.numberCount, ColumnStatistics::NumberExample, isRare(s.numberCount, sampleSize));
    // Integers and reals are weighed against the numeric values and not the sample: 4 integers
    // among 100 numbers stand out, even in a sample of 100,000 rows.
    countRow(tr("Integer values"),
             tr("The number of numeric values in the column that can be interpreted as integers (whole "
                "numbers).\n'1.0' (depending on your Locale), '0', '-1' and '1e3' are considered integers."),
             s.integerCount, ColumnStatistics::IntegerExample, isRare(s.integerCount, s.numberCount));
    countRow(tr("Real values"),
             tr("The number of numeric values in the column that can be interpreted as reals (floating point "
                "numbers).\n'1.2345' (depending on your Locale) and '1e-3' are considered reals."),
             s.realCount, ColumnStatistics::RealExample, isRare(s.realCount, s.numberCount));
    countRow(tr("Boolean values"),
             tr("The number of values in the column that can be interpreted as booleans (true or false).\n'TRUE', "
                "'True', 'FALSE' and 'false' are considered Booleans."),
             s.booleanCount, ColumnStatistics::BooleanExample, isRare(s.booleanCount, sampleSize));
    if (withDates) {
        countRow(tr("Date values"), tr("The number of values in the column that can be interpreted as a date."),
                 s.dateCount, ColumnStatistics::DateExample, isRare(s.dateCount, sampleSize));
    }
    countRow(tr("Text values"),
             tr("The number of values in the column that cannot be interpreted as empty, numeric, boolean or date."),
             s.textCount, ColumnStatistics::TextExample, isRare(s.textCount, sampleSize));
    borders.append(row);
    // Distinct, unique and duplicated values have advice as the tool tip of their value instead of
    // example rows, so they call setMetricRow directly.
    setMetricRow(row++, tr("Distinct values"),
                 tr("The number of different values in the column.\nDate and numeric values are treated as text "
                    "(e.g. '7' is treated as different to '7.0' and '1/1/2020' is treated as different to "
                    "'01/01/2020').\nComparison between values is sensitive to case and whitespace."),
                 countText(s.distinctCount),
                 countHint(s.distinctCount, tr("Use the 'Count' transform to find distinct values.")), false);
    setMetricRow(row++, tr("Unique values"),
                 tr("The number of values that only occur once in the column.\nDate, numeric and boolean values are "
                    "treated as text.\nComparison between values is sensitive to case and whitespace."),
                 countText(s.uniqueValueCount),
                 countHint(s.uniqueValueCount,
                           tr("Use the 'Count' transform to find all values that occur only once.")),
                 false);
    // Weighed against the distinct values, as this counts values and not rows: 2 duplicated values
    // among 50 distinct ones are highlighted.
    setMetricRow(row++, tr("Duplicated values"),
                 tr("The number of values that occur more than once in the column.\nDate, numeric and boolean "
                    "values are treated as text.\nComparison between values is sensitive to case and whitespace."),
                 countText(s.duplicatedValueCount),
                 countHint(s.duplicatedValueCount, tr("Use the 'Count' or 'Dedupe' transforms to find all values "
                                                      "that occur more than once.")),
                 isRare(s.duplicatedValueCount, s.distinctCount));
    borders.append(row);
    // Needs just one sampled value, empty or not, whereas the minimum without empties and the
    // maximum length need a non-empty one and otherwise show N/A.
    valueRow(tr("Min length inc empty"),
             tr("The minimum number of characters of values in the column.\nWhitespace is counted. Date, numeric "
                "and boolean values are treated as text."),
             noValues, countText(s.minLength), ColumnStatistics::MinLengthExample);
    valueRow(tr("Min length ex empty"),
             tr("The minimum number of characters of non-empty values in the column.\nWhitespace is counted. Date, "
                "numeric and boolean values are treated as text."),
             noNonEmpty, countText(s.minNonEmptyLength), ColumnStatistics::MinNonEmptyLengthExample);
    valueRow(tr("Max length"),
             tr("The maximum number of characters of values in the column.\nWhitespace is counted. Date, numeric "
                "and boolean values are treated as text."),
             noNonEmpty, countText(s.maxLength), ColumnStatistics::MaxLengthExample);
    valueRow(tr("Average length inc empty"),
             tr("The arithmetic mean of the number of characters of values in the column.\nWhitespace is "
                "counted.Date, numeric and boolean values are treated as text."),
             noValues, decimalText(s.meanLength), -1);
    valueRow(tr("Average length ex empty"),
             tr("The arithmetic mean of the number of characters of non-empty values in the column.\nWhitespace is "
                "counted.Date, numeric and boolean values are treated as text."),
             noNonEmpty, decimalText(s.meanNonEmptyLength), -1);
    borders.append(row);
    valueRow(tr("Min numeric"),
             tr("The minimum numeric value in the column. Non-numeric and empty values are ignored."), noNumbers,
             decimalText(s.minNumber), ColumnStatistics::MinNumberExample);
    valueRow(tr("Max numeric"),
             tr("The maximum numeric value in the column. Non-numeric and empty values are ignored."), noNumbers,
             decimalText(s.maxNumber), ColumnStatistics::MaxNumberExample);
    valueRow(tr("Range numeric"), tr("Max numeric - Min numeric."), noNumbers, decimalText(s.numberRange), -1);
    borders.append(row);
    // The three signs differ in texts and counts but follow one rule, which the loop below
    // applies.
    const struct {
        QString name;
        QString toolTip;
        int count;
        int kind;
    } signs[] = {
        {tr("Negative numeric"), tr("The number of negative numeric values."), s.negativeCount,
         ColumnStatistics::NegativeExample},
        {tr("Zero numeric"), tr("The number of numeric zeroes."), s.zeroCount, ColumnStatistics::ZeroExample},
        {tr("Positive numeric"), tr("The number of positive numeric values."), s.positiveCount,
         ColumnStatistics::PositiveExample},
    };
    for (const auto &sign : signs) {
        // Without numbers all three show N/A and no examples; with numbers a sign that does not
        // occur shows 0, and a rare one is highlighted.
        setMetricRow(row++, sign.name, sign.toolTip, noNumbers ? notAvailable : countText(sign.count),
                     noNumbers ? QString() : examples(sign.kind), !noNumbers && isRare(sign.count, s.numberCount));
    }
    // Apart from the sum, which needs at least one number, each of these goes by a flag in the
    // statistics that says whether it could be worked out. The variance shares the flag of the
    // standard deviation, and Q1, Q3 and IQR share one as well.
    if (withStatistics) {
        borders.append(row);
        valueRow(tr("Sum numeric"),
                 tr("The sum of numeric values in the column. Non-numeric and empty values are ignored."), noNumbers,
                 decimalText(s.sum), -1);
        valueRow(tr("Average numeric"),
                 tr("The arithmetic mean of numeric values in the column. Non-numeric and empty values are "
                    "ignored."),
                 !s.meanOk, decimalText(s.mean), -1);
        valueRow(tr("Median numeric"),
                 tr("The median of numeric values in the column. Non-numeric and empty values are ignored."),
                 !s.medianOk, decimalText(s.median), -1);
        valueRow(tr("Mode numeric"),
                 tr("The mode of numeric values in the column. Non-numeric and empty values are ignored ."),
                 !s.modesOk, modesText(s.modes), -1);
        valueRow(tr("Stddev numeric"),
                 tr("The sample standard deviation (equivalent to Excel function stddev.s) of numeric values in the "
                    "column.\nNon-numeric and empty values are ignored."),
                 !s.standardDeviationOk, decimalText(s.standardDeviation), -1);
        valueRow(tr("Variance numeric"), tr("The square of the sample standard deviation."), !s.standardDeviationOk,
                 decimalText(s.variance), -1);
        valueRow(tr("Q1 numeric"), tr("The first quartile."), !s.quartilesOk, decimalText(s.q1), -1);
        valueRow(tr("Q3 numeric"), tr("The third quartile."), !s.quartilesOk, decimalText(s.q3), -1);
        valueRow(tr("IQR numeric"), tr("The Inter Quartile Range."), !s.quartilesOk, decimalText(s.iqr), -1);
        valueRow(tr("Skew numeric"), tr("The alternative Pearson Mode Skewness."), !s.skewnessOk,
                 decimalText(s.skewness), -1);
    }
    // The earliest and latest date form the last group, apart from the count of date values, which
    // stands among the other counts further up.
    if (withDates) {
        borders.append(row);
        valueRow(tr("Min date"), tr("The minimum date value in the column."), noDates, localeDateString(s.minDate),
                 ColumnStatistics::MinDateExample);
        valueRow(tr("Max date"), tr("The maximum date value in the column."), noDates, localeDateString(s.maxDate),
                 ColumnStatistics::MaxDateExample);
    }
    // Handed over after all the rows are written, when the start of every group is known.
    m_metricTableWidget->setBorders(borders);
    m_metricTableWidget->setCurrentItem(nullptr);
    m_metricTableWidget->updateGeometry();
}

// Writes both cells of one metric. The items belong to the table once set, and setting new ones
// replaces those of the previous run.
void ColFrequenciesDialog::setMetricRow(int row, const QString &name, const QString &nameToolTip,
                                        const QString &value, const QString &valueToolTip, bool highlight)
{
    auto *nameItem = new QTableWidgetItem(name);
    nameItem->setToolTip(nameToolTip);
    auto *valueItem = new QTableWidgetItem(value);
    valueItem->setToolTip(valueToolTip);
    // Numbers are right-aligned and N/A keeps the default alignment. The comparison is by text, so
    // it has to stay the same as notAvailable in fillMetricTable.
    if (value != QLatin1String("N/A"))
        valueItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (highlight) {
        for (QTableWidgetItem *item : {nameItem, valueItem}) {
            // Starts from the table's own font, so that a highlighted cell differs in weight and
            // colour but not in size or family.
            QFont font = m_metricTableWidget->font();
            font.setWeight(QFont::Bold);
            item->setFont(font);
            item->setForeground(QColor(QLatin1String(HighlightColor)));
        }
    }
    m_metricTableWidget->setItem(row, 0, nameItem);
    m_metricTableWidget->setItem(row, 1, valueItem);
}

// Quotes the sampled rows that illustrate one metric, one line per row, with the cell text read
// from the model. Row index 0 appears as row 1. If there are no examples the result is empty, and
// the cell has no tool tip.
QString ColFrequenciesDialog::examplesToolTip(const ColumnStatistics &statistics, int exampleIndex) const
{
    const int column = m_colsComboBox->currentIndex();
    QStringList lines;
    for (const RowIndex &row : statistics.exampleRows.value(exampleIndex)) {
        const QString text = m_model ? m_model->cellText(row.value(), column) : QString();
        lines.append(tr("row %1: '%2'").arg(row.value() + 1).arg(text));
    }
    if (lines.isEmpty())
        return QString();
    return tr("Example(s):\n") + lines.join(QLatin1Char('\n'));
}

// With four columns the last index is 3: there the next and last buttons are off, and at index 0
// the first and previous ones. With no columns and no choice both numbers are -1, and all four are
// off.
void ColFrequenciesDialog::updateButtons()
{
    const int index = m_colsComboBox->currentIndex();
    const int last = modelColumnCount() - 1;
    m_firstToolButton->setEnabled(index >= 1);
    m_prevToolButton->setEnabled(index >= 1);
    m_nextToolButton->setEnabled(index < last);
    m_lastToolButton->setEnabled(index < last);
}

// Reached from the column box and also from the four buttons, which just change the box's index.
// The tables are filled before the tip is shown, so that there are examples to point at.
void ColFrequenciesDialog::onColChanged(int)
{
    updateTables();
    updateButtons();
    showTipOnce(m_metricTableWidget, nullptr, QString::fromLatin1(SettingsKey::TipColMetrics), tr("See examples"),
                tr("Hover over the 'Value' column to see examples."), QString(), 20000, true, true, false);
}

void ColFrequenciesDialog::onSamplingChanged(int)
{
    updateTables();
}

void ColFrequenciesDialog::onFirstClicked()
{
    m_colsComboBox->setCurrentIndex(0);
}

void ColFrequenciesDialog::onPrevClicked()
{
    // Stays within range because updateButtons turns this button off at index 0; the next button
    // is turned off at the last column in the same way.
    m_colsComboBox->setCurrentIndex(m_colsComboBox->currentIndex() - 1);
}

void ColFrequenciesDialog::onNextClicked()
{
    m_colsComboBox->setCurrentIndex(m_colsComboBox->currentIndex() + 1);
}

void ColFrequenciesDialog::onLastClicked()
{
    m_colsComboBox->setCurrentIndex(modelColumnCount() - 1);
}

// The shares are already in the items, so the table is just painted again. The percentages below
// are part of the cell text and need the tables to be filled anew.
void ColFrequenciesDialog::onShowBarsToggled()
{
    m_delegate->setShowBars(m_showFrequencyBarsCheckBox->isChecked());
    m_frequencyTableWidget->viewport()->repaint();
}

void ColFrequenciesDialog::onFrequenciesPercentageToggled()
{
    updateTables();
}

// Date values add rows to the metrics and also need work by the model, so the statistics are
// computed again.
void ColFrequenciesDialog::onIncludeDatesToggled()
{
    updateTables();
}

void ColFrequenciesDialog::onIncludeStatsToggled()
{
    updateTables();
}

void ColFrequenciesDialog::onShowNumFrequenciesChanged()
{
    updateTables();
}

void ColFrequenciesDialog::onShowTopBottomChanged()
{
    updateTables();
}

void ColFrequenciesDialog::onTableChanged()
{
    // The item ran again: the columns and rows may differ. The chosen column stays
    // chosen while the table still has it; a table shown empty meanwhile (the item
    // is being run) keeps the choice for the table that follows.
    const int columns = modelColumnCount();
    if (columns > 0) {
        const int wanted = m_colsComboBox->currentIndex();
        // The column is kept by its position, not its name. If column 5 was chosen and the table
        // now has four columns, the last one, index 3, is taken; the same goes for no choice at
        // all.
        m_colsComboBox->setItems(m_model->headerNames(), m_model->columnExamples(ComboExampleRows, ComboExampleLength),
                                 wanted >= 0 && wanted < columns ? wanted : columns - 1);
    }
    m_sampleComboBox->setRowCount(m_model ? m_model->rowCount() : 0);
    // Called directly, as the rows may have changed while the chosen column stayed the same.
    updateTables();
    updateButtons();
}

// Accepting, rejecting and closing a dialog all pass through here. A computation may still be
// running at that moment, so it is asked to stop before the dialog closes.
void ColFrequenciesDialog::done(int result)
{
    m_progress->requestStop();
    QDialog::done(result);
}
