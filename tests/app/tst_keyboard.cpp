#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/testdocuments.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/urlrecorder.h"

#include "analysis/colfrequenciesdialog.h"
#include "analysis/comparedatasetsdialog.h"
#include "analysis/compareheadersdialog.h"
#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "analysis/drilldowndialog.h"
#include "analysis/explorekeysdialog.h"
#include "app/logtextedit.h"
#include "app/application.h"
#include "app/autorecovery.h"
#include "app/finditemsdialog.h"
#include "app/gettingstarteddialog.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodeordering.h"
#include "graph/transformnode.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "parameters/sortcolumnstablewidget.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"
#include "widgets/columncombobox.h"
#include "widgets/taborder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QButtonGroup>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

QAction *action(QWidget *window, const QString &name)
{
    return window->findChild<QAction *>(name);
}

// The widget a key goes to, as a keyboard does.
QWidget *keyTarget(QWidget *fallback)
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : fallback;
}

// Whether Tab stops at the widget: it takes focus by Tab and a user sees it. Of
// buttons that exclude each other Tab stops at the checked one; the arrows move
// between them.
bool userTabStop(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const bool exclusive = button->autoExclusive() || (button->group() && button->group()->exclusive());
        if (exclusive && button->isCheckable() && !button->isChecked())
            return false;
    }
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible() && widget->isEnabled()
           && widget->width() > 0 && widget->height() > 0;
}

// The controls in layout order that a user's Tab reaches.
QList<QWidget *> layoutOrder(QWidget *top)
{
    QList<QWidget *> order;
    for (QWidget *widget : layoutTabOrder(top)) {
        if (userTabStop(widget) && !order.contains(widget))
            order.append(widget);
    }
    return order;
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (!button->text().isEmpty())
            text += QStringLiteral(" \"%1\"").arg(button->text());
    }
    return text;
}

QStringList describe(const QList<QWidget *> &widgets)
{
    QStringList texts;
    for (const QWidget *widget : widgets)
        texts << describe(widget);
    return texts;
}

// Presses Tab from the first stop until the focus comes back to it; each stop is
// named by the widget of the expected order it belongs to. A stop on a widget a
// user cannot see, or Tab that stays in one widget, is a fault.
QList<QWidget *> tabWalk(QWidget *top, const QList<QWidget *> &expected, QStringList *faults, Qt::Key key = Qt::Key_Tab)
{
    QList<QWidget *> visited;
    if (expected.isEmpty())
        return visited;
    QWidget *first = expected.first();
    first->setFocus(Qt::TabFocusReason);
    visited << first;
    QWidget *const start = QApplication::focusWidget();
    QWidget *previous = start;
    for (int step = 0; step < expected.size() * 2 + 4; ++step) {
        QTest::keyClick(keyTarget(top), key);
        QWidget *focus = QApplication::focusWidget();
        if (focus == previous) {
            if (expected.size() > 1)
                *faults << QStringLiteral("Tab stays in ") + describe(focus);
            break;
        }
        previous = focus;
        // Round again, or out of a pane into the rest of the window.
        if (focus == start || !focus || (focus != top && !top->isAncestorOf(focus)))
            break;
        if (focus && (!focus->isVisible() || !focus->isEnabled()))
            *faults << QStringLiteral("hidden or disabled ") + describe(focus);
        QWidget *owner = focus;
        while (owner && !expected.contains(owner) && owner != top)
            owner = owner->parentWidget();
        if (owner == first)
            break;
        QWidget *stop = expected.contains(owner) ? owner : focus;
        if (visited.last() != stop)
            visited << stop;
    }
    return visited;
}

} // namespace

// The keyboard: every command of the window has its keys and can be reached from
// the menus without a mouse, the panes take the focus by their keys, and Tab walks
// each pane and dialog in the order a reader sees it.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shortcutsTriggerTheirCommands_data();
    void shortcutsTriggerTheirCommands();
    void stopKeyEndsARun();
    void shortcutsWaitForTheRun();
    void menusOpenByMnemonicAndReachEveryCommand_data();
    void menusOpenByMnemonicAndReachEveryCommand();
    void focusKeysMoveBetweenPanes();
    void selectionKeysStepThroughTheDiagram();
    void numberKeysFollowThePositionOrder_data();
    void numberKeysFollowThePositionOrder();
    void actionPaneButtonsHaveTheirKeys_data();
    void actionPaneButtonsHaveTheirKeys();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void openListsTakeTheirOwnKeys_data();
    void openListsTakeTheirOwnKeys();
    void textViewsTakeSelectAllAndCopy_data();
    void textViewsTakeSelectAllAndCopy();
    void dialogsOpenedByKeysOverAFullSizeItemLeaveItInFront_data();
    void dialogsOpenedByKeysOverAFullSizeItemLeaveItInFront();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    Node *node(const QString &typeName) const;
    void select(const QList<Node *> &nodes);
    void focusGraph();
    void checkTabOrder(QWidget *top);

    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
    UrlRecorder m_urls; // help pages and links open nothing
};

