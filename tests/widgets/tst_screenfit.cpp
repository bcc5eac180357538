#include "core/ui/windowfit.h"
#include "widgets/formscrollarea.h"
#include "widgets/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Sees every window's events before the window does, as the main window's filter.
class KeepWithinScreen : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow())
            fitDialogToScreen(static_cast<QWidget *>(watched));
        if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize
             || event->type() == QEvent::ScreenChangeInternal)
            && watched->isWidgetType())
            return keepDialogWithinScreen(static_cast<QWidget *>(watched), event);
        return false;
    }
};

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shownWindowsStayWithinTheScreen_data();
    void shownWindowsStayWithinTheScreen();
    void grownWindowsMoveBackWithinTheScreen_data();
    void grownWindowsMoveBackWithinTheScreen();
    void aMessageBoxSizesItself();
    void windowOnAnotherScreenTakesItsLeastSize_data();
    void windowOnAnotherScreenTakesItsLeastSize();
    void toolWindowOpensOverItsParent();
    void leastSizeThatGaveWayIsThePartsAgainOnAnotherScreen();

private:
    KeepWithinScreen m_filter;
};

namespace {
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Two parts side by side where the screen has room for them, else one above the
// other, as Column Values lays out its tables.
class PartsByRoom : public QDialog
{
public:
    explicit PartsByRoom(int partWidth)
    {
        for (QLabel *&part : m_parts) {
            part = new QLabel(QStringLiteral("part"), this);
            part->setMinimumSize(partWidth, 50);
        }
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        m_grid = new QGridLayout(this);
        arrange(false);
    }
    const QLabel *part(int i) const { return m_parts[i]; }
    const QDialogButtonBox *buttons() const { return m_buttons; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == screenRoomChangedEvent())
            arrange(2 * m_parts[0]->minimumWidth() > largestWindowSize(this).width());
        return QDialog::event(event);
    }

private:
    void arrange(bool stacked)
    {
        m_grid->removeWidget(m_parts[1]);
        m_grid->removeWidget(m_buttons);
        m_grid->addWidget(m_parts[0], 0, 0);
        m_grid->addWidget(m_parts[1], stacked ? 1 : 0, stacked ? 0 : 1);
        m_grid->addWidget(m_buttons, 2, 0, 1, 2);
    }

    QLabel *m_parts[2] = {};
    QDialogButtonBox *m_buttons = nullptr;
    QGridLayout *m_grid = nullptr;
};

// What keeps the window from fitting its screen; empty when it fits.
QString unfit(const QWidget *window)
{
    const QSize most = largestWindowSize(window);
    const QSize least = window->minimumSize();
    const QRect frame = window->frameGeometry();
    if (least.width() > most.width() || least.height() > most.height() || !availableArea().contains(frame))
        return QStringLiteral("%1x%2 at %3,%4, at least %5x%6")
            .arg(frame.width())
            .arg(frame.height())
            .arg(frame.x())
            .arg(frame.y())
            .arg(least.width())
            .arg(least.height());
    return QString();
}
} // namespace

void TestScreenFit::initTestCase()
{
    qApp->installEventFilter(&m_filter);
}

void TestScreenFit::cleanupTestCase()
{
    qApp->removeEventFilter(&m_filter);
}

void TestScreenFit::shownWindowsStayWithinTheScreen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("grid"); // the rows in a grid, as Column Values has them
    for (const bool grid : {false, true}) {
        const char *layout = grid ? "grid" : "rows";
        QTest::addRow("a part grows wider, %s", layout) << "wider" << grid;
        QTest::addRow("a part grows taller, %s", layout) << "taller" << grid;
        QTest::addRow("its own code resizes it, %s", layout) << "resize" << grid;
        QTest::addRow("it grows to its parts, %s", layout) << "grow" << grid;
    }
}

