/*
 * Builds the process-wide state in the constructor, hands it out while the program runs and takes
 * it down in the destructor. The active preferences store is reached from elsewhere through
 * registerSettings, so whoever replaces m_settings registers the new store too. Events pass
 * through notify, which turns an escaping exception into an exit code and a request to stop
 * processing. Long runs re-enter the event loop through processEvents, installed as the event
 * pump. The free functions and path helpers work out fonts and folders in the one form the rest of
 * the program expects.
 */
#include "app/application.h"

#include "app/mainwindow.h"
#include "app/programstyle.h"
#include "app/runlog.h"
#include "core/codecnames.h"
#include "core/paths.h"
#include "core/ui/eventloopturn.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "graph/maxmemoryexception.h"
#include "graph/node.h"
#include "graph/nodeprogress.h"
#include "graph/undoguard.h"
#include "settings/colors.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "transforms/other/unittables.h"
#include "transforms/transformregistry.h"

#include <QAbstractSpinBox>
#include <QDebug>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>

namespace {
// Held from start-up so that the exception handling has memory to report with.
constexpr int MemoryReserveBytes = 262144;

QString withTrailingSeparator(const QString &path)
{
    QString native = QDir::toNativeSeparators(path);
    // Changes its argument in place, hence the local copy.
    ensureTrailingSeparator(native);
    return native;
}
}

QString productName()
{
    return QStringLiteral("Quarrow");
}

QString supportEmailAddress()
{
    return QStringLiteral("support@quarrow.example");
}

Application *app()
{
    // Null also when the running instance is a plain QApplication, so callers that may run without
    // this class have to check.
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QFont systemMessageFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A font sized in pixels reports no positive point size. It is converted at the screen's
    // density: 16 pixels at 96 dpi become 16 * 72 / 96 = 12 points. Without a screen 96 dpi is
    // assumed, and the result is kept at 1 or more because a point size must be positive.
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        font.setPointSize(qMax(1, qRound(font.pixelSize() * 72.0 / dpi)));
    }
    return font;
}

QFont uiFontFor(const QFont &messageFont)
{
    QFont font = messageFont;
    // A 9-point font becomes 10 and a 9.5-point one 10.5, while 10 stays as it is. A font sized in
    // pixels reports -1 and is left alone by the first test.
    if (font.pointSizeF() > 0 && font.pointSizeF() < 10)
        font.setPointSizeF(font.pointSizeF() + 1);
    return font;
}

