#include "tests/settings/testsettings.h"
#include "tests/support/filedialoganswer.h"

#include "core/ui/desktopopener.h"
#include "core/ui/filedialogs.h"
#include "core/ui/uihelpers.h"
#include "core/ui/dialogservice.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "core/options.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(QMargins)
Q_DECLARE_METATYPE(QVector<QRect>)

// Stands in for the application's main window: found by its class name.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE QString documentPath() const { return QStringLiteral("/d/flow.transform"); }
    Q_INVOKABLE bool isAutoRunChecked() const { return true; }
};

// Receives the addresses handed to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

namespace {
// Runs action on the next modal window once it is shown.
void onNextModal(std::function<void(QWidget *)> action)
{
    QTimer::singleShot(0, [action]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            onNextModal(action);
            return;
        }
        action(modal);
    });
}

class PlaceholderView : public QWidget
{
public:
    QString text;
    bool boxed = false;

protected:
    void paintEvent(QPaintEvent *) override { drawPlaceholderText(this, text, boxed); }
};
}

class TestUiHelpers : public QObject
{
    Q_OBJECT

private slots:
    void effectiveUiTheme_data();
    void effectiveUiTheme();
    void themedIcons();
    void everyMappedIconLoads();
    void everyIconAndPictureNamedInTheCodeLoads();
    void helpButtonsShowAQuestionMark();
    void mainWindowLookups();
    void messageBoxTitles();
    void mimeDataText_data();
    void mimeDataText();
    void mailAndWebAddresses();
    void openerEndIsWatched_data();
    void openerEndIsWatched();
    void randomInt();
    void normalizeAngle_data();
    void normalizeAngle();
    void columnWidths();
    void tableWidthShortfall();
    void geometryRoundTrip_data();
    void geometryRoundTrip();
    void geometryBroughtOntoScreen();
    void savedFrameCountedOnce_data();
    void savedFrameCountedOnce();
    void restoredPlaceKeptWhileThePartsGiveWay();
    void windowFitsItsScreen_data();
    void windowFitsItsScreen();
    void geometryWithinArea_data();
    void geometryWithinArea();
    void geometryWithinDesktop_data();
    void geometryWithinDesktop();
    void dialogKeepsToOneScreen_data();
    void dialogKeepsToOneScreen();
    void dialogOnRandomDesktops();
    void screensOfDifferentSizesAt200_data();
    void screensOfDifferentSizesAt200();
    void desktopFollowsItsScreens();
    void damagedGeometryIsNotRestored_data();
    void damagedGeometryIsNotRestored();
    void geometryUnsavedIsAdjusted();
    void sizes();
    void placeholderText();
    void fileDialogOptions();
    void saveDialogAddsExtension();
};

void TestUiHelpers::effectiveUiTheme_data()
{
    QTest::addColumn<QVariant>("preference"); // invalid: no store registered
    QTest::addColumn<bool>("darkSystem");
    QTest::addColumn<int>("expected");
    QTest::newRow("dark chosen, light system") << QVariant(2) << false << 2;
    QTest::newRow("light chosen, dark system") << QVariant(1) << true << 1;
    QTest::newRow("automatic, light system") << QVariant(0) << false << 1;
    QTest::newRow("automatic, dark system") << QVariant(0) << true << 2;
    QTest::newRow("unknown value, dark system") << QVariant(7) << true << 2;
    QTest::newRow("no store, light system") << QVariant() << false << 1;
}

void TestUiHelpers::effectiveUiTheme()
{
    QFETCH(QVariant, preference);
    QFETCH(bool, darkSystem);
    QFETCH(int, expected);
    std::unique_ptr<TestSettings> test;
    if (preference.isValid()) {
        test = std::make_unique<TestSettings>();
        test->store()->setUiTheme(preference.toInt());
    }
    std::unique_ptr<DarkSystem> dark;
    if (darkSystem)
        dark = std::make_unique<DarkSystem>();
    QCOMPARE(::effectiveUiTheme(), expected);
    QCOMPARE(themedIconPath("edit@2x.png"),
             expected == 2 ? QStringLiteral(":/icons/dark/edit@2x.png") : QStringLiteral(":/icons/light/edit@2x.png"));
}