void TestKeyboard::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app()->settings()->setLocale(QLocale(QStringLiteral("en_US")));
    writeFile(path("data.csv"), "name,city\r\nAda,Paris\r\nBob,Rome\r\nAda,Paris\r\n");

    // An input feeding a sort and an output, and a second input beside them.
    GraphScene scene;
    auto *input = new InputNode(FileTypeDelimited, path("data.csv"), QString(), QStringLiteral("in"), 0, QString());
    scene.addItem(input);
    auto *sort = new TransformNode(createTransform(TransformType::Sort));
    sort->setPos(QPointF(250, 0));
    scene.addItem(sort);
    scene.addItem(new Connection(input, sort));
    sort->transform()->createParameters({input}, true);
    auto *output = new OutputNode(FileTypeDelimited, path("out.csv"), QString(), QStringLiteral("out"));
    output->setPos(QPointF(500, 0));
    scene.addItem(output);
    scene.addItem(new Connection(sort, output));
    auto *second = new InputNode(FileTypeDelimited, path("data.csv"), QString(), QStringLiteral("in2"), 0, QString());
    second->setPos(QPointF(0, 200));
    scene.addItem(second);
    writeTestDocument(scene, path("doc.transform"));

    // A table of 60 columns feeding a sort, whose column list is long.
    QByteArray wide;
    for (int row = 0; row < 3; ++row) {
        QByteArrayList cells;
        for (int column = 0; column < 60; ++column)
            cells << (row == 0 ? "col" : "v") + QByteArray::number(column);
        wide += cells.join(',') + "\r\n";
    }
    writeFile(path("wide.csv"), wide);
    GraphScene wideScene;
    auto *wideInput = new InputNode(FileTypeDelimited, path("wide.csv"), QString(), QStringLiteral("wide"), 0, QString());
    wideScene.addItem(wideInput);
    auto *wideSort = new TransformNode(createTransform(TransformType::Sort));
    wideSort->setPos(QPointF(250, 0));
    wideScene.addItem(wideSort);
    wideScene.addItem(new Connection(wideInput, wideSort));
    wideSort->transform()->createParameters({wideInput}, true);
    writeTestDocument(wideScene, path("wide.transform"));
}

void TestKeyboard::init()
{
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    m_window = new MainWindow;
    // After the window, which installs the service that shows its dialogs: a modal
    // dialog shown offscreen would wait for ever.
    m_dialogs = new ScriptedDialogs;
    m_window->resize(1400, 900);
    m_window->show();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QVERIFY(m_window->loadDocument(path("doc.transform")));
    QCOMPARE(m_window->scene()->nodesWithStatus(Node::UpToDate).size(), 4);
}

void TestKeyboard::cleanup()
{
    // The script goes first, putting back the window's service for the window to
    // take away.
    delete m_dialogs;
    m_dialogs = nullptr;
    // The next window would offer what the edits left for recovery.
    QFile::remove(m_window->autoRecovery()->filePath());
    m_window->setWindowModified(false);
    delete m_window;
    m_window = nullptr;
}

Node *TestKeyboard::node(const QString &typeName) const
{
    QList<Node *> nodes = m_window->scene()->nodes(false);
    sortNodesByYThenX(nodes);
    for (Node *each : nodes) {
        if (QString::fromLatin1(each->metaObject()->className()) == typeName)
            return each;
    }
    return nullptr;
}

void TestKeyboard::select(const QList<Node *> &nodes)
{
    m_window->scene()->clearSelection();
    for (Node *each : nodes)
        each->setSelected(true);
    QCoreApplication::processEvents();
    // The pane of the item shown before goes as it would in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestKeyboard::focusGraph()
{
    m_window->graphPane()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_window->graphPane()));
}

