#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/testdocuments.h"

#include "analysis/datatableview.h"
#include "app/application.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "panes/transformitemwidget.h"
#include "parameters/parameterwidget.h"
#include "parameters/verifyruleswidget.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"
#include "widgets/columncombobox.h"
#include "widgets/formscrollarea.h"
#include "widgets/labelwithellipsis.h"
#include "widgets/singlecolumnfilteredwidget.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>
#include <QDir>
#include <QHeaderView>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The item panes of the window maximised at 200% on a screen of 1366 by 768 pixels,
// 683 pixels across. The test's screen is 800 by 600; at the scale that makes it
// 683 wide it is 512 high, where the window takes the height its parts ask for.
class TestPanesFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void verifyOptionsKeepARuleAndTheirScrollBar_data();
    void verifyOptionsKeepARuleAndTheirScrollBar();
    void calculateOptionsFitThePaneWidth_data();
    void calculateOptionsFitThePaneWidth();
    void optionsStayAsTheTableEmptiesAndFills_data();
    void optionsStayAsTheTableEmptiesAndFills();
    void joinKeyChoosersShowTheirNoneEntryWhole_data();
    void joinKeyChoosersShowTheirNoneEntryWhole();
    void darkOptionsShowTheRowsLightShows_data();
    void darkOptionsShowTheRowsLightShows();

private:
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    void setDark(bool dark);
    // The example's item of that name, or a new transform of that type fed by
    // Dedupe (added once and run).
    Node *item(const QString &name);
    // Selects the item and waits for its pane, laid out in the window.
    ItemWidget *showItem(Node *node);
    // The item's pane made anew (another item shown first), as a click on it
    // shows it.
    ItemWidget *showItemAnew(Node *node);

    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
    QMap<QString, QPointer<Node>> m_added;
};

void TestPanesFit::initTestCase()
{
    QVERIFY(qAbs(QGuiApplication::primaryScreen()->availableSize().width() - 683) <= 1);
    for (const char *name : {"sales.transform", "sales.csv", "products.csv", "regions.csv"}) {
        QVERIFY(QFile::copy(QDir(QStringLiteral(EXAMPLES_DIR)).filePath(QLatin1String(name)),
                            m_dir.filePath(QLatin1String(name))));
    }
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    m_window = new MainWindow;
    {
        ModalAnswerer answerer;
        QVERIFY(m_window->loadDocument(path("sales.transform")));
    }
    QVERIFY(m_window->scene()->nodesWithStatus(Node::Stale).isEmpty());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // As wide as maximised there, within the frame the test's platform gives it.
    m_window->setGeometry(0, 0, 683, 374);
}

void TestPanesFit::cleanupTestCase()
{
    m_window->setWindowModified(false);
    delete m_window;
}

void TestPanesFit::setDark(bool dark)
{
    if ((m_window->appliedUiTheme() == AppearanceDark) != dark)
        m_window->findChild<QAction *>(QStringLiteral("m_viewToggleThemeAction"))->trigger();
    QCOMPARE(m_window->appliedUiTheme() == AppearanceDark, dark);
}

Node *TestPanesFit::item(const QString &name)
{
    GraphScene *scene = m_window->scene();
    if (!name.startsWith(QLatin1String("new ")))
        return nodeNamed(scene, name);
    if (m_added.value(name))
        return m_added.value(name);
    Node *dedupe = nodeNamed(scene, QStringLiteral("Dedupe"));
    if (!dedupe)
        return nullptr;
    scene->clearSelection();
    dedupe->setSelected(true);
    const TransformType type =
        name == QLatin1String("new Verify") ? TransformType::Verify : TransformType::Calculate;
    const std::unique_ptr<Transform> prototype(createTransform(type));
    Node *added = scene->addTransform(prototype.get());
    if (added && added->status() == Node::Stale)
        scene->run(1, false);
    m_added.insert(name, added);
    return added;
}

ItemWidget *TestPanesFit::showItem(Node *node)
{
    m_window->scene()->clearSelection();
    node->setSelected(true);
    if (!QTest::qWaitFor([&] {
            return m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == node;
        }))
        return nullptr;
    // Laid out, and laid out again once the pane knows its room.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return m_window->itemPane()->itemWidget();
}

