/*
 * Opens combo boxes in a real main window and reads back the texts their popups paint, instead of
 * comparing pixels. initTestCase builds one window and one temporary folder of documents that the
 * data rows share, so a row starts from what earlier ones left, and openDocument reloads only on a
 * change of document. A row sets the appearance, selects items, then reaches its lists through a
 * modal dialog or the item pane. listsFaults picks the combo boxes there and listFaults checks
 * one; both hand back fault texts, so an empty result means success.
 */
#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/testdocuments.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "core/ui/drawntextrecorder.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// Every drop-down list of the window shows its entries whole, in the light
// appearance and in the dark one, whose style sheet draws a list's entries behind a
// column for a tick: the lists of the dialogs, of the items' options, and those in
// the cells of a table.
class TestDropLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void listsShowEntriesWhole_data();
    void listsShowEntriesWhole();

private:
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    void setDark(bool dark);
    bool openDocument(const QString &name);

    // Holds the documents under test. As a member it outlasts the window, which cleanupTestCase
    // deletes before this object goes.
    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
    // Name of the document last loaded with success, by which openDocument skips a reload; a
    // failed load leaves it as it was.
    QString m_document;
};

namespace {

// What of the combo box's open list does not show whole, empty when every entry
// does: each entry, scrolled to where the list scrolls, draws its texts unelided and
// within the list's width. The texts drawn are added to drawn.
QStringList listFaults(QComboBox *combo, QStringList *drawn)
{
    // Labels the faults; a combo box without an object name goes by its first entry.
    const QString name = combo->objectName().isEmpty() ? combo->itemText(0) : combo->objectName();
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return {name + QStringLiteral(": its list not shown")};
    // Closes the popup on return, so that it is not still open when the next combo box shows its
    // own.
    const auto hide = qScopeGuard([combo] { combo->hidePopup(); });
    const auto *list = qobject_cast<QListView *>(view);
    QWidget *viewport = view->viewport();
    const QChar ellipsis(0x2026);
    QStringList faults;
    // Rows already checked, as one rendering covers all the rows then in view. With ten rows in
    // view, the pass for row 0 marks rows 0 to 9, and the next scroll is for row 10.
    QVector<bool> seen(combo->count(), false);
    for (int row = 0; row < combo->count(); ++row) {
        if (seen.at(row) || (list && list->isRowHidden(row)))
            continue;
        view->scrollTo(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
        // Rendering into the recorder yields the strings as painted, after any eliding, with their
        // rectangles; the model could give only the full entries.
        DrawnTextRecorder recorder(viewport);
        viewport->render(&recorder);
        for (int shown = 0; shown < combo->count(); ++shown) {
            const QModelIndex index = combo->model()->index(shown, combo->modelColumn(), combo->rootModelIndex());
            // A row's band of the list: its texts are those drawn across it.
            const QRect rowRect = view->visualRect(index);
            // A row is judged once its centre is in view, even if an edge is cut off, since the
            // check is on width and not on height.
            if (seen.at(shown) || rowRect.center().y() < 0 || rowRect.center().y() >= viewport->height())
                continue;
            seen[shown] = true;
            const QString entry = index.data().toString();
            // The texts the row may draw as they are, an ellipsis of their own among them.
            QStringList own;
            // Takes the values of all the item's roles, so that an entry with an ellipsis of its
            // own is not mistaken for a shortened one.
            for (const QVariant &value : combo->model()->itemData(index))
                own << value.toString();
            int texts = 0;
            for (const DrawnTextRecorder::Text &text : recorder.texts()) {
                // A text belongs to the row that holds its vertical middle: for a row from 20 to
                // 39, a text centred at 30 counts and one centred at 45 does not.
                const qreal middle = text.rect.center().y();
                if (middle < rowRect.top() || middle > rowRect.bottom())
                    continue;
                ++texts;
                drawn->append(text.text);
                const bool elided = text.text.contains(ellipsis) && !own.contains(text.text);
                // Catches clipping as well as eliding: in a viewport 120 wide, a text from 30 to
                // 126 is a fault even without an ellipsis.
                if (elided || text.rect.left() < 0 || text.rect.right() > viewport->width())
                    faults << QStringLiteral("%1: '%2' drawn as '%3' from %4 to %5 in a list %6 wide")
                                  .arg(name, entry, text.text)
                                  .arg(text.rect.left())
                                  .arg(text.rect.right())
                                  .arg(viewport->width());
            }
            if (texts == 0 && !entry.isEmpty())
                faults << QStringLiteral("%1: '%2' not drawn").arg(name, entry);
        }
        // Still unmarked after a scroll made for it, the row cannot be brought into view.
        if (!seen.at(row))
            faults << QStringLiteral("%1: row %2 out of view").arg(name).arg(row);
    }
    return faults;
}

// Whether a drop-down list can be opened in the widget yet.
bool showsAList(const QWidget *widget)
{
    const QList<QComboBox *> combos = widget->findChildren<QComboBox *>();
    return std::any_of(combos.cbegin(), combos.cend(), [](const QComboBox *combo) { return combo->isVisible(); });
}

// The faults of every drop-down list the user can open in the widget.
QStringList listsFaults(const QWidget *widget, QStringList *drawn, int *lists)
{
    QStringList faults;
    for (QComboBox *combo : widget->findChildren<QComboBox *>()) {
        // isVisibleTo asks whether the combo box would show along with its window, which leaves
        // out those on hidden pages. A disabled or empty one has no list to check.
        if (!combo->isVisibleTo(widget->window()) || !combo->isEnabled() || combo->count() == 0)
            continue;
        // Counted so that the caller can tell lists without faults from no lists at all.
        ++*lists;
        faults << listFaults(combo, drawn);
    }
    return faults;
}

} // namespace

// Prepares the files, then the settings, then the window, so that the window is created with the
// settings and recent documents already stored.
void TestDropLists::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *name : {"sales.transform", "sales.csv", "products.csv", "regions.csv"}) {
        QVERIFY(QFile::copy(QDir(QStringLiteral(EXAMPLES_DIR)).filePath(QLatin1String(name)),
                            m_dir.filePath(QLatin1String(name))));
    }
    // Unique's options are chosen in the cells of its table.
    {
        // This scene serves only to write the file. It owns the items added to it and deletes them
        // at the end of the block, before the window is made.
        GraphScene scene;
        auto *input = new InputNode(FileTypeDelimited, path("sales.csv"), QString(), QStringLiteral("sales"), 0,
                                    QString());
        scene.addItem(input);
        auto *unique = new TransformNode(createTransform(TransformType::Unique));
        unique->setPos(QPointF(250, 0));
        scene.addItem(unique);
        scene.addItem(new Connection(input, unique));
        unique->transform()->createParameters({input}, true);
        writeTestDocument(scene, path("unique.transform"));
    }
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    // Documents opened before, for Open Recent to list.
    const QStringList recent{path("unique.transform"), path("sales.transform")};
    app()->settings()->QSettings::setValue(QStringLiteral("recent_docs"), recent);
    app()->settings()->QSettings::setValue(QStringLiteral("recent_docs_window"), recent);
    m_window = new MainWindow;
    m_window->show();
    QVERIFY(openDocument(QStringLiteral("sales.transform")));
}

