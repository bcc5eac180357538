/*
 * Assembles the data page for one node and reacts to runs and option changes. The constructor
 * builds the tabs first, then the tool row, then the data view, and finally refreshes tooltips,
 * option rows and style.
 */
#include "panes/dataitemwidget.h"

#include "core/ui/uihelpers.h"
#include "graph/node.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

DataItemWidget::DataItemWidget(QWidget *parent, Node *node) : ItemWidget(parent, node)
{
    buildTabs();
    auto *toolRow = new QHBoxLayout;
    addRunButton(toolRow);
    addClipboardButton(toolRow);
    addWhitespaceButton(toolRow);
    addColumnValuesButton(toolRow);
    addRowValuesButton(toolRow);
    addDataFilter(toolRow);
    toolRow->addStretch();
    addScrollButtons(toolRow);
    dataPageLayout()->addLayout(toolRow);
    createDataView(node);
    updateToolTips();
    updateOptionRows(false);
    updateStyle();
}

void DataItemWidget::updateToolTips()
{
    // Does nothing while there is no Run button or no node, as both are used below.
    if (!m_runButton || !node())
        return;
    if (node()->type() == OutputNodeType)
        m_runButton->setToolTip(tr("Write to file."));
    else if (isAutoRunOn())
        m_runButton->setToolTip(tr("Read from file."));
    else
        m_runButton->setToolTip(tr("Read from file.") + tr("\nDoes not run items downstream."));
}

void DataItemWidget::onProcessChanges()
{
    startRun();
}

void DataItemWidget::onProcessSelected()
{
    processSelected();
}

void DataItemWidget::optionChanged(bool startTimer)
{
    // Processing events can delete this pane, so the guarded pointer is checked before any member
    // is touched again. Only the timer depends on startTimer and automatic running; the pane is
    // marked stale either way.
    QPointer<DataItemWidget> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    if (startTimer && isAutoRunOn())
        emit restartTimer();
    markStale();
    emit changeNeedsSave();
}

void DataItemWidget::updateButtons()
{
    enableDataButtons({m_clipboardButton, m_whitespaceButton, m_filterButton});
}
