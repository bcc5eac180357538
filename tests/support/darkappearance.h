#pragma once

#include "core/options.h"
#include "resources/resources.h"
#include "settings/settings.h"

#include <QApplication>
#include <QFile>

// The dark appearance while it lives, as the window applies it: the preference, and
// the style sheet with its larger rows, paddings and frames. The appearance before
// comes back after.
class DarkAppearance
{
public:
    explicit DarkAppearance(Settings *store) : m_store(store), m_theme(store->uiTheme()), m_sheet(qApp->styleSheet())
    {
        initQuarrowResources();
        QFile file(QStringLiteral(":/qdarkstyle/style.qss"));
        m_loaded = file.open(QIODevice::ReadOnly);
        store->setUiTheme(AppearanceDark);
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    }
    ~DarkAppearance()
    {
        qApp->setStyleSheet(m_sheet);
        m_store->setUiTheme(m_theme);
    }
    DarkAppearance(const DarkAppearance &) = delete;
    DarkAppearance &operator=(const DarkAppearance &) = delete;

    // The style sheet was found (it is compiled in where the build found it).
    bool loaded() const { return m_loaded; }

private:
    Settings *m_store;
    int m_theme;
    QString m_sheet;
    bool m_loaded = false;
};
