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

// Sees every window's events before the window does, as the main window's filter.
class KeepWithinScreen : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow())
            fitDialogToScreen(static_cast<QWidget *>(watched));
        if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) && watched->isWidgetType())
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

private:
    KeepWithinScreen m_filter;
};

namespace {
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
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

QTEST_MAIN(TestScreenFit)

#include "tst_screenfit.moc"
