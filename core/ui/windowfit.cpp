#include "core/ui/windowfit.h"

#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

// The farthest a window's edge, and the largest size, that any desktop can hold:
// Qt's largest window size. A value beyond it comes from elsewhere (a damaged
// settings file) and is brought within it before any sum is taken.
constexpr int Farthest = QWIDGETSIZE_MAX;

// The number of pixels from first to last, taken without overflow.
qint64 span(int first, int last)
{
    return qint64(last) - first + 1;
}

QRect withinReach(const QRect &rect)
{
    const auto size = [](int first, int last) { return int(qBound<qint64>(0, span(first, last), Farthest)); };
    return {qBound(-Farthest, rect.left(), Farthest), qBound(-Farthest, rect.top(), Farthest),
            size(rect.left(), rect.right()), size(rect.top(), rect.bottom())};
}

QSize withinReach(const QSize &size)
{
    return size.boundedTo(QSize(Farthest, Farthest));
}

QMargins withinReach(const QMargins &margins)
{
    const auto bounded = [](int margin) { return qBound(-Farthest, margin, Farthest); };
    return {bounded(margins.left()), bounded(margins.top()), bounded(margins.right()), bounded(margins.bottom())};
}

// Whether a stored rectangle can be a window's on some desktop: not empty, its
// edges and size within reach.
bool canBeOnADesktop(const QRect &rect)
{
    const auto within = [](int first, int last) {
        return first >= -Farthest && last <= Farthest && first <= last && span(first, last) <= Farthest;
    };
    return within(rect.left(), rect.right()) && within(rect.top(), rect.bottom());
}

