#include "widgets/fittingstatusbar.h"
#include "widgets/labelwithellipsis.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>

// A status bar as the main window's: a count, a label that is cut last, and three
// steps that give way before it: a button's text, a label's long text, two buttons.
class TestFittingStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void widgetsGiveWayInTurnAndComeBack();
    void aMessageGetsTheRoomFirstAndIsCutLast();
    void longerTextsDoNotWidenTheWindow();

private:
    // How far the bar has given way, as its widgets show it.
    int stepsShown() const;
    void setBarWidth(int width);

    std::unique_ptr<QMainWindow> m_window;
    FittingStatusBar *m_bar = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_memory = nullptr;
    LabelWithEllipsis *m_summary = nullptr;
    QPushButton *m_feedback = nullptr;
    QList<QWidget *> m_buttons;
    QString m_longMemory;
};

namespace {
const QString Feedback = QStringLiteral("Email us questions/feedback");
const QString LongMemory = QStringLiteral(" Memory usage: 12.5% of 4GB");
const QString ShortMemory = QStringLiteral("Memory: 12.5%");
const QString Summary = QStringLiteral("Selected: 30 Empty: 0 Numeric: 30 Sum: 465 Average: 15.5 Min: 1 Max: 30");
} // namespace

void TestFittingStatusBar::init()
{
    m_window = std::make_unique<QMainWindow>();
    m_window->setCentralWidget(new QWidget);
    m_bar = new FittingStatusBar(m_window.get());
    m_window->setStatusBar(m_bar);
    m_bar->setSizeGripEnabled(false);
    m_count = new QLabel(QStringLiteral("12"), m_bar);
    m_bar->addPermanentWidget(m_count);
    m_memory = new QLabel(LongMemory, m_bar);
    m_bar->addPermanentWidget(m_memory);
    m_summary = new LabelWithEllipsis(QString(), m_bar);
    m_summary->hide();
    m_bar->addPermanentWidget(m_summary);
    m_buttons.clear();
    for (int i = 0; i < 2; ++i) {
        auto *button = new QToolButton(m_bar);
        button->setText(QStringLiteral("View"));
        m_bar->addPermanentWidget(button);
        m_buttons.append(button);
    }
    m_feedback = new QPushButton(Feedback, m_bar);
    m_bar->addPermanentWidget(m_feedback);
    m_bar->addGiveWay([this](bool shorten) { m_feedback->setText(shorten ? QString() : Feedback); });
    m_longMemory = LongMemory;
    m_bar->addGiveWay([this](bool shorten) { m_memory->setText(shorten ? ShortMemory : m_longMemory); });
    m_bar->addGiveWay(m_buttons);
    m_window->resize(2000, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestFittingStatusBar::cleanup()
{
    m_window.reset();
}

int TestFittingStatusBar::stepsShown() const
{
    const bool feedbackShort = m_feedback->text().isEmpty();
    const bool memoryShort = m_memory->text() == ShortMemory;
    const bool buttonsHidden = m_buttons.at(0)->isHidden() && m_buttons.at(1)->isHidden();
    // A step only after every step before it.
    if ((memoryShort && !feedbackShort) || (buttonsHidden && !memoryShort))
        return -1;
    return int(feedbackShort) + int(memoryShort) + int(buttonsHidden);
}

void TestFittingStatusBar::setBarWidth(int width)
{
    m_window->resize(width, m_window->height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Narrowed a few pixels at a time, the bar gives way one step after the other, each
// only once there is no room for the whole forms, and no widget is squeezed below
// what it asks for while a step is left; widened, it takes the steps back at the
// same widths.
void TestFittingStatusBar::widgetsGiveWayInTurnAndComeBack()
{
    m_summary->show();
    m_summary->setFullText(Summary);
    setBarWidth(2000);
    QCOMPARE(stepsShown(), 0);
    QCOMPARE(m_summary->text(), Summary);

    QMap<int, int> stepsAt;
    int previous = 0;
    for (int width = 2000; width >= 200; width -= 7) {
        setBarWidth(width);
        const int steps = stepsShown();
        QVERIFY2(steps >= previous, qPrintable(QStringLiteral("%1 steps at %2").arg(steps).arg(width)));
        QCOMPARE(m_bar->stepsGivenWay(), steps);
        stepsAt[width] = previous = steps;
        if (steps < 3) {
            QCOMPARE(m_summary->text(), Summary);
            for (const QWidget *widget : {static_cast<QWidget *>(m_count), static_cast<QWidget *>(m_memory),
                                          static_cast<QWidget *>(m_summary), static_cast<QWidget *>(m_feedback)})
                QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(QString::number(width)));
        }
    }
    for (int steps = 0; steps <= 3; ++steps)
        QVERIFY2(stepsAt.values().contains(steps), qPrintable(QStringLiteral("no width with %1 steps").arg(steps)));
    // The summary is cut last, with its whole text in its tool tip; the count stays whole.
    QVERIFY(m_summary->text().endsWith(QChar(0x2026)));
    QCOMPARE(m_summary->toolTip(), Summary);
    QCOMPARE(m_count->text(), QStringLiteral("12"));
    QVERIFY(m_count->width() >= m_count->sizeHint().width());

    for (auto at = stepsAt.cbegin(); at != stepsAt.cend(); ++at) {
        setBarWidth(at.key());
        QVERIFY2(stepsShown() == at.value(), qPrintable(QStringLiteral("%1 steps at %2").arg(stepsShown()).arg(at.key())));
    }
    QCOMPARE(m_feedback->text(), Feedback);
    QCOMPARE(m_memory->text(), LongMemory);
    QCOMPARE(m_summary->text(), Summary);
}

// A message takes the room the widgets give up: while a step is left it shows
// whole; what still does not fit is cut, with the whole message in the bar's tool
// tip, until the message goes.
void TestFittingStatusBar::aMessageGetsTheRoomFirstAndIsCutLast()
{
    const QString message = QStringLiteral("12 item(s) processed in 0.075 second(s)");
    const int wide = m_bar->width();
    m_bar->showMessage(message);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(m_bar->stepsGivenWay(), 0);
    QVERIFY(!m_bar->isMessageCut());
    QCOMPARE(m_bar->toolTip(), QString());

    // QStatusBar draws the message from 6 pixels in to 2 before its first widget.
    const int messageWidth = int(std::ceil(QFontMetricsF(m_bar->font()).horizontalAdvance(message)));
    const auto messageRoom = [this] {
        int firstWidget = m_bar->width() - 12 + 2;
        for (const QWidget *widget : m_bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (widget->isVisible())
                firstWidget = qMin(firstWidget, widget->x());
        }
        return firstWidget - 2 - 6;
    };
    bool cut = false;
    for (int width = wide; width >= 150; width -= 3) {
        setBarWidth(width);
        const bool fits = messageRoom() >= messageWidth;
        QVERIFY2(fits || m_bar->stepsGivenWay() == 3, qPrintable(QString::number(width)));
        QCOMPARE(m_bar->isMessageCut(), !fits);
        QCOMPARE(m_bar->toolTip(), fits ? QString() : message);
        cut = cut || !fits;
    }
    QVERIFY(cut);
    m_bar->grab(); // paints the message cut

    m_bar->clearMessage();
    QCOMPARE(m_bar->toolTip(), QString());
    setBarWidth(wide);
    QCOMPARE(m_bar->stepsGivenWay(), 0);
}

// A text that grows where the window has just room for the whole forms makes the
// widgets give way: the window is not widened for them (a maximised window would
// reach beyond its screen), down to the room of the shortest forms.
void TestFittingStatusBar::longerTextsDoNotWidenTheWindow()
{
    setBarWidth(m_bar->sizeHint().width() + 10);
    QCOMPARE(m_bar->stepsGivenWay(), 0);
    const int width = m_window->width();
    m_longMemory = LongMemory + QStringLiteral(" (of which 3.5GB in use by this window's tables)");
    m_memory->setText(m_longMemory);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(m_window->width(), width);
    QVERIFY(m_bar->stepsGivenWay() > 0);
    QVERIFY(m_memory->width() >= m_memory->sizeHint().width());

    const int whole = m_count->sizeHint().width() + m_buttons.at(0)->sizeHint().width()
                      + m_buttons.at(1)->sizeHint().width() + m_feedback->fontMetrics().horizontalAdvance(Feedback)
                      + m_memory->fontMetrics().horizontalAdvance(m_longMemory);
    setBarWidth(100);
    QCOMPARE(m_bar->stepsGivenWay(), 3);
    QVERIFY2(m_window->width() < whole, qPrintable(QStringLiteral("%1 of %2").arg(m_window->width()).arg(whole)));
    for (const QWidget *widget : {static_cast<QWidget *>(m_count), static_cast<QWidget *>(m_memory),
                                  static_cast<QWidget *>(m_feedback)})
        QVERIFY(widget->width() >= widget->sizeHint().width());
}

QTEST_MAIN(TestFittingStatusBar)
#include "tst_fittingstatusbar.moc"