void TestUiHelpers::themedIcons()
{
    TestSettings test;
    QVERIFY(!themedPixmap("edit@2x.png").isNull());
    QVERIFY(!themedIcon("edit@2x.png").isNull());
    QVERIFY(themedIcon("no-such-icon.png").isNull());
    QVERIFY(themedPixmap("no-such-icon.png").isNull());

    test.store()->setUiTheme(AppearanceDark);
    const QIcon icon = themedIcon("edit@2x.png");
    const QSize size = themedPixmap("edit@2x.png").size();
    const QImage normal = icon.pixmap(size, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = icon.pixmap(size, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(normal.pixelColor(0, 0).alpha(), 0); // a transparent corner...
    const QColor filled = disabled.pixelColor(0, 0); // ...filled over with a translucent grey
    QCOMPARE(filled.alpha(), 128);
    for (const int component : {filled.red(), filled.green(), filled.blue()})
        QVERIFY2(std::abs(component - 47) <= 2, qPrintable(filled.name(QColor::HexArgb)));
}

// A line of the icon map whose icon is missing or unreadable shows as an empty icon.
void TestUiHelpers::everyMappedIconLoads()
{
    QFile map(QStringLiteral(QUARROW_ICON_MAP));
    QVERIFY(map.open(QIODevice::ReadOnly | QIODevice::Text));
    int names = 0;
    while (!map.atEnd()) {
        const QString line = QString::fromUtf8(map.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString name = line.section(' ', 0, 0);
        for (const char *appearance : {"light", "dark"}) {
            const QString path = QStringLiteral(":/icons/%1/%2").arg(QLatin1String(appearance), name);
            themedIconPath(name); // registers the resources
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
        }
        ++names;
    }
    QVERIFY(names > 50);
}

// The program names its icons and pictures by file; a name the resources lack shows
// as a blank button or a broken picture. Every name written in the program's
// sources must load: a bare file name as an icon of both sets or as a picture, a
// resource path as it stands.
void TestUiHelpers::everyIconAndPictureNamedInTheCodeLoads()
{
    themedIconPath(QString()); // registers the resources
    const QRegularExpression bareName(QStringLiteral("\"([A-Za-z0-9_+@.-]+\\.(?:png|svg))\""));
    const QRegularExpression resourcePath(QStringLiteral(":/[A-Za-z0-9_+@./-]+\\.(?:png|svg)"));
    const auto loads = [](const QString &path) { return !QImage(path).isNull(); };
    QSet<QString> names;
    QSet<QString> paths;
    const QStringList folders{"core", "settings", "transforms", "graph", "io", "document", "diagram",
                              "widgets", "parameters", "analysis", "panes", "app", "resources"};
    for (const QString &folder : folders) {
        QDirIterator files(QStringLiteral(QUARROW_SOURCE_DIR "/") + folder, {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto it = bareName.globalMatch(text); it.hasNext();)
                names.insert(it.next().captured(1));
            for (auto it = resourcePath.globalMatch(text); it.hasNext();)
                paths.insert(it.next().captured(0));
        }
    }
    QVERIFY(names.size() > 50);
    QVERIFY(names.contains(QStringLiteral("join.png")));
    for (const QString &name : qAsConst(names)) {
        const bool icon = loads(":/icons/light/" + name) && loads(":/icons/dark/" + name);
        QVERIFY2(icon || loads(":/images/" + name), qPrintable(name));
    }
    for (const QString &path : qAsConst(paths))
        QVERIFY2(loads(path), qPrintable(path));
}

// The help buttons are the "?" buttons that the tool tips name ("Click the ? button
// for more details"): their picture is not the theme's information sign.
void TestUiHelpers::helpButtonsShowAQuestionMark()
{
    themedIconPath(QString()); // registers the resources
    for (const char *appearance : {"light", "dark"}) {
        const QImage help(QStringLiteral(":/icons/%1/question-mark-button@2x.png").arg(QLatin1String(appearance)));
        const QImage information(QStringLiteral(QUARROW_ICON_THEMES_DIR "/%1/actions/22/help-about.svg")
                                     .arg(QLatin1String(qstrcmp(appearance, "dark") == 0 ? "breeze-dark" : "breeze")));
        QVERIFY(!help.isNull());
        QVERIFY(!information.isNull());
        QVERIFY(help.convertToFormat(QImage::Format_ARGB32) != information.convertToFormat(QImage::Format_ARGB32));
    }
}

void TestUiHelpers::mainWindowLookups()
{
    QCOMPARE(mainWindow(), nullptr);
    QCOMPARE(currentDocumentPath(), QString());
    QVERIFY(!isAutoRunOn());
    QCOMPARE(highlightColor(), QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight));

    QWidget other;
    MainWindow window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    window.setPalette(palette);
    QCOMPARE(mainWindow(), &window);
    QCOMPARE(currentDocumentPath(), QStringLiteral("/d/flow.transform"));
    QVERIFY(isAutoRunOn());
    QCOMPARE(highlightColor(), QColor(1, 2, 3));
}

void TestUiHelpers::messageBoxTitles()
{
    using Box = QMessageBox::StandardButton (*)(QWidget *, const QString &, QMessageBox::StandardButtons,
                                                QMessageBox::StandardButton);
    // The window's service shows real boxes (the offscreen default would answer alone).
    InteractiveDialogService shown;
    DialogService *previous = setDialogService(&shown);
    for (const Box box : {Box(criticalBox), Box(warningBox), Box(informationBox)}) {
        QString title;
        QString text;
        onNextModal([&](QWidget *modal) {
            title = modal->windowTitle();
            text = static_cast<QMessageBox *>(modal)->text();
            static_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(box(nullptr, "Something happened.", QMessageBox::Ok, QMessageBox::NoButton), QMessageBox::Ok);
        QCOMPARE(title, QStringLiteral("Quarrow"));
        QCOMPARE(text, QStringLiteral("Something happened."));
    }
    setDialogService(previous);
}

void TestUiHelpers::mimeDataText_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("csv preferred") << QByteArray("a,b\nÄ,1") << "a\tb" << QString::fromUtf8("a,b\nÄ,1");
    QTest::newRow("plain text") << QByteArray() << "a\tb" << "a\tb";
    QTest::newRow("nothing readable") << QByteArray() << QString() << QString();
}

void TestUiHelpers::mimeDataText()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QMimeData data;
    if (!csv.isEmpty())
        data.setData("text/csv", csv);
    if (!text.isNull())
        data.setText(text);
    data.setHtml("<b>x</b>");
    QCOMPARE(::mimeDataText(&data), expected);
    QCOMPARE(::mimeDataText(nullptr), QString());
}

void TestUiHelpers::mailAndWebAddresses()
{
    UrlCatcher catcher;
    setDesktopUrlHandler("mailto", &catcher, "open");
    setDesktopUrlHandler("https", &catcher, "open");
    QVERIFY(openMailTo("help@example.org", "", "", "Feedback", ""));
    QVERIFY(openMailTo("help@example.org", "cc@example.org", "bcc@example.org", "Feedback", "Hello there"));
    QVERIFY(openWebPage("https://example.org/help"));
    unsetDesktopUrlHandler("mailto");
    unsetDesktopUrlHandler("https");
    QCOMPARE(catcher.urls.size(), 3);
    QCOMPARE(catcher.urls.at(0).toString(), QStringLiteral("mailto:help@example.org?subject=Feedback"));
    QCOMPARE(catcher.urls.at(1).toString(),
             QStringLiteral("mailto:help@example.org?subject=Feedback&body=Hello there&cc=cc@example.org"
                            "&bcc=bcc@example.org"));
    QCOMPARE(catcher.urls.at(2).toString(),
             QStringLiteral("https://example.org/help?utm_source=desktop&utm_campaign=app&v=2_0_0"));
}

// xdg-open starts where it then finds no browser or mail program, and ends with an
// error: the caller learns that from its end, not from its start, with the reason
// to show the user. A fake opener stands first on the PATH and notes the address
// it was given.
void TestUiHelpers::openerEndIsWatched_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason"); // what the caller is told; empty: nothing
    const QByteArray note = "printf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n";
    QTest::newRow("opened") << "#!/bin/sh\n" + note + "echo 'a warning of the browser' >&2\nexit 0\n" << QString();
    QTest::newRow("no method available")
        << "#!/bin/sh\n" + note + "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n"
        << "xdg-open ended with exit status 3:\n"
           "xdg-open: no method available for opening 'file:///tmp/a%20folder/Introduction.html'";
    QTest::newRow("error without output") << "#!/bin/sh\n" + note + "exit 4\n"
                                          << "xdg-open ended with exit status 4.";
    // Only the last line of the error output, where xdg-open says why: the browsers
    // it did not find come before.
    QTest::newRow("long error output")
        << "#!/bin/sh\n" + note + "i=0; while [ $i -lt 500 ]; do echo \"$0: 882: browser$i: not found\" >&2; "
                                   "i=$((i+1)); done\necho \"xdg-open: no method available\" >&2\necho >&2\nexit 3\n"
        << "xdg-open ended with exit status 3:\nxdg-open: no method available";
    QTest::newRow("killed") << "#!/bin/sh\n" + note + "echo 'about to go' >&2\nkill -9 $$\n"
                            << "xdg-open crashed:\nabout to go";
    QTest::newRow("cannot start") << QByteArray("#!/nonexistent/interpreter\n")
                                  << "xdg-open could not be started (";
    // Still running when the caller looks: what it writes later is still read.
    QTest::newRow("slow to fail")
        << "#!/bin/sh\n" + note + "sleep 1\necho 'xdg-open: no method available' >&2\nexit 3\n"
        << "xdg-open ended with exit status 3:\nxdg-open: no method available";
}

void TestUiHelpers::openerEndIsWatched()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QFile opener(dir.filePath("xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(script);
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    // A temporary folder of the test's own, to see the opener's files in.
    QTemporaryDir temp;
    const bool tempSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tempEnv = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restoreTemp = qScopeGuard([&] {
        if (tempSet)
            qputenv("TMPDIR", tempEnv);
        else
            qunsetenv("TMPDIR");
    });

    QStringList reasons;
    const QUrl page = QUrl::fromLocalFile("/tmp/a folder/Introduction.html");
    const bool started = openDesktopUrl(page, [&](const QString &told) { reasons.append(told); });
    qputenv("PATH", path);
    QVERIFY(started);
    // The program may end right now (the install page is opened on the way out),
    // before the event loop hears of the opener again and while it may still run:
    // its error output's file has no name left behind by then.
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(runningDesktopOpeners(), 0, 10000);
    QCoreApplication::processEvents();
    if (reason.isEmpty()) {
        QVERIFY2(reasons.isEmpty(), qPrintable(reasons.join('|')));
    } else {
        QCOMPARE(reasons.size(), 1);
        if (reason.endsWith('('))
            QVERIFY2(reasons.at(0).startsWith(reason) && reasons.at(0).endsWith(")."), qPrintable(reasons.at(0)));
        else
            QCOMPARE(reasons.at(0), reason);
    }
    QFile opened(dir.filePath("opened"));
    if (opened.open(QIODevice::ReadOnly))
        QCOMPARE(opened.readAll(), QByteArray("file:///tmp/a%20folder/Introduction.html"));
    else
        QVERIFY(!script.contains("printf"));
    // The error output's file is gone once the opener has ended.
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList());

    // A scheme with a handler goes to it, never to the opener.
    UrlCatcher catcher;
    setDesktopUrlHandler("file", &catcher, "open");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    QVERIFY(openDesktopUrl(page, [&](const QString &told) { reasons.append(told); }));
    qputenv("PATH", path);
    unsetDesktopUrlHandler("file");
    QCOMPARE(runningDesktopOpeners(), 0);
    QCOMPARE(catcher.urls, QList<QUrl>{page});
}

void TestUiHelpers::randomInt()
{
    QSet<int> seen;
    for (int i = 0; i < 300; ++i) {
        QCOMPARE(::randomInt(1), 0);
        const int value = ::randomInt(3);
        QVERIFY(value >= 0 && value < 3);
        seen.insert(value);
    }
    QCOMPARE(seen.size(), 3);
    QCOMPARE(::randomInt(0), 0);
    QCOMPARE(::randomInt(-4), 0);
}

void TestUiHelpers::normalizeAngle_data()
{
    const double twoPi = 2.0 * M_PI;
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("expected");
    QTest::newRow("negative") << -0.5 << twoPi - 0.5;
    QTest::newRow("full turn") << twoPi << 0.0;
    QTest::newRow("above a turn") << 7.0 << 7.0 - twoPi;
    QTest::newRow("in range") << 1.0 << 1.0;
    QTest::newRow("several turns back") << -3.0 * twoPi - 1.0 << twoPi - 1.0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void TestUiHelpers::normalizeAngle()
{
    QFETCH(double, angle);
    QFETCH(double, expected);
    QCOMPARE(::normalizeAngle(angle) + 1.0, expected + 1.0); // fuzzy also near 0
    const double far = ::normalizeAngle(1e300);
    QVERIFY(far >= 0.0 && far < 2.0 * M_PI);
}

void TestUiHelpers::columnWidths()
{
    QTableWidget table(3, 4);
    table.horizontalHeader()->setMinimumSectionSize(0); // the widths computed, unclamped by the style
    const QFontMetrics metrics(table.font());
    const auto width = [&metrics](const QString &text) { return int((metrics.horizontalAdvance(text) + 16) * 1.1); };
    const QString name = QStringLiteral("Customer name");
    table.setHorizontalHeaderItem(1, new QTableWidgetItem(name));
    table.setItem(0, 1, new QTableWidgetItem("x"));
    table.setItem(0, 2, new QTableWidgetItem(QString(200, 'W')));
    table.setItem(2, 3, new QTableWidgetItem(QString(200, 'W'))); // beyond maxRows
    table.setItem(0, 3, new QTableWidgetItem("i"));
    resizeTableColumnsToContents(&table, 2);
    QCOMPARE(table.horizontalHeader()->sectionSize(0), 30);
    QCOMPARE(table.horizontalHeader()->sectionSize(1), std::max(30, width(name)));
    QCOMPARE(table.horizontalHeader()->sectionSize(2), 300);
    QCOMPARE(table.horizontalHeader()->sectionSize(3), 30);
    resizeTableColumnsToContents(nullptr, 2);
}

void TestUiHelpers::tableWidthShortfall()
{
    // Columns as wide as their widgets, a row header of three digits: the table is
    // widened by what it lacks and then shows every column, and not by more.
    QTableWidget table(120, 5);
    for (int c = 0; c < table.columnCount(); ++c) {
        table.setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral("Output alias=out%1").arg(c)));
        auto *edit = new QLineEdit(QStringLiteral("/home/user/data/out.csv"));
        edit->setMinimumWidth(160 + 10 * c);
        table.setCellWidget(0, c, edit);
    }
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table.resize(300, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const int lacking = ::tableWidthShortfall(&table);
    QVERIFY(lacking > 500);
    QVERIFY(table.horizontalScrollBar()->maximum() > 0);

    table.resize(table.width() + lacking, 200);
    QTRY_COMPARE(table.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(::tableWidthShortfall(&table), 0);
    table.resize(table.width() - 4, 200);
    QTRY_VERIFY(table.horizontalScrollBar()->maximum() > 0);
    QCOMPARE(::tableWidthShortfall(&table), 4);
    QCOMPARE(::tableWidthShortfall(nullptr), 0);
}

void TestUiHelpers::geometryRoundTrip_data()
{
    QTest::addColumn<QPoint>("offset"); // from the available area's top left; negative from its bottom right
    QTest::newRow("middle") << QPoint(40, 50);
    // Where Qt's own restoring would move the window down, to leave room for a
    // title bar it guesses.
    QTest::newRow("top left corner") << QPoint(0, 0);
    QTest::newRow("near the top") << QPoint(5, 5);
    QTest::newRow("bottom right corner") << QPoint(-1, -1);
}

// A window left within the screen reopens exactly where it was.
void TestUiHelpers::geometryRoundTrip()
{
    QFETCH(QPoint, offset);
    TestSettings test;
    QWidget saved;
    const QRect available = saved.screen()->availableGeometry();
    const QSize size(300, 200);
    const QPoint topLeft(offset.x() >= 0 ? available.left() + offset.x() : available.right() + 1 + offset.x() - size.width(),
                         offset.y() >= 0 ? available.top() + offset.y() : available.bottom() + 1 + offset.y() - size.height());
    saved.setGeometry(QRect(topLeft, size));
    saveWidgetGeometry(&saved, "prefs_window_geometry");
    QCOMPARE(test.store()->QSettings::value("prefs_window_geometry").toByteArray(), saved.saveGeometry());
    QWidget restored;
    restoreWidgetGeometry(&restored, "prefs_window_geometry", true);
    QCOMPARE(restored.geometry(), saved.geometry());
    // And so it stays as it shows.
    fitWindowToScreen(&restored, DialogShare, LeastSize::GivesWay);
    QCOMPARE(restored.geometry(), saved.geometry());
}

void TestUiHelpers::geometryBroughtOntoScreen()
{
    TestSettings test;
    QWidget saved;
    const QRect available = saved.screen()->availableGeometry();
    saved.setGeometry(available.right() - 50, available.top() + 10, 300, 200);
    saveWidgetGeometry(&saved, "batch_window_geometry");
    QWidget restored;
    restoreWidgetGeometry(&restored, "batch_window_geometry", false);
    // Saved partly off this screen: centred on it.
    QCOMPARE(restored.size(), QSize(300, 200));
    QCOMPARE(restored.geometry().center(), available.center());

    // Saved within it: kept where it was.
    saved.setGeometry(available.left() + 40, available.top() + 40, 300, 200);
    saveWidgetGeometry(&saved, "batch_window_geometry");
    QWidget kept;
    restoreWidgetGeometry(&kept, "batch_window_geometry", false);
    QCOMPARE(kept.geometry(), saved.geometry());

    // Saved on a larger screen: at most a dialog's share of this one, and free to be
    // made larger again (maximized).
    saved.setGeometry(available.left(), available.top(), 2 * available.width(), 2 * available.height());
    saveWidgetGeometry(&saved, "batch_window_geometry");
    QWidget larger;
    restoreWidgetGeometry(&larger, "batch_window_geometry", false);
    const QSize most(int(0.95 * available.width()), int(0.95 * available.height()));
    QCOMPARE(larger.size(), most);
    QCOMPARE(larger.geometry().center(), available.center());
    QCOMPARE(larger.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

namespace {

// A geometry as QWidget::saveGeometry stores it for a window framed as frame
// around geometry, on the primary screen.
QByteArray storedGeometry(const QRect &frame, const QRect &geometry)
{
    QByteArray saved;
    QDataStream stream(&saved, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << frame << geometry << qint32(0) << quint8(0)
           << quint8(0) << qint32(QGuiApplication::primaryScreen()->geometry().width()) << geometry;
    return saved;
}

} // namespace

void TestUiHelpers::savedFrameCountedOnce_data()
{
    QTest::addColumn<QPoint>("frameAt"); // the frame's top left, from the available area's
    QTest::addColumn<bool>("kept");
    // Its title bar at the top of the screen.
    QTest::newRow("at the top") << QPoint(0, 0) << true;
    QTest::newRow("near the top left corner") << QPoint(5, 5) << true;
    // The window's inside lies within the screen, its title bar above it.
    QTest::newRow("title bar above the screen") << QPoint(40, -10) << false;
    const int height = QGuiApplication::primaryScreen()->availableGeometry().height();
    QTest::newRow("reaching below the screen") << QPoint(40, height - 200) << false;
}

// A window saved with the frame a window manager drew around it reopens with its
// frame where it was; one whose frame reached beyond the screen comes back
// centred on it, frame and all, across and down.
void TestUiHelpers::savedFrameCountedOnce()
{
    QFETCH(QPoint, frameAt);
    QFETCH(bool, kept);
    TestSettings test;
    QWidget restored;
    const QRect available = restored.screen()->availableGeometry();
    const QMargins margins(1, 20, 1, 5);
    const QRect frame(available.topLeft() + frameAt, QSize(400, 225));
    const QRect geometry = frame.marginsRemoved(margins);
    test.store()->QSettings::setValue("prefs_window_geometry", storedGeometry(frame, geometry));
    restoreWidgetGeometry(&restored, "prefs_window_geometry", true);
    // As it shows, before the window manager has framed it again.
    fitWindowToScreen(&restored, DialogShare, LeastSize::GivesWay);

    QCOMPARE(restored.size(), geometry.size());
    if (kept) {
        QCOMPARE(restored.pos(), geometry.topLeft());
        return;
    }
    const QPoint centre = restored.geometry().marginsAdded(margins).center();
    QVERIFY2((centre - available.center()).manhattanLength() <= 1,
             qPrintable(QStringLiteral("frame centred at %1,%2").arg(centre.x()).arg(centre.y())));
}

// A dialog's parts can ask for more room than the screen has until they give way
// (scroll) as it shows: fitted for that room meanwhile, the dialog still opens
// where it was left.
void TestUiHelpers::restoredPlaceKeptWhileThePartsGiveWay()
{
    TestSettings test;
    QWidget saved;
    const QRect available = saved.screen()->availableGeometry();
    saved.setGeometry(available.left() + 5, available.top() + 5, 300, available.height() / 2);
    saveWidgetGeometry(&saved, "batch_window_geometry");

    QWidget restored;
    restored.setMinimumHeight(available.height() + 100);
    restoreWidgetGeometry(&restored, "batch_window_geometry", false);
    fitWindowToScreen(&restored);
    restored.setMinimumHeight(0);
    restored.resize(saved.size());
    fitWindowToScreen(&restored, DialogShare, LeastSize::GivesWay);
    QCOMPARE(restored.geometry(), saved.geometry());
}

void TestUiHelpers::windowFitsItsScreen_data()
{
    QTest::addColumn<double>("share");   // the window's size, as a share of the screen's
    QTest::addColumn<double>("least");   // its least size, as a share of the screen's
    QTest::addColumn<bool>("placed");    // moved by its own code (a geometry restored)
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("givesWay");  // a least size larger than the share gives way
    QTest::addColumn<QString>("fitted"); // "kept", "share" (a dialog's) or "least"
    QTest::newRow("small, not placed yet") << 0.5 << 0.0 << false << false << true << "kept";
    QTest::newRow("small, placed") << 0.5 << 0.0 << true << false << true << "kept";
    QTest::newRow("too large, not placed yet") << 1.2 << 0.0 << false << false << true << "share";
    QTest::newRow("too large, placed") << 1.2 << 0.0 << true << false << true << "share";
    QTest::newRow("maximized") << 1.0 << 0.0 << false << true << true << "kept";
    // A dialog whose parts scroll.
    QTest::newRow("least size too large, gives way") << 1.2 << 1.1 << true << false << true << "share";
    // The main window, whose panes give way where they can.
    QTest::newRow("least size too large, holds") << 1.2 << 1.1 << true << false << false << "least";
    QTest::newRow("least size larger than the share, holds") << 1.2 << 0.97 << true << false << false << "least";
}

// A window that fits is left where its dialog or the window manager puts it (over
// its parent); one larger than its share of the screen is made smaller, down to
// its least size where that holds, and where it was placed moves no further than it
// must to lie within the screen (its top left on it where it cannot fit).
void TestUiHelpers::windowFitsItsScreen()
{
    QFETCH(double, share);
    QFETCH(double, least);
    QFETCH(bool, placed);
    QFETCH(bool, maximized);
    QFETCH(bool, givesWay);
    QFETCH(QString, fitted);
    QWidget window;
    const QRect available = window.screen()->availableGeometry();
    const auto ofScreen = [&available](double part) {
        return QSize(int(part * available.width()), int(part * available.height()));
    };
    window.setMinimumSize(ofScreen(least));
    window.resize(ofScreen(share));
    if (placed)
        window.move(available.topLeft() + QPoint(100, 100));
    if (maximized)
        window.setWindowState(Qt::WindowMaximized);
    const QRect before = window.geometry();
    fitWindowToScreen(&window, DialogShare, givesWay ? LeastSize::GivesWay : LeastSize::Holds);

    if (fitted == QLatin1String("kept")) {
        QCOMPARE(window.geometry(), before);
        return;
    }
    const QSize size = fitted == QLatin1String("share") ? ofScreen(0.95) : ofScreen(least);
    QCOMPARE(window.size(), size);
    QVERIFY(window.minimumWidth() <= size.width() && window.minimumHeight() <= size.height());
    // Placed where, at its new size, it would reach beyond the screen: moved to the
    // screen's right and bottom edges, or to its top left where it cannot fit.
    const QPoint edges(qMax(available.left(), available.right() + 1 - size.width()),
                       qMax(available.top(), available.bottom() + 1 - size.height()));
    QCOMPARE(window.pos(), placed ? edges : before.topLeft());
    QCOMPARE(window.testAttribute(Qt::WA_Moved), placed);
}

void TestUiHelpers::geometryWithinArea_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<double>("across"); // the share of the area the window takes at most
    QTest::addColumn<double>("down");
    QTest::addColumn<QRect>("fitted");
    // 1366 by 768 at 200%, and the frame there: title bar and borders of half as many
    // pixels, the bottom border of 5 rounded up.
    const QRect screen(0, 0, 683, 384);
    const QMargins frame(1, 10, 1, 3);
    QTest::newRow("within: left as it is")
        << QRect(50, 60, 400, 200) << frame << QSize() << screen << 1.0 << 1.0 << QRect(50, 60, 400, 200);
    QTest::newRow("over the right and bottom edges: moved no further than needed")
        << QRect(400, 200, 400, 200) << frame << QSize() << screen << 1.0 << 1.0 << QRect(282, 181, 400, 200);
    // The main window at its least height, placed low, when choosing an item makes
    // that height greater.
    QTest::newRow("grown below the area: moved up")
        << QRect(1, 125, 632, 349) << frame << QSize(609, 349) << screen << 1.0 << 1.0 << QRect(1, 32, 632, 349);
    QTest::newRow("title bar above the area: moved down")
        << QRect(0, 0, 600, 300) << frame << QSize() << screen << 1.0 << 1.0 << QRect(1, 10, 600, 300);
    // Unmaximised to the whole screen, as a window manager that had not framed the
    // window yet remembers it: 1366 by 768 at 100%, and at 200%.
    QTest::newRow("whole screen at 100%") << QRect(0, 0, 1366, 768) << QMargins(1, 20, 1, 5) << QSize()
                                         << QRect(0, 0, 1366, 768) << 1.0 << 1.0 << QRect(1, 20, 1364, 743);
    QTest::newRow("whole screen at 200%")
        << QRect(0, 0, 683, 384) << frame << QSize() << screen << 1.0 << 1.0 << QRect(1, 10, 681, 371);
    QTest::newRow("least size larger than the area: its frame's top left on it")
        << QRect(100, 100, 500, 300) << frame << QSize(800, 500) << screen << 1.0 << 1.0
        << QRect(1, 10, 800, 500);
    // A dialog's share leaves room for the frame: the frame does not change its size.
    QTest::newRow("a dialog's share") << QRect(0, 0, 683, 384) << frame << QSize() << screen << 0.95 << 0.95
                                      << QRect(1, 10, 648, 364);
    QTest::newRow("a dialog's share, no frame yet")
        << QRect(0, 0, 683, 384) << QMargins() << QSize() << screen << 0.95 << 0.95 << QRect(0, 0, 648, 364);
    QTest::newRow("a share of the width only, placed right")
        << QRect(300, 10, 683, 300) << frame << QSize() << screen << 2.0 / 3 << 1.0 << QRect(227, 10, 455, 300);
    QTest::newRow("least size larger than the share wins")
        << QRect(300, 100, 683, 384) << frame << QSize(660, 370) << screen << 0.95 << 0.95
        << QRect(22, 11, 660, 370);
    // A panel at the top of a second screen.
    QTest::newRow("area off the origin") << QRect(1366, 0, 1366, 768) << QMargins(1, 20, 1, 5) << QSize()
                                         << QRect(1366, 30, 1366, 738) << 1.0 << 1.0
                                         << QRect(1367, 50, 1364, 713);
    // A balloon, drawn without a frame, at its text's size.
    QTest::newRow("no frame, least size kept")
        << QRect(600, 200, 200, 100) << QMargins() << QSize(200, 100) << screen << 1.0 << 1.0
        << QRect(483, 200, 200, 100);
}

// The window, frame included, lies within the available area, where its least size
// allows.
void TestUiHelpers::geometryWithinArea()
{
    QFETCH(QRect, geometry);
    QFETCH(QMargins, frame);
    QFETCH(QSize, least);
    QFETCH(QRect, available);
    QFETCH(double, across);
    QFETCH(double, down);
    QFETCH(QRect, fitted);
    const QRect result = ::geometryWithinArea(geometry, frame, least, available, ScreenShare{across, down});
    QCOMPARE(result, fitted);
    if (least.width() <= available.width() && least.height() <= available.height())
        QVERIFY(available.contains(result.marginsAdded(frame)));
}

void TestUiHelpers::geometryWithinDesktop_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QVector<QRect>>("areas");
    QTest::addColumn<QRect>("fitted");
    const QRect left(0, 0, 1366, 768);
    const QRect right(1366, 0, 1366, 768);
    const QVector<QRect> sideBySide{left, right};
    // Over both screens, and across them: where the window manager left them, as
    // their least width grows.
    QTest::newRow("over both screens") << QRect(500, 100, 2000, 600) << QSize(1200, 500) << sideBySide
                                       << QRect(500, 100, 2000, 600);
    QTest::newRow("across both screens, least width grown")
        << QRect(900, 100, 1000, 600) << QSize(1584, 500) << sideBySide << QRect(900, 100, 1584, 600);
    QTest::newRow("wholly on the right screen") << QRect(1500, 100, 1000, 600) << QSize(900, 500) << sideBySide
                                                << QRect(1500, 100, 1000, 600);
    QTest::newRow("past the desktop's right edge: moved no further than needed")
        << QRect(1500, 100, 1604, 600) << QSize(1584, 500) << sideBySide << QRect(1127, 100, 1604, 600);
    QTest::newRow("grown below the desktop: moved up")
        << QRect(1500, 300, 1000, 400) << QSize(900, 600) << sideBySide << QRect(1500, 163, 1000, 600);
    // Moved, a window comes within the screen that holds its middle.
    QTest::newRow("wider than the desktop: onto the screen holding its middle")
        << QRect(-100, 100, 3000, 600) << QSize(800, 500) << sideBySide << QRect(1367, 100, 1364, 600);
    // A larger screen on the right, their tops in line: the desktop is no rectangle.
    const QVector<QRect> differentSizes{left, QRect(1366, 0, 1920, 1080)};
    QTest::newRow("different sizes: across them, below the smaller one")
        << QRect(1000, 100, 1000, 800) << QSize() << differentSizes << QRect(1367, 100, 1000, 800);
    QTest::newRow("different sizes: across them, within both")
        << QRect(1000, 100, 1000, 600) << QSize() << differentSizes << QRect(1000, 100, 1000, 600);
    QTest::newRow("different sizes: on the smaller one, grown below it")
        << QRect(200, 300, 1000, 600) << QSize(800, 700) << differentSizes << QRect(200, 63, 1000, 700);
    QTest::newRow("different sizes: wider than one, taller than the smaller: onto the one holding its middle")
        << QRect(200, 50, 2500, 1000) << QSize() << differentSizes << QRect(1367, 50, 1918, 1000);
    // One screen above another.
    const QVector<QRect> stacked{left, QRect(0, 768, 1366, 768)};
    QTest::newRow("stacked: over both") << QRect(100, 400, 800, 700) << QSize() << stacked
                                        << QRect(100, 400, 800, 700);
    QTest::newRow("stacked: past the lower one's bottom")
        << QRect(100, 1200, 800, 400) << QSize() << stacked << QRect(100, 1131, 800, 400);
    const QVector<QRect> stackedDifferent{QRect(0, 0, 1920, 1080), QRect(0, 1080, 1366, 768)};
    QTest::newRow("stacked, different widths: beside the narrower one")
        << QRect(1000, 900, 800, 600) << QSize() << stackedDifferent << QRect(1000, 475, 800, 600);
    // Moved up onto the smaller screen, wider than it: it fits that screen, rather
    // than going back to the larger one where it would keep its width.
    const QVector<QRect> smallerAbove{left, QRect(0, 768, 1920, 1080)};
    QTest::newRow("stacked, the smaller above: moved onto it, fits it")
        << QRect(100, 50, 1544, 600) << QSize(1266, 400) << smallerAbove << QRect(1, 50, 1364, 600);
    QTest::newRow("one screen") << QRect(400, 200, 1000, 600) << QSize() << QVector<QRect>{left}
                                << QRect(365, 163, 1000, 600);
    // Three screens in an L: a window too tall for the upper two fits the left column.
    const QVector<QRect> threeInAnL{left, right, QRect(0, 768, 1366, 768)};
    QTest::newRow("three screens in an L: down the left column")
        << QRect(1000, 400, 1200, 900) << QSize(1100, 900) << threeInAnL << QRect(165, 400, 1200, 900);
    QTest::newRow("three screens in an L: along the top")
        << QRect(1000, 100, 1500, 600) << QSize() << threeInAnL << QRect(1000, 100, 1500, 600);
    // Numbers near the limits of an int (a damaged settings file): brought back, with
    // nothing overflowing on the way.
    QTest::newRow("at the largest int") << QRect(QPoint(INT_MAX - 999, 100), QPoint(INT_MAX, 699)) << QSize()
                                        << sideBySide << QRect(1731, 100, 1000, 600);
    QTest::newRow("at the smallest int") << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MIN + 999, INT_MIN + 599))
                                         << QSize() << sideBySide << QRect(1, 20, 1000, 600);
    QTest::newRow("as large as an int allows")
        << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)) << QSize(800, 500) << sideBySide
        << QRect(1, 20, 1364, 743);
}

