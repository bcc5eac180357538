/*
 * Shows sample lines of a fixed-width file as plain text and paints the column layout over them.
 * setLines replaces the text and puts the ruler rows in front of it, while setWidths and
 * setSelectedColumns only store their lists and ask for a repaint. paintEvent and mousePressEvent
 * both find a column by adding up widths times the character width measured in the constructor, so
 * a click lands in the column drawn under it only while the two sums stay alike.
 */
#include "panes/fixedwidthpreviewwidget.h"

#include "core/ui/uihelpers.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

FixedWidthPreviewWidget::FixedWidthPreviewWidget(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    document()->setDocumentMargin(0);
    QFont mono = font();
    mono.setFamily(QStringLiteral("Courier New"));
    mono.setFixedPitch(true);
    mono.setStyleHint(QFont::Monospace);
    setFont(mono);
    const QFontMetricsF metrics(mono);
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    m_lineHeight = metrics.height();
    // A tab takes one character cell like any other character, so text after it still lines up
    // with the ruler and the boundaries.
    setTabStopDistance(m_charWidth);
    connect(horizontalScrollBar(), &QScrollBar::sliderMoved, this, &FixedWidthPreviewWidget::onScrolled);
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &FixedWidthPreviewWidget::onScrolled);
}

void FixedWidthPreviewWidget::setLines(const QStringList &lines)
{
    int longest = 0;
    for (const QString &line : lines)
        longest = qMax(longest, int(line.size()));
    QStringList text;
    // One ruler row per decimal place, read downwards and counted from 1. With a longest line of
    // 12 the hundreds row is skipped, the tens row is 000000000111 and the units row 123456789012.
    // Without any text there is no ruler.
    for (int divisor : {100, 10, 1}) {
        if (longest < divisor)
            continue;
        QString ruler(longest, QLatin1Char('0'));
        for (int k = 1; k <= longest; ++k)
            ruler[k - 1] = QChar(QLatin1Char('0').unicode() + (k / divisor) % 10);
        text.append(ruler);
    }
    m_rulerLines = text.size();
    text.append(lines);
    setPlainText(text.join(QLatin1Char('\n')));
}

void FixedWidthPreviewWidget::setWidths(const QList<int> &widths)
{
    m_widths = widths;
    viewport()->update();
}

void FixedWidthPreviewWidget::setSelectedColumns(const QList<int> &columns)
{
    m_selected = columns;
    viewport()->update();
}

void FixedWidthPreviewWidget::onScrolled()
{
    viewport()->update();
}

void FixedWidthPreviewWidget::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    const double w = viewport()->width();
    const double h = viewport()->height();
    if (m_rulerLines > 0) {
        // The vertical scroll value of a QPlainTextEdit counts lines, not pixels: with 2 ruler
        // rows and a scroll value of 1, the band is one line high.
        const double y = (m_rulerLines - verticalScrollBar()->value()) * m_lineHeight;
        painter.setPen(QPen(Qt::darkGray, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        QColor grey(Qt::lightGray);
        grey.setAlpha(100);
        painter.setBrush(grey);
        painter.drawRect(QRectF(0, 0, w, y));
        if (y >= 0 && y <= h)
            painter.drawLine(QPointF(0, y), QPointF(w, y));
    }
    if (m_widths.isEmpty())
        return;
    const QColor highlight = highlightColor();
    QColor shade = highlight;
    shade.setAlpha(100);
    painter.setPen(QPen(highlight, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(shade);
    // Boundaries are in viewport pixels. Widths 3 and 5 at 8 pixels a character, scrolled by 10,
    // start at -10 and end at 14 and 54.
    double x = -horizontalScrollBar()->value();
    for (int i = 0; i < m_widths.size(); ++i) {
        const double left = x;
        x += m_widths.at(i) * m_charWidth;
        if (m_selected.contains(i))
            painter.drawRect(QRectF(left, 0, x - left, h));
        if (x >= 0 && x <= w)
            painter.drawLine(QPointF(x, 0), QPointF(x, h));
    }
    QColor beyond(Qt::lightGray);
    beyond.setAlpha(100);
    painter.setBrush(beyond);
    painter.drawRect(QRectF(x, 0, w - x, h));
}

void FixedWidthPreviewWidget::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
    const double x = event->pos().x() + horizontalScrollBar()->value();
    double left = 0.0;
    for (int i = 0; i < m_widths.size(); ++i) {
        const double right = left + m_widths.at(i) * m_charWidth;
        // Both ends count, so a click exactly on a shared boundary goes to the column on its left.
        // A click beyond the last column emits nothing.
        if (left <= x && x <= right) {
            emit colClicked(i, event->modifiers() & Qt::ShiftModifier);
            return;
        }
        left = right;
    }
}