QVector<int> sortedUnique(QVector<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The largest rectangles within the areas taken together: any rectangle within the
// areas lies within one of them. The areas' edges cut the desktop into cells, each
// wholly covered or not; a room is a block of covered cells that cannot grow in any
// direction. For each band of rows the columns covered all the way down make runs,
// each as wide as it can be; a run is a room where the row above and the row below
// the band do not cover it whole.
QVector<QRect> roomsOf(const QVector<QRect> &areas)
{
    QVector<QRect> screens;
    for (const QRect &area : areas) {
        const QRect reachable = withinReach(area);
        if (!reachable.isEmpty() && !screens.contains(reachable))
            screens.append(reachable);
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
    std::vector<char> covered(size_t(columns) * size_t(rows), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QPoint corner(xs[c], ys[r]);
            covered[size_t(r) * columns + c] = std::any_of(
                screens.cbegin(), screens.cend(), [&corner](const QRect &area) { return area.contains(corner); });
        }
    }
    const auto rowCovers = [&](int row, int left, int right) {
        const auto first = covered.cbegin() + std::ptrdiff_t(row) * columns;
        return std::all_of(first + left, first + right, [](char cell) { return cell != 0; });
    };
    QVector<QRect> rooms;
    std::vector<char> down(size_t(columns), 0);
    for (int top = 0; top < rows; ++top) {
        std::fill(down.begin(), down.end(), 1);
        for (int bottom = top; bottom < rows; ++bottom) {
            bool any = false;
            for (int c = 0; c < columns; ++c) {
                down[size_t(c)] = down[size_t(c)] && covered[size_t(bottom) * columns + c];
                any = any || down[size_t(c)];
            }
            if (!any)
                break;
            for (int left = 0; left < columns;) {
                if (!down[size_t(left)]) {
                    ++left;
                    continue;
                }
                int right = left;
                while (right < columns && down[size_t(right)])
                    ++right;
                const bool grows = (top > 0 && rowCovers(top - 1, left, right))
                                   || (bottom + 1 < rows && rowCovers(bottom + 1, left, right));
                if (!grows)
                    rooms.append(QRect(QPoint(xs[left], ys[top]), QPoint(xs[right] - 1, ys[bottom + 1] - 1)));
                left = right;
            }
        }
    }
    return rooms;
}

// The rooms of the desktops fitted last. They change only with the screens (one
// added or removed, its geometry or available area changed), while a window is
// fitted at every change of its least size: each set of areas has its rooms
// computed once, the first time a window is fitted to it. A few sets are kept, one
// for the pixels of each screen a window can be on.
QVector<QRect> desktopRooms(const QVector<QRect> &areas)
{
    struct Desktop
    {
        QVector<QRect> areas;
        QVector<QRect> rooms;
    };
    static std::vector<Desktop> fitted;
    const auto known = std::find_if(fitted.begin(), fitted.end(),
                                    [&areas](const Desktop &desktop) { return desktop.areas == areas; });
    if (known != fitted.end()) {
        std::rotate(fitted.begin(), known, known + 1);
        return fitted.front().rooms;
    }
    constexpr size_t Kept = 4;
    if (fitted.size() == Kept)
        fitted.pop_back();
    fitted.insert(fitted.begin(), Desktop{areas, roomsOf(areas)});
    return fitted.front().rooms;
}

QVector<DesktopScreen> desktopScreens(const QList<QScreen *> &screens)
{
    QVector<DesktopScreen> described;
    described.reserve(screens.size());
    for (const QScreen *screen : screens)
        described.append({screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()});
    return described;
}

// Where a window was put (its geometry restored, centred, or placed over its
// parent), and at what size, before it is on the screen: fits until then start
// from there. Its parts can ask for more room than they keep once they give way as
// it shows (a dialog whose parts then scroll), and each fit for that room would
// push it further from its place, or keep it at that room, over two screens. And
// the window system can report it meanwhile where it was made, at the desktop's
// top left, on whichever screen is there.
const char KeptPlaceProperty[] = "quarrow_kept_place";

// The screen a window shows on, in whose pixels its geometry is: its own once
// shown; before that, the one its place lies on where it was placed (as Qt shows it
// there), or its parent's, over which it opens. (Qt gives a dialog not shown yet
// its parent's screen, wherever it was placed.) A window is not shown until its
// native window is: while its show event is handled it still lies where it was
// made, at the desktop's top left, on whichever screen is there, and a dialog is
// placed over its parent only after. A window whose place is kept is on the screen
// of that place until it is mapped, whatever the window system reports meanwhile.
QScreen *windowScreen(const QWidget *window)
{
    if (!window)
        return nullptr;
    const QWidget *top = window->window();
    const QWindow *native = top->windowHandle();
    const QVariant kept = top->testAttribute(Qt::WA_Mapped) ? QVariant() : top->property(KeptPlaceProperty);
    if (!top->isVisible() || (native && !native->isVisible()) || kept.isValid()) {
        if (top->testAttribute(Qt::WA_Moved) || kept.isValid()) {
            const QList<QScreen *> screens = QGuiApplication::screens();
            const QRect frame = kept.isValid() ? kept.toRect() : top->frameGeometry();
            const int placed = screenOfPlacedFrame(frame, desktopScreens(screens));
            if (placed >= 0)
                return screens.at(placed);
        }
        if (const QWidget *parent = top->parentWidget())
            return parent->window()->screen();
    }
    return top->screen();
}

// Set on a window whose least size gave way to its screen's.
const char GivenWayProperty[] = "quarrow_least_size_given_way";

// The frame margins a window had as its geometry was saved (left, top, right, bottom).
const char SavedFrameProperty[] = "quarrow_saved_frame";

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

void keepPlace(QWidget *window, const QRect &place)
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

// geometryWithinArea on values within reach, whose sums cannot overflow.
QRect fitWithin(const QRect &geometry, const QMargins &frame, const QSize &least, const QRect &available,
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

// The index of the area that holds the middle of the frame, else of the one that
// holds most of it: the screen the window is on, as Qt tells it. -1 for none.
int areaOfFrame(const QRect &frame, const QVector<QRect> &areas)
{
    int holding = -1;
    qint64 most = 0;
    for (int i = 0; i < areas.size(); ++i) {
        if (areas[i].contains(frame.center()))
            return i;
        const QRect common = areas[i].intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > most) {
            holding = i;
            most = area;
        }
    }
    return holding;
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
    return fitWithin(withinReach(geometry), withinReach(frame), withinReach(least), withinReach(available), share);
}

QRect geometryWithinDesktop(const QRect &geometry, const QMargins &frame, const QSize &least,
                            const QVector<QRect> &areas, ScreenShare share, LeastSize rule)
{
    const QVector<QRect> rooms = desktopRooms(areas);
    if (rooms.isEmpty())
        return geometry;
    const QRect from = withinReach(geometry);
    const QMargins margins = withinReach(frame);
    const QSize leastSize = withinReach(least);
    const QSize wanted = from.size().expandedTo(leastSize);
    QVector<QRect> screens;
    screens.reserve(areas.size());
    for (const QRect &area : areas)
        screens.append(withinReach(area));
    const QRect ownScreen = screens.value(areaOfFrame(from.marginsAdded(margins), screens));
    // A share below the whole area is a share of one screen: such a window (a dialog)
    // keeps to one screen where one can hold it, never spread over two.
    const bool oneScreen = share.across < 1.0 || share.down < 1.0;
    // A screen's area is a room of its own, though a larger rectangle over two
    // screens holds it (two screens of one height side by side).
    QVector<QRect> candidates = rooms;
    for (const QRect &screen : qAsConst(screens)) {
        if (!screen.isEmpty() && !candidates.contains(screen))
            candidates.append(screen);
    }
    QRect best;
    // Compared in order, the smaller the better.
    using Score = std::tuple<bool, bool, bool, bool, qint64, qint64>;
    Score bestScore;
    bool found = false;
    for (const QRect &room : qAsConst(candidates)) {
        const QRect fitted = fitWithin(from, margins, leastSize, room, share);
        const QRect outer = fitted.marginsAdded(margins);
        const bool outside = !room.contains(outer);
        const qint64 lost = qint64(wanted.width()) - fitted.width() + qint64(wanted.height()) - fitted.height();
        const qint64 moved = qAbs(qint64(fitted.left()) - from.left()) + qAbs(qint64(fitted.top()) - from.top());
        Score score;
        if (oneScreen) {
            const bool spread = std::none_of(screens.cbegin(), screens.cend(),
                                             [&outer](const QRect &screen) { return screen.contains(outer); });
            // Whole where one screen holds it, then as near as it can stay.
            score = rule == LeastSize::GivesWay ? Score{outside, spread, lost > 0, false, moved, lost}
                                                : Score{outside, spread, false, false, lost, moved};
        } else {
            // Where it lies within the desktop, it stays; moved, it comes within the
            // screen it is on where that holds it, else as near it as it can.
            const bool stays = lost == 0 && moved == 0;
            score = Score{outside, !stays, !ownScreen.contains(outer), !ownScreen.intersects(outer), lost, moved};
        }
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
    if (!canBeOnADesktop(rect))
        return false;
    const QVector<QRect> rooms = desktopRooms(areas);
    return std::any_of(rooms.cbegin(), rooms.cend(), [&rect](const QRect &room) { return room.contains(rect); });
}

namespace {

// A screen's rectangle in the platform's pixels.
QRectF nativeRect(const QRect &rect, const DesktopScreen &screen)
{
    const QPointF origin = screen.geometry.topLeft();
    return {origin + (QPointF(rect.topLeft()) - origin) * screen.ratio, QSizeF(rect.size()) * screen.ratio};
}

// Whether the screens' device pixel ratios are Qt's own scaling (QT_SCALE_FACTOR, a
// screen's scale factor): their rectangles then meet in the platform's pixels, and
// at 200% two screens side by side lie apart in device-independent ones. Where the
// platform scales (a Retina screen), they would overlap: its pixels are Qt's.
bool scaledByQt(const QVector<DesktopScreen> &screens)
{
    for (int i = 0; i < screens.size(); ++i) {
        for (int j = i + 1; j < screens.size(); ++j) {
            const QRectF common =
                nativeRect(screens[i].geometry, screens[i]).intersected(nativeRect(screens[j].geometry, screens[j]));
            if (common.width() > 0.5 && common.height() > 0.5)
                return false;
        }
    }
    return true;
}

// The rectangle of from's device-independent pixels in those of to.
QRect betweenScreens(const QRect &rect, const DesktopScreen &from, const DesktopScreen &to)
{
    if (from.geometry.topLeft() == to.geometry.topLeft() && qFuzzyCompare(from.ratio, to.ratio))
        return rect;
    const QRectF native = nativeRect(rect, from);
    const QPointF origin = to.geometry.topLeft();
    const QPoint topLeft = (origin + (native.topLeft() - origin) / to.ratio).toPoint();
    if (qFuzzyCompare(from.ratio, to.ratio))
        return {topLeft, rect.size()};
    return {topLeft, (native.size() / to.ratio).toSize()};
}

} // namespace

QVector<QRect> areasInPixelsOf(const QVector<DesktopScreen> &screens, int in)
{
    QVector<QRect> areas;
    if (in < 0 || in >= screens.size())
        return areas;
    const bool mapped = scaledByQt(screens);
    for (const DesktopScreen &screen : screens)
        areas.append(mapped ? betweenScreens(screen.available, screen, screens[in]) : screen.available);
    return areas;
}

int screenOfPlacedFrame(const QRect &frame, const QVector<DesktopScreen> &screens)
{
    // The one that holds its middle, as Qt places a window it shows; else the one
    // that holds most of it, as Qt creates it.
    int holding = -1;
    qint64 most = 0;
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i].geometry.contains(frame.center()))
            return i;
        const QRect common = screens[i].geometry.intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > most) {
            holding = i;
            most = area;
        }
    }
    return holding;
}