// The main window's rule on a desktop of several screens: within the desktop it
// stays as it is; past its edge it comes within the screen that holds its middle,
// moving no further than it must, and lies over two screens only where its least
// size is larger than that screen.
void TestUiHelpers::geometryWithinDesktop()
{
    QFETCH(QRect, geometry);
    QFETCH(QSize, least);
    QFETCH(QVector<QRect>, areas);
    QFETCH(QRect, fitted);
    const QMargins frame(1, 20, 1, 5);
    const QRect result = ::geometryWithinDesktop(geometry, frame, least, areas, WholeArea);
    QCOMPARE(result, fitted);
    QVERIFY(liesWithin(result.marginsAdded(frame), areas));
}

void TestUiHelpers::dialogKeepsToOneScreen_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QVector<QRect>>("areas");
    QTest::addColumn<QRect>("fitted");
    const QRect top(0, 0, 1366, 768);
    const QVector<QRect> stacked{top, QRect(0, 768, 1920, 1080)};
    // The lower screen begins above the left one's bottom edge: the two make a band
    // 68 pixels high across the desktop.
    const QVector<QRect> offset{top, QRect(1366, 700, 1920, 1080)};
    const QVector<QRect> sideBySide{top, QRect(1366, 0, 1366, 768)};
    QTest::newRow("offset: held whole by the left screen, not squashed across both")
        << QRect(1000, 500, 600, 500) << offset << QRect(765, 263, 600, 500);
    QTest::newRow("offset: on the left screen, stays") << QRect(300, 200, 600, 500) << offset
                                                       << QRect(300, 200, 600, 500);
    QTest::newRow("offset: across both, nearer the larger: onto it whole")
        << QRect(1200, 650, 600, 500) << offset << QRect(1367, 720, 600, 500);
    QTest::newRow("stacked: wholly on the top screen, stays") << QRect(22, 21, 596, 364) << stacked
                                                              << QRect(22, 21, 596, 364);
    QTest::newRow("stacked: across both, onto the nearer whole")
        << QRect(100, 600, 600, 400) << stacked << QRect(100, 788, 600, 400);
    QTest::newRow("stacked: taller than the top screen holds, whole on the lower")
        << QRect(100, 50, 600, 900) << stacked << QRect(100, 788, 600, 900);
    QTest::newRow("stacked: no screen holds it whole, shrunk where it is")
        << QRect(100, 50, 600, 1100) << stacked << QRect(100, 34, 600, 729);
    QTest::newRow("side by side: across both, onto the nearer whole")
        << QRect(1000, 100, 600, 400) << sideBySide << QRect(765, 100, 600, 400);
}

