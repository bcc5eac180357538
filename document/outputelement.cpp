#include "document/itemelements.h"

#include "core/dataset.h"
#include "core/paths.h"
#include "document/documentxml.h"
#include "core/filetype.h"
#include "io/outputnode.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QDir>

namespace {

const QString outputTag = QStringLiteral("output");
const QString filesColumnAttribute = QStringLiteral("multi_file_column");
const QString excelFormatsAttribute = QStringLiteral("excel_manual_col_formats");
const QString jsonTypesAttribute = QStringLiteral("json_manual_col_types");
// The names of the columns those three name, so that a file read again with its
// columns in another order keeps the choices with their columns.
const QString filesColumnNamesAttribute = QStringLiteral("multi_file_column_names");
const QString excelFormatsNamesAttribute = QStringLiteral("excel_manual_col_names");
const QString jsonTypesNamesAttribute = QStringLiteral("json_manual_col_names");

// Documents before this version had no file comment attribute: their outputs had
// the default comment.
constexpr int fileCommentStoredVersion = 61;

QString defaultFileComment()
{
    return QStringLiteral(" File created by %1 %2 at %3 %4 ")
        .arg(QStringLiteral("Quarrow"), QStringLiteral("{version}"), QStringLiteral("{date}"), QStringLiteral("{time}"));
}

void setOptionalChar(QDomElement &element, const QString &name, QChar c)
{
    if (!c.isNull())
        setTextAttribute(element, name, QString(c), true, true);
}

// The choice stored for every upstream column, whatever the mode: choices made in
// Manual mode stay in the item while another mode is chosen, and so they do in the
// document. Empty without a single upstream item.
QList<int> storedColumnChoices(const OutputNode &node, const QHash<ColumnRef, int> &choices)
{
    QList<int> list;
    if (const Node *input = node.inputNode()) {
        const Dataset *data = input->dataset();
        list.reserve(data->columnCount());
        for (int c = 0; c < data->columnCount(); ++c)
            list.append(choices.value(data->columnRef(ColumnIndex(c)), 0));
    }
    return list;
}

int outputFileTypeForPath(const QString &path)
{
    if (Settings *store = settings())
        return store->outputFileTypeForPath(nullptr, path, FileTypeDelimited, false);
    return defaultOutputExtensionTypes().value(fileExtension(path), FileTypeDelimited);
}

} // namespace

QDomElement outputElement(QDomDocument &document, const OutputNode &node)
{
    QDomElement e = document.createElement(outputTag);
    setIntAttribute(e, QStringLiteral("id"), node.id());
    setIntAttribute(e, QStringLiteral("single_or_multi"), node.outputType());
    // Column choices loaded and not yet matched to the upstream columns go back as
    // they came (an empty text as no attribute, as it came).
    const bool pending = node.hasPendingColumnTexts();
    if (pending)
        setTextAttribute(e, filesColumnAttribute, node.filesColumnText(), true, false);
    else
        setIntAttribute(e, filesColumnAttribute, node.filesColumnNumber());
    setTextAttribute(e, filesColumnNamesAttribute, node.filesColumnNames(), true, false);
    setIntAttribute(e, QStringLiteral("multi_file_confirm"), node.confirmFiles() ? 1 : 0);
    setTextAttribute(e, QStringLiteral("name"), node.name(), true, true);
    setTextAttribute(e, QStringLiteral("comment"), node.comment(), true, true);
    setPositionAttributes(e, node.pos());
    setTextAttribute(e, QStringLiteral("path"), QDir::toNativeSeparators(node.location(false)), true, true);
    setIntAttribute(e, QStringLiteral("file_type"), node.fileType());
    setTextAttribute(e, QStringLiteral("alias"), node.alias(), true, true);
    setOptionalChar(e, QStringLiteral("custom_delimiter"), node.customDelimiter());
    setIntAttribute(e, QStringLiteral("delimiter"), node.delimiter());
    setIntAttribute(e, QStringLiteral("line_endings"), node.lineEndings());
    setIntAttribute(e, QStringLiteral("quote"), node.quoting());
    setIntAttribute(e, QStringLiteral("excel_output"), node.excelFormatting());
    setIntAttribute(e, QStringLiteral("excel_use_style_template"), node.useStyleTemplate() ? 1 : 0);
    setTextAttribute(e, QStringLiteral("excel_style_template_path"), node.excelStyleTemplatePath(), true, true);
    if (pending)
        setTextAttribute(e, excelFormatsAttribute, node.excelColumnFormatsText(), true, false);
    else
        setIntListAttribute(e, excelFormatsAttribute, storedColumnChoices(node, node.excelColumnFormatHash()));
    setTextAttribute(e, excelFormatsNamesAttribute, node.excelColumnNames(), true, false);
    setIntAttribute(e, QStringLiteral("json_types"), node.jsonTypes());
    if (pending)
        setTextAttribute(e, jsonTypesAttribute, node.jsonColumnTypesText(), true, false);
    else
        setIntListAttribute(e, jsonTypesAttribute, storedColumnChoices(node, node.jsonColumnTypeHash()));
    setTextAttribute(e, jsonTypesNamesAttribute, node.jsonColumnNames(), true, false);
    setTextAttribute(e, QStringLiteral("encoding"), node.encoding(), true, true);
    setIntAttribute(e, QStringLiteral("bom"), node.writeBom() ? 1 : 0);
    setTextAttribute(e, QStringLiteral("xml_above_root"), node.xmlAboveRoot(), true, true);
    setTextAttribute(e, QStringLiteral("xml_root"), node.xmlRoot(), true, true);
    setTextAttribute(e, QStringLiteral("xml_below_root"), node.xmlBelowRoot(), true, true);
    setTextAttribute(e, QStringLiteral("xml_row"), node.xmlRow(), true, true);
    setIntAttribute(e, QStringLiteral("html_encode"), node.htmlEscape() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("enable_output"), node.writeMode());
    setIntAttribute(e, QStringLiteral("overwrite_sheet"), node.excelOverwriteMode());
    setTextAttribute(e, QStringLiteral("worksheet"), node.worksheet(), true, true);
    setIntAttribute(e, QStringLiteral("write_header"), node.writeHeader() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("write_header_first_append_only"), node.headerOnlyIfEmpty() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("remove_empty"), node.removeEmpty() ? 1 : 0);
    setTextAttribute(e, QStringLiteral("file_comment"), node.fileComment(false), true, true);
    return e;
}

