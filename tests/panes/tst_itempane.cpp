#include "tests/panes/iopanefixture.h"

#include "core/filetype.h"
#include "core/ui/balloontip.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "panes/transformitemwidget.h"
#include "panes/writemodewidget.h"
#include "parameters/parameterwidget.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The item pane: the pane of each kind of item, the hint without one, the tab kept
// from pane to pane, the processing delay, and choosing another item while an edit
// is being processed or before it is handled.
class TestItemPane : public QObject
{
    Q_OBJECT

private slots:
    void eachKindOfItemShowsItsPane_data();
    void eachKindOfItemShowsItsPane();
    void noSingleItemShowsTheHint();
    void reselectingBuildsAFreshPaneOnTheSameTab();
    void pendingRunIsCarriedOutBeforeTheSwitch();
    void flushRunsAStaleItemOnly();
    void choosingAnotherItemDuringTheRun_data();
    void choosingAnotherItemDuringTheRun();
    void choiceMadeDuringTheRunBeforeASwitchStands_data();
    void choiceMadeDuringTheRunBeforeASwitchStands();
    void editIsHandledBeforeAWaitingClickOnAnotherItem_data();
    void editIsHandledBeforeAWaitingClickOnAnotherItem();
    void runWaitsWhileADialogIsOpen();
    void ownWindowIsNotClosedByTheWindowManager();
    void aLargeResultShowsItsFirstRowsAtOnce();
    void manyOptionsScrollWithinThePanesHeight_data();
    void manyOptionsScrollWithinThePanesHeight();
    void aHintCountsAsShownOnlyOnceItWasSeen();

private:
    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2)); }
    static QWidget *upperBox(PaneFixture &f)
    {
        return qobject_cast<TransformItemWidget *>(f.shown())->parameterWidget(QStringLiteral("Upper"))->widget();
    }
    // Adds a file input feeding an output, the input read; returns the item of the
    // kind named, one of those or the fixture's transform or note.
    static Node *addFileItems(PaneFixture &f, const QTemporaryDir &dir, const QString &kind)
    {
        QFile csv(dir.filePath(QStringLiteral("names.csv")));
        if (!csv.open(QIODevice::WriteOnly))
            return nullptr;
        csv.write("Name,City\r\nann,oslo\r\nbo,rome\r\n");
        csv.close();
        auto *input = new InputNode(FileTypeDelimited, csv.fileName(), QString(), QString(), 0, QString());
        f.scene.addItem(input);
        input->process(false, false);
        auto *output = new OutputNode(FileTypeDelimited, dir.filePath(QStringLiteral("out.csv")), QString(), QString());
        f.scene.addItem(output);
        f.scene.addItem(new Connection(input, output));
        return kind == "input"     ? static_cast<Node *>(input)
            : kind == "transform" ? static_cast<Node *>(f.node)
            : kind == "output"    ? static_cast<Node *>(output)
                                  : static_cast<Node *>(f.note);
    }
};

void TestItemPane::eachKindOfItemShowsItsPane_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QString>("size");
    QTest::newRow("input") << "input" << "names.csv" << true << "2 cols x 2 rows";
    QTest::newRow("transform") << "transform" << "Case" << true << "2 cols x 2 rows";
    QTest::newRow("output") << "output" << "out.csv" << true << "";
    QTest::newRow("note") << "note" << "Note" << false << "";
}