// A dialog reopens where it was left on one screen; one that a screen can hold whole
// is neither shrunk nor spread over two screens to stay nearer: of the screens that
// hold it whole, it goes onto the nearest.
void TestUiHelpers::dialogKeepsToOneScreen()
{
    QFETCH(QRect, geometry);
    QFETCH(QVector<QRect>, areas);
    QFETCH(QRect, fitted);
    const QMargins frame(1, 20, 1, 5);
    const QRect result =
        ::geometryWithinDesktop(geometry, frame, QSize(300, 30), areas, DialogShare, LeastSize::GivesWay);
    QCOMPARE(result, fitted);
    const QRect outer = result.marginsAdded(frame);
    QVERIFY(std::any_of(areas.cbegin(), areas.cend(), [&outer](const QRect &area) { return area.contains(outer); }));
}

// The same on desktops of two or three screens of random sizes, side by side or one
// below another at random offsets: the dialog ends on one screen, and keeps its size
// wherever one screen can hold it whole.
void TestUiHelpers::dialogOnRandomDesktops()
{
    QRandomGenerator random(122);
    const QMargins frame(1, 20, 1, 5);
    const auto bounded = [&random](int low, int high) { return low + int(random.bounded(high - low + 1)); };
    for (int desktop = 0; desktop < 400; ++desktop) {
        QVector<QRect> areas{QRect(0, 0, bounded(640, 2560), bounded(480, 1440))};
        const int screens = bounded(2, 3);
        while (areas.size() < screens) {
            const QRect &last = areas.last();
            const QSize size(bounded(640, 2560), bounded(480, 1440));
            // Beside the last one, or below it, lined up anywhere along its edge.
            const QPoint at = random.bounded(2) == 0
                                  ? QPoint(last.right() + 1, bounded(last.top() - size.height() + 1, last.bottom()))
                                  : QPoint(bounded(last.left() - size.width() + 1, last.right()), last.bottom() + 1);
            const QRect area(at, size);
            if (std::none_of(areas.cbegin(), areas.cend(), [&area](const QRect &a) { return a.intersects(area); }))
                areas.append(area);
        }
        QRect span;
        for (const QRect &area : areas)
            span |= area;
        for (int dialog = 0; dialog < 20; ++dialog) {
            const QSize size(bounded(200, 1600), bounded(100, 1200));
            const QRect geometry(QPoint(bounded(span.left() - 200, span.right()), bounded(span.top() - 100, span.bottom())),
                                 size);
            const QRect result =
                ::geometryWithinDesktop(geometry, frame, QSize(150, 40), areas, DialogShare, LeastSize::GivesWay);
            const QRect outer = result.marginsAdded(frame);
            const auto holds = [&](const QRect &area) {
                const QSize most = largestSizeInArea(area, frame, DialogShare);
                return size.width() <= most.width() && size.height() <= most.height();
            };
            const QString what = QStringLiteral("%1x%2 at %3,%4 on %5 screens, fitted %6x%7 at %8,%9")
                                     .arg(size.width()).arg(size.height()).arg(geometry.x()).arg(geometry.y())
                                     .arg(areas.size()).arg(result.width()).arg(result.height()).arg(result.x())
                                     .arg(result.y());
            QVERIFY2(std::any_of(areas.cbegin(), areas.cend(), [&outer](const QRect &a) { return a.contains(outer); }),
                     qPrintable(what));
            if (std::any_of(areas.cbegin(), areas.cend(), holds))
                QVERIFY2(result.size() == size, qPrintable(what));
        }
    }
}