QRect inPixelsOfItsScreen(const QRect &geometry, const QVector<DesktopScreen> &screens, int from)
{
    if (from < 0 || from >= screens.size() || screens.size() < 2 || !scaledByQt(screens))
        return geometry;
    const QRectF native = nativeRect(geometry, screens[from]);
    int to = -1;
    qreal most = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF area = nativeRect(screens[i].geometry, screens[i]);
        if (area.contains(native.center())) {
            to = i;
            break;
        }
        const QRectF common = area.intersected(native);
        if (common.width() * common.height() > most) {
            to = i;
            most = common.width() * common.height();
        }
    }
    return to < 0 ? geometry : betweenScreens(geometry, screens[from], screens[to]);
}

QRect availableArea(const QWidget *window)
{
    QScreen *screen = windowScreen(window);
    return screen ? screen->availableGeometry() : QRect();
}

QVector<QRect> desktopAreas(const QWidget *window)
{
    QScreen *screen = windowScreen(window);
    if (!screen)
        return {};
    const QList<QScreen *> screens = screen->virtualSiblings();
    const QVector<QRect> areas = areasInPixelsOf(desktopScreens(screens), screens.indexOf(screen));
    return areas.isEmpty() ? QVector<QRect>{screen->availableGeometry()} : areas;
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
    QScreen *screen = windowScreen(window);
    if (!screen || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize most = largestSizeInArea(available, frame, share);
    const QSize held = window->minimumSize();
    if (least == LeastSize::GivesWay && (held.width() > most.width() || held.height() > most.height())) {
        window->setMinimumSize(held.boundedTo(most));
        window->setProperty(GivenWayProperty, true);
    }
    const QRect shown = window->geometry();
    const QVariant place = window->property(KeptPlaceProperty);
    const QRect keptPlace = place.toRect();
    // A window whose least size gives way is no larger than it was put either: the
    // size its parts asked for before they gave way is no size of its own.
    QRect from = shown;
    if (place.isValid()) {
        from = QRect(keptPlace.topLeft(),
                     least == LeastSize::GivesWay ? shown.size().boundedTo(keptPlace.size()) : shown.size());
    }
    const QSize leastSize = window->minimumSize().expandedTo(kept);
    const bool moves = placement == Placement::Centred || isPlaced(window);
    QRect fitted;
    if (placement == Placement::Centred) {
        QRect outer = geometryWithinArea(from, frame, leastSize, available, share).marginsAdded(frame);
        outer.moveCenter(available.center());
        fitted = geometryWithinArea(outer.marginsRemoved(frame), frame, leastSize, available, share);
    } else if (moves && placement == Placement::OnItsScreen) {
        fitted = geometryWithinArea(from, frame, leastSize, available, share);
    } else if (moves) {
        fitted = geometryWithinDesktop(from, frame, leastSize, desktopAreas(window), share, least);
    } else {
        // Only sized, for the screen it will open on.
        fitted = geometryWithinArea(from, frame, leastSize, available, share);
    }
    if (moves && fitted.topLeft() != shown.topLeft()) {
        // Qt places a window by the screen it is to lie on, counting from that
        // screen's top left: given in the pixels of another, a window at 200% moved
        // from the left of two screens to the right one would land far from where it
        // was meant to be, or stay where it was.
        const QList<QScreen *> screens = screen->virtualSiblings();
        const QVector<DesktopScreen> described = desktopScreens(screens);
        fitted = inPixelsOfItsScreen(fitted, described, screens.indexOf(screen));
        // Put on another screen before it shows, it goes there: its place is kept
        // there, in that screen's pixels.
        if (place.isValid() && placement != Placement::Centred
            && screenOfPlacedFrame(fitted.marginsAdded(frame), described)
                   != screenOfPlacedFrame(keptPlace.marginsAdded(frame), described))
            keepPlace(window, QRect(fitted.topLeft(), keptPlace.size()));
    }
    if (placement == Placement::Centred)
        keepPlace(window, fitted);
    if (fitted.size() != shown.size())
        window->resize(fitted.size());
    if (!moves || fitted.topLeft() == shown.topLeft())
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
    if (magic != 0x1D9D0CB || stream.status() != QDataStream::Ok)
        return false;
    // A geometry no desktop can hold (a damaged settings file) is no geometry: its
    // numbers would overflow in Qt's restoring and in the fitting alike.
    if (!canBeOnADesktop(frame) || !canBeOnADesktop(normal) || (major > 2 && !canBeOnADesktop(geometry)))
        return false;
    // The state, and the check that the geometry was stored at this scale.
    if (!window->restoreGeometry(saved))
        return false;
    if (savedFrame)
        *savedFrame = frame;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return true;
    if (major < 3)
        geometry = normal;
    window->setGeometry(geometry);
    keepPlace(window, geometry);
    // Fitted before the window manager frames it again, it counts that frame.
    if (!maximized && !fullScreen && frame.contains(geometry) && frame != geometry) {
        window->setProperty(SavedFrameProperty,
                            QVariantList{geometry.left() - frame.left(), geometry.top() - frame.top(),
                                         frame.right() - geometry.right(), frame.bottom() - geometry.bottom()});
    }
    return true;
}

void restoreLeastSize(QWidget *window)
{
    if (!window || !window->property(GivenWayProperty).toBool())
        return;
    window->setProperty(GivenWayProperty, QVariant());
    // No longer a least size of its own: its layout gives it that of its parts.
    window->setMinimumSize(0, 0);
    if (QLayout *layout = window->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

void keepPlaceAsItShows(QWidget *window)
{
    if (window && window->testAttribute(Qt::WA_Moved) && !window->testAttribute(Qt::WA_Mapped)
        && !window->property(KeptPlaceProperty).isValid())
        keepPlace(window, window->geometry());
}

void resizeWithinScreen(QWidget *window, const QSize &size, ScreenShare share)
{
    if (!window)
        return;
    const QSize most = largestWindowSize(window, share);
    window->resize(most.isEmpty() ? size : size.boundedTo(most));
    fitWindowToScreen(window, share);
    // The size its code gave it, which a window not shown yet keeps as it shows.
    const QVariant place = window->property(KeptPlaceProperty);
    if (place.isValid())
        keepPlace(window, QRect(place.toRect().topLeft(), window->size()));
}
