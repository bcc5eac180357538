/*
 * Runs a form that describes a row split in one of three modes, chosen by radio buttons, and
 * converts it to and from a SplitRowsSpec. Signals of the inputs update the texts, enabling and
 * highlights that depend on them and are passed on as changed. setSpec() keeps the map from column
 * reference to list position that spec() later searches backwards, so the start-column list must
 * be filled in the same order beforehand. refresh() brings the dependent parts up to date at once.
 */
#include "parameters/splitrowswidget.h"

#include "core/ui/mousewheeleventfilter.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parametervalues.h"
#include "ui_splitrowswidget.h"
#include "widgets/operatorcomboboxdelegate.h"

#include <QFontMetrics>

namespace {
// These numbers travel in SplitRowsSpec::mode, written by spec() and read by setSpec(), so they
// must not be renumbered on their own.
enum Mode { MatchingNames = 0, RepeatedNames = 1, EveryNColumns = 2 };
}

SplitRowsWidget::SplitRowsWidget(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::SplitRowsWidget>())
{
    m_ui->setupUi(this);
    installWheelFilter(m_ui->m_timesSpinBox);
    installWheelFilter(m_ui->m_everySpinBox);
    installWheelFilter(m_ui->m_matchOperationComboBox);
    m_ui->m_matchingColNameRadioButton->setChecked(true);

    QComboBox *operators = m_ui->m_matchOperationComboBox;
    // setSpec() uses an operator number as a list index, so the order of the entries counts.
    for (int op : matchOperatorValues(false))
        operators->addItem(matchOperatorName(op, true));
    operators->setFixedWidth(QFontMetrics(operators->font()).boundingRect(QStringLiteral("xxxxxxx")).width());
    installOperatorComboDelegate(operators);
    m_ui->verticalLayout->setContentsMargins(1, 1, 1, 1);
    refresh();

    // Only the button switched on reports: a switch of mode is one change.
    for (QRadioButton *radio : {m_ui->m_matchingColNameRadioButton, m_ui->m_everyNColsRadioButton,
                                m_ui->m_autoByColNameRadioButton}) {
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                onRadioSelectionChanged();
        });
    }
    // Slots run in the order connected: suffix, label and enabling are current before changed goes
    // out.
    connect(m_ui->m_timesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SplitRowsWidget::onTimesChanged);
    connect(m_ui->m_timesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SplitRowsWidget::changed);
    connect(m_ui->m_everySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SplitRowsWidget::onSpacingChanged);
    connect(m_ui->m_everySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SplitRowsWidget::changed);
    connect(operators, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SplitRowsWidget::onOperatorChanged);
    connect(operators, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SplitRowsWidget::changed);
    connect(m_ui->m_startColComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SplitRowsWidget::changed);
    // textEdited reports typing only, so setText() in setSpec() sends nothing.
    connect(m_ui->m_matchValueEdit, &QLineEdit::textEdited, this, &SplitRowsWidget::changed);
}

// Defined here, where Ui::SplitRowsWidget is complete, as deleting the form needs.
SplitRowsWidget::~SplitRowsWidget() = default;

int SplitRowsWidget::mode() const
{
    if (m_ui->m_autoByColNameRadioButton->isChecked())
        return RepeatedNames;
    if (m_ui->m_everyNColsRadioButton->isChecked())
        return EveryNColumns;
    // Also the answer while no button is checked.
    return MatchingNames;
}

void SplitRowsWidget::setReadOnly(bool on)
{
    m_readOnly = on;
    updateEnabled();
}

// Read-only wins over the mode; otherwise only the inputs of the chosen mode are enabled.
void SplitRowsWidget::updateEnabled()
{
    const bool editable = !m_readOnly;
    const bool matching = editable && mode() == MatchingNames;
    const bool every = editable && mode() == EveryNColumns;
    for (QRadioButton *radio : {m_ui->m_matchingColNameRadioButton, m_ui->m_everyNColsRadioButton,
                                m_ui->m_autoByColNameRadioButton})
        radio->setEnabled(editable);
    m_ui->m_matchOperationComboBox->setEnabled(matching);
    // An operator that tests for emptiness takes no value to compare with.
    m_ui->m_matchValueEdit->setEnabled(
        matching && !isEmptinessOperator(toMatchOperator(m_ui->m_matchOperationComboBox->currentIndex())));
    m_ui->m_timesSpinBox->setEnabled(every);
    m_ui->m_startColComboBox->setEnabled(every);
    // A single split has no spacing, so this needs at least 2 times.
    m_ui->m_everySpinBox->setEnabled(every && m_ui->m_timesSpinBox->value() > 1);
}

