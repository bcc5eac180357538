#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/openrecentchoices.h"
#include "tests/support/darkappearance.h"
#include "tests/support/drawwarnings.h"
#include "tests/support/layoutfaults.h"
#include "tests/app/testdocuments.h"

#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "analysis/exploreduplicatesdialog.h"
#include "app/application.h"
#include "app/batchprocessdialog.h"
#include "app/disabledialogs.h"
#include "app/howdoibutton.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "core/ui/dialogservice.h"
#include "core/ui/messagetext.h"
#include "core/ui/uihelpers.h"
#include "document/batchsettings.h"
#include "graph/graphpane.h"
#include "graph/graphpanemenus.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "widgets/columnslistwidget.h"
#include "widgets/formscrollarea.h"
#include "widgets/multiplecolumnswidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The window's dialogs at 200% on a screen of 1366 by 768 pixels, where the window
// has 683 by 384 of its own to show them in. The test's screen is 800 by 600: at
// the scale that makes it 683 wide it is 512 high. Every dialog keeps within it,
// its parts at no less than their least size (nothing cut or drawn over another)
// and its buttons wholly in view.
class TestDialogsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void recentDocumentsOfDeepFoldersReadApart_data();
    void recentDocumentsOfDeepFoldersReadApart();
    void dialogsFitTheScreen_data();
    void dialogsFitTheScreen();
    void findItemsFitsTheScreen();
    void findItemsReopensAsItWasLeft();
    void openRecentShowsEveryChoiceWhole_data();
    void openRecentShowsEveryChoiceWhole();
    void menusReachEveryEntry_data();
    void menusReachEveryEntry();
    void analysisWindowsFitAfterARefill_data();
    void analysisWindowsFitAfterARefill();
    void compareDataTablesGiveWay_data();
    void compareDataTablesGiveWay();
    void columnValuesShowsItsTextsWhole_data();
    void columnValuesShowsItsTextsWhole();
    void exploreDuplicatesShowsTheRowsItStepsTo_data();
    void exploreDuplicatesShowsTheRowsItStepsTo();
    void batchProcessKeepsItsButtonsInView_data();
    void batchProcessKeepsItsButtonsInView();
    void messagesNamingDeepPathsShowWhole_data();
    void messagesNamingDeepPathsShowWhole();
    void shortMessagesKeepTheirSize();
    void messageButtonTextsStayWhole_data();
    void messageButtonTextsStayWhole();

private:
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    // A document of the deep folder "working" or "archive", opened in an earlier session.
    QString deepDocument(const QString &folder, const QString &name) const
    {
        return path(QStringLiteral("clients/northwind trading/finance/quarterly close/fiscal 2024/third quarter/")
                    + (folder == QLatin1String("working") ? QStringLiteral("reconciliation/working copies/")
                                                          : QStringLiteral("audit preparation/archive/review/"))
                    + name);
    }
    Node *item(const QString &name) const;
    // Selects the item and waits for its pane.
    ItemWidget *showItem(Node *node);
    // The example open again, where a test before opened another document.
    bool openSales();
    // The window's appearance, its style sheet loaded when dark.
    void setDark(bool dark);

    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
};

