#pragma once

#include "app/application.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// The application of a test program, made as the program makes it but with the
// user's preferences and temporary files moved into a folder of the test. The
// application sees the arguments given; the test runner gets the real ones.
class IsolatedApplication
{
public:
    IsolatedApplication(int argc, char **argv) : m_argc(argc)
    {
        // A portable preferences file left beside the test by an earlier run would
        // be taken for the user's choice.
        QFile::remove(QFileInfo(QFile::decodeName(argv[0])).absoluteDir().filePath(QStringLiteral("quarrow.ini")));
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("user")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("user")));
        m_application = std::make_unique<Application>(m_argc, argv);
        // No first-start window in front of the window under test.
        m_application->settings()->QSettings::setValue(QStringLiteral("show_getting_started"), false);
        // Nor an update check reaching for the network and answering with a message
        // box while a later window of the test is open.
        m_application->settings()->QSettings::setValue(QStringLiteral("auto_update_interval"), 3);
        // Nor a browser opened at the end of this version's first session.
        m_application->settings()->showInstallPage();
    }

private:
    QTemporaryDir m_dir; // first made, last gone
    int m_argc;
    std::unique_ptr<Application> m_application;
};
