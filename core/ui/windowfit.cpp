#include "core/ui/windowfit.h"

#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <vector>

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

QVector<int> sortedUnique(QVector<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The largest rectangles within the areas taken together: any rectangle within the
// areas lies within one of them. The areas' edges cut the desktop into cells, each
// wholly covered or not; a room is a block of covered cells that no larger one holds.
QVector<QRect> desktopRooms(const QVector<QRect> &areas)
{
    QVector<QRect> screens;
    for (const QRect &area : areas) {
        if (!area.isEmpty() && !screens.contains(area))
            screens.append(area);
    }
    if (screens.size() < 2)
        return screens;
    QVector<int> xs, ys;
    for (const QRect &area : screens) {
        xs << area.left() << area.left() + area.width();
        ys << area.top() << area.top() + area.height();
    }
    xs = sortedUnique(xs);
    ys = sortedUnique(ys);
    const int columns = xs.size() - 1;
    const int rows = ys.size() - 1;
    std::vector<char> covered(size_t(columns * rows), 0);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const QPoint corner(xs[c], ys[r]);
            covered[size_t(r * columns + c)] = std::any_of(
                screens.cbegin(), screens.cend(), [&corner](const QRect &area) { return area.contains(corner); });
        }
    }
    const auto blockCovered = [&](int left, int right, int top, int bottom) {
        for (int r = top; r < bottom; ++r) {
            for (int c = left; c < right; ++c) {
                if (!covered[size_t(r * columns + c)])
                    return false;
            }
        }
        return true;
    };
    QVector<QRect> blocks;
    for (int left = 0; left < columns; ++left) {
        for (int right = left + 1; right <= columns; ++right) {
            for (int top = 0; top < rows; ++top) {
                for (int bottom = top + 1; bottom <= rows; ++bottom) {
                    if (blockCovered(left, right, top, bottom))
                        blocks.append(QRect(QPoint(xs[left], ys[top]), QPoint(xs[right] - 1, ys[bottom] - 1)));
                }
            }
        }
    }
    QVector<QRect> rooms;
    for (const QRect &block : blocks) {
        const bool held = std::any_of(blocks.cbegin(), blocks.cend(), [&block](const QRect &other) {
            return other != block && other.contains(block);
        });
        if (!held)
            rooms.append(block);
    }
    return rooms;
}

// The screen a window shows on: its own once shown or placed on one; before that,
// its parent's, over which it opens.
const QScreen *windowScreen(const QWidget *window)
{
    if (!window)
        return nullptr;
    const QWidget *top = window->window();
    if (!top->isVisible()) {
        if (top->testAttribute(Qt::WA_Moved)) {
            if (const QScreen *placed = QGuiApplication::screenAt(top->frameGeometry().center()))
                return placed;
        }
        if (const QWidget *parent = top->parentWidget())
            return parent->window()->screen();
    }
    return top->screen();
}

// The frame margins a window had as its geometry was saved (left, top, right, bottom).
const char SavedFrameProperty[] = "quarrow_saved_frame";

// Where a window was put (its geometry restored, or centred) before it is on the
// screen: fits until then start from there. Its parts can ask for more room than
// they keep once they give way as it shows, and each fit for that room would push
// it further from its place.
const char KeptPlaceProperty[] = "quarrow_kept_place";

