/*
 * Builds, runs, saves and reopens one document through the application's window, using synthetic
 * mouse, key and drop events, and checks the graph, row counts and written files on the way. A
 * single test slot calls step helpers that look up items and parameter editors, work them as a
 * user would and wait for the scene to finish before checking results. The steps share one window
 * and lean on the items and selection left by earlier steps, so their order is fixed. Answers to
 * dialogs are queued before the click or key that opens them. Finally a separate process runs the
 * saved document against the same expected files.
 */
#include "tests/app/isolatedapplication.h"
#include "tests/app/quarrowprocess.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/writtenfiles.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodeoverlayitem.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "parameters/multiplecolumnsparameterwidget.h"
#include "parameters/parameterwidget.h"
#include "parameters/sortcolumnsparameterwidget.h"
#include "parameters/sortcolumnstablewidget.h"
#include "parameters/verifyrulesparameterwidget.h"
#include "parameters/verifyruleswidget.h"
#include "settings/settings.h"
#include "widgets/actionbutton.h"
#include "widgets/columncombobox.h"
#include "widgets/columnslistwidget.h"
#include "widgets/formscrollarea.h"
#include "widgets/singlecolumnfilteredwidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A file that can't be opened gives an empty array, the same as an empty file, so callers that
// must tell the two apart check that the file exists first.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Accepts the file dialog the command opens with the file chosen, as a user would.
ScriptedDialogs::DialogHandler chooseFile(const QString &path)
{
    // The path is captured by value because the handler runs later, when the dialog opens and the
    // caller's string may be gone. A dialog that is not a QFileDialog is rejected, so an
    // unexpected question is not accepted by mistake.
    return [path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(path);
        return int(QDialog::Accepted);
    };
}

// Joins the entries into one line for failure messages, so that a missing entry shows what the
// combo box offered instead.
QString entries(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts.join(QStringLiteral(" | "));
}

// Moves a closed combo box to the entry with the arrow keys.
void stepTo(QComboBox *combo, int index)
{
    // findText() gives -1 for a text that isn't in the list; it is stopped here, as no key press
    // could reach it.
    QVERIFY2(index >= 0, qPrintable(entries(combo)));
    combo->setFocus();
    while (combo->currentIndex() != index) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, index > before ? Qt::Key_Down : Qt::Key_Up);
        // Ends the loop when a key press leaves the index where it was, for instance because the
        // combo box is disabled. From index 1 to index 3 the loop presses Down twice.
        QVERIFY2(combo->currentIndex() != before, qPrintable(entries(combo)));
    }
}

void chooseText(QComboBox *combo, const QString &text)
{
    // A failed check inside stepTo() returns only from stepTo(), so the text is compared again
    // here. It also shows that the entry stayed chosen after the last key.
    stepTo(combo, combo->findText(text));
    QCOMPARE(combo->currentText(), text);
}

// Replaces what the field holds: Ctrl+A selects the old text, the first typed character overwrites
// it, and Return ends the editing so that the field reports the new text as finished.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// A new user's first document, built in the window with the mouse and the keyboard
// only: the sales example's three inputs, seven transforms and two outputs, run,
// saved, reopened, changed, undone and redone, and run again without the window.
class TestNewUserWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void salesExampleFromAnEmptyWindow();

private:
    QString dataPath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString expected(const QString &name) const
    {
        return QDir(QStringLiteral(EXPECTED_DIR)).filePath(name);
    }
    GraphScene *scene() const { return m_window->scene(); }
    GraphPane *canvas() const { return m_window->graphPane(); }
    // Viewport coordinates hold only for the current scroll position, so a point must be worked
    // out again after the canvas scrolls.
    QPoint viewPoint(const QPointF &scenePoint) const { return canvas()->mapFromScene(scenePoint); }
    Node *item(const QString &name) const;
    QWidget *pane() const { return m_window->itemPane(); }
    template <class Editor = QWidget>
    Editor *editor(const QString &key) const;

    void openWindow();
    void clickActionButton(QWidget *button);
    void clickToolButton(QAction *action);
    void addTransform(const QString &name);
    // QTest::mouseMove() can't say which buttons are held, which a drag needs, so the move events
    // are made by hand.
    void moveMouse(const QPoint &at, Qt::MouseButtons buttons = Qt::NoButton);
    void clickItem(Node *node, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void connectOnCanvas(Node *from, Node *to);
    void dropFiles(const QStringList &paths);
    void showPaneOf(Node *node);
    void waitForRun();
    void compareOutputs(const QString &folder);

    void addInputs();
    void setJoin();
    void setLookup();
    void setFilter();
    void setSort();
    void setDedupe();
    void setVerify();
    void setPivot();
    void addOutput(const QString &after, const QString &file);
    void rewirePivotOutput();

    void closeWindow();

    // Holds the copied inputs, the saved document and the out folder; the directory goes away with
    // the test object.
    QTemporaryDir m_dir;
    // Owned here and freed by closeWindow(); null before the first openWindow() and between two
    // windows.
    MainWindow *m_window = nullptr;
    // Answers the window's questions and dialogs; made after the window, which
    // installs a service of its own.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestNewUserWalk::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Numbers and dates are read and written by locale, so both Qt's default and the application's
    // own setting are fixed before a window exists. Otherwise the results would hang on the
    // machine's language.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app()->settings()->setLocale(QLocale(QStringLiteral("en_US")));
    // With no delay asked for between a change and its processing, the waits in waitForRun() stay
    // short.
    app()->settings()->setProcessingDelay(0.0);
    // The inputs are copied so that the walk reads and writes in the temporary directory and the
    // example folder stays as it is.
    for (const char *name : {"sales.csv", "products.csv", "regions.csv"}) {
        QVERIFY(QFile::copy(QDir(QStringLiteral(EXAMPLES_DIR)).filePath(QLatin1String(name)),
                            dataPath(QLatin1String(name))));
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("out"));
}

