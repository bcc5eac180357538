/*
 * Ties a line edit to one text option: loading shows the option's string, and each user edit is
 * stored at once and then announced.
 */
#include "parameters/textparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "transforms/framework/parameter.h"
#include "widgets/warningframe.h"

TextParameterWidget::TextParameterWidget(QWidget *parent, Parameter *parameter)
    : LineEditWithInsertControlChars(parent), ParameterWidget(parameter)
{
    loadFromParameter();
    // Typing and the inserted control characters, never a text set by the program.
    connect(this, &QLineEdit::textEdited, this, &TextParameterWidget::onChanged);
}

void TextParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    // setText() emits textChanged(), which must not reach listeners as if the user had edited.
    SignalBlockerList blocker(this);
    setText(parameter()->toString());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant TextParameterWidget::value() const
{
    return text();
}

void TextParameterWidget::onChanged()
{
    // Stored before the signal, so that a listener finds the new value in the parameter.
    saveToParameter();
    emit parameterValueChanged(true);
}

void TextParameterWidget::paintEvent(QPaintEvent *event)
{
    LineEditWithInsertControlChars::paintEvent(event);
    // Drawn after the line edit has painted itself, so that the frame lies on top.
    if (isEnabled() && parameter() && parameter()->highlightWhenEmpty() && text().isEmpty())
        drawWarningFrame(this, rect().adjusted(2, 2, -2, -2));
}
