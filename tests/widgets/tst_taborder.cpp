/*
 * Checks that Tab visits a window's controls in layout order, each once. build() fills a window
 * for one fixture, orderTabsByLayout() sets the chain, and the test then presses Tab from the
 * first stop until it comes back there. The stops are compared by object name, so each control
 * that can take focus needs the name its data row expects. The list from layoutTabOrder() must
 * agree with what the key presses found.
 */
#include "widgets/formscrollarea.h"
#include "widgets/tablewidget.h"
#include "widgets/taborder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Each value picks one case in build(). The data rows carry it as an int, which the test casts
// back.
enum Fixture {
    ControlsMadeLate,
    ForwardingButtonBox,
    TabWidget,
    TableCellWidgets,
    TableRowAddedLater,
    ScrollingForm,
    ColumnBesideRows
};

// Makes a named line edit but leaves placing it to the caller. Qt's own tab chain follows the
// order in which widgets are made, so the order of these calls matters to a fixture as much as the
// layout does.
QLineEdit *field(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The controls of each fixture are made in another order than they are laid out,
// as a window that fills its parts later makes them.
void build(Fixture fixture, QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    switch (fixture) {
    case ControlsMadeLate: {
        // Made before the field above it, so in the order of making Tab would meet the buttons
        // first.
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window);
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
        layout->addWidget(field(window, "name"));
        layout->addWidget(buttons);
        break;
    }
    case ForwardingButtonBox: {
        // A box that hands its focus to its first button, made after what follows it.
        layout->addWidget(field(window, "first"));
        // Made before the box but laid out below it.
        QLineEdit *last = field(window, "last");
        auto *box = new QDialogButtonBox(window);
        box->setFocusPolicy(Qt::NoFocus);
        QPushButton *add = box->addButton(QStringLiteral("Add"), QDialogButtonBox::ActionRole);
        add->setObjectName(QStringLiteral("add"));
        box->addButton(QStringLiteral("Remove"), QDialogButtonBox::ActionRole)->setObjectName(QStringLiteral("remove"));
        // The box passes focus to "add", which is also a control of its own; counting both as
        // stops would meet "add" twice.
        box->setFocusProxy(add);
        layout->addWidget(box);
        layout->addWidget(last);
        break;
    }
    case TabWidget: {
        layout->addWidget(field(window, "above"));
        // Made before the tab widget that is laid out above it, and before the field on its page.
        QLineEdit *below = field(window, "below");
        auto *tabs = new QTabWidget(window);
        // Made without a parent, as addTab() gives the page to the tab widget.
        auto *page = new QWidget;
        (new QVBoxLayout(page))->addWidget(field(page, "onPage"));
        tabs->addTab(page, QStringLiteral("Page"));
        // This page is never the current one and holds no controls, so it adds no stop.
        tabs->addTab(new QWidget, QStringLiteral("Other"));
        layout->addWidget(tabs);
        layout->addWidget(below);
        break;
    }
    case ScrollingForm: {
        layout->addWidget(field(window, "above"));
        auto *area = new FormScrollArea(window);
        auto *form = new QWidget;
        auto *rows = new QFormLayout(form);
        // Made before "first", though its row comes second in the form.
        QLineEdit *second = field(form, "second");
        rows->addRow(QStringLiteral("First"), field(form, "first"));
        rows->addRow(QStringLiteral("Second"), second);
        area->setWidget(form);
        layout->addWidget(area);
        layout->addWidget(field(window, "below"));
        break;
    }
    case ColumnBesideRows: {
        // Two sides, a chooser over a list each, and buttons between them beside
        // both rows, made row by row.
        auto *grid = new QGridLayout;
        layout->addLayout(grid);
        grid->addWidget(field(window, "leftKey"), 0, 0);
        grid->addWidget(field(window, "rightKey"), 0, 2);
        grid->addWidget(field(window, "left"), 1, 0);
        grid->addWidget(field(window, "right"), 1, 2);
        auto *buttons = new QVBoxLayout;
        for (const char *name : {"up", "down"}) {
            auto *button = new QPushButton(QString::fromLatin1(name), window);
            button->setObjectName(QLatin1String(name));
            buttons->addWidget(button);
        }
        // Starts at row 0 in column 1 and spans two rows and one column, so the buttons stand
        // beside both the choosers and the lists.
        grid->addLayout(buttons, 0, 1, 2, 1);
        break;
    }
    case TableCellWidgets:
    case TableRowAddedLater: {
        auto *table = new TableWidget(window, false);
        table->setObjectName(QStringLiteral("table"));
        layout->addWidget(table);
        layout->addWidget(field(window, "after"));
        // The cells are filled only now, after the field below the table was made, so in the order
        // of making the combo boxes would come after "after".
        table->setColumnCount(2);
        table->setRowCount(2);
        for (int row = 0; row < 2; ++row) {
            table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("r%1").arg(row)));
            table->setComboBoxCell(row, 1, {"a", "b"}, row)->setObjectName(QStringLiteral("combo%1").arg(row));
        }
        break;
    }
    }
}

} // namespace