ItemWidget *TestPanesFit::showItemAnew(Node *node)
{
    Node *other = nodeNamed(m_window->scene(), QStringLiteral("regions.csv"));
    if (!other || other == node || !showItem(other))
        return nullptr;
    return showItem(node);
}

namespace {
// Lays the pane out until it rests: the window, the pane and its options keep their
// sizes over a few turns of the event loop.
void settle(ItemWidget *pane)
{
    auto *area = pane->findChild<FormScrollArea *>(QStringLiteral("m_optionsScrollArea"));
    const auto sizes = [pane, area] {
        return QList<QRect>{pane->window()->geometry(), pane->geometry(), area->geometry()};
    };
    for (int still = 0, turns = 0; still < 5 && turns < 200; ++turns) {
        const QList<QRect> before = sizes();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(10);
        still = sizes() == before ? still + 1 : 0;
    }
}

// What of the pane's options shows whole in their view, scrolled to the top: each
// label, field and button, and the header and each row of a table or tree (the
// controls in its cells go with their row), named by kind, name and text.
QStringList wholeOptionParts(ItemWidget *pane)
{
    QStringList whole;
    auto *area = pane->findChild<FormScrollArea *>(QStringLiteral("m_optionsScrollArea"));
    if (!area || !area->widget())
        return whole;
    area->verticalScrollBar()->setValue(0);
    area->horizontalScrollBar()->setValue(0);
    QWidget *view = area->viewport();
    const auto shows = [view](const QWidget *widget, const QRect &rect) {
        return widget->isVisible() && view->rect().contains(QRect(widget->mapTo(view, rect.topLeft()), rect.size()));
    };
    const auto name = [](const QWidget *widget) {
        // A text elided to the width (which a pane of another width elides
        // otherwise) does not name it.
        QString text;
        if (widget->inherits("LabelWithEllipsis"))
            text = QStringLiteral("...");
        else if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        return QStringLiteral("%1 %2 '%3'")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
    };
    for (QWidget *control : area->widget()->findChildren<QWidget *>()) {
        if (!control->isVisible() || qobject_cast<QHeaderView *>(control))
            continue;
        if (auto *table = qobject_cast<QAbstractItemView *>(control)) {
            QHeaderView *header = nullptr;
            if (auto *tableView = qobject_cast<QTableView *>(table))
                header = tableView->horizontalHeader();
            else if (auto *tree = qobject_cast<QTreeView *>(table))
                header = tree->header();
            if (header && shows(header, header->rect()))
                whole << name(table) + QStringLiteral(" header");
            int row = 0;
            for (QModelIndex index = table->model()->index(0, 0); index.isValid();
                 index = qobject_cast<QTreeView *>(table) ? static_cast<QTreeView *>(table)->indexBelow(index)
                                                          : index.sibling(index.row() + 1, 0),
                             ++row) {
                const QRect cell = table->visualRect(index);
                const QRect line(0, cell.top(), table->viewport()->width(), cell.height());
                if (cell.isValid() && table->viewport()->rect().contains(line) && shows(table->viewport(), line))
                    whole << name(table) + QStringLiteral(" row %1").arg(row);
            }
            continue;
        }
        bool inCell = false;
        for (QWidget *up = control->parentWidget(); up && up != area->widget() && !inCell; up = up->parentWidget())
            inCell = qobject_cast<QAbstractItemView *>(up) != nullptr;
        if (inCell)
            continue;
        if (qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control)
            || qobject_cast<QComboBox *>(control) || qobject_cast<QLineEdit *>(control)
            || qobject_cast<QAbstractSpinBox *>(control)) {
            if (shows(control, control->rect()))
                whole << name(control);
        }
    }
    return whole;
}
}

