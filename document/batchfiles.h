#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files one input location of a batch row stands for. path is the location
// without its sheet part: a file, or a file-name pattern ("*", "?" and bracketed
// sets, matched in any letter case; folders take no patterns). Each sheet entry,
// itself possibly a pattern matched against the workbook's usable sheets, turns
// every file into one location per sheet ("book.xlsx[Sheet1]").
struct BatchFiles
{
    QStringList locations; // native separators, files sorted by name
    // "Input file '%1' not found." or "No files match wildcard '%1'."; empty when
    // the path gave at least one file.
    QString error;
};

BatchFiles batchFiles(const QString &path, const QStringList &sheets, int fileType);

// Every combination of one entry of each list, the first list varying slowest:
// [[1, 2], [x, y]] gives [1, x], [1, y], [2, x], [2, y]. No lists, or an empty
// one, give no combination.
QList<QStringList> cartesianProduct(const QList<QStringList> &lists);
