#include "widgets/labelwithellipsis.h"

#include <QFontMetrics>

LabelWithEllipsis::LabelWithEllipsis(const QString &text, QWidget *parent)
    : QLabel(text, parent)
    , m_fullText(text)
{
}

void LabelWithEllipsis::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, width() - 2);
    setText(shown);
    setToolTip(shown != m_fullText ? m_fullText : QString());
}
