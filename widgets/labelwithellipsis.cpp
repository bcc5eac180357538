#include "widgets/labelwithellipsis.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLayout>

#include <cmath>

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
    // Measured from the whole text itself, never from the cut text shown: the two
    // measures of a text can differ by a pixel, and a room made for one would cut
    // the other again.
    return QSize(textWidth(m_fullText) + chromeWidth(), QLabel::sizeHint().height());
}

QSize LabelWithEllipsis::minimumSizeHint() const
{
    return QSize(textWidth(QString(QChar(0x2026))) + chromeWidth(), QLabel::minimumSizeHint().height());
}

void LabelWithEllipsis::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

int LabelWithEllipsis::textWidth(const QString &text) const
{
    // Rounded up: cutting measures the text in fractions of a pixel.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
}

int LabelWithEllipsis::chromeWidth() const
{
    // Frame, contents margins and margin on both sides, and two pixels of slack.
    return width() - contentsRect().width() + 2 * margin() + 2;
}

void LabelWithEllipsis::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, width() - chromeWidth());
    setText(shown);
    updateToolTip();
}

void LabelWithEllipsis::setOwnToolTip(const QString &tip)
{
    m_ownToolTip = tip;
    updateToolTip();
}

void LabelWithEllipsis::updateToolTip()
{
    QString tip = m_ownToolTip;
    if (text() != m_fullText)
        tip = m_ownToolTip.isEmpty() ? m_fullText : m_fullText + QLatin1Char('\n') + m_ownToolTip;
    if (toolTip() != tip)
        setToolTip(tip);
}
