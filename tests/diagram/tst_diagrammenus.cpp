/*
 * Tests the diagram pane's right-click menu and the menu that opens when a letter is typed. Each
 * test builds a small graph of its own, selects items, and then either asks GraphPaneMenus for a
 * menu directly or sends a real click or key to the pane. Menus asked for directly are inspected
 * without being shown. A menu opened by a click or key is handled by a callback that has to be
 * queued before the event is sent. Results are read from the scene's selection and nodes, the undo
 * label and the signals of the menus.
 */
#include "diagramfixture.h"

#include "core/filetype.h"
#include "core/ui/typeablemenu.h"
#include "diagram/diagramedits.h"
#include "graph/connection.h"
#include "graph/graphpanemenus.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QAction *findAction(const QMenu *menu, const QString &text)
{
    // Texts are compared whole, with the ampersand of the mnemonic, so "Cop&y Data" matches and
    // "Copy Data" does not. Hidden actions are found too; a test that cares about visibility has
    // to ask for it separately.
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QMenu *findMenu(const QMenu *menu, const QString &title)
{
    // Looks one level deep and compares the submenu's own title; nested menus are reached by
    // calling this on the result.
    for (QAction *action : menu->actions()) {
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    }
    return nullptr;
}

QStringList visibleTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

// Runs work on the popup the next call opens, then closes it.
void onNextPopup(const std::function<void(QMenu *)> &work)
{
    // The zero timer fires when the event loop next turns, which is inside the popup's own loop,
    // so this must be called before the click or key that opens the popup. The work is copied into
    // the lambda because the timer fires after this function has returned.
    QTimer::singleShot(0, [work] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        work(menu);
        // The work may have closed the menu itself, as pressing Return does. If it is still open
        // it must be closed, or the call that opened it would not return to the test.
        if (menu->isVisible())
            menu->close();
    });
}

// a > Sort > out, b > Stack and a note, all run; the pane shown and its menus given
// every transform.
struct MenuFixture
{
    MenuFixture()
    {
        prototypes = createTransformPrototypes();
        f.pane.menus()->setTransformPrototypes(prototypes);
        const QList<Node *> inputs = addInputFiles(*f.scene, {f.csv("a.csv"), f.csv("b.csv")}, QPointF(0, 0));
        a = inputs.value(0);
        b = inputs.value(1);
        f.scene->clearSelection();
        // The selection decides what a new item is connected to. With a selected, Sort goes behind
        // a; the new Sort is then selected itself, so the output added next, with no clearing in
        // between, goes behind Sort.
        a->setSelected(true);
        sort = addTransform(*f.scene, TransformType::Sort);
        output = addOutput(*f.scene, f.dir.filePath("out.csv"), FileTypeDelimited);
        f.scene->clearSelection();
        b->setSelected(true);
        stack = addTransform(*f.scene, TransformType::Stack);
        note = addNote(*f.scene, QPointF(0, 1200));
        f.scene->clearSelection();
        f.pane.show();
        exposed = QTest::qWaitForWindowExposed(&f.pane);
        // Fitting comes after the pane is shown, when its viewport has its size. Points from
        // viewPoint and emptyPoint depend on this zoom, so they must be taken after construction.
        f.pane.onZoomToFit();
    }
    // The prototypes stay the fixture's own: handing them to the menus passes no ownership.
    ~MenuFixture() { qDeleteAll(prototypes); }

    QPoint viewPoint(const Node *node) const { return f.pane.mapFromScene(node->centerPos()); }
    // A point of the canvas that no item covers.
    QPoint emptyPoint() const { return f.pane.mapFromScene(QPointF(478.8, 1200)); }

    DiagramFixture f;
    QList<Transform *> prototypes;
    Node *a = nullptr;
    Node *b = nullptr;
    TransformNode *sort = nullptr;
    TransformNode *stack = nullptr;
    Node *output = nullptr;
    NoteNode *note = nullptr;
    // Kept for the tests to check, as a failed check in the constructor would not end the test.
    // Those that send mouse or key events verify it first.
    bool exposed = false;
};

} // namespace

class TstDiagramMenus : public QObject
{
    Q_OBJECT

private slots:
    void contextMenuFollowsTheSelection_data();
    void contextMenuFollowsTheSelection();
    void rightClickSelectsTheItemClicked();
    void entriesDoWhatTheySay();
    void runActionsOnlyWithoutAutomaticRunning();
    void noteEntryAddsANoteWhereClicked();
    void typedMenuListsWhatApplies();
    void typingAddsTheTransformChosen();
};