void TestNewUserWalk::cleanupTestCase()
{
    // Qt Test calls this after a failed walk too, so the window may be missing, or still hold
    // unsaved changes. The walk itself ends with a modified document; the flag is cleared before
    // the window goes.
    if (m_window)
        m_window->setWindowModified(false);
    closeWindow();
}

void TestNewUserWalk::closeWindow()
{
    // The reverse of openWindow(): the scripted answers are dropped while the window still exists,
    // then the window is deleted. Calling this with no window is harmless, as deleting a null
    // pointer does nothing.
    m_dialogs.reset();
    delete m_window;
    m_window = nullptr;
}

// The first item whose alias or display name matches, or null. The comparison is case-sensitive
// and the walk depends on it: "Pivot" is the transform and "pivot" is the output written to
// pivot.csv.
Node *TestNewUserWalk::item(const QString &name) const
{
    for (Node *node : scene()->nodes()) {
        if (node->alias() == name || node->displayName() == name)
            return node;
    }
    return nullptr;
}

template <class Editor>
Editor *TestNewUserWalk::editor(const QString &key) const
{
    // A user's next move comes after the event loop has turned: the pane that the
    // last move's selection asks for is the one shown by then.
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions alone when called like this, so they are delivered
    // by hand. Without it, editors of the previous pane that wait for deletion could still be
    // found among the children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget *> widgets = pane()->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        auto *option = dynamic_cast<ParameterWidget *>(widget);
        // Different transforms use the same key, "Columns" for one, so only a visible widget
        // counts. The result is null when no editor has the key, and also when the one found is
        // not of the type asked for. Callers fetch the editor again for each use, because a pane
        // may rebuild its widgets after a change.
        if (option && option->parameter() && option->parameterKey() == key && widget->isVisible())
            return qobject_cast<Editor *>(widget);
    }
    return nullptr;
}

void TestNewUserWalk::openWindow()
{
    m_window = new MainWindow;
    m_window->resize(1600, 1000);
    m_window->show();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Key clicks and focus checks need a window that is shown and active, so the walk waits for it
    // here.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QApplication::setActiveWindow(m_window);
}

