/*
 * Joins a grid of replace terms and its tool buttons to a parameter. The buttons call slots of the
 * table directly; when the table reports a change, onChanged() saves the terms, refreshes the
 * buttons and tells the listeners. loadFromParameter() goes the other way with signals blocked, so
 * that filling the grid is not taken for an edit. Which buttons are enabled is worked out in one
 * place, onSelectionChanged().
 */
#include "parameters/replacetermsparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "parameters/replacetablewidget.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

ReplaceTermsParameterWidget::ReplaceTermsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent),
      ParameterWidget(parameter),
      m_table(new ReplaceTableWidget(this)),
      m_addButton(new QToolButton(this)),
      m_removeButton(new QToolButton(this)),
      m_upButton(new QToolButton(this)),
      m_downButton(new QToolButton(this)),
      m_pasteButton(new QToolButton(this)),
      m_copyButton(new QToolButton(this)),
      m_clearButton(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    // Gives the key's name in the notation of the platform, for use in the tooltips.
    const auto keyText = [](int key) { return QKeySequence(key).toString(QKeySequence::NativeText); };
    m_addButton->setToolTip(QStringLiteral("Add a replace term. (%1)").arg(keyText(Qt::Key_Insert)));
    m_upButton->setToolTip(QStringLiteral("Move selected replace term(s) up."));
    m_downButton->setToolTip(QStringLiteral("Move selected replace term(s) down."));
    m_removeButton->setToolTip(QStringLiteral("Remove selected replace term(s). (%1)").arg(keyText(Qt::Key_Delete)));
    m_copyButton->setToolTip(QStringLiteral("Copy replacement terms to the clipboard."));
    m_pasteButton->setToolTip(
        QStringLiteral("Paste in replacement terms from the clipboard. Click the ? button for details."));
    m_clearButton->setToolTip(QStringLiteral("Remove all replacement term(s)."));
    auto *tools = new QHBoxLayout;
    // The order of this list is the order on screen; the order in which the members are created
    // has no effect on it.
    for (QToolButton *button :
         {m_addButton, m_upButton, m_downButton, m_removeButton, m_copyButton, m_pasteButton, m_clearButton})
        tools->addWidget(button);
    updateIcons();
    tools->addStretch();
    layout->addLayout(tools);
    layout->addWidget(m_table);

    connect(m_addButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onAdd);
    connect(m_upButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onUp);
    connect(m_downButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onDown);
    connect(m_removeButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onDel);
    connect(m_copyButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onCopy);
    connect(m_pasteButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onPaste);
    connect(m_clearButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onClear);

    loadFromParameter();
    // Needed when there is no parameter: loadFromParameter() then returns before it reaches the
    // buttons, and they would all stay enabled over an empty table.
    onSelectionChanged();

    // Connected after the first load, so the signals handled here come from later changes only.
    connect(m_table, &ReplaceTableWidget::contentChanged, this, &ReplaceTermsParameterWidget::onChanged);
    connect(m_table, &ReplaceTableWidget::itemSelectionChanged, this, &ReplaceTermsParameterWidget::onSelectionChanged);
    connect(m_table, &ReplaceTableWidget::userInteraction, this, &ReplaceTermsParameterWidget::userInteraction);
}

ReplaceTermsParameterWidget::~ReplaceTermsParameterWidget() = default;

void ReplaceTermsParameterWidget::loadFromParameter()
{
    // Without a parameter the table keeps the rows it has.
    if (!parameter())
        return;
    SignalBlockerList blocker;
    // Blocking this widget keeps its own signals from the host, and blocking the table keeps
    // contentChanged from reaching onChanged(), which would save the terms just loaded.
    blocker.add(this);
    blocker.add(m_table);
    m_table->setTerms(parameter()->replaceTerms());
    // The blocked table cannot report its new selection and row count, so the buttons are
    // refreshed by hand.
    onSelectionChanged();
}

bool ReplaceTermsParameterWidget::isPopupVisible() const
{
    // Column 0 holds the match type combo boxes, the only cells with a drop-down list that
    // setRow() creates.
    return m_table->isComboPopupVisible(0);
}

void ReplaceTermsParameterWidget::updateIcons()
{
    m_addButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_upButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_downButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_removeButton->setIcon(themedIcon(QStringLiteral("remove-button@2x.png")));
    m_pasteButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle@2x.png")));
    m_copyButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_clearButton->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
}

QVariant ReplaceTermsParameterWidget::value() const
{
    // Built from what the grid shows now, not from the stored parameter.
    return replaceTermsToVariant(m_table->terms());
}

void ReplaceTermsParameterWidget::onChanged()
{
    // Saving comes before the signal, so a listener that reads the parameter finds the new terms.
    saveToParameter();
    // The row count can change without a change of selection: when the first term is added, the
    // count goes from 0 to 1 and Copy and Clear must become available.
    onSelectionChanged();
    emit parameterValueChanged(true);
}

void ReplaceTermsParameterWidget::onSelectionChanged()
{
    m_removeButton->setEnabled(m_table->hasSelectedRows());
    m_upButton->setEnabled(m_table->canMoveUp());
    m_downButton->setEnabled(m_table->canMoveDown());
    m_clearButton->setEnabled(m_table->rowCount() > 0);
    // copiedRows() returns all the terms whatever is selected, so one row is enough here, while
    // Remove needs a selection.
    m_copyButton->setEnabled(m_table->rowCount() > 0);
}