void TestItemPane::eachKindOfItemShowsItsPane()
{
    QFETCH(QString, kind);
    QFETCH(QString, header);
    QFETCH(bool, tabs);
    QFETCH(QString, size);
    PaneFixture f;
    QTemporaryDir dir;
    Node *chosen = addFileItems(f, dir, kind);
    QVERIFY(chosen);
    f.select(chosen);
    QVERIFY(f.shown());
    QCOMPARE(f.shown()->node(), chosen);
    QVERIFY(f.shown()->isVisible());
    QCOMPARE(f.find<QLabel>("m_headerLabel")->text().trimmed(), header);
    auto *tabWidget = f.find<QTabWidget>("m_tabWidget");
    QCOMPARE(tabWidget != nullptr, tabs);
    if (!tabs)
        return;
    QStringList titles;
    for (int i = 0; i < tabWidget->count(); ++i)
        titles.append(tabWidget->tabText(i));
    QCOMPARE(titles, (QStringList{"Data", "Characters", "Warnings", "Info", "Comment", "Details"}));
    QCOMPARE(f.find<QLabel>("m_sizeLabel")->text(), size);
    const QString status = f.find<QLabel>("m_statusLabel")->text();
    QCOMPARE(status, chosen->isProcessed() ? chosen->statusText() : QStringLiteral("Awaiting update"));
}

void TestItemPane::noSingleItemShowsTheHint()
{
    PaneFixture f;
    f.select(f.node);
    QVERIFY(f.shown());
    f.select({f.node, f.source});
    QVERIFY(!f.shown());
    f.select(f.node);
    f.select(QList<Node *>{});
    QVERIFY(!f.shown());
}

void TestItemPane::reselectingBuildsAFreshPaneOnTheSameTab()
{
    PaneFixture f;
    f.select(f.node);
    QPointer<ItemWidget> first = f.shown();
    f.find<QTabWidget>("m_tabWidget")->setCurrentIndex(ItemWidget::InfoTab);
    f.select(f.note);
    QTRY_VERIFY(!first);
    f.select(f.source);
    QCOMPARE(f.shown()->currentTab(), int(ItemWidget::InfoTab));
    QPointer<ItemWidget> sourcePane = f.shown();
    f.select(f.source);
    QVERIFY(f.shown() != sourcePane);
    QCOMPARE(f.shown()->currentTab(), int(ItemWidget::InfoTab));
}

void TestItemPane::pendingRunIsCarriedOutBeforeTheSwitch()
{
    PaneFixture f;
    f.settings.store()->setProcessingDelay(60.0);
    f.select(f.node);
    click(upperBox(f));
    QVERIFY(f.pane.isRunPending());
    QCOMPARE(f.node->status(), int(Node::Stale));
    f.select(f.note);
    QCOMPARE(f.node->status(), int(Node::UpToDate));
    QCOMPARE(f.node->dataset()->cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("ANN"));
    QCOMPARE(f.shown()->node(), static_cast<Node *>(f.note));
}

void TestItemPane::flushRunsAStaleItemOnly()
{
    PaneFixture f;
    f.select(f.node);
    int runs = 0;
    UpperTransform::duringExecute() = [&runs] { ++runs; };
    emit f.shown()->flushTimer();
    QCOMPARE(runs, 0);
    f.node->setStatus(Node::Stale, false);
    emit f.shown()->flushTimer();
    QCOMPARE(runs, 1);
    QCOMPARE(f.node->status(), int(Node::UpToDate));
}

void TestItemPane::choosingAnotherItemDuringTheRun_data()
{
    QTest::addColumn<bool>("deletedAtOnce");
    QTest::newRow("deleted later") << false;
    QTest::newRow("deleted while its run goes on") << true;
}