void TestNewUserWalk::clickToolButton(QAction *action)
{
    auto *toolBar = m_window->findChild<QToolBar *>(QStringLiteral("m_mainToolBar"));
    QVERIFY(toolBar);
    // widgetForAction() gives null when the action is not on this tool bar. Visibility and the
    // enabled state are checked before the click, since a click on a disabled button would do
    // nothing and the failure would only show up later.
    QWidget *button = toolBar->widgetForAction(action);
    QVERIFY(button && button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestNewUserWalk::clickActionButton(QWidget *button)
{
    QVERIFY(button);
    // The button may still be hidden while the keyword filter takes effect, so its visibility is
    // awaited. Only then is it scrolled into view, and the click goes to the push button inside
    // it, not to the surrounding widget.
    QTRY_VERIFY2(button->isVisible(), qPrintable(button->objectName()));
    m_window->actionPane()->ensureWidgetVisible(button);
    auto *push = button->findChild<QPushButton *>();
    QVERIFY(push);
    QVERIFY(push->isEnabled());
    QTest::mouseClick(push, Qt::LeftButton);
}

// Finds the transform by its name in the action pane's keyword field and clicks it.
void TestNewUserWalk::addTransform(const QString &name)
{
    // Counted before the click so that exactly one new transform can be awaited, whatever the
    // document already holds.
    const int before = scene()->transformNodes().size();
    QTest::keyClick(m_window, Qt::Key_K, Qt::ControlModifier);
    auto *filter = m_window->actionPane()->findChild<QLineEdit *>(QStringLiteral("m_filterEdit"));
    QVERIFY(filter);
    // Ctrl+K should move the focus to the keyword field; typing waits for that. The old keyword is
    // then selected and overwritten, since an earlier call left its own there.
    QTRY_VERIFY(filter->hasFocus());
    QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(filter, name.toLower());
    // The transform's button carries the transform's name as its object name, so the same string
    // serves for the keyword, the button, the new item and the undo text.
    clickActionButton(m_window->actionPane()->findChild<QWidget *>(name));
    QTRY_COMPARE(scene()->transformNodes().size(), before + 1);
    QTRY_VERIFY(item(name));
    QCOMPARE(m_window->findChild<QAction *>(QStringLiteral("m_editUndoAction"))->text(),
             QStringLiteral("&Undo add '%1'").arg(name));
}

void TestNewUserWalk::moveMouse(const QPoint &at, Qt::MouseButtons buttons)
{
    // The event's own button is NoButton, as a move neither presses nor releases anything; the
    // held buttons go in the separate argument, which is what makes the move part of a drag.
    QMouseEvent event(QEvent::MouseMove, at, canvas()->viewport()->mapToGlobal(at), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas()->viewport(), &event);
}

void TestNewUserWalk::clickItem(Node *node, Qt::KeyboardModifiers modifiers)
{
    QVERIFY(node);
    // Scrolling comes first, because it shifts the item in the viewport and a point taken earlier
    // would miss it. The move before the click lets the canvas see the pointer arrive, as it would
    // with a real mouse.
    canvas()->ensureVisible(node);
    const QPoint at = viewPoint(node->centerPos());
    moveMouse(at);
    QTest::mouseClick(canvas()->viewport(), Qt::LeftButton, modifiers, at);
}

// Hovers the item, presses its connect button and drags to the target's button.
void TestNewUserWalk::connectOnCanvas(Node *from, Node *to)
{
    QVERIFY(from && to);
    const int before = scene()->connections().size();
    moveMouse(viewPoint(from->centerPos()));
    // The connect button is fetched only once hovering has brought it up; before that the item may
    // have none.
    QTRY_VERIFY(from->connectFromOverlay());
    const QGraphicsItem *plus = from->connectFromOverlay();
    const QPoint start = viewPoint(plus->mapToScene(plus->boundingRect().center()));
    moveMouse(start);
    QTest::mousePress(canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // The target's button is awaited after the press, while the drag is already under way, and its
    // centre becomes the end of the drag.
    QTRY_VERIFY(to->connectToOverlay());
    const QGraphicsItem *target = to->connectToOverlay();
    const QPoint end = viewPoint(target->mapToScene(target->boundingRect().center()));
    // Four moves with the left button held, the last one exactly on the target. From (100, 200) to
    // (300, 240) they go through (150, 210), (200, 220), (250, 230) and (300, 240).
    for (int step = 1; step <= 4; ++step)
        moveMouse(start + (end - start) * step / 4, Qt::LeftButton);
    QTest::mouseRelease(canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, end);
    QTRY_COMPARE(scene()->connections().size(), before + 1);
    // One more connection could still join the wrong items, so the link between these two is
    // checked as well.
    QVERIFY(from->downstreamNodes().contains(to));
}

// Sends the enter, move and drop events in the order a real drag has. The mime data lives on the
// stack; that works because sendEvent() returns only when the event has been handled.
void TestNewUserWalk::dropFiles(const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QWidget *viewport = canvas()->viewport();
    // A quarter across and three quarters down: in a viewport of 800 by 600 that is (200, 450).
    const QPoint at(viewport->width() / 4, viewport->height() * 3 / 4);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
}

void TestNewUserWalk::showPaneOf(Node *node)
{
    clickItem(node);
    // The pane follows the selection, so the walk waits until this item alone is selected, and
    // then for its widget to exist and be visible.
    QTRY_COMPARE(scene()->nodes(true), QList<Node *>{node});
    QTRY_VERIFY(m_window->itemPane()->itemWidget());
    QTRY_VERIFY(m_window->itemPane()->itemWidget()->isVisible());
}

void TestNewUserWalk::waitForRun()
{
    // An idle scene is not enough by itself, as it may still hold items that have not been
    // processed. So each item is awaited too, with Qt Test's default limit, after up to 20 seconds
    // for the run as a whole.
    QTRY_VERIFY_WITH_TIMEOUT(!scene()->isRunning(), 20000);
    for (Node *node : scene()->nodes())
        QTRY_VERIFY2(node->isProcessed(), qPrintable(node->displayName()));
}

void TestNewUserWalk::compareOutputs(const QString &folder)
{
    for (const char *name : {"orders.csv", "pivot.csv"}) {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        // Without this check a missing file would read as empty and the comparison would report
        // differing contents instead of the missing path. The files must match byte for byte, line
        // endings included.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(readAll(path), readAll(expected(QLatin1String(name))));
    }
}

// sales.csv through the action pane's file button, the other two dropped together.
void TestNewUserWalk::addInputs()
{
    // Queued before the click, because the dialog opens while the click is being handled and needs
    // its answer then. scriptUsed() afterwards confirms that the dialog really came.
    m_dialogs->handleDialog(chooseFile(dataPath("sales.csv")));
    clickActionButton(m_window->actionPane()->findChild<QWidget *>(QStringLiteral("m_inputFileButton")));
    QVERIFY(m_dialogs->scriptUsed());
    QTRY_VERIFY(item("sales"));
    dropFiles({dataPath("products.csv"), dataPath("regions.csv")});
    QTRY_COMPARE(scene()->inputNodes().size(), 3);
    QVERIFY(item("products") && item("regions"));
    waitForRun();
    QCOMPARE(item("sales")->dataset()->rowCount(), 31);
}

// Joined on Product: the two inputs selected, sales first, then the button.
void TestNewUserWalk::setJoin()
{
    clickItem(item("sales"));
    // Ctrl adds to the selection instead of replacing it. The check on upstreamNodes() below holds
    // the order: sales is the first input of the join and products the second.
    clickItem(item("products"), Qt::ControlModifier);
    QTRY_COMPARE(scene()->nodes(true).size(), 2);
    addTransform(QStringLiteral("Join"));
    // The column editors are awaited before anything is set, as the pane for the new item appears
    // only after the event loop has turned.
    QTRY_VERIFY(editor("Column_2"));
    chooseText(editor<QComboBox>("By"), QStringLiteral("Key"));
    chooseText(editor<SingleColumnFilteredWidget>("Column_1")->comboBox(), QStringLiteral("Product"));
    chooseText(editor<SingleColumnFilteredWidget>("Column_2")->comboBox(), QStringLiteral("Product"));
    waitForRun();
    QCOMPARE(item("Join")->upstreamNodes(), (QList<Node *>{item("sales"), item("products")}));
    QCOMPARE(item("Join")->dataset()->columnCount(), 9);
}

void TestNewUserWalk::setLookup()
{
    clickItem(item("Join"));
    clickItem(item("regions"), Qt::ControlModifier);
    QTRY_COMPARE(scene()->nodes(true).size(), 2);
    addTransform(QStringLiteral("Lookup"));
    QCOMPARE(item("Lookup")->upstreamNodes(), (QList<Node *>{item("Join"), item("regions")}));
    QTRY_VERIFY(editor("Bottom_Value_Column"));
    auto *autoName = editor<QCheckBox>("Auto_New_Name");
    QVERIFY(autoName);
    // The box is clicked only when ticked, so the step ends unticked from either state. The click
    // lands 8 pixels from the left edge, on the indicator, because the widget may be wider than
    // the part of it that reacts and its centre may miss.
    if (autoName->isChecked())
        QTest::mouseClick(autoName, Qt::LeftButton, {}, QPoint(8, autoName->height() / 2));
    QVERIFY(!autoName->isChecked());
    // The name field is awaited because unticking the box is what makes it usable; typing into a
    // disabled field would be lost.
    QTRY_VERIFY(editor<QLineEdit>("New_Name") && editor<QLineEdit>("New_Name")->isEnabled());
    typeInto(editor<QLineEdit>("New_Name"), QStringLiteral("Region name"));
    chooseText(editor<SingleColumnFilteredWidget>("Top_Lookup_Column")->comboBox(), QStringLiteral("Region"));
    chooseText(editor<SingleColumnFilteredWidget>("Bottom_Lookup_Column")->comboBox(), QStringLiteral("Region"));
    chooseText(editor<SingleColumnFilteredWidget>("Bottom_Value_Column")->comboBox(), QStringLiteral("Region name"));
    chooseText(editor<QComboBox>("Match_Type"), QStringLiteral("Exact"));
    waitForRun();
    // The join has nine columns, numbered 0 to 8, so the looked-up column is number 9.
    QCOMPARE(item("Lookup")->dataset()->columnNames().value(9), QStringLiteral("Region name"));
}

// Removes the rows whose Status is "Cancelled".
void TestNewUserWalk::setFilter()
{
    // No item is clicked first: the filter goes after the lookup because setLookup() left that
    // selected. The sort, dedupe and verify steps chain on in the same way.
    addTransform(QStringLiteral("Filter"));
    QTRY_VERIFY(editor("Columns"));
    QWidget *filter = editor("Columns");
    // Only direct children are taken, which leaves out the combo boxes inside the grid's cells.
    // The first one chooses between keeping and removing rows.
    const QList<QComboBox *> combos = filter->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(combos.size() >= 1);
    chooseText(combos.at(0), QStringLiteral("Remove"));
    auto *grid = filter->findChild<QTableWidget *>();
    QVERIFY(grid && grid->rowCount() == 1);
    // The cells of a rule hold the column, the operator and the value, in that order. The casts
    // are unchecked, so these types must be kept in step with the grid.
    chooseText(static_cast<SingleColumnFilteredWidget *>(grid->cellWidget(0, 0))->comboBox(),
               QStringLiteral("Status"));
    chooseText(static_cast<QComboBox *>(grid->cellWidget(0, 1)), QStringLiteral("="));
    typeInto(static_cast<QLineEdit *>(grid->cellWidget(0, 2)), QStringLiteral("Cancelled"));
    waitForRun();
    // 31 sales rows less the 3 cancelled ones.
    QCOMPARE(item("Filter")->dataset()->rowCount(), 28);
}

// By Date, then by Order, both ascending.
void TestNewUserWalk::setSort()
{
    addTransform(QStringLiteral("Sort"));
    QTRY_VERIFY(editor("Columns"));
    auto *sort = editor<SortColumnsParameterWidget>("Columns");
    QVERIFY(sort);
    // Rows are added until there are two, however many the editor starts with. The row order is
    // the sort priority: Date in row 0, Order in row 1.
    while (sort->table()->rowCount() < 2)
        QTest::mouseClick(sort->addButton(), Qt::LeftButton);
    const QStringList columns{QStringLiteral("Date"), QStringLiteral("Order")};
    for (int row = 0; row < 2; ++row) {
        chooseText(static_cast<SingleColumnFilteredWidget *>(sort->table()->cellWidget(row, 0))->comboBox(),
                   columns.at(row));
        chooseText(qobject_cast<QComboBox *>(sort->table()->cellWidget(row, 1)), QStringLiteral("Ascending"));
    }
    waitForRun();
    QCOMPARE(item("Sort")->dataset()->cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("1004"));
}

// Only Order decides what a duplicate is.
void TestNewUserWalk::setDedupe()
{
    addTransform(QStringLiteral("Dedupe"));
    QTRY_VERIFY(editor("Columns"));
    auto *columns = editor<MultipleColumnsParameterWidget>("Columns");
    QVERIFY(columns);
    // Everything is unticked first, so that the one click below leaves only the first column
    // ticked, whatever the default selection was.
    QTest::mouseClick(columns->unselectAllButton(), Qt::LeftButton);
    ColumnsListWidget *list = columns->list();
    // visualItemRect() is in viewport coordinates, so the entry is scrolled into view before its
    // rectangle is taken.
    list->scrollToItem(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    chooseText(editor<QComboBox>("Dedupe_Mode"), QStringLiteral("Remove duplicates"));
    waitForRun();
    // One of the 28 filtered rows repeats an order number and is removed.
    QCOMPARE(item("Dedupe")->dataset()->rowCount(), 27);
}

// Order numbers unique (an Error), at most 100 items an order (a Warning).
void TestNewUserWalk::setVerify()
{
    addTransform(QStringLiteral("Verify"));
    QTRY_VERIFY(editor("Rules"));
    auto *rules = editor<VerifyRulesParameterWidget>("Rules");
    QVERIFY(rules);
    VerifyRulesWidget *tree = rules->rulesWidget();
    FormScrollArea *area = nullptr;
    // Climbs the parents to the scroll area around the tree. It stops at the first one found, or
    // at the top with null, which the check after the loop reports.
    for (QWidget *parent = tree->parentWidget(); parent && !area; parent = parent->parentWidget())
        area = qobject_cast<FormScrollArea *>(parent);
    QVERIFY(area);
    // The tree is as tall as its rows: the pane scrolls the row to the middle of its view.
    const auto bringIntoView = [&](QTreeWidgetItem *row) {
        const QRect rect = tree->visualItemRect(row);
        const int middle = tree->viewport()->mapTo(area->widget(), rect.center()).y();
        // Puts the row's middle at half the view's height: with the middle at 900 and a view 600
        // high, the bar goes to 600 and the row shows at 300. Near either end the scroll bar
        // limits the value itself, and the row is still in view.
        area->verticalScrollBar()->setValue(middle - area->viewport()->height() / 2);
        QCoreApplication::processEvents();
    };
    const auto rowEditor = [&](QTreeWidgetItem *row, int column) {
        bringIntoView(row);
        // The editor of a cell may appear only once its row is in view, so it is awaited here. A
        // failure returns from the lambda alone, and the caller then gets a null editor.
        QTRY_VERIFY(tree->rowEditor(row, column));
    };
    // Columns are counted from 1 here, while tree children start at 0: column 5 is child 4 of the
    // second top-level row.
    const auto column = [&](int number) { return tree->topLevelItem(1)->child(number - 1); };
    // A rule shown for the column, by its name.
    const auto rule = [&](int number, const QString &name) -> QTreeWidgetItem * {
        QTreeWidgetItem *parent = column(number);
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *child = parent->child(i);
            // Hidden rules are skipped, so a rule that does not apply to the column is not found.
            // The label may end in a colon, hence the two spellings.
            if (child->type() == VerifyRulesWidget::ColumnRuleRow && !child->isHidden()
                && (child->text(0) == name || child->text(0) == name + QLatin1Char(':')))
                return child;
        }
        return nullptr;
    };
    // Clicks the rule's name, then ticks it with the space bar.
    const auto tick = [&](QTreeWidgetItem *row) {
        bringIntoView(row);
        const QRect rect = tree->visualItemRect(row);
        // The click falls 10 pixels before the end of the name column: if that column starts at 0
        // and is 240 wide, at x = 230. That is away from the check box at the left, so the click
        // only makes the row current and the space bar does the ticking. The rule must start
        // unticked, since space toggles it.
        const int nameEnd = tree->header()->sectionViewportPosition(0) + tree->columnWidth(0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(nameEnd - 10, rect.center().y()));
        QCOMPARE(tree->currentItem(), row);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(row->checkState(0), Qt::Checked);
    };

    // The data type is set in the first row under each column, for order numbers (1) and item
    // counts (5). It comes before the rules are looked up, because rule() finds only rows that are
    // not hidden.
    for (int number : {1, 5}) {
        rowEditor(column(number)->child(0), 1);
        chooseText(qobject_cast<QComboBox *>(tree->rowEditor(column(number)->child(0), 1)),
                   QStringLiteral("Numeric (integer)"));
    }
    QTreeWidgetItem *unique = rule(1, QStringLiteral("No duplicate values"));
    QVERIFY(unique);
    tick(unique);
    // In a rule's row, cell 1 holds the rule's value and cell 2 how serious a breach is.
    rowEditor(unique, 2);
    chooseText(qobject_cast<QComboBox *>(tree->rowEditor(unique, 2)), QStringLiteral("Error"));

    QTreeWidgetItem *maximum = rule(5, QStringLiteral("Maximum value"));
    QVERIFY(maximum);
    tick(maximum);
    rowEditor(maximum, 1);
    auto *value = qobject_cast<QAbstractSpinBox *>(tree->rowEditor(maximum, 1));
    QVERIFY(value);
    value->setFocus();
    QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(value, QStringLiteral("100"));
    // Leaving the spin box with Tab makes it take over the typed text before the next cell is
    // used.
    QTest::keyClick(value, Qt::Key_Tab);
    rowEditor(maximum, 2);
    chooseText(qobject_cast<QComboBox *>(tree->rowEditor(maximum, 2)), QStringLiteral("Warning"));
    chooseText(editor<QComboBox>("Keep_Remove_rows"), QStringLiteral("Keep all rows"));
    waitForRun();
    // All 27 rows from the dedupe stay, as breaches are reported here and no rows are removed.
    QCOMPARE(item("Verify")->dataset()->rowCount(), 27);
}

// Amounts summed by region (rows) and category (columns), with totals.
void TestNewUserWalk::setPivot()
{
    // The step before added an output, so Verify is selected again; otherwise the pivot would not
    // be attached to it.
    showPaneOf(item("Verify"));
    addTransform(QStringLiteral("Pivot"));
    QTRY_VERIFY(editor("Sum"));
    // Category goes to the rows and Region name to the columns. The rows counted at the end are
    // therefore categories plus the totals row.
    chooseText(editor<SingleColumnFilteredWidget>("Rows")->comboBox(), QStringLiteral("Category"));
    chooseText(editor<SingleColumnFilteredWidget>("Columns")->comboBox(), QStringLiteral("Region name"));
    chooseText(editor<SingleColumnFilteredWidget>("Sum")->comboBox(), QStringLiteral("Amount"));
    chooseText(editor<QComboBox>("Summarize_As"), QStringLiteral("Sum"));
    auto *totals = editor<QCheckBox>("Totals");
    QVERIFY(totals);
    if (!totals->isChecked())
        QTest::mouseClick(totals, Qt::LeftButton, {}, QPoint(8, totals->height() / 2));
    // editor() returns only visible widgets, so this waits until the kind of totals can be chosen.
    QTRY_VERIFY(editor<QComboBox>("Total_Type"));
    chooseText(editor<QComboBox>("Total_Type"), QStringLiteral("Rows and columns"));
    waitForRun();
    QCOMPARE(item("Pivot")->dataset()->rowCount(), 5);
}

// An output of the selected item, named in the save dialog.
void TestNewUserWalk::addOutput(const QString &after, const QString &file)
{
    showPaneOf(item(after));
    // The answer is queued before the button is clicked. The output then takes its alias from the
    // file's base name: "orders.csv" gives the item "orders".
    m_dialogs->handleDialog(chooseFile(dataPath(QStringLiteral("out/") + file)));
    clickActionButton(m_window->actionPane()->outputButton());
    QVERIFY(m_dialogs->scriptUsed());
    const QString alias = QFileInfo(file).baseName();
    QTRY_VERIFY(item(alias));
    QCOMPARE(item(alias)->upstreamNodes(), QList<Node *>{item(after)});
}

// The pivot's output was added to Verify by mistake: its connection is clicked and
// deleted, and the output connected to Pivot on the canvas.
void TestNewUserWalk::rewirePivotOutput()
{
    Connection *wrong = nullptr;
    // The output has a single input at this point, so the connection that ends at it is the wrong
    // one.
    for (Connection *connection : scene()->connections()) {
        if (connection->endNode() == item("pivot"))
            wrong = connection;
    }
    QVERIFY(wrong);
    // The middle of the drawn path is mapped through the scene into the viewport, which gives a
    // point on the line itself even where the path is curved.
    const QPoint onLine = viewPoint(wrong->mapToScene(wrong->path().pointAtPercent(0.5)));
    moveMouse(onLine);
    QTest::mouseClick(canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, onLine);
    // The key deletes what is selected, so the walk first makes sure that this connection, and no
    // other, is selected.
    QTRY_COMPARE(scene()->connections(true), QList<Connection *>{wrong});
    QTest::keyClick(canvas()->viewport(), Qt::Key_Delete);
    QTRY_VERIFY(item("pivot")->upstreamNodes().isEmpty());
    connectOnCanvas(item("Pivot"), item("pivot"));
    waitForRun();
}

void TestNewUserWalk::salesExampleFromAnEmptyWindow()
{
    openWindow();
    QVERIFY(scene()->nodes().isEmpty());
    QVERIFY(!m_window->findChild<QAction *>(QStringLiteral("m_editUndoAction"))->isEnabled());

    // A failed check returns only from the helper it stands in, and the test would carry on.
    // Keeping the steps in a list lets the loop look after each one, stop at the first failure and
    // name it by its index, counted from 0.
    const QList<std::function<void()>> steps{
        [this] { addInputs(); },
        [this] { setJoin(); },
        [this] { setLookup(); },
        [this] { setFilter(); },
        [this] { setSort(); },
        [this] { setDedupe(); },
        [this] { setVerify(); },
        [this] { addOutput(QStringLiteral("Verify"), QStringLiteral("orders.csv")); },
        // Too early, and to the wrong item: mended on the canvas below.
        [this] { addOutput(QStringLiteral("Verify"), QStringLiteral("pivot.csv")); },
        [this] { setPivot(); },
        [this] { rewirePivotOutput(); },
    };
    for (int step = 0; step < steps.size(); ++step) {
        steps.at(step)();
        if (QTest::currentTestFailed()) {
            qWarning("step %d failed; messages: %s", step, qPrintable(m_dialogs->texts().join(" / ")));
            return;
        }
    }

    // Automatic running off by its toolbar button, and everything run with F5: the
    // files are written anew. Then automatic running on again.
    QAction *autoRun = m_window->findChild<QAction *>(QStringLiteral("m_runAutoAction"));
    QVERIFY(autoRun->isChecked());
    clickToolButton(autoRun);
    QVERIFY(!autoRun->isChecked());
    const QString out = dataPath(QStringLiteral("out"));
    // The earlier automatic runs already wrote both files. They are removed once automatic running
    // is off, so their return shows that F5 wrote them.
    QFile::remove(QDir(out).filePath(QStringLiteral("orders.csv")));
    QFile::remove(QDir(out).filePath(QStringLiteral("pivot.csv")));
    QTest::keyClick(m_window, Qt::Key_F5);
    QTRY_VERIFY(QFile::exists(QDir(out).filePath(QStringLiteral("pivot.csv"))));
    waitForRun();
    compareOutputs(out);
    if (QTest::currentTestFailed())
        return;
    clickToolButton(autoRun);
    QVERIFY(autoRun->isChecked());

    // Nothing in the walk so far needed a warning or a question.
    QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->texts().join('\n')));
    // Ctrl+S asks for a name, the window closes without asking, and a new window
    // opens the document with Ctrl+O.
    const QString document = dataPath(QStringLiteral("walk.transform"));
    m_dialogs->handleDialog(chooseFile(document));
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_dialogs->scriptUsed());
    QVERIFY(QFile::exists(document));
    QVERIFY(!m_window->isWindowModified());
    // close() returns false if the window refuses. The empty message list shows that a saved
    // document closes without a question.
    QVERIFY(m_window->close());
    QVERIFY(m_dialogs->messages().isEmpty());
    closeWindow();
    openWindow();
    // Two answers are queued in the order they are needed: the file to open, then the question
    // about automatic running.
    m_dialogs->handleDialog(chooseFile(document));
    m_dialogs->handleDialog(ScriptedDialogs::clickButton(QStringLiteral("Keep auto run enabled")));
    QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(m_dialogs->scriptUsed());
    // Canonical paths are compared, so that a temporary directory reached through a symbolic link
    // still counts as the same place.
    QCOMPARE(QDir(m_window->documentPath()).canonicalPath(), QDir(document).canonicalPath());
    QCOMPARE(scene()->inputNodes().size(), 3);
    QCOMPARE(scene()->transformNodes().size(), 7);
    QCOMPARE(scene()->outputNodes().size(), 2);
    // Join and Lookup take two connections each, the other five transforms one each, and the two
    // outputs one each: 4 + 5 + 2 = 11.
    QCOMPARE(scene()->connections().size(), 11);
    waitForRun();
    QCOMPARE(item("Pivot")->dataset()->rowCount(), 5);

    // Totals off, undone and redone by keyboard; each time the pivot's file is
    // written anew and holds the table its output shows.
    const QString pivotFile = dataPath(QStringLiteral("out/pivot.csv"));
    showPaneOf(item("Pivot"));
    auto *totals = editor<QCheckBox>("Totals");
    QVERIFY(totals && totals->isChecked());
    QTest::mouseClick(totals, Qt::LeftButton, {}, QPoint(8, totals->height() / 2));
    waitForRun();
    // Five rows with totals, four without.
    QCOMPARE(item("Pivot")->dataset()->rowCount(), 4);
    QCOMPARE(m_window->findChild<QAction *>(QStringLiteral("m_editUndoAction"))->text(),
             QStringLiteral("&Undo 'add totals' change"));
    // The output item "pivot" is compared with its file, not the transform "Pivot", so this covers
    // the way from the shown table to the disk.
    QCOMPARE(readWrittenText(pivotFile), csvTextOf(*item("pivot")->dataset()));
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    waitForRun();
    QCOMPARE(item("Pivot")->dataset()->rowCount(), 5);
    QCOMPARE(readWrittenText(pivotFile), csvTextOf(*item("pivot")->dataset()));
    // Undoing the change must bring back the very bytes of the first run, not just the same number
    // of rows.
    QCOMPARE(readAll(pivotFile), readAll(expected(QStringLiteral("pivot.csv"))));
    QTest::keyClick(m_window, Qt::Key_Y, Qt::ControlModifier);
    waitForRun();
    QCOMPARE(item("Pivot")->dataset()->rowCount(), 4);
    QCOMPARE(readWrittenText(pivotFile), csvTextOf(*item("pivot")->dataset()));
    // The redone change is not saved: the window has totals off while the document on disk still
    // has them on. That is why the run without the window below is compared with the original
    // expected files.
    QVERIFY(m_window->isWindowModified());

    // The saved document without the window writes the same files.
    QuarrowProcess quarrow;
    // Each -file argument pairs an output's alias with a new path, so this run writes to the
    // process's own folder and not over the files from the window.
    QVERIFY(quarrow.run({QStringLiteral("-cli"), document, QStringLiteral("-file"),
                         QStringLiteral("orders=") + quarrow.path(QStringLiteral("orders.csv")),
                         QStringLiteral("-file"), QStringLiteral("pivot=") + quarrow.path(QStringLiteral("pivot.csv"))}));
    QVERIFY2(!quarrow.crashed() && quarrow.exitCode() == 0, qPrintable(quarrow.messages().join('\n')));
    compareOutputs(quarrow.dir());
}

int main(int argc, char *argv[])
{
    // The application gets its own argument list, while the test's real arguments go to qExec(),
    // so test options never reach the application. The arrays are writable and declared before the
    // application, so they outlive it.
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestNewUserWalk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_newuserwalk.moc"