namespace {
// What keeps the window from fitting, empty when it fits.
QString unfit(const QWidget *window)
{
    const QRect screen = window->screen()->availableGeometry();
    const QRect shown = window->geometry();
    if (!screen.contains(shown))
        return QStringLiteral("%1x%2 at %3,%4 on %5x%6")
            .arg(shown.width())
            .arg(shown.height())
            .arg(shown.x())
            .arg(shown.y())
            .arg(screen.width())
            .arg(screen.height());
    QSize least = window->layout()->totalMinimumSize();
    // Parts put in a scrolled area keep their least size, and scroll.
    if (const auto *area = window->findChild<FormScrollArea *>()) {
        const QWidget *parts = area->widget();
        const QSize partsLeast = parts->minimumSizeHint();
        if (parts->width() < partsLeast.width() || parts->height() < partsLeast.height())
            return QStringLiteral("scrolled parts of at least %1x%2 squeezed into %3x%4")
                .arg(partsLeast.width())
                .arg(partsLeast.height())
                .arg(parts->width())
                .arg(parts->height());
        least.setWidth(qMin(least.width(), shown.width()));
    }
    if (least.width() > shown.width() || least.height() > shown.height())
        return QStringLiteral("parts of at least %1x%2 squeezed into %3x%4")
            .arg(least.width())
            .arg(least.height())
            .arg(shown.width())
            .arg(shown.height());
    QStringList hidden;
    for (const QDialogButtonBox *box : window->findChildren<QDialogButtonBox *>()) {
        for (const QAbstractButton *button : box->buttons()) {
            if (!button->isVisibleTo(window))
                continue;
            const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
            if (!window->rect().contains(inWindow) || button->visibleRegion().boundingRect() != button->rect())
                hidden << button->text();
        }
    }
    if (!hidden.isEmpty())
        return QStringLiteral("buttons out of view: ") + hidden.join(QStringLiteral(", "));
    return QString();
}

// What of a message's text cannot be read, empty when every line of it shows whole:
// no line to scroll sideways for, the label within what shows of it, each of its
// lines within the label, and its last line within the view of the area it scrolls
// in (scrolled to its end where it scrolls).
QString textCut(const QDialog *dialog)
{
    const QLabel *label = dialog->findChild<QLabel *>(QStringLiteral("m_messageLabel"));
    if (!label)
        label = dialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return QStringLiteral("no message");
    for (const QScrollBar *bar : dialog->findChildren<QScrollBar *>()) {
        if (bar->orientation() == Qt::Horizontal && bar->isVisible())
            return QStringLiteral("a horizontal scroll bar");
    }
    // The box itself, or the view of the area it scrolls in.
    const QWidget *view = label->parentWidget();
    if (label->x() < 0 || label->x() + label->width() > view->width())
        return QStringLiteral("a label %1 px wide at %2 in a view %3 px wide")
            .arg(label->width())
            .arg(label->x())
            .arg(view->width());
    if (!dialog->rect().contains(QRect(view->mapTo(dialog, QPoint(0, 0)), view->size())))
        return QStringLiteral("its view reaches out of the window");
    const QRect room = label->contentsRect();
    QSize drawn;
    if (qobject_cast<const WrappingLabel *>(label)) {
        const QStringList lines = wrappedLines(label->text(), label->font(), room.width());
        for (QString line : lines) {
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            drawn.setWidth(qMax(drawn.width(), label->fontMetrics().horizontalAdvance(line)));
        }
        drawn.setHeight(label->heightForWidth(label->width()) - (label->height() - room.height()));
    } else {
        drawn = label->fontMetrics()
                    .boundingRect(QRect(0, 0, room.width(), 1000000), Qt::TextWordWrap, label->text())
                    .size();
    }
    if (drawn.width() > room.width() || drawn.height() > room.height())
        return QStringLiteral("lines taking %1x%2 in a label of %3x%4")
            .arg(drawn.width())
            .arg(drawn.height())
            .arg(room.width())
            .arg(room.height());
    if (const auto *area = qobject_cast<const QScrollArea *>(view->parentWidget())) {
        QScrollBar *bar = area->verticalScrollBar();
        if (bar->isVisible())
            bar->setValue(bar->maximum());
        const int lineHeight = label->fontMetrics().height();
        const QRect last(label->mapTo(view, QPoint(room.left(), room.top() + drawn.height() - lineHeight)),
                         QSize(drawn.width(), lineHeight));
        if (!view->rect().contains(last))
            return QStringLiteral("the last line from %1 to %2 in a view %3 px high")
                .arg(last.top())
                .arg(last.bottom() + 1)
                .arg(view->height());
    }
    return QString();
}

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Entries of the menu that cannot be reached or whose texts are cut, empty when
// every one can: each made current (scrolled to, where the menu scrolls) must lie
// wholly within the menu shown on the screen, as wide as its text.
QStringList unreachableEntries(QMenu *menu)
{
    QStringList unreachable;
    menu->popup(availableArea().topLeft());
    if (!QTest::qWaitForWindowExposed(menu))
        return {QStringLiteral("menu not shown")};
    if (menu->actions().isEmpty())
        return {QStringLiteral("no entries")};
    // The test's scale is fractional: a menu as tall as the screen may round a
    // pixel past it.
    if (!availableArea().adjusted(0, 0, 1, 1).contains(menu->geometry()))
        unreachable << QStringLiteral("the menu itself, %1x%2 at %3,%4")
                           .arg(menu->width())
                           .arg(menu->height())
                           .arg(menu->x())
                           .arg(menu->y());
    const QFontMetrics metrics(menu->font());
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        menu->setActiveAction(action);
        const QRect entry = menu->actionGeometry(action);
        const QString text = action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        if (!menu->rect().contains(entry) || entry.width() < metrics.horizontalAdvance(text))
            unreachable << text;
    }
    menu->close();
    return unreachable;
}
} // namespace

void TestDialogsFit::initTestCase()
{
    // No frame is drawn without room at this scale (counted for cleanupTestCase).
    DrawWarnings::install();
    QVERIFY(qAbs(QGuiApplication::primaryScreen()->availableSize().width() - 683) <= 1);
    for (const char *name : {"sales.transform", "sales.csv", "products.csv", "regions.csv"}) {
        QVERIFY(QFile::copy(QDir(QStringLiteral(EXAMPLES_DIR)).filePath(QLatin1String(name)),
                            m_dir.filePath(QLatin1String(name))));
    }
    // A short column beside one of long texts, and a row of both.
    QByteArray wide = "n,text\r\n";
    for (int row = 1; row <= 30; ++row)
        wide += QByteArray::number(row) + ",Value " + QByteArray::number(row) + " is " + QByteArray(160, 'w') + "\r\n";
    writeFile(path("wide.csv"), wide);
    writeCsvDocument(path("wide.transform"), path("wide.csv"), {path("wide-out.csv")});
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    // Documents opened before, for Open Recent to list: two of them in each of two
    // deep folders.
    QStringList recent;
    for (const char *folder : {"working", "archive"}) {
        for (const char *name : {"first of the folder.transform", "second of the folder.transform"}) {
            recent << deepDocument(QLatin1String(folder), QLatin1String(name));
            QVERIFY(QDir().mkpath(QFileInfo(recent.constLast()).path()));
            writeEmptyDocument(recent.constLast());
        }
    }
    recent << path("wide.transform") << path("sales.transform");
    app()->settings()->QSettings::setValue(QStringLiteral("recent_docs"), recent);
    app()->settings()->QSettings::setValue(QStringLiteral("recent_docs_window"), recent);
    m_window = new MainWindow;
    {
        ModalAnswerer answerer;
        QVERIFY(m_window->loadDocument(path("sales.transform")));
    }
    QVERIFY(m_window->scene()->nodesWithStatus(Node::Stale).isEmpty());
    m_window->show();
}

void TestDialogsFit::cleanupTestCase()
{
    m_window->setWindowModified(false);
    delete m_window;
    QCOMPARE(DrawWarnings::count(), 0);
}

