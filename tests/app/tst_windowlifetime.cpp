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
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <unistd.h>

namespace {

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

} // namespace

// Items deleted from the window while their tables are shown: the views over those
// tables let go of them before they are freed, whatever runs while the delete lets
// the event loop turn (the automatic run).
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