OutputNode *outputFromElement(const QDomElement &e, int id, const ReadContext &context)
{
    const QString path = movedOutputPath(toWindowsPath(decodedAttribute(e, QStringLiteral("path"), QString())), context);
    int fileType = intAttribute(e, QStringLiteral("file_type"), FileTypeNone);
    if (uint(fileType) >= uint(FileTypeNone))
        fileType = outputFileTypeForPath(path);
    const QString fileComment = decodedAttribute(
        e, QStringLiteral("file_comment"), context.version < fileCommentStoredVersion ? defaultFileComment() : QString());

    auto *node = new OutputNode(
        id, intAttribute(e, QStringLiteral("single_or_multi"), 0), decodedAttribute(e, filesColumnAttribute, QString()),
        boolAttribute(e, QStringLiteral("multi_file_confirm"), true), fileType,
        decodedAttribute(e, QStringLiteral("comment"), QString()), path,
        decodedAttribute(e, QStringLiteral("worksheet"), QString()),
        toDelimiter(intAttribute(e, QStringLiteral("delimiter"), DelimiterComma)),
        charAttribute(e, QStringLiteral("custom_delimiter"), QLatin1Char('*')),
        decodedAttribute(e, QStringLiteral("encoding"), QStringLiteral("UTF-8")),
        boolAttribute(e, QStringLiteral("bom"), true), toWriteMode(intAttribute(e, QStringLiteral("enable_output"), 1)),
        enumOrZeroBelow2(intAttribute(e, QStringLiteral("overwrite_sheet"), 1)),
        decodedAttribute(e, QStringLiteral("xml_above_root"), QString()),
        decodedAttribute(e, QStringLiteral("xml_root"), QStringLiteral("root")),
        decodedAttribute(e, QStringLiteral("xml_below_root"), QString()),
        decodedAttribute(e, QStringLiteral("xml_row"), QStringLiteral("record")),
        boolAttribute(e, QStringLiteral("html_encode"), true), boolAttribute(e, QStringLiteral("remove_empty"), true),
        enumOrZeroBelow3(intAttribute(e, QStringLiteral("excel_output"), 0)),
        decodedAttribute(e, excelFormatsAttribute, QString()),
        enumOrZeroBelow3(intAttribute(e, QStringLiteral("json_types"), 0)),
        decodedAttribute(e, jsonTypesAttribute, QString()),
        toQuoting(intAttribute(e, QStringLiteral("quote"), defaultQuotingForPath(path))),
        toLineEnding(intAttribute(e, QStringLiteral("line_endings"), 0)),
        boolAttribute(e, QStringLiteral("write_header"), true),
        boolAttribute(e, QStringLiteral("write_header_first_append_only"), true), fileComment,
        decodedAttribute(e, QStringLiteral("alias"), QString()),
        boolAttribute(e, QStringLiteral("excel_use_style_template"), false),
        toWindowsPath(decodedAttribute(e, QStringLiteral("excel_style_template_path"), QString())));
    node->setPendingColumnNames(e.attribute(filesColumnNamesAttribute), e.attribute(excelFormatsNamesAttribute),
                                e.attribute(jsonTypesNamesAttribute));
    node->setPos(positionAttribute(e, true));
    return node;
}
