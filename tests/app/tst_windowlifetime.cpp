#include "tests/app/isolatedapplication.h"
#include "tests/app/testdocuments.h"
#include "tests/support/scripteddialogs.h"

#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "app/application.h"
#include "app/autorecovery.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QAction>
#include <QFileDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int LargeRows = 200000;

QByteArray numberedRows(int rows)
{
    QByteArray text = "id,name\n";
    for (int i = 0; i < rows; ++i)
        text += QByteArray::number((i * 7919) % rows) + ",name" + QByteArray::number(i % 97) + '\n';
    return text;
}

// What a view asks of its model when it lays out or paints.
void askWhatIsShown(const DataTableModel *model)
{
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    model->headerData(0, Qt::Horizontal, Qt::DisplayRole);
    model->headerData(0, Qt::Vertical, Qt::DisplayRole);
    if (rows > 0 && columns > 0)
        model->data(model->index(0, 0), Qt::DisplayRole);
}

// A quick typist: each key (or click, "click:" and the action pane's button) is
// already waiting when the command of the key before it starts, and reaches the
// window at the next turn of the event loop, as keys typed ahead do. A key may be
// handled once the key before it has been handled, in a menu or dialog that key
// opened, or in a run under the window's lock, which refuses what it locks. A key
// handled in the middle of another key's command would act on what that command
// still holds: it is noted as a fault and not delivered.
class QuickTypist : public QObject
{
public:
    explicit QuickTypist(MainWindow *window) : m_window(window) {}

    void type(const QStringList &strokes)
    {
        m_pending = strokes;
        QTimer::singleShot(0, this, [this] { deliverNext(); });
    }
    bool isDone() const { return m_pending.isEmpty() && m_handling.isEmpty(); }
    const QStringList &faults() const { return m_faults; }

private:
    void deliverNext()
    {
        if (m_pending.isEmpty())
            return;
        const QString stroke = m_pending.takeFirst();
        if (!m_pending.isEmpty())
            QTimer::singleShot(0, this, [this] { deliverNext(); });
        const bool locked = m_window->scene()->isRunning() && !m_window->graphPane()->isEnabled();
        if (!m_handling.isEmpty() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget()
            && !locked) {
            m_faults.append(QStringLiteral("%1 handled in the middle of %2").arg(stroke, m_handling.last()));
            return;
        }
        // The diagram and its items as the key finds them: none may be freed before
        // the key has been handled.
        const QPointer<GraphScene> diagram = m_window->scene();
        QList<QPointer<Node>> items;
        for (Node *node : diagram->nodes())
            items.append(node);
        m_handling.append(stroke);
        send(stroke);
        m_handling.removeLast();
        if (!diagram)
            m_faults.append(QStringLiteral("the diagram was freed while %1 was handled").arg(stroke));
        else if (diagram == m_window->scene() && std::any_of(items.cbegin(), items.cend(), [&](const QPointer<Node> &node) {
                     return node && node->scene() != diagram;
                 }))
            m_faults.append(QStringLiteral("an item left its diagram while %1 was handled").arg(stroke));
    }

    void send(const QString &stroke)
    {
        if (stroke.startsWith(QLatin1String("click:"))) {
            auto *button = m_window->actionPane()->findChild<QWidget *>(stroke.mid(6));
            auto *push = button ? button->findChild<QPushButton *>() : nullptr;
            if (!push) {
                m_faults.append(QStringLiteral("no button for %1").arg(stroke));
                return;
            }
            m_window->actionPane()->ensureWidgetVisible(button);
            QTest::mouseClick(push, Qt::LeftButton);
            return;
        }
        const int combined = QKeySequence::fromString(stroke)[0];
        const auto key = Qt::Key(combined & ~int(Qt::KeyboardModifierMask));
        const auto modifiers = Qt::KeyboardModifiers(combined & int(Qt::KeyboardModifierMask));
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::activeModalWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = m_window;
        QTest::keyClick(target, key, modifiers);
    }