// Each command's keys reach the window.
void TestDialogsFit::init()
{
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestDialogsFit::setDark(bool dark)
{
    if ((m_window->appliedUiTheme() == AppearanceDark) != dark)
        m_window->findChild<QAction *>(QStringLiteral("m_viewToggleThemeAction"))->trigger();
    QCOMPARE(m_window->appliedUiTheme() == AppearanceDark, dark);
}

void TestDialogsFit::recentDocumentsOfDeepFoldersReadApart_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// File > Recent, opened with the keys, on the screen its paths are too long for:
// the submenu keeps within the screen, each entry shows its document's name whole
// and reads apart from the others, the status bar says what an entry does, and
// Return opens the whole path.
void TestDialogsFit::recentDocumentsOfDeepFoldersReadApart()
{
    QFETCH(bool, dark);
    setDark(dark);
    const auto reopenSales = qScopeGuard([this] { openSales(); });
    const auto closeMenus = qScopeGuard([] {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    m_window->setWindowModified(false);
    auto *fileMenu = m_window->findChild<QMenu *>(QStringLiteral("m_menuFile"));
    auto *recent = m_window->findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"));
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : m_window, Qt::Key_F, Qt::AltModifier);
    QCOMPARE(QApplication::activePopupWidget(), fileMenu);
    for (int step = 0; fileMenu->activeAction() != recent->menuAction() && step <= fileMenu->actions().size(); ++step)
        QTest::keyClick(fileMenu, Qt::Key_Down);
    QTest::keyClick(fileMenu, Qt::Key_Right);
    QCOMPARE(QApplication::activePopupWidget(), recent);
    QVERIFY(QTest::qWaitForWindowExposed(recent));

    const QRect screen = recent->screen()->availableGeometry();
    QVERIFY2(recent->width() >= recent->sizeHint().width() && recent->width() <= screen.width(),
             qPrintable(QStringLiteral("%1 px wide, %2 needed").arg(recent->width()).arg(recent->sizeHint().width())));
    QStringList texts;
    int deep = 0;
    for (const QAction *entry : recent->actions()) {
        const QString document = entry->data().toString();
        if (document.isEmpty())
            continue;
        texts << entry->text();
        QVERIFY2(entry->text().endsWith(QDir::separator() + QFileInfo(document).fileName()),
                 qPrintable(entry->text()));
        if (document.contains(QLatin1String("third quarter"))) {
            ++deep;
            QVERIFY2(entry->text().size() < document.size(), qPrintable(entry->text()));
        }
    }
    QCOMPARE(deep, 4);
    QCOMPARE(QSet<QString>(texts.cbegin(), texts.cend()).size(), texts.size());

    const QString chosen = deepDocument(QStringLiteral("archive"), QStringLiteral("first of the folder.transform"));
    for (int step = 0; recent->activeAction() && recent->activeAction()->data() != chosen && step < texts.size();
         ++step) {
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Open this transform template document."));
        QTest::keyClick(recent, Qt::Key_Down);
    }
    QVERIFY(recent->activeAction());
    QCOMPARE(recent->activeAction()->data().toString(), chosen);
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Open this transform template document."));
    {
        ModalAnswerer answerer;
        QTest::keyClick(recent, Qt::Key_Return);
    }
    QCOMPARE(m_window->documentPath(), chosen);
}

void TestDialogsFit::dialogsFitTheScreen_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("tabOrder"); // of some of its controls, kept in the scrolled area
    for (const bool dark : {false, true}) {
        const char *appearance = dark ? "dark" : "light";
        QTest::addRow("batch process, %s", appearance)
            << dark << "Ctrl+B" << "Batch Process[*]"
            << QStringList{"m_addButton",  "m_tableWidget", "m_processButton",
                           "m_logTextEdit", "m_logCheckBox", "m_logModeComboBox"};
        QTest::addRow("preferences, %s", appearance) << dark << "Ctrl+," << "Preferences" << QStringList();
        QTest::addRow("open recent, %s", appearance)
            << dark << "m_fileOpenRecentAction" << "Open Recent[*]" << QStringList();
        QTest::addRow("explore duplicates, %s", appearance)
            << dark << "explore" << "Explore Duplicates" << QStringList();
    }
}

void TestDialogsFit::dialogsFitTheScreen()
{
    QFETCH(bool, dark);
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QStringList, tabOrder);

    setDark(dark);
    const auto light = qScopeGuard([this] { setDark(false); });

    QString shownTitle;
    QString problem = QStringLiteral("not shown");
    QStringList shownOrder;
    const auto check = [&](QDialog *dialog) {
        shownTitle = dialog->windowTitle();
        problem = unfit(dialog);
        for (QWidget *next = dialog->nextInFocusChain(); next != dialog; next = next->nextInFocusChain()) {
            if (tabOrder.contains(next->objectName()))
                shownOrder << next->objectName();
        }
        dialog->reject();
    };
    ModalAnswerer answerer;
    if (command == QLatin1String("explore")) {
        Node *dedupe = item(QStringLiteral("Dedupe"));
        QVERIFY(dedupe);
        m_window->scene()->clearSelection();
        dedupe->setSelected(true);
        QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == dedupe);
        QPushButton *explore = nullptr;
        for (QPushButton *button : m_window->itemPane()->itemWidget()->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Explore Duplicates..."))
                explore = button;
        }
        QVERIFY(explore);
        answerer.add(check);
        explore->click();
    } else if (command.startsWith(QLatin1String("m_"))) {
        answerer.add(check);
        QAction *action = m_window->findChild<QAction *>(command);
        QVERIFY(action && action->isEnabled());
        action->trigger();
    } else {
        answerer.add(check);
        QTest::keySequence(m_window, QKeySequence(command));
    }
    QCOMPARE(shownTitle, title);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(shownOrder, tabOrder);
}

