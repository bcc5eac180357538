/*
 * Checks the canvas's tool tips, the arrow-headed connection guide and the widget that counts
 * nodes by status. The tip tests write the expected HTML by hand and compare it first with the
 * node's own answer, then with the wrapped text the canvas would show. TipNode gets its state
 * written straight into its fields, so no transform has to run, and it counts requests so that the
 * hover test can tell a kept text from a fresh one. Settings and locale are members of the test
 * class and so shared between its tests, which is why the hover test sets the tip preference again
 * at its end.
 */
#include "paintnode.h"

#include "graph/connection.h"
#include "graph/connectionguide.h"
#include "graph/graphpane.h"
#include "graph/graphpanetooltip.h"
#include "graph/graphscene.h"
#include "graph/nodeoverlayitem.h"
#include "graph/nodestatuswidget.h"
#include "graph/notenode.h"
#include "graph/timingbar.h"
#include "graph/transformnode.h"
#include "tests/core/localeguard.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/transform.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

namespace {

// Just enough of a transform to build a TransformNode on: execute ignores its inputs, returns an
// empty table and leaves the failure flag untouched.
class SortLike : public TransformOf<SortLike>
{
public:
    SortLike() : TransformOf(TransformType::Sort) {}
    QString description() const override { return QStringLiteral("Sorts rows"); }
    Dataset execute(const QList<Node *> &, bool *) override { return Dataset(); }
};

// A transform node whose state the test sets; counts how often its tip is asked for.
class TipNode : public TransformNode
{
public:
    // The id 5 is what the expected tips show as "Id: 5".
    TipNode() : TransformNode(5, QString(), new SortLike) {}

    // Writes the inherited fields directly, without a run. Columns come first here, as in the
    // tip's "2 cols x 1.2k rows", whereas resize takes the rows first.
    void set(int status, int columns, int rows, qint64 ms)
    {
        m_status = status;
        m_dataset.resize(rows, columns);
        m_processingTime = ms;
    }
    void addWarning(const QString &text) { m_warnings.append(text); }
    QString toolTip(bool detailed) const override
    {
        ++asked;
        return TransformNode::toolTip(detailed);
    }

    // Mutable because toolTip is const and still has to count.
    mutable int asked = 0;
};

// Builds the two-column table expected of a node's tip. Each entry is cut after its first ": ", so
// "Id: 5" gives the cells "Id: " and "5", and the "color: red" inside a warning stays whole in the
// second cell. An entry must contain ": ", or it would be cut after its first character.
QString table(const QStringList &rows)
{
    QString html;
    for (const QString &row : rows) {
        const int colon = row.indexOf(": ");
        html += "<tr><td>" + row.left(colon + 2) + "</td><td>" + row.mid(colon + 2) + "</td></tr>";
    }
    return "<table>" + html + "</table>";
}

} // namespace

// The canvas's tool tips, buttons, guide and the status summary.
class TestCanvasTips : public QObject
{
    Q_OBJECT

private slots:
    void nodeTips_data();
    void nodeTips();
    void itemsWithoutTips();
    void longTipsAreCutAndWrapped();
    void tipFollowsTheItemUnderTheMouse();
    void guideEndsInAnArrowHead();
    void statusSummary_data();
    void statusSummary();
    void statusSummaryClicks();

private:
    TestSettings m_settings;
    // The expected texts write 1.2k and 1.5 with a decimal point, which not every locale does.
    LocaleGuard m_locale{QStringLiteral("en_US")};
};

