#include "panes/transformbutton.h"

#include "transforms/framework/transform.h"

TransformButton::TransformButton(QWidget *parent, Transform *transform)
    : ActionButton(parent, transform->displayName(), QString(), transform->typeName(), QString()),
      m_transform(transform)
{
    // The base sets its own form of the tool tip while it is constructed.
    updateStyle();
}

TransformButton::~TransformButton() = default;

QString TransformButton::toolTipText() const
{
    const bool withPicture = !m_transform->iconFile().isEmpty();
    QString text = m_transform->description();
    if (withPicture)
        text += QLatin1Char('\n') + m_transform->helpImageHtml();
    text += QLatin1Char('\n') + m_transform->buttonToolTip() + helpHintText();
    if (withPicture)
        text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return text;
}
