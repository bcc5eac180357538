#pragma once

#include <QFile>
#include <QString>
#include <QtTest>

// Files a test makes and the tables the program wrote.

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A written file as text without its byte-order mark and with LF line ends;
// "<missing>" when there is no such file.
inline QString readWrittenText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.remove(QLatin1Char('\r'));
}
