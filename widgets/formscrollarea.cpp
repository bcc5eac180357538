#include "widgets/formscrollarea.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QList>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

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

// A wheel turn or an arrow click moves by this many pixels, as in other scroll areas.
constexpr int ScrollStep = 20;

// Tells every scroll area of a form where the keyboard focus went, why, and where
// the user last clicked when the mouse, not the keyboard, was used last. The
// application's own notice of a focus change carries no reason, and a focus-in
// event goes to the control, not to the area around it; one watcher serves all.
class FocusWatcher : public QObject
{
public:
    static void follow(FormScrollArea *area)
    {
        static QPointer<FocusWatcher> watcher;
        if (!watcher) {
            watcher = new FocusWatcher(qApp);
            qApp->installEventFilter(watcher);
        }
        watcher->m_areas.removeAll(nullptr);
        watcher->m_areas.append(area);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (event->spontaneous())
                m_clickedAt = static_cast<QMouseEvent *>(event)->globalPos();
            break;
        case QEvent::KeyPress:
            if (event->spontaneous())
                m_clickedAt.reset();
            break;
        case QEvent::FocusIn:
            if (watched->isWidgetType()) {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                for (const QPointer<FormScrollArea> &area : qAsConst(m_areas)) {
                    if (area)
                        area->followFocus(static_cast<QWidget *>(watched), reason, m_clickedAt);
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;

    QList<QPointer<FormScrollArea>> m_areas;
    std::optional<QPoint> m_clickedAt;
};

} // namespace

int leastScrollBarHeight(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.subControls = QStyle::SC_All;
    option.maximum = 1;
    option.pageStep = 1;
    const int hinted = bar->sizeHint().height();
    option.rect = QRect(0, 0, bar->sizeHint().width(), hinted);
    QStyle *style = bar->style();
    const int groove = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar).height();
    const int handle = style->pixelMetric(QStyle::PM_ScrollBarSliderMin, &option, bar);
    return qBound(1, hinted - groove + handle, hinted);
}

FormScrollArea::FormScrollArea(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The form takes the background role and colours it would have outside (a
    // scroll area's viewport would give it the role of a text field's base).
    viewport()->setBackgroundRole(QPalette::NoRole);
    // The fields inside take the focus; the area is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(ScrollStep);
    horizontalScrollBar()->setSingleStep(ScrollStep);
    FocusWatcher::follow(this);
}

void FormScrollArea::setWidget(QWidget *form)
{
    if (m_form)
        m_form->removeEventFilter(this);
    m_form = form;
    if (!form)
        return;
    form->setParent(viewport());
    form->installEventFilter(this);
    form->show();
    layOutForm();
    updateGeometry();
}

QSize FormScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    if (!m_form)
        return QAbstractScrollArea::sizeHint();
    const QSize hint = m_form->sizeHint().expandedTo(m_form->minimumSizeHint());
    return hint + QSize(frame, frame + m_wrapping);
}

QSize FormScrollArea::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    if (!m_form)
        return QAbstractScrollArea::minimumSizeHint();
    // Wide enough for the form beside the scroll bar, where there is room for it.
    const QSize least = m_form->minimumSizeHint();
    const int shortest = m_shortestRoom >= 0 ? m_shortestRoom : shortestHeight();
    const int height = qMin(least.height() + m_wrapping + frame, qMax(m_room, shortest));
    const int width = least.width() + verticalScrollBar()->sizeHint().width() + frame;
    const int shortestWidth = qMin(width, 2 * verticalScrollBar()->sizeHint().width() + frame);
    return QSize(qMin(width, qMax(m_widthRoom, shortestWidth)), height);
}

int FormScrollArea::shortestHeight() const
{
    const int least = m_form ? m_form->minimumSizeHint().height() + m_wrapping : 0;
    return qMin(least, leastScrollBarHeight(verticalScrollBar())) + 2 * frameWidth();
}

void FormScrollArea::setRoom(int height)
{
    if (height == m_room)
        return;
    m_room = height;
    updateGeometry();
}

void FormScrollArea::setShortestRoom(int height)
{
    if (height == m_shortestRoom)
        return;
    m_shortestRoom = height;
    updateGeometry();
}