    MainWindow *m_window;
    QStringList m_pending;
    QStringList m_handling; // the keys being handled, innermost last
    QStringList m_faults;
};

} // namespace

// Items deleted from the window while their tables are shown: the views over those
// tables let go of them before they are freed, whatever runs while the delete lets
// the event loop turn (the automatic run). Keys typed ahead of a command are
// handled after it, never in its middle.
class TestWindowLifetime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void deletingItemsWhoseTableIsShown_data();
    void deletingItemsWhoseTableIsShown();
    void deletingATransformWhoseInputFailed();
    void keysTypedAhead_data();
    void keysTypedAhead();
    void closingWhileAnItemIsFullSize_data();
    void closingWhileAnItemIsFullSize();

private:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    GraphScene *scene() const { return m_window->scene(); }
    GraphPane *canvas() const { return m_window->graphPane(); }
    Node *item(const QString &name) const;
    void clickItem(Node *node, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
};

void TestWindowLifetime::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app()->settings()->setProcessingDelay(0.0);
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    // A table of 2,000 rows stands for the millions: the pane shows its first 100
    // at once and attaches the others once it has painted.
    DataTableView::setFirstStepRows(100);
    writeFile(path("data.csv"), numberedRows(2000));

    // The input, which follows changes of its file, feeds a Sort and an output.
    GraphScene diagram;
    auto *input = new InputNode(FileTypeDelimited, path("data.csv"), QString(), QStringLiteral("in"), 0, QString());
    input->setWatching(true);
    diagram.addItem(input);
    auto *sort = new TransformNode(createTransform(TransformType::Sort));
    sort->setPos(QPointF(250, 0));
    diagram.addItem(sort);
    diagram.addItem(new Connection(input, sort));
    sort->transform()->createParameters({input}, true);
    auto *output = new OutputNode(FileTypeDelimited, path("out.csv"), QString(), QStringLiteral("out"));
    output->setPos(QPointF(250, 200));
    diagram.addItem(output);
    diagram.addItem(new Connection(input, output));
    writeTestDocument(diagram, path("doc.transform"));

    // For the keys typed ahead: an input feeding a Sort, over 2,000 rows and over
    // enough rows that a run lasts several turns of the event loop; and another
    // document to open.
    writeFile(path("large.csv"), numberedRows(LargeRows));
    for (const QString &rows : {QStringLiteral("data"), QStringLiteral("large")}) {
        GraphScene ahead;
        auto *in = new InputNode(FileTypeDelimited, path(rows + ".csv"), QString(), QStringLiteral("in"), 0, QString());
        ahead.addItem(in);
        auto *aheadSort = new TransformNode(createTransform(TransformType::Sort));
        aheadSort->setPos(QPointF(250, 0));
        ahead.addItem(aheadSort);
        ahead.addItem(new Connection(in, aheadSort));
        aheadSort->transform()->createParameters({in}, true);
        writeTestDocument(ahead, path(rows + "-ahead.transform"));
    }
    GraphScene other;
    other.addItem(new InputNode(FileTypeDelimited, path("data.csv"), QString(), QStringLiteral("other"), 0, QString()));
    writeTestDocument(other, path("other.transform"));
}

void TestWindowLifetime::cleanupTestCase()
{
    DataTableView::setFirstStepRows(DataTableView::DefaultFirstStepRows);
}

void TestWindowLifetime::init()
{
    m_window = new MainWindow;
    m_dialogs = new ScriptedDialogs;
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QApplication::setActiveWindow(m_window);
    QVERIFY(m_window->loadDocument(path("doc.transform")));
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("m_runAutoAction"))->isChecked());
    QCOMPARE(scene()->nodesWithStatus(Node::UpToDate).size(), 3);
}

