/*
 * Paints a miniature of a whole table's height beside it and turns mouse positions on it back into
 * rows. The bands for marked rows are costly enough to be cached in a pixmap, which is rebuilt on
 * a colour change, a resize or an explicit updatePixmap call. Scrolling the view only triggers a
 * repaint, which lays the outline of the visible rows over the cached bands. The view is held by a
 * guarded pointer, so each use checks it for null, as the view may be destroyed first.
 */
#include "analysis/diffsoverview.h"

#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

DiffsOverview::DiffsOverview(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("m_diffsOverview"));
    setFixedWidth(30);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    if (effectiveUiTheme() == 1) {
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        setAutoFillBackground(true);
    }
    setToolTip(tr("Difference overview. Click or drag to navigate."));
}

DiffsOverview::~DiffsOverview() = default;

void DiffsOverview::setView(DataTableView *view)
{
    m_view = view;
    if (view)
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DiffsOverview::onViewScrolled);
}

void DiffsOverview::setColor(const QColor &color)
{
    m_color = color;
    updatePixmap();
    update();
}

// One pixel short each way, because drawRect with a thin pen draws its right and bottom edges one
// pixel beyond the rectangle's size.
QRect DiffsOverview::stripRect() const
{
    return rect().adjusted(0, 0, -1, -1);
}

void DiffsOverview::updatePixmap()
{
    const DataTableModel *model = m_view ? m_view->dataModel() : nullptr;
    if (!model)
        return;
    WaitCursor wait;
    const QRect strip = stripRect();
    // At least 1 x 1, since a null pixmap is what tells paintEvent that nothing has been built
    // yet.
    m_pixmap = QPixmap(qMax(1, strip.width()), qMax(1, strip.height()));
    // Filled before the row count is tested, so an emptied table clears its old bands.
    m_pixmap.fill(palette().color(QPalette::Window));
    const int rows = model->rowCount();
    if (rows <= 0)
        return;
    const double scale = double(m_pixmap.height()) / rows;
    QPainter painter(&m_pixmap);
    painter.setPen(m_color);
    painter.setBrush(m_color);
    // At least one pixel high: one row of 100000 on a strip of 500 scales to 0.005 and would
    // otherwise vanish.
    const auto paintRun = [&](int first, int length) {
        painter.drawRect(QRect(0, qRound(first * scale), m_pixmap.width(), qMax(1, qRound(length * scale))));
    };
    // Runs of consecutive marked rows, from the marks alone: a table of millions of
    // rows with a few differences costs a few steps.
    int runStart = -1;
    int runEnd = -1;
    for (int r : model->markedRows()) {
        if (r < 0 || r >= rows)
            continue;
        // A gap closes the current run. Marks 3, 4, 5, 9 give paintRun(3, 3) here and paintRun(9,
        // 1) after the loop.
        if (r != runEnd + 1 || runStart < 0) {
            if (runStart >= 0)
                paintRun(runStart, runEnd - runStart + 1);
            runStart = r;
        }
        runEnd = r;
    }
    if (runStart >= 0)
        paintRun(runStart, runEnd - runStart + 1);
}

void DiffsOverview::scrollToY(int y)
{
    const DataTableModel *model = m_view ? m_view->dataModel() : nullptr;
    const int height = stripRect().height();
    if (!model || height <= 0)
        return;
    const int row = qRound(model->rowCount() * (double(y) / height));
    // A drag may continue outside the widget, giving rows out of range; these are ignored. Within
    // it, y 150 of 300 with 1000 rows gives row 500.
    if (row < 0 || row >= model->rowCount())
        return;
    m_view->scrollTo(model->cellIndex(row, 0), QAbstractItemView::EnsureVisible);
}

void DiffsOverview::onViewScrolled()
{
    update();
}

void DiffsOverview::mousePressEvent(QMouseEvent *event)
{
    scrollToY(event->pos().y());
}

void DiffsOverview::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        scrollToY(event->pos().y());
}

void DiffsOverview::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_pixmap.isNull())
        updatePixmap();
    const QColor frame = effectiveUiTheme() == 1 ? Qt::black : Qt::white;
    const QRect strip = stripRect();
    QPainter painter(this);
    const DataTableModel *model = m_view ? m_view->dataModel() : nullptr;
    if (model) {
        painter.drawPixmap(strip, m_pixmap);
        const int rows = model->rowCount();
        if (rows > 0) {
            const int top = qMax(0, m_view->indexAt(QPoint(0, 0)).row());
            const QModelIndex below = m_view->indexAt(QPoint(0, m_view->viewport()->height()));
            // Past the table's end the band reaches its last row.
            const int bottom = below.isValid() ? below.row() : rows - 1;
            const double scale = double(strip.height()) / rows;
            painter.setPen(QPen(frame, 1));
            painter.setBrush(Qt::NoBrush);
            // Inset to stay clear of the outer frame. With 1000 rows on a strip of 200, visible
            // rows 100 to 149 give top 20 and height 10.
            painter.drawRect(QRect(1, qRound(top * scale), strip.width() - 3,
                                   qMax(1, qRound((bottom - top + 1) * scale))));
        }
    }
    painter.setPen(QPen(frame, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(strip);
}

void DiffsOverview::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The bands are scaled to the strip's height, so the cached pixmap no longer fits.
    updatePixmap();
    update();
}