void TstDiagramMenus::contextMenuFollowsTheSelection_data()
{
    QTest::addColumn<QString>("select"); // a, b inputs; t the Sort; o the output; n the note
    // Enabled states, in the order of the names below.
    QTest::addColumn<QString>("enabled");
    // fullscreen, copy data, duplicate branch, connect, disconnect, upstream,
    // downstream, transforms submenu, outputs submenu, Sort, Join
    QTest::newRow("nothing") << "" << "00000000000";
    // Read by position: an input has nothing upstream, so the sixth digit is 0, while its link to
    // Sort sets the seventh. The tenth and eleventh are 1 and 0 because Sort takes one input and
    // Join needs two.
    QTest::newRow("one input") << "a" << "11111011110";
    QTest::newRow("two inputs") << "ab" << "00001011001";
    QTest::newRow("a transform") << "t" << "11111111110";
    QTest::newRow("a note") << "n" << "10100000000";
    // One selected item with a connection in a direction is enough to enable that direction: b
    // gives downstream and the output gives upstream. The transforms submenu is off although two
    // items are selected, since nothing can follow an output.
    QTest::newRow("an input and an output") << "bo" << "00001110000";
    QTest::newRow("an unrelated input and a transform") << "bt" << "00001111001";
}

void TstDiagramMenus::contextMenuFollowsTheSelection()
{
    QFETCH(QString, select);
    QFETCH(QString, enabled);
    MenuFixture m;
    QVERIFY(m.exposed);
    const QHash<QChar, Node *> byLetter{{'a', m.a}, {'b', m.b}, {'t', m.sort}, {'o', m.output}, {'n', m.note}};
    // Every letter of a row must be a key of byLetter, as value() gives a null pointer for any
    // other.
    for (const QChar c : select)
        byLetter.value(c)->setSelected(true);
    // Clicked on the first selected item, or on empty canvas.
    const QPoint at = select.isEmpty() ? m.emptyPoint() : m.viewPoint(byLetter.value(select.at(0)));
    const std::unique_ptr<QMenu> menu = m.f.pane.menus()->contextMenu(at);
    QVERIFY(menu);
    // Building the menu must leave the selection as the row set it.
    QCOMPARE(m.f.scene->nodes(true).size(), select.size());

    QMenu *transforms = findMenu(menu.get(), QStringLiteral("&Transform"));
    QMenu *outputs = findMenu(menu.get(), QStringLiteral("&Output"));
    QVERIFY(transforms && outputs);
    // The first entry of the transforms submenu holds the list of all transforms and the others
    // are categories, which is why the loop at the end starts at 1.
    QMenu *all = transforms->actions().first()->menu();
    const QList<QAction *> entries{
        findAction(menu.get(), QStringLiteral("Show fullscreen")),
        findAction(menu.get(), QStringLiteral("Cop&y Data")),
        findAction(menu.get(), QStringLiteral("Duplicate &Branch")),
        findAction(menu.get(), QStringLiteral("&Connect...")),
        findAction(menu.get(), QStringLiteral("Di&sconnect")),
        findAction(menu.get(), QStringLiteral("Disconnect &Upstream")),
        findAction(menu.get(), QStringLiteral("Disconnect Do&wnstream")),
        transforms->menuAction(),
        outputs->menuAction(),
        findAction(all, QStringLiteral("Sort")),
        findAction(all, QStringLiteral("Join")),
    };
    // The states are gathered into one string so that a failure shows the whole pattern against
    // the expected one.
    QString actual;
    for (const QAction *entry : entries) {
        QVERIFY(entry);
        actual += entry->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(actual, enabled);
    QVERIFY(findMenu(menu.get(), QStringLiteral("&Input"))->menuAction()->isEnabled());

    // An entry in its category is enabled exactly as in the list of all.
    const QList<QAction *> categories = transforms->actions();
    for (int c = 1; c < categories.size(); ++c) {
        for (QAction *entry : categories.at(c)->menu()->actions())
            QCOMPARE(entry->isEnabled(), findAction(all, entry->text())->isEnabled());
    }
}

void TstDiagramMenus::rightClickSelectsTheItemClicked()
{
    MenuFixture m;
    QVERIFY(m.exposed);
    m.a->setSelected(true);
    m.b->setSelected(true);
    QStringList shown;
    onNextPopup([&](QMenu *menu) { shown = visibleTexts(menu); });
    // Sort is not among the selected items, so the click must replace the selection of a and b
    // with Sort alone.
    QTest::mouseClick(m.f.pane.viewport(), Qt::RightButton, Qt::NoModifier, m.viewPoint(m.sort));
    QVERIFY(shown.contains(QStringLiteral("Duplicate &Branch")));
    QCOMPARE(m.f.scene->nodes(true), QList<Node *>{m.sort});

    // Empty canvas: nothing stays selected.
    onNextPopup([](QMenu *) {});
    // The popup needs no work here, but the empty callback still has to be queued to close it.
    QTest::mouseClick(m.f.pane.viewport(), Qt::RightButton, Qt::NoModifier, m.emptyPoint());
    QVERIFY(m.f.scene->nodes(true).isEmpty());
}

void TstDiagramMenus::entriesDoWhatTheySay()
{
    MenuFixture m;
    GraphPaneMenus *menus = m.f.pane.menus();
    // By alias or name in the live scene (undo swaps the scene).
    const auto named = [&](const QString &name) -> Node * {
        for (Node *node : m.f.scene->nodes()) {
            if (node->alias() == name || node->displayName() == name)
                return node;
        }
        return nullptr;
    };
    // Selects the named node alone, builds its menu and triggers one entry, taken from the given
    // submenu of the transforms if there is one. A failed check leaves only this lambda, so the
    // calling test goes on to its own comparisons.
    const auto trigger = [&](const QString &at, const QString &text, const QString &submenu = QString()) {
        m.f.scene->clearSelection();
        Node *node = named(at);
        QVERIFY(node);
        node->setSelected(true);
        const std::unique_ptr<QMenu> menu = menus->contextMenu(m.viewPoint(node));
        const QMenu *in = menu.get();
        if (!submenu.isEmpty())
            in = findMenu(findMenu(menu.get(), QStringLiteral("&Transform")), submenu);
        QAction *action = in ? findAction(in, text) : nullptr;
        QVERIFY2(action && action->isEnabled(), qPrintable(text));
        action->trigger();
    };

    trigger(QStringLiteral("Sort"), QStringLiteral("Duplicate &Branch"));
    // Three are Sort, Stack and the copy of Sort.
    QCOMPARE(m.f.scene->transformNodes().size(), 3);
    QCOMPARE(m.f.history.undoLabel(), QStringLiteral("&Undo duplicate branch"));
    m.f.history.undo();
    QCOMPARE(m.f.scene->transformNodes().size(), 2);

    trigger(QStringLiteral("a"), QStringLiteral("Sort"), QStringLiteral("&All transforms"));
    QCOMPARE(m.f.scene->transformNodes().size(), 3);
    QCOMPARE(m.f.history.undoLabel(), QStringLiteral("&Undo add 'Sort'"));
    // Undoing removes the added Sort, so that the name "Sort" again stands for one node in the
    // calls below.
    m.f.history.undo();

    // An entry must be enabled to be triggered, so the third call also relies on Sort still having
    // its connections after the first two requests.
    QSignalSpy disconnect(menus, &GraphPaneMenus::disconnectRequested);
    trigger(QStringLiteral("Sort"), QStringLiteral("Disconnect &Upstream"));
    trigger(QStringLiteral("Sort"), QStringLiteral("Disconnect Do&wnstream"));
    trigger(QStringLiteral("Sort"), QStringLiteral("Di&sconnect"));
    QCOMPARE(disconnect.count(), 3);
    QCOMPARE(disconnect.at(0).at(0).toInt(), int(Node::Incoming));
    QCOMPARE(disconnect.at(1).at(0).toInt(), int(Node::Outgoing));
    QCOMPARE(disconnect.at(2).at(0).toInt(), int(Node::AllConnections));

    trigger(QStringLiteral("Sort"), QStringLiteral("&Connect..."));
    QCOMPARE(m.f.scene->connectFromNode(), named(QStringLiteral("Sort")));
}

void TstDiagramMenus::runActionsOnlyWithoutAutomaticRunning()
{
    MenuFixture m;
    QAction runChanged(QStringLiteral("Run Changes"));
    QAction runSelected(QStringLiteral("Run Selected"));
    QAction remove(QStringLiteral("Delete"));
    GraphPaneMenus::SharedActions shared;
    shared.runChanged = &runChanged;
    shared.runSelected = &runSelected;
    shared.deleteSelected = &remove;
    m.f.pane.menus()->setSharedActions(shared);

    std::unique_ptr<QMenu> menu = m.f.pane.menus()->contextMenu(m.viewPoint(m.a));
    QVERIFY(!menu->actions().contains(&runChanged));
    QCOMPARE(menu->actions().last(), &remove);
    m.f.window.autoRun = false;
    // The menu is built anew because the run actions are put in, or left out, as it is built.
    menu = m.f.pane.menus()->contextMenu(m.viewPoint(m.a));
    QVERIFY(menu->actions().contains(&runChanged));
    QVERIFY(menu->actions().contains(&runSelected));
}

void TstDiagramMenus::noteEntryAddsANoteWhereClicked()
{
    MenuFixture m;
    QVERIFY(m.exposed);
    // The menu entry only asks for a note at a position; the test does the adding, so the position
    // it receives is what gets checked below.
    QObject::connect(m.f.pane.menus(), &GraphPaneMenus::noteRequested,
                     [&](const QPointF &pos) { addNote(*m.f.scene, pos); });
    const QPoint at = m.emptyPoint();
    onNextPopup([](QMenu *menu) { findAction(menu, QStringLiteral("&Note"))->trigger(); });
    QTest::mouseClick(m.f.pane.viewport(), Qt::RightButton, Qt::NoModifier, at);

    QCOMPARE(m.f.scene->noteNodes().size(), 2);
    // The new note is expected to be the selected node; value(0) gives null if nothing is
    // selected, which the next check catches.
    const Node *added = m.f.scene->nodes(true).value(0);
    QVERIFY(added && added != m.note);
    // Where clicked, on the grid.
    const QPointF clicked = m.f.pane.mapToScene(at);
    // Snapping to the grid may move the centre by half a step at most: 119.7 across and 59.85
    // down.
    QVERIFY(std::abs(added->centerPos().x() - clicked.x()) <= 239.4 / 2);
    QVERIFY(std::abs(added->centerPos().y() - clicked.y()) <= 119.7 / 2);
    QCOMPARE(m.f.history.undoLabel(), QStringLiteral("&Undo add note"));
}

void TstDiagramMenus::typedMenuListsWhatApplies()
{
    MenuFixture m;
    GraphPaneMenus *menus = m.f.pane.menus();
    m.output->setSelected(true);
    // A null menu means that no transform applies: none can follow an output, and an empty
    // selection gives none either.
    QVERIFY(!menus->transformMenu(QStringLiteral("s"), QPoint()));
    m.f.scene->clearSelection();
    QVERIFY(!menus->transformMenu(QStringLiteral("s"), QPoint()));

    // Two inputs: only what takes two is listed.
    m.a->setSelected(true);
    m.b->setSelected(true);
    std::unique_ptr<TypeableMenu> menu = menus->transformMenu(QStringLiteral("j"), QPoint());
    QVERIFY(menu);
    QVERIFY(findAction(menu.get(), QStringLiteral("Join")));
    // findAction sees hidden entries as well, so Sort is missing because of the two inputs and not
    // because of the letter typed.
    QVERIFY(!findAction(menu.get(), QStringLiteral("Sort")));

    // A connection: a transform goes into it.
    m.f.scene->clearSelection();
    m.sort->connections(Node::Incoming).first()->setSelected(true);
    menu = menus->transformMenu(QStringLiteral("s"), QPoint());
    QVERIFY(menu);
    QVERIFY(findAction(menu.get(), QStringLiteral("Sort")));
    for (const QString &text : visibleTexts(menu.get()))
        QVERIFY2(text.toLower().remove(QLatin1Char(' ')).contains(QLatin1Char('s')), qPrintable(text));
    // Entries that do not match the letter are hidden but stay in the menu, so fewer are visible
    // than there are actions.
    QVERIFY(visibleTexts(menu.get()).size() < menu->actions().size());
    QVERIFY(menu->activeAction() && menu->activeAction()->isVisible());
    // Matching accepts the letter anywhere in a name, yet the entry made active must begin with
    // it.
    QVERIFY(menu->activeAction()->text().startsWith(QLatin1Char('S')));
}

void TstDiagramMenus::typingAddsTheTransformChosen()
{
    MenuFixture m;
    QVERIFY(m.exposed);
    m.b->setSelected(true);
    m.f.pane.setFocus();
    // The S sent to the pane below opens the menu and counts as the first letter; the rest of
    // "Sort" is typed into the popup, and Return picks the active entry.
    onNextPopup([](QMenu *menu) {
        QTest::keyClicks(menu, QStringLiteral("ort"));
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("Sort"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(m.f.pane.viewport(), Qt::Key_S);

    QCOMPARE(m.f.scene->transformNodes().size(), 3);
    const QList<Node *> selected = m.f.scene->nodes(true);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->displayName(), QStringLiteral("Sort"));
    // The transform chosen is connected to the input that was selected when typing began.
    QCOMPARE(selected.first()->upstreamNodes(), QList<Node *>{m.b});
    QCOMPARE(m.f.history.undoLabel(), QStringLiteral("&Undo add 'Sort'"));
}

QTEST_MAIN(TstDiagramMenus)
#include "tst_diagrammenus.moc"
