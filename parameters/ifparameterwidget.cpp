/*
 * Connects the IF table to its option and to the buttons above it. The buttons call the table's
 * slots; the table reports the result through contentChanged, and onChanged saves it, refreshes
 * the buttons and emits parameterValueChanged. The table itself answers which actions are possible
 * for the current selection, and this widget combines those answers with m_readOnly.
 */
#include "parameters/ifparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "parameters/iftablewidget.h"
#include "parameters/sourcecolumns.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

IfParameterWidget::IfParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent),
      ParameterWidget(parameter),
      m_table(new IfTableWidget(this)),
      m_elseIfButton(new QToolButton(this)),
      m_andButton(new QToolButton(this)),
      m_upButton(new QToolButton(this)),
      m_downButton(new QToolButton(this)),
      m_removeButton(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    // NativeText writes a shortcut the way the platform does, for instance with symbols on macOS.
    const auto keyText = [](const QKeySequence &keys) { return keys.toString(QKeySequence::NativeText); };
    auto *tools = new QHBoxLayout;
    m_elseIfButton->setText(QStringLiteral("ELSE IF"));
    m_elseIfButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_elseIfButton->setToolTip(QStringLiteral("Add an ELSE IF. (%1)").arg(keyText(QKeySequence(Qt::Key_Insert))));
    m_andButton->setText(QStringLiteral("AND"));
    m_andButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_andButton->setToolTip(QStringLiteral("Add an AND to an IF/ELSE IF. (%1)")
                                .arg(keyText(QKeySequence(Qt::CTRL + Qt::Key_Insert))));
    m_upButton->setToolTip(QStringLiteral("Move selected IF/ELSE IF(s) up."));
    m_downButton->setToolTip(QStringLiteral("Move selected IF/ELSE IF(s) down."));
    m_removeButton->setToolTip(QStringLiteral("Remove the selected IF/ELSE IF(s) or AND(s). (%1)")
                                   .arg(keyText(QKeySequence(Qt::Key_Delete))));
    for (QToolButton *button : {m_elseIfButton, m_andButton, m_upButton, m_downButton, m_removeButton})
        tools->addWidget(button);
    tools->addStretch();
    layout->addLayout(tools);
    layout->addWidget(m_table);

    connect(m_elseIfButton, &QToolButton::clicked, m_table, &IfTableWidget::onAddIf);
    connect(m_andButton, &QToolButton::clicked, m_table, &IfTableWidget::onAddAnd);
    connect(m_upButton, &QToolButton::clicked, m_table, &IfTableWidget::onUp);
    connect(m_downButton, &QToolButton::clicked, m_table, &IfTableWidget::onDown);
    connect(m_removeButton, &QToolButton::clicked, m_table, &IfTableWidget::onDel);

    // Loading precedes the connections below, so filling the table does not reach onChanged and
    // save the option again.
    loadFromParameter();
    updateIcons();

    connect(m_table, &IfTableWidget::contentChanged, this, &IfParameterWidget::onChanged);
    connect(m_table, &IfTableWidget::itemSelectionChanged, this, &IfParameterWidget::onSelectionChanged);
    connect(m_table, &IfTableWidget::userInteraction, this, &IfParameterWidget::userInteraction);
    // Needs the columns from the load above, so it cannot move before it.
    reloadOnSourceChange(this, m_table->columns());
}

IfParameterWidget::~IfParameterWidget() = default;

void IfParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker;
    blocker.add(this);
    blocker.add(m_table);
    const SourceColumns columns(parameter());
    m_table->setContents(columns, parameter()->ifTable());
    // No source columns means read-only. This has to be set before onSelectionChanged, which reads
    // it.
    m_readOnly = columns.isEmpty();
    m_table->setEnabled(!m_readOnly);
    // The table's signals are blocked during the load, so its selection signal does not arrive and
    // the buttons are brought up to date by hand.
    onSelectionChanged();
}

bool IfParameterWidget::isPopupVisible() const
{
    return m_table->isPopupVisible();
}

void IfParameterWidget::updateIcons()
{
    m_elseIfButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    // Both adding buttons share one icon; their texts tell them apart.
    m_andButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_upButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_downButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_removeButton->setIcon(themedIcon(QStringLiteral("remove-button@2x.png")));
    m_table->updateCellIcons();
}

QVariant IfParameterWidget::value() const
{
    // Built from the table's present contents on each call; no copy is kept here.
    return ifTableToVariant(m_table->ifTable());
}

void IfParameterWidget::onChanged()
{
    // Saved before the signal, so that listeners find the new value in the option.
    saveToParameter();
    // The possible actions depend on the rows as well as the selection: a row added below the
    // selected one can make moving down possible without any change of selection.
    onSelectionChanged();
    emit parameterValueChanged(true);
}

// The one place that sets the state of all five buttons, called after a load, an edit or a new
// selection. Adding an ELSE IF needs no suitable selection, so that button follows the read-only
// state alone.
void IfParameterWidget::onSelectionChanged()
{
    const bool editable = !m_readOnly;
    m_elseIfButton->setEnabled(editable);
    m_andButton->setEnabled(editable && m_table->canAddAnd());
    m_removeButton->setEnabled(editable && m_table->canDelete());
    m_upButton->setEnabled(editable && m_table->canMoveUp());
    m_downButton->setEnabled(editable && m_table->canMoveDown());
}
