/*
 * Ties the script editor and the column chooser to a parameter. An edit passes through
 * onScriptChange(), which marks the script as pending, saves it and reports the change. The
 * Evaluate button and a hide with edits pending both lead to onEval(), which clears the mark,
 * saves and asks for processing. A column picked in the chooser is inserted as text and so takes
 * the same path as typing.
 */
#include "parameters/scriptparameterwidget.h"

#include "core/datasettext.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "graph/node.h"
#include "transforms/framework/parameter.h"
#include "ui_scriptwidget.h"
#include "widgets/singlecolumnfilteredwidget.h"
#include "widgets/warningframe.h"

#include <QCoreApplication>
#include <QHideEvent>

ScriptParameterWidget::ScriptParameterWidget(QWidget *parent, Parameter *parameter)
    : ScriptWidget(parent), ParameterWidget(parameter)
{
    m_columnValueComboBox->setHighlightFirstItem(false);
    // Loading before the connections are made keeps the initial text from being marked as pending.
    loadFromParameter();
    connect(m_ui->m_scriptEdit, &QPlainTextEdit::textChanged, this, &ScriptParameterWidget::onScriptChange);
    connect(m_ui->m_evalButton, &QPushButton::clicked, this, &ScriptParameterWidget::onEval);
    connect(m_columnValueComboBox, &SingleColumnFilteredWidget::currentIndexChanged, this,
            &ScriptParameterWidget::onColumnValueChanged);
}

void ScriptParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    {
        SignalBlockerList blocker;
        blocker.add(this);
        blocker.add(m_columnValueComboBox);
        m_ui->m_label->setText(QStringLiteral("%1:").arg(parameter()->label()));
        const Node *source = parameter()->sourceNode();
        // With no processed source the chooser keeps its entries, but the script text below is
        // still loaded.
        if (source && source->isProcessed()) {
            const QStringList names = source->columnNames();
            // The placeholder takes index 0, so column n, counted from 1, sits at index n. Each
            // pass of the loop appends exactly one entry to keep it that way.
            QStringList variables{QStringLiteral("<select>")};
            for (int n = 1; n <= names.size(); ++n) {
                const QString variable = columnNameVariable(names.at(n - 1));
                // For the columns A, B, A the third variable is already in the list, so that
                // column gets the variable for 3 instead.
                if (!variables.contains(variable)) {
                    variables.append(variable);
                    continue;
                }
                // A repeated name is reached by its number, unless a column is named so.
                const QString number = QString::number(n);
                // For the columns A, 3, A the number 3 is itself a column name and would be
                // unclear, so the marker text is used.
                variables.append(columnNameVariable(names.contains(number) ? QStringLiteral("<ambiguous column name>")
                                                                           : number));
            }
            m_columnValueComboBox->setColumns(variables, source->columnExamples(3, 20), 0);
        }
    }
    // Without this, setPlainText() would trigger onScriptChange() and a reload would look like an
    // edit by the user.
    SignalBlockerList blocker(m_ui->m_scriptEdit);
    m_ui->m_scriptEdit->setPlainText(parameter()->toString());
}

bool ScriptParameterWidget::isPopupVisible() const
{
    return m_columnValueComboBox->isPopupVisible();
}

void ScriptParameterWidget::updateIcons()
{
    m_ui->m_expandToolButton->setIcon(themedIcon(QStringLiteral("expand@2x.png")));
    m_columnValueComboBox->updateIcons();
}

QVariant ScriptParameterWidget::value() const
{
    return m_ui->m_scriptEdit->toPlainText();
}

void ScriptParameterWidget::setEvalButtonVisible(bool visible)
{
    m_ui->m_evalButton->setVisible(visible);
}

void ScriptParameterWidget::setEvalPending(bool pending)
{
    m_evalPending = pending;
    m_ui->m_evalButton->setStyleSheet(pending ? QStringLiteral("QPushButton{ color: %1; }").arg(warningColor().name())
                                              : QString());
}

void ScriptParameterWidget::onColumnValueChanged()
{
    const int index = m_columnValueComboBox->currentIndex();
    // Skips the placeholder at 0 and the -1 of an empty selection.
    if (index <= 0)
        return;
    // Read before the chooser is reset, which changes the current entry.
    const QString variable = m_columnValueComboBox->itemText(index);
    {
        SignalBlockerList blocker(m_columnValueComboBox);
        // Back to the placeholder, so that picking the same column again is a change of index and
        // inserts it once more.
        m_columnValueComboBox->setCurrentIndex(0);
    }
    m_ui->m_scriptEdit->setFocus(Qt::OtherFocusReason);
    // Replaces any selected text, and the resulting textChanged signal makes onScriptChange() save
    // the script.
    m_ui->m_scriptEdit->insertPlainText(variable);
}

void ScriptParameterWidget::onEval()
{
    // Cleared before processNow is emitted, so that a hide during the processing does not ask for
    // a second run.
    setEvalPending(false);
    saveToParameter();
    emit processNow();
}

void ScriptParameterWidget::onScriptChange()
{
    setEvalPending(true);
    saveToParameter();
    emit parameterValueChanged(false);
}

void ScriptParameterWidget::hideEvent(QHideEvent *event)
{
    ScriptWidget::hideEvent(event);
    // Only a hide inside a window that stays up means the user left the editor: when
    // the window itself goes (closing, quitting) or the editor is being destroyed,
    // nothing may start a run.
    const QWidget *top = window();
    // A spontaneous hide comes from the window system, for example when the window is minimised,
    // and leaves the edits pending.
    if (!m_evalPending || event->spontaneous() || top == this || !top->isVisible()
        || QCoreApplication::closingDown())
        return;
    onEval();
}
