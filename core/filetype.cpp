/*
 * Ties the file type numbers to names, extensions and abilities, and guesses the type of a text
 * from its content. The default extension of each type is the base of the input and output maps,
 * which then add further extensions by hand. detectTextFileType tries the outer characters first
 * and falls back on counting delimiters and spaces in a sample. The delimiter and quoting defaults
 * depend on one shared test of the extension.
 */
#include "core/filetype.h"

#include "core/paths.h"
#include "core/options.h"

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

QMap<QString, int> extensionTypes(const QList<int> &types)
{
    QMap<QString, int> map;
    // A later type would replace an earlier one with the same extension, so the order of the list
    // matters if two ever share one.
    for (const int type : types)
        map.insert(defaultExtension(FileType(type)), type);
    return map;
}
}

QString fileTypeName(int type)
{
    // Indexed by the type's value, so the names must stay in the order of the FileType values,
    // with one for each value below FileTypeNone.
    static const char *const names[] = {"Delimited text", "Excel XLSX", "Excel XLS", "Fixed width",
                                        "JSON", "XML", "vCard", "YAML", "HTML", "Markdown",
                                        "Plain text"};
    // As unsigned, a negative type becomes a huge number, so this one test keeps both ends of the
    // table: -1 is turned away like FileTypeNone.
    if (uint(type) >= uint(FileTypeNone))
        return QString();
    return QString::fromLatin1(names[type]);
}

QString defaultFileExtension(int type)
{
    if (uint(type) >= uint(FileTypeNone))
        return QString();
    return defaultExtension(FileType(type));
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
    QMap<QString, int> map = extensionTypes(outputFileTypes());
    map.insert(QStringLiteral("tsv"), FileTypeDelimited);
    // Fixed width is not among the output types, so "txt" is free here for plain text; on input it
    // means fixed width.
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
    // Types not listed, such as XML, HTML, Markdown and YAML, take comments; a new type does too
    // unless it is added here.
    switch (type) {
    case FileTypeDelimited:
    case FileTypeExcelXlsx:
    case FileTypeExcelXls:
    case FileTypeFixedWidth:
    case FileTypeJson:
    case FileTypeVCard:
    case FileTypePlainText:
        return false;
    default:
        return true;
    }
}

int detectTextFileType(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return FileTypeDelimited;
    // Looks at the two ends alone and parses nothing between them, so an HTML page in angle
    // brackets counts as XML.
    const auto wrappedIn = [&trimmed](QChar open, QChar close) {
        return trimmed.startsWith(open) && trimmed.endsWith(close);
    };
    if (wrappedIn(QLatin1Char('['), QLatin1Char(']')) || wrappedIn(QLatin1Char('{'), QLatin1Char('}')))
        return FileTypeJson;
    if (wrappedIn(QLatin1Char('<'), QLatin1Char('>')))
        return FileTypeXml;
    if (trimmed.startsWith(QLatin1String("BEGIN:VCARD")) && trimmed.endsWith(QLatin1String("END:VCARD")))
        return FileTypeVCard;
    // Too short for the counts below to mean much. The length is that of the untrimmed text.
    if (text.size() <= 100)
        return FileTypeDelimited;

    // Judge a sample from the middle, away from titles and trailing notes.
    constexpr int SampleSize = 1000;
    // A text of 3000 characters is sampled from 1000 to 1999; one of up to 1000 is read whole.
    const int start = text.size() <= SampleSize ? 0 : (text.size() - SampleSize) / 2;
    const QStringView sample = QStringView(text).mid(start, qMin(SampleSize, text.size()));

    int delimiterCount = 0;
    for (const int delimiter : delimiterValues(false, false, false)) {
        const QChar c = delimiterChar(delimiter, QChar());
        int count = 0;
        for (const QChar s : sample)
            count += s == c;
        // The most frequent delimiter counts, not the sum, since a table is split by one of them.
        delimiterCount = qMax(delimiterCount, count);
    }

    int spaceCount = 0;
    int runCount = 0;
    int run = 0;
    for (const QChar s : sample) {
        if (s == QLatin1Char(' ')) {
            ++spaceCount;
            ++run;
            continue;
        }
        // Three or more spaces in a row count as one gap between columns: "a   b    c" has two
        // gaps and seven spaces.
        if (run >= 3)
            ++runCount;
        run = 0;
    }
    // A run that reaches the end of the sample has no character after it to close it.
    if (run >= 3)
        ++runCount;

    // Spaces must also outweigh the delimiter three to one: with 20 commas, 60 spaces pass and 59
    // do not.
    if (runCount >= 2 && spaceCount >= 3 * delimiterCount)
        return FileTypeFixedWidth;
    // Fewer than one delimiter in 40 characters reads as prose or a log: in a sample of 1000, 24
    // give plain text and 25 delimited.
    if (sample.size() * 0.025 > delimiterCount)
        return FileTypePlainText;
    return FileTypeDelimited;
}

namespace {
bool extensionStartsWithT(const QString &path)
{
    // Matches "tsv" and "txt" alike, and any other extension that begins with a small t.
    return fileExtension(path).startsWith(QLatin1Char('t'));
}
}

int defaultDelimiterForPath(const QString &path)
{
    return extensionStartsWithT(path) ? DelimiterTab : DelimiterComma;
}

int defaultQuotingForPath(const QString &path)
{
    // Uses the same test as the delimiter, so the paths that default to tabs are those that
    // default to no quoting.
    return extensionStartsWithT(path) ? OutputQuotingNever : OutputQuotingAsNeeded;
}
