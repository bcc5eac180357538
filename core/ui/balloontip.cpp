#include "core/ui/balloontip.h"

#include "core/options.h"
#include "core/ui/uihelpers.h"
#include "core/ui/windowfit.h"
#include "settings/settings.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QTimerEvent>

namespace {

QPointer<BalloonTip> currentBalloon;
int checkMsecs = 250;
int defaultCloseMsecs = 10000;

constexpr int CornerDiameter = 14; // corner radius 7
constexpr int ArrowOffset = 18;
constexpr int ArrowWidth = 18;
constexpr int ArrowHeight = 36;

// The offscreen and minimal platforms cannot shape windows.
bool platformShapesWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Whether the point a balloon points at (in the widget's coordinates) lies inside
// the widget and every widget holding it (the view of a scroll area among them).
bool pointInView(const QWidget *widget, const QPoint &point)
{
    if (!widget->rect().contains(point))
        return false;
    if (widget->isWindow())
        return true;
    for (const QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        if (!holder->rect().contains(widget->mapTo(holder, point)))
            return false;
        if (holder->isWindow())
            break;
    }
    return true;
}

// The point in the widget a balloon for it points at: the spot when one is given,
// else the widget's centre; none where it is out of view.
std::optional<QPoint> pointInWidget(const QWidget *widget, const BalloonSpot &spot)
{
    const std::optional<QPoint> point = spot ? spot() : std::optional<QPoint>(widget->rect().center());
    if (!point || !pointInView(widget, *point))
        return std::nullopt;
    return point;
}

void discard(BalloonTip *balloon)
{
    balloon->hide();
    balloon->deleteLater();
}

// A balloon shown since (the next hint) takes its own clicks.
bool balloonShowsAt(const QPoint &globalPos)
{
    return currentBalloon && currentBalloon->isVisible() && currentBalloon->geometry().contains(globalPos);
}

// The part of the screen that takes the balloon's clicks. Where the window is
// shaped, clicks beside the bubble already reach what lies beneath it.
QRegion clickArea(const QWidget *balloon)
{
    const QRegion area = balloon->mask().isEmpty() ? QRegion(balloon->rect()) : balloon->mask();
    return area.translated(balloon->mapToGlobal(QPoint(0, 0)));
}

// A balloon closed by a click vanishes under the pointer, and the rest of that
// click would land on whatever lay beneath it: a press on the empty canvas clears
// the diagram's selection. Swallowed: the release of the press that closed the
// balloon and, for a double-click's time, presses where the balloon was (the
// second click of a double-click on it), with their moves and releases.
class ClosingClickGuard : public QObject
{
public:
    ClosingClickGuard(const QRegion &area, Qt::MouseButtons held) : QObject(qApp), m_area(area), m_held(held)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, [this] {
            m_open = false;
            finishWhenDone();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // A button let go over another program's window is no longer held.
        m_held &= mouse->buttons() | mouse->button();
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_open && m_area.contains(mouse->globalPos()) && !balloonShowsAt(mouse->globalPos())) {
                m_held |= mouse->button();
                return true;
            }
            // A click elsewhere is the user's next one.
            m_open = false;
            finishWhenDone();
            return false;
        case QEvent::MouseButtonRelease:
            if (!(m_held & mouse->button()))
                return false;
            m_held &= ~mouse->button();
            finishWhenDone();
            return true;
        default:
            return m_held != Qt::NoButton;
        }
    }

private:
    void finishWhenDone()
    {
        if (m_open || m_held != Qt::NoButton)
            return;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QRegion m_area;
    Qt::MouseButtons m_held;
    bool m_open = true;
};

} // namespace

