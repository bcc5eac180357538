#include "io/datafilewriter.h"

#include "core/dataset.h"
#include "core/filetype.h"
#include "core/options.h"
#include "graph/nodeinfotexts.h"
#include "io/excel/excelwriting.h"
#include "io/structuredoutput.h"
#include "io/textfileoutput.h"
#include "io/textwriters.h"

#include <QStringList>
#include <QTextStream>

namespace {

const QString Codec = QStringLiteral("UTF-8");
constexpr int Indent = 2;

StructuredOutput structuredExport(const Dataset &table, int fileType, const QString &comment)
{
    StructuredOutput output;
    output.fileType = fileType;
    output.bom = fileType != FileTypeJson;
    output.codec = Codec;
    output.lineEnding = LineEndingAutomatic;
    output.comment = comment;
    output.removeEmpty = true;
    output.xmlRoot = QStringLiteral("root");
    output.xmlRow = QStringLiteral("record");
    for (int column = 0; column < table.columnCount(); ++column)
        output.jsonTypes.insert(column, JsonValueString);
    return output;
}

} // namespace

bool writeDataFile(const Dataset &table, const QString &path, int fileType, QString *warning)
{
    if (warning)
        warning->clear();
    if (path.isEmpty())
        return false;
    QStringList warnings;

    if (isExcelFileType(fileType)) {
        QString error;
        // Every column as text: an export must show each cell as the table holds it.
        const bool ok = writeExcelSheet(fileType, path, defaultSheetName(), false, false, table, {}, {}, true, &error,
                                        nullptr, &warnings);
        if (ok && warning)
            *warning = warnings.join(QLatin1Char('\n'));
        return ok;
    }

    const QString comment = fileCreatedComment();
    QString delimitedWarning;
    StructuredOutput structured = structuredExport(table, fileType, comment);
    const TextFileResult result = writeTextFile(path, WriteModeOverwrite, [&](QTextStream &stream) {
        if (isStructuredFileType(fileType)) {
            writeStructuredTable(stream, table, structured);
            return;
        }
        switch (fileType) {
        case FileTypeHtml:
            writeHtml(stream, table, true, Codec, Indent, path, comment, LineEndingAutomatic, true, true);
            break;
        case FileTypeMarkdown:
            writeMarkdown(stream, table, true, Codec, comment, LineEndingAutomatic, true);
            break;
        default:
            writeDelimited(stream, table, true, Codec, defaultDelimiterForPath(path), QChar(),
                           defaultQuotingForPath(path), LineEndingAutomatic, true, &delimitedWarning);
            break;
        }
    });
    if (!result.ok)
        return false;
    if (warning) {
        if (!delimitedWarning.isEmpty())
            warnings.append(delimitedWarning);
        for (const QString &line : qAsConst(structured.warnings)) {
            if (!line.isEmpty())
                warnings.append(line);
        }
        *warning = warnings.join(QLatin1Char('\n'));
    }
    return true;
}