void FormScrollArea::setWidthRoom(int width)
{
    if (width == m_widthRoom)
        return;
    m_widthRoom = width;
    updateGeometry();
}

void FormScrollArea::showControl(QWidget *control)
{
    if (!m_form || !control || !m_form->isAncestorOf(control))
        return;
    const QPoint at = control->mapTo(m_form, QPoint(0, 0));
    scrollToShow(verticalScrollBar(), at.y(), at.y() + control->height(), viewport()->height());
    scrollToShow(horizontalScrollBar(), at.x(), at.x() + control->width(), viewport()->width());
}

void FormScrollArea::revealControl(QWidget *control)
{
    if (!m_form || !control || !m_form->isAncestorOf(control))
        return;
    const QRect at(control->mapTo(m_form, QPoint(0, 0)), control->size());
    const QRect view(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
    if (at.intersects(view) || at.right() < view.left() || at.left() > view.right())
        return;
    scrollToShow(verticalScrollBar(), at.top(), at.bottom() + 1, viewport()->height());
}

bool FormScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The form's rows changed: the layout holding the area asks again for its size,
    // and the form takes its new least size.
    if (watched == m_form && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        layOutForm();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void FormScrollArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOutForm();
}

void FormScrollArea::scrollContentsBy(int, int)
{
    if (m_form)
        m_form->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void FormScrollArea::layOutForm()
{
    if (!m_form)
        return;
    // A strip below the shortest height shows no scroll bars, which would squeeze
    // or fill it; the wheel and the keyboard focus still scroll it.
    const Qt::ScrollBarPolicy bars = height() < shortestHeight() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(bars);
    setHorizontalScrollBarPolicy(bars);
    // The form fills the view, and scrolls where the view is smaller than it can be.
    const QSize view = viewport()->size();
    const QSize least = m_form->minimumSizeHint().expandedTo(m_form->minimumSize());
    QSize size = view.expandedTo(least).boundedTo(m_form->maximumSize());
    // Wrapped texts and rows take more lines the narrower the form: what they add to
    // its height, as much as the form may give up beside them.
    const auto wrapping = [this](int width) {
        const int unwrapped = m_form->sizeHint().width();
        if (!m_form->hasHeightForWidth() || width >= unwrapped)
            return 0;
        return qMax(0, m_form->heightForWidth(width) - m_form->heightForWidth(unwrapped));
    };
    size.setHeight(qMax(size.height(), qMin(least.height() + wrapping(size.width()), m_form->maximumHeight())));
    // The height asked for is the form's at the width the area gives it without a
    // scroll bar beside: whether one shows does not change what the area asks for.
    // Not yet laid out, the area has no width of its own to tell.
    const int more = testAttribute(Qt::WA_Resized) ? wrapping(qMax(width() - 2 * frameWidth(), least.width())) : 0;
    if (more != m_wrapping) {
        m_wrapping = more;
        updateGeometry();
    }
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setRange(0, qMax(0, size.height() - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, qMax(0, size.width() - view.width()));
    m_form->setGeometry(-horizontalScrollBar()->value(), -verticalScrollBar()->value(), size.width(),
                        size.height());
}

void FormScrollArea::followFocus(QWidget *control, Qt::FocusReason reason, const std::optional<QPoint> &clickedAt)
{
    if (!m_form || !control || !m_form->isAncestorOf(control))
        return;
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        // The whole field, not only its text cursor.
        showControl(control);
        break;
    case Qt::OtherFocusReason: {
        // Given by the program: after a click on the form (a button that steps to
        // the next row of a table) the form stays put under the mouse; otherwise it
        // moves only where the control does not show at all.
        if (clickedAt && viewport()->rect().contains(viewport()->mapFromGlobal(*clickedAt)))
            break;
        const QRect view(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
        if (!view.intersects(QRect(control->mapTo(m_form, QPoint(0, 0)), control->size())))
            showControl(control);
        break;
    }
    default:
        // Clicked, or back from a popup or another window: the control is where
        // the user sees it, and moving the form would move it from under the mouse.
        break;
    }
}