void TestPanesFit::darkOptionsShowTheRowsLightShows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullSize");
    for (const char *name : {"sales.csv", "Join", "Sort", "Verify"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("Verify, full size") << QStringLiteral("Verify") << true;
}

// The window maximised at 200% on 1366 by 768: the dark appearance's style sheet
// costs the options no row. What shows whole of an item's options in the light
// appearance (its labels and fields, a table's header and rows) shows whole in the
// dark one too, in the window and with the item shown full size (on a screen as
// short as 384 pixels).
void TestPanesFit::darkOptionsShowTheRowsLightShows()
{
    QFETCH(QString, name);
    QFETCH(bool, fullSize);

    Node *node = nodeNamed(m_window->scene(), name);
    QVERIFY(node);
    const auto parts = [&](bool dark, int *optionsHeight) {
        setDark(dark);
        m_window->setGeometry(0, 0, 683, 374);
        QStringList whole;
        ItemWidget *pane = showItemAnew(node);
        if (!pane)
            return whole;
        std::unique_ptr<QWidget> host;
        if (fullSize) {
            // As the full-size item on that screen: a window as large as the screen.
            host = std::make_unique<QWidget>();
            host->setGeometry(0, 0, 683, 384);
            auto *shown = new TransformItemWidget(host.get(), qobject_cast<TransformNode *>(node));
            shown->setGeometry(host->rect());
            host->show();
            if (!QTest::qWaitForWindowExposed(host.get()))
                return whole;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            pane = shown;
        }
        auto *area = pane->findChild<FormScrollArea *>(QStringLiteral("m_optionsScrollArea"));
        settle(pane);
        *optionsHeight = area->viewport()->height();
        whole = wholeOptionParts(pane);
        whole.sort();
        return whole;
    };
    int lightHeight = 0;
    int darkHeight = 0;
    const QStringList light = parts(false, &lightHeight);
    const QStringList dark = parts(true, &darkHeight);
    setDark(false);
    QVERIFY(!light.isEmpty());
    QStringList missing;
    for (const QString &part : light) {
        if (dark.count(part) < light.count(part) && !missing.contains(part))
            missing << part;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("options %1 px high in dark, %2 in light; not whole in "
                                                          "dark: %3")
                                               .arg(darkHeight)
                                               .arg(lightHeight)
                                               .arg(missing.join(QStringLiteral("; ")))));
}

void TestPanesFit::verifyOptionsKeepARuleAndTheirScrollBar_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("selected");
    for (const bool dark : {false, true}) {
        // The example's two rules, and none chosen yet.
        for (const char *selected : {"Verify", "new Verify"})
            QTest::addRow("%s, %s", dark ? "dark" : "light", selected) << dark << QString::fromLatin1(selected);
    }
}

// Verify's pane as narrow as the window shows it, and as short as the light
// appearance lets it be (the options at their shortest and the table at a row, as
// the maximised window has it): in either appearance the table keeps its header
// and a row, its colours below it, and the options above keep room for a rule and
// their scroll bar, which brings any rule wholly into view.
void TestPanesFit::verifyOptionsKeepARuleAndTheirScrollBar()
{
    QFETCH(bool, dark);
    QFETCH(QString, selected);

    auto *node = qobject_cast<TransformNode *>(item(selected));
    QVERIFY(node);
    setDark(false);
    const ItemWidget *shown = showItem(node);
    QVERIFY(shown);
    const int width = shown->width();
    const auto hosted = [node](QWidget *host, const QSize &size) {
        host->resize(size);
        auto *pane = new TransformItemWidget(host, node);
        pane->setGeometry(QRect(QPoint(0, 0), size));
        host->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return pane;
    };
    QSize size(width, 600);
    {
        QWidget light;
        size.setHeight(hosted(&light, size)->minimumSizeHint().height());
    }
    setDark(dark);
    QWidget host;
    TransformItemWidget *pane = hosted(&host, size);
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(pane->size(), size);

    DataTableView *view = pane->dataView();
    QVERIFY(view && view->isVisible());
    QVERIFY2(view->height() >= view->minimumSizeHint().height(),
             qPrintable(QStringLiteral("the table %1 high, at least %2").arg(view->height()).arg(
                 view->minimumSizeHint().height())));
    const QWidget *info = pane->findChild<QWidget *>(QStringLiteral("m_verifyInfoColorButton"));
    QVERIFY(info && info->isVisible());
    QVERIFY(info->mapTo(pane, QPoint(0, info->height())).y() <= pane->height());

    auto *options = pane->findChild<FormScrollArea *>(QStringLiteral("m_optionsScrollArea"));
    auto *tree = pane->findChild<VerifyRulesWidget *>();
    QVERIFY(options && tree);
    QScrollBar *down = options->verticalScrollBar();
    QVERIFY2(down->isVisible(), qPrintable(QStringLiteral("options %1 high").arg(options->height())));
    QTreeWidgetItem *rule = tree->topLevelItem(0)->child(0);
    QVERIFY(rule && rule->type() == VerifyRulesWidget::DatasetRuleRow);
    const QRect row = tree->visualItemRect(rule);
    QVERIFY2(row.height() <= options->viewport()->height(),
             qPrintable(QStringLiteral("a rule %1 high, the options' view %2").arg(row.height()).arg(
                 options->viewport()->height())));
    const int top = tree->viewport()->mapTo(options->widget(), row.topLeft()).y();
    down->setValue(top);
    QCOMPARE(down->value(), top);
    const int shownTop = tree->viewport()->mapTo(options->viewport(), row.topLeft()).y();
    QVERIFY2(shownTop >= 0 && shownTop + row.height() <= options->viewport()->height(),
             qPrintable(QStringLiteral("at %1..%2 in a view %3 high")
                            .arg(shownTop)
                            .arg(shownTop + row.height())
                            .arg(options->viewport()->height())));
}