void TestWindowLifetime::cleanup()
{
    if (!QFile::exists(path("data.csv")))
        QFile::rename(path("data.csv.gone"), path("data.csv"));
    delete m_dialogs;
    m_dialogs = nullptr;
    // The next window would offer what the edits left for recovery.
    QFile::remove(m_window->autoRecovery()->filePath());
    m_window->setWindowModified(false);
    delete m_window;
    m_window = nullptr;
}

Node *TestWindowLifetime::item(const QString &name) const
{
    for (Node *node : scene()->nodes()) {
        if (node->alias() == name || node->displayName() == name)
            return node;
    }
    return nullptr;
}

void TestWindowLifetime::clickItem(Node *node, Qt::KeyboardModifiers modifiers)
{
    QVERIFY(node);
    canvas()->ensureVisible(node);
    const QPoint at = canvas()->mapFromScene(node->centerPos());
    QTest::mouseClick(canvas()->viewport(), Qt::LeftButton, modifiers, at);
}

void TestWindowLifetime::deletingItemsWhoseTableIsShown_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("alsoSelected");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("kept");
    // The input's table is shown, then the Sort is selected too: each item deleted
    // would hand the selection to the other, whose table would be shown for a moment.
    QTest::newRow("input and its sort") << "in" << QStringList{"Sort"} << true << "out";
    QTest::newRow("input and its sort, no automatic run") << "in" << QStringList{"Sort"} << false << "out";
    // The output shows its first rows; the call that attaches the rest is waiting.
    QTest::newRow("output with rows to attach") << "out" << QStringList() << true << "Sort,in";
}