void TestItemPane::choosingAnotherItemDuringTheRun()
{
    QFETCH(bool, deletedAtOnce);
    PaneFixture f;
    f.select(f.node);
    QPointer<ItemWidget> editing = f.shown();
    UpperTransform::duringExecute() = [&] {
        UpperTransform::duringExecute() = nullptr;
        // The click on the note, handled while the run lets events through.
        f.scene.clearSelection();
        f.note->setSelected(true);
        f.pane.setSelectedItems({f.note});
        if (deletedAtOnce)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    click(upperBox(f));
    QTRY_COMPARE(f.node->status(), int(Node::UpToDate));
    QTRY_VERIFY(!editing);
    QVERIFY(f.shown());
    QCOMPARE(f.shown()->node(), static_cast<Node *>(f.note));
    QCOMPARE(f.node->dataset()->cell(RowIndex(1), ColumnIndex(0)), QStringLiteral("BO"));
}

void TestItemPane::choiceMadeDuringTheRunBeforeASwitchStands_data()
{
    QTest::addColumn<bool>("noteChosen");
    QTest::newRow("another item") << true;
    QTest::newRow("nothing") << false;
}

void TestItemPane::choiceMadeDuringTheRunBeforeASwitchStands()
{
    QFETCH(bool, noteChosen);
    PaneFixture f;
    f.settings.store()->setProcessingDelay(60.0);
    f.select(f.node);
    click(upperBox(f));
    QVERIFY(f.pane.isRunPending());
    UpperTransform::duringExecute() = [&] {
        UpperTransform::duringExecute() = nullptr;
        // Chosen while the pending run goes on, which the switch below started.
        f.pane.setSelectedItems(noteChosen ? QList<Node *>{f.note} : QList<Node *>{});
    };
    f.pane.setSelectedItems({f.source});
    QCOMPARE(f.node->status(), int(Node::UpToDate));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f.pane.findChildren<ItemWidget *>().size(), noteChosen ? 1 : 0);
    QCOMPARE(f.shown() ? f.shown()->node() : nullptr, noteChosen ? static_cast<Node *>(f.note) : nullptr);
}

void TestItemPane::editIsHandledBeforeAWaitingClickOnAnotherItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("noteChosen");
    QTest::newRow("transform, another item") << "transform" << "" << true;
    QTest::newRow("transform, nothing") << "transform" << "" << false;
    QTest::newRow("input") << "input" << "has header" << true;
    QTest::newRow("output") << "output" << "write header" << true;
}

void TestItemPane::editIsHandledBeforeAWaitingClickOnAnotherItem()
{
    QFETCH(QString, kind);
    QFETCH(QString, option);
    QFETCH(bool, noteChosen);
    PaneFixture f;
    f.settings.store()->setProcessingDelay(60.0);
    QTemporaryDir dir;
    Node *chosen = addFileItems(f, dir, kind);
    QVERIFY(chosen);
    chosen->process(false, false);
    f.select(chosen);
    QCOMPARE(chosen->status(), int(Node::UpToDate));
    QPointer<ItemWidget> pane = f.shown();
    QWidget *editor = option.isEmpty() ? upperBox(f) : checkBox(pane, option);
    QVERIFY(editor);
    QSignalSpy modified(&f.pane, &ItemPane::changeNeedsSave);
    // The other click is already queued when the edit is handled.
    QTimer::singleShot(0, &f.pane, [&] {
        f.scene.clearSelection();
        if (noteChosen)
            f.note->setSelected(true);
        f.pane.setSelectedItems(f.scene.nodes(true));
    });
    click(editor);
    QCOMPARE(f.shown(), pane.data());
    QCOMPARE(chosen->status(), int(Node::Stale));
    QVERIFY(f.pane.isRunPending());
    QCOMPARE(modified.count(), 1);

    // The switch carries out the waiting run through the pane it replaces.
    QTRY_VERIFY(!pane);
    QCOMPARE(chosen->status(), int(Node::UpToDate));
    QCOMPARE(f.shown() ? f.shown()->node() : nullptr, noteChosen ? static_cast<Node *>(f.note) : nullptr);
}

void TestItemPane::runWaitsWhileADialogIsOpen()
{
    PaneFixture f;
    f.select(f.node);
    QDialog dialog;
    dialog.setModal(true);
    click(upperBox(f));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Each time the delay ends the run is put off by one more delay.
    QTest::qWait(50);
    QCOMPARE(f.node->status(), int(Node::Stale));
    QVERIFY(f.pane.isRunPending());
    dialog.close();
    QTRY_COMPARE(f.node->status(), int(Node::UpToDate));
    QCOMPARE(f.node->dataset()->cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("ANN"));
}