// Lets the place go once the window is on the screen, or hidden again.
class PlaceRelease : public QObject
{
public:
    explicit PlaceRelease(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_window && (event->type() == QEvent::Hide || m_window->testAttribute(Qt::WA_Mapped))) {
            // Taken first: clearing the property sends the window an event.
            QWidget *window = m_window;
            m_window = nullptr;
            window->removeEventFilter(this);
            window->setProperty(KeptPlaceProperty, QVariant());
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
};

void keepPlace(QWidget *window, const QPoint &place)
{
    if (window->testAttribute(Qt::WA_Mapped))
        return;
    const bool kept = window->property(KeptPlaceProperty).isValid();
    window->setProperty(KeptPlaceProperty, place);
    if (!kept)
        new PlaceRelease(window);
}

// Whether the window manager draws a frame around the window.
bool takesFrame(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// The window's frame margins; for a window not framed yet, those of the program's
// other framed windows (one not maximised, where there is one: a maximised window
// can lose its borders), as the window manager will frame it alike.
QMargins frameOf(const QWidget *window)
{
    const QMargins own = windowFrameMargins(window);
    if (!own.isNull() || window->testAttribute(Qt::WA_Mapped) || !takesFrame(window))
        return own;
    // Its frame as its geometry was saved, the best guess.
    const QVariantList saved = window->property(SavedFrameProperty).toList();
    if (saved.size() == 4)
        return {saved[0].toInt(), saved[1].toInt(), saved[2].toInt(), saved[3].toInt()};
    QMargins maximised;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows) {
        if (other == window || !other->isVisible() || !takesFrame(other))
            continue;
        const QMargins margins = windowFrameMargins(other);
        if (margins.isNull())
            continue;
        if (!(other->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return margins;
        maximised = margins;
    }
    return maximised;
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

QRect geometryWithinDesktop(const QRect &geometry, const QMargins &frame, const QSize &least,
                            const QVector<QRect> &areas, ScreenShare share)
{
    const QVector<QRect> rooms = desktopRooms(areas);
    if (rooms.isEmpty())
        return geometry;
    const QSize wanted = geometry.size().expandedTo(least);
    QRect best;
    std::tuple<bool, int, int> bestScore;
    bool found = false;
    for (const QRect &room : rooms) {
        const QRect fitted = geometryWithinArea(geometry, frame, least, room, share);
        const bool outside = !room.contains(fitted.marginsAdded(frame));
        const int lost = wanted.width() - fitted.width() + wanted.height() - fitted.height();
        const int moved = (fitted.topLeft() - geometry.topLeft()).manhattanLength();
        const std::tuple<bool, int, int> score(outside, lost, moved);
        if (!found || score < bestScore) {
            best = fitted;
            bestScore = score;
            found = true;
        }
    }
    return best;
}

bool liesWithin(const QRect &rect, const QVector<QRect> &areas)
{
    const QVector<QRect> rooms = desktopRooms(areas);
    return std::any_of(rooms.cbegin(), rooms.cend(), [&rect](const QRect &room) { return room.contains(rect); });
}

namespace {

// A screen's rectangle in the platform's pixels: Qt 5 keeps a screen's top left in
// them and scales only from there.
QRectF nativeRect(const QRect &rect, const QScreen *screen)
{
    const QPointF origin = screen->geometry().topLeft();
    const qreal factor = screen->devicePixelRatio();
    return {origin + (QPointF(rect.topLeft()) - origin) * factor, QSizeF(rect.size()) * factor};
}

// Whether the screens' device pixel ratios are Qt's own scaling (QT_SCALE_FACTOR, a
// screen's scale factor): their rectangles then meet in the platform's pixels, and
// at 200% two screens side by side lie apart in device-independent ones. Where the
// platform scales (a Retina screen), they would overlap: its pixels are Qt's.
bool scaledByQt(const QList<QScreen *> &screens)
{
    for (int i = 0; i < screens.size(); ++i) {
        for (int j = i + 1; j < screens.size(); ++j) {
            const QRectF one = nativeRect(screens[i]->geometry(), screens[i]);
            const QRectF other = nativeRect(screens[j]->geometry(), screens[j]);
            if (one.intersected(other).width() > 0.5 && one.intersected(other).height() > 0.5)
                return false;
        }
    }
    return true;
}

// The rectangle of from's device-independent pixels in those of to, in which a
// window on that screen has its geometry.
QRect betweenScreens(const QRect &rect, const QScreen *from, const QScreen *to)
{
    if (from == to || (qFuzzyCompare(from->devicePixelRatio(), 1.0) && qFuzzyCompare(to->devicePixelRatio(), 1.0)))
        return rect;
    const QRectF native = nativeRect(rect, from);
    const QPointF origin = to->geometry().topLeft();
    const qreal factor = to->devicePixelRatio();
    return QRectF(origin + (native.topLeft() - origin) / factor, native.size() / factor).toRect();
}

// The screen in whose pixels the window's geometry is.
const QScreen *referenceScreen(const QWidget *window)
{
    return window->window()->screen();
}

} // namespace

QRect availableArea(const QWidget *window)
{
    const QScreen *screen = windowScreen(window);
    if (!screen)
        return {};
    const QScreen *reference = referenceScreen(window);
    if (!reference || !scaledByQt(screen->virtualSiblings()))
        return screen->availableGeometry();
    return betweenScreens(screen->availableGeometry(), screen, reference);
}

QVector<QRect> desktopAreas(const QWidget *window)
{
    QVector<QRect> areas;
    const QScreen *screen = windowScreen(window);
    if (!screen)
        return areas;
    const QScreen *reference = referenceScreen(window);
    const QList<QScreen *> screens = screen->virtualSiblings();
    const bool mapped = reference && scaledByQt(screens);
    for (const QScreen *sibling : screens) {
        areas.append(mapped ? betweenScreens(sibling->availableGeometry(), sibling, reference)
                            : sibling->availableGeometry());
    }
    if (areas.isEmpty())
        areas.append(availableArea(window));
    return areas;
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
    return available.isEmpty() ? QSize() : largestSizeInArea(available, frameOf(window), share);
}

namespace {

void fitWindow(QWidget *window, ScreenShare share, LeastSize least, const QSize &kept, Placement placement)
{
    const QRect available = availableArea(window);
    if (available.isEmpty()
        || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QMargins frame = frameOf(window);
    const QSize most = largestSizeInArea(available, frame, share);
    const QSize held = window->minimumSize();
    if (least == LeastSize::GivesWay && (held.width() > most.width() || held.height() > most.height()))
        window->setMinimumSize(held.boundedTo(most));
    const QRect shown = window->geometry();
    const QVariant place = window->property(KeptPlaceProperty);
    const QRect from = place.isValid() ? QRect(place.toPoint(), shown.size()) : shown;
    const QSize leastSize = window->minimumSize().expandedTo(kept);
    QRect fitted;
    if (placement == Placement::Centred) {
        QRect outer = geometryWithinArea(from, frame, leastSize, available, share).marginsAdded(frame);
        outer.moveCenter(available.center());
        fitted = geometryWithinArea(outer.marginsRemoved(frame), frame, leastSize, available, share);
        keepPlace(window, fitted.topLeft());
    } else if (isPlaced(window)) {
        fitted = geometryWithinDesktop(from, frame, leastSize, desktopAreas(window), share);
    } else {
        // Only sized, for the screen it will open on.
        fitted = geometryWithinArea(from, frame, leastSize, available, share);
    }
    if (fitted.size() != shown.size())
        window->resize(fitted.size());
    if (fitted.topLeft() == shown.topLeft() || (!isPlaced(window) && placement != Placement::Centred))
        return;
    // A window moves by its frame's top left; one not framed yet would have the
    // frame the window manager gives it put there, and is placed by its inside.
    if (windowFrameMargins(window).isNull())
        window->setGeometry(fitted);
    else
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

bool restoreSavedGeometry(QWidget *window, const QByteArray &saved, QRect *savedFrame)
{
    if (!window || saved.isEmpty())
        return false;
    // QWidget::saveGeometry's layout (versions 1 to 3).
    QDataStream stream(saved);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal, geometry;
    qint32 screen = 0;
    quint8 maximized = 0, fullScreen = 0;
    qint32 screenWidth = 0;
    stream >> magic >> major >> minor >> frame >> normal >> screen >> maximized >> fullScreen;
    if (major > 1)
        stream >> screenWidth;
    if (major > 2)
        stream >> geometry;
    if (magic != 0x1D9D0CB || stream.status() != QDataStream::Ok || !normal.isValid())
        return false;
    // The state, and the check that the geometry was stored at this scale.
    if (!window->restoreGeometry(saved))
        return false;
    if (!frame.isValid())
        frame = normal;
    if (savedFrame)
        *savedFrame = frame;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return true;
    if (!geometry.isValid())
        geometry = normal;
    window->setGeometry(geometry);
    keepPlace(window, geometry.topLeft());
    // Fitted before the window manager frames it again, it counts that frame.
    if (!maximized && !fullScreen && frame.contains(geometry) && frame != geometry) {
        window->setProperty(SavedFrameProperty,
                            QVariantList{geometry.left() - frame.left(), geometry.top() - frame.top(),
                                         frame.right() - geometry.right(), frame.bottom() - geometry.bottom()});
    }
    return true;
}

void resizeWithinScreen(QWidget *window, const QSize &size, ScreenShare share)
{
    if (!window)
        return;
    const QSize most = largestWindowSize(window, share);
    window->resize(most.isEmpty() ? size : size.boundedTo(most));
    fitWindowToScreen(window, share);
}