namespace {

// Two screens at 200%, as Qt 5 gives them: 1366 by 768 at 0,0 and a primary 1920 by
// 1080 on its right, each counted from its top left in the platform's pixels, so
// that they lie apart in Qt's: the smaller one is 683 wide, the larger begins at 1366.
const QVector<DesktopScreen> &mixedAt200()
{
    static const QVector<DesktopScreen> screens{{QRect(1366, 0, 960, 540), QRect(1366, 0, 960, 540), 2.0},
                                                {QRect(0, 0, 683, 384), QRect(0, 0, 683, 384), 2.0}};
    return screens;
}
constexpr int Larger = 0;
constexpr int Smaller = 1;

// A rectangle in the pixels of the screen at index in, in the platform's.
QRect platformPixels(const QRect &rect, int in)
{
    const DesktopScreen &screen = mixedAt200()[in];
    const QPoint origin = screen.geometry.topLeft();
    return {origin + (rect.topLeft() - origin) * screen.ratio, rect.size() * screen.ratio};
}

} // namespace

void TestUiHelpers::screensOfDifferentSizesAt200_data()
{
    QTest::addColumn<int>("on");          // the screen in whose pixels the window's geometry is
    QTest::addColumn<QRect>("geometry");  // in those pixels
    QTest::addColumn<QRect>("platform");  // where it comes to lie, in the platform's pixels
    QTest::addColumn<bool>("dialog");     // a dialog's share, its parts giving way
    // Framed as at 200% (a title bar and borders of half as many pixels).
    // Its middle on the smaller screen, the window comes onto it whole.
    QTest::newRow("over the hole below the smaller screen: onto it")
        << Smaller << QRect(1, 10, 958, 527) << QRect(2, 20, 1362, 742) << false;
    QTest::newRow("partly over the hole: onto the smaller screen")
        << Smaller << QRect(51, 60, 898, 437) << QRect(2, 20, 1362, 742) << false;
    QTest::newRow("on the smaller screen: stays")
        << Smaller << QRect(100, 50, 400, 250) << QRect(200, 100, 800, 500) << false;
    QTest::newRow("across both, within both: stays")
        << Smaller << QRect(500, 50, 400, 250) << QRect(1000, 100, 800, 500) << false;
    QTest::newRow("on the larger screen: stays")
        << Larger << QRect(1400, 100, 500, 300) << QRect(1434, 200, 1000, 600) << false;
    QTest::newRow("past the larger screen's right edge: moved back")
        << Larger << QRect(2000, 100, 500, 300) << QRect(2284, 200, 1000, 600) << false;
    // A dialog reopened on the smaller screen, grown to its parts before they scroll.
    QTest::newRow("a dialog taller than the smaller screen: stays on it")
        << Smaller << QRect(44, 13, 596, 590) << QRect(88, 26, 1192, 728) << true;
    QTest::newRow("a dialog on the larger screen: stays")
        << Larger << QRect(1367, 11, 596, 513) << QRect(1368, 22, 1192, 1026) << true;
}