void TestPanesFit::calculateOptionsFitThePaneWidth_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Calculate's options in the pane's width: the check box's text whole, and nothing
// to scroll sideways for.
void TestPanesFit::calculateOptionsFitThePaneWidth()
{
    QFETCH(bool, dark);

    setDark(dark);
    Node *node = item(QStringLiteral("new Calculate"));
    QVERIFY(node);
    ItemWidget *pane = showItem(node);
    QVERIFY(pane);
    auto *options = pane->findChild<FormScrollArea *>(QStringLiteral("m_optionsScrollArea"));
    QVERIFY(options);
    QCOMPARE(options->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!options->horizontalScrollBar()->isVisible());
    const QCheckBox *automatic = nullptr;
    for (const QCheckBox *box : options->widget()->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("automatic new column name"))
            automatic = box;
    }
    QVERIFY(automatic && automatic->isVisible());
    // Across: the form keeps within the view, so its text shows whole when scrolled
    // into view up or down.
    const int left = automatic->mapTo(options->viewport(), QPoint(0, 0)).x();
    const int right = left + automatic->sizeHint().width();
    QVERIFY2(automatic->width() >= automatic->sizeHint().width() && left >= 0 && right <= options->viewport()->width(),
             qPrintable(QStringLiteral("%1 wide at %2..%3 in a view %4 wide")
                            .arg(automatic->width())
                            .arg(left)
                            .arg(right)
                            .arg(options->viewport()->width())));
    // Its other options lie within the width too.
    for (const QWidget *control : options->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isVisible())
            QVERIFY2(control->geometry().right() < options->viewport()->width(),
                     qPrintable(QString::fromLatin1(control->metaObject()->className())));
    }
}

void TestPanesFit::optionsStayAsTheTableEmptiesAndFills_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("fullSize");
    for (const bool dark : {false, true}) {
        for (const bool fullSize : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            const char *where = fullSize ? "full size" : "in the window";
            QTest::addRow("Calculate, %s, %s", theme, where) << QStringLiteral("new Calculate") << dark << fullSize;
            QTest::addRow("Verify, %s, %s", theme, where) << QStringLiteral("new Verify") << dark << fullSize;
        }
    }
}

