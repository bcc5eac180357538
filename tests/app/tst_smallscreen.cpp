/*
 * Runs the real main window at scale factor 2 and checks that its dialogs stay usable on a very
 * small screen. One window, loaded from a document written to a temporary folder, serves all the
 * test rows and is deleted at the end. The first two tests open modal dialogs, which block the
 * call that opens them, so callbacks queued beforehand measure each dialog into local variables,
 * reject it, and leave the checks until the call returns. The third shows its dialog without
 * blocking and drives it with clicks and Tab, watching the scroll bar. The scale has to be in the
 * environment before the application object exists, so the program has its own main.
 */
#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/support/darkappearance.h"
#include "tests/support/drawwarnings.h"
#include "tests/app/testdocuments.h"

#include "analysis/exploreduplicatesdialog.h"
#include "analysis/explorekeysdialog.h"
#include "app/application.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "widgets/browsefilewidget.h"
#include "widgets/colorbutton.h"
#include "widgets/formscrollarea.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The window at 200% scaling on a small screen (the test's screen, at twice the
// scale, is 400 by 300): the file dialogs keep within the screen, every control of
// theirs in reach, and so do the buttons of dialogs taller than the screen.
class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs a slot once for each row that its _data namesake adds. The rows share one
    // window, so a row must leave no dialog open behind it.
    void fileDialogsFitTheScreen_data();
    void fileDialogsFitTheScreen();
    void tallDialogsKeepTheirButtonsOnTheScreen_data();
    void tallDialogsKeepTheirButtonsOnTheScreen();
    void exploreFormsMoveOnlyForTheKeyboard_data();
    void exploreFormsMoveOnlyForTheKeyboard();

private:
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

    QTemporaryDir m_dir;
    // Made in initTestCase and deleted in cleanupTestCase, while the folder its document came from
    // still exists.
    MainWindow *m_window = nullptr;
};

void TestSmallScreen::initTestCase()
{
    // No frame is drawn without room at this scale (counted for cleanupTestCase).
    DrawWarnings::install();
    // The sizes tested here mean something only if the scale factor took effect, so a failure here
    // stops the test functions from running.
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    // The first and third data rows are equal (1,2), which gives Explore Duplicates a duplicate to
    // find and Next a row to step to.
    writeFile(path("data.csv"), "a,b\r\n1,2\r\n3,4\r\n1,2\r\n");
    writeCsvDocument(path("doc.transform"), path("data.csv"), {path("result.csv")});
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    m_window = new MainWindow;
    QVERIFY(m_window->loadDocument(path("doc.transform")));
    // Every dialog opens in the test folder.
    app()->setLastDocumentDir(path("doc.transform"));
    app()->setLastDataDir(path("data.csv"));
}

void TestSmallScreen::cleanupTestCase()
{
    m_window->setWindowModified(false);
    // Deleted before the count is read, so that warnings raised while the window is torn down
    // count too.
    delete m_window;
    QCOMPARE(DrawWarnings::count(), 0);
}

void TestSmallScreen::fileDialogsFitTheScreen_data()
{
    // A command starting with m_ is the object name of an action to trigger; "input" alone invokes
    // a slot of the window; the others press the browse button of the first input or output node.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("open") << "m_fileOpenAction" << "Open";
    QTest::newRow("save as") << "m_fileSaveAsAction" << "Save";
    QTest::newRow("input from file") << "input" << "Files to input";
    QTest::newRow("input's browse button") << "input browse" << "Open";
    QTest::newRow("output's browse button") << "output browse" << "Save";
}

