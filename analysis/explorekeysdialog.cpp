/*
 * Counts how often each key occurs in the chosen column of two inputs, then fills three tables and
 * two summary labels from the counts. A change of column, filter or case option leads to
 * onUpdateResults, which hands evaluate to the progress strip. evaluate copies both datasets,
 * counts their rows into one sorted map and walks that map for tables and totals. It handles
 * events on the way, so another change can arrive in the middle; the strip then stops this pass
 * and starts a new one.
 */
#include "analysis/explorekeysdialog.h"

#include "analysis/numericsortabletablewidgetitem.h"
#include "analysis/progressstrip.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/ui/eventloopturn.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "graph/node.h"
#include "graph/undoguard.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "widgets/nodecolumncombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QTableWidget>

namespace {
constexpr int ProgressSteps = 4096;
const char MissingPartnerColor[] = "#ffc6c6";

// The values are the positions of the entries in m_showMatchesComboBox and also what the settings
// store, so the order here and in the constructor must stay the same.
enum ShowKeys { AllKeys = 0, MatchingKeys = 1, NonMatchingKeys = 2 };

// Rows of the top and of the bottom input with one key.
struct KeyCounts
{
    int top = 0;
    int bottom = 0;
};

void markMissingPartner(QTableWidgetItem *item)
{
    item->setForeground(Qt::black);
    item->setBackground(QColor(QLatin1String(MissingPartnerColor)));
}

QString stoppedText()
{
    return QStringLiteral("<span style=\"color: %1;\">%2</span>")
        .arg(QStringLiteral("#aa0000"), ExploreKeysDialog::tr("stopped by user"));
}
}

// The widgets get their starting values before the signals are connected, so that filling the
// combos does not start an analysis for each change. One explicit onUpdateResults then does the
// first pass, and onToggleDuplicates sets the visibility of the duplicates tables, whose signal
// was not connected yet either.
ExploreKeysDialog::ExploreKeysDialog(QWidget *parent, Node *top, int topKeyColumn, Node *bottom, int bottomKeyColumn,
                                     bool caseSensitive)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_topNode(top), m_bottomNode(bottom)
{
    buildForm();
    m_topColComboBox->setMinimumWidth(300);
    m_topColComboBox->setNode(top);
    // The entries must be there before a position is chosen. The bound keeps a column number from
    // a wider input in range: with 4 entries, 7 becomes 3.
    m_topColComboBox->setCurrentIndex(qBound(0, topKeyColumn, m_topColComboBox->count() - 1));
    m_bottomColComboBox->setMinimumWidth(300);
    m_bottomColComboBox->setNode(bottom);
    m_bottomColComboBox->setCurrentIndex(qBound(0, bottomKeyColumn, m_bottomColComboBox->count() - 1));
    m_showMatchesComboBox->addItems({tr("All keys"), tr("Only matching keys"), tr("Only non-matching keys")});
    const Settings *store = settings();
    // Without a settings store the dialog shows all keys; a stored value outside 0 to 2 is pulled
    // to the nearer end.
    m_showMatchesComboBox->setCurrentIndex(store ? qBound(0, store->exploreKeysWindowIndex(), 2) : 0);
    m_duplicatesCheckBox->setChecked(store ? store->exploreKeysShowDuplicates() : true);
    m_caseSensitiveCheckBox->setChecked(caseSensitive);

    m_keysTableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (QTableWidget *table : {m_topDuplicatesTableWidget, m_bottomDuplicatesTableWidget}) {
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    }

    connect(m_topColComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExploreKeysDialog::onUpdateResults);
    connect(m_bottomColComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExploreKeysDialog::onUpdateResults);
    connect(m_showMatchesComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExploreKeysDialog::onUpdateResults);
    connect(m_caseSensitiveCheckBox, &QCheckBox::toggled, this, &ExploreKeysDialog::onUpdateResults);
    connect(m_duplicatesCheckBox, &QCheckBox::toggled, this, &ExploreKeysDialog::onToggleDuplicates);

    onUpdateResults();
    onToggleDuplicates();
    restoreWidgetGeometry(this, QString::fromLatin1(SettingsKey::ExploreKeysWindowGeometry), false);
}