BalloonTip::BalloonTip(QWidget *widget, const QString &title, const QString &text)
    : QWidget(widget, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (widget) {
        connect(widget, &QObject::destroyed, this, &QWidget::close);
        m_targetWindow = widget->window();
        m_targetWindow->installEventFilter(this);
    }
    // Windows coming, going and changing state anywhere in the program: a window
    // shown full screen over the widget hides the balloon at once, before the
    // window manager has made it the active one (or whether it does at all).
    qApp->installEventFilter(this);

    auto *titleLabel = new QLabel(this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(title);
    QFont bold = titleLabel->font();
    bold.setWeight(QFont::Bold);
    titleLabel->setFont(bold);

    auto *closeButton = new QPushButton(this);
    closeButton->setIcon(themedIcon(QStringLiteral("close_18.png")));
    closeButton->setIconSize(QSize(18, 18));
    closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    closeButton->setFixedSize(18, 18);
    connect(closeButton, &QPushButton::clicked, this, [this] {
        new ClosingClickGuard(clickArea(this), Qt::NoButton);
        close();
    });

    auto *messageLabel = new QLabel(this);
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setText(text);
    messageLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_messageLabel = messageLabel;

    auto *layout = new QGridLayout(this);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setPixmap(icon.pixmap(15, 15));
        iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        iconLabel->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(iconLabel, 0, 0);
        layout->addWidget(titleLabel, 0, 1);
    } else {
        layout->addWidget(titleLabel, 0, 0, 1, 2);
    }
    layout->addWidget(closeButton, 0, 2);
    layout->addWidget(messageLabel, 1, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(10, 10, 10, 10);

    if (effectiveUiTheme() != AppearanceDark) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(255, 255, 225));
        setPalette(pal);
    }

    m_checkTimer = new QTimer(this);
    connect(m_checkTimer, &QTimer::timeout, this, &BalloonTip::onCheckParentVis);
    m_checkTimer->start(checkMsecs);

    setAccessibleName(title);
    setAccessibleDescription(text);
}

BalloonTip::~BalloonTip()
{
    qApp->removeEventFilter(this);
    if (currentBalloon == this)
        currentBalloon = nullptr;
}

std::optional<QPoint> BalloonTip::pointedAt() const
{
    const QWidget *target = parentWidget();
    if (!target)
        return std::nullopt;
    const std::optional<QPoint> point = pointInWidget(target, m_spot);
    if (!point)
        return std::nullopt;
    return target->mapToGlobal(*point);
}

void BalloonTip::showAt(const QPoint &p, int msecs, bool showArrow)
{
    m_showArrow = showArrow;
    m_closeMsecs = msecs;
    if (place(p))
        reveal();
}