// A window at 200% on screens of different sizes keeps within them as at 100%: it
// is fitted to the desktop in the pixels of its own screen, where the screens meet,
// and placed in those of the screen it comes to lie on, where Qt places it. A dialog
// whose parts give way stays on its screen.
void TestUiHelpers::screensOfDifferentSizesAt200()
{
    QFETCH(int, on);
    QFETCH(QRect, geometry);
    QFETCH(QRect, platform);
    QFETCH(bool, dialog);
    const QVector<DesktopScreen> &screens = mixedAt200();
    const QMargins frame(1, 10, 1, 3);
    QCOMPARE(screenOfPlacedFrame(geometry.marginsAdded(frame), screens), on);
    const QRect fitted = ::geometryWithinDesktop(geometry, frame, QSize(), areasInPixelsOf(screens, on),
                                                 dialog ? DialogShare : WholeArea,
                                                 dialog ? LeastSize::GivesWay : LeastSize::Holds);
    const QRect placed = inPixelsOfItsScreen(fitted, screens, on);
    // Qt shows it on the screen that holds its middle, in whose pixels it now is.
    const int shownOn = screenOfPlacedFrame(placed.marginsAdded(frame), screens);
    QVERIFY(shownOn >= 0);
    QCOMPARE(platformPixels(placed, shownOn), platform);
    // The whole frame within the screens.
    QVERIFY(liesWithin(platformPixels(placed.marginsAdded(frame), shownOn),
                       {platformPixels(screens[Smaller].available, Smaller),
                        platformPixels(screens[Larger].available, Larger)}));
}