// A window that fitted as it showed and then asks for more than the screen has
// keeps within it: the parts that no longer fit scroll above its buttons, each at
// its least size, the buttons in view.
void TestScreenFit::shownWindowsStayWithinTheScreen()
{
    QFETCH(QString, change);
    QFETCH(bool, grid);

    QDialog dialog;
    auto *part = new QLabel(QStringLiteral("part"), &dialog);
    part->setMinimumSize(200, 100);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    if (grid) {
        auto *layout = new QGridLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("left"), &dialog), 0, 0);
        layout->addWidget(part, 0, 1);
        layout->addWidget(buttons, 1, 0, 1, 2);
    } else {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(part);
        layout->addWidget(buttons);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.findChild<FormScrollArea *>());

    const QSize screen = availableArea().size();
    if (change == QLatin1String("wider"))
        part->setMinimumWidth(2 * screen.width());
    else if (change == QLatin1String("taller"))
        part->setMinimumHeight(2 * screen.height());
    else if (change == QLatin1String("resize"))
        dialog.resize(2 * screen.width(), 2 * screen.height());
    else {
        part->setMinimumWidth(2 * screen.width());
        growDialogToParts(&dialog);
    }
    QCoreApplication::processEvents();

    const QSize most = largestWindowSize(&dialog);
    QVERIFY2(dialog.width() <= most.width() && dialog.height() <= most.height(),
             qPrintable(QStringLiteral("%1x%2").arg(dialog.width()).arg(dialog.height())));
    if (change != QLatin1String("resize")) {
        const auto *area = dialog.findChild<FormScrollArea *>();
        QVERIFY(area);
        QVERIFY(area->widget()->isAncestorOf(part));
        QVERIFY(part->width() >= part->minimumWidth() && part->height() >= part->minimumHeight());
    }
    for (const QAbstractButton *button : buttons->buttons()) {
        const QRect inWindow(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        QVERIFY2(dialog.rect().contains(inWindow), qPrintable(button->text()));
    }
}

void TestScreenFit::grownWindowsMoveBackWithinTheScreen_data()
{
    QTest::addColumn<bool>("taller"); // or wider
    QTest::newRow("taller, at the screen's bottom") << true;
    QTest::newRow("wider, at the screen's right edge") << false;
}

// A window placed at the screen's bottom right whose parts then ask for more room,
// still within its share of the screen, moves back within the screen as it grows
// rather than reaching past the screen's edge; nothing needs to scroll.
void TestScreenFit::grownWindowsMoveBackWithinTheScreen()
{
    QFETCH(bool, taller);

    QDialog dialog;
    auto *part = new QLabel(QStringLiteral("part"), &dialog);
    part->setMinimumSize(200, 100);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(part);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect area = availableArea();
    const QSize frame = dialog.frameGeometry().size();
    dialog.move(area.bottomRight() + QPoint(1, 1) - QPoint(frame.width(), frame.height()));
    QTRY_COMPARE(dialog.frameGeometry().bottomRight(), area.bottomRight());

    const QSize grown = part->minimumSize() + (taller ? QSize(0, area.height() / 3) : QSize(area.width() / 3, 0));
    part->setMinimumSize(grown);
    QCoreApplication::processEvents();

    QTRY_VERIFY2(area.contains(dialog.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                .arg(dialog.frameGeometry().width())
                                .arg(dialog.frameGeometry().height())
                                .arg(dialog.frameGeometry().x())
                                .arg(dialog.frameGeometry().y())));
    QVERIFY(part->width() >= grown.width() && part->height() >= grown.height());
    QVERIFY(!dialog.findChild<FormScrollArea *>());
}

// Qt's message box sizes itself to its text: it is left to do so, however long the
// text, not put into a scrolled area.
void TestScreenFit::aMessageBoxSizesItself()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Title"), QString(400, QLatin1Char('x')).replace(50, 1, ' '));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();
    QVERIFY(!box.findChild<FormScrollArea *>());
    QVERIFY(box.findChild<QDialogButtonBox *>()->isVisible());
}

void TestScreenFit::windowOnAnotherScreenTakesItsLeastSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("rows") << "rows";
    QTest::newRow("grid") << "grid";
    QTest::newRow("parts laid out by the screen's room") << "by room";
    QTest::newRow("tool window") << "tool";
}

