#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/openrecentchoices.h"
#include "tests/app/testdocuments.h"
#include "tests/support/drawwarnings.h"
#include "tests/support/layoutfaults.h"

#include "analysis/datatableview.h"
#include "app/application.h"
#include "app/logpane.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "core/ui/balloontip.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"
#include "widgets/fittingstatusbar.h"
#include "widgets/labelwithellipsis.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The main window and its balloons on a screen that leaves the window
// little room: the test's screen at the scale that makes it 384 pixels high, the
// height the window has at 200% on a screen of 1366 by 768 (512 across, narrower
// than there: the widths are the dialogs-fit test's).
class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void windowFitsWithEveryPane_data();
    void windowFitsWithEveryPane();
    void windowGrownByAPaneMovesWithinTheScreen_data();
    void windowGrownByAPaneMovesWithinTheScreen();
    void fullSizeItemKeepsWithinTheScreen_data();
    void fullSizeItemKeepsWithinTheScreen();
    void balloonsWrapWithinTheScreen();
    void openRecentShowsEveryChoiceWhole_data();
    void openRecentShowsEveryChoiceWhole();
    void statusBarTextsReadWholeOrInTheirToolTips_data();
    void statusBarTextsReadWholeOrInTheirToolTips();

private:
    void setDark(bool dark);
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    Node *item(const QString &name) const;
    Node *addedAfterDedupe(TransformType type);

    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
    QMap<TransformType, QPointer<Node>> m_added;
};

namespace {
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

void TestWindowFit::initTestCase()
{
    // No frame is drawn without room at this scale (counted for cleanupTestCase).
    DrawWarnings::install();
    QCOMPARE(availableArea().height(), 384);
    for (const char *name :
         {"sales.transform", "sales.csv", "products.csv", "regions.csv", "people.transform", "people.csv"}) {
        QVERIFY(QFile::copy(QDir(QStringLiteral(EXAMPLES_DIR)).filePath(QLatin1String(name)),
                            m_dir.filePath(QLatin1String(name))));
    }
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    // A document opened before, for Open Recent to list.
    const QStringList recent{path("people.transform"), path("sales.transform")};
    app()->settings()->QSettings::setValue(QStringLiteral("recent_docs"), recent);
    app()->settings()->QSettings::setValue(QStringLiteral("recent_docs_window"), recent);
    m_window = new MainWindow;
    {
        ModalAnswerer answerer;
        QVERIFY(m_window->loadDocument(path("sales.transform")));
    }
    QVERIFY(m_window->scene()->nodesWithStatus(Node::Stale).isEmpty());
    m_window->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestWindowFit::cleanupTestCase()
{
    m_window->setWindowModified(false);
    delete m_window;
    QCOMPARE(DrawWarnings::count(), 0);
}

void TestWindowFit::init()
{
    BalloonTip::hideBalloon();
}

Node *TestWindowFit::item(const QString &name) const
{
    return nodeNamed(m_window->scene(), name);
}

void TestWindowFit::windowFitsWithEveryPane_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("selected");
    for (const bool dark : {false, true}) {
        // Verify's pane has its colours below the table; the dark appearance's
        // controls are larger.
        for (const char *selected : {"", "sales.csv", "Sort", "Verify", "orders.csv"}) {
            QTest::addRow("%s, %s", dark ? "dark" : "light", *selected ? selected : "nothing selected")
                << dark << QString::fromLatin1(selected);
        }
    }
}

void TestWindowFit::setDark(bool dark)
{
    if ((m_window->appliedUiTheme() == AppearanceDark) != dark)
        m_window->findChild<QAction *>(QStringLiteral("m_viewToggleThemeAction"))->trigger();
    QCOMPARE(m_window->appliedUiTheme() == AppearanceDark, dark);
}

// With the log pane and the item pane shown, the window's least size leaves the
// status bar on the screen.
void TestWindowFit::windowFitsWithEveryPane()
{
    QFETCH(bool, dark);
    QFETCH(QString, selected);

    setDark(dark);
    auto *log = m_window->findChild<QAction *>(QStringLiteral("m_viewLogAction"));
    if (!log->isChecked())
        log->trigger();
    m_window->scene()->clearSelection();
    if (!selected.isEmpty()) {
        Node *node = item(selected);
        QVERIFY(node);
        node->setSelected(true);
        QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == node);
    }
    QVERIFY(m_window->logPane()->isVisible());
    // Laid out, and laid out again once the pane knows its room.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const int least = m_window->minimumSizeHint().height();
    QVERIFY2(least <= availableArea().height(),
             qPrintable(QStringLiteral("least height %1 on a screen of %2").arg(least).arg(availableArea().height())));
    // From top to bottom: this screen is narrower than the window's least width.
    const auto withinHeight = [](const QRect &r) {
        return r.top() >= availableArea().top() && r.bottom() <= availableArea().bottom();
    };
    QTRY_VERIFY(withinHeight(m_window->frameGeometry()));
    QVERIFY(withinHeight(QRect(m_window->statusBar()->mapToGlobal(QPoint(0, 0)), m_window->statusBar()->size())));
}