void TestWindowLifetime::deletingItemsWhoseTableIsShown()
{
    QFETCH(QString, shown);
    QFETCH(QStringList, alsoSelected);
    QFETCH(bool, autoRun);
    QFETCH(QString, kept);

    m_window->findChild<QAction *>(QStringLiteral("m_runAutoAction"))->setChecked(autoRun);
    clickItem(item(shown));
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->isVisible());
    auto *view = m_window->itemPane()->itemWidget()->findChild<DataTableView *>();
    QVERIFY(view);
    QTRY_COMPARE(view->dataModel()->rowCount(), 100);
    // The pane paints its first rows; the rest are attached once the event loop turns.
    view->viewport()->repaint();
    QVERIFY(view->dataModel()->hasPendingRows());
    for (const QString &name : alsoSelected)
        clickItem(item(name), Qt::ControlModifier);
    QCOMPARE(scene()->nodes(true).size(), alsoSelected.size() + 1);
    if (!alsoSelected.isEmpty()) {
        // The pane goes with the single selection, before the user's next key.
        QVERIFY(!m_window->itemPane()->itemWidget());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    {
        // The automatic run lets the event loop turn inside the delete: every view's
        // timers may fire, and each asks its model what it shows. Nothing else lets
        // it turn there.
        int runs = 0;
        bool running = false;
        bool deleting = true;
        QString probe;
        QTimer::singleShot(0, this, [&] { probe = !deleting ? "after" : running ? "in the run" : "in the delete"; });
        int panesShown = 0;
        const QMetaObject::Connection shownHook = connect(scene(), &QGraphicsScene::selectionChanged, this, [&] {
            if (m_window->itemPane()->itemWidget())
                ++panesShown;
        });
        const QMetaObject::Connection runHook =
            connect(scene(), &GraphScene::allowUserInteraction, this, [&](bool allowed) {
                running = !allowed;
                if (allowed)
                    return;
                ++runs;
                for (const DataTableModel *model : m_window->findChildren<DataTableModel *>())
                    askWhatIsShown(model);
            });
        QTest::keyClick(canvas()->viewport(), Qt::Key_Delete);
        deleting = false;
        disconnect(runHook);
        disconnect(shownHook);
        QCOMPARE(runs, autoRun ? 1 : 0);
        QCOMPARE(probe, QString(autoRun ? "in the run" : ""));
        QCOMPARE(panesShown, 0);
        QTRY_VERIFY(!scene()->isRunning());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList names;
    for (const Node *node : scene()->nodes())
        names.append(node->alias().isEmpty() ? node->displayName() : node->alias());
    names.sort();
    QCOMPARE(names.join(','), kept);
    QVERIFY(!m_window->itemPane()->itemWidget());

    // Nothing is lost: one undo brings the items back with their tables.
    QTest::keyClick(canvas()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(scene()->nodes().size(), 3);
    QTRY_COMPARE(scene()->nodesWithStatus(Node::UpToDate).size(), 3);
    clickItem(item(shown));
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->isVisible());
    view = m_window->itemPane()->itemWidget()->findChild<DataTableView *>();
    QVERIFY(view);
    QTRY_COMPARE(view->dataModel()->tableRowCount(), 2000);
}

// The Sort's options follow the columns of its input each time the input has been
// read. The input fails and the Sort is deleted: the automatic run reads the input
// again while the Sort's pane waits to be freed.
void TestWindowLifetime::deletingATransformWhoseInputFailed()
{
    QVERIFY(QFile::rename(path("data.csv"), path("data.csv.gone")));
    QTRY_COMPARE(item("in")->status(), int(Node::Error));
    clickItem(item("Sort"));
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->isVisible());

    int inputReads = 0;
    connect(item("in"), &Node::processingEnd, this, [&] { ++inputReads; });
    {
        QTest::keyClick(canvas()->viewport(), Qt::Key_Delete);
        QTRY_VERIFY(!scene()->isRunning());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(inputReads, 1);
    QCOMPARE(scene()->nodes().size(), 2);
    QCOMPARE(item("in")->status(), int(Node::Error));
}

void TestWindowLifetime::keysTypedAhead_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("deleteFirst");
    QTest::addColumn<QStringList>("strokes");
    QTest::addColumn<QString>("kept");
    for (const bool large : {false, true}) {
        const char *rows = large ? "large input" : "2,000 rows";
        // Each command here ends in a run; the keys after it arrive during that run
        // and meet the window's lock.
        QTest::addRow("menu Return, Ctrl+Z, %s", rows)
            << large << "in" << false << QStringList{"S", "O", "R", "T", "Return", "Ctrl+Z"} << "Sort,Sort,in";
        QTest::addRow("menu Return, Ctrl+D, Ctrl+Y, %s", rows)
            << large << "in" << false << QStringList{"S", "O", "R", "T", "Return", "Ctrl+D", "Ctrl+Y"}
            << "Sort,Sort,in";
        QTest::addRow("Delete, Ctrl+Z, %s", rows) << large << "Sort" << false << QStringList{"Delete", "Ctrl+Z"}
                                                  << "in";
        QTest::addRow("action pane Sort, Ctrl+Z, %s", rows)
            << large << "in" << false << QStringList{"click:Sort", "Ctrl+Z"} << "Sort,Sort,in";
        QTest::addRow("Ctrl+O, Ctrl+Z, %s", rows) << large << "in" << false << QStringList{"Ctrl+O", "Ctrl+Z"}
                                                  << "other";
        // Undo and redo run nothing themselves (the restored diagram runs after the
        // processing delay): each key is handled after the one before.
        QTest::addRow("Ctrl+Z, Ctrl+Y, Ctrl+Z, %s", rows)
            << large << "Sort" << true << QStringList{"Ctrl+Z", "Ctrl+Y", "Ctrl+Z"} << "Sort,in";
    }
}

