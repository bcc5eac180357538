#include "tests/settings/testsettings.h"

#include "core/options.h"
#include "core/ui/balloontip.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QtTest>

namespace {
const QString Key = QStringLiteral("tip_input_button");
const QString AfterKey = QStringLiteral("tip_edit_transform");

// The platform gives a mouse event to the window under the pointer: the balloon
// while it shows there, else the window beneath it.
void mouseAt(QTest::MouseAction action, const QPoint &global, QWidget *beneath)
{
    QWidget *under = beneath->window();
    BalloonTip *balloon = BalloonTip::current();
    if (balloon && balloon->isVisible() && balloon->geometry().contains(global))
        under = balloon;
    QTest::mouseEvent(action, under->windowHandle(), Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(global));
}
}

class TestBalloonTip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shownOnceAndRemembered();
    void refused_data();
    void refused();
    void afterKeyChain();
    void modalWindowKeepsHintsInside();
    void waitsWhileAModalQuestionIsOpen();
    void waitsBehindAFullScreenWindow();
    void aHintWhoseActionIsDoneCloses();
    void closeTimes();
    void staysWhileMouseRests();
    void placementAtScreenEdges_data();
    void placementAtScreenEdges();
    void staysInsideItsWindowWhereItFits();
    void followsTarget();
    void followsWhatItPointsAt();
    void aWideBalloonStillPointsAtItsTarget();
    void itsTargetIsScrolledIntoViewAfterWaiting();
    void outlineFollowsTheme_data();
    void outlineFollowsTheme();
    void closingClickLeavesWhatLiesBeneath_data();
    void closingClickLeavesWhatLiesBeneath();

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QWidget> m_window;
    QPushButton *m_button = nullptr;
};

void TestBalloonTip::init()
{
    m_settings = std::make_unique<TestSettings>();
    BalloonTip::setIntervals(10, 100);
    m_window = std::make_unique<QWidget>();
    m_window->setGeometry(100, 100, 300, 200);
    auto *layout = new QVBoxLayout(m_window.get());
    m_button = new QPushButton(QStringLiteral("Input"), m_window.get());
    layout->addWidget(m_button);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestBalloonTip::cleanup()
{
    BalloonTip::hideBalloon();
    m_window.reset();
    QTest::qWait(1); // deferred deletes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!BalloonTip::isShowing());
    m_settings.reset();
}

void TestBalloonTip::shownOnceAndRemembered()
{
    QVERIFY(showTipOnce(m_button, nullptr, Key, QStringLiteral("Add datasets"), QStringLiteral("Click.")));
    QVERIFY(BalloonTip::isShowing());
    QVERIFY(BalloonTip::current()->isVisible());
    QCOMPARE(BalloonTip::current()->parentWidget(), m_button);
    QCOMPARE(BalloonTip::current()->accessibleName(), QStringLiteral("Add datasets"));

    BalloonTip::hideBalloon();
    QVERIFY(!BalloonTip::isShowing());
    QVERIFY(!showTipOnce(m_button, nullptr, Key, QStringLiteral("Add datasets"), QStringLiteral("Click.")));
    QVERIFY(!BalloonTip::isShowing());

    m_settings->store()->sync();
    QCOMPARE(m_settings->reopen()->value(Key), QVariant(true));
}

void TestBalloonTip::refused_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("already shown") << "marked";
    QTest::newRow("another balloon open") << "balloon";
    QTest::newRow("after a hint never shown") << "after";
    QTest::newRow("no widget") << "null";
    QTest::newRow("hidden") << "hidden";
    QTest::newRow("zero size") << "empty";
    QTest::newRow("disabled") << "disabled";
}