void SplitRowsWidget::updateHighlights()
{
    // The highlights point to what the mode still lacks: the match text, or a start column other
    // than none.
    m_ui->m_matchValueEdit->setHighlightWhenEmpty(mode() == MatchingNames);
    m_ui->m_startColComboBox->setHighlightFirstItem(mode() == EveryNColumns);
    m_ui->m_matchValueEdit->update();
    m_ui->m_startColComboBox->update();
}

void SplitRowsWidget::onRadioSelectionChanged()
{
    updateHighlights();
    updateEnabled();
    emit changed();
}

void SplitRowsWidget::onTimesChanged()
{
    const bool once = m_ui->m_timesSpinBox->value() == 1;
    // Reads as "1 time" with "before", or "3 times" with "starting before".
    m_ui->m_timesSpinBox->setSuffix(once ? QStringLiteral(" time") : QStringLiteral(" times"));
    m_ui->m_startingLabel->setText(once ? QStringLiteral("before") : QStringLiteral("starting before"));
    updateEnabled();
}

void SplitRowsWidget::onSpacingChanged()
{
    m_ui->m_everySpinBox->setSuffix(m_ui->m_everySpinBox->value() == 1 ? QStringLiteral(" column")
                                                                        : QStringLiteral(" columns"));
}

void SplitRowsWidget::onOperatorChanged()
{
    updateEnabled();
}

void SplitRowsWidget::refresh()
{
    // Setting a value an input already has emits no signal, so the dependent parts are brought up
    // to date here directly.
    updateHighlights();
    updateEnabled();
    emit changed();
    onTimesChanged();
    onSpacingChanged();
}

void SplitRowsWidget::setSpec(const SplitRowsSpec &spec, const QHash<ColumnRef, int> &columnNumbers)
{
    m_columnNumbers = columnNumbers;
    switch (spec.mode) {
    case RepeatedNames:
        m_ui->m_autoByColNameRadioButton->setChecked(true);
        break;
    case EveryNColumns:
        m_ui->m_everyNColsRadioButton->setChecked(true);
        break;
    default:
        m_ui->m_matchingColNameRadioButton->setChecked(true);
        break;
    }
    // setValue() clamps to the box's range, so spec() may return another number than was given.
    m_ui->m_timesSpinBox->setValue(spec.times);
    m_ui->m_everySpinBox->setValue(spec.every);
    // A start column missing from the map selects entry 0, the none entry.
    m_ui->m_startColComboBox->setCurrentIndex(spec.startColumn.isNull() ? 0 : m_columnNumbers.value(spec.startColumn, 0));
    QComboBox *operators = m_ui->m_matchOperationComboBox;
    // An operator number outside the list leaves the current choice.
    if (spec.matchOperation >= 0 && spec.matchOperation < operators->count())
        operators->setCurrentIndex(spec.matchOperation);
    m_ui->m_matchValueEdit->setText(spec.matchValue);
    refresh();
}

SplitRowsSpec SplitRowsWidget::spec() const
{
    SplitRowsSpec spec;
    spec.mode = mode();
    spec.times = m_ui->m_timesSpinBox->value();
    spec.every = m_ui->m_everySpinBox->value();
    const int position = m_ui->m_startColComboBox->currentIndex();
    spec.startColumn = ColumnRef();
    // Position 0 is none; position 2 finds the reference that the map holds with number 2.
    if (position > 0) {
        for (auto it = m_columnNumbers.constBegin(); it != m_columnNumbers.constEnd(); ++it) {
            if (it.value() == position) {
                spec.startColumn = it.key();
                break;
            }
        }
    }
    spec.matchOperation = toMatchOperator(m_ui->m_matchOperationComboBox->currentIndex());
    spec.matchValue = m_ui->m_matchValueEdit->text();
    return spec;
}