// A tool window, shown beside the window rather than run: the places to search in
// take two lines.
void TestDialogsFit::findItemsFitsTheScreen()
{
    QTest::keySequence(m_window, QKeySequence(QStringLiteral("Ctrl+F")));
    auto *find = m_window->findChild<QWidget *>(QStringLiteral("FindItemsDialog"));
    QVERIFY(find && find->isVisible());
    const QString problem = unfit(find);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const auto *names = find->findChild<QWidget *>(QStringLiteral("m_inNamesCheckBox"));
    const auto *data = find->findChild<QWidget *>(QStringLiteral("m_inDataCheckBox"));
    QVERIFY(data->mapTo(find, QPoint(0, 0)).y() > names->mapTo(find, QPoint(0, 0)).y());
    find->close();
}

// Find Items opens over the main window, at the same size at every opening, and
// reopens where it was left.
void TestDialogsFit::findItemsReopensAsItWasLeft()
{
    app()->settings()->QSettings::remove(QLatin1String(SettingsKey::FindItemsWindowGeometry));
    const auto reopen = [this](QPointer<QWidget> &find) {
        if (find) {
            QTest::mouseClick(find->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close), Qt::LeftButton);
            QTRY_VERIFY(!find);
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window));
        }
        QTest::keySequence(m_window, QKeySequence(QStringLiteral("Ctrl+F")));
        find = m_window->findChild<QWidget *>(QStringLiteral("FindItemsDialog"));
        QVERIFY(find && QTest::qWaitForWindowExposed(find));
        QCoreApplication::processEvents();
    };
    QPointer<QWidget> find;
    reopen(find);
    const QRect first = find->frameGeometry();
    const QPoint offCentre = first.center() - m_window->frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    reopen(find);
    QCOMPARE(find->frameGeometry(), first);

    const QRect area = find->screen()->availableGeometry();
    find->move(area.topLeft());
    QTRY_COMPARE(find->frameGeometry().topLeft(), area.topLeft());
    const QRect left = find->frameGeometry();
    reopen(find);
    QCOMPARE(find->frameGeometry(), left);
    reopen(find);
    QCOMPARE(find->frameGeometry(), left);
    find->close();
}

void TestDialogsFit::openRecentShowsEveryChoiceWhole_data()
{
    addOpenRecentChoiceRows();
}

void TestDialogsFit::openRecentShowsEveryChoiceWhole()
{
    QFETCH(bool, dark);
    QFETCH(int, filter);
    QFETCH(int, startup);
    const QStringList faults =
        openRecentFaults(m_window, dark, filter, startup, [](const QDialog *dialog) { return unfit(dialog); });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

Node *TestDialogsFit::item(const QString &name) const
{
    return nodeNamed(m_window->scene(), name);
}

void TestDialogsFit::menusReachEveryEntry_data()
{
    QTest::addColumn<QStringList>("path"); // the entries leading to the menu
    QTest::newRow("item menu") << QStringList();
    QTest::newRow("all transforms") << QStringList{"Transform", "All transforms"};
    QTest::newRow("main window's help") << QStringList{"Help"};
    QTest::newRow("how do I") << QStringList{"How Do I?"};
}

void TestDialogsFit::menusReachEveryEntry()
{
    QFETCH(QStringList, path);

    std::unique_ptr<QMenu> itemMenu;
    QMenu *menu = nullptr;
    if (path.value(0) == QLatin1String("How Do I?")) {
        auto *button = m_window->findChild<HowDoIButton *>();
        QVERIFY(button);
        itemMenu = button->makeMenu();
        menu = itemMenu.get();
    } else if (path.value(0) == QLatin1String("Help")) {
        for (QAction *action : m_window->menuBar()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QLatin1String("Help"))
                menu = action->menu();
        }
    } else {
        // The menu of the Sort item, which takes every transform after it.
        Node *sort = item(QStringLiteral("Sort"));
        QVERIFY(sort);
        GraphPane *pane = m_window->graphPane();
        const QPoint at = pane->mapFromScene(sort->sceneBoundingRect().center());
        itemMenu = pane->menus()->contextMenu(at);
        menu = itemMenu.get();
        for (const QString &entry : path) {
            QMenu *next = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->menu() && action->text().remove(QLatin1Char('&')) == entry)
                    next = action->menu();
            }
            QVERIFY2(next, qPrintable(entry));
            menu = next;
        }
    }
    QVERIFY(menu);
    if (path.endsWith(QStringLiteral("All transforms")))
        QCOMPARE(menu->actions().size(), 67);
    const QStringList unreachable = unreachableEntries(menu);
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral(", "))));
}

ItemWidget *TestDialogsFit::showItem(Node *node)
{
    m_window->scene()->clearSelection();
    node->setSelected(true);
    if (!QTest::qWaitFor([&] {
            return m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == node;
        }))
        return nullptr;
    return m_window->itemPane()->itemWidget();
}

void TestDialogsFit::analysisWindowsFitAfterARefill_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("dark");
    QTest::newRow("explore duplicates") << "Explore Duplicates" << false;
    QTest::newRow("explore keys") << "Explore Keys" << false;
    QTest::newRow("column values") << "Column Values" << false;
    QTest::newRow("column values, dark") << "Column Values" << true;
    QTest::newRow("row values") << "Row Values" << false;
    QTest::newRow("compare data") << "Compare Data" << false;
}