void TestWindowFit::windowGrownByAPaneMovesWithinTheScreen_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The window, not maximized, at its least height with no item's pane shown and its
// bottom at the screen's: choosing an item shows the item's pane, which makes the
// window's least height greater. The window moves up to stay within the screen,
// its status bar in view.
void TestWindowFit::windowGrownByAPaneMovesWithinTheScreen()
{
    QFETCH(bool, dark);

    setDark(dark);
    // Opened anew: the item pane waits for an item to be chosen.
    {
        ModalAnswerer answerer;
        m_window->setWindowModified(false);
        QVERIFY(m_window->loadDocument(path("sales.transform")));
    }
    QVERIFY(m_window->itemPane()->isHidden());
    m_window->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_window->resize(m_window->width(), m_window->minimumHeight());
    const QRect area = availableArea();
    const QSize frame = m_window->frameGeometry().size();
    m_window->move(m_window->frameGeometry().x(), area.bottom() + 1 - frame.height());
    QTRY_COMPARE(m_window->frameGeometry().bottom(), area.bottom());
    const int leastBefore = m_window->minimumHeight();

    Node *sort = item(QStringLiteral("Sort"));
    QVERIFY(sort);
    sort->setSelected(true);
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == sort);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY2(m_window->minimumHeight() > leastBefore,
             qPrintable(QStringLiteral("least height %1, before %2").arg(m_window->minimumHeight()).arg(leastBefore)));

    const auto withinHeight = [&area](const QRect &r) { return r.top() >= area.top() && r.bottom() <= area.bottom(); };
    QTRY_VERIFY2(withinHeight(m_window->frameGeometry()),
                 qPrintable(QStringLiteral("%1 high at %2").arg(m_window->frameGeometry().height()).arg(
                     m_window->frameGeometry().y())));
    QVERIFY(withinHeight(QRect(m_window->statusBar()->mapToGlobal(QPoint(0, 0)), m_window->statusBar()->size())));
    // This screen is narrower than the window's least width: it keeps its left edge on it.
    QVERIFY(m_window->frameGeometry().left() >= area.left());
    m_window->showMaximized();
}

// A transform of that kind with its default options, fed by Dedupe, added once to
// the document shown and run.
Node *TestWindowFit::addedAfterDedupe(TransformType type)
{
    if (m_added.value(type))
        return m_added.value(type);
    GraphScene *scene = m_window->scene();
    Node *dedupe = item(QStringLiteral("Dedupe"));
    if (!dedupe)
        return nullptr;
    scene->clearSelection();
    dedupe->setSelected(true);
    const std::unique_ptr<Transform> prototype(createTransform(type));
    Node *added = scene->addTransform(prototype.get());
    if (added && added->status() == Node::Stale)
        scene->run(1, false);
    m_added.insert(type, added);
    return added;
}

void TestWindowFit::fullSizeItemKeepsWithinTheScreen_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("selected");
    for (const bool dark : {false, true}) {
        // Verify with the example's two rules and with its default rules, an input,
        // Join and Calculate, whose options are taller than the screen, and Filter.
        for (const char *selected : {"Verify", "new Verify", "sales.csv", "Join", "new Calculate", "Filter"})
            QTest::addRow("%s, %s", dark ? "dark" : "light", selected) << dark << QString::fromLatin1(selected);
    }
}