bool BalloonTip::place(const QPoint &p)
{
    QScreen *screen = QGuiApplication::screenAt(p);
    if (!screen)
        return false;
    const QRect area = screen->availableGeometry();

    // The arrow's room is the same above and below: the size is known before the
    // sides are chosen. A side is one where the whole balloon fits: within the
    // target's window when one of the two sides allows it, else on the screen.
    setContentsMargins(4, ArrowHeight + 3, 4, 3);
    fitMessageToWidth(area.width() - 4);
    const QSize sh = sizeHint();
    const QRect windowArea = parentWidget() ? area & parentWidget()->window()->frameGeometry() : area;
    const auto fitsBelow = [&](const QRect &r) { return p.y() + sh.height() - 1 <= r.bottom(); };
    const auto fitsAbove = [&](const QRect &r) { return p.y() - sh.height() >= r.top(); };
    const auto fitsRight = [&](const QRect &r) { return p.x() - ArrowOffset + sh.width() - 1 <= r.right() - 2; };
    const auto fitsLeft = [&](const QRect &r) { return p.x() + ArrowOffset - sh.width() >= r.left() + 2; };
    const bool arrowAtTop = fitsBelow(windowArea) || (!fitsAbove(windowArea) && fitsBelow(area));
    const bool arrowAtLeft = fitsRight(windowArea) || (!fitsLeft(windowArea) && fitsRight(area));
    if (!arrowAtTop) {
        setContentsMargins(4, 3, 4, ArrowHeight + 3);
        if (layout())
            layout()->activate();
    }

    const int r = sh.width() - 1;
    const int t = arrowAtTop ? ArrowHeight : 0;
    const int b = arrowAtTop ? sh.height() - 1 : sh.height() - 1 - ArrowHeight;
    const int d = CornerDiameter;
    QPoint topLeft(arrowAtLeft ? p.x() - ArrowOffset : p.x() - r + ArrowOffset,
                   arrowAtTop ? p.y() : p.y() - sh.height());
    // A point with room on neither side (a balloon taller or wider than the space
    // beside it) still keeps the balloon on the screen, as every window keeps, two
    // pixels in from its sides where there is room; its size stays its text's.
    const int margin = sh.width() + 4 <= area.width() ? 2 : 0;
    topLeft = geometryWithinArea(QRect(topLeft, sh), QMargins(), sh, area.adjusted(margin, 0, -margin, 0), WholeArea)
                  .topLeft();
    // The arrow's edge stands at the point wherever the balloon had to go, as far as
    // its straight side reaches.
    const int arrowX = arrowAtLeft ? qBound(d / 2, p.x() - topLeft.x(), r - d / 2 - ArrowWidth)
                                   : qBound(d / 2 + ArrowWidth, p.x() - topLeft.x(), r - d / 2);
    const int arrowBaseX = arrowAtLeft ? arrowX + ArrowWidth : arrowX - ArrowWidth;

    QPainterPath path;
    path.moveTo(d / 2, t);
    if (arrowAtTop && m_showArrow) {
        path.lineTo(qMin(arrowX, arrowBaseX), t);
        path.lineTo(arrowX, t - ArrowHeight);
        path.lineTo(qMax(arrowX, arrowBaseX), t);
    }
    path.lineTo(r - d / 2, t);
    path.arcTo(QRectF(r - d, t, d, d), 90, -90);
    path.lineTo(r, b - d / 2);
    path.arcTo(QRectF(r - d, b - d, d, d), 0, -90);
    if (!arrowAtTop && m_showArrow) {
        path.lineTo(qMax(arrowX, arrowBaseX), b);
        path.lineTo(arrowX, b + ArrowHeight);
        path.lineTo(qMin(arrowX, arrowBaseX), b);
    }
    path.lineTo(d / 2, b);
    path.arcTo(QRectF(0, b - d, d, d), -90, -90);
    path.lineTo(0, t + d / 2);
    path.arcTo(QRectF(0, t, d, d), 180, -90);
    move(topLeft);

    // Without window shapes the window stays a rectangle in the bubble's colour;
    // the outline still shows the bubble.
    if (platformShapesWindows()) {
        QBitmap mask(sh);
        mask.clear();
        QPainter painter(&mask);
        painter.setPen(QPen(Qt::color1, 1));
        painter.setBrush(QBrush(Qt::color1, Qt::SolidPattern));
        painter.drawPath(path);
        painter.end();
        setMask(mask);
    }

    m_outline = QPixmap(sh);
    m_outline.fill(Qt::transparent);
    {
        QPainter painter(&m_outline);
        const QColor border = effectiveUiTheme() == AppearanceDark ? Qt::white : Qt::black;
        painter.setPen(QPen(border, 1, Qt::SolidLine));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawPath(path);
    }
    update();
    return true;
}

void BalloonTip::fitMessageToWidth(int most)
{
    // Laid out on one line for each line of the text, as it reads best; wrapped only
    // where that would reach past the screen's sides.
    m_messageLabel->setWordWrap(false);
    m_messageLabel->setMinimumWidth(0);
    m_messageLabel->setMaximumWidth(QWIDGETSIZE_MAX);
    updateGeometry();
    if (layout())
        layout()->activate();
    const int excess = sizeHint().width() - most;
    if (excess <= 0)
        return;
    const int unwrapped = m_messageLabel->sizeHint().width();
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setFixedWidth(qMax(1, unwrapped - excess));
    if (layout())
        layout()->activate();
}

bool BalloonTip::blockedByModalWindow() const
{
    const QWidget *target = parentWidget();
    const QWidget *modal = QApplication::activeModalWidget();
    return target && modal && modal != target->window() && !modal->isAncestorOf(target);
}

QWidget *BalloonTip::coveringWindow() const
{
    const QWidget *target = parentWidget();
    if (!target || !target->isVisible())
        return nullptr;
    // The window it waits behind keeps it waiting while that stays full screen:
    // the place reported for a window the window manager takes to the full screen
    // can be anywhere for a moment (the corner of another screen).
    if (m_behindCover && m_cover && m_cover->isVisible() && m_cover->isWindow() && m_cover->isFullScreen())
        return m_cover;
    // Whichever window is the active one: a full-screen window comes over the
    // others before the window manager activates it, and not every window manager
    // activates it at all. A full-screen window has no frame: the one the window
    // manager reports while it takes the window to the full screen can be anything
    // (a pixel, for seconds), so the window's own rectangle is what it covers.
    const QWidget *own = target->window();
    const QPoint point = pointedAt().value_or(target->mapToGlobal(target->rect().center()));
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == own || window == this || !window->isVisible() || !window->isFullScreen()
            || !window->geometry().contains(point))
            continue;
        // A window opened from the full-screen one lies over it.
        bool opened = false;
        for (const QWidget *up = own->parentWidget(); up && !opened; up = up->parentWidget())
            opened = up->window() == window;
        if (!opened)
            return window;
    }
    return nullptr;
}

