#include "core/ui/messagetext.h"

#include "core/ui/windowfit.h"

#include <QLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace {

// Wider than any text a line holds unwrapped.
constexpr qreal Unbounded = 1.0e6;

// Lays the text out in lines at most width wide (unwrapped when negative) and
// returns the size they take.
QSizeF layOut(QTextLayout &layout, int width)
{
    // A line break of the text ends a line in the layout only as a line separator;
    // the text given to the layout is the layout's own, never the label's.
    QString text = layout.text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    QTextOption option;
    option.setWrapMode(width < 0 ? QTextOption::ManualWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Spaced as a label spaces its lines: the font's leading between them, each on
    // a whole pixel.
    const qreal leading = QFontMetricsF(layout.font()).leading();
    layout.beginLayout();
    qreal height = -leading;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width < 0 ? Unbounded : qMax(1, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, qMax<qreal>(0, height)};
}

} // namespace

QStringList wrappedLines(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    layOut(layout, width);
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        if (part.endsWith(QLatin1Char('\n')))
            part.chop(1);
        lines.append(part);
    }
    return lines;
}

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize WrappingLabel::extent() const
{
    // A style sheet's border, padding and margin count once it is applied.
    ensurePolished();
    return size() - contentsRect().size() + QSize(2 * margin(), 2 * margin());
}

QSize WrappingLabel::textSize(int width) const
{
    QTextLayout layout(text(), font());
    const QSizeF size = layOut(layout, width);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize WrappingLabel::sizeHint() const
{
    return textSize(-1) + extent();
}

QSize WrappingLabel::minimumSizeHint() const
{
    if (!wordWrap())
        return sizeHint();
    return QSize(fontMetrics().maxWidth(), textSize(-1).height()) + extent();
}

int WrappingLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    const QSize extra = extent();
    return textSize(width - extra.width()).height() + extra.height();
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout(text(), font());
    layOut(layout, wordWrap() ? area.width() : -1);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, area.topLeft());
}

MessageTextArea::MessageTextArea(QLabel *label, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("m_messageArea"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    label->setWordWrap(true);
    setWidget(label);
}

QLabel *MessageTextArea::label() const
{
    return qobject_cast<QLabel *>(widget());
}

void MessageTextArea::fitToRoom(const QSize &room)
{
    QLabel *text = label();
    if (!text)
        return;
    // The text shows within the area's frame: a style sheet gives the area a border
    // and padding even where it has no frame of its own.
    ensurePolished();
    const QMargins margins = contentsMargins() + viewportMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize inside = (room - frame).expandedTo(QSize(1, 1));
    // Measured unwrapped, as it reads best where it fits.
    text->setWordWrap(false);
    const QSize natural = text->sizeHint();
    text->setWordWrap(true);
    QSize size = natural;
    bool scrolls = false;
    if (natural.width() > inside.width() || natural.height() > inside.height()) {
        size.setWidth(qMin(natural.width(), inside.width()));
        size.setHeight(text->heightForWidth(size.width()));
        scrolls = size.height() > inside.height();
        if (scrolls) {
            // The bar, as the style draws it, takes its width from the text's.
            int bar = verticalScrollBar()->sizeHint().width();
            if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
                bar += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, this);
            size = QSize(qMin(natural.width() + bar, inside.width()), inside.height());
        }
    }
    // A bar shown while the window was still small would stay: the text's height is
    // taken at the width the bar leaves it.
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_fitted = (size + frame).expandedTo(QSize(1, 1));
    setMinimumSize(m_fitted);
    updateGeometry();
}

void MessageTextArea::fitToWindowRoom()
{
    QWidget *owner = window();
    QLayout *layout = owner->layout();
    const QSize most = largestWindowSize(owner);
    if (!layout || most.isEmpty())
        return;
    // What the other parts take, measured with the text as large as the window can
    // be: then no part beside or below it is wider or taller than it.
    m_fitted = most;
    setMinimumSize(most);
    layout->invalidate();
    QSize whole = layout->totalMinimumSize();
    if (layout->hasHeightForWidth())
        whole.setHeight(layout->totalHeightForWidth(whole.width()));
    fitToRoom((most - (whole - most)).expandedTo(QSize(1, 1)));
    layout->invalidate();
}

QSize MessageTextArea::sizeHint() const
{
    return m_fitted.isValid() ? m_fitted : QScrollArea::sizeHint();
}