// The entries are joined with | and split again, so no expected text may contain that character.
// The table size and time are the same for every row and come from nodeTips: 1200 rows read as
// 1.2k, 1500 ms as 1.5 seconds. Size and result are expected for statuses 2 and 3, the processing
// time for 2 alone.
void TestCanvasTips::nodeTips_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<QString>("expected");
    const QString identity = "Name: Sort|Id: 5|Status: ";
    QTest::newRow("needs updating") << 0 << "" << false
                                    << table((identity + "Needs updating").split('|'));
    QTest::newRow("updating") << 1 << "" << false << table((identity + "Updating").split('|'));
    QTest::newRow("up to date")
        << 2 << "" << false
        << table((identity + "Up to date|Size: 2 cols x 1.2k rows|Result: |Processing time: 1.5 second(s)")
                     .split('|'));
    // The warning is plain text, so its angle brackets must arrive escaped and its line break as a
    // br tag; otherwise the message would act as markup.
    QTest::newRow("up to date with a warning, detailed")
        << 2 << "dates <unclear>\nsee row 3" << true
        << table((identity + "Up to date|Size: 2 cols x 1.2k rows|Result: |Warnings: "
                             "<span style=\"color: red;\">dates &lt;unclear&gt;<br>see row 3</span>|"
                             "Processing time: 1.5 second(s)")
                     .split('|'));
    QTest::newRow("error") << 3 << "" << false
                           << table((identity + "Error|Size: 2 cols x 1.2k rows|Result: ").split('|'));
}

void TestCanvasTips::nodeTips()
{
    QFETCH(int, status);
    QFETCH(QString, warning);
    QFETCH(bool, detailed);
    QFETCH(QString, expected);
    TipNode node;
    node.set(status, 2, 1200, 1500);
    if (!warning.isEmpty())
        node.addWarning(warning);
    QCOMPARE(node.toolTip(detailed), expected);
    // On the canvas the text is broken into lines, markup or not.
    QString text;
    QVERIFY(GraphPaneToolTip::itemText(&node, detailed, &text));
    QCOMPARE(text, wrapToolTipText(expected));
}

// The return value and the text are separate answers: a connection and a timing bar give false and
// leave the string as it was, while a node in the colour preview gives true with an empty string.
void TestCanvasTips::itemsWithoutTips()
{
    QGraphicsScene scene;
    auto *a = new PaintNode;
    auto *b = new PaintNode;
    scene.addItem(a);
    scene.addItem(b);
    auto *connection = new Connection(a, b);
    scene.addItem(connection);
    a->showTimingBar(0.5);
    QString text = "unchanged";
    QVERIFY(!GraphPaneToolTip::itemText(connection, true, &text));
    QVERIFY(!GraphPaneToolTip::itemText(a->timingBar(), true, &text));
    QCOMPARE(text, QString("unchanged"));

    // The overlays and the note live on the stack and are declared after the scene, so they are
    // destroyed before the nodes the scene owns.
    ConnectFromNodeOverlayItem from(a);
    QVERIFY(GraphPaneToolTip::itemText(&from, false, &text));
    QCOMPARE(text, QString("Click to connect from this item to an existing transform."));
    ConnectToNodeOverlayItem to(b);
    QVERIFY(GraphPaneToolTip::itemText(&to, false, &text));
    QCOMPARE(text, QString("Click to connect to this item."));

    NoteNode note(3, QString(300, QLatin1Char('x')), 0, Qt::white);
    QVERIFY(GraphPaneToolTip::itemText(&note, false, &text));
    // 255 of the 300 characters are kept and the ellipsis is the 256th; a line break would make
    // the text longer.
    QCOMPARE(text.size(), 256); // no blank to break the line at
    QVERIFY(text.endsWith(QChar(0x2026)));

    a->setPreview(true); // the colour preview has no tips
    QVERIFY(GraphPaneToolTip::itemText(a, false, &text));
    QCOMPARE(text, QString());
}