void TestItemPane::ownWindowIsNotClosedByTheWindowManager()
{
    TestSettings settings;
    ItemPane pane;
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QSignalSpy closed(&pane, &ItemPane::closed);
    QVERIFY(!pane.close());
    QCOMPARE(closed.size(), 1);
    QVERIFY(pane.isVisible());

    QWidget window;
    auto *inside = new ItemPane(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy insideClosed(inside, &ItemPane::closed);
    QVERIFY(inside->close());
    QVERIFY(insideClosed.isEmpty());
}

void TestItemPane::aLargeResultShowsItsFirstRowsAtOnce()
{
    struct FirstStep
    {
        FirstStep() { DataTableView::setFirstStepRows(50); }
        ~FirstStep() { DataTableView::setFirstStepRows(DataTableView::DefaultFirstStepRows); }
    } firstStep;
    Dataset table;
    table.setColumnCount(1);
    for (int r = 0; r < 120; ++r)
        table.appendRow({QString::number(r)}, false);
    PaneFixture f(table);
    f.pane.setSelectedItems({f.source});
    const DataTableView *view = f.shown()->dataView();
    QCOMPARE(view->model()->rowCount(), 50);
    QTRY_COMPARE(view->model()->rowCount(), 120);
    QCOMPARE(f.shownCell(119, 0), QStringLiteral("119"));
}

// An output's options are more than a short pane holds (a small screen, or 200%
// scaling): the pane keeps its height, the options scroll and every one of them
// can be reached, while the tabs keep their least height. Where they fit they show
// whole, without a scroll bar, as they would without scrolling.
void TestItemPane::manyOptionsScrollWithinThePanesHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("room for all") << 900 << false;
    QTest::newRow("short pane") << 300 << true;
}

void TestItemPane::manyOptionsScrollWithinThePanesHeight()
{
    QFETCH(int, height);
    QFETCH(bool, scrolls);
    PaneFixture f;
    QTemporaryDir dir;
    Node *output = addFileItems(f, dir, QStringLiteral("output"));
    f.pane.resize(600, height);
    f.select(output);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // The pane, a window here, would be made as tall as its least height.
    QCOMPARE(f.pane.height(), height);

    auto *scrollArea = f.find<QAbstractScrollArea>("m_optionsScrollArea");
    QWidget *options = f.find<QWidget>("m_optionsArea");
    QVERIFY(scrollArea && options && options->parentWidget() == scrollArea->viewport());
    QCOMPARE(scrollArea->verticalScrollBar()->isVisible(), scrolls);
    auto *tabs = f.find<QTabWidget>("m_tabWidget");
    QVERIFY(tabs->height() >= tabs->minimumSizeHint().height());
    if (!scrolls)
        QCOMPARE(scrollArea->viewport()->height(), options->sizeHint().height());

    // Tab goes from option to option down to the last, each scrolled into view.
    auto *form = options->findChild<QFormLayout *>(QStringLiteral("m_optionsForm"));
    QVERIFY(form && form->rowCount() > 10);
    QLayoutItem *lastRow = form->itemAt(form->rowCount() - 1, QFormLayout::FieldRole);
    QWidget *last = lastRow ? lastRow->widget() : nullptr;
    QVERIFY(last && last->isEnabled());
    QApplication::setActiveWindow(&f.pane);
    QVERIFY(QTest::qWaitForWindowActive(&f.pane));
    f.pane.focusFirstOption();
    bool reachedLast = false;
    for (int presses = 0; presses < 40 && !reachedLast; ++presses) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && options->isAncestorOf(focused));
        const QRect shown(focused->mapTo(scrollArea->viewport(), QPoint(0, 0)), focused->size());
        QVERIFY2(scrollArea->viewport()->rect().contains(shown), focused->metaObject()->className());
        reachedLast = focused == last || last->isAncestorOf(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QVERIFY(reachedLast);
    QCOMPARE(scrollArea->verticalScrollBar()->value() > 0, scrolls);
}