void TestBalloonTip::refused()
{
    QFETCH(QString, condition);
    QWidget *target = m_button;
    QString afterKey;
    if (condition == QLatin1String("marked"))
        markTipShown(Key);
    else if (condition == QLatin1String("balloon"))
        BalloonTip::showBalloon(m_window.get(), QStringLiteral("Other"), QStringLiteral("Text"), 0, true);
    else if (condition == QLatin1String("after"))
        afterKey = AfterKey;
    else if (condition == QLatin1String("null"))
        target = nullptr;
    else if (condition == QLatin1String("hidden"))
        m_button->hide();
    else if (condition == QLatin1String("empty"))
        m_button->setFixedHeight(0);
    else if (condition == QLatin1String("disabled"))
        m_button->setEnabled(false);
    const bool balloonBefore = BalloonTip::isShowing();
    BalloonTip *before = BalloonTip::current();

    QVERIFY(!showTipOnce(target, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text"), afterKey));
    QCOMPARE(BalloonTip::isShowing(), balloonBefore);
    QCOMPARE(BalloonTip::current(), before);
    QCOMPARE(m_settings->store()->flag(Key), condition == QLatin1String("marked"));
}

void TestBalloonTip::afterKeyChain()
{
    QVERIFY(!showTipOnce(m_button, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text"), AfterKey));
    QVERIFY(showTipOnce(m_window.get(), nullptr, AfterKey, QStringLiteral("First"), QStringLiteral("Text")));
    // The chained hint waits while the first one is still open.
    QVERIFY(!showTipOnce(m_button, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text"), AfterKey));
    BalloonTip::hideBalloon();
    QVERIFY(showTipOnce(m_button, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text"), AfterKey));

    // Disabled widgets get hints that ask for it.
    BalloonTip::hideBalloon();
    m_button->setEnabled(false);
    QVERIFY(showTipOnce(m_button, nullptr, QStringLiteral("tip_run_unprocessed"), QStringLiteral("Run"),
                        QStringLiteral("Text"), QString(), 4000, true, false, true));
}

void TestBalloonTip::modalWindowKeepsHintsInside()
{
    QDialog dialog(m_window.get());
    auto *inside = new QPushButton(QStringLiteral("OK"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(inside);
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);

    QVERIFY(!showTipOnce(m_button, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text"), QString(), 4000, true,
                         false));
    QVERIFY(!m_settings->store()->flag(Key));
    // Inside the modal window a hint shows at once.
    QVERIFY(showTipOnce(inside, nullptr, AfterKey, QStringLiteral("T"), QStringLiteral("Text"), QString(), 4000,
                        true, false));
    QVERIFY(BalloonTip::current()->isVisible());
    BalloonTip::hideBalloon();
    // Hints that may be offered over a modal window are taken, but wait for it to
    // close; they count as shown once they show.
    QVERIFY(showTipOnce(m_button, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text")));
    QPointer<BalloonTip> waiting = BalloonTip::current();
    QVERIFY(waiting->isWaiting());
    QTest::qWait(50);
    QVERIFY(!waiting->isVisible());
    QVERIFY(!m_settings->store()->flag(Key));
    dialog.close();
    QTRY_VERIFY(waiting && waiting->isVisible());
    QVERIFY(!waiting->isWaiting());
    QVERIFY(m_settings->store()->flag(Key));
}

// A hint shown before a question opens is hidden while the question is open, and its
// time counts again once it shows; a question inside the target's own window hides
// nothing.
void TestBalloonTip::waitsWhileAModalQuestionIsOpen()
{
    BalloonTip::showBalloon(m_button, QStringLiteral("Merge datasets"), QStringLiteral("Text"), 150, true);
    QPointer<BalloonTip> balloon = BalloonTip::current();
    QVERIFY(balloon->isVisible());
    bool seenDuringQuestion = true;
    {
        QDialog question(m_window.get());
        QTimer::singleShot(300, &question, [&] {
            seenDuringQuestion = balloon && balloon->isVisible();
            question.reject();
        });
        question.exec();
    }
    QVERIFY(!seenDuringQuestion);
    QVERIFY(balloon); // its time did not run out while it waited
    QTRY_VERIFY(balloon && balloon->isVisible());
    QTRY_VERIFY(!balloon);

    QDialog dialog(m_window.get());
    auto *inside = new QPushButton(QStringLiteral("OK"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(inside);
    BalloonTip::showBalloon(inside, QStringLiteral("Run"), QStringLiteral("Text"), 0, true);
    balloon = BalloonTip::current();
    QTimer::singleShot(100, &dialog, [&] {
        seenDuringQuestion = balloon && balloon->isVisible();
        dialog.reject();
    });
    dialog.exec();
    QVERIFY(seenDuringQuestion);
}

// A window of the program shown full screen over the target (an item shown full
// size over the main window) keeps the hint out of sight: one offered then waits,
// not counted as shown, and one showing hides as the window comes, before any
// check of the target and whichever window is the active one; each shows once that
// window has gone. The full-screen window's own hints show, and so do those of a
// window opened from it.
void TestBalloonTip::waitsBehindAFullScreenWindow()
{
    QWidget fullSize;
    auto *own = new QPushButton(QStringLiteral("Run"), &fullSize);
    (new QVBoxLayout(&fullSize))->addWidget(own);
    fullSize.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&fullSize));
    QApplication::setActiveWindow(&fullSize);
    QVERIFY(fullSize.frameGeometry().contains(m_button->mapToGlobal(m_button->rect().center())));

    QVERIFY(showTipOnce(m_button, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text")));
    QPointer<BalloonTip> balloon = BalloonTip::current();
    QVERIFY(balloon->isWaiting());
    QTest::qWait(50);
    QVERIFY(!balloon->isVisible());
    QVERIFY(!m_settings->store()->flag(Key));
    fullSize.hide();
    QTRY_VERIFY(balloon && balloon->isVisible());
    QVERIFY(!balloon->isWaiting());
    QVERIFY(m_settings->store()->flag(Key));

    // No check of the target comes while this runs: the window's coming hides it.
    BalloonTip::setIntervals(60 * 60 * 1000, 100);
    const auto checkAgain = qScopeGuard([] { BalloonTip::setIntervals(10, 100); });
    BalloonTip::hideBalloon();
    m_settings->store()->setValue(Key, false);
    QVERIFY(showTipOnce(m_button, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text")));
    balloon = BalloonTip::current();
    QVERIFY(balloon->isVisible());
    QApplication::setActiveWindow(m_window.get());
    fullSize.showFullScreen();
    // Gone before the window reaches the screen, not once the program is idle.
    QVERIFY(balloon && balloon->isWaiting());
    QVERIFY(!balloon->isVisible());
    // The target's window made the active one (the window manager left it so):
    // the full-size window still lies over the target.
    QApplication::setActiveWindow(m_window.get());
    QTest::qWait(50);
    QVERIFY(balloon && !balloon->isVisible());
    fullSize.showNormal();
    QTRY_VERIFY(balloon && balloon->isVisible());
    BalloonTip::hideBalloon();
    // The full-size window destroyed while the hint waits behind it (its item
    // deleted): the hint shows.
    m_settings->store()->setValue(Key, false);
    auto *destroyed = new QWidget;
    destroyed->showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(destroyed));
    QVERIFY(showTipOnce(m_button, nullptr, Key, QStringLiteral("T"), QStringLiteral("Text")));
    balloon = BalloonTip::current();
    QVERIFY(balloon->isWaiting());
    delete destroyed;
    QTRY_VERIFY(balloon && balloon->isVisible());
    BalloonTip::hideBalloon();
    fullSize.showFullScreen();

    QApplication::setActiveWindow(&fullSize);
    QVERIFY(showTipOnce(own, nullptr, AfterKey, QStringLiteral("T"), QStringLiteral("Text")));
    QVERIFY(BalloonTip::current()->isVisible());
    BalloonTip::hideBalloon();
    QWidget opened(&fullSize, Qt::Tool);
    auto *inside = new QPushButton(QStringLiteral("OK"), &opened);
    (new QVBoxLayout(&opened))->addWidget(inside);
    opened.setGeometry(m_window->geometry());
    opened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opened));
    QApplication::setActiveWindow(&fullSize);
    BalloonTip::showBalloon(inside, QStringLiteral("Run"), QStringLiteral("Text"), 0, true);
    QTest::qWait(50);
    QVERIFY(BalloonTip::current()->isVisible());
}

void TestBalloonTip::aHintWhoseActionIsDoneCloses()
{
    QVERIFY(showTipOnce(m_button, nullptr, Key, QStringLiteral("Add datasets"), QStringLiteral("Click.")));
    QPointer<BalloonTip> balloon = BalloonTip::current();
    QCOMPARE(balloon->key(), Key);
    markTipShown(AfterKey);
    QVERIFY(BalloonTip::isShowing());
    markTipShown(Key);
    QVERIFY(!BalloonTip::isShowing());
    QTRY_VERIFY(!balloon);

    // Done by answering the question the hint waited behind: it does not come back.
    m_settings->store()->setValue(Key, false);
    QVERIFY(showTipOnce(m_button, nullptr, Key, QStringLiteral("Add datasets"), QStringLiteral("Click.")));
    balloon = BalloonTip::current();
    {
        QDialog question(m_window.get());
        QTimer::singleShot(50, &question, &QDialog::accept);
        question.exec();
    }
    markTipShown(Key);
    QCoreApplication::processEvents();
    QVERIFY(!balloon || !balloon->isVisible());
    // A balloon shown directly is no hint.
    BalloonTip::showBalloon(m_button, QStringLiteral("Achievement"), QStringLiteral("Text"), 0, false);
    markTipShown(Key);
    QVERIFY(BalloonTip::isShowing());
}

void TestBalloonTip::closeTimes()
{
    BalloonTip::showBalloon(m_button, QStringLiteral("T"), QStringLiteral("Text"), -1, true);
    QVERIFY(BalloonTip::isShowing());
    QTRY_VERIFY_WITH_TIMEOUT(!BalloonTip::isShowing(), 2000);

    BalloonTip::showBalloon(m_button, QStringLiteral("T"), QStringLiteral("Text"), 0, true);
    QTest::qWait(300);
    QVERIFY(BalloonTip::isShowing());

    // A press anywhere on the balloon closes it; so does one on the next balloon
    // shown there at once.
    const QPoint message = BalloonTip::current()->mapToGlobal(QPoint(30, 45));
    mouseAt(QTest::MouseClick, message, m_button);
    QTRY_VERIFY(!BalloonTip::isShowing());
    BalloonTip::showBalloon(m_button, QStringLiteral("Next"), QStringLiteral("Text"), 0, true);
    QVERIFY(QTest::qWaitForWindowExposed(BalloonTip::current()));
    mouseAt(QTest::MouseClick, message, m_button);
    QTRY_VERIFY(!BalloonTip::isShowing());
}

void TestBalloonTip::staysWhileMouseRests()
{
    BalloonTip::showBalloon(m_button, QStringLiteral("T"), QStringLiteral("Text"), 50, true);
    BalloonTip *balloon = BalloonTip::current();
    QCursor::setPos(balloon->geometry().center());
    QTest::qWait(300);
    QVERIFY(BalloonTip::isShowing());
    QCursor::setPos(QPoint(0, 0));
    QTest::qWait(100);
    QVERIFY(BalloonTip::isShowing()); // no second deadline
    BalloonTip::showBalloon(m_button, QStringLiteral("Next"), QStringLiteral("Text"), 0, true);
    QTRY_VERIFY(BalloonTip::current() != balloon);
}

void TestBalloonTip::placementAtScreenEdges_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<bool>("right");
    QTest::newRow("top left") << false << false;
    QTest::newRow("near the bottom") << true << false;
    QTest::newRow("near the right") << false << true;
    QTest::newRow("bottom right corner") << true << true;
}

void TestBalloonTip::placementAtScreenEdges()
{
    QFETCH(bool, bottom);
    QFETCH(bool, right);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    m_button->setFixedSize(40, 20);
    m_window->layout()->setContentsMargins(0, 0, 0, 0);
    m_window->adjustSize();
    const QSize size = m_window->size();
    const QPoint topLeft(right ? area.right() - size.width() - 5 : area.left() + 100,
                         bottom ? area.bottom() - size.height() - 5 : area.top() + 100);
    m_window->move(topLeft);
    QTRY_COMPARE(m_window->pos(), topLeft);
    const QPoint p = m_button->mapToGlobal(m_button->rect().center());

    BalloonTip::showBalloon(m_button, QStringLiteral("Title"), QStringLiteral("A message of some length"), 0, true);
    const QRect balloon = BalloonTip::current()->geometry();
    QVERIFY(area.contains(balloon));
    if (bottom)
        QCOMPARE(balloon.bottom() + 1, p.y());
    else
        QCOMPARE(balloon.top(), p.y());
    if (right) {
        QVERIFY(balloon.left() < p.x());
        QVERIFY(balloon.right() <= area.right() - 2);
    } else {
        QCOMPARE(balloon.left(), p.x() - 18);
    }
}

// A target near its window's right edge, with the screen going on beyond it: the
// balloon opens to the left, over the window, not past its edge.
void TestBalloonTip::staysInsideItsWindowWhereItFits()
{
    m_window->setGeometry(10, 50, 300, 300);
    m_button->setFixedSize(40, 20);
    m_window->layout()->setAlignment(m_button, Qt::AlignRight | Qt::AlignTop);
    QTRY_COMPARE(m_window->geometry(), QRect(10, 50, 300, 300));
    m_window->layout()->activate();
    const QPoint p = m_button->mapToGlobal(m_button->rect().center());
    BalloonTip::showBalloon(m_button, QStringLiteral("Results"), QStringLiteral("Shown here."), 0, true);
    const QRect balloon = BalloonTip::current()->geometry();
    const QRect window = m_window->frameGeometry();
    QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().right() > p.x() + balloon.width(),
             "the screen has room on the right");
    QCOMPARE(balloon.top(), p.y());
    QVERIFY(balloon.left() < p.x());
    QVERIFY(balloon.left() >= window.left() && balloon.right() <= window.right());
}

// The arrow follows the target's centre, and the balloon stays on the screen when
// the target moves towards its edge.
void TestBalloonTip::followsTarget()
{
    m_window->setGeometry(100, 100, 600, 400);
    QTRY_COMPARE(m_window->geometry(), QRect(100, 100, 600, 400));
    BalloonTip::showBalloon(m_button, QStringLiteral("T"), QStringLiteral("A message of some length"), 0, true);
    BalloonTip *balloon = BalloonTip::current();
    const QPoint before = balloon->pos();
    m_window->layout()->setContentsMargins(40, 30, 0, 0);
    m_window->layout()->activate();
    QVERIFY(m_button->mapToGlobal(m_button->rect().center()) - QPoint(18, 0) != before);
    QTRY_COMPARE(balloon->pos(), m_button->mapToGlobal(m_button->rect().center()) - QPoint(18, 0));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint offset = m_button->mapToGlobal(m_button->rect().center()) - m_window->pos();
    const QPoint nearCorner = QPoint(area.right() - 60, area.bottom() - 40) - offset;
    m_window->move(nearCorner);
    QTRY_COMPARE(m_window->pos(), nearCorner);
    const QPoint centre = m_button->mapToGlobal(m_button->rect().center());
    QTRY_COMPARE(balloon->geometry().bottom() + 1, centre.y());
    QVERIFY(area.contains(balloon->geometry()));
    QVERIFY(balloon->geometry().right() > centre.x()); // the arrow at its right

    m_button->hide();
    QTRY_VERIFY(!BalloonTip::isShowing());
}

// The arrow stays on what the balloon names: the centre of a target that takes
// another size where it stands, and a spot in the target (an item of a diagram) as
// the view scrolls. Once that is out of view the balloon closes, rather than point
// at something else; a spot out of view gets no hint at all.
void TestBalloonTip::followsWhatItPointsAt()
{
    m_window->setGeometry(100, 100, 600, 400);
    QTRY_COMPARE(m_window->geometry(), QRect(100, 100, 600, 400));
    m_button->setFixedSize(100, 30);
    m_window->layout()->setAlignment(m_button, Qt::AlignLeft | Qt::AlignTop);
    m_window->layout()->activate();
    BalloonTip::showBalloon(m_button, QStringLiteral("T"), QStringLiteral("Text"), 0, true);
    QPointer<BalloonTip> balloon = BalloonTip::current();
    const QPoint topLeft = m_button->mapToGlobal(QPoint(0, 0));
    QCOMPARE(balloon->pointedAt(), m_button->mapToGlobal(m_button->rect().center()));
    m_button->setFixedSize(300, 90);
    m_window->layout()->activate();
    QCOMPARE(m_button->mapToGlobal(QPoint(0, 0)), topLeft);
    const QPoint centre = m_button->mapToGlobal(m_button->rect().center());
    QTRY_COMPARE(balloon->pointedAt(), centre);
    QTRY_VERIFY(balloon->geometry().top() == centre.y() || balloon->geometry().bottom() + 1 == centre.y());
    BalloonTip::hideBalloon();

    QGraphicsScene scene(0, 0, 2000, 2000);
    QGraphicsRectItem *item = scene.addRect(900, 900, 100, 60);
    QGraphicsView view(&scene);
    view.setGeometry(150, 150, 400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const BalloonSpot spot = [&view, item]() -> std::optional<QPoint> {
        return view.viewport()->mapTo(&view, view.mapFromScene(item->sceneBoundingRect().center()));
    };
    view.centerOn(10, 10);
    QVERIFY(!showTipOnce(&view, nullptr, Key, QStringLiteral("Merge"), QStringLiteral("Select."), QString(), 0,
                         true, true, false, spot));
    QVERIFY(!BalloonTip::isShowing());
    QVERIFY(!m_settings->store()->flag(Key));

    view.centerOn(item);
    QVERIFY(showTipOnce(&view, nullptr, Key, QStringLiteral("Merge"), QStringLiteral("Select."), QString(), 0, true,
                        true, false, spot));
    balloon = BalloonTip::current();
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->pointedAt(), view.mapToGlobal(*spot()));
    view.centerOn(item->sceneBoundingRect().center() + QPointF(60, 40));
    const QPoint moved = view.mapToGlobal(*spot());
    QTRY_COMPARE(balloon->pointedAt(), moved);
    QTRY_VERIFY(balloon->geometry().top() == moved.y() || balloon->geometry().bottom() + 1 == moved.y());
    view.centerOn(10, 10);
    QTRY_VERIFY(!balloon);
}

// A balloon wider than the room on either side of its target is moved to stay on
// the screen; its arrow still stands at the target, not at a corner.
void TestBalloonTip::aWideBalloonStillPointsAtItsTarget()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    m_button->setFixedSize(40, 20);
    const QRect window(area.center().x() - 150, area.top() + 100, 300, 200);
    m_window->setGeometry(window);
    QTRY_COMPARE(m_window->geometry(), window);
    m_window->layout()->activate();
    const QPoint p = m_button->mapToGlobal(m_button->rect().center());
    QString text;
    while (QFontMetrics(m_window->font()).horizontalAdvance(text) < area.width() * 3 / 4)
        text += QStringLiteral("A message too wide for either side. ");
    BalloonTip::showBalloon(m_button, QStringLiteral("Wide"), text, 0, true);
    BalloonTip *balloon = BalloonTip::current();
    const QRect geometry = balloon->geometry();
    QVERIFY(area.contains(geometry));
    QVERIFY2(p.x() - geometry.left() > 18 + 18 && geometry.right() - p.x() > 18 + 18, "the arrow is not at a corner");
    QCOMPARE(geometry.top(), p.y());

    // Halfway up the arrow, its outline crosses the row only beside the target.
    const QImage image = balloon->grab().toImage();
    const int row = 18;
    QList<int> outline;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, row) == Qt::black)
            outline.append(x + geometry.left());
    }
    QVERIFY(!outline.isEmpty());
    for (int x : qAsConst(outline))
        QVERIFY2(qAbs(x - p.x()) <= 18, qPrintable(QStringLiteral("outline at %1, target at %2").arg(x).arg(p.x())));
}

// Offered while a question is open, the hint shows once it is answered, with its
// target scrolled into view again and the arrow at it.
void TestBalloonTip::itsTargetIsScrolledIntoViewAfterWaiting()
{
    m_window.reset();
    QScrollArea area;
    area.setGeometry(100, 100, 300, 200);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addSpacing(1000);
    auto *target = new QPushButton(QStringLiteral("To File"), content);
    column->addWidget(target);
    area.setWidget(content);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    QPointer<BalloonTip> balloon;
    QDialog question(&area);
    QTimer::singleShot(0, &question, [&] {
        QVERIFY(showTipOnce(target, &area, Key, QStringLiteral("Output"), QStringLiteral("Click.")));
        balloon = BalloonTip::current();
        // What the answer brings moves the button out of view again.
        area.verticalScrollBar()->setValue(0);
        QTimer::singleShot(50, &question, &QDialog::accept);
    });
    question.exec();
    QTRY_VERIFY(balloon && balloon->isVisible());
    const QRect inView(area.viewport()->mapToGlobal(QPoint(0, 0)), area.viewport()->size());
    const QPoint centre = target->mapToGlobal(target->rect().center());
    QVERIFY(inView.contains(centre));
    QVERIFY(balloon->geometry().top() == centre.y() || balloon->geometry().bottom() + 1 == centre.y());
}

void TestBalloonTip::outlineFollowsTheme_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QColor>("outline");
    QTest::newRow("light") << int(AppearanceLight) << QColor(Qt::black);
    QTest::newRow("dark") << int(AppearanceDark) << QColor(Qt::white);
}

void TestBalloonTip::outlineFollowsTheme()
{
    QFETCH(int, theme);
    QFETCH(QColor, outline);
    m_settings->store()->setUiTheme(theme);
    BalloonTip::showBalloon(m_button, QStringLiteral("T"), QStringLiteral("Text"), 0, true);
    BalloonTip *balloon = BalloonTip::current();
    const QImage image = balloon->grab().toImage();
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() / 2), outline);
    const QColor inside = image.pixelColor(image.width() / 2, 36 + 4);
    QCOMPARE(inside, balloon->palette().color(QPalette::Window));
    if (theme == AppearanceLight)
        QCOMPARE(inside, QColor(255, 255, 225));
}

void TestBalloonTip::closingClickLeavesWhatLiesBeneath_data()
{
    // How the user closes the balloon, where the mouse goes next (the second click at
    // the same place, a click beside the balloon, or letting go of the closing press
    // over the canvas), after how long, and whether the canvas keeps its selection.
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("pause");
    QTest::addColumn<bool>("kept");
    const int doubleClick = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QTest::newRow("double-click on the message") << false << "same place" << 0 << true;
    QTest::newRow("double-click on the close button") << true << "same place" << 0 << true;
    QTest::newRow("pressed on the message, let go over the canvas") << false << "release" << 0 << true;
    QTest::newRow("a later click where it was") << false << "same place" << doubleClick + 200 << false;
    QTest::newRow("a click beside it at once") << true << "beside" << 0 << false;
}

// A balloon pointing into the canvas lies over its empty space, where a press
// clears the selection. The rest of the click that closes the balloon must not
// land there; the user's next click does.
void TestBalloonTip::closingClickLeavesWhatLiesBeneath()
{
    QFETCH(bool, closeButton);
    QFETCH(QString, next);
    QFETCH(int, pause);
    QFETCH(bool, kept);
    // Clicks "at once" stay within the double-click time however busy the machine.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int doubleClick = hints->mouseDoubleClickInterval();
    if (pause == 0)
        hints->setMouseDoubleClickInterval(30000);
    const auto restore = qScopeGuard([hints, doubleClick] { hints->setMouseDoubleClickInterval(doubleClick); });

    QGraphicsScene scene(0, 0, 600, 400);
    QGraphicsView view(&scene);
    view.setGeometry(100, 100, 600, 400);
    for (int y : {20, 80}) {
        QGraphicsItem *item = scene.addRect(20, y, 80, 40);
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        item->setSelected(true);
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    BalloonTip::showBalloon(&view, QStringLiteral("Merge datasets"), QStringLiteral("Select 2 or more items."), 0,
                            true);
    QPointer<BalloonTip> balloon = BalloonTip::current();
    QVERIFY(QTest::qWaitForWindowExposed(balloon));

    const auto *button = balloon->findChild<QPushButton *>();
    QVERIFY(button);
    const QPoint point = closeButton ? button->mapToGlobal(button->rect().center())
                                     : balloon->mapToGlobal(QPoint(balloon->width() / 2, balloon->height() - 12));
    QVERIFY(view.viewport()->rect().contains(view.viewport()->mapFromGlobal(point)));
    QVERIFY(!scene.itemAt(view.mapToScene(view.viewport()->mapFromGlobal(point)), QTransform()));

    mouseAt(QTest::MousePress, point, &view);
    if (next == QLatin1String("release")) {
        QVERIFY(!balloon || !balloon->isVisible()); // a press on the message closes at once
        mouseAt(QTest::MouseRelease, point, &view);
    } else {
        mouseAt(QTest::MouseRelease, point, &view);
        QVERIFY(!balloon || !balloon->isVisible());
        QTest::qWait(pause);
        const QPoint second = next == QLatin1String("beside") ? QPoint(point.x(), view.geometry().bottom() - 20) : point;
        mouseAt(QTest::MouseClick, second, &view);
    }
    QTRY_VERIFY(!balloon);
    QCOMPARE(scene.selectedItems().size(), kept ? 2 : 0);
}

QTEST_MAIN(TestBalloonTip)
#include "tst_balloontip.moc"
