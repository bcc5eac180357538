#pragma once

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QList>
#include <QStringList>

#include <memory>

class Colors;
class QColor;
class QSettings;
class Settings;
class Transform;

// The application object: owns what lives as long as the process (preferences,
// colours, fonts, one prototype of every transform, the text encodings, the last
// folders of the file dialogs, temporary files and a memory reserve), and ends the
// program in order when an exception escapes an event handler.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    // Fetch it each time: the preferences dialog can replace the store.
    Settings *settings() const { return m_settings.get(); }
    Colors *colors() const { return m_colors.get(); }
    QColor color(int role) const;

    // The message font, one point larger when it is below 10 points.
    QFont defaultFont() const { return m_uiFont; }
    QFont monospaceFont() const;

    // Folders of the file dialogs, native with a trailing separator; empty until set.
    // The panes reach the output folder by name (panes/outputfolder.h).
    QString lastDocumentDir() const { return m_lastDocumentDir; }
    QString lastDataDir() const { return m_lastDataDir; }
    Q_INVOKABLE QString lastOutputDataDir() const { return m_lastOutputDataDir; }
    // Each keeps the folder of the path (the Documents folder when it is gone).
    void setLastDocumentDir(const QString &filePath);
    Q_INVOKABLE void setLastDataDir(const QString &filePath);
    Q_INVOKABLE void setLastOutputDataDir(const QString &filePath);

    QString portableIniPath() const;
    static QString executableDirectory();
    QString appDirectory() const;

    // A path in the temporary folder that no file has yet; it is deleted, if it was
    // written, when the application ends. The file is not created.
    QString tempFilePath(const QString &extension);

    // The prototype stored under typeName in documents (exact match), or null.
    Transform *transformPrototype(const QString &typeName) const;
    // Sorted by display name; the application keeps ownership.
    QList<Transform *> transformPrototypes() const { return m_prototypes; }
    QStringList codecNames() const { return m_codecNames; }

    // Emits heartBeat, then lets every pending event run (turnEventLoop). A run
    // calls this so that the window shows it is alive and Stop is seen.
    void processEvents();

    // Moves the preferences to the ini file beside the program; false, changing
    // nothing, when that file cannot be written.
    bool usePortableSettings();
    // Moves the preferences back to the user's settings file and deletes the ini file.
    void useRegistrySettings();
    static void copySettings(QSettings *from, QSettings *to);

    bool notify(QObject *receiver, QEvent *event) override;

    // The exit code of the last exception that ended the program in an event
    // handler (1 memory limit, 2 a standard exception, 3 anything else, or the code
    // of a command-line run that ended there); 0 while none did. A command-line run
    // has no event loop to end, so it checks this.
    int fatalExitCode() const { return m_fatalExitCode; }

signals:
    void heartBeat();

private:
    void handleFatalException(int exitCode, const QString &logText, const QString &messageText);
    void makePrototypes();
    void makeCodecNames();

    std::unique_ptr<char[]> m_memoryReserve;
    QDir m_appDir;
    QFont m_uiFont;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Colors> m_colors;
    QList<Transform *> m_prototypes;
    QStringList m_codecNames;
    QString m_lastDocumentDir;
    QString m_lastDataDir;
    QString m_lastOutputDataDir;
    QStringList m_tempFiles;
    int m_fatalExitCode = 0;
};

// The running application; null when there is none.
Application *app();

QString productName();
QString supportEmailAddress();

// The platform's message font as a point-sized font.
QFont systemMessageFont();
// The user-interface font of a message font: one point larger below 10 points.
QFont uiFontFor(const QFont &messageFont);
// The folder of a file path as the last-folder fields keep it.
QString lastFolderOf(const QString &filePath);
