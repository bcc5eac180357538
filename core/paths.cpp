/*
 * Treats file locations as text: a path, optionally followed by sheet names in square brackets, as
 * in b.xlsx[A,B]. Some functions add, strip or read the bracket part; others turn paths from
 * absolute to relative and back, first passing them through toWindowsPath, which yields forward
 * slashes whatever its name suggests. rebasePath chains both conversions. The rest deals with
 * separators, extensions and dialog filters, and uniqueFilePath alone asks the disk whether a file
 * exists.
 */
#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {
// The first '[' and the first ']' of a location, when both are present.
bool sheetBrackets(const QString &location, int *open, int *close)
{
    *open = location.indexOf(QLatin1Char('['));
    *close = location.indexOf(QLatin1Char(']'));
    return *open >= 0 && *close >= 0;
}
}

// Accepts both spellings because rebasePath passes the path before its slashes are unified.
bool isNetworkPath(const QString &path)
{
    return path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\"));
}

QString appendSheetName(const QString &path, const QString &sheet)
{
    if (sheet.isEmpty())
        return path;
    return path + QLatin1Char('[') + sheet + QLatin1Char(']');
}

QString appendSheetNames(const QString &path, const QStringList &sheets)
{
    if (sheets.isEmpty())
        return path;
    return path + QLatin1Char('[') + sheets.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Cuts at the first '[': b.xlsx[Data] has it at 6, so the first 6 characters remain. Anything
// after ']' goes too.
QString pathWithoutSheet(const QString &location)
{
    int open = 0;
    int close = 0;
    if (!sheetBrackets(location, &open, &close))
        return location;
    return location.left(open);
}

QString sheetNameFromPath(const QString &location)
{
    int open = 0;
    int close = 0;
    if (!sheetBrackets(location, &open, &close))
        return QString();
    return location.mid(open + 1, close - open - 1).trimmed();
}

QStringList sheetNamesFromPath(const QString &location)
{
    int open = 0;
    int close = 0;
    if (!sheetBrackets(location, &open, &close))
        return QStringList();
    // Empty brackets give a list of one empty name, whereas a location without brackets gives an
    // empty list.
    QStringList names = location.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

QString toWindowsPath(const QString &path)
{
    QString result = path.trimmed();
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString absolutePath(const QString &path, const QString &baseDir)
{
    const QString p = toWindowsPath(path);
    // An absolute path ignores the base and gets only its slashes unified; its ".." parts stay.
    if (p.isEmpty() || QDir::isAbsolutePath(p))
        return p;
    const QString base = toWindowsPath(baseDir);
    if (!QDir::isAbsolutePath(base))
        return p;
    // cleanPath resolves the ".." parts: ../b.csv against /data/in becomes /data/b.csv.
    return toWindowsPath(QDir::cleanPath(toWindowsPath(QDir(base).absoluteFilePath(p))));
}

QString relativePath(const QString &path, const QString &baseDir)
{
    const QString p = toWindowsPath(path);
    const QString base = toWindowsPath(baseDir);
    if (!QDir::isAbsolutePath(p) || !QDir::isAbsolutePath(base))
        return p;
    return toWindowsPath(QDir(base).relativeFilePath(p));
}

// Keeps a file's position relative to the document folder: /old/in/a.csv moved from /old to /new
// passes through in/a.csv to /new/in/a.csv. A path that is already relative is simply resolved
// against the new base.
QString rebasePath(const QString &path, const QString &oldBase, const QString &newBase)
{
    if (path.isEmpty())
        return QString();
    if (oldBase.isEmpty() || newBase.isEmpty() || isNetworkPath(path))
        return path;
    return absolutePath(relativePath(path, oldBase), newBase);
}

void ensureTrailingSeparator(QString &path)
{
    // An empty path stays empty, since a lone separator would mean the root.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/')))
        path.append(QDir::separator());
}

// Keeps the trailing separator. Backslashes count only when there is no forward slash, and a bare
// file name comes back whole.
QString directoryPart(const QString &path)
{
    int last = path.lastIndexOf(QLatin1Char('/'));
    if (last < 0)
        last = path.lastIndexOf(QLatin1Char('\\'));
    if (last < 0)
        return path;
    return path.left(last + 1);
}

QString fileExtension(const QString &path)
{
    return QFileInfo(path).suffix().trimmed().toLower();
}

bool hasWildcard(const QString &path)
{
    return path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'));
}

// Compares text, case included, so neither file need exist and links are not followed.
bool samePath(const QString &a, const QString &b)
{
    return QDir::toNativeSeparators(QFileInfo(a).absoluteFilePath())
        == QDir::toNativeSeparators(QFileInfo(b).absoluteFilePath());
}

// Tries report.csv, then report1.csv, report2.csv and so on. Nothing is created, so the name is
// free only at the time of the check.
QString uniqueFilePath(const QString &dir, const QString &baseName, const QString &extension)
{
    QString folder = QFileInfo(dir).absoluteFilePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    // Counting goes on until a free name turns up, so an existing file is never offered.
    for (qint64 n = 0;; ++n) {
        const QString name = n == 0 ? baseName : baseName + QString::number(n);
        const QString path = folder + name + QLatin1Char('.') + extension;
        if (!QFileInfo::exists(path))
            return path;
    }
}

QString fileFilterForPath(const QString &path, const QString &filters)
{
    // The closing bracket is part of the pattern, so (*.csv) matches but (*.xlsx *.xls) does not.
    const QString pattern = QStringLiteral("(*.%1)").arg(fileExtension(path));
    const QStringList entries = filters.split(QStringLiteral(";;"));
    for (const QString &filter : entries) {
        if (filter.contains(pattern, Qt::CaseInsensitive))
            return filter;
    }
    return QString();
}

QString withFilterExtension(const QString &fileName, const QString &selectedFilter)
{
    if (!fileExtension(fileName).isEmpty())
        return fileName;
    // The first pattern of the filter; a filter of several patterns gives its first.
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.([^\\s)]*)"));
    const QRegularExpressionMatch match = firstPattern.match(selectedFilter);
    if (!match.hasMatch())
        return fileName;
    const QString extension = match.captured(1);
    // A filter such as (*.*) captures "*", which cannot serve as an extension.
    if (extension.isEmpty() || hasWildcard(extension))
        return fileName;
    QString result = fileName;
    // A name like "report." also counts as having no extension; its dot is reused.
    if (!result.endsWith(QLatin1Char('.')))
        result.append(QLatin1Char('.'));
    return result + extension;
}