QString lastFolderOf(const QString &filePath)
{
    // The last part of the path is taken for a file name, whether or not such a file exists. A
    // folder passed without a trailing separator therefore yields its parent.
    const QString dir = QFileInfo(filePath).absolutePath();
    if (QFileInfo(dir).isDir())
        return withTrailingSeparator(dir);
    return withTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_memoryReserve(new char[MemoryReserveBytes])
    , m_appDir(QCoreApplication::applicationDirPath())
{
    const QFont messageFont = systemMessageFont();
    QApplication::setFont(messageFont);
    m_uiFont = uiFontFor(messageFont);
    registerDefaultUiFont(m_uiFont);

    setAttribute(Qt::AA_UseHighDpiPixmaps);
    setStyle(new ProgramStyle);

    // The store is opened and registered before the steps below: the default locale is read from
    // it.
    m_settings = openSettingsStore(m_appDir.absolutePath());
    registerSettings(m_settings.get());
    m_colors = std::make_unique<Colors>();
    QLocale::setDefault(m_settings->locale());

    // Runs let the event loop turn through the application: the heart beats.
    setEventPump([] { app()->processEvents(); });
    buildUnitMap();
    makePrototypes();
    makeCodecNames();
}

// The pump and the registered store are withdrawn before the objects behind them go, so neither
// registration outlives its target. The prototypes are held as raw pointers and have to be deleted
// by hand.
Application::~Application()
{
    m_memoryReserve.reset();
    setEventPump(nullptr);
    registerSettings(nullptr);
    m_settings.reset();
    m_colors.reset();
    while (!m_prototypes.isEmpty())
        delete m_prototypes.takeLast();
    // Holds each path tempFilePath gave out. For one that was never written, remove just fails and
    // the loop goes on.
    for (const QString &path : qAsConst(m_tempFiles))
        QFile::remove(path);
}

void Application::makePrototypes()
{
    // The registry makes them in type order; users find them by name.
    m_prototypes = createTransformPrototypes();
    // Stable, so transforms with equal display names keep the registry's order.
    std::stable_sort(m_prototypes.begin(), m_prototypes.end(),
                     [](const Transform *a, const Transform *b) { return a->displayName() < b->displayName(); });
}

void Application::makeCodecNames()
{
    m_codecNames = availableCodecNames();
}

QColor Application::color(int role) const
{
    return m_colors->color(role);
}

QFont Application::monospaceFont() const
{
    return dataFontFor(m_uiFont);
}

void Application::setLastDocumentDir(const QString &filePath)
{
    m_lastDocumentDir = lastFolderOf(filePath);
}

void Application::setLastDataDir(const QString &filePath)
{
    m_lastDataDir = lastFolderOf(filePath);
}

void Application::setLastOutputDataDir(const QString &filePath)
{
    m_lastOutputDataDir = lastFolderOf(filePath);
}

QString Application::portableIniPath() const
{
    return QDir::toNativeSeparators(portableSettingsPath(m_appDir.absolutePath()));
}

QString Application::executableDirectory()
{
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString Application::appDirectory() const
{
    return withTrailingSeparator(m_appDir.absolutePath());
}

QString Application::tempFilePath(const QString &extension)
{
    // Counts from 1 on each call and takes the first name with no file behind it: if quarrow_1.csv
    // and quarrow_2.csv exist, "csv" gives quarrow_3.csv. The extension is passed without its dot.
    for (int n = 1;; ++n) {
        const QString candidate = QDir::toNativeSeparators(
            QStringLiteral("%1/%2_%3.%4").arg(QDir::tempPath(), QStringLiteral("quarrow")).arg(n).arg(extension));
        if (!QFileInfo::exists(candidate)) {
            m_tempFiles.append(candidate);
            return candidate;
        }
    }
}

Transform *Application::transformPrototype(const QString &typeName) const
{
    return prototypeByTypeName(m_prototypes, typeName);
}

void Application::processEvents()
{
    emit heartBeat();
    turnEventLoop();
}

// Values under the same key are overwritten; keys found only in the target stay there.
void Application::copySettings(QSettings *from, QSettings *to)
{
    const QStringList keys = from->allKeys();
    for (const QString &key : keys)
        to->setValue(key, from->value(key));
}

bool Application::usePortableSettings()
{
    WaitCursor busy;
    auto portable = std::make_unique<Settings>(portableIniPath());
    // Tested before anything is touched, so a refusal leaves the current store active and
    // unchanged.
    if (!portable->isWritable())
        return false;
    // Has to come before the copy, which reads the old store's keys and would miss values still
    // pending.
    m_settings->storePendingValues();
    copySettings(m_settings.get(), portable.get());
    portable->sync();
    // The assignment destroys the old store, so the new one is registered straight after. A
    // Settings pointer fetched before this call is no longer valid.
    m_settings = std::move(portable);
    registerSettings(m_settings.get());
    return true;
}

void Application::useRegistrySettings()
{
    WaitCursor busy;
    auto user = std::make_unique<Settings>();
    m_settings->storePendingValues();
    copySettings(m_settings.get(), user.get());
    user->sync();
    m_settings = std::move(user);
    registerSettings(m_settings.get());
    // Comes last: by now the values have been copied to the user's store and synced, and the
    // previous store object is gone.
    QFile::remove(portableIniPath());
}

namespace {
// The text field a key event types into: the field it is sent to, or the field
// whose key is being handled when that one passes it on (a spin box to its line
// edit). Null for every other event, also one handled in the middle of a key's.
QObject *typingFieldOf(QObject *receiver, const QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod)
        return nullptr;
    if (QObject *outer = TypingScope::field())
        return outer;
    // The casts also accept subclasses, such as QSpinBox. QPlainTextEdit does not derive from
    // QTextEdit, so both are tested.
    if (qobject_cast<QLineEdit *>(receiver) || qobject_cast<QAbstractSpinBox *>(receiver)
        || qobject_cast<QPlainTextEdit *>(receiver) || qobject_cast<QTextEdit *>(receiver))
        return receiver;
    return nullptr;
}
}

// The handlers go from the particular to the general: std::bad_alloc is a std::exception and would
// end in that handler if it stood lower. After a caught exception the result is true, so the event
// counts as handled and is not offered to anyone else.
bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        // Keys typed into one field make one undo step.
        const TypingScope typing(typingFieldOf(receiver, event));
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // Ends the process on the spot: handleFatalException is not entered, and no destructors
        // run.
        std::abort();
    } catch (const RunEnded &end) {
        // A command-line run ended inside an event handler: the exception cannot
        // cross the event loop, so the run learns of it when its processing returns.
        stopProcessingRequested = true;
        m_fatalExitCode = end.exitCode();
        QCoreApplication::exit(end.exitCode());
    } catch (const MaxMemoryException &) {
        handleFatalException(1, QStringLiteral("Maximum memory exceeded"),
                             QStringLiteral("%1 has exceeded the memory allocation set in 'Preferences' and will close.")
                                 .arg(productName()));
    } catch (const std::exception &exception) {
        handleFatalException(2, QStringLiteral("exception: %1").arg(QString::fromLocal8Bit(exception.what())),
                             QStringLiteral("%1 has to close due to an exception. Please contact support at %2.")
                                 .arg(productName(), supportEmailAddress()));
    } catch (...) {
        handleFatalException(3, QStringLiteral("exception"),
                             QStringLiteral("%1 has to close. Please contact support at %2.")
                                 .arg(productName(), supportEmailAddress()));
    }
    return true;
}

// The order matters. The reserve of 256 KB and the nodes' data are given up first, so that the
// report and the recovery copy have memory to work with. The exit is requested last, once both are
// done. A second call finds the reserve already empty, which reset accepts.
void Application::handleFatalException(int exitCode, const QString &logText, const QString &messageText)
{
    m_memoryReserve.reset();
    // A run under way ends at its next check instead of going on after the error.
    stopProcessingRequested = true;
    // Null when there is no main window yet; the error is then still reported in a box, but no
    // recovery copy is made.
    auto *window = qobject_cast<MainWindow *>(mainWindow());
    if (window)
        window->releaseNodeData();
    if (window && window->isCommandLineMode()) {
        // Nobody is there to press OK.
        window->runLog().warning(logText);
        window->runLog().warning(messageText);
    } else {
        qCWarning(programMessages).noquote() << logText;
        criticalBox(nullptr, messageText);
    }
    if (window)
        window->saveEmergencyRecovery();
    m_fatalExitCode = exitCode;
    QCoreApplication::exit(exitCode);
}
