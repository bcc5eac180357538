/*
 * Copies the option's text into the editor and stores it back on each change, drawing a frame over
 * the empty editor when the option wants one.
 */
#include "parameters/longtextparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "transforms/framework/parameter.h"
#include "widgets/warningframe.h"

LongTextParameterWidget::LongTextParameterWidget(QWidget *parent, Parameter *parameter)
    : QPlainTextEdit(parent), ParameterWidget(parameter)
{
    // Loading comes before the connection, so the first fill cannot reach onChanged().
    loadFromParameter();
    connect(this, &QPlainTextEdit::textChanged, this, &LongTextParameterWidget::onChanged);
}

void LongTextParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker(this);
    setPlainText(parameter()->toString());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant LongTextParameterWidget::value() const
{
    return toPlainText();
}

void LongTextParameterWidget::onChanged()
{
    saveToParameter();
    emit parameterValueChanged(true);
}

void LongTextParameterWidget::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    // A QPlainTextEdit paints on its viewport, so the frame is drawn there, after the base class
    // has painted the content.
    if (isEnabled() && parameter() && parameter()->highlightWhenEmpty() && document()->isEmpty())
        drawWarningFrame(viewport(), viewport()->rect().adjusted(2, 2, -2, -2));
}