void TestSmallScreen::fileDialogsFitTheScreen()
{
    QFETCH(QString, command);
    QFETCH(QString, title);

    // Stays false unless a file dialog came up and listed its folder, so a missing dialog can't
    // pass with empty rectangles.
    bool ready = false;
    QString shownTitle;
    QRect shown;
    QRect screen;
    QStringList cutOff;
    ModalAnswerer answerer;
    answerer.add([&](QDialog *dialog) {
        shownTitle = dialog->windowTitle();
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            // Ready once it has read its folder, the test's, which holds a file of
            // every type asked for.
            const auto *model = files->findChild<QFileSystemModel *>();
            // The model reads folders in the background, so no rows at first only means not read
            // yet. qWaitFor keeps events running, which lets the rows arrive.
            ready = model && QTest::qWaitFor([&] {
                return model->rowCount(model->index(files->directory().absolutePath())) > 0;
            }, 30000);
            // Taken only after the folder is read, so the layout measured is that of a filled
            // dialog. Both rectangles are in scaled pixels, as the controls' are below.
            shown = dialog->geometry();
            screen = dialog->screen()->availableGeometry();
            QList<QWidget *> controls;
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
                controls.append(button);
            for (QComboBox *combo : dialog->findChildren<QComboBox *>())
                controls.append(combo);
            for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
                controls.append(edit);
            for (const QWidget *control : qAsConst(controls)) {
                // Controls hidden within the dialog are passed over. The rest are compared in
                // global coordinates: on a 400 by 300 screen at 0,0, a button 40 wide at x 380
                // ends at 419, past the last column, 399, and is listed.
                if (control->isVisibleTo(dialog)
                    && !screen.contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())))
                    cutOff.append(QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ')
                                  + control->objectName());
            }
        }
        // Outside the test for a file dialog, so that a dialog of another kind is closed too and
        // the command that opened it can return.
        dialog->reject();
    });

    if (command.startsWith(QLatin1String("m_"))) {
        m_window->findChild<QAction *>(command)->trigger();
    } else if (command == QLatin1String("input")) {
        // Invoked by name; the call returns once the dialog has been rejected, and gives false if
        // the window has no such slot.
        QVERIFY(QMetaObject::invokeMethod(m_window, "onInputDataFromFile"));
    } else {
        GraphScene *scene = m_window->scene();
        // value(0) gives null for an empty list, which the check below reports instead of a crash.
        Node *item = command.startsWith(QLatin1String("input")) ? scene->inputNodes(false).value(0)
                                                               : scene->outputNodes(false).value(0);
        QVERIFY(item);
        scene->clearSelection();
        item->setSelected(true);
        // The pane may still hold the widget of an earlier selection, so wait until the one there
        // belongs to this node before looking for its button.
        QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == item);
        auto *browse = m_window->itemPane()->itemWidget()->findChild<BrowseFileWidget *>();
        QVERIFY(browse);
        browse->findChild<QToolButton *>()->click();
    }

    // The title comes first: if no dialog or the wrong one opened, this says so more plainly than
    // the geometry checks would.
    QCOMPARE(shownTitle, title);
    QVERIFY(ready);
    QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                    .arg(shown.width())
                                                    .arg(shown.height())
                                                    .arg(shown.x())
                                                    .arg(shown.y())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
    QVERIFY2(cutOff.isEmpty(), qPrintable(cutOff.join(QStringLiteral(", "))));
}

void TestSmallScreen::tallDialogsKeepTheirButtonsOnTheScreen_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("notes") << "Notes" << QStringList{"OK", "Cancel"};
    // Qt's own, of a size fixed by its parts.
    QTest::newRow("colour") << "Select Color" << QStringList{"OK", "Cancel"};
}

