#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/testdocuments.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// The main window at 200% on a screen of 1366 by 768, where it has 683 pixels
// across (the test's screen of 800 by 600 at the scale that makes it so; it is
// then 512 high): once an item's pane shows, the window comes to rest and keeps
// within the screen's width.
class TestWindowSettle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void heldWindowComesToRest_data();
    void heldWindowComesToRest();
    void windowKeepsWithinTheScreensWidth_data();
    void windowKeepsWithinTheScreensWidth();
    void leastWidthIsTheScreensOwn();
    void windowPlacedByTheUserStays_data();
    void windowPlacedByTheUserStays();
    void sizeKeptOverRestarts();

private:
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    // Selects the item and waits for its pane.
    void showItem(const QString &name);
    // Waits for the window to be no longer resized or laid out; false when it still
    // is after 3 s.
    bool comesToRest();
    // Opens the example anew, its item pane hidden until an item is chosen.
    void reopen();
    // The window's frame margins.
    QMargins frameMargins() const;

    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
};

namespace {

// Counts the events of one kind that an object receives.
class EventCounter : public QObject
{
public:
    EventCounter(QObject *watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    int count() const { return m_count; }
    void reset() { m_count = 0; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};

// A window manager's hold on a window it fitted to the screen's height (maximized,
// or tiled): it keeps the window at its own height and answers any other height
// the program sets with that one again, as the window managers of X11 do. At 200%
// that height, in the program's pixels, can come out one more than the screen
// leaves the window beside its frame (374.5 rounded up).
class WindowManagerHold : public QObject
{
public:
    WindowManagerHold(QWidget *window, int height) : m_window(window), m_height(height)
    {
        window->resize(window->width(), height);
        window->installEventFilter(this);
    }
    ~WindowManagerHold() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_window->height() != m_height) {
            QTimer::singleShot(0, this, [this] {
                if (m_window && m_window->height() != m_height)
                    m_window->resize(m_window->width(), m_height);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    int m_height;
};

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

void TestWindowSettle::initTestCase()
{
    QCOMPARE(availableArea().width(), 683);
    for (const char *name : {"sales.transform", "sales.csv", "products.csv", "regions.csv"}) {
        QVERIFY(QFile::copy(QDir(QStringLiteral(EXAMPLES_DIR)).filePath(QLatin1String(name)),
                            m_dir.filePath(QLatin1String(name))));
    }
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    m_window = new MainWindow;
    ModalAnswerer answerer;
    QVERIFY(m_window->loadDocument(path("sales.transform")));
    QVERIFY(m_window->scene()->nodesWithStatus(Node::Stale).isEmpty());
}

void TestWindowSettle::cleanupTestCase()
{
    m_window->setWindowModified(false);
    delete m_window;
}

void TestWindowSettle::showItem(const QString &name)
{
    Node *node = nodeNamed(m_window->scene(), name);
    QVERIFY(node);
    m_window->scene()->clearSelection();
    node->setSelected(true);
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == node);
}

void TestWindowSettle::heldWindowComesToRest_data()
{
    QTest::addColumn<QString>("selected");
    // The panes lay their options out again at every change of height.
    for (const char *selected : {"Verify", "Sort", "sales.csv"})
        QTest::newRow(selected) << QString::fromLatin1(selected);
}

// A window that the window manager fitted to the screen's height (maximized or
// tiled), and that the program measures one pixel taller than the screen leaves
// it, is not made shorter again and again against the manager's hold, each answer
// laying the pane out anew: a busy loop for as long as the pane shows.
void TestWindowSettle::heldWindowComesToRest()
{
    QFETCH(QString, selected);

    m_window->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    showItem(selected);
    QVERIFY(comesToRest());
    const int around = m_window->frameGeometry().height() - m_window->height();
    WindowManagerHold hold(m_window, availableArea().height() - around + 1);
    QVERIFY(comesToRest());
    QCOMPARE(m_window->frameGeometry().height(), availableArea().height() + 1);
}

void TestWindowSettle::windowKeepsWithinTheScreensWidth_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("log");
    QTest::addColumn<int>("width"); // the window's, frame included; 0 for the screen's
    for (const bool dark : {false, true}) {
        // The log pane asks for more width beside the diagram than the diagram alone.
        for (const bool log : {false, true}) {
            QTest::addRow("%s%s", dark ? "dark" : "light", log ? ", log shown" : "") << dark << log << 0;
        }
    }
    // Narrower than the other panes and half the window take: it grows, but not
    // past the screen's edge.
    QTest::newRow("narrow, at the right edge") << false << true << 400;
}

// A window no wider than the screen, not maximized, stays within it when the first
// item chosen shows its pane (Verify's, with its colours below the table): the
// pane asks for no more width than the screen leaves it beside the other panes.
void TestWindowSettle::windowKeepsWithinTheScreensWidth()
{
    QFETCH(bool, dark);
    QFETCH(bool, log);
    QFETCH(int, width);

    if ((m_window->appliedUiTheme() == AppearanceDark) != dark)
        m_window->findChild<QAction *>(QStringLiteral("m_viewToggleThemeAction"))->trigger();
    QAction *logAction = m_window->findChild<QAction *>(QStringLiteral("m_viewLogAction"));
    if (logAction->isChecked() != log)
        logAction->trigger();
    // Opened anew: the item pane waits for an item to be chosen.
    {
        ModalAnswerer answerer;
        m_window->setWindowModified(false);
        QVERIFY(m_window->loadDocument(path("sales.transform")));
    }
    QVERIFY(m_window->itemPane()->isHidden());
    // The run's progress bar takes room in the status bar until it hides.
    QTRY_VERIFY(m_window->findChild<QWidget *>(QStringLiteral("progressBar"))->isHidden());
    m_window->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QMargins frame(m_window->geometry().left() - m_window->frameGeometry().left(),
                         m_window->geometry().top() - m_window->frameGeometry().top(),
                         m_window->frameGeometry().right() - m_window->geometry().right(),
                         m_window->frameGeometry().bottom() - m_window->geometry().bottom());
    QRect placed = availableArea();
    if (width > 0)
        placed.setLeft(placed.right() + 1 - width);
    m_window->setGeometry(placed - frame);
    QTRY_COMPARE(m_window->frameGeometry(), placed);

    showItem(QStringLiteral("Verify"));
    QVERIFY(comesToRest());
    const QRect shown = m_window->frameGeometry();
    QVERIFY2(shown.left() >= availableArea().left() && shown.right() <= availableArea().right(),
             qPrintable(QStringLiteral("%1 wide at %2").arg(shown.width()).arg(shown.left())));
    QVERIFY(m_window->itemPane()->isVisible());
    if (width > 0)
        QVERIFY(shown.width() > width);
}

void TestWindowSettle::reopen()
{
    ModalAnswerer answerer;
    m_window->setWindowModified(false);
    QVERIFY(m_window->loadDocument(path("sales.transform")));
    QVERIFY(m_window->itemPane()->isHidden());
}

QMargins TestWindowSettle::frameMargins() const
{
    const QRect frame = m_window->frameGeometry();
    const QRect inside = m_window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

// The window's least width with the item pane is what its panes need on the screen
// it is on, whichever screen the pane first showed on: a window as wide as at 200%
// on a screen of 1920 by 1080 when the pane first shows has, here, the least width
// of a window whose pane first showed on this screen, and fits it.
void TestWindowSettle::leastWidthIsTheScreensOwn()
{
    const auto leastWidthAfterShowingFrom = [this](int width) {
        reopen();
        m_window->showNormal();
        m_window->setGeometry(QRect(availableArea().topLeft(), QSize(width, 400)) - frameMargins());
        showItem(QStringLiteral("sales.csv"));
        return comesToRest() ? m_window->minimumWidth() : -1;
    };
    // Maximised at 200% on the larger screen, the window is 960 wide.
    const int fromLarger = leastWidthAfterShowingFrom(960);
    const int own = leastWidthAfterShowingFrom(availableArea().width() - frameMargins().left() - frameMargins().right());
    QVERIFY(own > 0);
    QCOMPARE(fromLarger, own);
    QVERIFY(comesToRest());
    const QRect frame = m_window->frameGeometry();
    QVERIFY2(availableArea().contains(frame),
             qPrintable(QStringLiteral("%1 wide at %2").arg(frame.width()).arg(frame.left())));
}

void TestWindowSettle::windowPlacedByTheUserStays_data()
{
    QTest::addColumn<bool>("byUser"); // placed by the window system, as the user drags it; else by the program
    QTest::addColumn<QRect>("placed"); // the frame
    QTest::addColumn<bool>("logShown"); // before the change
    QTest::addColumn<QString>("change"); // the log pane shown or hidden, or an item chosen
    QTest::addColumn<bool>("stays");
    // As wide as at 200% on a screen of 1920 by 1080, partly past the screen's right
    // edge (on two screens of different sizes, partly over the room below the
    // smaller one).
    const QRect past(200, 30, 960, 450);
    QTest::newRow("past the edge, the log shown") << true << past << false << "log" << true;
    QTest::newRow("past the edge, the log hidden") << true << past << true << "log" << true;
    QTest::newRow("past the edge, an item chosen") << true << past << false << "item" << true;
    // The window's own fit brings a window it placed itself within the screen.
    QTest::newRow("past the edge by the program, the log shown") << false << past << false << "log" << false;
    // Narrower than the item's pane asks: it grows, and keeps within the screen
    // rather than growing past its edge.
    QTest::newRow("narrow at the right edge, an item chosen")
        << true << QRect(383, 30, 300, 450) << false << "item" << false;
}

// A window the user placed, partly past the desktop's edge, stays where they put it
// and as large as they left it while the panes come and go; it changes only where
// it must grow for the panes, and then keeps within the screen.
void TestWindowSettle::windowPlacedByTheUserStays()
{
    QFETCH(bool, byUser);
    QFETCH(QRect, placed);
    QFETCH(bool, logShown);
    QFETCH(QString, change);
    QFETCH(bool, stays);

    QAction *logAction = m_window->findChild<QAction *>(QStringLiteral("m_viewLogAction"));
    if (logAction->isChecked() != logShown)
        logAction->trigger();
    reopen();
    m_window->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(comesToRest());
    // Placed by the program first, elsewhere: the user's move is a move of its own.
    m_window->setGeometry(QRect(availableArea().topLeft(), QSize(500, 400)) - frameMargins());
    QVERIFY(comesToRest());
    if (byUser) {
        // The window system reports the window moved and sized, the program having
        // asked for nothing, as when the window manager moves it for the user.
        m_window->windowHandle()->setGeometry(placed - frameMargins());
    } else {
        m_window->setGeometry(placed - frameMargins());
    }
    QTRY_COMPARE(m_window->frameGeometry(), placed);
    QVERIFY(comesToRest());
    QCOMPARE(m_window->frameGeometry(), placed);

    if (change == QLatin1String("log"))
        logAction->trigger();
    else
        showItem(QStringLiteral("sales.csv"));
    QVERIFY(comesToRest());
    const QRect shown = m_window->frameGeometry();
    const QString seen = QStringLiteral("%1..%2 x %3..%4")
                             .arg(shown.left()).arg(shown.right()).arg(shown.top()).arg(shown.bottom());
    if (stays)
        QVERIFY2(shown == placed, qPrintable(seen));
    else
        QVERIFY2(availableArea().contains(shown), qPrintable(seen));
    QCOMPARE(logAction->isChecked(), logShown != (change == QLatin1String("log")));
}

// The same window, item and screen give the same size at every start: the size the
// window was left at, saved as it closes, never feeds a larger least size back.
void TestWindowSettle::sizeKeptOverRestarts()
{
    // Opened the first time, not maximised, narrower than the item pane asks.
    reopen();
    m_window->showNormal();
    m_window->setGeometry(QRect(availableArea().topLeft() + QPoint(350, 20), QSize(332, 400)) - frameMargins());
    showItem(QStringLiteral("sales.csv"));
    QVERIFY(comesToRest());
    const QRect first = m_window->frameGeometry();
    for (int start = 1; start <= 3; ++start) {
        m_window->setWindowModified(false);
        QVERIFY(m_window->close());
        delete m_window;
        m_window = new MainWindow;
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        reopen();
        showItem(QStringLiteral("sales.csv"));
        QVERIFY(comesToRest());
        const QRect shown = m_window->frameGeometry();
        QVERIFY2(shown == first, qPrintable(QStringLiteral("start %1: %2 wide at %3, the first %4 wide at %5")
                                                .arg(start).arg(shown.width()).arg(shown.left())
                                                .arg(first.width()).arg(first.left())));
    }
}

bool TestWindowSettle::comesToRest()
{
    EventCounter resizes(m_window, QEvent::Resize);
    EventCounter layouts(m_window, QEvent::LayoutRequest);
    // A while without the window being resized or laid out (the status bar's
    // memory figure may lay it out now and then, but not again at once).
    QElapsedTimer waited;
    waited.start();
    do {
        resizes.reset();
        layouts.reset();
        QTest::qWait(300);
        if (resizes.count() == 0 && layouts.count() <= 1)
            return true;
    } while (waited.elapsed() < 3000);
    qWarning("%d resizes and %d layouts in 300 ms", resizes.count(), layouts.count());
    return false;
}

int main(int argc, char *argv[])
{
    // 200% on a screen of 1366 by 768: the window has 683 pixels across.
    qputenv("QT_SCALE_FACTOR", "1.1713");
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestWindowSettle test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsettle.moc"