void TestWindowLifetime::keysTypedAhead()
{
    QFETCH(bool, large);
    QFETCH(QString, selected);
    QFETCH(bool, deleteFirst);
    QFETCH(QStringList, strokes);
    QFETCH(QString, kept);

    QVERIFY(m_window->loadDocument(path(large ? "large-ahead.transform" : "data-ahead.transform")));
    QTRY_COMPARE(scene()->nodesWithStatus(Node::UpToDate).size(), 2);
    // The input's table is shown, its rows still being attached.
    clickItem(item("in"));
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->isVisible());
    clickItem(item(selected));
    if (deleteFirst) {
        QTest::keyClick(canvas()->viewport(), Qt::Key_Delete);
        QTRY_VERIFY(!scene()->isRunning());
        QCOMPARE(scene()->nodes().size(), 1);
    }
    if (strokes.contains("Ctrl+O")) {
        m_dialogs->handleDialog([this](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(path("other.transform"));
            return int(QDialog::Accepted);
        });
    }

    canvas()->setFocus();
    QuickTypist typist(m_window);
    typist.type(strokes);
    QTRY_VERIFY(typist.isDone());
    QTRY_VERIFY(!scene()->isRunning() && scene()->nodesWithStatus(Node::Stale).isEmpty());
    QVERIFY2(typist.faults().isEmpty(), qPrintable(typist.faults().join(QLatin1String("; "))));

    QStringList names;
    for (const Node *node : scene()->nodes())
        names.append(node->alias().isEmpty() ? node->displayName() : node->alias());
    names.sort();
    QCOMPARE(names.join(','), kept);
    // One diagram, the one every pane shows.
    QCOMPARE(canvas()->scene(), static_cast<QGraphicsScene *>(scene()));
    QCOMPARE(m_window->itemPane()->scene(), scene());
}

void TestWindowLifetime::closingWhileAnItemIsFullSize_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("unmodified") << false << int(QMessageBox::NoButton) << true;
    QTest::newRow("discarded") << true << int(QMessageBox::Discard) << true;
    QTest::newRow("cancelled") << true << int(QMessageBox::Cancel) << false;
}

// Closing the window while an item is shown full size closes the program as at any
// other time, after the question about unsaved changes: no window is left to keep
// it running. Cancelled, everything stays as it was, the item full size.
void TestWindowLifetime::closingWhileAnItemIsFullSize()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    Node *sort = item(QStringLiteral("Sort"));
    QVERIFY(sort);
    clickItem(sort);
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == sort);
    ItemWidget *pane = m_window->itemPane()->itemWidget();
    pane->findChild<QToolButton *>(QStringLiteral("m_fullScreenButton"))->click();
    QVERIFY(pane->isWindow() && pane->isFullScreen());
    m_window->setWindowModified(modified);
    if (answer != QMessageBox::NoButton)
        m_dialogs->answer(QMessageBox::StandardButton(answer));
    // What keeps the program running: a window of its own shown, that closes it.
    const auto running = [] {
        QStringList windows;
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !window->parentWidget() && window->testAttribute(Qt::WA_QuitOnClose))
                windows << QString::fromLatin1(window->metaObject()->className());
        }
        return windows;
    };

    QCOMPARE(m_window->close(), closes);
    QCOMPARE(m_dialogs->texts(), modified ? QStringList{QStringLiteral("Save changes?")} : QStringList());
    if (closes) {
        QCOMPARE(running(), QStringList());
        QCOMPARE(pane->parentWidget(), static_cast<QWidget *>(m_window->itemPane()));
        QVERIFY(!pane->isWindow());
    } else {
        QVERIFY(m_window->isVisible());
        QVERIFY(pane->isWindow() && pane->isFullScreen() && pane->isVisible());
        QVERIFY(m_window->isWindowModified());
        QCOMPARE(m_window->itemPane()->itemWidget(), pane);
    }
}

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // Freed memory is filled with a pattern and not kept aside for reuse, so that a
    // read of a freed item fails at once instead of finding its old contents.
    if (!qEnvironmentVariableIsSet("GLIBC_TUNABLES")) {
        setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165", 1);
        execv("/proc/self/exe", argv);
    }
#endif
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestWindowLifetime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowlifetime.moc"
