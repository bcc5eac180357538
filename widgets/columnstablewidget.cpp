/*
 * Sets up a grid that is edited in place and, while it has no rows, paints a placeholder and a
 * warning frame over it.
 */
#include "widgets/columnstablewidget.h"

#include "core/ui/widgethelpers.h"
#include "widgets/warningframe.h"

#include <QHeaderView>

ColumnsTableWidget::ColumnsTableWidget(QWidget *parent) : TableWidget(parent, false)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
}

ColumnsTableWidget::~ColumnsTableWidget() = default;

void ColumnsTableWidget::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the placeholder and the frame lie on top.
    TableWidget::paintEvent(event);
    if (rowCount() > 0)
        return;
    drawPlaceholderText(viewport(), QStringLiteral("No columns"), false);
    if (isEnabled())
        drawWarningFrame(viewport(), viewport()->rect().adjusted(0, 0, -1, -1));
}
