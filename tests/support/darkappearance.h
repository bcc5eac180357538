#pragma once

#include <QApplication>
#include <QFile>
#include <QString>

// The dark appearance's style sheet on the application while this lives, where it
// is asked for; the sheet there was before comes back after.
class DarkAppearance
{
public:
    explicit DarkAppearance(bool dark) : m_before(qApp->styleSheet())
    {
        if (!dark)
            return;
        QFile sheet(QStringLiteral(":qdarkstyle/style.qss"));
        m_failed = !sheet.open(QIODevice::ReadOnly);
        if (!m_failed)
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    ~DarkAppearance() { qApp->setStyleSheet(m_before); }
    DarkAppearance(const DarkAppearance &) = delete;
    DarkAppearance &operator=(const DarkAppearance &) = delete;

    // The sheet asked for could not be read.
    bool failed() const { return m_failed; }

private:
    QString m_before;
    bool m_failed = false;
};
