#pragma once

#include "resources/resources.h"

#include <QApplication>
#include <QFile>

// The appearance the program shows while it lives: the dark one's style sheet, or
// the light one's (none). The style sheet before it comes back after.
class AppearanceScope
{
public:
    explicit AppearanceScope(bool dark)
        : m_before(qApp->styleSheet())
    {
        QString sheet;
        if (dark) {
            initQuarrowResources();
            QFile file(QStringLiteral(":qdarkstyle/style.qss"));
            m_applied = file.open(QIODevice::ReadOnly);
            sheet = QString::fromUtf8(file.readAll());
        }
        qApp->setStyleSheet(sheet);
    }
    ~AppearanceScope() { qApp->setStyleSheet(m_before); }
    AppearanceScope(const AppearanceScope &) = delete;
    AppearanceScope &operator=(const AppearanceScope &) = delete;

    // False when the dark style sheet could not be read.
    bool applied() const { return m_applied; }

private:
    QString m_before;
    bool m_applied = true;
};
