#include "nodestub.h"

#include "graph/maxmemoryexception.h"
#include "graph/nodeprogress.h"
#include "graph/timingbar.h"
#include "tests/settings/testsettings.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

qint64 g_now = 0;
qint64 steppedClock()
{
    return g_now;
}

// The limits the prompt sets, one per question; the last is kept.
QList<double> g_raisedLimits;
int g_questions = 0;
bool raiseByList(double, double)
{
    ++g_questions;
    settings()->setMaxMemoryUsage(g_raisedLimits.size() > 1 ? g_raisedLimits.takeFirst() : g_raisedLimits.first());
    return true;
}

class ProgressNode : public NodeStub<Node>
{
public:
    using NodeStub::NodeStub;
    double fraction() const { return m_progressFraction; }
};

} // namespace

class TstNodeProgress : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reportsAreThinnedByTimeAndChange();
    void startAndEndPassTheChangeTest();
    void creepingWorkStillTurnsTheEventLoop();
    void clockSetBackDoesNotSilenceReports();
    void reportProgressTurnsCountsIntoFractions_data();
    void reportProgressTurnsCountsIntoFractions();
    void memoryOverLimitWithoutPromptFailsTheNode();
    void memoryPromptAskedAgainWhileStillOver();
    void timingBar();

private:
    std::unique_ptr<TestSettings> m_settings;
};

void TstNodeProgress::init()
{
    m_settings = std::make_unique<TestSettings>();
    setProgressClock(steppedClock);
    setMemoryLimitPrompt(nullptr);
    g_now = 1000000;
    g_questions = 0;
}

void TstNodeProgress::cleanup()
{
    setProgressClock(nullptr);
    setMemoryLimitPrompt(nullptr);
    m_settings.reset();
}

void TstNodeProgress::reportsAreThinnedByTimeAndChange()
{
    ProgressNode node;
    QSignalSpy shown(&node, &Node::processed);
    node.onProcessed(0.10); // the first report always passes the time window
    g_now += 300;
    node.onProcessed(0.11); // passes the window, too small a change, restarts it
    g_now += 50;
    node.onProcessed(0.12); // within 100 ms of the last accepted report
    g_now += 100;
    node.onProcessed(0.125); // 0.025 past the last shown
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).at(1).toDouble(), 0.10);
    QCOMPARE(shown.at(1).at(1).toDouble(), 0.125);
    QCOMPARE(shown.at(0).at(0).value<Node *>(), &node);
    QCOMPARE(node.fraction(), 0.125);
}

void TstNodeProgress::creepingWorkStillTurnsTheEventLoop()
{
    static int turns = 0;
    turns = 0;
    setEventPump([] { ++turns; });
    ProgressNode node;
    QSignalSpy shown(&node, &Node::processed);
    node.onProcessed(0.10);
    for (int i = 1; i <= 5; ++i) {
        g_now += 150;
        node.onProcessed(0.10 + 0.001 * i); // each too small a change to be shown
    }
    g_now += 10;
    node.onProcessed(0.2); // within the time window: dropped, no turn
    setEventPump(nullptr);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(turns, 5);
}

void TstNodeProgress::startAndEndPassTheChangeTest()
{
    ProgressNode node;
    QSignalSpy shown(&node, &Node::processed);
    node.onProcessed(0.0);
    g_now += 10;
    node.onProcessed(1.0); // completion passes the window at once
    g_now += 10;
    node.onProcessed(0.0); // a start within the window is dropped
    QCOMPARE(shown.size(), 2);
    g_now += 300;
    node.onProcessed(0.0); // shown, although it is no change from the last shown start
    node.onProcessed(1.5); // not clamped here
    QCOMPARE(shown.size(), 4);
    QCOMPARE(node.fraction(), 1.5);
}

void TstNodeProgress::clockSetBackDoesNotSilenceReports()
{
    ProgressNode node;
    QSignalSpy shown(&node, &Node::processed);
    node.onProcessed(0.2);
    g_now -= 3600 * 1000;
    node.onProcessed(0.5);
    QCOMPARE(shown.size(), 2);
}