void TestKeyboard::shortcutsTriggerTheirCommands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    const char *const rows[][2] = {
        {"m_fileNewAction", "Ctrl+N"},
        {"m_fileOpenAction", "Ctrl+O"},
        {"m_fileOpenRecentAction", "Ctrl+Shift+O"},
        {"m_fileNewWindowAction", "Ctrl+Shift+N"},
        {"m_fileSaveAction", "Ctrl+S"},
        {"m_fileBatchProcessAction", "Ctrl+B"},
        {"m_editUndoAction", "Ctrl+Z"},
        {"m_editRedoAction", "Ctrl+Y"},
        {"m_editSelectAllAction", "Ctrl+A"},
        {"m_editDeleteAction", "Del"},
        {"m_editPreferencesAction", "Ctrl+,"},
        {"m_runChangedAction", "Ctrl+R"},
        {"m_runSelectedAction", "Ctrl+Shift+R"},
        {"m_runEverythingAction", "F5"},
        {"m_viewZoomFitAction", "Ctrl+="},
        {"m_viewZoomInAction", "Ctrl++"},
        {"m_viewZoomOutAction", "Ctrl+-"},
        {"m_viewZoomSelectedAction", "Ctrl+/"},
        {"m_viewZoomMagnifyAction", "Ctrl+M"},
        {"m_viewFindAction", "Ctrl+F"},
        {"m_viewCompareHeadersAction", "Ctrl+H"},
        {"m_viewCompareDataAction", "Alt+D"},
        {"m_viewTimingProfileAction", "Ctrl+."},
        {"m_viewLogAction", "Ctrl+L"},
        {"m_viewToggleThemeAction", "Ctrl+U"},
        {"m_viewTwoScreensAction", "Ctrl+T"},
        {"m_helpAction", "F1"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

// The keys reach the command from the center pane with the menus closed. What the
// command then does is tested with the command; here its slot is cut off.
void TestKeyboard::shortcutsTriggerTheirCommands()
{
    QFETCH(QString, name);
    QFETCH(QString, keys);
    const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
    QAction *command = action(m_window, name);
    QVERIFY(command);
    QCOMPARE(command->shortcut(), sequence);

    m_window->findChild<QAction *>(QStringLiteral("m_runAutoAction"))->setChecked(false);
    select(m_window->scene()->nodes(false));
    command->disconnect(m_window);
    // Some commands wait for an edit, a second screen or a larger zoom; their keys
    // are what is tested.
    command->setEnabled(true);
    focusGraph();
    QSignalSpy triggered(command, &QAction::triggered);
    QTest::keySequence(keyTarget(m_window), sequence);
    QCOMPARE(triggered.count(), 1);
}

void TestKeyboard::stopKeyEndsARun()
{
    QAction *stop = action(m_window, QStringLiteral("m_runStopAction"));
    QCOMPARE(stop->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Backslash));
    bool pressed = false;
    // At the run's first turn of the event loop, as a user pressing during the run.
    connect(m_window->scene(), &GraphScene::allowUserInteraction, this, [&](bool allowed) {
        if (!allowed)
            QTimer::singleShot(0, this, [&] {
                pressed = true;
                QTest::keyClick(keyTarget(m_window), Qt::Key_Backslash, Qt::ControlModifier);
            });
    });
    action(m_window, QStringLiteral("m_runAutoAction"))->setChecked(false);
    focusGraph();
    QTest::keyClick(keyTarget(m_window), Qt::Key_F5);
    QVERIFY(pressed);
    QVERIFY(!m_window->scene()->nodesWithStatus(Node::Stale).isEmpty());
    QVERIFY(!action(m_window, QStringLiteral("m_runAutoAction"))->isChecked());
}

// During a run the window's own shortcuts are locked with its commands: none of
// them changes the diagram or what is selected in it.
void TestKeyboard::shortcutsWaitForTheRun()
{
    GraphScene *scene = m_window->scene();
    select({node(QStringLiteral("TransformNode"))});
    focusGraph();
    const auto state = [scene] {
        QStringList items;
        for (const Node *each : scene->nodes())
            items << each->displayNameWithId() + (each->isSelected() ? QStringLiteral(" selected") : QString());
        items.sort();
        return items.join(QStringLiteral(", ")) + QStringLiteral(" / %1").arg(scene->connections().size());
    };
    const QString before = state();
    QString during;
    connect(scene, &GraphScene::allowUserInteraction, this, [&](bool allowed) {
        if (!allowed)
            QTimer::singleShot(0, this, [&] {
                const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
                    {Qt::Key_D, Qt::ControlModifier},     {Qt::Key_1, Qt::ControlModifier},
                    {Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier},
                    {Qt::Key_Left, Qt::ControlModifier},  {Qt::Key_Right, Qt::ControlModifier},
                    {Qt::Key_Up, Qt::ControlModifier},    {Qt::Key_Down, Qt::ControlModifier},
                    {Qt::Key_K, Qt::ControlModifier},     {Qt::Key_Left, Qt::AltModifier},
                    {Qt::Key_Right, Qt::AltModifier}};
                for (const auto &key : keys)
                    QTest::keyClick(keyTarget(m_window), key.first, key.second);
                during = state();
            });
    });
    action(m_window, QStringLiteral("m_runAutoAction"))->setChecked(false);
    QTest::keyClick(keyTarget(m_window), Qt::Key_F5);
    QVERIFY(!during.isEmpty());
    QCOMPARE(during, before);
    QCOMPARE(state(), before);

    // Unlocked again once the run has ended.
    QTest::keyClick(keyTarget(m_window), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(scene->nodes().size(), 6);
}

void TestKeyboard::menusOpenByMnemonicAndReachEveryCommand_data()
{
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<int>("key");
    QTest::newRow("File") << "m_menuFile" << int(Qt::Key_F);
    QTest::newRow("Edit") << "m_menuEdit" << int(Qt::Key_E);
    QTest::newRow("Run") << "m_menuRun" << int(Qt::Key_R);
    QTest::newRow("View") << "m_menuView" << int(Qt::Key_V);
    QTest::newRow("Help") << "m_menuHelp" << int(Qt::Key_H);
}

// Alt and the menu's letter open it; from there the arrows and Return reach each
// command, and a letter no other command of the menu uses triggers its command.
void TestKeyboard::menusOpenByMnemonicAndReachEveryCommand()
{
    QFETCH(QString, menuName);
    QFETCH(int, key);
    auto *menu = m_window->findChild<QMenu *>(menuName);
    QVERIFY(menu);
    m_window->findChild<QAction *>(QStringLiteral("m_runAutoAction"))->setChecked(false);
    QList<QAction *> commands;
    for (QAction *each : menu->actions()) {
        if (each->isSeparator() || !each->isVisible())
            continue;
        if (QMenu *sub = each->menu()) {
            for (QAction *inner : sub->actions()) {
                if (!inner->isSeparator())
                    commands << inner;
            }
        } else {
            commands << each;
        }
    }
    QVERIFY(!commands.isEmpty());
    for (QAction *command : commands) {
        command->disconnect(m_window);
        command->setEnabled(true);
    }

    const auto open = [&] {
        focusGraph();
        QTest::keyClick(keyTarget(m_window), Qt::Key(key), Qt::AltModifier);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };
    const auto closeMenus = [] {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    };

    QCOMPARE(open(), menu);
    closeMenus();

    // Letters used once in the menu (its sub-menus apart).
    QHash<QChar, int> letters;
    for (QAction *each : menu->actions()) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(each->text());
        if (!mnemonic.isEmpty())
            ++letters[mnemonic.toString().back().toLower()];
    }

    for (QAction *command : commands) {
        QMenu *owner = menu->actions().contains(command) ? menu : nullptr;
        QAction *entry = command;
        if (!owner) {
            for (QAction *each : menu->actions()) {
                if (each->menu() && each->menu()->actions().contains(command))
                    entry = each;
            }
        }
        QSignalSpy triggered(command, &QAction::triggered);
        QMenu *shown = open();
        QVERIFY2(shown == menu, qPrintable(command->text()));
        for (int step = 0; shown->activeAction() != entry && step <= menu->actions().size(); ++step)
            QTest::keyClick(shown, Qt::Key_Down);
        QVERIFY2(shown->activeAction() == entry, qPrintable(command->text()));
        if (entry != command) {
            QTest::keyClick(shown, Qt::Key_Right);
            shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY2(shown == entry->menu(), qPrintable(command->text()));
            for (int step = 0; shown->activeAction() != command && step <= shown->actions().size(); ++step)
                QTest::keyClick(shown, Qt::Key_Down);
            QVERIFY2(shown->activeAction() == command, qPrintable(command->text()));
        }
        QTest::keyClick(shown, Qt::Key_Return);
        closeMenus();
        QVERIFY2(triggered.count() == 1, qPrintable(command->text()));

        const QKeySequence mnemonic = QKeySequence::mnemonic(command->text());
        if (entry == command && !mnemonic.isEmpty() && letters.value(mnemonic.toString().back().toLower()) == 1) {
            shown = open();
            QTest::keyClick(shown, mnemonic.toString().back().toLower().toLatin1());
            closeMenus();
            QVERIFY2(triggered.count() == 2, qPrintable(command->text()));
        }
    }
}

