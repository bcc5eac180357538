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
    const QSize least = form->minimumSizeHint();
    const QScrollBar *bar = verticalScrollBar();
    // Short enough for any screen, never taller than the whole form needs; wide
    // enough for the form beside the scroll bar.
    const int height = qMin(least.height(), bar->sizeHint().height());
    return QSize(least.width() + bar->sizeHint().width() + frame, height + frame);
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