// The desktop's largest rectangles follow its screens: a screen added or taken
// away, or its available area changed, and a window is fitted to the new desktop.
void TestUiHelpers::desktopFollowsItsScreens()
{
    const QMargins frame(1, 20, 1, 5);
    const QRect left(0, 0, 1366, 768);
    const QRect right(1366, 0, 1366, 768);
    const QRect third(2732, 0, 1366, 768);
    const QRect onTheRight(1500, 100, 1000, 600);
    const QRect overTheEdge(2500, 100, 1000, 600);
    const auto fit = [&frame](const QRect &geometry, const QVector<QRect> &areas) {
        return ::geometryWithinDesktop(geometry, frame, QSize(), areas, WholeArea);
    };
    QCOMPARE(fit(onTheRight, {left, right}), onTheRight);
    QCOMPARE(fit(overTheEdge, {left, right}), QRect(1731, 100, 1000, 600));
    // A third screen on the right.
    QCOMPARE(fit(overTheEdge, {left, right, third}), overTheEdge);
    QVERIFY(liesWithin(overTheEdge.marginsAdded(frame), {left, right, third}));
    // A panel along the right screen's bottom.
    QCOMPARE(fit(onTheRight, {left, QRect(1366, 0, 1366, 700)}), QRect(1500, 95, 1000, 600));
    // The right screen gone.
    QCOMPARE(fit(onTheRight, {left}), QRect(365, 100, 1000, 600));
    QVERIFY(!liesWithin(onTheRight.marginsAdded(frame), {left}));
    // And back.
    QCOMPARE(fit(overTheEdge, {left, right}), QRect(1731, 100, 1000, 600));
    QVERIFY(!liesWithin(overTheEdge.marginsAdded(frame), {left, right}));
}