// A window shown on a larger screen, whose parts there ask for more room than this
// screen has, is moved onto this one: it takes the least size this screen leaves
// it and comes within it, its buttons in view, as it would opening here. Its parts
// scroll, or, where it lays them out by the screen's room, are laid out anew first.
// (The test has one screen: the window shows on it unfitted, as on a larger one,
// then hears that its screen changed.)
void TestScreenFit::windowOnAnotherScreenTakesItsLeastSize()
{
    QFETCH(QString, kind);

    const QSize screen = availableArea().size();
    std::unique_ptr<QWidget> window;
    QLabel *part = nullptr;
    const QDialogButtonBox *buttons = nullptr;
    if (kind == QLatin1String("by room")) {
        auto *byRoom = new PartsByRoom(screen.width() * 2 / 3);
        window.reset(byRoom);
        buttons = byRoom->buttons();
    } else {
        window.reset(kind == QLatin1String("tool") ? new QWidget(nullptr, Qt::Tool) : new QDialog);
        part = new QLabel(QStringLiteral("part"), window.get());
        part->setMinimumSize(screen.width() * 3 / 2, 100);
        auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window.get());
        buttons = box;
        if (kind == QLatin1String("grid")) {
            auto *layout = new QGridLayout(window.get());
            layout->addWidget(new QLabel(QStringLiteral("left"), window.get()), 0, 0);
            layout->addWidget(part, 0, 1);
            layout->addWidget(box, 1, 0, 1, 2);
        } else {
            auto *layout = new QVBoxLayout(window.get());
            layout->addWidget(part);
            layout->addWidget(box);
        }
    }
    qApp->removeEventFilter(&m_filter);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    qApp->installEventFilter(&m_filter);
    QVERIFY(!unfit(window.get()).isEmpty());

    QEvent moved(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(window.get(), &moved);

    QTRY_VERIFY2(unfit(window.get()).isEmpty(), qPrintable(unfit(window.get())));
    for (const QAbstractButton *button : buttons->buttons()) {
        const QRect inWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        QVERIFY2(window->rect().contains(inWindow), qPrintable(button->text()));
    }
    if (part) {
        const auto *area = window->findChild<FormScrollArea *>();
        QVERIFY(area && area->widget()->isAncestorOf(part));
        QVERIFY(part->width() >= part->minimumWidth());
    } else {
        // One above the other, whole, rather than scrolling side by side.
        const auto *byRoom = static_cast<const PartsByRoom *>(window.get());
        QVERIFY(!window->findChild<FormScrollArea *>());
        QVERIFY(byRoom->part(1)->y() > byRoom->part(0)->y());
        QVERIFY(byRoom->part(1)->width() >= byRoom->part(1)->minimumWidth());
    }
}

// A tool window that its code does not place opens over the window it belongs to,
// as a dialog does, and so on that window's screen.
void TestScreenFit::toolWindowOpensOverItsParent()
{
    QWidget parent;
    const QRect area = availableArea();
    parent.setGeometry(QRect(area.topLeft() + QPoint(area.width() / 3, area.height() / 3), area.size() / 2));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    auto *tool = new QWidget(&parent, Qt::Tool);
    tool->resize(area.width() / 4, area.height() / 4);
    tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    const QPoint offset = tool->frameGeometry().center() - parent.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 1, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

// A window whose least size gave way to its screen's has, on another screen, the
// least size its parts ask for there, not the one it had to keep on the first.
void TestScreenFit::leastSizeThatGaveWayIsThePartsAgainOnAnotherScreen()
{
    QDialog dialog;
    auto *part = new QLabel(QStringLiteral("part"), &dialog);
    const QSize screen = availableArea().size();
    part->setMinimumSize(screen.width() * 3 / 2, 100);
    auto *layout = new QGridLayout(&dialog);
    layout->addWidget(part, 0, 0);
    // Not scrolled: its least size gives way, and the part is cut.
    layout->addWidget(new QLabel(QStringLiteral("beside"), &dialog), 0, 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    QCOMPARE(dialog.minimumWidth(), largestWindowSize(&dialog).width());

    // On the other screen the part asks for less.
    part->setMinimumSize(screen.width() / 3, 100);
    QEvent moved(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(&dialog, &moved);
    QTRY_COMPARE(dialog.minimumWidth(), layout->totalMinimumSize().width());
    QVERIFY(dialog.minimumWidth() < screen.width() / 2);
}

QTEST_MAIN(TestScreenFit)

#include "tst_screenfit.moc"
