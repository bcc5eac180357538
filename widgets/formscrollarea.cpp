#include "widgets/formscrollarea.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>

namespace {

// Scrolls so that the span from start to end shows, its start first when it is
// larger than the view.
void scrollToShow(QScrollBar *bar, int start, int end, int view)
{
    if (start < bar->value())
        bar->setValue(start);
    else if (end > bar->value() + view)
        bar->setValue(qMin(start, end - view));
}

} // namespace

FormScrollArea::FormScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The fields inside take the focus; the area is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, &FormScrollArea::onFocusChanged);
}

QSize FormScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const QWidget *form = widget();
    if (!form)
        return QScrollArea::sizeHint();
    return form->sizeHint().expandedTo(form->minimumSizeHint()) + QSize(frame, frame);
}

QSize FormScrollArea::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    const QWidget *form = widget();
    if (!form)
        return QScrollArea::minimumSizeHint();
    // Wide enough for the form beside the scroll bar.
    const QSize least = form->minimumSizeHint();
    const int height = qMin(least.height() + frame, qMax(m_room, shortestHeight()));
    return QSize(least.width() + verticalScrollBar()->sizeHint().width() + frame, height);
}

int FormScrollArea::shortestHeight() const
{
    const QWidget *form = widget();
    const int least = form ? form->minimumSizeHint().height() : 0;
    return qMin(least, verticalScrollBar()->sizeHint().height()) + 2 * frameWidth();
}

void FormScrollArea::setRoom(int height)
{
    if (height == m_room)
        return;
    m_room = height;
    updateGeometry();
}

bool FormScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The form's rows changed: the layout holding the area asks again for its size.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

void FormScrollArea::onFocusChanged(QWidget *, QWidget *now)
{
    QWidget *form = widget();
    if (!now || !form || !form->isAncestorOf(now))
        return;
    // The whole field, not only its text cursor as ensureWidgetVisible would.
    const QPoint at = now->mapTo(form, QPoint(0, 0));
    scrollToShow(verticalScrollBar(), at.y(), at.y() + now->height(), viewport()->height());
    scrollToShow(horizontalScrollBar(), at.x(), at.x() + now->width(), viewport()->width());
}
