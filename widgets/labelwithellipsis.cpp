#include "widgets/labelwithellipsis.h"

#include <QFontMetrics>
#include <QLayout>

LabelWithEllipsis::LabelWithEllipsis(const QString &text, QWidget *parent)
    : QLabel(text, parent)
    , m_fullText(text)
{
}

void LabelWithEllipsis::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    setText(text);
    updateGeometry();
    // The layout gives the label its new room first: cut to the old text's room,
    // a longer text would stay cut when the room grows by no resize at all.
    if (isVisible() && parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->activate();
    elide();
}

QSize LabelWithEllipsis::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    const int shownWidth = fontMetrics().horizontalAdvance(text());
    return QSize(hint.width() - shownWidth + fontMetrics().horizontalAdvance(m_fullText) + 2, hint.height());
}

QSize LabelWithEllipsis::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    const int shownWidth = fontMetrics().horizontalAdvance(text());
    return QSize(qMax(0, hint.width() - shownWidth) + fontMetrics().horizontalAdvance(QChar(0x2026)) + 2,
                 hint.height());
}

void LabelWithEllipsis::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void LabelWithEllipsis::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, width() - 2);
    setText(shown);
    setToolTip(shown != m_fullText ? m_fullText : QString());
}