// The write mode lies below what a short pane shows of an output's options: its
// hint scrolls it into view once the pane has its size, and is marked shown once
// it shows; once it has gone, the pane shows the top of its options again. A hint whose option is scrolled out of view, or hidden, shows nothing
// and stays unmarked, for its next chance.
void TestItemPane::aHintCountsAsShownOnlyOnceItWasSeen()
{
    const QString key = QStringLiteral("tip_auto_output");
    PaneFixture f;
    QTemporaryDir dir;
    Node *output = addFileItems(f, dir, QStringLiteral("output"));
    f.pane.resize(600, 300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    f.select(output);
    auto *chooser = f.shown()->findChild<WriteModeWidget *>();
    auto *scrollArea = f.find<QAbstractScrollArea>("m_optionsScrollArea");
    QVERIFY(chooser && scrollArea);
    const auto inView = [&] {
        const QWidget *view = scrollArea->viewport();
        return view->rect().contains(chooser->mapTo(view, chooser->rect().center()));
    };
    QTRY_VERIFY(BalloonTip::current() && BalloonTip::current()->isVisible());
    QCOMPARE(BalloonTip::current()->parentWidget(), chooser);
    QVERIFY(inView());
    QVERIFY(scrollArea->verticalScrollBar()->value() > 0);
    QVERIFY(f.settings.store()->flag(key));

    // Gone, the hint leaves the pane at the top of its options again.
    BalloonTip::hideBalloon();
    QTRY_COMPARE(scrollArea->verticalScrollBar()->value(), 0);
    QCOMPARE(scrollArea->horizontalScrollBar()->value(), 0);

    // Offered again with the chooser scrolled away, as a pane not yet brought to it.
    f.settings.store()->setValue(key, false);
    QVERIFY(!inView());
    const QString title = QStringLiteral("Automatic output");
    const QString text = QStringLiteral("Written automatically.");
    QVERIFY(!showTipOnce(chooser, nullptr, key, title, text));
    QVERIFY(!BalloonTip::isShowing());
    QVERIFY(!f.settings.store()->flag(key));

    // Hidden with the options (the pane shows the data only).
    f.find<QToolButton>("m_dataButton")->click();
    QTRY_VERIFY(!chooser->isVisible());
    QVERIFY(!showTipOnce(chooser, nullptr, key, title, text));
    QVERIFY(!f.settings.store()->flag(key));

    // A hint waiting behind a question whose option is hidden meanwhile never showed.
    f.find<QToolButton>("m_optionsAndDataButton")->click();
    QTRY_VERIFY(chooser->isVisible());
    scrollArea->verticalScrollBar()->setValue(scrollArea->verticalScrollBar()->maximum());
    QTRY_VERIFY(inView());
    QPointer<BalloonTip> waited;
    bool offered = false;
    bool markedWhileWaiting = true;
    QDialog question(&f.pane);
    QTimer::singleShot(0, &question, [&] {
        QTimer::singleShot(0, &question, &QDialog::reject);
        offered = showTipOnce(chooser, nullptr, key, title, text);
        waited = BalloonTip::current();
        markedWhileWaiting = f.settings.store()->flag(key);
        f.find<QToolButton>("m_dataButton")->click();
    });
    question.exec();
    QVERIFY(offered && !markedWhileWaiting);
    QTRY_VERIFY(!waited);
    QVERIFY(!f.settings.store()->flag(key));

    // The next chance, with the option in view, shows it and marks it.
    f.find<QToolButton>("m_optionsAndDataButton")->click();
    QTRY_VERIFY(chooser->isVisible());
    scrollArea->verticalScrollBar()->setValue(scrollArea->verticalScrollBar()->maximum());
    QTRY_VERIFY(inView());
    QVERIFY(showTipOnce(chooser, nullptr, key, title, text));
    QVERIFY(BalloonTip::current()->isVisible());
    QVERIFY(f.settings.store()->flag(key));
    BalloonTip::hideBalloon();
}

QTEST_MAIN(TestItemPane)
#include "tst_itempane.moc"