void TestSmallScreen::tallDialogsKeepTheirButtonsOnTheScreen()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, buttons);

    QString shownTitle;
    QRect shown;
    QRect screen;
    QStringList inView;
    // Used for both dialogs. It only records and closes; the comparisons come after the opening
    // call has returned.
    const auto check = [&](QDialog *window) {
        shownTitle = window->windowTitle();
        shown = window->geometry();
        screen = window->screen()->availableGeometry();
        for (const QDialogButtonBox *box : window->findChildren<QDialogButtonBox *>()) {
            for (const QAbstractButton *button : box->buttons()) {
                const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
                // Being within the screen is not enough, as a parent may clip the button. Its
                // visible region must span its whole rectangle. The mnemonic mark is then removed,
                // so "&Cancel" is compared as "Cancel".
                if (button->isVisible() && screen.contains(global)
                    && button->visibleRegion().boundingRect() == button->rect())
                    inView << button->text().remove(QLatin1Char('&'));
            }
        }
        window->reject();
    };
    ModalAnswerer answerer;
    if (dialog == QLatin1String("Notes")) {
        answerer.add(check);
        m_window->findChild<QAction *>(QStringLiteral("m_fileNotesAction"))->trigger();
    } else {
        // The colour of the diagram's background, chosen in Preferences.
        answerer.add([](QDialog *preferences) {
            auto *tabs = preferences->findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
            tabs->setCurrentIndex(tabs->count() - 1);
            auto *scheme = preferences->findChild<QComboBox *>(QStringLiteral("m_colorSchemeComboBox"));
            scheme->setCurrentIndex(scheme->findText(QStringLiteral("Custom")));
            // Picked by position, the second ColorButton among the dialog's children, so adding or
            // moving one in Preferences can change which is clicked.
            ColorButton *background = preferences->findChildren<ColorButton *>().value(1);
            QVERIFY(background);
            QTest::mouseClick(background, Qt::LeftButton);
            preferences->reject();
        });
        answerer.add(check);
        m_window->findChild<QAction *>(QStringLiteral("m_editPreferencesAction"))->trigger();
    }
    QCOMPARE(shownTitle, dialog);
    QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                    .arg(shown.width())
                                                    .arg(shown.height())
                                                    .arg(shown.x())
                                                    .arg(shown.y())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
    // The order of buttons in a box varies by platform, so both lists are sorted: OK, Cancel
    // becomes Cancel, OK. A missing or an extra button still fails.
    inView.sort();
    buttons.sort();
    QCOMPARE(inView, buttons);
}

void TestSmallScreen::exploreFormsMoveOnlyForTheKeyboard_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("keys"); // Explore Keys, else Explore Duplicates
    QTest::newRow("explore keys") << false << true;
    QTest::newRow("explore duplicates") << false << false;
    QTest::newRow("explore keys, dark") << true << true;
    QTest::newRow("explore duplicates, dark") << true << false;
}

