#pragma once

#include "pythontool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// What an independent reader (openpyxl for XLSX, xlrd for XLS) sees in a workbook.
class WorkbookOracle
{
public:
    explicit WorkbookOracle(const QString &path)
    {
        QByteArray output;
        m_ok = runPython(QFINDTESTDATA("read_workbook.py"), {path}, &output);
        m_workbook = QJsonDocument::fromJson(output).object();
    }

    bool ok() const { return m_ok; }
    QStringList sheetNames() const
    {
        QStringList names;
        for (const QJsonValue &sheet : m_workbook.value(QLatin1String("sheets")).toArray())
            names.append(sheet.toObject().value(QLatin1String("name")).toString());
        return names;
    }
    QJsonObject sheet(const QString &name) const
    {
        for (const QJsonValue &sheet : m_workbook.value(QLatin1String("sheets")).toArray()) {
            if (sheet.toObject().value(QLatin1String("name")).toString() == name)
                return sheet.toObject();
        }
        return {};
    }
    // The cell, or an empty object when the reader sees none there.
    QJsonObject cell(const QString &sheetName, int row, int col) const
    {
        for (const QJsonValue &cell : sheet(sheetName).value(QLatin1String("cells")).toArray()) {
            const QJsonObject object = cell.toObject();
            if (object.value(QLatin1String("row")).toInt() == row && object.value(QLatin1String("col")).toInt() == col)
                return object;
        }
        return {};
    }
    // "type value format" of a cell, the value as text.
    QString cellText(const QString &sheetName, int row, int col) const
    {
        const QJsonObject c = cell(sheetName, row, col);
        if (c.isEmpty())
            return QStringLiteral("none");
        const QJsonValue value = c.value(QLatin1String("value"));
        QString text = value.isBool() ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
            : value.isDouble()        ? QString::number(value.toDouble(), 'g', 17)
                                      : value.toString();
        return c.value(QLatin1String("type")).toString() + QLatin1Char(' ') + text + QLatin1Char(' ')
            + c.value(QLatin1String("format")).toString();
    }
    // The values of a sheet's rows, as the reader gives them.
    QList<QStringList> values(const QString &sheetName) const
    {
        QList<QStringList> rows;
        for (const QJsonValue &cell : sheet(sheetName).value(QLatin1String("cells")).toArray()) {
            const QJsonObject c = cell.toObject();
            const int row = c.value(QLatin1String("row")).toInt();
            const int col = c.value(QLatin1String("col")).toInt();
            while (rows.size() <= row)
                rows.append(QStringList());
            while (rows[row].size() <= col)
                rows[row].append(QString());
            const QJsonValue value = c.value(QLatin1String("value"));
            rows[row][col] = value.isDouble() ? QString::number(value.toDouble(), 'g', 17) : value.toVariant().toString();
        }
        return rows;
    }

private:
    bool m_ok = false;
    QJsonObject m_workbook;
};