// The tab chain follows the layout, and Tab goes once round it: a widget that hands
// its focus on, a tab widget, a table and its cell widgets, a scrolling form are
// each met once.
class TestTabOrder : public QObject
{
    Q_OBJECT

private slots:
    void tabGoesOnceRoundInLayoutOrder_data();
    void tabGoesOnceRoundInLayoutOrder();
};

void TestTabOrder::tabGoesOnceRoundInLayoutOrder_data()
{
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("controls made after the buttons below them")
        << int(ControlsMadeLate) << QStringList{"name", "ok", "cancel"};
    QTest::newRow("button box handing its focus on")
        << int(ForwardingButtonBox) << QStringList{"first", "add", "remove", "last"};
    // Qt itself gives the tab bar this object name. The tab bar is a stop of its own, ahead of the
    // page's controls.
    QTest::newRow("tab widget") << int(TabWidget)
                                << QStringList{"above", "qt_tabwidget_tabbar", "onPage", "below"};
    // The table is a stop itself, followed by its cell widgets row by row.
    QTest::newRow("table and its cell widgets")
        << int(TableCellWidgets) << QStringList{"table", "combo0", "combo1", "after"};
    // The scroll area is not a stop: Tab goes from "above" straight to the form's first field.
    QTest::newRow("form in a scroll area")
        << int(ScrollingForm) << QStringList{"above", "first", "second", "below"};
    // The column spanning both rows splits the grid into sides: the left one is gone through
    // whole, then the buttons, then the right one. Going row by row would give "leftKey", "up",
    // "down", "rightKey" and only then "left".
    QTest::newRow("column of buttons beside two rows")
        << int(ColumnBesideRows) << QStringList{"leftKey", "left", "up", "down", "rightKey", "right"};
    QTest::newRow("table row added once the window is up")
        << int(TableRowAddedLater) << QStringList{"table", "combo0", "combo1", "combo2", "after"};
}

void TestTabOrder::tabGoesOnceRoundInLayoutOrder()
{
    QFETCH(int, fixture);
    QFETCH(QStringList, stops);
    QWidget window;
    build(Fixture(fixture), &window);
    orderTabsByLayout(&window);
    // This row's combo box does not exist when the chain is ordered, yet it must come between
    // "combo1" and "after" without a second call to orderTabsByLayout().
    if (fixture == TableRowAddedLater) {
        auto *table = window.findChild<TableWidget *>();
        table->setRowCount(3);
        table->setComboBoxCell(2, 1, {"a", "b"}, 0)->setObjectName(QStringLiteral("combo2"));
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Without an active window there may be no focus widget to send the keys to.
    QApplication::setActiveWindow(&window);

    QWidget *first = window.findChild<QWidget *>(stops.first());
    QVERIFY(first);
    first->setFocus(Qt::TabFocusReason);
    QStringList visited{stops.first()};
    // Twice the number of stops bounds the walk, so a chain that never returns to the first one
    // ends in a failed comparison and not an endless loop. With three stops, the third Tab should
    // be back at the start, out of six allowed.
    for (int step = 0; step < 2 * stops.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Coming back to the start ends the round before it is listed again; any other stop met
        // twice is listed twice and fails the comparison.
        if (QApplication::focusWidget() == first)
            break;
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, stops);

    QStringList listed;
    // The list may hold widgets that are not on show, which Tab passes over, so they are left out.
    // This needs the window shown, as nothing in it is visible before.
    for (const QWidget *stop : layoutTabOrder(&window)) {
        if (stop->isVisible())
            listed << stop->objectName();
    }
    QCOMPARE(listed, stops);
}

QTEST_MAIN(TestTabOrder)

#include "tst_taborder.moc"