// Windows that fill up once open (a run, another column or row, long values) keep
// within the screen as they do when they open.
void TestDialogsFit::analysisWindowsFitAfterARefill()
{
    QFETCH(QString, window);
    QFETCH(bool, dark);

    setDark(dark);
    const auto light = qScopeGuard([this] { setDark(false); });

    const bool wideValues = window == QLatin1String("Column Values") || window == QLatin1String("Row Values")
                            || window == QLatin1String("Compare Data");
    if (wideValues && !item(QStringLiteral("wide.csv"))) {
        ModalAnswerer answerer;
        m_window->setWindowModified(false);
        QVERIFY(m_window->loadDocument(path("wide.transform")));
        QTRY_VERIFY(m_window->scene()->nodesWithStatus(Node::Stale).isEmpty());
    }

    QString shownTitle;
    QString atOpening = QStringLiteral("not shown");
    QString afterRefill = QStringLiteral("not refilled");
    ModalAnswerer answerer;
    answerer.add([&](QDialog *dialog) {
        shownTitle = dialog->windowTitle();
        atOpening = unfit(dialog);
        if (window == QLatin1String("Explore Duplicates") || window == QLatin1String("Explore Keys")) {
            QVERIFY(QMetaObject::invokeMethod(dialog, window == QLatin1String("Explore Keys") ? "onUpdateResults"
                                                                                               : "onRun"));
        } else if (window == QLatin1String("Column Values")) {
            auto *columns = dialog->findChild<QComboBox *>(QStringLiteral("m_colsComboBox"));
            QVERIFY(columns);
            columns->setCurrentIndex(1);
            auto *values = dialog->findChild<QTableWidget *>(QStringLiteral("m_frequencyTableWidget"));
            QTRY_VERIFY(values->item(0, 0) && values->item(0, 0)->text().startsWith(QLatin1String("Value ")));
        } else if (window == QLatin1String("Row Values")) {
            auto *next = dialog->findChild<QAbstractButton *>(QStringLiteral("m_downToolButton"));
            QVERIFY(next);
            next->click();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        afterRefill = unfit(dialog);
        dialog->reject();
    });

    if (window == QLatin1String("Explore Duplicates") || window == QLatin1String("Explore Keys")) {
        const bool keys = window == QLatin1String("Explore Keys");
        Node *node = item(keys ? QStringLiteral("Join") : QStringLiteral("Dedupe"));
        QVERIFY(node);
        ItemWidget *pane = showItem(node);
        QVERIFY(pane);
        auto *button = pane->findChild<QPushButton *>(keys ? QStringLiteral("m_exploreKeysButton")
                                                          : QStringLiteral("m_exploreDuplicatesButton"));
        QVERIFY(button);
        button->click();
    } else if (window == QLatin1String("Compare Data")) {
        m_window->scene()->clearSelection();
        for (Node *node : m_window->scene()->nodes(false))
            node->setSelected(true);
        QTest::keySequence(m_window, QKeySequence(QStringLiteral("Alt+D")));
    } else {
        ItemWidget *pane = showItem(item(QStringLiteral("wide.csv")));
        QVERIFY(pane);
        if (window == QLatin1String("Column Values"))
            pane->dataView()->showColumnFrequencies(0);
        else
            QVERIFY(QMetaObject::invokeMethod(pane->dataView(), "onVerticalHeaderDoubleClicked", Q_ARG(int, 0)));
    }
    QCOMPARE(shownTitle, window);
    QVERIFY2(atOpening.isEmpty(), qPrintable(atOpening));
    QVERIFY2(afterRefill.isEmpty(), qPrintable(afterRefill));
}

bool TestDialogsFit::openSales()
{
    if (item(QStringLiteral("sales.csv")))
        return true;
    ModalAnswerer answerer;
    m_window->setWindowModified(false);
    return m_window->loadDocument(path("sales.transform"))
           && QTest::qWaitFor([this] { return m_window->scene()->nodesWithStatus(Node::Stale).isEmpty(); });
}

void TestDialogsFit::compareDataTablesGiveWay_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("compareBy");
    QTest::newRow("row numbers") << false << 0;
    QTest::newRow("key columns") << false << 1;
    QTest::newRow("row numbers, dark") << true << 0;
    QTest::newRow("key columns, dark") << true << 1;
}

// Compare Data by row numbers and by key columns: its two tables give way (narrower,
// fewer rows) before its form has to scroll, so that its labels, choosers and
// buttons show whole, the Swap button and the tables' scroll bars among them.
void TestDialogsFit::compareDataTablesGiveWay()
{
    QFETCH(bool, dark);
    QFETCH(int, compareBy);
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    const auto restore = qScopeGuard([] { app()->settings()->setCompareDataByIndex(0); });
    QVERIFY(openSales());
    app()->settings()->setCompareDataByIndex(compareBy);

    QStringList faults{QStringLiteral("not shown")};
    ModalAnswerer answerer;
    answerer.add([&](QDialog *dialog) {
        faults = layoutFaults(dialog);
        if (dialog->findChild<FormScrollArea *>())
            faults << QStringLiteral("the form scrolls");
        QList<QWidget *> parts;
        for (QWidget *part : dialog->findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(part) || qobject_cast<QAbstractButton *>(part)
                || qobject_cast<QComboBox *>(part))
                parts << part;
        }
        for (const DataTableView *table : dialog->findChildren<DataTableView *>())
            parts << table->horizontalScrollBar();
        for (const QWidget *part : qAsConst(parts)) {
            if (part->isVisibleTo(dialog) && part->visibleRegion().boundingRect() != part->rect())
                faults << part->objectName() + QLatin1Char(' ') + part->property("text").toString() + " out of view";
        }
        dialog->reject();
    });
    m_window->scene()->clearSelection();
    item(QStringLiteral("sales.csv"))->setSelected(true);
    item(QStringLiteral("products.csv"))->setSelected(true);
    QAction *compare = m_window->findChild<QAction *>(QStringLiteral("m_viewCompareDataAction"));
    QVERIFY(compare);
    QTRY_VERIFY(compare->isEnabled());
    compare->trigger();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestDialogsFit::columnValuesShowsItsTextsWhole_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Column Values, whose tables are too wide to stand side by side here: its labels,