// The item shown full size takes the screen and no more: its options give way and
// scroll, its table shows its header, rows and scroll bar, Verify's colours below
// it. Back in the item pane, the window keeps within the screen.
void TestWindowFit::fullSizeItemKeepsWithinTheScreen()
{
    QFETCH(bool, dark);
    QFETCH(QString, selected);

    setDark(dark);
    Node *node = selected == QLatin1String("new Verify")      ? addedAfterDedupe(TransformType::Verify)
                 : selected == QLatin1String("new Calculate") ? addedAfterDedupe(TransformType::Calculate)
                                                              : item(selected);
    QVERIFY(node);
    QTRY_VERIFY(node->status() != Node::Stale && node->status() != Node::Processing);
    m_window->scene()->clearSelection();
    node->setSelected(true);
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == node);
    ItemWidget *pane = m_window->itemPane()->itemWidget();
    pane->findChild<QToolButton *>(QStringLiteral("m_fullScreenButton"))->click();
    QVERIFY(pane->isWindow());
    QTRY_VERIFY(pane->isFullScreen());
    const QRect screen = pane->screen()->geometry();
    // Its least size, which a window manager honours, fits the screen at whatever
    // size the window has: for a while before it has the whole screen it may have
    // another (under openbox at 200% it was laid out once taller than the screen),
    // and it does not keep that height as its least.
    const auto leastFits = [pane, &screen] {
        return pane->minimumWidth() <= screen.width() && pane->minimumHeight() <= screen.height()
                   ? QString()
                   : QStringLiteral("%1x%2 at least, %3x%4 shown")
                         .arg(pane->minimumWidth())
                         .arg(pane->minimumHeight())
                         .arg(pane->width())
                         .arg(pane->height());
    };
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(leastFits(), QString());
    pane->showNormal();
    pane->resize(screen.width(), screen.height() * 3 / 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(leastFits(), QString());
    pane->showFullScreen();
    QTRY_COMPARE(pane->geometry(), screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(leastFits(), QString());

    const auto within = [pane](const QWidget *w) {
        return pane->rect().contains(QRect(w->mapTo(pane, QPoint(0, 0)), w->size()));
    };
    QVERIFY(within(pane->findChild<QWidget *>(QStringLiteral("m_optionsScrollArea"))));
    DataTableView *view = pane->dataView();
    QVERIFY(view && view->isVisible());
    QVERIFY(within(view));
    QVERIFY(view->model()->rowCount() > 0);
    QVERIFY2(view->viewport()->height() >= view->rowHeight(0),
             qPrintable(QStringLiteral("%1 high for rows of %2")
                            .arg(view->viewport()->height())
                            .arg(view->rowHeight(0))));
    QVERIFY(view->horizontalHeader()->height() >= view->horizontalHeader()->sizeHint().height());
    const QScrollBar *across = view->horizontalScrollBar();
    QVERIFY(!across->isVisible() || across->height() >= across->sizeHint().height());
    if (const auto *colours = pane->findChild<QLayout *>(QStringLiteral("verifyColorRow"))) {
        const QRect row = colours->geometry();
        QVERIFY2(!row.isEmpty() && pane->rect().contains(QRect(colours->parentWidget()->mapTo(pane, row.topLeft()),
                                                                row.size())),
                 qPrintable(QStringLiteral("colours %1 high at %2").arg(row.height()).arg(row.y())));
    }

    QTest::keyClick(pane, Qt::Key_Escape);
    QVERIFY(!pane->isWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int least = m_window->minimumSizeHint().height();
    QVERIFY2(least <= availableArea().height(),
             qPrintable(QStringLiteral("least height %1 on a screen of %2").arg(least).arg(availableArea().height())));
}

// The longest hint is wrapped onto more lines than its own so that the balloon,
// with its close button, keeps within the screen.
void TestWindowFit::balloonsWrapWithinTheScreen()
{
    if (m_window->appliedUiTheme() == AppearanceDark)
        m_window->findChild<QAction *>(QStringLiteral("m_viewToggleThemeAction"))->trigger();
    QWidget *target = m_window->graphPane();
    const QString text = QStringLiteral("Click the 'To File' button (below the transform buttons) to export the "
                                        "transformed dataset to a file.\nMultiple file formats are supported.");
    BalloonTip::showBalloon(target, QStringLiteral("Output transformed dataset"), text, 20000, true);
    BalloonTip *balloon = BalloonTip::current();
    QVERIFY(balloon);
    QTRY_VERIFY(balloon->isVisible());
    QVERIFY2(availableArea().contains(balloon->geometry()),
             qPrintable(QStringLiteral("%1 wide at %2").arg(balloon->width()).arg(balloon->x())));
    auto *close = balloon->findChild<QPushButton *>();
    QVERIFY(close);
    QVERIFY(availableArea().contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size())));
    QLabel *message = nullptr;
    for (QLabel *label : balloon->findChildren<QLabel *>()) {
        if (label->text() == text)
            message = label;
    }
    QVERIFY(message);
    QVERIFY(message->wordWrap());
    // Every word shows: the lines the label needs at its width fit in it.
    QVERIFY2(message->height() >= message->heightForWidth(message->width()),
             qPrintable(QStringLiteral("%1 high, %2 needed at %3 wide")
                            .arg(message->height())
                            .arg(message->heightForWidth(message->width()))
                            .arg(message->width())));
    BalloonTip::hideBalloon();

    // A short one stays on its own lines.
    BalloonTip::showBalloon(target, QStringLiteral("Run"), QStringLiteral("Press the 'Run' button."), 20000, true);
    QTRY_VERIFY(BalloonTip::current() && BalloonTip::current()->isVisible());
    for (QLabel *label : BalloonTip::current()->findChildren<QLabel *>())
        QVERIFY(!label->wordWrap());
    BalloonTip::hideBalloon();
}