// An edit leaves the item's table empty while the item awaits its update, until
// the run fills it again. Where the options scroll (the maximised window, or the
// item shown full size, at 200% on 1366 by 768), they and the tab bar below them
// stay where they were all along, so that a click aimed at an option right after
// an edit lands on it.
void TestPanesFit::optionsStayAsTheTableEmptiesAndFills()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    QFETCH(bool, fullSize);

    // The run comes when the test asks for it, not after the processing delay.
    Settings *store = app()->settings();
    const double delay = store->processingDelay();
    store->setProcessingDelay(3600);
    const auto restore = qScopeGuard([store, delay] { store->setProcessingDelay(delay); });

    setDark(dark);
    m_window->setGeometry(0, 0, 683, 374);
    auto *node = qobject_cast<TransformNode *>(item(name));
    QVERIFY(node);
    if (!node->isProcessed())
        m_window->scene()->run(1, false);
    ItemWidget *pane = showItemAnew(node);
    QVERIFY(pane);
    std::unique_ptr<QWidget> host;
    if (fullSize) {
        // As the full-size item on that screen: a window as large as the screen.
        host = std::make_unique<QWidget>();
        host->setGeometry(0, 0, 683, 384);
        pane = new TransformItemWidget(host.get(), node);
        pane->setGeometry(host->rect());
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }
    auto *area = pane->findChild<FormScrollArea *>(QStringLiteral("m_optionsScrollArea"));
    auto *tabs = pane->findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
    auto *status = pane->findChild<LabelWithEllipsis *>(QStringLiteral("m_statusLabel"));
    QVERIFY(area && tabs && status);
    const auto split = [&] {
        settle(pane);
        const QRect options = area->geometry();
        return QStringLiteral("options %1..%2, tab bar at %3 in a pane %4 high")
            .arg(options.top())
            .arg(options.bottom())
            .arg(tabs->tabBar()->mapTo(pane, QPoint(0, 0)).y())
            .arg(pane->height());
    };
    const QString shown = split();
    QVERIFY(pane->dataView()->model()->rowCount() > 0);
    QVERIFY2(area->verticalScrollBar()->maximum() > 0, qPrintable(shown));

    // An option changed as a user changes it.
    if (name == QLatin1String("new Calculate")) {
        QCheckBox *automatic = nullptr;
        for (QCheckBox *box : area->widget()->findChildren<QCheckBox *>()) {
            if (box->text() == QLatin1String("automatic new column name"))
                automatic = box;
        }
        QVERIFY(automatic);
        QTest::mouseClick(automatic, Qt::LeftButton);
    } else {
        auto *rules = area->widget()->findChild<VerifyRulesWidget *>();
        QVERIFY(rules);
        const QList<QTreeWidgetItem *> found =
            rules->findItems(QStringLiteral("No duplicate col names"), Qt::MatchStartsWith | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        rules->setCurrentItem(found.first());
        QTest::keyClick(rules, Qt::Key_Space);
    }
    QCOMPARE(node->status(), int(Node::Stale));
    QCOMPARE(status->fullText(), QStringLiteral("Awaiting update"));
    QCOMPARE(pane->dataView()->model()->rowCount(), 0);
    QCOMPARE(split(), shown);

    // The run the delay would start; the item pane shows the result of its own
    // item, and the full-size one is told as the item pane would tell it.
    pane->onProcessChanges();
    if (fullSize)
        pane->refresh();
    QVERIFY(node->isProcessed());
    QVERIFY(pane->dataView()->model()->rowCount() > 0);
    QCOMPARE(split(), shown);
}

void TestPanesFit::joinKeyChoosersShowTheirNoneEntryWhole_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Join's key choosers in the pane as wide as the maximised window shows it: where
// no key is chosen they read "<None selected>" whole, not cut at the arrow.
void TestPanesFit::joinKeyChoosersShowTheirNoneEntryWhole()
{
    QFETCH(bool, dark);

    setDark(dark);
    m_window->setGeometry(0, 0, 683, 374);
    Node *node = item(QStringLiteral("Join"));
    QVERIFY(node);
    auto *pane = qobject_cast<TransformItemWidget *>(showItemAnew(node));
    QVERIFY(pane);
    settle(pane);
    for (const char *key : {"Column_1", "Column_2"}) {
        ParameterWidget *editor = pane->parameterWidget(QLatin1String(key));
        auto *chooser = editor ? qobject_cast<SingleColumnFilteredWidget *>(editor->widget()) : nullptr;
        QVERIFY(chooser);
        ColumnComboBox *combo = chooser->comboBox();
        const QString none = combo->itemText(0);
        QCOMPARE(none, QStringLiteral("<None selected>"));
        // Where the combo box draws its current text: its edit field, less a pixel
        // each side.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = none;
        option.frame = combo->hasFrame();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        const int text = combo->fontMetrics().horizontalAdvance(none);
        QVERIFY2(text <= field.width() - 2,
                 qPrintable(QStringLiteral("%1: the text %2 wide, its field %3 in a combo box %4 wide")
                                .arg(QLatin1String(key))
                                .arg(text)
                                .arg(field.width())
                                .arg(combo->width())));
    }
}

int main(int argc, char *argv[])
{
    // 683 pixels across, as 1366 at 200%.
    qputenv("QT_SCALE_FACTOR", "1.1713");
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestPanesFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panesfit.moc"