// choices and tables show whole without the form scrolling sideways, each table its
// header and rows, also after another column and the statistics are chosen.
void TestDialogsFit::columnValuesShowsItsTextsWhole()
{
    QFETCH(bool, dark);
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    QVERIFY(openSales());

    const auto faults = [](const QDialog *dialog) {
        QStringList found = layoutFaults(dialog);
        for (const FormScrollArea *area : dialog->findChildren<FormScrollArea *>()) {
            const int sideways = area->horizontalScrollBar()->maximum();
            if (sideways > 0)
                found << QStringLiteral("the form scrolls sideways by %1 px").arg(sideways);
        }
        for (const QWidget *part : dialog->findChildren<QWidget *>()) {
            if (!part->isVisibleTo(dialog)
                || !(qobject_cast<const QLabel *>(part) || qobject_cast<const QAbstractButton *>(part)
                     || qobject_cast<const QComboBox *>(part) || qobject_cast<const QAbstractSpinBox *>(part)
                     || qobject_cast<const QTableWidget *>(part)))
                continue;
            if (part->visibleRegion().boundingRect() != part->rect())
                found << part->objectName() + QLatin1Char(' ') + part->property("text").toString() + " out of view";
        }
        for (const QTableWidget *table : dialog->findChildren<QTableWidget *>()) {
            // Its columns as wide as their texts, its header and a row in view.
            if (table->width() < table->minimumSizeHint().width())
                found << QStringLiteral("%1 %2 px wide of %3")
                             .arg(table->objectName())
                             .arg(table->width())
                             .arg(table->minimumSizeHint().width());
            const QRect firstRow = table->visualRect(table->model()->index(0, 0));
            if (table->rowCount() > 0 && firstRow.bottom() >= table->viewport()->height())
                found << table->objectName() + " shows no whole row";
        }
        return found;
    };

    QStringList atOpening{QStringLiteral("not shown")};
    QStringList afterChoices{QStringLiteral("not shown")};
    ModalAnswerer answerer;
    answerer.add([&](QDialog *dialog) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        atOpening = faults(dialog);
        auto *next = dialog->findChild<QAbstractButton *>(QStringLiteral("m_nextToolButton"));
        auto *statistics = dialog->findChild<QAbstractButton *>(QStringLiteral("m_includeStatsCheckBox"));
        QVERIFY(next && statistics);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(statistics, Qt::LeftButton);
        auto *metrics = dialog->findChild<QTableWidget *>(QStringLiteral("m_metricTableWidget"));
        QTRY_VERIFY(metrics->rowCount() > 21);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        afterChoices = faults(dialog);
        dialog->reject();
    });
    ItemWidget *pane = showItem(item(QStringLiteral("sales.csv")));
    QVERIFY(pane);
    pane->dataView()->showColumnFrequencies(1);
    QVERIFY2(atOpening.isEmpty(), qPrintable(atOpening.join(QStringLiteral("; "))));
    QVERIFY2(afterChoices.isEmpty(), qPrintable(afterChoices.join(QStringLiteral("; "))));
}

void TestDialogsFit::exploreDuplicatesShowsTheRowsItStepsTo_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("height"); // the most the dialog may take; 0: as the screen allows
    QTest::addColumn<int>("listRows"); // of the columns to match, whole in view
    for (const bool dark : {false, true}) {
        const char *appearance = dark ? "dark" : "light";
        QTest::addRow("%s", appearance) << dark << 0 << 2;
        // As high as the dialog is at 200% on a screen of 1366 by 768.
        QTest::addRow("%s, 364 high", appearance) << dark << 364 << 1;
    }
}