void TestUiHelpers::damagedGeometryIsNotRestored_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("geometry");
    const QRect sound(100, 100, 300, 200);
    const QRect framed = sound.marginsAdded(QMargins(1, 20, 1, 5));
    QTest::newRow("at the largest int") << QRect(QPoint(INT_MAX - 301, INT_MAX - 225), QPoint(INT_MAX, INT_MAX))
                                        << QRect(QPoint(INT_MAX - 300, INT_MAX - 205), QPoint(INT_MAX - 1, INT_MAX - 5));
    QTest::newRow("at the smallest int") << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MIN + 301, INT_MIN + 225))
                                         << QRect(QPoint(INT_MIN + 1, INT_MIN + 20), QPoint(INT_MIN + 300, INT_MIN + 219));
    QTest::newRow("from the smallest int to the largest") << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX))
                                                          << QRect(QPoint(INT_MIN + 1, INT_MIN + 20), QPoint(INT_MAX - 1, INT_MAX - 5));
    QTest::newRow("wider than any screen") << QRect(QPoint(99, 80), QPoint(INT_MAX, 304))
                                           << QRect(QPoint(100, 100), QPoint(INT_MAX - 1, 299));
    QTest::newRow("just larger than the largest window")
        << QRect(QPoint(0, 0), QPoint(QWIDGETSIZE_MAX + 1, 304)) << QRect(QPoint(1, 20), QPoint(QWIDGETSIZE_MAX, 299));
    QTest::newRow("negative size") << QRect(QPoint(401, 304), QPoint(99, 80)) << QRect(QPoint(400, 299), QPoint(100, 100));
    QTest::newRow("the frame alone damaged") << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)) << sound;
    QTest::newRow("the window alone damaged") << framed << QRect(QPoint(INT_MAX - 300, 100), QPoint(INT_MAX, 299));
}

// A stored geometry that no desktop can hold (a damaged settings file) is not
// restored: the window opens as the first time, over its parent at its natural size.
void TestUiHelpers::damagedGeometryIsNotRestored()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, geometry);
    TestSettings test;
    test.store()->QSettings::setValue("prefs_window_geometry", storedGeometry(frame, geometry));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton("OK"));
    window.resize(700, 500);
    QVERIFY(!restoreSavedGeometry(&window, test.store()->QSettings::value("prefs_window_geometry").toByteArray()));
    QCOMPARE(window.size(), QSize(700, 500));
    QVERIFY(!window.testAttribute(Qt::WA_Moved));

    restoreWidgetGeometry(&window, "prefs_window_geometry", true);
    QCOMPARE(window.size(), window.sizeHint());
    QVERIFY(!window.testAttribute(Qt::WA_Moved));
    fitWindowToScreen(&window, DialogShare, LeastSize::GivesWay);
    QVERIFY(window.screen()->availableGeometry().contains(window.geometry()));
}

void TestUiHelpers::geometryUnsavedIsAdjusted()
{
    TestSettings test;
    QWidget widget;
    auto *layout = new QVBoxLayout(&widget);
    layout->addWidget(new QPushButton("OK"));
    widget.resize(700, 500);
    restoreWidgetGeometry(&widget, "value_setting_window_geometry", true);
    QCOMPARE(widget.size(), widget.sizeHint());
    restoreWidgetGeometry(nullptr, "value_setting_window_geometry", true);
}

void TestUiHelpers::sizes()
{
    QWidget widget;
    auto *layout = new QVBoxLayout(&widget);
    layout->addWidget(new QPushButton("OK"));
    QCOMPARE(availableScreenHeight(&widget), widget.screen()->availableSize().height());
    QCOMPARE(availableScreenHeight(nullptr), 0);
    QCOMPARE(sizeHintHeight(&widget), widget.sizeHint().height());
    QFont font = widget.font();
    font.setPointSize(8);
    widget.setFont(font);
    QCOMPARE(placeholderFont(&widget).pointSize(), 12);
    font.setPointSize(14);
    widget.setFont(font);
    QCOMPARE(placeholderFont(&widget).pointSize(), 14);
}

void TestUiHelpers::placeholderText()
{
    PlaceholderView view;
    view.resize(300, 200);
    view.setAutoFillBackground(true);
    const QImage blank = view.grab().toImage();
    view.text = QStringLiteral("Drop files here");
    const QImage plain = view.grab().toImage();
    QVERIFY(plain != blank);
    view.boxed = true;
    const QImage boxed = view.grab().toImage();
    // Just inside the box's left end, left of the text: grey only when boxed.
    const QFontMetrics metrics(placeholderFont(&view));
    const int boxWidth = int(metrics.horizontalAdvance(view.text) + 0.4 * metrics.height());
    const QPoint inBox(view.rect().center().x() - boxWidth / 2 + 3, view.rect().center().y());
    QCOMPARE(plain.pixelColor(inBox), blank.pixelColor(inBox));
    QVERIFY(boxed.pixelColor(inBox) != blank.pixelColor(inBox));
    QCOMPARE(boxed.pixelColor(2, 2), blank.pixelColor(2, 2));
    view.text.clear();
    QCOMPARE(view.grab().toImage(), blank);
}

void TestUiHelpers::fileDialogOptions()
{
    QCOMPARE(::fileDialogOptions(QFileDialog::ShowDirsOnly), QFileDialog::Options(QFileDialog::ShowDirsOnly));
    TestSettings test;
    QCOMPARE(::fileDialogOptions(), QFileDialog::Options());
    test.store()->setUseNativeFileDialogs(false);
    QCOMPARE(::fileDialogOptions(QFileDialog::ShowDirsOnly),
             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void TestUiHelpers::saveDialogAddsExtension()
{
    TestSettings test;
    test.store()->setUseNativeFileDialogs(false);
    const QString filters = QStringLiteral("CSV files (*.csv);;Text files (*.txt)");
    for (const char *typed : {"report", "notes.txt"}) {
        onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            chooseFileInShownDialog(dialog, test.dir() + "/" + typed);
        });
        QString selected = QStringLiteral("CSV files (*.csv)");
        const QString chosen = getSaveFileName(nullptr, "Save", test.dir(), filters, &selected);
        QCOMPARE(chosen, test.dir() + (qstrcmp(typed, "report") == 0 ? "/report.csv" : "/notes.txt"));
    }
    onNextModal([](QWidget *modal) { QMetaObject::invokeMethod(modal, "reject"); });
    QCOMPARE(getSaveFileName(nullptr, "Save", test.dir(), filters, nullptr), QString());
}

QTEST_MAIN(TestUiHelpers)
#include "tst_uihelpers.moc"