void TestKeyboard::focusKeysMoveBetweenPanes()
{
    Node *input = node(QStringLiteral("InputNode"));
    select({input});
    QTest::keyClick(keyTarget(m_window), Qt::Key_K, Qt::ControlModifier);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && m_window->actionPane()->isAncestorOf(focus));
    QVERIFY(qobject_cast<QLineEdit *>(focus));

    QTest::keyClick(keyTarget(m_window), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_window->graphPane()));

    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->isVisible());
    QTest::keyClick(keyTarget(m_window), Qt::Key_Right, Qt::AltModifier);
    focus = QApplication::focusWidget();
    QVERIFY2(focus && m_window->itemPane()->isAncestorOf(focus), qPrintable(describe(focus)));
    QVERIFY2((focus->focusPolicy() & Qt::TabFocus) && focus->isEnabled() && focus->isVisibleTo(m_window),
             qPrintable(describe(focus)));

    // Back to the diagram from any option, and on to the transform filter.
    QTest::keyClick(keyTarget(m_window), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_window->graphPane()));
}

void TestKeyboard::selectionKeysStepThroughTheDiagram()
{
    GraphScene *scene = m_window->scene();
    Node *input = node(QStringLiteral("InputNode"));
    Node *sort = node(QStringLiteral("TransformNode"));
    Node *output = node(QStringLiteral("OutputNode"));
    focusGraph();
    const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(keyTarget(m_window), key, modifiers);
        QCoreApplication::processEvents();
    };
    const auto selected = [scene] { return scene->nodes(true); };

    press(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(selected(), QList<Node *>{input});
    press(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(selected(), QList<Node *>{sort});
    press(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(selected(), QList<Node *>{output});
    press(Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(selected(), QList<Node *>{sort});
    press(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(selected(), QList<Node *>{output});
    press(Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(selected().size(), 1);
    QCOMPARE(selected().first()->alias(), QStringLiteral("in2"));

    // Duplicating the selected branch from the keyboard.
    press(Qt::Key_1, Qt::ControlModifier);
    const int before = scene->nodes(false).size();
    press(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(scene->nodes(false).size(), before + 3);
}

void TestKeyboard::numberKeysFollowThePositionOrder_data()
{
    QTest::addColumn<bool>("outputs");
    QTest::addColumn<QPointF>("first"); // of the item with the alias in or out
    QTest::addColumn<QPointF>("second"); // of in2 or out2
    QTest::addColumn<QStringList>("order"); // the aliases the keys 1, 2 and 3 select
    // Boxes less than a unit apart in height count as one row: left to right.
    QTest::newRow("inputs nearly level") << false << QPointF(200, 100) << QPointF(10, 100.5)
                                         << QStringList{"in2", "in", "in"};
    QTest::newRow("inputs a unit apart") << false << QPointF(200, 100) << QPointF(10, 101)
                                         << QStringList{"in", "in2", "in2"};
    QTest::newRow("outputs nearly level") << true << QPointF(200, 100) << QPointF(10, 100.5)
                                          << QStringList{"out2", "out", "out"};
}

// Ctrl+number selects an input, Shift+Ctrl+number an output, in position order; a
// number beyond the items leaves the selection as it was.
void TestKeyboard::numberKeysFollowThePositionOrder()
{
    QFETCH(bool, outputs);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(QStringList, order);
    // Snap off, as the user turns it off: the items stay where they are put.
    action(m_window, QStringLiteral("m_editSnapToGridAction"))->setChecked(false);
    GraphScene *scene = m_window->scene();
    QVERIFY(!scene->snapToGrid());
    if (outputs)
        scene->addItem(new OutputNode(FileTypeDelimited, path("out2.csv"), QString(), QStringLiteral("out2")));
    const QString prefix = QLatin1String(outputs ? "out" : "in");
    for (Node *each : scene->nodes(false)) {
        if (each->alias() == prefix)
            each->setPos(first);
        else if (each->alias() == prefix + QLatin1Char('2'))
            each->setPos(second);
    }
    focusGraph();
    const Qt::KeyboardModifiers modifiers = outputs ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    QStringList selected;
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3}) {
        QTest::keyClick(keyTarget(m_window), key, modifiers);
        QCoreApplication::processEvents();
        QStringList aliases;
        for (const Node *each : scene->nodes(true))
            aliases.append(each->alias());
        selected.append(aliases.join(QLatin1Char('+')));
    }
    QCOMPARE(selected, order);
}

void TestKeyboard::actionPaneButtonsHaveTheirKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("from file") << "Alt+I" << QByteArray(SIGNAL(inputFileClicked()));
    QTest::newRow("from clipboard") << "Alt+Shift+I" << QByteArray(SIGNAL(inputClipboardClicked()));
    QTest::newRow("to file") << "Alt+O" << QByteArray(SIGNAL(outputFileClicked()));
}

void TestKeyboard::actionPaneButtonsHaveTheirKeys()
{
    QFETCH(QString, keys);
    QFETCH(QByteArray, signal);
    ActionPane *pane = m_window->actionPane();
    // The window's answers (file dialogs) are tested with the window.
    pane->disconnect(m_window);
    select({node(QStringLiteral("InputNode"))});
    focusGraph();
    QSignalSpy clicked(pane, signal.constData());
    QTest::keySequence(keyTarget(m_window), QKeySequence::fromString(keys, QKeySequence::PortableText));
    // A button's key clicks it as a press seen on the screen, a moment later.
    QTRY_COMPARE(clicked.count(), 1);
}

void TestKeyboard::tabFollowsTheLayout_data()
{
    QTest::addColumn<QString>("what");
    // The command of the window's menus that opens the dialog.
    QTest::addColumn<QString>("command");
    for (const char *what : {"main window", "input pane", "transform pane", "output pane", "value frequencies",
                             "explore keys", "drill-down", "getting started"})
        QTest::newRow(what) << QString::fromLatin1(what) << QString();
    const char *const dialogs[][2] = {
        {"preferences", "m_editPreferencesAction"},
        {"batch processing", "m_fileBatchProcessAction"},
        {"command line", "m_fileCommandLineAction"},
        {"compare datasets", "m_viewCompareDataAction"},
        {"compare headers", "m_viewCompareHeadersAction"},
        {"open recent", "m_fileOpenRecentAction"},
        {"notes", "m_fileNotesAction"},
        {"about", "m_helpAboutAction"},
        {"find items", "m_viewFindAction"},
    };
    for (const auto &row : dialogs)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestKeyboard::checkTabOrder(QWidget *top)
{
    QApplication::setActiveWindow(top->window());
    QCoreApplication::processEvents();
    const QList<QWidget *> expected = layoutOrder(top);
    QVERIFY(!expected.isEmpty());
    QStringList faults;
    const QList<QWidget *> visited = tabWalk(top, expected, &faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    const QStringList want = describe(expected);
    const QStringList got = describe(visited);
    if (got != want) {
        for (int i = 0; i < qMax(want.size(), got.size()); ++i)
            qInfo("%d: %s | %s", i, qPrintable(want.value(i)), qPrintable(got.value(i)));
    }
    QCOMPARE(got, want);

    // Shift+Tab goes the same way back, from the last.
    QList<QWidget *> back;
    for (auto it = expected.crbegin(); it != expected.crend(); ++it)
        back << *it;
    QCOMPARE(describe(tabWalk(top, back, &faults, Qt::Key_Backtab)), describe(back));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
}

void TestKeyboard::tabFollowsTheLayout()
{
    QFETCH(QString, what);
    QFETCH(QString, command);
    Node *input = node(QStringLiteral("InputNode"));
    Node *sort = node(QStringLiteral("TransformNode"));
    Node *output = node(QStringLiteral("OutputNode"));
    // Each page of a dialog's tabs is walked in turn.
    const auto checkWindow = [this](QWidget *window) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        checkTabOrder(window);
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            for (int page = 1; tabs->isVisible() && page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                checkTabOrder(window);
            }
        }
    };
    const auto checkDialog = [&](QDialog *dialog) {
        dialog->show();
        checkWindow(dialog);
    };
    const auto pane = [&](Node *item) {
        select({item});
        QVERIFY(m_window->itemPane()->itemWidget());
        checkTabOrder(m_window->itemPane()->itemWidget());
    };

    // A modal dialog is walked while it is open, then closed.
    bool walked = false;
    const auto walkNextDialog = [&] {
        m_dialogs->handleDialog([&](QDialog *dialog) {
            checkDialog(dialog);
            walked = true;
            return int(QDialog::Rejected);
        });
    };

    if (!command.isEmpty()) {
        // Through the window's own command.
        select(what.startsWith(QLatin1String("compare")) ? QList<Node *>{input, output} : QList<Node *>{input});
        walkNextDialog();
        action(m_window, command)->trigger();
        // The find window stays open beside the diagram.
        if (auto *find = m_window->findChild<FindItemsDialog *>()) {
            checkWindow(find);
            find->close();
            walked = true;
        }
        QVERIFY(walked);
        QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->texts().join(QLatin1Char('\n'))));
    } else if (what == "getting started") {
        // Shown at the first start.
        app()->settings()->QSettings::setValue(QLatin1String(SettingsKey::ShowGettingStarted), true);
        walkNextDialog();
        QVERIFY(showGettingStarted(m_window));
        QVERIFY(walked);
    } else if (what == "main window") {
        select({input});
        checkTabOrder(m_window);
    } else if (what == "input pane") {
        pane(input);
    } else if (what == "transform pane") {
        pane(sort);
    } else if (what == "output pane") {
        pane(output);
    } else if (what == "value frequencies") {
        select({input});
        auto *model = qobject_cast<DataTableModel *>(m_window->itemPane()->itemWidget()->dataView()->model());
        QVERIFY(model);
        ColFrequenciesDialog dialog(m_window, model, 0);
        checkDialog(&dialog);
    } else if (what == "explore keys") {
        Node *second = nullptr;
        for (Node *each : m_window->scene()->inputNodes(false))
            second = each->alias() == QLatin1String("in2") ? each : second;
        QVERIFY(second);
        ExploreKeysDialog dialog(m_window, input, 1, second, 1, true);
        checkDialog(&dialog);
    } else if (what == "drill-down") {
        DrilldownDialog dialog(m_window, input->dataset(), {RowIndex(0), RowIndex(2)});
        checkDialog(&dialog);
    }
}

void TestKeyboard::openListsTakeTheirOwnKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("from"); // the row highlighted first; -1 the last
    QTest::addColumn<int>("to"); // the row highlighted then; -1 the last, -2 one further down, -3 further up
    QTest::addColumn<bool>("fullSize");
    QTest::newRow("End") << int(Qt::Key_End) << 0 << 0 << -1 << false;
    QTest::newRow("End, full size") << int(Qt::Key_End) << 0 << 0 << -1 << true;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << -1 << 0 << false;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 0 << -2 << false;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << -1 << -3 << false;
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << 0 << 1 << false;
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << 1 << 0 << false;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 0 << -1 << false;
}

