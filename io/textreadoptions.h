#pragma once

#include "core/options.h"

#include <QChar>
#include <QList>
#include <QString>

// The options of an input that decide how its text is cut into rows and cells.
struct TextReadOptions
{
    int delimiter = DelimiterAutomatic;
    QChar customDelimiter = QLatin1Char('*');
    bool ignoreRepeatedDelimiters = false;
    int quoting = InputQuotingAutomatic;
    int fixedWidthMode = FixedWidthAutomatic;
    QList<int> fixedWidths;
    QString encoding = automaticEncoding();
    bool trimWhitespace = true;
    bool simplifyWhitespace = true;
    bool ignoreEmptyRows = true;
    int ignoredRows = 0;
    // JSON and XML: repeated items give more rows (non-zero, Long) or more columns.
    int jsonArraysAsRows = JsonArraysWide;

    // The encoding option's value that asks for UTF-8 with byte order mark detection.
    static QString automaticEncoding() { return QStringLiteral("Automatic"); }
};
