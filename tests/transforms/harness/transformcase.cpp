/*
 * Finds the folders that hold test cases and reads one into memory: its inputs, options and run
 * settings. The search gives folder paths, and loading takes the category, kind and case name from
 * the last three parts of such a path. Both text files go through the same line reader and skip
 * comments and blank lines, and the first malformed line ends the load with a message that quotes
 * it. The expected results are not read by the load but looked up later from the stored folder.
 */
#include "transformcase.h"

#include <QDir>
#include <QFile>

namespace {

// The lines of a UTF-8 text file, line ends removed; false when it cannot be read.
bool readLines(const QString &path, QStringList *lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    *lines = text.split(QLatin1Char('\n'));
    for (QString &line : *lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Text ending in a line feed splits into one extra empty entry, which is dropped here; an
    // empty file so gives no lines, while blank lines before it stay.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

bool isCommentOrBlank(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'));
}

// The match is exact, so "Yes" is refused, and out keeps its value then.
bool readYesNo(const QString &value, bool *out)
{
    if (value == QLatin1String("yes"))
        *out = true;
    else if (value == QLatin1String("no"))
        *out = false;
    else
        return false;
    return true;
}

} // namespace

// Start from a new object: only the inputs and options are emptied here, while the settings of
// case.txt keep their initial values unless a line changes them.
bool TransformCase::load(const QString &caseFolder, QString *error)
{
    folder = caseFolder;
    const QDir dir(folder);
    QDir kindDir = dir;
    kindDir.cdUp();
    QDir categoryDir = kindDir;
    categoryDir.cdUp();
    kind = kindDir.dirName();
    name = QStringLiteral("%1/%2/%3").arg(categoryDir.dirName(), kind, dir.dirName());

    inputPaths.clear();
    if (dir.exists(QStringLiteral("input.csv"))) {
        inputPaths.append(dir.filePath(QStringLiteral("input.csv")));
    } else {
        // Numbering stops at the first gap: with input1.csv and input3.csv only the first is
        // taken. No input at all is not an error here.
        for (int i = 1; dir.exists(QStringLiteral("input%1.csv").arg(i)); ++i)
            inputPaths.append(dir.filePath(QStringLiteral("input%1.csv").arg(i)));
    }

    options.clear();
    QStringList lines;
    if (dir.exists(QStringLiteral("options.txt"))) {
        if (!readLines(dir.filePath(QStringLiteral("options.txt")), &lines)) {
            *error = QStringLiteral("options.txt cannot be read");
            return false;
        }
        for (const QString &line : qAsConst(lines)) {
            if (isCommentOrBlank(line))
                continue;
            // The first equals sign splits the line and nothing is trimmed, so blanks in the
            // stored text count: Key=a=b gives the text "a=b". An empty key is refused.
            const int equals = line.indexOf(QLatin1Char('='));
            if (equals <= 0) {
                *error = QStringLiteral("options.txt: \"%1\" is not Key=stored text").arg(line);
                return false;
            }
            options.append({line.left(equals), line.mid(equals + 1)});
        }
    }

    bool resultHeaderGiven = false;
    if (dir.exists(QStringLiteral("case.txt"))) {
        if (!readLines(dir.filePath(QStringLiteral("case.txt")), &lines)) {
            *error = QStringLiteral("case.txt cannot be read");
            return false;
        }
        for (const QString &line : qAsConst(lines)) {
            if (isCommentOrBlank(line))
                continue;
            // Only the first colon splits, so a date format may hold colons itself: "date format:
            // hh:mm" gives "hh:mm".
            const int colon = line.indexOf(QLatin1Char(':'));
            const bool ok = colon > 0
                && setOption(line.left(colon).trimmed(), line.mid(colon + 1).trimmed(), &resultHeaderGiven);
            if (!ok) {
                *error = QStringLiteral("case.txt: \"%1\" is not one of: locale: <name>, date format: <format>, "
                                        "input header: yes|no, result header: yes|no, command line: yes|no")
                             .arg(line);
                return false;
            }
        }
    }
    // This waits until the whole file is read, so the order of its lines does not matter: "input
    // header: no" alone also means a result without header.
    if (!resultHeaderGiven)
        resultHeader = inputHeader;
    return true;
}

bool TransformCase::setOption(const QString &key, const QString &value, bool *resultHeaderGiven)
{
    if (key == QLatin1String("locale"))
        locale = value;
    else if (key == QLatin1String("date format"))
        dateFormats.append(value);
    else if (key == QLatin1String("input header"))
        return readYesNo(value, &inputHeader);
    else if (key == QLatin1String("result header"))
        return *resultHeaderGiven = readYesNo(value, &resultHeader);
    else if (key == QLatin1String("command line"))
        return readYesNo(value, &commandLine);
    else
        return false;
    return true;
}

QString TransformCase::expectedTablePath() const
{
    return QDir(folder).filePath(QStringLiteral("expected.csv"));
}

QString TransformCase::expectedMessagesPath() const
{
    return QDir(folder).filePath(QStringLiteral("messages.txt"));
}

// A missing file and one with only comments both give an empty list, so a caller that must tell
// them apart checks that the file exists.
QStringList TransformCase::expectedMessages() const
{
    QStringList lines;
    QStringList kept;
    if (!readLines(expectedMessagesPath(), &lines))
        return kept;
    for (const QString &line : qAsConst(lines)) {
        if (!isCommentOrBlank(line))
            kept.append(line);
    }
    return kept;
}

QStringList transformCaseFolders(const QString &root)
{
    QStringList folders;
    const QDir rootDir(root);
    // root may be the whole tree, a category, a transform or a case.
    const auto isCase = [](const QDir &dir) {
        return dir.exists(QStringLiteral("options.txt")) || dir.exists(QStringLiteral("input.csv"))
            || dir.exists(QStringLiteral("input1.csv"));
    };
    QList<QDir> level{rootDir};
    // Four levels are enough to get from the whole tree (depth 0) through category and kind to the
    // case (depth 3).
    for (int depth = 0; depth < 4 && !level.isEmpty(); ++depth) {
        QList<QDir> next;
        for (const QDir &dir : qAsConst(level)) {
            if (isCase(dir)) {
                // The path is absolute so that load can read the parent folder names from it. The
                // search does not go below a case.
                folders.append(dir.absolutePath());
                continue;
            }
            for (const QString &child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                next.append(QDir(dir.filePath(child)));
        }
        level = next;
    }
    // Cases found at different depths arrive level by level, so the whole list is sorted once
    // more.
    folders.sort();
    return folders;
}