// In an open drop-down list of the item pane (the sort's column list) the keys
// that move in a list move its highlight: neither the pane's End (the data all
// the way right) nor the window's Ctrl+arrows (the next item of the diagram) take
// them while it is open.
void TestKeyboard::openListsTakeTheirOwnKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, fullSize);
    QVERIFY(m_window->loadDocument(path("wide.transform")));
    Node *sort = node(QStringLiteral("TransformNode"));
    QTRY_COMPARE(sort->status(), Node::UpToDate);
    select({sort});
    ItemWidget *pane = m_window->itemPane()->itemWidget();
    QVERIFY(pane && pane->node() == sort);
    if (fullSize) {
        pane->showFullscreen(true);
        QVERIFY(pane->isFullScreen());
    }
    QApplication::setActiveWindow(pane->window());
    // A sort level, whose column is chosen from the list.
    auto *levels = pane->findChild<SortColumnsTableWidget *>();
    QVERIFY(levels);
    levels->onAdd();
    QTRY_COMPARE(sort->status(), Node::UpToDate);
    QCOMPARE(m_window->itemPane()->itemWidget(), pane);
    auto *columns = levels->findChild<ColumnComboBox *>();
    QVERIFY(columns && columns->isVisible());
    QCOMPARE(columns->count(), 60);
    const int last = columns->count() - 1;
    QScrollBar *across = pane->dataView()->horizontalScrollBar();
    QVERIFY(across->maximum() > 0);
    across->setValue(0);

    columns->showPopup();
    QAbstractItemView *list = columns->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QCOMPARE(QApplication::activePopupWidget(), list->window());
    list->setCurrentIndex(list->model()->index(from < 0 ? last : from, columns->modelColumn()));
    const int before = list->currentIndex().row();
    // A key goes to the open popup's focus widget, as the platform hands it.
    QWidget *popup = QApplication::activePopupWidget();
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
    const int after = list->currentIndex().row();
    switch (to) {
    case -1:
        QCOMPARE(after, last);
        break;
    case -2:
        QVERIFY2(after > before, qPrintable(QString::number(after)));
        break;
    case -3:
        QVERIFY2(after < before, qPrintable(QString::number(after)));
        break;
    default:
        QCOMPARE(after, to);
    }
    QVERIFY(list->isVisible());
    QCOMPARE(across->value(), 0);
    QCOMPARE(m_window->scene()->nodes(true), QList<Node *>{sort});
    QCOMPARE(m_window->itemPane()->itemWidget(), pane);
    columns->hidePopup();

    // Closed, End is the pane's again.
    if (fullSize)
        pane->showFullscreen(false);
    QApplication::setActiveWindow(pane->window());
    pane->dataView()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(keyTarget(pane), Qt::Key_End);
    QCOMPARE(across->value(), across->maximum());
}

