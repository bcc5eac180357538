/*
 * Describes the file types to the rest of the program: display names, default extensions, the
 * types offered for input and output, and which types can hold a header or a comment. The
 * extension maps are built from the type lists and defaultExtension(), then extended by hand with
 * aliases such as tsv. Types travel as plain int and are cast to FileType where an extension is
 * looked up.
 */
#include "io/filetype.h"

namespace {
QString defaultExtension(FileType type)
{
    switch (type) {
    case FileTypeDelimited:
        return QStringLiteral("csv");
    case FileTypeExcelXlsx:
        return QStringLiteral("xlsx");
    case FileTypeExcelXls:
        return QStringLiteral("xls");
    case FileTypeFixedWidth:
        return QStringLiteral("txt");
    case FileTypeJson:
        return QStringLiteral("json");
    case FileTypeXml:
        return QStringLiteral("xml");
    case FileTypeVCard:
        return QStringLiteral("vcf");
    case FileTypeYaml:
        return QStringLiteral("yaml");
    case FileTypeHtml:
        return QStringLiteral("html");
    case FileTypeMarkdown:
        return QStringLiteral("md");
    case FileTypePlainText:
        return QStringLiteral("log");
    case FileTypeNone:
        break;
    }
    return QString();
}

// Inverts defaultExtension() for the given types. QMap::insert replaces, so if two types shared an
// extension the later one in the list would win.
QMap<QString, int> extensionTypes(const QList<int> &types)
{
    QMap<QString, int> map;
    for (const int type : types)
        map.insert(defaultExtension(FileType(type)), type);
    return map;
}
}

QString fileTypeName(int type)
{
    // Indexed by the type's value, so the order must follow the enum.
    static const char *const names[] = {"Delimited text", "Excel XLSX", "Excel XLS", "Fixed width",
                                        "JSON", "XML", "vCard", "YAML", "HTML", "Markdown",
                                        "Plain text"};
    // The cast to unsigned also turns away negative values: -1 becomes 4294967295.
    if (uint(type) >= uint(FileTypeNone))
        return QString();
    return QString::fromLatin1(names[type]);
}

QMap<QString, int> defaultInputExtensionTypes()
{
    QMap<QString, int> map = extensionTypes(inputFileTypes(false));
    map.insert(QStringLiteral("geojson"), FileTypeJson);
    map.insert(QStringLiteral("tsv"), FileTypeDelimited);
    map.insert(QStringLiteral("opml"), FileTypeXml);
    return map;
}

QMap<QString, int> defaultOutputExtensionTypes()
{
    // Fixed width is not an output type, so txt is still free here and can go to plain text below;
    // for input, txt means fixed width.
    QMap<QString, int> map = extensionTypes(outputFileTypes());
    map.insert(QStringLiteral("tsv"), FileTypeDelimited);
    map.insert(QStringLiteral("txt"), FileTypePlainText);
    return map;
}

QList<int> inputFileTypes(bool clipboard)
{
    QList<int> types{FileTypeDelimited};
    if (!clipboard)
        types << FileTypeExcelXlsx << FileTypeExcelXls;
    types << FileTypeFixedWidth << FileTypeJson << FileTypePlainText << FileTypeXml << FileTypeVCard;
    return types;
}

QList<int> outputFileTypes()
{
    return {FileTypeDelimited, FileTypeExcelXlsx, FileTypeExcelXls, FileTypeHtml, FileTypeJson,
            FileTypePlainText, FileTypeMarkdown, FileTypeXml, FileTypeVCard, FileTypeYaml};
}

bool isExcelFileType(int type)
{
    return type == FileTypeExcelXlsx || type == FileTypeExcelXls;
}

bool fileTypeSupportsHeader(int type)
{
    return type != FileTypeJson && type != FileTypeXml && type != FileTypeVCard && type != FileTypeYaml;
}

bool fileTypeSupportsComment(int type)
{
    switch (type) {
    case FileTypeDelimited:
    case FileTypeExcelXlsx:
    case FileTypeExcelXls:
    case FileTypeFixedWidth:
    case FileTypeJson:
    case FileTypeVCard:
    case FileTypePlainText:
        return false;
    // Covers XML, HTML, Markdown and YAML, but also FileTypeNone and unknown values.
    default:
        return true;
    }
}
