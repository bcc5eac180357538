/*
 * Writes an input node as an XML element and builds an input node from such an element. The two
 * directions are tied by attribute names alone, so an option added to one needs the same name in
 * the other. Reading first settles the values that depend on one another: the path, then the file
 * type and medium judged from path and text, then the hidden row and column flags judged from the
 * document version. The node is then constructed in one call and placed.
 */
#include "document/itemelements.h"

#include "core/paths.h"
#include "document/documentxml.h"
#include "core/filetype.h"
#include "io/inputnode.h"
#include "io/schema.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QDir>

namespace {

const QString inputTag = QStringLiteral("input");

// Documents before this version had one flag for hidden Excel rows and columns.
constexpr int separateHiddenFlagsVersion = 72;

// Chooses a file type from the path when the document holds no usable one. The result is a
// fallback guess, so inputFromElement calls it just for a type out of range or absent.
int inputFileTypeForPath(const QString &path)
{
    // The settings object may not exist; its own mapping is preferred when it does, with delimited
    // text passed as the fallback type.
    if (Settings *store = settings())
        return store->inputFileTypeForPath(nullptr, path, FileTypeDelimited, false);
    // Without settings the built-in table of extensions decides, and an extension it does not list
    // is taken as delimited text.
    return defaultInputExtensionTypes().value(fileExtension(path), FileTypeDelimited);
}

} // namespace

QDomElement inputElement(QDomDocument &document, const InputNode &node)
{
    // Fetched once, so all the schema attributes below come from the same state.
    const Schema schema = node.schema();
    QDomElement e = document.createElement(inputTag);
    setIntAttribute(e, QStringLiteral("medium"), node.medium());
    setIntAttribute(e, QStringLiteral("id"), node.id());
    setTextAttribute(e, QStringLiteral("name"), node.name(), true, true);
    setTextAttribute(e, QStringLiteral("comment"), node.comment(), true, true);
    // Numbers and flags are written even when 0, because some have another default on reading:
    // ignore_empty reads as true when absent, so a switched-off option has to be stored.
    setIntAttribute(e, QStringLiteral("ignored_rows"), node.ignoredRows());
    setIntAttribute(e, QStringLiteral("header"), node.hasHeader() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("watching"), node.isWatching() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("json_arrays_as_rows"), node.jsonArraysAsRows());
    setIntAttribute(e, QStringLiteral("trim"), node.trimWhitespace() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("simplify"), node.simplifyWhitespace() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("ignore_empty"), node.ignoreEmptyRows() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("ignore_empty_cols"), node.ignoreEmptyColumns() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("ignore_excel_hidden_cols"), node.ignoreHiddenExcelColumns() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("ignore_excel_hidden_rows"), node.ignoreHiddenExcelRows() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("show_meta"), node.metaInfoPosition());
    setTextAttribute(e, QStringLiteral("meta_text"), node.metaText(), true, true);
    setIntAttribute(e, QStringLiteral("schema_in_use"), schema.inUse ? 1 : 0);
    // An empty list leaves no attribute and reads back as an empty list, so nothing is lost by
    // skipping it.
    setListAttribute(e, QStringLiteral("schema_col_name"), schema.columnNames);
    setListAttribute(e, QStringLiteral("schema_missing_value"), schema.missingValues);
    setIntAttribute(e, QStringLiteral("schema_missing_cols"), schema.missingColumnsAction);
    setIntAttribute(e, QStringLiteral("schema_reorder_cols"), schema.reorderedColumnsAction);
    setIntAttribute(e, QStringLiteral("schema_extra_cols"), schema.extraColumnsAction);
    // Stored with the separators of the system that saves; inputFromElement passes the path
    // through toWindowsPath before using it.
    setTextAttribute(e, QStringLiteral("path"), QDir::toNativeSeparators(node.location(false)), true, true);
    setIntAttribute(e, QStringLiteral("file_type"), node.fileType());
    setTextAttribute(e, QStringLiteral("alias"), node.alias(), true, true);
    setIntAttribute(e, QStringLiteral("delimiter"), node.delimiter());
    // A string made of one NUL character is not empty, so skipIfEmpty alone would not leave it
    // out. Without the attribute, reading falls back to '*'.
    if (!node.customDelimiter().isNull())
        setTextAttribute(e, QStringLiteral("custom_delimiter"), QString(node.customDelimiter()), true, true);
    setIntAttribute(e, QStringLiteral("quote"), node.quoting());
    setIntAttribute(e, QStringLiteral("ignore_repeated_delim"), node.ignoreRepeatedDelimiters() ? 1 : 0);
    setIntAttribute(e, QStringLiteral("auto_fixed_widths"), node.fixedWidthMode());
    setIntListAttribute(e, QStringLiteral("fixed_widths"), node.fixedWidths());
    setTextAttribute(e, QStringLiteral("encoding"), node.encoding(), true, true);
    setTextAttribute(e, QStringLiteral("worksheet"), node.worksheet(), true, true);
    // The pasted data itself goes into the document, since a clipboard input has no file to read
    // it from again.
    setTextAttribute(e, QStringLiteral("text"), node.clipboardText(), true, true);
    setPositionAttributes(e, node.pos());
    return e;
}