void TestKeyboard::textViewsTakeSelectAllAndCopy_data()
{
    QTest::addColumn<QString>("view");
    for (const char *view : {"m_warningsView", "m_infoView", "m_detailsView", "log"})
        QTest::newRow(view) << QString::fromLatin1(view);
}

// A read-only text view with the focus (the item's messages and details, the log)
// selects its own text with Ctrl+A and copies it with Ctrl+C, as an editable one
// does; the diagram's items stay as they were selected.
void TestKeyboard::textViewsTakeSelectAllAndCopy()
{
    QFETCH(QString, view);
    Node *input = node(QStringLiteral("InputNode"));
    select({input});
    QPointer<ItemWidget> pane = m_window->itemPane()->itemWidget();
    QVERIFY(pane);
    QWidget *text = nullptr;
    if (view == QLatin1String("log")) {
        action(m_window, QStringLiteral("m_viewLogAction"))->setChecked(true);
        text = m_window->findChild<LogTextEdit *>();
        qobject_cast<LogTextEdit *>(text)->appendMessage(QStringLiteral("Processed 3 rows"));
    } else {
        text = pane->findChild<QWidget *>(view);
        auto *tabs = pane->findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
        tabs->setCurrentWidget(text->parentWidget());
    }
    QVERIFY(text && text->isVisible());
    text->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), text);
    const auto cursor = [text] {
        if (auto *plain = qobject_cast<QPlainTextEdit *>(text))
            return plain->textCursor();
        return qobject_cast<QTextEdit *>(text)->textCursor();
    };
    const int end = cursor().document()->characterCount() - 1;
    QVERIFY(end > 0);
    QVERIFY(!cursor().hasSelection());
    QApplication::clipboard()->clear();

    QTest::keyClick(keyTarget(m_window), Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(m_window->scene()->nodes(true), QList<Node *>{input});
    QCOMPARE(m_window->itemPane()->itemWidget(), pane.data());
    QCOMPARE(cursor().selectionStart(), 0);
    QCOMPARE(cursor().selectionEnd(), end);
    QTest::keyClick(keyTarget(m_window), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(!copied.isEmpty());
    QCOMPARE(copied, cursor().selection().toPlainText());
}

void TestKeyboard::dialogsOpenedByKeysOverAFullSizeItemLeaveItInFront_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::newRow("batch process") << "Ctrl+B" << "Batch Process";
    QTest::newRow("preferences") << "Ctrl+," << "Preferences";
}