// The explore windows' forms, taller than the screen, scroll. A click never moves
// the form from under the mouse, not even where it gives another control the focus
// (Next gives it to the table); Tab brings each control it reaches into view.
void TestSmallScreen::exploreFormsMoveOnlyForTheKeyboard()
{
    QFETCH(bool, dark);
    QFETCH(bool, keys);
    // Declared before the dialog, so it outlives it: locals are destroyed in reverse order.
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    Node *input = m_window->scene()->inputNodes(false).value(0);
    QVERIFY(input);
    // Owns the dialog, so a check that fails and returns early still deletes it.
    std::unique_ptr<QDialog> dialog;
    if (keys)
        dialog = std::make_unique<ExploreKeysDialog>(m_window, input, 1, input, 1, true);
    else
        dialog = std::make_unique<ExploreDuplicatesDialog>(m_window, input->dataset(), QList<int>{1, 2}, 100, true,
                                                           false, false);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    // Widgets get keyboard focus only in the active window; without this wait the hasFocus checks
    // could fail by timing.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    if (!keys)
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "onRun"));
    auto *area = dialog->findChild<FormScrollArea *>();
    QVERIFY(area);
    QWidget *form = area->widget();
    QScrollBar *bar = area->verticalScrollBar();
    // With nothing to scroll, the checks that the form stays put would pass without proving
    // anything.
    QVERIFY(bar->maximum() > 0);
    // In the form's coordinates, so the result stays the same while the form scrolls.
    const auto place = [form](const QWidget *control) {
        return QRect(control->mapTo(form, QPoint(0, 0)), control->size());
    };
    // The part of the form now showing, in the same coordinates as place(): with the bar at 120
    // and a viewport 200 high, it covers 120 to 319.
    const auto view = [area, bar] {
        return QRect(QPoint(area->horizontalScrollBar()->value(), bar->value()), area->viewport()->size());
    };

    // Each table, its top rows just above the bottom of the view, clicked there.
    int cut = 0;
    for (QAbstractItemView *table : form->findChildren<QAbstractItemView *>()) {
        // A table's headers are item views too, and would be found as tables of their own.
        if (!table->isVisibleTo(dialog.get()) || qobject_cast<QHeaderView *>(table))
            continue;
        const int rowsTop = table->viewport()->mapTo(form, QPoint(0, 0)).y();
        // Leaves 10 pixels of rows in view: with rows from 250 and a viewport 200 high, the bar
        // goes to 60 and the view ends at 259. The click at 5,5 falls within them.
        bar->setValue(rowsTop + 10 - area->viewport()->height());
        // Read back, as the bar limits the value to its range.
        const int shown = bar->value();
        // Only a table partly out of view could tempt the area to scroll on focus, so at least one
        // must be, as checked after the loop.
        if (!view().contains(place(table)))
            ++cut;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY2(table->hasFocus(), qPrintable(table->objectName()));
        QCOMPARE(bar->value(), shown);
    }
    QVERIFY(cut > 0);

    if (!keys) {
        // Next, as low in the view as it goes, steps to the duplicate row and gives
        // the table the focus; the table shows below it, even on this screen.
        auto *next = form->findChild<QAbstractButton *>(QStringLiteral("m_nextToolButton"));
        QVERIFY(next && next->isEnabled());
        // bottom() is the last row inside the rectangle, hence the 1: a button from 300 to 319 in
        // a viewport 200 high puts the bar at 120, and the view ends at 319 too.
        bar->setValue(place(next).bottom() + 1 - area->viewport()->height());
        area->horizontalScrollBar()->setValue(place(next).right() + 1 - area->viewport()->width());
        const int shown = bar->value();
        auto *table = form->findChild<QAbstractItemView *>(QStringLiteral("m_tableView"));
        QVERIFY(view().contains(place(next)) && view().intersects(place(table)));
        // Run showed the duplicate, which the click above chose: from the first row,
        // Next has it to step to.
        table->setCurrentIndex(table->model()->index(0, 0));
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(table->hasFocus());
        QVERIFY(table->currentIndex().isValid());
        QCOMPARE(bar->value(), shown);
    }

    // Tab from the first control round the form: each control it reaches shows,
    // whole or from its top left where it is larger than the view.
    bar->setValue(0);
    QWidget *first = form->nextInFocusChain();
    // The focus chain is a ring, so coming back to the form means that nothing in it takes Tab.
    while (first != form && (!first->isVisibleTo(dialog.get()) || !(first->focusPolicy() & Qt::TabFocus)))
        first = first->nextInFocusChain();
    // Not a Tab reason, so the first keyboard move is the one made in the loop.
    first->setFocus(Qt::OtherFocusReason);
    int scrolled = 0;
    for (int stop = 0; stop < 20; ++stop) {
        const int shown = bar->value();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // Tab may also reach controls outside the scrolled form; those have no place in it to
        // check.
        if (!form->isAncestorOf(now))
            continue;
        const QRect at = place(now);
        const QRect seen = view();
        // Either the control fits between the view's edges, or it is wider than the view and their
        // left edges meet: one 500 wide in a view of 380 must start exactly at the view's left.
        // The same goes for the height below.
        const bool across = (at.left() >= seen.left() && at.right() <= seen.right())
                            || (at.width() > seen.width() && at.left() == seen.left());
        const bool down = (at.top() >= seen.top() && at.bottom() <= seen.bottom())
                          || (at.height() > seen.height() && at.top() == seen.top());
        QVERIFY2(across && down, qPrintable(now->objectName()));
        scrolled += bar->value() != shown;
    }
    // At least one Tab must have moved the form, or the controls were in view all along and
    // nothing was tested.
    QVERIFY(scrolled > 0);
}

int main(int argc, char *argv[])
{
    // 200% scaling, as a user on a small screen has it.
    qputenv("QT_SCALE_FACTOR", "2");
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    // The application gets its own two arguments, the closing null not counted; those of the
    // command line go to Qt Test alone.
    IsolatedApplication application(2, arguments);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"