void TestDropLists::cleanupTestCase()
{
    m_window->setWindowModified(false);
    delete m_window;
}

// Runs ahead of each data row, since the dialogs and popups of the row before may have taken the
// activation from the window.
void TestDropLists::init()
{
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestDropLists::setDark(bool dark)
{
    // The action toggles, so it is triggered only when the appearance differs from the one wanted;
    // otherwise it would switch away from it.
    if ((m_window->appliedUiTheme() == AppearanceDark) != dark)
        m_window->findChild<QAction *>(QStringLiteral("m_viewToggleThemeAction"))->trigger();
    QCOMPARE(m_window->appliedUiTheme() == AppearanceDark, dark);
}

bool TestDropLists::openDocument(const QString &name)
{
    if (m_document == name)
        return true;
    ModalAnswerer answerer;
    // Drops the modified mark that earlier rows may have left on the window, ahead of the load.
    m_window->setWindowModified(false);
    if (!m_window->loadDocument(path(name)))
        return false;
    m_document = name;
    // The document counts as open once no node is stale. If that takes longer than qWaitFor's
    // default of five seconds, the result is false and the caller's QVERIFY fails.
    return QTest::qWaitFor([this] { return m_window->scene()->nodesWithStatus(Node::Stale).isEmpty(); });
}

void TestDropLists::listsShowEntriesWhole_data()
{
    QTest::addColumn<QString>("place"); // a dialog's title, else the item whose options show
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("entries"); // among those the lists must show
    for (const bool dark : {false, true}) {
        const char *appearance = dark ? "dark" : "light";
        QTest::addRow("open recent, %s", appearance)
            << "Open Recent" << dark << QStringList{"Modified in last 30 days", "Don't open anything"};
        QTest::addRow("compare data, %s", appearance)
            << "Compare Data" << dark << QStringList{"Row numbers", "Key columns"};
        QTest::addRow("compare headers, %s", appearance)
            << "Compare Headers" << dark << QStringList{"Column name", "Column index", "Only differences"};
        QTest::addRow("explore duplicates, %s", appearance)
            << "Explore Duplicates" << dark << QStringList{"Exact", "Fuzzy"};
        QTest::addRow("sort, %s", appearance) << "Sort" << dark << QStringList{"Ascending", "Descending"};
        QTest::addRow("filter, %s", appearance) << "Filter" << dark << QStringList{"Keep", "Remove"};
        QTest::addRow("unique's cells, %s", appearance)
            << "Unique" << dark << QStringList{"Keep first non-empty", "Concat unique"};
        // These rows name no entries: they ask only that the item shows at least one list and that
        // its lists have no faults.
        for (const char *item : {"sales.csv", "Join", "Lookup", "Dedupe", "Verify", "Pivot", "orders.csv"})
            QTest::addRow("%s, %s", item, appearance) << item << dark << QStringList();
    }
}

void TestDropLists::listsShowEntriesWhole()
{
    QFETCH(QString, place);
    QFETCH(bool, dark);
    QFETCH(QStringList, entries);

    setDark(dark);
    // Restores the light appearance however the row ends, including the early return of a failed
    // QVERIFY.
    const auto light = qScopeGuard([this] { setDark(false); });
    QVERIFY(openDocument(place == QLatin1String("Unique") ? QStringLiteral("unique.transform")
                                                          : QStringLiteral("sales.transform")));
    GraphScene *scene = m_window->scene();
    // Clears first, because the document stays open between rows and the selection of an earlier
    // row would otherwise be added to.
    const auto select = [scene](const QStringList &names) {
        scene->clearSelection();
        for (const QString &name : names)
            nodeNamed(scene, name)->setSelected(true);
    };

    // Starts as a fault, so that a row whose dialog never opens fails instead of passing with
    // nothing checked.
    QStringList faults{QStringLiteral("not shown")};
    QStringList drawn;
    int lists = 0;
    ModalAnswerer answerer;
    // Set up before an action is triggered, because a modal dialog holds up the trigger until it
    // closes. The lists are therefore checked in here, and the dialog is then rejected to let the
    // test go on.
    answerer.add([&](QDialog *dialog) {
        faults = dialog->windowTitle().startsWith(place) ? listsFaults(dialog, &drawn, &lists)
                                                         : QStringList{dialog->windowTitle() + " shown"};
        dialog->reject();
    });
    if (place == QLatin1String("Open Recent")) {
        m_window->findChild<QAction *>(QStringLiteral("m_fileOpenRecentAction"))->trigger();
    } else if (place == QLatin1String("Compare Data") || place == QLatin1String("Compare Headers")) {
        select({QStringLiteral("sales.csv"), QStringLiteral("products.csv")});
        QAction *compare = place == QLatin1String("Compare Data") ? m_window->compareDatasetsAction()
                                                                  : m_window->compareHeadersAction();
        QTRY_VERIFY(compare->isEnabled());
        compare->trigger();
    } else {
        // This dialog has no action of its own here: it is reached by a button in the pane of the
        // Dedupe item, and its lists are checked by the handler above.
        const bool explore = place == QLatin1String("Explore Duplicates");
        Node *node = nodeNamed(scene, explore ? QStringLiteral("Dedupe") : place);
        QVERIFY2(node, qPrintable(place));
        select({node->displayName()});
        // The pane follows the selection with a delay, so this waits for the widget of this very
        // node; an earlier row's widget could still be there.
        QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == node);
        ItemWidget *pane = m_window->itemPane()->itemWidget();
        if (explore) {
            auto *button = pane->findChild<QPushButton *>(QStringLiteral("m_exploreDuplicatesButton"));
            QVERIFY(button);
            button->click();
        } else {
            // The drop-downs of a table's cells come once the pane has settled.
            QTRY_VERIFY(showsAList(pane));
            faults = listsFaults(pane, &drawn, &lists);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // Without this, a place with no usable combo box would pass, having no faults to report.
    QVERIFY2(lists > 0, "no drop-down list");
    for (const QString &entry : qAsConst(entries))
        QVERIFY2(drawn.contains(entry), qPrintable(entry + QStringLiteral(" not in a list")));
}

int main(int argc, char *argv[])
{
    // The application gets arguments of its own, while those of the command line go to qExec. The
    // array is needed because argv points to writable characters, which a string literal is not.
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestDropLists test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_droplists.moc"
