/*
 * Draws separator lines over the finished grid, at the top of each listed row that exists and is
 * not hidden.
 */
#include "widgets/tablewidgetwithborders.h"

#include <QPainter>

TableWidgetWithBorders::TableWidgetWithBorders(QWidget *parent) : QTableWidget(parent)
{
    setTabKeyNavigation(false); // Tab leaves the table; the arrows move between cells
}

void TableWidgetWithBorders::setBorders(const QList<int> &rows)
{
    m_borders = rows;
}

void TableWidgetWithBorders::paintEvent(QPaintEvent *event)
{
    QTableWidget::paintEvent(event);
    if (m_borders.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().brush(QPalette::Dark), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int row : qAsConst(m_borders)) {
        if (row < 0 || row >= rowCount() || isRowHidden(row))
            continue;
        // The 2-pixel pen is centred on y, so for a row starting at 30 the line runs at 31 and
        // stays inside the row.
        const int y = rowViewportPosition(row) + 1;
        painter.drawLine(0, y, width(), y);
    }
}
