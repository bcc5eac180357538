/*
 * Edits one aggregation option per source column in a table, with controls that set many rows at
 * once. Loading matches stored options to the source's columns by column reference, while value()
 * pairs them by row, so m_columns and the table's rows must keep the same order. An edit in the
 * table and a click on the Set button both store the value, refresh the summary and the button,
 * and then emit parameterValueChanged().
 */
#include "parameters/uniqueparameterwidget.h"

#include "core/options.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "parameters/uniquetablewidget.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "widgets/warningframe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int ControlHeight = 30;
// The values are the positions of the entries in m_columnsCombo, so the order in which these are
// added must match.
enum ColumnsToSet { AllColumns = 0, SelectedColumns = 1 };
} // namespace

UniqueParameterWidget::UniqueParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    const QString keyName = uniqueAggregationName(UniqueKeep);
    m_table = new UniqueTableWidget(this);
    m_table->setToolTip(QStringLiteral("Only 1 row is kept from those where *all* the values in '%1' columns "
                                       "match.\nAt least one column must be set to '%1' for the transform to do "
                                       "anything.")
                            .arg(keyName));
    layout->addWidget(m_table);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(2);
    controls->setContentsMargins(0, 0, 0, 0);
    m_setButton = new QPushButton(QStringLiteral("Set"), this);
    m_setButton->setToolTip(QStringLiteral("Quickly set multiple column options."));
    m_setButton->setMaximumHeight(ControlHeight);
    controls->addWidget(m_setButton);
    m_columnsCombo = new QComboBox(this);
    m_columnsCombo->setToolTip(QStringLiteral("Columns to set."));
    m_columnsCombo->addItems({QStringLiteral("All"), QStringLiteral("Selected")});
    m_columnsCombo->setMaximumHeight(ControlHeight);
    installWheelFilter(m_columnsCombo);
    controls->addWidget(m_columnsCombo);
    auto *to = new QLabel(QStringLiteral(" to "), this);
    to->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    controls->addWidget(to);
    m_optionCombo = new QComboBox(this);
    m_optionCombo->setToolTip(QStringLiteral("Option to set."));
    // The aggregation value travels as the item's data; onSetClicked() reads that and not the
    // position in the list.
    for (int value : uniqueAggregationValues())
        m_optionCombo->addItem(uniqueAggregationName(value), value);
    m_optionCombo->setMaximumHeight(ControlHeight);
    installWheelFilter(m_optionCombo);
    controls->addWidget(m_optionCombo);
    layout->addLayout(controls);

    m_summary = new QLabel(this);
    layout->addWidget(m_summary);

    // Loaded before the connections are made, so that filling the table cannot run onChanged() and
    // store during construction.
    loadFromParameter();

    connect(m_table, &UniqueTableWidget::contentChanged, this, &UniqueParameterWidget::onChanged);
    connect(m_table, &UniqueTableWidget::itemSelectionChanged, this, &UniqueParameterWidget::onSelectionChanged);
    connect(m_setButton, &QPushButton::clicked, this, &UniqueParameterWidget::onSetClicked);
    connect(m_columnsCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &UniqueParameterWidget::onModeComboChanged);
}

UniqueParameterWidget::~UniqueParameterWidget() = default;

void UniqueParameterWidget::loadFromParameter()
{
    if (parameter()) {
        SignalBlockerList blocker;
        blocker.add(this);
        blocker.add(m_table);
        m_columns = SourceColumns(parameter());
        // Options are looked up by column and not by position, so they follow their columns when
        // the source's order changes. With options stored for A and C and a source offering C and
        // B, C comes first with its stored option and B gets UniqueKeepFirst.
        QHash<ColumnRef, int> stored;
        for (const UniqueColumnOption &option : parameter()->uniqueOptions())
            stored.insert(option.column, option.aggregation);
        QList<int> options;
        options.reserve(m_columns.count());
        for (const ColumnRef &ref : m_columns.refs())
            options.append(stored.value(ref, UniqueKeepFirst));
        m_table->setColumns(m_columns.names(), options);
    }
    // The table's signals were blocked while it was filled, so the button and the summary are
    // brought up to date by hand.
    onSelectionChanged();
    updateSummary();
}

bool UniqueParameterWidget::isPopupVisible() const
{
    return m_columnsCombo->view()->isVisible() || m_optionCombo->view()->isVisible()
        || m_table->isComboPopupVisible(1);
}

void UniqueParameterWidget::updateIcons()
{
    update();
}

QVariant UniqueParameterWidget::value() const
{
    QList<UniqueColumnOption> options;
    if (parameter()) {
        const QList<int> values = m_table->options();
        // The shorter of the two lists sets the limit, which keeps both at() calls in range.
        const int rows = std::min(values.size(), m_columns.count());
        options.reserve(rows);
        for (int row = 0; row < rows; ++row)
            options.append(UniqueColumnOption{m_columns.refs().at(row), values.at(row)});
    }
    return uniqueOptionsToVariant(options);
}

QList<int> UniqueParameterWidget::rowsToSet() const
{
    return m_columnsCombo->currentIndex() == AllColumns ? m_table->allRows() : m_table->selectedRows();
}

void UniqueParameterWidget::onChanged()
{
    // Without the source's columns there are no rows, and storing would drop the
    // options that cannot be shown.
    if (m_columns.isEmpty())
        return;
    saveToParameter();
    updateSummary();
    onSelectionChanged();
    emit parameterValueChanged(true);
}

void UniqueParameterWidget::onSelectionChanged()
{
    // In "Selected" mode the button is disabled until a row is selected; in "All" mode it is
    // disabled only when the table gives no rows.
    m_setButton->setEnabled(!rowsToSet().isEmpty());
}

void UniqueParameterWidget::onModeComboChanged()
{
    onSelectionChanged();
}

void UniqueParameterWidget::onSetClicked()
{
    const QList<int> rows = rowsToSet();
    if (rows.isEmpty() || m_columns.isEmpty())
        return;
    {
        // Setting 200 rows must store and report once, not 200 times, so only the table's own
        // signals are blocked. Its model still tells the view about each changed item, which keeps
        // the cells and their open drop-downs up to date.
        SignalBlockerList blocker(m_table);
        const int value = m_optionCombo->currentData().toInt();
        for (int row : rows)
            m_table->setRowOption(row, value);
    }
    saveToParameter();
    updateSummary();
    onSelectionChanged();
    emit parameterValueChanged(true);
}

void UniqueParameterWidget::updateSummary()
{
    m_summary->setText(QStringLiteral("'%1' for %2 of %3 columns")
                           .arg(uniqueAggregationName(UniqueKeep), QString::number(m_table->uniqueCount()),
                                QString::number(m_table->rowCount())));
    // An empty table would read "0 of 0 columns", so the line is hidden.
    m_summary->setVisible(m_table->rowCount() > 0);
    update(); // the paint event picks the summary's colour
}

void UniqueParameterWidget::paintEvent(QPaintEvent *event)
{
    const bool warn = isEnabled() && m_table->uniqueCount() == 0;
    const QString wanted = warn ? QStringLiteral("QLabel{ color: %1; }").arg(warningColor().name()) : QString();
    // Setting a style sheet restyles the label and asks for another repaint. It is therefore set
    // only when it differs, or each paint would cause the next one.
    if (m_summary->styleSheet() != wanted)
        m_summary->setStyleSheet(wanted);
    QWidget::paintEvent(event);
}