// A dialog the window's keys open while an item is full size belongs to the item's
// window (the window manager keeps a dialog over the window it belongs to and
// brings that window up with it), not to the main window, which would come over
// the item; once the dialog is closed, the item is the window in use again.
void TestKeyboard::dialogsOpenedByKeysOverAFullSizeItemLeaveItInFront()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    select({node(QStringLiteral("OutputNode"))});
    ItemWidget *pane = m_window->itemPane()->itemWidget();
    QVERIFY(pane);
    QTRY_VERIFY(pane->isVisible());
    QTest::keyClick(pane, Qt::Key_F11);
    QTRY_VERIFY(pane->isWindow() && pane->isFullScreen());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(pane));

    // The window's own service: the dialog opens for real.
    delete m_dialogs;
    m_dialogs = nullptr;
    ModalAnswerer answerer;
    QString opened;
    QWindow *belongsTo = nullptr;
    answerer.add([&](QDialog *dialog) {
        opened = dialog->windowTitle().remove(QStringLiteral("[*]"));
        belongsTo = dialog->windowHandle()->transientParent();
        dialog->reject();
    });
    QTest::keySequence(keyTarget(pane), QKeySequence::fromString(keys, QKeySequence::PortableText));
    QTRY_COMPARE(opened, title);
    QCOMPARE(belongsTo, pane->windowHandle());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(pane));
    QVERIFY(pane->isWindow() && pane->isFullScreen() && pane->isVisible());
    QTest::keyClick(pane, Qt::Key_Escape);
    QVERIFY(!pane->isWindow());
}

int main(int argc, char *argv[])
{
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestKeyboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyboard.moc"
