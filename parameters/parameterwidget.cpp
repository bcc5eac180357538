/*
 * Holds what the editors share: finding their widget, naming the undo step and storing the value.
 */
#include "parameters/parameterwidget.h"

#include "graph/undoguard.h"
#include "transforms/framework/parameter.h"

#include <QWidget>

ParameterWidget::~ParameterWidget() = default;

QString ParameterWidget::parameterKey() const
{
    return m_parameter ? m_parameter->key() : QString();
}

QWidget *ParameterWidget::widget()
{
    // A cross-cast to a class unrelated to ParameterWidget, so it needs the complete editor and
    // gives null from this class's constructor or destructor.
    return dynamic_cast<QWidget *>(this);
}

const QWidget *ParameterWidget::widget() const
{
    return dynamic_cast<const QWidget *>(this);
}

QString ParameterWidget::changeText(const Parameter *parameter)
{
    const QString label = parameter ? parameter->label() : QString();
    if (label.isEmpty())
        return QString();
    return QStringLiteral("'%1' change").arg(label);
}

void ParameterWidget::saveToParameter()
{
    if (!m_parameter)
        return;
    // The guard must be a named variable, so that it lives until setValue() has returned.
    UndoGuard guard(changeText(m_parameter));
    m_parameter->setValue(value());
}