void TestCanvasTips::longTipsAreCutAndWrapped()
{
    QString words;
    while (words.size() < 2000)
        words += "abcdefghi ";
    const QString wrapped = wrapToolTipText(words);
    QString unwrapped = wrapped;
    unwrapped.remove('\n');
    // Taking out the breaks gives back the cut text with every blank in place, so a break is added
    // after a blank and does not replace it.
    QCOMPARE(unwrapped, words.left(1500) + QChar(0x2026));
    const QStringList lines = wrapped.split('\n');
    // Blanks stand at every tenth character, so the first one from the 128th on is the 130th, and
    // it stays at the end of its line.
    QCOMPARE(lines.first(), words.left(130)); // the first blank at or after the 128th character
    for (const QString &line : lines.mid(0, lines.size() - 1)) {
        QCOMPARE(line.size(), 130);
        QVERIFY(line.endsWith(' '));
    }

    // A line break in the text starts the count again; no blank, no break.
    const QString own = QString(100, 'a') + '\n' + QString(100, 'b') + ' ' + QString(40, 'c') + ' ';
    // In the second line the blank after the b's is the 101st character, too early for a break;
    // the one after the c's is the 142nd, so the only new break comes at the very end. Counted
    // from the start of the text, the first blank would already have been the 202nd.
    QCOMPARE(wrapToolTipText(own), own + '\n');
    const QString solid(300, 'z');
    QCOMPARE(wrapToolTipText(solid), solid);
}

void TestCanvasTips::tipFollowsTheItemUnderTheMouse()
{
    GraphScene scene;
    auto *node = new TipNode;
    node->set(Node::UpToDate, 2, 3, 10);
    scene.addItem(node);
    auto *other = new PaintNode;
    other->setPos(400, 0);
    other->setPreview(true); // its tip is empty
    scene.addItem(other);
    auto *connection = new Connection(node, other);
    scene.addItem(connection);
    updateConnectionPaths({node});
    GraphPane pane;
    pane.setScene(&scene);
    pane.resize(700, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    scene.updateSceneRect();
    pane.onZoomToFit();

    // Sends the tool tip event straight to the viewport, so the test needs neither a real mouse
    // nor the usual hover delay. The scene point goes through the view's current zoom, which is
    // why the pane is shown and zoomed before the first call.
    const auto hover = [&](const QPointF &scenePoint) {
        const QPoint at = pane.mapFromScene(scenePoint);
        QHelpEvent event(QEvent::ToolTip, at, pane.viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane.viewport(), &event);
    };
    hover(node->mapToScene(60, 30));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), wrapToolTipText(node->toolTip(true)));
    // One request came from the canvas and one from the comparison just above.
    QCOMPARE(node->asked, 2);
    // Another part of the same node shows the kept text without asking it again.
    hover(node->mapToScene(120, 60));
    QCOMPARE(node->asked, 2);
    QVERIFY(QToolTip::isVisible());
    // A node with an empty tip hides it.
    hover(other->mapToScene(90, 45));
    QTRY_VERIFY(!QToolTip::isVisible());

    // Brief tips when the preference says so, none when it is off.
    pane.hideToolTip();
    m_settings.store()->setShowCenterPaneTips(1);
    hover(node->mapToScene(60, 30));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), wrapToolTipText(node->toolTip(false)));
    // The old tip must be gone before the preference is turned off, or the last check would find
    // it still showing.
    pane.hideToolTip();
    QTRY_VERIFY(!QToolTip::isVisible());
    m_settings.store()->setShowCenterPaneTips(0);
    hover(node->mapToScene(60, 30));
    // The absence of a tip cannot be waited for, as a QTRY check would pass at once; the pause
    // gives a late one time to appear.
    QTest::qWait(50);
    QVERIFY(!QToolTip::isVisible());
    m_settings.store()->setShowCenterPaneTips(2);
}