// The id comes from the caller and is used as given; the element's own id attribute is not
// consulted here. The new node is not added to a scene, so that and its ownership are left to the
// caller.
InputNode *inputFromElement(const QDomElement &e, int id, const ReadContext &context)
{
    // The path is settled first, because the file type and the default medium below both depend on
    // whether it is empty and, for the type, on its extension.
    const QString path = movedInputPath(toWindowsPath(decodedAttribute(e, QStringLiteral("path"), QString())), context);
    const QString text = decodedAttribute(e, QStringLiteral("text"), QString());
    int fileType = intAttribute(e, QStringLiteral("file_type"), FileTypeNone);
    // As unsigned, a negative number becomes huge (-1 turns into 4294967295), so one comparison
    // catches values below 0 as well as those from FileTypeNone up. An absent attribute reads as
    // FileTypeNone and lands here too. Without a path the type is judged from the text, otherwise
    // from the path.
    if (uint(fileType) >= uint(FileTypeNone))
        fileType = path.isEmpty() ? detectTextFileType(text) : inputFileTypeForPath(path);
    // An absent medium is inferred from the content: text without a path means the clipboard. With
    // a path, or with neither, the input counts as a file.
    const int medium = enumOrZeroBelow2(intAttribute(e, QStringLiteral("medium"),
                                                     path.isEmpty() && !text.isEmpty() ? MediumClipboard : MediumFile));
    bool hiddenColumns = boolAttribute(e, QStringLiteral("ignore_excel_hidden_cols"), false);
    bool hiddenRows = boolAttribute(e, QStringLiteral("ignore_excel_hidden_rows"), false);
    // The single flag then sets both options and overrides what was read above: a version 71
    // document with ignore_excel_hidden at 1 hides rows and columns alike. From version 72 on that
    // attribute is not looked at.
    if (context.version < separateHiddenFlagsVersion)
        hiddenColumns = hiddenRows = boolAttribute(e, QStringLiteral("ignore_excel_hidden"), false);

    // An element without schema attributes gives a schema that is not in use, with empty lists and
    // 0 for all three actions.
    Schema schema;
    schema.inUse = boolAttribute(e, QStringLiteral("schema_in_use"), false);
    schema.columnNames = decodedListAttribute(e, QStringLiteral("schema_col_name"));
    schema.missingValues = decodedListAttribute(e, QStringLiteral("schema_missing_value"));
    schema.missingColumnsAction = intAttribute(e, QStringLiteral("schema_missing_cols"), 0);
    schema.reorderedColumnsAction = intAttribute(e, QStringLiteral("schema_reorder_cols"), 0);
    schema.extraColumnsAction = intAttribute(e, QStringLiteral("schema_extra_cols"), 0);

    // The arguments go by position and many neighbours are plain bools, so two swapped ones would
    // still compile; check the order against the constructor when adding one. The defaults are
    // what an element lacking the attribute gets, and they are not uniform: ignore_empty is true
    // where the flags around it are false, and json_arrays_as_rows and auto_fixed_widths start
    // from 1.
    auto *node = new InputNode(
        medium, uint(id), FileType(fileType), decodedAttribute(e, QStringLiteral("comment"), QString()), path,
        decodedAttribute(e, QStringLiteral("worksheet"), QString()), text,
        boolAttribute(e, QStringLiteral("header"), false),
        toDelimiter(intAttribute(e, QStringLiteral("delimiter"), DelimiterComma)),
        charAttribute(e, QStringLiteral("custom_delimiter"), QLatin1Char('*')),
        boolAttribute(e, QStringLiteral("ignore_repeated_delim"), false),
        toQuoting(intAttribute(e, QStringLiteral("quote"), 0)),
        enumFromNonZero(intAttribute(e, QStringLiteral("auto_fixed_widths"), 1)),
        intListAttribute(e, QStringLiteral("fixed_widths")),
        decodedAttribute(e, QStringLiteral("encoding"), QStringLiteral("Automatic")),
        boolAttribute(e, QStringLiteral("trim"), false), boolAttribute(e, QStringLiteral("simplify"), false),
        boolAttribute(e, QStringLiteral("ignore_empty"), true), intAttribute(e, QStringLiteral("ignored_rows"), 0),
        boolAttribute(e, QStringLiteral("ignore_empty_cols"), false), hiddenColumns, hiddenRows,
        enumOrZeroBelow4(intAttribute(e, QStringLiteral("show_meta"), 0)),
        decodedAttribute(e, QStringLiteral("meta_text"), QString()), schema,
        decodedAttribute(e, QStringLiteral("alias"), QString()),
        enumFromNonZero(intAttribute(e, QStringLiteral("json_arrays_as_rows"), 1)),
        boolAttribute(e, QStringLiteral("watching"), false));
    // The position is not among the constructor's arguments, so it is set once the node exists.
    node->setPos(positionAttribute(e, true));
    return node;
}
