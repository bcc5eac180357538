#include "core/ui/windowfit.h"

#include <QScreen>
#include <QWidget>

namespace {

QSize extent(const QMargins &margins)
{
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// Placed by its own code (a geometry restored, a move) or shown on the screen: one
// that is neither is placed by its dialog or the window manager once it shows.
bool isPlaced(const QWidget *window)
{
    return window->testAttribute(Qt::WA_Moved) || window->testAttribute(Qt::WA_Mapped);
}

} // namespace

QSize largestSizeInArea(const QRect &available, const QMargins &frame, ScreenShare share)
{
    const QSize ofArea(int(share.across * available.width()), int(share.down * available.height()));
    return ofArea.boundedTo(available.size() - extent(frame)).expandedTo(QSize(1, 1));
}

QRect geometryWithinArea(const QRect &geometry, const QMargins &frame, const QSize &least, const QRect &available,
                         ScreenShare share)
{
    const QSize size = geometry.size().boundedTo(largestSizeInArea(available, frame, share)).expandedTo(least);
    QRect outer = QRect(geometry.topLeft(), size).marginsAdded(frame);
    // The right and bottom edges first: a window larger than the area keeps the top
    // left of its frame on it.
    if (outer.right() > available.right())
        outer.moveRight(available.right());
    if (outer.bottom() > available.bottom())
        outer.moveBottom(available.bottom());
    if (outer.left() < available.left())
        outer.moveLeft(available.left());
    if (outer.top() < available.top())
        outer.moveTop(available.top());
    return outer.marginsRemoved(frame);
}

QRect availableArea(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    return screen ? screen->availableGeometry() : QRect();
}

QMargins windowFrameMargins(const QWidget *window)
{
    if (!window)
        return {};
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QSize largestWindowSize(const QWidget *window, ScreenShare share)
{
    const QRect available = availableArea(window);
    return available.isEmpty() ? QSize() : largestSizeInArea(available, windowFrameMargins(window), share);
}

namespace {

void fitWindow(QWidget *window, ScreenShare share, LeastSize least, const QSize &kept, Placement placement)
{
    const QRect available = availableArea(window);
    if (available.isEmpty()
        || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QMargins frame = windowFrameMargins(window);
    const QSize most = largestSizeInArea(available, frame, share);
    const QSize held = window->minimumSize();
    if (least == LeastSize::GivesWay && (held.width() > most.width() || held.height() > most.height()))
        window->setMinimumSize(held.boundedTo(most));
    const QRect shown = window->geometry();
    QRect fitted = geometryWithinArea(shown, frame, window->minimumSize().expandedTo(kept), available, share);
    if (placement == Placement::Centred) {
        QRect outer = fitted.marginsAdded(frame);
        outer.moveCenter(available.center());
        fitted = geometryWithinArea(outer.marginsRemoved(frame), frame, fitted.size(), available, share);
    }
    if (fitted.size() != shown.size())
        window->resize(fitted.size());
    // A window moves by its frame's top left.
    if (fitted.topLeft() != shown.topLeft() && isPlaced(window))
        window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace

void fitWindowToScreen(QWidget *window, ScreenShare share, LeastSize least, Placement placement)
{
    fitWindow(window, share, least, QSize(), placement);
}

void fitWindowToScreen(QWidget *window, ScreenShare share, const QSize &kept)
{
    fitWindow(window, share, LeastSize::Holds, kept, Placement::Nearest);
}

void resizeWithinScreen(QWidget *window, const QSize &size, ScreenShare share)
{
    if (!window)
        return;
    const QSize most = largestWindowSize(window, share);
    window->resize(most.isEmpty() ? size : size.boundedTo(most));
    fitWindowToScreen(window, share);
}
