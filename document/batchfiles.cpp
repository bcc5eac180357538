/*
 * Expands the path and sheet names of a batch location into concrete file locations, and combines
 * lists of them. The path is resolved first, giving either files or an error text; the sheet
 * entries are applied only when there are both files and sheets. BatchRun::runRow calls batchFiles
 * once per input alias and passes the resulting lists to cartesianProduct, whose entries are the
 * runs of that row.
 */
#include "document/batchfiles.h"

#include "core/paths.h"
#include "io/excel/excelreading.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// The converted pattern is anchored at both ends, so it must match the whole name: "data*.csv"
// takes "Data1.CSV" but not "olddata.csv".
QRegularExpression wildcardExpression(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

QStringList withSheets(const QStringList &files, const QStringList &sheets, int fileType)
{
    QStringList located;
    for (const QString &file : files) {
        QStringList workbookSheets;
        // Tells "not read yet" from "read, but no sheets", so a workbook is opened at most once
        // per file however many patterns there are, and not at all when every entry is a plain
        // name.
        bool listed = false;
        for (const QString &sheet : sheets) {
            if (!hasWildcard(sheet)) {
                // A plain sheet name is taken as given, without checking that the workbook has it.
                located.append(appendSheetName(file, sheet));
                continue;
            }
            if (!listed) {
                workbookSheets = listExcelSheets(fileType, file);
                listed = true;
            }
            const QRegularExpression expression = wildcardExpression(sheet);
            for (const QString &name : qAsConst(workbookSheets)) {
                if (expression.match(name).hasMatch())
                    located.append(appendSheetName(file, name));
            }
        }
    }
    return located;
}
} // namespace

BatchFiles batchFiles(const QString &path, const QStringList &sheets, int fileType)
{
    BatchFiles result;
    QStringList files;
    if (!hasWildcard(path)) {
        const QFileInfo info(path);
        if (info.exists())
            files.append(QDir::toNativeSeparators(info.filePath()));
        else
            result.error = QStringLiteral("Input file '%1' not found.").arg(QDir::toNativeSeparators(path));
    } else {
        const QFileInfo info(path);
        const QDir folder(info.absolutePath());
        const QRegularExpression expression = wildcardExpression(info.fileName());
        // Hidden files can match, symbolic links cannot. The name order decides the order of the
        // locations, and through it that of the runs.
        const QFileInfoList entries =
            folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (expression.match(entry.fileName()).hasMatch() && entry.exists())
                files.append(QDir::toNativeSeparators(entry.filePath()));
        }
        if (files.isEmpty())
            result.error = QStringLiteral("No files match wildcard '%1'.").arg(path);
    }
    result.locations = sheets.isEmpty() || files.isEmpty() ? files : withSheets(files, sheets, fileType);
    return result;
}

QList<QStringList> cartesianProduct(const QList<QStringList> &lists)
{
    // Without this return the seed below would come back as one empty combination, and a row with
    // no files found would still run once.
    if (lists.isEmpty())
        return {};
    // The single empty combination is the seed each list extends: lists of 2 and 3 files grow it
    // from 1 to 2 to 6. An empty list leaves nothing to extend, so the result stays empty from
    // there on.
    QList<QStringList> combinations{QStringList()};
    for (const QStringList &files : qAsConst(lists)) {
        QList<QStringList> longer;
        longer.reserve(combinations.size() * files.size());
        for (const QStringList &combination : qAsConst(combinations)) {
            for (const QString &file : files)
                longer.append(combination + QStringList{file});
        }
        combinations.swap(longer);
    }
    return combinations;
}
