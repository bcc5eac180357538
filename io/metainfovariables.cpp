/*
 * Turns "$(Name)" tokens in a text into facts about the moment, the machine, the table and a file.
 * The table of names drives both the listing and the substitution, while the lookup of a value
 * compares the token with one name after another, so a new variable needs an entry in both. Values
 * are worked out when asked for and not kept between calls.
 */
#include "io/metainfovariables.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/systeminfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

namespace {
// The order here is the order of the listing and of the replacements. The prefix "File" marks a
// name as needing a path, so a variable that needs none must not start with it.
const char *const VariableNames[] = {"ComputerName",    "CurrentDate",       "CurrentDateTime", "DataColumns",
                                     "DataRows",        "DataValues",        "FileCreatedDate", "FileCreatedDateTime",
                                     "FileName",        "FilePath",          "FileSheetName",   "FileSizeBytes",
                                     "FileUpdatedDate", "FileUpdatedDateTime", "UserName"};

QString token(const char *name)
{
    return metaInfoVariableToken(QLatin1String(name));
}

QString isoDateTime(const QDateTime &dateTime)
{
    // A file system that records no creation time yields an invalid birthTime(), which becomes an
    // empty text.
    return dateTime.isValid() ? dateTime.toString(Qt::ISODate) : QString();
}

QString isoDate(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.date().toString(Qt::ISODate) : QString();
}
}

QString metaInfoVariableToken(const QString &name)
{
    return QStringLiteral("$(%1)").arg(name);
}

QStringList metaInfoVariableNames(bool withFileVariables)
{
    QStringList tokens;
    for (const char *name : VariableNames) {
        if (withFileVariables || !QLatin1String(name).startsWith(QLatin1String("File")))
            tokens.append(token(name));
    }
    return tokens;
}

QString metaInfoVariableValue(const QString &variable, const QString &path, const QString &sheet,
                              const Dataset &data)
{
    if (variable == token("CurrentDateTime"))
        return isoDateTime(QDateTime::currentDateTime());
    if (variable == token("CurrentDate"))
        return QDate::currentDate().toString(Qt::ISODate);
    if (variable == token("ComputerName"))
        return QSysInfo::machineHostName();
    if (variable == token("UserName"))
        return currentUserName();
    if (variable == token("DataRows"))
        return intToString(data.rowCount(), true);
    if (variable == token("DataColumns"))
        return intToString(data.columnCount(), true);
    // Widened before multiplying: 100000 rows by 50000 columns make 5000000000 values, which a
    // 32-bit int cannot hold.
    if (variable == token("DataValues"))
        return intToString(qint64(data.rowCount()) * data.columnCount(), true);
    // The tokens above are answered whether or not there is a path; those below need the file.
    if (path.isEmpty())
        return QString();
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("(file not found)");
    if (variable == token("FilePath"))
        return QDir::toNativeSeparators(file.absoluteFilePath());
    if (variable == token("FileName"))
        return file.fileName();
    if (variable == token("FileSizeBytes"))
        return intToString(file.size(), true);
    if (variable == token("FileCreatedDateTime"))
        return isoDateTime(file.birthTime());
    if (variable == token("FileUpdatedDateTime"))
        return isoDateTime(file.lastModified());
    if (variable == token("FileCreatedDate"))
        return isoDate(file.birthTime());
    if (variable == token("FileUpdatedDate"))
        return isoDate(file.lastModified());
    if (variable == token("FileSheetName"))
        return sheet;
    // A token that matches no name gives an empty text.
    return QString();
}

QString substituteMetaInfoVariables(const QString &text, const QString &path, const QString &sheet,
                                    const Dataset &data)
{
    QString result = text;
    if (!result.contains(QLatin1String("$(")))
        return result;
    for (const QString &variable : metaInfoVariableNames(!path.isEmpty())) {
        // The value is worked out only for a token the text holds, so a text without file tokens
        // costs no look at the disk.
        if (result.contains(variable))
            result.replace(variable, metaInfoVariableValue(variable, path, sheet, data));
        // Unknown tokens stay in the text as they are and keep the loop going to the end of the
        // list.
        if (!result.contains(QLatin1String("$(")))
            break;
    }
    return result;
}