void TestCanvasTips::guideEndsInAnArrowHead()
{
    ConnectionGuide guide(QLineF(10, 10, 10, 10), Qt::red);
    QCOMPARE(guide.zValue(), 99999.0);
    QCOMPARE(guide.pen().widthF(), 2.0);
    QCOMPARE(guide.brush().color(), QColor(Qt::red));
    guide.updatePath(QLineF(10, 10, 110, 10));
    // Only the path follows the new end; the item's own line stays as constructed.
    QCOMPARE(guide.line(), QLineF(10, 10, 10, 10));
    const QRectF bounds = guide.path().boundingRect();
    QCOMPARE(bounds.left(), 10.0);
    QCOMPARE(bounds.right(), 110.0);
    QVERIFY(qAbs(bounds.height() - 8.0) < 1e-9); // an equilateral head of side 8
    // The head reaches back 4 times the root of 3, about 6.9, from its tip at 110, so 106 lies
    // inside it.
    QVERIFY(guide.path().contains(QPointF(106, 10)));
}

// The counts stand for ok, needs update, warnings, errors and empty, in that order. In the shown
// column "-" marks a hidden label, and kinds with a count of zero are left out of the tip.
void TestCanvasTips::statusSummary_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tip");
    const QString frame = "Item status: %1.\nClick an icon to select and zoom to items with that status.";
    QTest::newRow("three kinds") << QList<int>{3, 1, 0, 2, 0} << "3 1 - 2 -"
                                 << frame.arg("3 ok, 1 needs update, 2 errors");
    QTest::newRow("singular words") << QList<int>{0, 0, 1, 1, 1} << "- - 1 1 1"
                                    << frame.arg("1 warning, 1 error, 1 empty");
    QTest::newRow("plural words") << QList<int>{0, 2, 4, 0, 0} << "- 2 4 - -"
                                  << frame.arg("2 need update, 4 warnings");
    // The whole widget hides here, so the tip of this row is not compared.
    QTest::newRow("nothing") << QList<int>{0, 0, 0, 0, 0} << "hidden" << frame.arg("");
}

void TestCanvasTips::statusSummary()
{
    QFETCH(QList<int>, counts);
    QFETCH(QString, shown);
    QFETCH(QString, tip);
    QWidget bar;
    auto *summary = new NodeStatusWidget(&bar);
    bar.show();
    // Showing a parent also shows its children unless they were hidden explicitly, so the widget
    // must have hidden itself.
    QVERIFY(summary->isHidden());
    summary->setCounts(counts[0], counts[1], counts[2], counts[3], counts[4]);
    QCOMPARE(summary->isHidden(), shown == "hidden");
    if (shown != "hidden") {
        QStringList seen;
        const QList<QLabel *> labels = summary->findChildren<QLabel *>();
        const QList<QPushButton *> buttons = summary->findChildren<QPushButton *>();
        QCOMPARE(labels.size(), 5);
        // Pairs labels and buttons by index, which relies on both being created in the order of
        // the counts.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(buttons.at(i)->isHidden(), labels.at(i)->isHidden());
            seen << (labels.at(i)->isHidden() ? "-" : labels.at(i)->text());
        }
        QCOMPARE(seen.join(' '), shown);
        QCOMPARE(summary->toolTip(), tip);
    }
    summary->clear();
    QVERIFY(summary->isHidden());
}

void TestCanvasTips::statusSummaryClicks()
{
    NodeStatusWidget summary;
    // Every count is above zero so that all five buttons are shown and can be clicked.
    summary.setCounts(1, 1, 1, 1, 1);
    summary.show();
    QSignalSpy chosen(&summary, &NodeStatusWidget::selectIconsOfType);
    for (QPushButton *button : summary.findChildren<QPushButton *>())
        QTest::mouseClick(button, Qt::LeftButton);
    QList<int> icons;
    for (const QList<QVariant> &args : chosen)
        icons << args.at(0).toInt();
    QCOMPARE(icons, QList<int>({StatusIconUpToDate, StatusIconNeedsUpdate, StatusIconWarnings, StatusIconError,
                                StatusIconEmpty}));
}

QTEST_MAIN(TestCanvasTips)
#include "tst_canvastips.moc"