bool BalloonTip::waitBehindCover()
{
    QWidget *cover = coveringWindow();
    if (!cover)
        return false;
    m_cover = cover;
    m_behindCover = true;
    if (isVisible())
        wait();
    m_waiting = true;
    return true;
}

void BalloonTip::followCover()
{
    if (waitBehindCover())
        return;
    // The window it waited behind has gone: left the full screen, hidden, or
    // destroyed with its item.
    if (!m_behindCover)
        return;
    m_behindCover = false;
    m_cover = nullptr;
    if (m_waiting)
        revealAgain();
}

void BalloonTip::followCoverSoon()
{
    // Once the window has taken its new state, and once for all the events of one
    // change.
    if (m_followPending)
        return;
    m_followPending = true;
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        if (currentBalloon == this)
            followCover();
    });
}

void BalloonTip::reveal()
{
    if (blockedByModalWindow()) {
        m_waiting = true;
        return;
    }
    if (waitBehindCover())
        return;
    m_waiting = false;
    // Its time counts from when it can be read.
    if (m_closeMsecs > 0 && m_closeTimerId < 0)
        m_closeTimerId = startTimer(m_closeMsecs, Qt::CoarseTimer);
    show();
    markKeyShown();
}

void BalloonTip::setKey(const QString &key)
{
    m_key = key;
    if (isVisible())
        markKeyShown();
}

void BalloonTip::markKeyShown()
{
    // A hint counts as shown only once it was seen: one that waited behind a
    // question and went with its target is offered again.
    if (m_key.isEmpty())
        return;
    if (Settings *store = settings())
        store->testAndSetFlag(m_key);
}

void BalloonTip::setScrollArea(QScrollArea *scrollArea)
{
    m_scrollArea = scrollArea;
}

void BalloonTip::revealAgain()
{
    QWidget *target = parentWidget();
    if (!target)
        return;
    if (m_scrollArea && target->isVisible())
        m_scrollArea->ensureWidgetVisible(target, 50, 50);
    // What the answer did can have hidden the target or moved it out of view: the
    // hint goes unseen, to be offered again.
    const std::optional<QPoint> point = target->isVisible() ? pointedAt() : std::nullopt;
    if (!point) {
        m_waiting = false;
        close();
        return;
    }
    // Off the screen, it shows where it was placed before.
    if (place(*point))
        m_pointedAt = point;
    reveal();
}

void BalloonTip::wait()
{
    m_waiting = true;
    if (m_closeTimerId >= 0) {
        killTimer(m_closeTimerId);
        m_closeTimerId = -1;
    }
    hide();
}

