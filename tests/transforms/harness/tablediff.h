#pragma once

#include <QString>
#include <QStringList>

class Dataset;

// The lines of a table as the expected files hold them: the header first when the
// table has one, then the rows, fields joined by commas and quoted where they hold a
// comma, a quote, a line end, or leading or trailing blanks (a row of one empty
// field is written "").
QStringList csvLines(const Dataset &table);
// The same lines joined, ending in a line feed.
QString csvText(const Dataset &table);
// The table in a UTF-8 CSV file, the first row its header when header is set.
bool readCsvFile(const QString &path, bool header, Dataset *table);

// A line diff of expected against actual for a failure message: unchanged lines
// with two blanks, lines only expected with "- ", lines only in the result with
// "+ ", each after its line number in the expected file; empty when they are equal.
QString lineDiff(const QStringList &expected, const QStringList &actual);