void TstNodeProgress::reportProgressTurnsCountsIntoFractions_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("every");
    QTest::addColumn<double>("expected"); // negative: no report
    QTest::newRow("on the step") << qint64(2000) << qint64(10000) << qint64(1000) << 0.6;
    QTest::newRow("between steps") << qint64(2500) << qint64(10000) << qint64(1000) << -1.0;
    QTest::newRow("nothing to do") << qint64(0) << qint64(0) << qint64(1000) << -1.0;
    QTest::newRow("no step") << qint64(2500) << qint64(10000) << qint64(0) << 0.625;
    QTest::newRow("beyond int") << qint64(6000000000LL) << qint64(12000000000LL) << qint64(50000) << 0.75;
}

void TstNodeProgress::reportProgressTurnsCountsIntoFractions()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(qint64, every);
    QFETCH(double, expected);
    ProgressNode node;
    QSignalSpy shown(&node, &Node::processed);
    node.reportProgress(done, total, every, 0.5, 1.0);
    if (expected < 0) {
        QCOMPARE(shown.size(), 0);
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(1).toDouble(), expected);
    }
}

void TstNodeProgress::memoryOverLimitWithoutPromptFailsTheNode()
{
    ProgressNode node;
    node.setStatus(Node::Processing, false);
    settings()->setMaxMemoryUsage(1e-6);
    QSignalSpy shown(&node, &Node::processed);
    QVERIFY_EXCEPTION_THROWN(node.onProcessed(0.5), MaxMemoryException);
    QCOMPARE(node.status(), int(Node::Error));
    QCOMPARE(node.warningsText(false), QString("Maximum memory exceeded"));
    QCOMPARE(shown.size(), 0);

    // With a prompt, but inside an unattended run, nobody is asked either.
    g_raisedLimits = {1000.0};
    setMemoryLimitPrompt(raiseByList);
    {
        UnattendedRunScope unattended;
        QVERIFY(!memoryGuardAsksUser());
        QVERIFY_EXCEPTION_THROWN(node.onProcessed(1.0), MaxMemoryException);
    }
    QCOMPARE(g_questions, 0);
    QVERIFY(memoryGuardAsksUser());
}

void TstNodeProgress::memoryPromptAskedAgainWhileStillOver()
{
    setMemoryLimitPrompt(raiseByList);
    g_raisedLimits = {2e-6, 1000.0}; // first raised, but not enough
    settings()->setMaxMemoryUsage(1e-6);
    ProgressNode node;
    QSignalSpy shown(&node, &Node::processed);
    node.onProcessed(0.1);
    QCOMPARE(g_questions, 1);
    QCOMPARE(shown.size(), 1); // the report goes on after the question
    g_now += 300;
    node.onProcessed(0.5);
    QCOMPARE(g_questions, 2);
    g_now += 300;
    node.onProcessed(0.9);
    QCOMPARE(g_questions, 2);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(settings()->maxMemoryUsage(), 1000.0);
}

void TstNodeProgress::timingBar()
{
    ProgressNode node;
    node.showTimingBar(0.5);
    QCOMPARE(node.childItems().size(), 1);
    auto *bar = dynamic_cast<TimingBar *>(node.childItems().first());
    QVERIFY(bar);
    QCOMPARE(bar->pos(), QPointF(4.5, -19.125));
    QCOMPARE(bar->boundingRect(), QRectF(0, 0, 171.0, 15.3));
    node.showTimingBar(0.1);
    QCOMPARE(node.childItems().size(), 1);
    QCOMPARE(bar->fraction(), 0.1);

    // Green to red by the fraction: 0.5 gives hue 21 over half the width.
    bar->setFraction(0.5);
    QImage image(171, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bar->paint(&painter, nullptr, nullptr);
    painter.end();
    QVERIFY(qAbs(image.pixelColor(40, 8).hue() - 21) <= 1);
    QVERIFY(qAbs(image.pixelColor(130, 8).hue() - 21) > 1);
    bar->setFraction(0.1);
    image.fill(Qt::transparent);
    painter.begin(&image);
    bar->paint(&painter, nullptr, nullptr);
    painter.end();
    QVERIFY(qAbs(image.pixelColor(8, 8).hue() - 92) <= 1);

    node.removeTimingBar();
    QVERIFY(node.childItems().isEmpty());
    node.removeTimingBar();
}

QTEST_MAIN(TstNodeProgress)
#include "tst_nodeprogress.moc"
