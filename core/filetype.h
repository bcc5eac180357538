#pragma once

#include <QList>
#include <QMap>
#include <QString>

// File formats shared by inputs, outputs, the preferences and documents.
enum FileType : int {
    FileTypeDelimited = 0,
    FileTypeExcelXlsx,
    FileTypeExcelXls,
    FileTypeFixedWidth,
    FileTypeJson,
    FileTypeXml,
    FileTypeVCard,
    FileTypeYaml,
    FileTypeHtml,
    FileTypeMarkdown,
    FileTypePlainText,
    FileTypeNone, // no type chosen; never a valid file type
};

// Display name; empty for a value that is not a file type.
QString fileTypeName(int type);
// Extension without dot, e.g. "csv"; empty for a value that is not a file type.
QString defaultFileExtension(int type);

// Built-in maps from extension (lower case, no dot) to file type, used while the
// stored maps are empty.
QMap<QString, int> defaultInputExtensionTypes();
QMap<QString, int> defaultOutputExtensionTypes();

// File types in menu order; a clipboard offers no Excel types.
QList<int> inputFileTypes(bool clipboard);
QList<int> outputFileTypes();

bool isExcelFileType(int type);
// Whether files of the type can start with a header row (not JSON, XML, vCard, YAML).
bool fileTypeSupportsHeader(int type);
// Whether files of the type can carry a comment (XML, YAML, HTML, Markdown).
bool fileTypeSupportsComment(int type);

// The type a piece of text (clipboard text, or a document input without a stored
// type) looks like: Delimited text, Fixed width, JSON, XML, vCard or Plain text.
int detectTextFileType(const QString &text);

// Defaults that follow from a path's extension: an extension starting with "t"
// (tsv, tab, txt) gives Tab and quoting Never, any other Comma and As needed.
int defaultDelimiterForPath(const QString &path);
int defaultQuotingForPath(const QString &path);