bool BalloonTip::eventFilter(QObject *watched, QEvent *event)
{
    // A full-screen window over the target comes or goes: as a window shows,
    // hides or changes its state, as the full-screen window becomes a part of
    // another window again, and as the target's window is left or taken back.
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange
        || type == QEvent::ParentChange || type == QEvent::ActivationChange) {
        const bool window = watched != this && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow();
        if ((window && type != QEvent::ActivationChange) || watched == m_cover
            || (watched == m_targetWindow && type == QEvent::ActivationChange))
            followCoverSoon();
        // A window is told it shows before it reaches the screen, and it takes the
        // full screen as it is told so: one coming over the target hides the
        // balloon now. Later, the window could be drawn with the balloon still
        // over it, for as long as the program is busy laying it out.
        if (window && (type == QEvent::Show || type == QEvent::WindowStateChange) && currentBalloon == this)
            waitBehindCover();
    }
    if (watched == m_targetWindow) {
        if (event->type() == QEvent::WindowBlocked && isVisible()) {
            wait();
        } else if (event->type() == QEvent::WindowUnblocked && m_waiting) {
            // After the code that asked the question has gone on: what the answer
            // does (adding the item a hint asks for) can close the hint first.
            QTimer::singleShot(0, this, [this] {
                if (m_waiting && currentBalloon == this)
                    revealAgain();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BalloonTip::showBalloon(QWidget *widget, const QString &title, const QString &text, int msecs,
                             bool showArrow, const BalloonSpot &spot)
{
    hideBalloon();
    auto *balloon = new BalloonTip(widget, title, text);
    currentBalloon = balloon;
    balloon->m_spot = spot;
    balloon->m_pointedAt = balloon->pointedAt();
    QPoint point;
    if (balloon->m_pointedAt) {
        point = *balloon->m_pointedAt;
    } else if (widget && spot) {
        // What it would name is out of sight: nothing to point at.
        hideBalloon();
        return;
    } else if (widget) {
        point = widget->mapToGlobal(widget->rect().center());
    }
    balloon->showAt(point, msecs < 0 ? defaultCloseMsecs : msecs, showArrow);
}

void BalloonTip::hideBalloon()
{
    if (BalloonTip *balloon = currentBalloon) {
        currentBalloon = nullptr;
        discard(balloon);
    }
}

bool BalloonTip::isShowing()
{
    return !currentBalloon.isNull();
}

BalloonTip *BalloonTip::current()
{
    return currentBalloon;
}

void BalloonTip::setIntervals(int check, int defaultClose)
{
    checkMsecs = check;
    defaultCloseMsecs = defaultClose;
}

int BalloonTip::checkInterval()
{
    return checkMsecs;
}

int BalloonTip::defaultCloseInterval()
{
    return defaultCloseMsecs;
}

void BalloonTip::onCheckParentVis()
{
    QWidget *target = parentWidget();
    if (!target)
        return;
    if (!target->isVisible()) {
        m_waiting = false;
        close();
        return;
    }
    followCover();
    // Waiting, it is placed again as it shows (its target scrolled into view).
    if (m_waiting)
        return;
    // What it points at moved (the target moved, or took another size, or the spot
    // in it moved): it points there again. Out of sight, it would point at
    // something else: it closes.
    const std::optional<QPoint> point = pointedAt();
    if (point == m_pointedAt)
        return;
    if (!point) {
        m_waiting = false;
        close();
        return;
    }
    // Placed afresh, not only moved: a balloon moved as it was would leave the
    // screen when its target moves towards the edge.
    place(*point);
    m_pointedAt = point;
}

void BalloonTip::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_closeTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_closeTimerId);
    m_closeTimerId = -1;
    // A user reading the balloon with the pointer on it closes it when done.
    if (!frameGeometry().contains(QCursor::pos()))
        close();
}

void BalloonTip::mousePressEvent(QMouseEvent *event)
{
    new ClosingClickGuard(clickArea(this), event->buttons());
    close();
}


void BalloonTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_outline);
}

bool showTipOnce(QWidget *widget, QScrollArea *scrollArea, const QString &key, const QString &title,
                 const QString &text, const QString &afterKey, int msecs, bool arrow, bool evenIfModal,
                 bool evenIfDisabled, const BalloonSpot &spot)
{
    Settings *store = settings();
    if (!store || BalloonTip::isShowing())
        return false;
    if (!afterKey.isEmpty() && !store->flag(afterKey))
        return false;
    if (!widget)
        return false;
    if (!evenIfModal) {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != widget && !modal->isAncestorOf(widget))
            return false;
    }
    if (!widget->isVisible())
        return false;
    if (!evenIfDisabled && !widget->isEnabled())
        return false;
    if (widget->width() < 1 || widget->height() < 1)
        return false;
    if (store->flag(key))
        return false;
    if (scrollArea)
        scrollArea->ensureWidgetVisible(widget, 50, 50);
    // A widget scrolled out of view would get a balloon pointing at nothing: the
    // hint waits for its next chance.
    if (!pointInWidget(widget, spot))
        return false;
    BalloonTip::showBalloon(widget, title, text, msecs, arrow, spot);
    // Marked shown once it shows: at once, or after the question it waits behind.
    if (BalloonTip *balloon = BalloonTip::current()) {
        balloon->setKey(key);
        balloon->setScrollArea(scrollArea);
    }
    return true;
}

void markTipShown(const QString &key)
{
    // Asked on every key press of a filter: the preferences file is written only
    // the first time.
    if (Settings *store = settings())
        store->testAndSetFlag(key);
    // Done while the hint shows (or waits to): it has nothing left to teach.
    if (BalloonTip *balloon = BalloonTip::current(); balloon && balloon->key() == key)
        BalloonTip::hideBalloon();
}