// The view choices are kept however the dialog was closed, also after Cancel. The child widgets
// can still be read here, since QObject deletes them only after this body has run.
ExploreKeysDialog::~ExploreKeysDialog()
{
    if (Settings *store = settings()) {
        store->setExploreKeysWindowIndex(m_showMatchesComboBox->currentIndex());
        store->setExploreKeysShowDuplicates(m_duplicatesCheckBox->isChecked());
    }
    saveWidgetGeometry(this, QString::fromLatin1(SettingsKey::ExploreKeysWindowGeometry));
}

void ExploreKeysDialog::buildForm()
{
    setObjectName(QStringLiteral("ExploreKeysDialog"));
    setWindowTitle(tr("Explore Keys"));
    resize(800, 600);
    auto *form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_topColComboBox = new NodeColumnComboBox(this);
    m_topColComboBox->setObjectName(QStringLiteral("m_topColComboBox"));
    m_topColComboBox->setToolTip(tr("Select a common key column in the top dataset."));
    form->addRow(tr("Top key column:"), m_topColComboBox);
    m_bottomColComboBox = new NodeColumnComboBox(this);
    m_bottomColComboBox->setObjectName(QStringLiteral("m_bottomColComboBox"));
    m_bottomColComboBox->setToolTip(tr("Select a common key column in the bottom dataset."));
    form->addRow(tr("Bottom key column:"), m_bottomColComboBox);
    m_caseSensitiveCheckBox = new QCheckBox(tr("case sensitive"), this);
    m_caseSensitiveCheckBox->setObjectName(QStringLiteral("m_caseSensitiveCheckBox"));
    m_caseSensitiveCheckBox->setToolTip(tr("Check to use case sensitive key matching."));
    form->addRow(QString(), m_caseSensitiveCheckBox);

    auto *showRow = new QHBoxLayout;
    m_showMatchesComboBox = new QComboBox(this);
    m_showMatchesComboBox->setObjectName(QStringLiteral("m_showMatchesComboBox"));
    m_showMatchesComboBox->setToolTip(tr("What keys to show."));
    showRow->addWidget(m_showMatchesComboBox, 1);
    m_duplicatesCheckBox = new QCheckBox(tr("duplicate keys"), this);
    m_duplicatesCheckBox->setObjectName(QStringLiteral("m_duplicatesCheckBox"));
    m_duplicatesCheckBox->setToolTip(tr("Check to show duplicate keys in each dataset."));
    showRow->addWidget(m_duplicatesCheckBox);
    form->addRow(tr("Show:"), showRow);

    const auto resultLabel = [this](const char *name, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        // Needed for the coloured spans from countText and stoppedText; the placeholder texts use
        // entities for the same reason.
        label->setTextFormat(Qt::RichText);
        return label;
    };
    m_keyResultsLabel = resultLabel("m_keyResultsLabel", tr("&lt;key results&gt;"));
    form->addRow(m_keyResultsLabel);
    m_rowResultsLabel = resultLabel("m_rowResultsLabel", tr("&lt;row results&gt;"));
    form->addRow(m_rowResultsLabel);

    const auto table = [this](const char *name, const QStringList &headers, const QString &toolTip, int stretch) {
        auto *widget = new QTableWidget(this);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setTabKeyNavigation(false); // Tab leaves the table
        widget->setColumnCount(2);
        widget->setHorizontalHeaderLabels(headers);
        widget->setToolTip(toolTip);
        widget->setSelectionMode(QAbstractItemView::NoSelection);
        widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        widget->setAlternatingRowColors(false);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        policy.setVerticalStretch(stretch);
        widget->setSizePolicy(policy);
        return widget;
    };
    m_keysTableWidget = table("m_keysTableWidget", {tr("Keys top"), tr("Keys bottom")},
                              tr("Sorted keys in either dataset."), 2);
    form->addRow(m_keysTableWidget);
    m_topDuplicatesTableWidget = table("m_topDuplicatesTableWidget", {tr("Duplicate keys top"), tr("Count")},
                                       tr("Duplicate keys in the top dataset. Click the header to sort."), 1);
    m_bottomDuplicatesTableWidget = table("m_bottomDuplicatesTableWidget", {tr("Duplicate keys bottom"), tr("Count")},
                                          tr("Duplicate keys in the bottom dataset. Click the header to sort."), 1);
    m_topDuplicatesTableWidget->setSortingEnabled(true);
    m_bottomDuplicatesTableWidget->setSortingEnabled(true);
    auto *duplicates = new QHBoxLayout;
    duplicates->addWidget(m_topDuplicatesTableWidget);
    duplicates->addWidget(m_bottomDuplicatesTableWidget);
    form->addRow(duplicates);

    m_progress = new ProgressStrip(this);
    form->addRow(m_progress);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    form->addRow(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int ExploreKeysDialog::topKeyColumn() const
{
    return m_topColComboBox->currentIndex();
}

int ExploreKeysDialog::bottomKeyColumn() const
{
    return m_bottomColComboBox->currentIndex();
}

bool ExploreKeysDialog::isCaseSensitive() const
{
    return m_caseSensitiveCheckBox->isChecked();
}

// The lookups and comparisons come before the undo step is opened, so a return of false leaves the
// transform untouched. When just the case option changed, the two column parameters receive no
// setValue call.
bool ExploreKeysDialog::applyTo(Transform *transform) const
{
    if (!transform)
        return false;
    Parameter *top = transform->parameter(transform->topKeyParameterKey());
    Parameter *bottom = transform->parameter(transform->bottomKeyParameterKey());
    Parameter *caseSensitive = transform->parameter(transform->caseSensitiveParameterKey());
    if (!top || !bottom || !caseSensitive)
        return false;
    const ColumnNumber topNumber(topKeyColumn());
    const ColumnNumber bottomNumber(bottomKeyColumn());
    const bool topChanged = top->column() != topNumber;
    const bool bottomChanged = bottom->column() != bottomNumber;
    const bool caseChanged = caseSensitive->toBool() != isCaseSensitive();
    if (!topChanged && !bottomChanged && !caseChanged)
        return false;
    UndoGuard guard(tr("explore keys"));
    if (topChanged)
        top->setValue(top->columnNumberToVariant(topNumber));
    if (bottomChanged)
        bottom->setValue(bottom->columnNumberToVariant(bottomNumber));
    if (caseChanged)
        caseSensitive->setValue(isCaseSensitive());
    return true;
}

// Zero stays plain so that only counts above it stand out. The result is markup, for labels with
// the rich text format.
QString ExploreKeysDialog::countText(int n)
{
    if (n == 0)
        return QStringLiteral("0");
    return QStringLiteral("<span style=\"color: %1;\">%2</span>")
        .arg(QStringLiteral("#aa0000"), intToString(n, true));
}

// Changes visibility only; evaluate fills both tables even while they are hidden, so showing them
// needs no new count.
void ExploreKeysDialog::onToggleDuplicates()
{
    m_topDuplicatesTableWidget->setVisible(m_duplicatesCheckBox->isChecked());
    m_bottomDuplicatesTableWidget->setVisible(m_duplicatesCheckBox->isChecked());
}

// The strip runs this work now or, when a pass is already under way, stops that one and runs this
// afterwards. The widgets are read inside evaluate, not here, so a delayed run uses the choices of
// that later moment.
void ExploreKeysDialog::onUpdateResults()
{
    m_progress->run([this]() {
        WaitCursor wait;
        // Handles waiting events, such as repaints, before the long work, but no user input. A
        // request arriving here finds the strip not yet working, which is why begin takes over the
        // pending rerun as a stop.
        turnEventLoop(QEventLoop::ExcludeUserInputEvents);
        m_progress->begin();
        const bool done = evaluate();
        m_progress->end();
        // Superseded work leaves its partial tables alone, since the next pass clears them itself;
        // a stop by the button has no next pass and must be shown.
        if (!done && !m_progress->isSuperseded()) {
            // Keys of part of the rows would show partners as missing.
            clearResults();
            m_keyResultsLabel->setText(stoppedText());
            m_keyResultsLabel->show();
            m_rowResultsLabel->hide();
        }
    });
}

void ExploreKeysDialog::clearResults()
{
    for (QTableWidget *table : {m_keysTableWidget, m_topDuplicatesTableWidget, m_bottomDuplicatesTableWidget})
        table->setRowCount(0);
}

// Returns false only when stopped part way; missing key columns count as finished. For example,
// top keys A, A, B and bottom keys B, C give the map A (2, 0), B (1, 1), C (0, 1). That is 1 key
// in both, 1 top only and 1 bottom only, with 2 non-matching rows in the top and 1 in the bottom.
bool ExploreKeysDialog::evaluate()
{
    UpdateBlocker keysBlocker(m_keysTableWidget);
    UpdateBlocker topBlocker(m_topDuplicatesTableWidget);
    UpdateBlocker bottomBlocker(m_bottomDuplicatesTableWidget);
    clearResults();

    // The tables as they are now; an item that runs again meanwhile leaves these as they were.
    const Dataset top = m_topNode ? *m_topNode->dataset() : Dataset();
    const Dataset bottom = m_bottomNode ? *m_bottomNode->dataset() : Dataset();
    // Combo position 3 is column index 2, and position 0, no column, becomes -1 and fails the test
    // below. The upper bounds matter too, since the dataset may have fewer columns than the combo
    // lists.
    const int topKey = m_topColComboBox->currentIndex() - 1;
    const int bottomKey = m_bottomColComboBox->currentIndex() - 1;
    if (topKey < 0 || bottomKey < 0 || topKey >= top.columnCount() || bottomKey >= bottom.columnCount()) {
        m_keyResultsLabel->clear();
        m_rowResultsLabel->clear();
        m_keyResultsLabel->hide();
        m_rowResultsLabel->hide();
        return true;
    }

    const bool caseSensitive = m_caseSensitiveCheckBox->isChecked();
    const QString emptyKey = tr("(empty)");
    // Empty cells form one key of their own, so they match each other across the inputs. Without
    // case sensitivity Ab and AB both become ab, and the tables show that lower-case form.
    const auto keyOf = [caseSensitive, &emptyKey](const QString &cell) {
        if (cell.isEmpty())
            return emptyKey;
        return caseSensitive ? cell : cell.toLower();
    };
    // Counting takes one step per row and the walk over the map one per distinct key. There are at
    // most as many keys as rows, so twice the rows is an upper limit and the fraction stays within
    // 1.
    const double totalSteps = qMax(1, top.rowCount() + bottom.rowCount()) * 2.0;
    int step = 0;
    // With 10000 rows in all, the first report comes at step 4096 with 4096 / 20000, about 0.2. In
    // between the strip is not asked, so a stop takes effect at the next multiple of
    // ProgressSteps.
    const auto proceed = [&]() {
        return ++step % ProgressSteps != 0 || m_progress->proceed(step / totalSteps);
    };

    // Ordered by key in QString order: the order of the keys table.
    QMap<QString, KeyCounts> counts;
    for (int r = 0; r < top.rowCount(); ++r) {
        if (!proceed())
            return false;
        ++counts[keyOf(top.cell(RowIndex(r), ColumnIndex(topKey)))].top;
    }
    for (int r = 0; r < bottom.rowCount(); ++r) {
        if (!proceed())
            return false;
        ++counts[keyOf(bottom.cell(RowIndex(r), ColumnIndex(bottomKey)))].bottom;
    }

    // Events were handled during the counting, but a changed choice would have asked for a new
    // analysis and ended this pass, so these values still belong to the same request.
    const int show = m_showMatchesComboBox->currentIndex();
    const QString topColumn = m_topColComboBox->currentText();
    const QString bottomColumn = m_bottomColComboBox->currentText();
    QList<QPair<QString, int>> topDuplicates;
    QList<QPair<QString, int>> bottomDuplicates;
    int matching = 0;
    int topKeys = 0;
    int bottomKeys = 0;
    int topMisses = 0;
    int bottomMisses = 0;
    m_keysTableWidget->setRowCount(counts.size());
    int row = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (!proceed())
            return false;
        const QString &key = it.key();
        const bool inTop = it->top > 0;
        const bool inBottom = it->bottom > 0;
        // Keys are totalled once, but misses add up rows: a top key with 2 rows and no partner
        // adds 1 to topKeys and 2 to topMisses. This comes before the filter, so the labels stay
        // the same whichever keys are shown.
        topKeys += inTop ? 1 : 0;
        bottomKeys += inBottom ? 1 : 0;
        matching += inTop && inBottom ? 1 : 0;
        topMisses += inBottom ? 0 : it->top;
        bottomMisses += inTop ? 0 : it->bottom;
        const bool shown = show == AllKeys || (show == MatchingKeys && inTop && inBottom)
            || (show == NonMatchingKeys && inTop != inBottom);
        // A filtered key also skips the duplicates lists below, so all three tables follow the
        // same filter.
        if (!shown)
            continue;
        // The count is added only from 2 up, as in A (2). Both values go into one arg call, so a
        // key that itself contains %2 is not taken for a placeholder.
        const auto keyItem = [&key](int count, bool partnered, const QString &toolTip) {
            auto *item =
                new QTableWidgetItem(count > 1 ? QStringLiteral("%1 (%2)").arg(key, QString::number(count)) : key);
            if (!partnered)
                markMissingPartner(item);
            item->setToolTip(toolTip);
            return item;
        };
        // A side without the key gets no item at all: its cell stays blank, and the mark falls on
        // the side that has the key.
        if (inTop) {
            if (it->top > 1)
                topDuplicates.append(qMakePair(key, it->top));
            m_keysTableWidget->setItem(
                row, 0,
                keyItem(it->top, inBottom,
                        tr("Key '%1' occurs %2 time(s) in column '%3' in the top dataset")
                            .arg(key, QString::number(it->top), topColumn)));
        }
        if (inBottom) {
            if (it->bottom > 1)
                bottomDuplicates.append(qMakePair(key, it->bottom));
            m_keysTableWidget->setItem(row, 1,
                                       keyItem(it->bottom, inTop,
                                               tr("Key '%1' occurs %2 time(s) in column '%3' in the bottom dataset")
                                                   .arg(key, QString::number(it->bottom), bottomColumn)));
        }
        ++row;
    }
    m_keysTableWidget->setRowCount(row);

    // Filled unsorted, then sorted once: a sort while rows arrive would move a
    // row's key away from its count.
    const auto fillDuplicates = [&counts](QTableWidget *table, const QList<QPair<QString, int>> &duplicates,
                                          bool topSide) {
        table->setSortingEnabled(false);
        table->setRowCount(duplicates.size());
        for (int i = 0; i < duplicates.size(); ++i) {
            auto *keyItem = new QTableWidgetItem(duplicates.at(i).first);
            // Plain digits without group separators, because the item compares with toInt, which
            // would read 1,234 as 0.
            auto *countItem = new NumericSortableTableWidgetItem(intToString(duplicates.at(i).second, false));
            const KeyCounts keyCounts = counts.value(duplicates.at(i).first);
            if ((topSide ? keyCounts.bottom : keyCounts.top) == 0) {
                markMissingPartner(keyItem);
                markMissingPartner(countItem);
            }
            table->setItem(i, 0, keyItem);
            table->setItem(i, 1, countItem);
        }
        table->setSortingEnabled(true);
        // Puts the largest counts first after each finished pass, replacing an order the user
        // chose by a header click.
        table->sortByColumn(1, Qt::DescendingOrder);
    };
    fillDuplicates(m_topDuplicatesTableWidget, topDuplicates, true);
    fillDuplicates(m_bottomDuplicatesTableWidget, bottomDuplicates, false);

    m_keyResultsLabel->setText(tr("%1 key(s) in both, %2 top only, %3 bottom only")
                                   .arg(intToString(matching, true), countText(topKeys - matching),
                                        countText(bottomKeys - matching)));
    m_rowResultsLabel->setText(tr("%1 non-matching row(s) in top, %2 non-matching row(s) in bottom")
                                   .arg(countText(topMisses), countText(bottomMisses)));
    // An earlier pass may have hidden the labels, for lack of a key column or after a stop, so a
    // finished one has to show them again.
    m_keyResultsLabel->setVisible(!m_keyResultsLabel->text().isEmpty());
    m_rowResultsLabel->setVisible(!m_rowResultsLabel->text().isEmpty());
    return true;
}

// Accept, reject and the window's close button lead here. The stop comes first, so that a pass
// whose event handling led here ends when control returns to it; without a pass it has no effect.
void ExploreKeysDialog::done(int result)
{
    m_progress->requestStop();
    QDialog::done(result);
}
