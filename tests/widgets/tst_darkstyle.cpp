#include "tests/support/darkappearance.h"

#include "core/ui/uihelpers.h"
#include "widgets/formscrollarea.h"
#include "widgets/headerlabel.h"
#include "widgets/helpbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// The heights that share out a pane's rows: each control's own, and those of the
// parts around the rows of a table, a tab's page and a window.
using Measure = std::function<QList<int>(QWidget *host)>;

template <typename T>
T *placed(QWidget *host, T *control)
{
    host->layout()->addWidget(control);
    return control;
}

QList<int> heights(QWidget *control)
{
    control->ensurePolished();
    return {control->sizeHint().height(), control->minimumSizeHint().height()};
}

}

Q_DECLARE_METATYPE(Measure)

// The dark appearance's style sheet, with the program's additions read after it,
// against the light appearance (the style alone).
class TestDarkStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsAreAsTallAsInTheLightAppearance_data();
    void controlsAreAsTallAsInTheLightAppearance();
    void aSqueezedFormKeepsItsComboBoxesWhole();
};

void TestDarkStyle::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestDarkStyle::controlsAreAsTallAsInTheLightAppearance_data()
{
    QTest::addColumn<Measure>("measure");
    const auto one = [](std::function<QWidget *(QWidget *)> make) {
        return Measure([make](QWidget *host) { return heights(make(host)); });
    };
    QTest::newRow("label") << one([](QWidget *host) { return placed(host, new QLabel(QStringLiteral("Type:"))); });
    QTest::newRow("item header") << one([](QWidget *host) {
        return placed(host, new HeaderLabel(QStringLiteral("Sort"), Qt::cyan, Qt::black, Qt::darkGray));
    });
    QTest::newRow("check box") << one([](QWidget *host) {
        return placed(host, new QCheckBox(QStringLiteral("has header")));
    });
    QTest::newRow("radio button") << one([](QWidget *host) {
        return placed(host, new QRadioButton(QStringLiteral("rows")));
    });
    QTest::newRow("combo box") << one([](QWidget *host) {
        auto *combo = placed(host, new QComboBox);
        combo->addItem(QStringLiteral("Delimited text"));
        return combo;
    });
    QTest::newRow("editable combo box") << one([](QWidget *host) {
        auto *combo = placed(host, new QComboBox);
        combo->setEditable(true);
        return combo;
    });
    QTest::newRow("line edit") << one([](QWidget *host) { return placed(host, new QLineEdit(QStringLiteral("x"))); });
    QTest::newRow("spin box") << one([](QWidget *host) { return placed(host, new QSpinBox); });
    QTest::newRow("date edit") << one([](QWidget *host) { return placed(host, new QDateEdit); });
    QTest::newRow("push button") << one([](QWidget *host) {
        return placed(host, new QPushButton(QStringLiteral("Explore Keys...")));
    });
    QTest::newRow("dialog buttons") << one([](QWidget *host) {
        return placed(host, new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    });
    QTest::newRow("tool button") << one([](QWidget *host) {
        auto *button = placed(host, new QToolButton);
        button->setIcon(themedIcon(QStringLiteral("table@2x.png")));
        return button;
    });
    QTest::newRow("help button") << one([](QWidget *host) {
        auto *button = placed(host, new HelpButton(host, QStringLiteral("Sort")));
        button->setIcon(themedIcon(QStringLiteral("question-mark-button@2x.png")));
        return button;
    });
    QTest::newRow("group box") << one([](QWidget *host) {
        auto *box = placed(host, new QGroupBox(QStringLiteral("Split")));
        (new QVBoxLayout(box))->addWidget(new QLabel(QStringLiteral("by")));
        return box;
    });
    QTest::newRow("tab widget") << Measure([](QWidget *host) {
        auto *tabs = placed(host, new QTabWidget);
        auto *page = new QWidget;
        page->setMinimumHeight(100);
        tabs->addTab(page, QStringLiteral("Data"));
        tabs->addTab(new QWidget, QStringLiteral("Info"));
        return heights(tabs) << tabs->tabBar()->sizeHint().height();
    });
    QTest::newRow("table") << Measure([](QWidget *host) {
        auto *table = placed(host, new QTableWidget(3, 2));
        table->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Order")});
        return heights(table) << table->horizontalHeader()->sizeHint().height()
                              << table->verticalHeader()->defaultSectionSize() << table->frameWidth()
                              << table->horizontalScrollBar()->sizeHint().height();
    });
    QTest::newRow("tree") << Measure([](QWidget *host) {
        auto *tree = placed(host, new QTreeWidget);
        tree->setHeaderLabels({QStringLiteral("Verify"), QStringLiteral("Value")});
        new QTreeWidgetItem(tree, {QStringLiteral("Dataset"), QString()});
        return heights(tree) << tree->header()->sizeHint().height() << tree->frameWidth();
    });
    QTest::newRow("text field") << Measure([](QWidget *host) {
        auto *text = placed(host, new QPlainTextEdit);
        return heights(text) << text->frameWidth();
    });
    QTest::newRow("scroll bar") << Measure([](QWidget *host) {
        auto *bar = placed(host, new QScrollBar(Qt::Vertical));
        auto *across = placed(host, new QScrollBar(Qt::Horizontal));
        bar->ensurePolished();
        across->ensurePolished();
        return QList<int>{bar->sizeHint().height(), leastScrollBarHeight(bar), bar->sizeHint().width(),
                          across->sizeHint().height()};
    });
    QTest::newRow("splitter") << Measure([](QWidget *host) {
        auto *splitter = placed(host, new QSplitter(Qt::Vertical));
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        splitter->handle(1)->ensurePolished();
        return QList<int>{splitter->handleWidth(), splitter->handle(1)->sizeHint().height()};
    });
    QTest::newRow("window bars") << Measure([](QWidget *host) {
        auto *window = new QMainWindow(host, Qt::Window);
        window->menuBar()->addMenu(QStringLiteral("&File"));
        QToolBar *tools = window->addToolBar(QStringLiteral("Tools"));
        tools->setIconSize(QSize(24, 24));
        tools->addAction(themedIcon(QStringLiteral("table@2x.png")), QStringLiteral("Run"));
        window->statusBar()->addWidget(new QLabel(QStringLiteral("12 item(s) processed")));
        window->statusBar()->addPermanentWidget(new QPushButton(QStringLiteral("Feedback")));
        window->setCentralWidget(new QWidget);
        window->show();
        return QList<int>{window->menuBar()->sizeHint().height(), tools->sizeHint().height(),
                          window->statusBar()->sizeHint().height()};
    });
}

// A short pane shares its height out in whole rows of options and of data: a
// control a few pixels taller or shorter in one appearance moves a whole row out
// of view or into it. Every control is as tall in the dark appearance as in the
// light one, and so are the parts around a table's rows, a tab's page and a
// window's rows.
void TestDarkStyle::controlsAreAsTallAsInTheLightAppearance()
{
    QFETCH(Measure, measure);
    const auto measured = [&measure](bool dark) {
        const AppearanceScope appearance(dark);
        if (!appearance.applied())
            return QList<int>();
        QWidget host;
        new QVBoxLayout(&host);
        host.show();
        return measure(&host);
    };
    const QList<int> light = measured(false);
    const QList<int> dark = measured(true);
    QVERIFY(!dark.isEmpty());
    QCOMPARE(dark.size(), light.size());
    // The style scales its own measures with the screen's dots per inch, the sheet's
    // are in pixels: at some resolutions the two round a pixel or two apart.
    for (int i = 0; i < light.size(); ++i) {
        QVERIFY2(qAbs(dark.at(i) - light.at(i)) <= 2,
                 qPrintable(QStringLiteral("%1 in the dark appearance, %2 in the light one (measure %3)")
                                .arg(dark.at(i))
                                .arg(light.at(i))
                                .arg(i)));
    }
}

// A form shorter than its rows (the options of a short pane before they scroll)
// gives each row its least height: a combo box keeps its text's height, which the
// dark style sheet's least height for combo boxes would have cut.
void TestDarkStyle::aSqueezedFormKeepsItsComboBoxesWhole()
{
    const AppearanceScope appearance(true);
    QVERIFY(appearance.applied());
    QWidget form;
    auto *rows = new QFormLayout(&form);
    auto *combo = new QComboBox;
    combo->addItem(QStringLiteral("Delimited text"));
    rows->addRow(QStringLiteral("Type:"), combo);
    rows->addRow(QStringLiteral("Delimiter:"), new QLineEdit);
    form.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    form.resize(form.width(), 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY2(combo->height() >= combo->sizeHint().height(),
             qPrintable(QStringLiteral("%1 high of %2").arg(combo->height()).arg(combo->sizeHint().height())));
}

QTEST_MAIN(TestDarkStyle)
#include "tst_darkstyle.moc"
