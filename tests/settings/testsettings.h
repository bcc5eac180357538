#pragma once

#include "settings/settings.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

// A preferences store on an ini file in a temporary folder, registered as the
// application's while it lives (the one registered before comes back after). The
// user's own settings file is moved into the folder as well, so no test ever
// writes to the real one.
class TestSettings
{
public:
    TestSettings()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userDir());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userDir());
        m_store = std::make_unique<Settings>(iniPath());
        registerSettings(m_store.get());
    }
    ~TestSettings()
    {
        registerSettings(m_previous);
        m_store.reset();
    }
    TestSettings(const TestSettings &) = delete;
    TestSettings &operator=(const TestSettings &) = delete;

    Settings *store() const { return m_store.get(); }
    QString iniPath() const { return m_dir.filePath(QStringLiteral("test.ini")); }
    QString userDir() const { return m_dir.filePath(QStringLiteral("user")); }
    QString dir() const { return m_dir.path(); }

    // Another store on the same file, with its own empty cache (a later run).
    std::unique_ptr<Settings> reopen() const { return std::make_unique<Settings>(iniPath()); }

private:
    QTemporaryDir m_dir;
    Settings *m_previous = settings();
    std::unique_ptr<Settings> m_store;
};

// Switches the platform palette to a dark window colour while it lives.
class DarkSystem
{
public:
    DarkSystem() : m_original(QGuiApplication::palette())
    {
        QPalette dark = m_original;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        QGuiApplication::setPalette(dark);
    }
    ~DarkSystem() { QGuiApplication::setPalette(m_original); }

private:
    QPalette m_original;
};