void TestWindowFit::openRecentShowsEveryChoiceWhole_data()
{
    addOpenRecentChoiceRows();
}

void TestWindowFit::openRecentShowsEveryChoiceWhole()
{
    QFETCH(bool, dark);
    QFETCH(int, filter);
    QFETCH(int, startup);
    const QStringList faults = openRecentFaults(m_window, dark, filter, startup, [](const QDialog *dialog) {
        return availableArea().contains(dialog->geometry())
            ? QString()
            : QStringLiteral("%1x%2 at %3,%4")
                  .arg(dialog->width())
                  .arg(dialog->height())
                  .arg(dialog->x())
                  .arg(dialog->y());
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestWindowFit::statusBarTextsReadWholeOrInTheirToolTips_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("runMessage");
    for (const bool dark : {false, true}) {
        QTest::addRow("%s, cells selected", dark ? "dark" : "light") << dark << false;
        QTest::addRow("%s, cells selected and a run's message", dark ? "dark" : "light") << dark << true;
    }
}

// With 30 cells selected, the statistics of the selection and a run's message read
// whole in the status bar, or show whole in a tool tip once every other widget
// there has given way; those widgets are never cut.
void TestWindowFit::statusBarTextsReadWholeOrInTheirToolTips()
{
    QFETCH(bool, dark);
    QFETCH(bool, runMessage);

    setDark(dark);
    Node *sales = item(QStringLiteral("sales.csv"));
    QVERIFY(sales);
    const auto salesShown = [this, sales] {
        return m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == sales;
    };
    if (!salesShown()) {
        m_window->scene()->clearSelection();
        sales->setSelected(true);
        QTRY_VERIFY(salesShown());
    }
    // The statistics are those of the table shown.
    ItemWidget *pane = m_window->itemPane()->itemWidget();
    auto *tabs = pane->findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QLatin1String("Data"))
            tabs->setCurrentIndex(i);
    }
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Data"));
    // The quantities and amounts of 15 orders, selected in the table as shown.
    DataTableView *view = pane->dataView();
    QTRY_VERIFY(view->isVisible());
    view->clearSelection();
    view->selectionModel()->select(QItemSelection(view->model()->index(0, 4), view->model()->index(14, 5)),
                                   QItemSelectionModel::ClearAndSelect);
    auto *statistics = m_window->findChild<LabelWithEllipsis *>(QStringLiteral("cellStatisticsLabel"));
    QTRY_VERIFY(statistics->isVisible());
    QVERIFY2(statistics->fullText().startsWith(QLatin1String("Selected: 30 Empty: 0 Numeric: 30 Sum: ")),
             qPrintable(statistics->fullText()));
    auto *bar = qobject_cast<FittingStatusBar *>(m_window->statusBar());
    QVERIFY(bar);
    const QString message = QStringLiteral("12 item(s) processed in 0.075 second(s)");
    if (runMessage)
        bar->showMessage(message);
    else
        bar->clearMessage();
    // Laid out, and laid out again as the status bar's widgets give way; no timer
    // runs meanwhile (the memory use measured shows in place of the statistics).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const auto *feedback = m_window->findChild<QPushButton *>(QStringLiteral("feedbackButton"));
    const auto *memory = m_window->findChild<QLabel *>(QStringLiteral("memoryUsageLabel"));
    const bool allGaveWay = feedback->text().isEmpty()
                            && !memory->text().startsWith(QLatin1String(" Memory usage"))
                            && m_window->findChild<QToolButton *>(QStringLiteral("m_viewLogActionButton"))->isHidden();
    if (runMessage) {
        // The message hides the statistics.
        QVERIFY(!statistics->isVisible());
        QVERIFY2(!bar->isMessageCut() || (allGaveWay && bar->toolTip() == message),
                 qPrintable(QStringLiteral("%1 wide, given way %2").arg(bar->width()).arg(allGaveWay)));
    } else {
        QVERIFY(statistics->isVisible());
        QVERIFY2(statistics->text() == statistics->fullText()
                     || (allGaveWay && statistics->toolTip().startsWith(statistics->fullText() + QLatin1Char('\n'))),
                 qPrintable(QStringLiteral("%1 wide: %2").arg(bar->width()).arg(statistics->text())));
    }
    for (const QWidget *widget : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (widget != statistics && widget->isVisible())
            QVERIFY2(widget->width() >= widget->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 of %3")
                                    .arg(QString::fromLatin1(widget->metaObject()->className()))
                                    .arg(widget->width())
                                    .arg(widget->sizeHint().width())));
    }
    bar->clearMessage();
}

int main(int argc, char *argv[])
{
    // 200% on a screen of 1366 by 768: the window has 384 pixels from top to bottom.
    qputenv("QT_SCALE_FACTOR", "1.5625");
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