// Explore Duplicates on a screen too short for all its options above its results:
// the options scroll in their part, with Run below them, and the rows found show
// with Next and Previous, so that Run and each step of Next show their result where
// the user looks, without the dialog's form scrolling or Next moving from under the
// mouse. The columns to match show two of their rows, where the dialog is as short
// as at 200% on a small screen one, unless the table is down to its least.
void TestDialogsFit::exploreDuplicatesShowsTheRowsItStepsTo()
{
    QFETCH(bool, dark);
    QFETCH(int, height);
    QFETCH(int, listRows);
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    QVERIFY(openSales());
    Node *sorted = item(QStringLiteral("Sort"));
    QVERIFY(sorted);
    // Opened as for the first time, sharing its height out anew.
    app()->settings()->remove(QLatin1String(SettingsKey::ExploreDuplicatesWindowGeometry));
    ExploreDuplicatesDialog dialog(m_window, sorted->dataset(), {1}, 100, true, false, false);
    if (height > 0)
        dialog.setMaximumHeight(height);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(unfit(&dialog).isEmpty());
    auto *run = dialog.findChild<QAbstractButton *>(QStringLiteral("m_runToolButton"));
    auto *next = dialog.findChild<QAbstractButton *>(QStringLiteral("m_nextToolButton"));
    DataTableView *table = dialog.tableView();
    QVERIFY(run && next && table);
    const auto seen = [](const QWidget *widget) { return widget->visibleRegion().boundingRect() == widget->rect(); };
    QVERIFY(seen(run));
    // The columns to match show some of their rows whole, within the options' strip.
    const QAbstractItemView *columns = dialog.findChild<MultipleColumnsWidget *>()->list();
    int wholeRows = 0;
    for (int row = 0; row < columns->model()->rowCount(); ++row) {
        const QRect at = columns->visualRect(columns->model()->index(row, 0));
        const QRect shown = columns->viewport()->visibleRegion().boundingRect();
        wholeRows += shown.contains(at);
    }
    const QString listShown = QStringLiteral("%1 rows of the columns to match").arg(wholeRows);

    // Run shows at once the first duplicate, row 23 of the 28, and the row it
    // duplicates above it where the table has room for two rows.
    QTest::mouseClick(run, Qt::LeftButton);
    QTRY_VERIFY(!dialog.isRunning() && next->isEnabled());
    QVERIFY(seen(table));
    // The table gives way to the columns to match down to its least, one row.
    const bool pairFits = table->viewport()->height() >= 2 * table->rowHeight(0);
    QVERIFY2(wholeRows >= listRows || !pairFits, qPrintable(listShown));
    QVERIFY(pairFits || height > 0);
    for (const int row : {21, 22}) {
        const QRect at = table->visualRect(table->model()->index(row, 0));
        if (row == 22 || pairFits)
            QVERIFY2(table->viewport()->rect().contains(at), qPrintable(QStringLiteral("row %1 at %2 in %3")
                                                                             .arg(row + 1)
                                                                             .arg(at.y())
                                                                             .arg(table->viewport()->height())));
    }
    // The second is the duplicate ("Duplicate", the last column but one).
    const DataTableModel *rows = table->dataModel();
    QCOMPARE(rows->cellText(22, rows->columnCount() - 2), QStringLiteral("true"));
    QCOMPARE(rows->cellText(21, rows->columnCount() - 2), QStringLiteral("false"));

    for (int step = 0; step < 2; ++step) {
        QVERIFY(seen(next));
        const QPoint nextAt = next->mapToGlobal(QPoint(0, 0));
        QTest::mouseClick(next, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(next->mapToGlobal(QPoint(0, 0)), nextAt);
        const QModelIndex current = table->currentIndex();
        QVERIFY(current.isValid());
        // The row stepped to shows whole in the table, and the table in the window.
        const QRect row = table->visualRect(current.sibling(current.row(), 0));
        QVERIFY2(table->viewport()->rect().contains(row) && seen(table),
                 qPrintable(QStringLiteral("row %1 at %2 in a table showing %3 of %4")
                                .arg(current.row() + 1)
                                .arg(row.y())
                                .arg(table->visibleRegion().boundingRect().height())
                                .arg(table->height())));
    }
}

void TestDialogsFit::batchProcessKeepsItsButtonsInView_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("height"); // the most the dialog may take; 0: as the screen allows
    for (const bool dark : {false, true}) {
        const char *appearance = dark ? "dark" : "light";
        QTest::addRow("%s", appearance) << dark << 0;
        // As high as the dialog is at 200% on a screen of 1366 by 768.
        QTest::addRow("%s, 364 high", appearance) << dark << 364;
    }
}

// Batch Process, its help and table of locations taller than the screen: they
// scroll in their own area, while Process, Stop and the dialog's buttons, and a
// few lines of the results between them, show without scrolling anything.
void TestDialogsFit::batchProcessKeepsItsButtonsInView()
{
    QFETCH(bool, dark);
    QFETCH(int, height);
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    QVERIFY(openSales());
    BatchSettings batch;
    BatchProcessDialog dialog(m_window, [this] { return m_window->scene(); }, &batch, path("sales.transform"));
    if (height > 0)
        dialog.setMaximumHeight(height);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY2(unfit(&dialog).isEmpty(), qPrintable(unfit(&dialog)));

    const QRect screen = dialog.screen()->availableGeometry();
    QList<QAbstractButton *> buttons{dialog.findChild<QAbstractButton *>(QStringLiteral("m_processButton")),
                                     dialog.findChild<QAbstractButton *>(QStringLiteral("m_stopButton"))};
    buttons << dialog.findChild<QDialogButtonBox *>(QStringLiteral("m_buttonBox"))->buttons();
    QCOMPARE(buttons.size(), 4);
    for (const QAbstractButton *button : qAsConst(buttons)) {
        QVERIFY(button);
        const QString name = button->text();
        QVERIFY2(button->visibleRegion().boundingRect() == button->rect(), qPrintable(name));
        QVERIFY2(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())), qPrintable(name));
        for (const QWidget *above = button->parentWidget(); above; above = above->parentWidget())
            QVERIFY2(!qobject_cast<const QAbstractScrollArea *>(above), qPrintable(name + " scrolls"));
    }
    const auto *results = dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_logTextEdit"));
    QVERIFY(results->viewport()->height() >= 3 * results->fontMetrics().lineSpacing());
    // The table's top rows reach the view as its area scrolls.
    auto *table = dialog.findChild<QAbstractItemView *>(QStringLiteral("m_tableWidget"));
    auto *area = dialog.findChild<FormScrollArea *>(QStringLiteral("m_locationsScrollArea"));
    QVERIFY(table && area && area->isAncestorOf(table));
    area->showControl(table);
    QVERIFY(table->viewport()->visibleRegion().boundingRect().height() >= table->sizeHintForRow(0));
}

void TestDialogsFit::messagesNamingDeepPathsShowWhole_data()
{
    QTest::addColumn<int>("missing"); // inputs whose files are gone; none: the Disable Auto Run question
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true}) {
        const char *appearance = dark ? "dark" : "light";
        QTest::addRow("disable auto run, %s", appearance) << 0 << dark;
        for (const int missing : {3, 5})
            QTest::addRow("%d missing input files, %s", missing, appearance) << missing << dark;
    }
}

