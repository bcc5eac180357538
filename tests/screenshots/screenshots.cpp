// Pictures of the window for people to look at (run by scripts/screenshots.sh, not
// by ctest): the canvas and the whole main window with each example document open
// and run, every kind of item pane and every dialog (windowpictures.h), in the
// light and the dark appearance, saved as PNG files into the folder given on the
// command line. A second argument is added to every file name (the script passes
// "200" for the run at twice the scale).
//
//     screenshots <folder> [suffix]
//     screenshots --sheet <sheet.png> <columns> <cell width> <picture.png>...
#include "app/application.h"
#include "app/autorecovery.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "core/ui/dialogservice.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/transformnode.h"
#include "settings/settings.h"
#include "tests/app/isolatedapplication.h"
#include "tests/screenshots/pictures.h"
#include "tests/screenshots/windowpictures.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

// The examples with their data, copied so that their outputs are written there.
bool copyExamples(const QString &to)
{
    const QDir from(QStringLiteral(EXAMPLES_DIR));
    for (const QString &name : from.entryList({"*.csv", "*.transform"}, QDir::Files)) {
        if (!QFile::copy(from.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

// Each data item's bar shows its share of the time the run took.
void showTimingProfile(GraphScene *scene)
{
    qint64 total = 0;
    for (const Node *node : scene->nodes())
        if (node->isDataNode() && node->status() == Node::UpToDate)
            total += node->processingTime();
    for (Node *node : scene->nodes()) {
        if (node->isDataNode() && node->status() == Node::UpToDate)
            node->showTimingBar(total > 0 ? double(node->processingTime()) / double(total) : 0.0);
    }
}

// Hovers the node: its outline thickens and its connect button shows.
void hover(GraphPane *pane, Node *node)
{
    const QPoint at = pane->mapFromScene(node->mapToScene(90, 20));
    QMouseEvent move(QEvent::MouseMove, at, pane->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &move);
}

// The size the window takes at its first start on a common monitor.
const QSize windowSize(1400, 900);

bool save(MainWindow &window, const QString &path)
{
    QCoreApplication::processEvents();
    return window.graphPane()->grab().save(path);
}

// The whole window: menus, toolbar, panes and status bar, once the item pane shows
// its editor and the progress bar has made way for the memory label.
bool saveWindow(MainWindow &window, const QString &path)
{
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return window.grab().save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTextStream err(stderr);
    if (argc > 5 && qstrcmp(argv[1], "--sheet") == 0) {
        QGuiApplication application(argc, argv);
        QStringList files;
        for (int i = 5; i < argc; ++i)
            files.append(QString::fromLocal8Bit(argv[i]));
        return saveContactSheet(QString::fromLocal8Bit(argv[2]), files, atoi(argv[3]), atoi(argv[4])) ? 0 : 1;
    }
    if (argc < 2) {
        err << "usage: screenshots <folder> [suffix]\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString suffix = argc > 2 ? QLatin1Char('-') + QString::fromLocal8Bit(argv[2]) : QString();
    // The window reads the program's arguments: it is to open nothing by itself.
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot make " << folder.path() << "\n";
        return 1;
    }
    QTemporaryDir examples;
    if (!copyExamples(examples.path())) {
        err << "cannot copy the examples\n";
        return 1;
    }

    Settings *store = app()->settings();
    store->setOpenAutoRun(AutoRunLeaveEnabled);
    // No update check over the network while the pictures are drawn.
    store->setLastUpdatedCheck(QDate::currentDate());
    // The locale the examples were saved in, so that opening them asks nothing.
    store->setLocale(QLocale(QStringLiteral("en_US")));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    int failures = 0;
    for (const QString &appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        Pictures pictures(folder, appearance, suffix, err);
        const bool dark = appearance == QLatin1String("dark");
        store->setUiTheme(dark ? AppearanceDark : AppearanceLight);
        store->setColorScheme(dark ? ColorThemeDark : ColorThemeModern);
        {
            MainWindow window; // nothing open: the hint
            window.resize(windowSize);
            if (!save(window, folder.filePath(QStringLiteral("canvas-empty-%1%2.png").arg(appearance, suffix))))
                ++failures;
            if (!saveWindow(window, folder.filePath(QStringLiteral("window-empty-%1%2.png").arg(appearance, suffix))))
                ++failures;
        }
        for (const QString &document : {QStringLiteral("people"), QStringLiteral("sales")}) {
            MainWindow window;
            window.resize(windowSize);
            // Nobody is there to answer: questions are printed and take their default,
            // dialogs are drawn and cancelled. (The window installs its own service.)
            PictureDialogs dialogs(pictures);
            if (!window.loadDocument(QDir(examples.path()).filePath(document + QStringLiteral(".transform")))) {
                err << "cannot open " << document << "\n";
                ++failures;
                continue;
            }
            const QString name = QStringLiteral("canvas-%1-%2%3.png").arg(document, appearance, suffix);
            if (!save(window, folder.filePath(name)))
                ++failures;
            if (document == QLatin1String("sales")) {
                showTimingProfile(window.scene());
                QList<Node *> nodes = window.scene()->nodes();
                if (!nodes.isEmpty())
                    hover(window.graphPane(), nodes.last());
                const QString timing = QStringLiteral("canvas-sales-timing-hover-%1%2.png").arg(appearance, suffix);
                if (!save(window, folder.filePath(timing)))
                    ++failures;
                window.removeTimingBars();
                // The first transform's pane on the right.
                const QList<TransformNode *> transforms = window.scene()->transformNodes();
                if (!transforms.isEmpty()) {
                    window.scene()->clearSelection();
                    transforms.constLast()->setSelected(true);
                }
                const QString whole = QStringLiteral("window-sales-%1%2.png").arg(appearance, suffix);
                if (!saveWindow(window, folder.filePath(whole)))
                    ++failures;
                saveMenus(window, pictures);
                savePanes(window, pictures, dialogs, examples.path());
                saveDialogs(window, pictures, dialogs, examples.path());
            }
            // The next window is not to offer this one's diagram back.
            window.setWindowModified(false);
            if (window.autoRecovery())
                window.autoRecovery()->remove();
        }
        failures += pictures.failures();
    }
    return failures == 0 ? 0 : 1;
}
