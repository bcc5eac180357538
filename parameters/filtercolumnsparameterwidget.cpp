/*
 * Keeps a filter option and its editing widgets in step. loadFromParameter fills the combos and
 * the table with their signals blocked; a later edit in any of them reaches onChanged, which
 * saves, refreshes the controls and emits parameterValueChanged. The summary is made from the
 * parameter's stored filter and not from the widgets, so it has to follow the save. m_readOnly is
 * worked out on each load and gates the controls that would change the filter.
 */
#include "parameters/filtercolumnsparameterwidget.h"

#include "core/dataset.h"
#include "core/ui/balloontip.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "graph/node.h"
#include "parameters/filtercolumnstablewidget.h"
#include "parameters/sourcecolumns.h"
#include "transforms/framework/filterspec.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString keyText(int key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// The summary shows at most this many terms, then an ellipsis.
constexpr int SummaryTerms = 9;

} // namespace

FilterColumnsParameterWidget::FilterColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent),
      ParameterWidget(parameter),
      m_table(new FilterColumnsTableWidget(this)),
      m_addButton(new QToolButton(this)),
      m_removeButton(new QToolButton(this)),
      m_pasteButton(new QToolButton(this)),
      m_copyButton(new QToolButton(this)),
      m_clearButton(new QToolButton(this)),
      m_keepCombo(new QComboBox(this)),
      m_matchCombo(new QComboBox(this)),
      m_summaryLabel(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    auto *tools = new QHBoxLayout;
    m_addButton->setToolTip(QStringLiteral("Add a filter. (%1)").arg(keyText(Qt::Key_Insert)));
    m_removeButton->setToolTip(QStringLiteral("Remove selected filter term(s). (%1)").arg(keyText(Qt::Key_Delete)));
    m_copyButton->setToolTip(QStringLiteral("Copy filter terms to the clipboard."));
    m_pasteButton->setToolTip(
        QStringLiteral("Paste in filter terms from the clipboard. Click the ? button for details."));
    m_clearButton->setToolTip(QStringLiteral("Remove all filter term(s)."));
    tools->addWidget(m_addButton);
    tools->addWidget(m_removeButton);
    tools->addWidget(m_copyButton);
    tools->addWidget(m_pasteButton);
    tools->addWidget(m_clearButton);
    tools->addStretch();
    // The order of the entries in both combos is part of the logic: loadFromParameter and value()
    // translate by index, with 0 for "Keep" and "Matching all".
    m_keepCombo->addItems({QStringLiteral("Keep"), QStringLiteral("Remove")});
    m_keepCombo->setToolTip(QStringLiteral("Choose whether to keep or remove matches."));
    m_matchCombo->addItems({QStringLiteral("Matching all"), QStringLiteral("Matching any")});
    m_matchCombo->setToolTip(
        QStringLiteral("Choose whether *all* filter terms have to match (e.g. terms 1 AND 2 AND 3) or *any* filter "
                       "term to match (e.g. terms 1 OR 2 OR 3)."));
    for (QComboBox *combo : {m_keepCombo, m_matchCombo}) {
        combo->setAttribute(Qt::WA_MacSmallSize);
        installWheelFilter(combo);
        tools->addWidget(combo);
    }
    layout->addLayout(tools);

    layout->addWidget(m_table);

    QFont italic = m_summaryLabel->font();
    italic.setItalic(true);
    m_summaryLabel->setFont(italic);
    m_summaryLabel->setAlignment(Qt::AlignHCenter);
    m_summaryLabel->setWordWrap(true);
    m_summaryLabel->setToolTip(QStringLiteral("Summary of current filter."));
    layout->addWidget(m_summaryLabel);

    // The buttons act on the table directly. This widget learns of the result through the table's
    // contentChanged, so button edits and typing in a cell are stored by the same path.
    connect(m_addButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onAdd);
    connect(m_removeButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onDel);
    connect(m_copyButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onCopy);
    connect(m_pasteButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onPaste);
    connect(m_clearButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onClear);

    // The first load comes before onChanged is connected, so filling the editor does not write
    // back to the option. In a constructor the virtual call resolves to this class's own version.
    loadFromParameter();
    updateIcons();

    connect(m_keepCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsParameterWidget::onChanged);
    connect(m_matchCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsParameterWidget::onChanged);
    connect(m_table, &FilterColumnsTableWidget::contentChanged, this, &FilterColumnsParameterWidget::onChanged);
    connect(m_table, &FilterColumnsTableWidget::itemSelectionChanged, this,
            &FilterColumnsParameterWidget::onSelectionChanged);
    connect(m_table, &FilterColumnsTableWidget::userInteraction, this, &FilterColumnsParameterWidget::userInteraction);

    updateSummary();
    // Hands over the columns the table was loaded against, so it must come after
    // loadFromParameter.
    reloadOnSourceChange(this, m_table->columns());
}

FilterColumnsParameterWidget::~FilterColumnsParameterWidget() = default;

void FilterColumnsParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker;
    // Blocking this widget too keeps a load from being announced to its listeners as a user's
    // change.
    blocker.add(this);
    blocker.add(m_keepCombo);
    blocker.add(m_matchCombo);
    blocker.add(m_table);

    const FilterSpec spec = parameter()->filterSpec();
    const SourceColumns columns(parameter());
    m_keepCombo->setCurrentIndex(spec.keep ? 0 : 1);
    m_matchCombo->setCurrentIndex(spec.matchAny ? 1 : 0);
    m_table->setContents(columns, spec.terms);

    // Must be set before updateButtons and updateMatchTypeCombo, which read it. It is recomputed
    // each time, so the editor opens up again once a load finds source columns.
    m_readOnly = columns.isEmpty();
    m_table->setEnabled(!m_readOnly);
    m_keepCombo->setEnabled(!m_readOnly);
    // Add and Paste depend on nothing but the read-only state. The other buttons also depend on
    // the rows, so updateButtons handles them.
    for (QToolButton *button : {m_addButton, m_pasteButton})
        button->setEnabled(!m_readOnly);
    updateButtons();
    updateMatchTypeCombo();
    updateSummary();
}

bool FilterColumnsParameterWidget::isPopupVisible() const
{
    return m_keepCombo->view()->isVisible() || m_matchCombo->view()->isVisible() || m_table->isPopupVisible();
}

void FilterColumnsParameterWidget::updateIcons()
{
    m_addButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_removeButton->setIcon(themedIcon(QStringLiteral("remove-button@2x.png")));
    m_copyButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_pasteButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle@2x.png")));
    m_clearButton->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
    m_table->updateCellIcons();
}

// The reverse of loadFromParameter: it builds the whole filter from the current widgets, using the
// same index meanings.
QVariant FilterColumnsParameterWidget::value() const
{
    FilterSpec spec;
    spec.keep = m_keepCombo->currentIndex() == 0;
    spec.matchAny = m_matchCombo->currentIndex() == 1;
    spec.terms = m_table->terms();
    return filterSpecToVariant(spec);
}

void FilterColumnsParameterWidget::onChanged()
{
    // Saving comes first: listeners of the signal then find the new value in the option, and
    // updateSummary reads the stored filter.
    saveToParameter();
    updateButtons();
    updateMatchTypeCombo();
    emit parameterValueChanged(true);
    updateSummary();
}

void FilterColumnsParameterWidget::onSelectionChanged()
{
    // A new selection changes no data, so nothing is saved; only the Remove button depends on it.
    updateButtons();
}

void FilterColumnsParameterWidget::updateButtons()
{
    const bool editable = !m_readOnly;
    m_removeButton->setEnabled(editable && m_table->hasSelectedRows());
    m_clearButton->setEnabled(editable && m_table->rowCount() > 0);
    // Copying changes nothing, so this ignores the read-only state.
    m_copyButton->setEnabled(m_table->rowCount() > 0);
}

void FilterColumnsParameterWidget::updateMatchTypeCombo()
{
    // With fewer than two terms "all" and "any" give the same result. Disabling the combo leaves
    // its index alone, so the stored choice survives while rows are removed and added again.
    const bool enabled = !m_readOnly && m_table->rowCount() >= 2;
    m_matchCombo->setEnabled(enabled);
    // The tip belongs to exactly two rows, the point where the choice starts to matter. Loading a
    // filter with two terms gets here as well as adding a second one.
    if (enabled && m_table->rowCount() == 2) {
        showTipOnce(m_matchCombo, nullptr, QStringLiteral("tip_filter_all_any"), QStringLiteral("Match type"),
                    QStringLiteral("Choose to match all or any filter terms."), QString(), 20000, true, true,
                    false);
    }
}

void FilterColumnsParameterWidget::updateSummary()
{
    const Node *source = parameter() ? parameter()->sourceNode() : nullptr;
    // Column names come from the source's dataset, so until the source is processed the label
    // keeps its previous text.
    if (!source || !source->isProcessed())
        return;
    const FilterSpec spec = parameter()->filterSpec();
    if (spec.terms.isEmpty()) {
        m_summaryLabel->setText(QStringLiteral("No filter terms"));
        return;
    }
    const Dataset *data = source->dataset();
    QStringList parts;
    for (const Condition &term : spec.terms) {
        // A null reference means "<Any>" and needs no lookup. A term whose column the dataset
        // lacks is left out of the summary but remains in the stored filter.
        const ColumnIndex index = term.column.isNull() ? ColumnIndex() : data->columnIndex(term.column);
        if (!term.column.isNull() && !index.isValid())
            continue;
        // Tested only when another term is ready to be shown, and after the skip above. So nine
        // showable terms appear without an ellipsis, while ten give nine and the ellipsis, and
        // skipped terms do not count.
        if (parts.size() == SummaryTerms) {
            parts.append(QString(QChar(0x2026)));
            break;
        }
        const QString column = term.column.isNull() ? QStringLiteral("<Any>") : data->columnName(index);
        const QString symbol = matchOperatorName(term.op, true);
        // These operators take no value, so the text is not shown even when the term still holds
        // some.
        if (isEmptinessOperator(term.op))
            parts.append(QStringLiteral("(%1 %2)").arg(column, symbol));
        else
            parts.append(QStringLiteral("(%1 %2 '%3')").arg(column, symbol, term.text));
    }
    // Two terms on columns A and B with "all" and "Keep" give "Keep (A ...) AND (B ...)".
    const QString joined = parts.join(spec.matchAny ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    m_summaryLabel->setText(
        QStringLiteral("%1 %2").arg(spec.keep ? QStringLiteral("Keep") : QStringLiteral("Remove"), joined));
}