// The questions a document in a deep folder asks as it opens list its files whole:
// wrapped to the screen's width, deep paths broken where they must be, within the
// screen with their buttons in view, to their last line in both appearances (the
// dark one's style sheet frames and pads the text).
void TestDialogsFit::messagesNamingDeepPathsShowWhole()
{
    QFETCH(int, missing);
    QFETCH(bool, dark);
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    const QString deep = QStringLiteral("Documents/projects/sales-archive/2024/quarter-one/january-orders-by-region/"
                                        "source-data-exported-from-the-accounting-system");
    const QString folder = path(deep);
    QVERIFY(QDir().mkpath(folder));
    const auto inFolder = [&folder](const QString &name) { return QDir(folder).filePath(name); };
    // The files that are gone lie in a folder the test names, of the length it sets,
    // wherever the temporary folder lies.
    const QString goneFolder = QDir::rootPath() + QStringLiteral("home/user/") + deep;
    QString document = QStringLiteral("sales.transform");
    QString title = QStringLiteral("Disable Auto Run");
    QString opening;
    if (missing == 0) {
        for (const char *name : {"sales.transform", "sales.csv", "products.csv", "regions.csv"}) {
            const QString copy = inFolder(QLatin1String(name));
            QVERIFY(QFile::exists(copy) || QFile::copy(path(QLatin1String(name)), copy));
        }
        app()->settings()->setOpenAutoRun(AutoRunPromptToDisable);
    } else {
        GraphScene scene;
        document = QStringLiteral("gone%1.transform").arg(missing);
        title = QStringLiteral("Quarrow");
        opening = QStringLiteral("The following %1 input files cannot be found:").arg(missing);
        for (int i = 0; i < missing; ++i) {
            const QString gone = QDir(goneFolder).filePath(QStringLiteral("gone%1.csv").arg(i));
            QVERIFY(!QFileInfo::exists(gone));
            auto *input =
                new InputNode(FileTypeDelimited, gone, QString(), QStringLiteral("in%1").arg(i), 0, QString());
            input->setPos(0, 100 * i);
            scene.addItem(input);
        }
        writeTestDocument(scene, inFolder(document));
    }
    const auto restore = qScopeGuard([] { app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled); });

    QString problem = QStringLiteral("not shown");
    QString cut = QStringLiteral("not shown");
    ModalAnswerer answerer;
    for (int i = 0; i < 3; ++i) {
        answerer.add([&](QDialog *dialog) {
            const auto *box = qobject_cast<QMessageBox *>(dialog);
            if (dialog->windowTitle() == title && (!box || box->text().startsWith(opening))) {
                problem = unfit(dialog);
                cut = textCut(dialog);
            }
            dialog->reject();
        });
    }
    m_window->setWindowModified(false);
    QVERIFY(m_window->loadDocument(inFolder(document)));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

// Messages that fit are shown as they always were: a question at its text's own
// size, a message box at the size Qt gives it.
void TestDialogsFit::shortMessagesKeepTheirSize()
{
    DisableAutoRunDlg question(m_window, QStringLiteral("/home/user/sales.transform"),
                               {QStringLiteral("/home/user/pivot.csv (Write mode=Overwrite, exists)")});
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    const auto *area = question.findChild<QScrollArea *>(QStringLiteral("m_messageArea"));
    const auto *label = question.findChild<QLabel *>(QStringLiteral("m_messageLabel"));
    QVERIFY(area && label);
    QCOMPARE(area->size(), QLabel(label->text()).sizeHint());
    question.close();

    const QString text = QStringLiteral("'/home/user/short.transform' already exists.\nDo you want to replace it?");
    QSize shown;
    {
        ModalAnswerer answerer;
        answerer.add([&](QDialog *dialog) {
            shown = dialog->size();
            dialog->reject();
        });
        warningBox(m_window, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    }
    QMessageBox plain(QMessageBox::Warning, QStringLiteral("Quarrow"), text, QMessageBox::Yes | QMessageBox::No,
                      m_window);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QCOMPARE(shown, plain.size());
}

void TestDialogsFit::messageButtonTextsStayWhole_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The dark appearance's style sheet gives a dialog's buttons a least width of 80:
// a box sized to half the screen squeezed long button texts down to it.
void TestDialogsFit::messageButtonTextsStayWhole()
{
    QFETCH(bool, dark);
    const AppearanceScope appearance(dark);
    QVERIFY(appearance.applied());
    DialogMessage question;
    question.icon = QMessageBox::Warning;
    question.title = QStringLiteral("Locale difference");
    question.text = QStringLiteral("This file was saved with locale 'English/United States'. The current locale is "
                                   "'C/Default'. A difference in locale could make a difference to processing.");
    question.customButtons = QStringList{QStringLiteral("Change locale to English/United States"),
                                         QStringLiteral("Keep C/Default locale")};
    QStringList cut;
    QRect shown;
    {
        ModalAnswerer answerer;
        answerer.add([&](QDialog *dialog) {
            shown = dialog->frameGeometry();
            for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->isVisible() && button->width() < button->sizeHint().width())
                    cut << QStringLiteral("'%1' %2 of %3").arg(button->text()).arg(button->width()).arg(
                        button->sizeHint().width());
            }
            dialog->reject();
        });
        dialogService()->message(m_window, question);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
}

int main(int argc, char *argv[])
{
    // 200% on a screen of 1366 by 768: the window has 683 pixels across.
    qputenv("QT_SCALE_FACTOR", "1.1713");
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestDialogsFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogsfit.moc"
