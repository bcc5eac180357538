/*
 * Edits an XLSX workbook by rewriting just the XML parts that a change touches and passing the
 * rest of the zip package over as it is. createNew() or open() comes first: either settles where
 * parts are read from and scans the workbook and styles for the sheets, relationship ids and style
 * counts that later numbering builds on. addSheet(), addStyle() and changes() then only record
 * what is wanted, in m_sheets and m_newStyles. save() does the work: it streams each affected part
 * from an XML reader to an XML writer, puts additions at the place their order requires, and
 * commits the target file once the package is complete. Failures go through fail(), which leaves
 * the reason in m_error, and save() also reads that field as a signal while parts are being made.
 */
#include "io/excel/xlsxeditor.h"

#include "core/safesavefile.h"
#include "io/excel/sheetdataskipper.h"
#include "io/excel/xlsxrowwriter.h"
#include "io/excel/zipentrywriter.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <set>

namespace excel {
namespace {
const QString MainNamespace = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Used as the base of relationship types when the workbook's own relationships give none to derive
// it from.
const QString TransitionalRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// The namespace that a sheet's relationships part is given when editedSheetRelationships() writes
// it afresh.
const QString PackageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// Goes into the content type entry of each added sheet, without which the package would not say
// what the new part is.
const QString WorksheetContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");

// The parts of a new, empty workbook.
const char NewContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>";
const char NewRootRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// The empty sheets element has to be there: editedWorkbook() adds the new sheets when it meets
// that element's end, which the reader reports for a self-closed element too.
const char NewWorkbook[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<bookViews><workbookView/></bookViews><sheets/></workbook>";
// The styles entry does two jobs when scanWorkbook() reads it: it names the styles part, and its
// type up to the last slash becomes the base for the types of added relationships.
const char NewWorkbookRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";
// scanStyles() counts these entries like those of a file: one font, two fills, one border and one
// cell format. The first style added to a new workbook therefore gets cell format 1, and its fill,
// when it has one, gets index 2.
const char NewStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
// An added sheet is made by running this text through writeSheet() like a sheet from a file. The
// empty sheetData element is needed there, as new rows are written when it is met.
const char NewSheet[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                        "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
                        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                        "footer=\"0.3\"/></worksheet>";

// The order of a worksheet's children; new ones go to their place in it.
int worksheetOrder(const QStringRef &name)
{
    // OrderCols, OrderMergeCells and OrderHyperlinks are positions in this list, counted from 0,
    // so a name put in or taken out before them means changing them too.
    static const QStringList order{
        "sheetPr",          "dimension",     "sheetViews",      "sheetFormatPr",  "cols",
        "sheetData",        "sheetCalcPr",   "sheetProtection", "protectedRanges", "scenarios",
        "autoFilter",       "sortState",     "dataConsolidate", "customSheetViews", "mergeCells",
        "phoneticPr",       "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions",
        "pageMargins",      "pageSetup",     "headerFooter",    "rowBreaks",      "colBreaks",
        "customProperties", "cellWatches",   "ignoredErrors",   "smartTags",      "drawing",
        "legacyDrawing",    "legacyDrawingHF", "drawingHF",     "picture",        "oleObjects",
        "controls",         "webPublishItems", "tableParts",    "extLst"};
    // A name not in the list counts as coming after all that are, so elements still waiting for
    // their place are written before it.
    const int index = order.indexOf(name.toString());
    return index < 0 ? order.size() : index;
}
// The largest sheet or number format id taken from a file: the ids of what an
// edit adds count on from it, and must not overflow.
constexpr int MaxIdFromFile = 0x7FFF0000;
// Positions in the list of worksheetOrder() of the three elements that writeSheet() may have to
// create.
constexpr int OrderCols = 4;
constexpr int OrderMergeCells = 14;
constexpr int OrderHyperlinks = 18;

using Attributes = QVector<QPair<QString, QString>>;

// Names and values are copied out of the reader, so the list stays valid after the reader has
// moved on. With namespace processing off, xmlns declarations are in it as plain attributes.
Attributes attributesOf(const QXmlStreamReader &xml)
{
    Attributes list;
    for (const QXmlStreamAttribute &attribute : xml.attributes())
        list.append({attribute.qualifiedName().toString(), attribute.value().toString()});
    return list;
}

// A missing attribute and an empty one both give an empty string; callers treat them alike.
QString valueOf(const Attributes &attributes, const QString &name)
{
    for (const auto &attribute : attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

// A present attribute keeps its place among the others; a missing one is added last.
void setValue(Attributes &attributes, const QString &name, const QString &value)
{
    for (auto &attribute : attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    attributes.append({name, value});
}

void removeValue(Attributes &attributes, const QString &name)
{
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                    [&](const QPair<QString, QString> &a) { return a.first == name; }),
                     attributes.end());
}

// The element is left open, so that attributes or children can follow; the caller must write its
// end. Names are passed as text with their prefix already in them.
void writeElement(QXmlStreamWriter &xml, const QString &name, const Attributes &attributes)
{
    xml.writeStartElement(name);
    for (const auto &attribute : attributes)
        xml.writeAttribute(attribute.first, attribute.second);
}

// Writes the reader's current token as it stands, names with their prefixes.
void copyToken(QXmlStreamReader &in, QXmlStreamWriter &out)
{
    switch (in.tokenType()) {
    case QXmlStreamReader::StartElement:
        writeElement(out, in.qualifiedName().toString(), attributesOf(in));
        break;
    case QXmlStreamReader::EndElement:
        out.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        // CDATA is told apart from plain text so that it comes out as CDATA again instead of as
        // escaped characters.
        if (in.isCDATA())
            out.writeCDATA(in.text().toString());
        else
            out.writeCharacters(in.text().toString());
        break;
    case QXmlStreamReader::Comment:
        out.writeComment(in.text().toString());
        break;
    case QXmlStreamReader::ProcessingInstruction:
        out.writeProcessingInstruction(in.processingInstructionTarget().toString(),
                                       in.processingInstructionData().toString());
        break;
    case QXmlStreamReader::EntityReference:
        out.writeEntityReference(in.name().toString());
        break;
    case QXmlStreamReader::StartDocument:
        // The declaration is written anew, as version 1.0 and standalone, whatever the source
        // declared.
        out.writeStartDocument(QStringLiteral("1.0"), true);
        break;
    case QXmlStreamReader::EndDocument:
        out.writeEndDocument();
        break;
    // Other tokens, such as a DTD, are left out of the copy.
    default:
        break;
    }
}

// Copies the current element (at its start) to its end. Elements without a prefix
// (the cells of a sheet) go through the writer's own, quicker, copy.
void copyElement(QXmlStreamReader &in, QXmlStreamWriter &out, bool unprefixed = false)
{
    // Counts the open elements. For a v element holding the text 1 it goes to 1 at the start,
    // stays there for the text and drops to 0 at the end, which is copied before the loop stops.
    int depth = 0;
    do {
        if (in.tokenType() == QXmlStreamReader::StartElement)
            ++depth;
        else if (in.tokenType() == QXmlStreamReader::EndElement)
            --depth;
        // The quick way is taken only for tokens without a prefix; a prefixed element inside an
        // unprefixed one still goes through copyToken(), which writes its name as text.
        if (unprefixed && (in.isStartElement() || in.isEndElement() || in.isCharacters()) && in.prefix().isEmpty())
            out.writeCurrentToken(in);
        else
            copyToken(in, out);
        // Stops on the end element and not after it, so that a caller looking for the next sibling
        // carries on from the right place.
        if (depth == 0)
            break;
        in.readNext();
    } while (!in.atEnd());
}

// The attributes of the children of the current element, read to its end.
QVector<Attributes> childAttributes(QXmlStreamReader &in)
{
    // Anything inside a child is skipped. Afterwards the reader stands on the parent's end
    // element, so a caller that counts depth has to lower its count itself.
    QVector<Attributes> children;
    while (in.readNextStartElement()) {
        children.append(attributesOf(in));
        in.skipCurrentElement();
    }
    return children;
}

// Writes XML text of a fragment (a font, a fill) with element names given the
// prefix of the part it goes into; with skipRoot only what is inside its root.
void writeFragment(QXmlStreamWriter &out, const QString &fragment, const QString &prefix, bool skipRoot = false)
{
    // The prefix, as prefixOf() gives it, already has its colon, and is put before the local name:
    // with the prefix x: a font element becomes x:font.
    QXmlStreamReader in(fragment);
    int depth = 0;
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement:
            // With skipRoot the root, at depth 1, is not written but its children are. For an x
            // element around an alignment element, alignment starts at depth 2 and is written.
            if (++depth > 1 || !skipRoot)
                writeElement(out, prefix + in.name().toString(), attributesOf(in));
            break;
        case QXmlStreamReader::EndElement:
            // Mirrors the test at the start: the depth is compared before it is lowered, so an
            // element's end is written exactly when its start was.
            if (depth-- > 1 || !skipRoot)
                out.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace between the elements is dropped; text with anything else in it is kept.
            if (!in.isWhitespace())
                out.writeCharacters(in.text().toString());
            break;
        default:
            break;
        }
    }
}

// The prefix a root element declares for a namespace; one is declared when none is.
QString declaredPrefix(Attributes &rootAttributes, const QString &namespaceUri)
{
    // Only declarations with a prefix will do, because a default namespace does not apply to
    // attributes, and the prefix is wanted for the id attribute. From xmlns:r the six characters
    // of xmlns: are cut, which leaves r.
    for (const auto &attribute : qAsConst(rootAttributes)) {
        if (attribute.first.startsWith(QLatin1String("xmlns:")) && attribute.second == namespaceUri)
            return attribute.first.mid(6);
    }
    // The declaration goes into the caller's list, so this must be called before the root element
    // is written. The reader must have namespace processing off, or existing declarations would
    // not be among the attributes.
    rootAttributes.append({QStringLiteral("xmlns:rq"), namespaceUri});
    return QStringLiteral("rq");
}

// A row's height or a column's width (below 0: the default) and its hidden flag.
QString widthText(double value);

void setLayout(Attributes &attributes, const QPair<double, bool> &layout, const QString &sizeName,
               const QString &customName)
{
    // Size and custom flag are set or removed together. A height of 20 gives ht="20" and
    // customHeight="1"; 0 is a real size too, and only a value below 0 takes both away so that the
    // default applies.
    if (layout.first >= 0) {
        setValue(attributes, sizeName, widthText(layout.first));
        setValue(attributes, customName, QStringLiteral("1"));
    } else {
        removeValue(attributes, sizeName);
        removeValue(attributes, customName);
    }
    // The hidden flag does not depend on the size: a column can be hidden and keep the width it
    // will have when shown again.
    if (layout.second)
        setValue(attributes, QStringLiteral("hidden"), QStringLiteral("1"));
    else
        removeValue(attributes, QStringLiteral("hidden"));
}

// A list part (content types, relationships) copied with the children of its root
// that drop() accepts left out and what append() writes added at its end.
QByteArray editedList(const QByteArray &source, const std::function<bool(const QXmlStreamReader &)> &drop,
                      const std::function<void(QXmlStreamWriter &)> &append)
{
    QByteArray result;
    QXmlStreamReader in(source);
    // Prefixes and xmlns declarations then pass through as plain names and attributes and come out
    // as they were.
    in.setNamespaceProcessing(false);
    QXmlStreamWriter out(&result);
    int depth = 0;
    while (!in.atEnd()) {
        in.readNext();
        // The root is at depth 1 and the entries of the list at depth 2, so drop() is asked about
        // the entries and not about anything inside them.
        if (in.isStartElement() && ++depth == 2 && drop(in)) {
            in.skipCurrentElement();
            // Skipping the entry also consumed its end element, so the count is lowered here in
            // its place.
            --depth;
            continue;
        }
        // The depth reaches 0 at the root's end, which has not been copied yet, so what append()
        // writes still falls inside the root. A root without children works as well, since its end
        // is reported too.
        if (in.isEndElement() && --depth == 0)
            append(out);
        copyToken(in, out);
    }
    return result;
}

// Gives the prefix ready to be put before a name: x becomes x: and no prefix stays empty.
QString prefixOf(const QXmlStreamReader &in)
{
    const QStringRef prefix = in.prefix();
    return prefix.isEmpty() ? QString() : prefix.toString() + QLatin1Char(':');
}

// std::to_chars gives the shortest text that reads back as the same double and does not depend on
// the locale, so the decimal sign is a point as XML needs. The longest such text has 24
// characters, within the buffer's 32.
QString numberText(double value)
{
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    return QString::fromLatin1(digits, int(end.ptr - digits));
}

// Rounded to six decimals so that the noise of earlier arithmetic is not written out:
// 15.000000000000002 becomes 15, and 8.7109375 becomes 8.710938.
QString widthText(double value)
{
    return numberText(std::round(value * 1e6) / 1e6);
}
}

// The letters count like a number in base 26 without a zero, hence the 1 taken off before each
// division. Column 25 gives Z; column 27 starts with n = 28, which gives B, then n = 1 gives A in
// front: AB.
QString columnLetters(int col)
{
    QString letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(ushort('A' + (n - 1) % 26)));
    return letters;
}

// Row and column count from 0 and the reference's row from 1: row 0, column 27 is AB1.
QString cellReference(int row, int col)
{
    return columnLetters(col) + QString::number(row + 1);
}

// Both ends of a range belong to it. A range of one cell is written as that cell, A1, and a larger
// one as its two corners, A1:B2.
QString rangeReference(const CellRange &range)
{
    const QString first = cellReference(range.firstRow, range.firstCol);
    if (range.firstRow == range.lastRow && range.firstCol == range.lastCol)
        return first;
    return first + QLatin1Char(':') + cellReference(range.lastRow, range.lastCol);
}

XlsxEditor::XlsxEditor() = default;

XlsxEditor::~XlsxEditor() = default;

// Returns false so that a failing method can record its reason and leave in one statement. A later
// message replaces an earlier one.
bool XlsxEditor::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool XlsxEditor::isAllowedSheetName(const QString &name, const QStringList &existing)
{
    // These are Excel's own rules: no empty or overlong name, no apostrophe at either end, and not
    // the name History, which it keeps for itself.
    if (name.isEmpty() || name.size() > XlsMaxSheetNameLength || name.startsWith(QLatin1Char('\''))
        || name.endsWith(QLatin1Char('\'')) || name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return false;
    for (const QChar c : name) {
        // Besides the characters that have a meaning in references and paths, control characters
        // are refused; most of them cannot stand in XML 1.0 text at all.
        if (QStringLiteral("\\/*?:[]").contains(c) || c.unicode() < 0x20)
            return false;
    }
    for (const QString &other : existing) {
        // Excel does not tell sheet names apart by case, so Data and DATA cannot be in one
        // workbook.
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool XlsxEditor::readXmlPart(const QString &name, QByteArray *data)
{
    // A new workbook's parts live in memory. A name that is not among them gives empty data and
    // still counts as success, unlike a part missing from a package.
    if (!m_fromFile) {
        *data = m_memoryParts.value(name);
        return true;
    }
    // When the package reports no error of its own, the part is simply not there, and the message
    // says so.
    if (!m_source.readPart(name, data))
        return fail(m_source.error().isEmpty() ? QStringLiteral("The part '%1' is missing.").arg(name)
                                               : m_source.error());
    return true;
}

void XlsxEditor::createNew()
{
    // From here readXmlPart() and save() take parts from memory and leave m_source alone.
    m_fromFile = false;
    m_memoryParts = {{QStringLiteral("[Content_Types].xml"), NewContentTypes},
                     {QStringLiteral("_rels/.rels"), NewRootRelationships},
                     {QStringLiteral("xl/workbook.xml"), NewWorkbook},
                     {QStringLiteral("xl/_rels/workbook.xml.rels"), NewWorkbookRelationships},
                     {QStringLiteral("xl/styles.xml"), NewStyles}};
    // This is the order in which save() writes the parts, so each name in m_memoryParts has to be
    // listed here to reach the package.
    m_partOrder = QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                              QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels"),
                              QStringLiteral("xl/styles.xml")};
    m_workbookPart = QStringLiteral("xl/workbook.xml");
    // The built-in parts are scanned like those of a file so that counts, ids and part names are
    // set the same way. The workbook goes first, because it is what finds the styles part.
    scanWorkbook();
    scanStyles();
}

bool XlsxEditor::open(const QString &path)
{
    // Set before anything is read, since readXmlPart() uses it to choose between the package and
    // memory.
    m_fromFile = true;
    {
        // A file that cannot be read, or that is no zip package at all, is said so
        // plainly: the zip reader would call either an incomplete package.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(file.errorString());
        // The four bytes are the signature at the start of a zip package's first entry.
        if (!file.read(4).startsWith("PK\x03\x04"))
            return fail(QStringLiteral("The file is not an XLSX workbook."));
    }
    if (!m_source.open(path))
        return fail(m_source.error());
    // Saving copies the parts the directory lists: when it does not list what the
    // package holds, the copy would lose parts. Such a package is not edited.
    if (!m_source.directoryProblem().isEmpty())
        return fail(QStringLiteral("The zip package is damaged and cannot be edited in place without losing parts: %1")
                        .arg(m_source.directoryProblem()));
    // Saving follows this order, so the parts of the saved package stand in the order they had.
    m_partOrder = m_source.partNames();
    QVector<Relationship> root;
    // An empty part name asks for the relationships of the package itself, which say where the
    // workbook is; its name is not taken for granted.
    if (!m_source.relationships(QString(), &root))
        return fail(m_source.error());
    for (const Relationship &relationship : qAsConst(root)) {
        if (relationship.type == QLatin1String("officeDocument") && !relationship.external)
            m_workbookPart = relationship.target;
    }
    if (m_workbookPart.isEmpty() || !m_source.hasPart(m_workbookPart))
        return fail(QStringLiteral("The zip package holds no workbook."));
    // The order matters: scanWorkbook() sets m_stylesPart, which scanStyles() reads. The first
    // that fails ends the open with its reason in m_error.
    return scanWorkbook() && scanStyles() && checkContentTypes();
}

bool XlsxEditor::checkContentTypes()
{
    // Saving rewrites the content types: they must be read whole first, as the
    // workbook, its relationships and the styles were.
    const QString name = QStringLiteral("[Content_Types].xml");
    // A package without this part passes here: saving edits the content types only when they are
    // in the list of parts.
    if (!m_source.hasPart(name))
        return true;
    QByteArray types;
    if (!readXmlPart(name, &types))
        return false;
    QXmlStreamReader xml(types);
    // Nothing is done with the tokens. Reading to the end is what makes the reader find an error,
    // and the loop also ends at one, so it must be asked afterwards.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return fail(QStringLiteral("The part '%1' is not well-formed XML.").arg(name));
    return true;
}

bool XlsxEditor::scanWorkbook()
{
    // Relationships lie in a _rels folder beside their part: xl/workbook.xml has
    // xl/_rels/workbook.xml.rels. For a part in no folder the position is -1, which leaves the
    // folder part empty.
    const int slash = m_workbookPart.lastIndexOf(QLatin1Char('/'));
    m_workbookRelsPart =
        m_workbookPart.left(slash + 1) + QStringLiteral("_rels/") + m_workbookPart.mid(slash + 1) + QStringLiteral(".rels");
    QByteArray rels;
    if (!readXmlPart(m_workbookRelsPart, &rels))
        return false;
    // The relationships are read before the workbook because its sheet elements only carry an id,
    // and the part and the kind of sheet have to be looked up by it.
    QHash<QString, QPair<QString, QString>> targets; // id -> type, part
    QXmlStreamReader relsXml(rels);
    while (!relsXml.atEnd()) {
        if (relsXml.readNext() != QXmlStreamReader::StartElement || relsXml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = relsXml.attributes();
        const QString id = attributes.value(QLatin1String("Id")).toString();
        const QString type = attributes.value(QLatin1String("Type")).toString();
        // Only the last segment of the type is compared, so the kind is recognised whichever base
        // address the workbook uses for its types.
        const QString kind = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
        const QString target =
            XlsxPackage::resolveTarget(m_workbookPart, attributes.value(QLatin1String("Target")).toString());
        // Kept so that newRelationshipId() does not give an added sheet an id that is in use.
        m_relationshipIds.append(id);
        targets.insert(id, {kind, target});
        // Taken from the first relationship: the type up to its last slash. Added relationships
        // then have types of the same family as the workbook's own, and the same address is used
        // to find the prefix of id attributes.
        if (m_relationshipBase.isEmpty())
            m_relationshipBase = type.left(type.lastIndexOf(QLatin1Char('/')));
        if (kind == QLatin1String("styles"))
            m_stylesPart = target;
        else if (kind == QLatin1String("calcChain"))
            m_calcChainPart = target;
    }
    if (relsXml.hasError())
        return fail(QStringLiteral("The part '%1' is not well-formed XML.").arg(m_workbookRelsPart));
    if (m_relationshipBase.isEmpty())
        m_relationshipBase = TransitionalRelationships;

    QByteArray workbook;
    if (!readXmlPart(m_workbookPart, &workbook))
        return false;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The first start element is the root, so its namespace is the one kept.
        if (m_mainNamespace.isEmpty())
            m_mainNamespace = xml.namespaceUri().toString();
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringRef value = xml.attributes().value(QLatin1String("date1904"));
            // XML booleans may be written as 1 or true; both switch the workbook to the 1904 date
            // system.
            m_date1904 = value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
        if (xml.name() != QLatin1String("sheet"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        SheetPart sheet;
        sheet.name = attributes.value(QLatin1String("name")).toString();
        // The reference is found by its local name and by having a namespace, not by the prefix r,
        // which a workbook is free to change. An id attribute without a namespace is not taken for
        // it.
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
                sheet.relationshipId = attribute.value().toString();
        }
        // An id without a relationship gives an empty part and kind. The sheet is still added to
        // the list, so that positions in m_sheets agree with the workbook's order of sheets.
        const auto target = targets.value(sheet.relationshipId);
        sheet.part = target.second;
        sheet.worksheet = target.first == QLatin1String("worksheet");
        // New sheets take the numbers after the largest: it is checked before any
        // is added to it.
        const int sheetId = attributes.value(QLatin1String("sheetId")).toInt();
        if (sheetId > MaxIdFromFile)
            return fail(QStringLiteral("The part '%1' is damaged: the sheet id %2 is out of range.")
                            .arg(m_workbookPart)
                            .arg(sheetId));
        // editedWorkbook() counts on from this number for the sheets added.
        m_maxSheetId = qMax(m_maxSheetId, sheetId);
        m_sheets.append(sheet);
    }
    if (xml.hasError())
        return fail(QStringLiteral("The part '%1' is not well-formed XML.").arg(m_workbookPart));
    return true;
}

bool XlsxEditor::scanStyles()
{
    // A workbook may have no styles part. Its counts then stay as they were, and save() refuses
    // new styles for want of a place to put them.
    if (m_stylesPart.isEmpty())
        return true;
    QByteArray styles;
    if (!readXmlPart(m_stylesPart, &styles))
        return false;
    QXmlStreamReader xml(styles);
    // The root is at depth 1, the sections such as fonts at 2 and their entries at 3.
    int depth = 0;
    QString section;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 2)
            section = xml.name().toString();
        // Noted even when the section is empty, because editedStyles() must then add to it and not
        // make a second one.
        if (depth == 2 && section == QLatin1String("numFmts"))
            m_styles.hasNumFormats = true;
        // Entries are counted where they stand instead of taking the count attribute, since style
        // indexes follow the real positions. A font inside a dxf lies deeper and is not counted
        // with the fonts.
        if (depth != 3)
            continue;
        if (section == QLatin1String("fonts"))
            ++m_styles.fonts;
        else if (section == QLatin1String("fills"))
            ++m_styles.fills;
        else if (section == QLatin1String("borders"))
            ++m_styles.borders;
        else if (section == QLatin1String("cellXfs"))
            ++m_styles.cellXfs;
        else if (section == QLatin1String("numFmts")) {
            // New formats take the ids after the largest: it is checked before any
            // is added to it.
            const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
            if (id > MaxIdFromFile)
                return fail(QStringLiteral("The part '%1' is damaged: the number format id %2 is out of range.")
                                .arg(m_stylesPart)
                                .arg(id));
            // New number formats are numbered from here on, so they cannot meet an id the file has
            // defined.
            m_styles.maxNumFormat = qMax(m_styles.maxNumFormat, id);
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("The part '%1' is not well-formed XML.").arg(m_stylesPart));
    return true;
}

// Gives the first free number: with sheet1.xml and sheet3.xml taken it is sheet2.xml. Case is
// ignored, as it is in package part names, and m_sheets is searched too because a sheet just added
// is not yet in m_partOrder.
QString XlsxEditor::newPartName(const QString &pattern) const
{
    for (int n = 1;; ++n) {
        const QString name = pattern.arg(n);
        const bool taken = std::any_of(m_partOrder.cbegin(), m_partOrder.cend(),
                                       [&](const QString &part) { return part.compare(name, Qt::CaseInsensitive) == 0; })
            || std::any_of(m_sheets.cbegin(), m_sheets.cend(),
                           [&](const SheetPart &sheet) { return sheet.part.compare(name, Qt::CaseInsensitive) == 0; });
        if (!taken)
            return name;
    }
}

// The counter is shared by the workbook's and all the sheets' relationships, so an id made here is
// not made twice; the loop only has to pass over ids that came from the file.
QString XlsxEditor::newRelationshipId(const QStringList &taken)
{
    QString id;
    do
        id = QStringLiteral("rIdQ%1").arg(++m_newIds);
    while (taken.contains(id));
    return id;
}

// Joins the workbook's own base and a kind such as worksheet or hyperlink.
QString XlsxEditor::relationshipType(const QString &kind) const
{
    return m_relationshipBase + QLatin1Char('/') + kind;
}

// Gives the sheet's position, for use with changes(), or -1 when the name is not allowed. Nothing
// is written yet: save() makes the part and its entries in the workbook, the relationships and the
// content types.
int XlsxEditor::addSheet(const QString &name)
{
    QStringList names;
    for (const SheetPart &sheet : qAsConst(m_sheets))
        names.append(sheet.name);
    if (!isAllowedSheetName(name, names))
        return -1;
    SheetPart sheet;
    sheet.name = name;
    sheet.added = true;
    sheet.part = newPartName(QStringLiteral("xl/worksheets/sheet%1.xml"));
    // Chosen now and stored, because the workbook and its relationships are written separately and
    // must name the same id.
    sheet.relationshipId = newRelationshipId(m_relationshipIds);
    m_relationshipIds.append(sheet.relationshipId);
    // Marks the sheet for writeSheet(). Without it save() would try to copy a part that does not
    // exist in the source.
    sheet.changes.edited = true;
    m_sheets.append(sheet);
    return m_sheets.size() - 1;
}

// Gives the index the style will have among the cell formats of the saved part: after one existing
// format the first style gets 1, the next 2. Equal styles are not joined, and editedStyles() must
// write them in this order for the indexes to hold.
int XlsxEditor::addStyle(const CellStyle &style)
{
    m_newStyles.append(style);
    return m_styles.cellXfs + m_newStyles.size() - 1;
}

// Asking is enough to have the sheet rewritten on saving, even if nothing is changed. The index
// must be one of an existing sheet. addSheet() adds to the same list, so the reference should not
// be held across a call of it.
SheetChanges &XlsxEditor::changes(int sheet)
{
    SheetChanges &changes = m_sheets[sheet].changes;
    changes.edited = true;
    return changes;
}

bool XlsxEditor::writeBytes(QuaZip &zip, const QString &name, const QByteArray &data)
{
    QuaZipFile out(&zip);
    // A write of fewer bytes than given counts as failed, as it would leave a part cut short.
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || out.write(data) != data.size())
        return fail(QStringLiteral("The part '%1' cannot be written.").arg(name));
    out.close();
    // Closing the entry finishes its compression, so an error can still appear there and is asked
    // for afterwards.
    return out.getZipError() == ZIP_OK || fail(QStringLiteral("The part '%1' cannot be written.").arg(name));
}

QByteArray XlsxEditor::editedContentTypes() const
{
    QByteArray source;
    // The cast is there because a failed read records its reason in m_error. The result is then
    // made from empty data, and save() sees m_error and does not write it.
    const_cast<XlsxEditor *>(this)->readXmlPart(QStringLiteral("[Content_Types].xml"), &source);
    // Content types name parts with a leading slash, while part names here have none.
    const QString calcChain = m_calcChainPart.isEmpty() ? QString() : QLatin1Char('/') + m_calcChainPart;
    // The calculation chain lists the cells that hold formulas. Once a sheet's cells are cleared
    // it would name cells that are gone, so it is left out whole; Excel builds it again. The entry
    // here, the relationship and the part go under the same condition and must stay together.
    const bool dropCalcChain = std::any_of(m_sheets.cbegin(), m_sheets.cend(),
                                           [](const SheetPart &sheet) { return sheet.changes.clearCells; });
    return editedList(
        source,
        [&](const QXmlStreamReader &in) {
            return dropCalcChain && in.name() == QLatin1String("Override")
                && in.attributes().value(QLatin1String("PartName")).compare(calcChain, Qt::CaseInsensitive) == 0;
        },
        [&](QXmlStreamWriter &out) {
            for (const SheetPart &sheet : m_sheets) {
                if (!sheet.added)
                    continue;
                out.writeStartElement(QStringLiteral("Override"));
                out.writeAttribute(QStringLiteral("PartName"), QLatin1Char('/') + sheet.part);
                out.writeAttribute(QStringLiteral("ContentType"), WorksheetContentType);
                out.writeEndElement();
            }
        });
}

QByteArray XlsxEditor::editedWorkbook() const
{
    QByteArray source;
    const_cast<XlsxEditor *>(this)->readXmlPart(m_workbookPart, &source);
    QByteArray result;
    QXmlStreamReader in(source);
    in.setNamespaceProcessing(false);
    QXmlStreamWriter out(&result);
    int depth = 0;
    QString prefix;
    QString relationshipsPrefix;
    // Raised before each use, so the first added sheet gets the largest id plus 1. The limit
    // checked in scanWorkbook() leaves room for 65535 more before the number would overflow.
    int nextId = m_maxSheetId;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement() && ++depth == 1) {
            Attributes attributes = attributesOf(in);
            prefix = prefixOf(in);
            // May add a declaration to the attributes, so it comes before they are written.
            relationshipsPrefix = declaredPrefix(attributes, m_relationshipBase);
            writeElement(out, in.qualifiedName().toString(), attributes);
            continue;
        }
        if (in.isEndElement()) {
            // New sheets are put in front of the closing tag, after the existing ones. The depth
            // makes sure that it is the workbook's own list and not an element of that name deeper
            // down.
            if (depth == 2 && in.name() == QLatin1String("sheets")) {
                for (const SheetPart &sheet : m_sheets) {
                    if (!sheet.added)
                        continue;
                    out.writeStartElement(prefix + QStringLiteral("sheet"));
                    out.writeAttribute(QStringLiteral("name"), sheet.name);
                    out.writeAttribute(QStringLiteral("sheetId"), QString::number(++nextId));
                    // The same id stands in the workbook's relationships, where it leads to the
                    // sheet's part.
                    out.writeAttribute(relationshipsPrefix + QStringLiteral(":id"), sheet.relationshipId);
                    out.writeEndElement();
                }
            }
            // Lowered only after the test above, so that an element's end is seen at the same
            // depth as its start.
            --depth;
        }
        copyToken(in, out);
    }
    return result;
}

QByteArray XlsxEditor::editedWorkbookRelationships() const
{
    QByteArray source;
    const_cast<XlsxEditor *>(this)->readXmlPart(m_workbookRelsPart, &source);
    const bool dropCalcChain = std::any_of(m_sheets.cbegin(), m_sheets.cend(),
                                           [](const SheetPart &sheet) { return sheet.changes.clearCells; });
    return editedList(
        source,
        [&](const QXmlStreamReader &in) {
            // Recognised by the end of its type, so the base address in front does not matter.
            return dropCalcChain && in.attributes().value(QLatin1String("Type")).endsWith(QLatin1String("/calcChain"));
        },
        [&](QXmlStreamWriter &out) {
            for (const SheetPart &sheet : m_sheets) {
                if (!sheet.added)
                    continue;
                out.writeStartElement(QStringLiteral("Relationship"));
                out.writeAttribute(QStringLiteral("Id"), sheet.relationshipId);
                out.writeAttribute(QStringLiteral("Type"), relationshipType(QStringLiteral("worksheet")));
                // Targets are written relative to the workbook's part, as scanWorkbook() resolves
                // them when reading.
                out.writeAttribute(QStringLiteral("Target"), XlsxPackage::relativeTarget(m_workbookPart, sheet.part));
                out.writeEndElement();
            }
        });
}

QByteArray XlsxEditor::editedStyles() const
{
    QByteArray source;
    const_cast<XlsxEditor *>(this)->readXmlPart(m_stylesPart, &source);

    // Each distinct font, fill, border and number format is added once.
    QStringList fonts;
    QStringList fills;
    QStringList borders;
    QStringList formatCodes;
    struct Xf
    {
        // These are final indexes and ids of the saved part, existing entries counted in, not
        // positions among the new ones.
        int numFormat;
        int font;
        int fill;
        int border;
        QString inner;
    };
    QVector<Xf> xfs;
    // Empty text means the default entry, 0. Otherwise the text is looked up among the new ones
    // and added if absent: with two fills in the file, the first new fill gets 2, a different one
    // 3, and the first again 2.
    const auto indexIn = [](QStringList &list, const QString &xml, int base) {
        if (xml.isEmpty())
            return 0;
        int index = list.indexOf(xml);
        if (index < 0) {
            list.append(xml);
            index = list.size() - 1;
        }
        return base + index;
    };
    for (const CellStyle &style : m_newStyles) {
        int numFormat = style.numFormat;
        // Ids below 164 are Excel's built-in formats and are kept. From 164 on an id has a meaning
        // only within its own workbook, so a format with a code gets a fresh id after the largest
        // one in this part.
        if (!style.numFormatCode.isEmpty() && numFormat >= 164)
            numFormat = indexIn(formatCodes, style.numFormatCode, m_styles.maxNumFormat + 1);
        // One entry for each style, equal ones included, because addStyle() has already given out
        // their indexes by position.
        xfs.append({numFormat, indexIn(fonts, style.fontXml, m_styles.fonts),
                    indexIn(fills, style.fillXml, m_styles.fills), indexIn(borders, style.borderXml, m_styles.borders),
                    style.innerXml});
    }

    QByteArray result;
    QXmlStreamReader in(source);
    in.setNamespaceProcessing(false);
    QXmlStreamWriter out(&result);
    int depth = 0;
    QString prefix;
    // The ids run as indexIn() gave them out, maxNumFormat + 1 for the first code, so the two have
    // to be changed together.
    const auto writeNumberFormats = [&] {
        for (int i = 0; i < formatCodes.size(); ++i) {
            out.writeStartElement(prefix + QStringLiteral("numFmt"));
            out.writeAttribute(QStringLiteral("numFmtId"), QString::number(m_styles.maxNumFormat + 1 + i));
            out.writeAttribute(QStringLiteral("formatCode"), formatCodes.at(i));
            out.writeEndElement();
        }
    };
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement()) {
            ++depth;
            const QString name = in.name().toString();
            Attributes attributes = attributesOf(in);
            if (depth == 1) {
                prefix = prefixOf(in);
                writeElement(out, in.qualifiedName().toString(), attributes);
                // Number formats are the first child that a style sheet may have, so a missing
                // section is made directly after the root's start.
                if (!m_styles.hasNumFormats && !formatCodes.isEmpty()) {
                    out.writeStartElement(prefix + QStringLiteral("numFmts"));
                    out.writeAttribute(QStringLiteral("count"), QString::number(formatCodes.size()));
                    writeNumberFormats();
                    out.writeEndElement();
                }
                continue;
            }
            if (depth == 2) {
                int added = -1;
                if (name == QLatin1String("fonts"))
                    added = m_styles.fonts + fonts.size();
                else if (name == QLatin1String("fills"))
                    added = m_styles.fills + fills.size();
                else if (name == QLatin1String("borders"))
                    added = m_styles.borders + borders.size();
                else if (name == QLatin1String("cellXfs"))
                    added = m_styles.cellXfs + xfs.size();
                // The count becomes the existing entries plus the new ones. Where the file gives
                // no count none is added, as it is optional.
                if (added >= 0 && !valueOf(attributes, QStringLiteral("count")).isEmpty())
                    setValue(attributes, QStringLiteral("count"), QString::number(added));
                if (name == QLatin1String("numFmts"))
                    removeValue(attributes, QStringLiteral("count")); // optional, and now larger
                writeElement(out, in.qualifiedName().toString(), attributes);
                continue;
            }
        } else if (in.isEndElement()) {
            // New entries go behind the existing ones, just before the section's end, so the
            // indexes that the workbook's cells already use keep their meaning.
            if (depth == 2) {
                const QStringRef name = in.name();
                if (name == QLatin1String("numFmts")) {
                    writeNumberFormats();
                } else if (name == QLatin1String("fonts")) {
                    for (const QString &font : qAsConst(fonts))
                        writeFragment(out, font, prefix);
                } else if (name == QLatin1String("fills")) {
                    for (const QString &fill : qAsConst(fills))
                        writeFragment(out, fill, prefix);
                } else if (name == QLatin1String("borders")) {
                    for (const QString &border : qAsConst(borders))
                        writeFragment(out, border, prefix);
                } else if (name == QLatin1String("cellXfs")) {
                    for (const Xf &xf : qAsConst(xfs)) {
                        out.writeStartElement(prefix + QStringLiteral("xf"));
                        out.writeAttribute(QStringLiteral("numFmtId"), QString::number(xf.numFormat));
                        out.writeAttribute(QStringLiteral("fontId"), QString::number(xf.font));
                        out.writeAttribute(QStringLiteral("fillId"), QString::number(xf.fill));
                        out.writeAttribute(QStringLiteral("borderId"), QString::number(xf.border));
                        // Ties the format to the first named cell style.
                        out.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
                        out.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
                        out.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
                        // Index 0 is the default fill, which needs no flag; the border below is
                        // treated alike.
                        if (xf.fill > 0)
                            out.writeAttribute(QStringLiteral("applyFill"), QStringLiteral("1"));
                        if (xf.border > 0)
                            out.writeAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
                        // The style's inner XML carries no prefix, so the plain tag can be looked
                        // for. Without the flag the alignment might not be applied.
                        if (xf.inner.contains(QLatin1String("<alignment")))
                            out.writeAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
                        if (xf.inner.contains(QLatin1String("<protection")))
                            out.writeAttribute(QStringLiteral("applyProtection"), QStringLiteral("1"));
                        // The inner XML can hold several elements side by side, which is not a
                        // document of its own. It is wrapped in a root for the reader, and
                        // skipRoot leaves that root out again.
                        if (!xf.inner.isEmpty())
                            writeFragment(out, QStringLiteral("<x>") + xf.inner + QStringLiteral("</x>"), prefix, true);
                        out.writeEndElement();
                    }
                }
            }
            --depth;
        }
        copyToken(in, out);
    }
    return result;
}

QByteArray XlsxEditor::editedSheetRelationships(const SheetPart &sheet, const QByteArray &source,
                                                QHash<int, QString> *linkIds) const
{
    const SheetChanges &changes = sheet.changes;
    QByteArray result;
    QXmlStreamWriter out(&result);
    QStringList taken;
    QVector<Attributes> kept;
    if (!source.isEmpty()) {
        QXmlStreamReader in(source);
        while (!in.atEnd()) {
            if (in.readNext() != QXmlStreamReader::StartElement || in.name() != QLatin1String("Relationship"))
                continue;
            const Attributes attributes = attributesOf(in);
            // Recorded before the entry may be dropped, so the id of a removed hyperlink is not
            // given to a new one either.
            taken.append(valueOf(attributes, QStringLiteral("Id")));
            // Only hyperlinks go. Drawings, comments, tables and the like are still referred to
            // from the sheet by their ids and must stay.
            if (changes.clearHyperlinks && valueOf(attributes, QStringLiteral("Type")).endsWith(QLatin1String("/hyperlink")))
                continue;
            kept.append(attributes);
        }
    }
    // Making an id moves the shared counter on, which a const method may not do otherwise.
    auto *self = const_cast<XlsxEditor *>(this);
    out.writeStartDocument(QStringLiteral("1.0"), true);
    out.writeStartElement(QStringLiteral("Relationships"));
    // The part is written without prefixes, whatever prefix its source used, so the root declares
    // the namespace as the default one.
    out.writeDefaultNamespace(PackageRelationships);
    for (const Attributes &attributes : qAsConst(kept)) {
        writeElement(out, QStringLiteral("Relationship"), attributes);
        out.writeEndElement();
    }
    for (int i = 0; i < changes.hyperlinks.size(); ++i) {
        const QString id = self->newRelationshipId(taken);
        taken.append(id);
        // Keyed by the position in changes.hyperlinks; writeLinks in writeSheet() finds the id by
        // the same position. Equal targets still get a relationship each.
        linkIds->insert(i, id);
        out.writeStartElement(QStringLiteral("Relationship"));
        out.writeAttribute(QStringLiteral("Id"), id);
        out.writeAttribute(QStringLiteral("Type"), relationshipType(QStringLiteral("hyperlink")));
        out.writeAttribute(QStringLiteral("Target"), changes.hyperlinks.at(i).second);
        // Marks the target as an address outside the package; otherwise it would be taken for a
        // part.
        out.writeAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
        out.writeEndElement();
    }
    out.writeEndElement();
    out.writeEndDocument();
    return result;
}

namespace {
// The sheet's rows as they are, with cells and rows restyled, blank cells and rows
// made for styles where there are none, and the new rows after them.
class SheetDataWriter
{
public:
    // Reader, writer, entry and changes are held by reference and must outlive the object.
    SheetDataWriter(QXmlStreamReader &in, QXmlStreamWriter &out, ZipEntryWriter &entry, const SheetChanges &changes,
                    const QString &prefix)
        : m_in(in), m_out(out), m_entry(entry), m_changes(changes), m_prefix(prefix)
    {
        // Collects the rows that must exist in the end because they have a style or a height. The
        // set is ordered, so they can be put between the sheet's own rows in ascending order.
        for (const auto &row : changes.cellStyles)
            m_pendingRows.insert(row.first);
        for (auto it = changes.rowLayout.cbegin(); it != changes.rowLayout.cend(); ++it)
            m_pendingRows.insert(it.key());
    }

    // At the sheetData start element; leaves the reader at its end.
    bool write()
    {
        // Writes the sheetData start; its end is written by hand at the close, after the new rows.
        copyToken(m_in, m_out);
        int rowIndex = -1;
        for (int read = 1; m_in.readNextStartElement(); ++read) {
            // A large sheet takes a while to read.
            if (read % RowsBetweenAsks == 0 && m_changes.keepGoing && !m_changes.keepGoing())
                return false;
            // When the cells are cleared no row of the source is kept, but rows wanted for a style
            // or height are still made below, since they remain pending.
            if (m_changes.clearCells || m_in.name() != QLatin1String("row")) {
                m_in.skipCurrentElement();
                continue;
            }
            Attributes attributes = attributesOf(m_in);
            bool ok = false;
            const int number = valueOf(attributes, QStringLiteral("r")).toInt(&ok);
            // The row number is optional in the format: a row without one follows the row before.
            // After r="5", which is index 4, such a row is index 5. The bound keeps the count from
            // running away over many unnumbered rows.
            rowIndex = ok && number > 0 ? number - 1 : qMin(rowIndex + 1, XlsxMaxRows);
            if (rowIndex >= m_changes.firstNewRow && m_changes.newRows) {
                // Two rows of one number would make the sheet unreadable.
                m_in.skipCurrentElement();
                continue;
            }
            // Rows wanted before this one are made now, as rows must ascend.
            flushRowsBefore(rowIndex);
            // The row exists and takes its layout and styles below, so it must not be made a
            // second time.
            m_pendingRows.erase(rowIndex);
            applyLayout(rowIndex, attributes);
            writeElement(m_out, m_in.qualifiedName().toString(), attributes);
            copyRowCells(rowIndex);
            m_out.writeEndElement();
        }
        // A sheet that cannot be read, or a read stopped, gets no new rows.
        if (m_in.hasError())
            return false;
        // What is still pending lies behind the last row read. The new rows come after it, so
        // styles and layouts must name rows before firstNewRow when there are new rows.
        flushRowsBefore(INT_MAX);
        if (m_changes.newRows) {
            // The rows are produced by the caller's function, which may stop by giving false;
            // flush() then brings out what the row writer still holds before sheetData is closed.
            XlsxRowWriter rows(&m_out, &m_entry, m_prefix);
            if (!m_changes.newRows(rows) || !rows.flush())
                return false;
        }
        m_out.writeEndElement();
        return true;
    }

private:
    // keepGoing is asked at row 256, 512 and so on, often enough to stop soon without a call for
    // each row.
    static constexpr int RowsBetweenAsks = 256;

    void applyLayout(int row, Attributes &attributes) const
    {
        // A row without a layout change keeps the attributes it has.
        const auto layout = m_changes.rowLayout.constFind(row);
        if (layout == m_changes.rowLayout.constEnd())
            return;
        setLayout(attributes, *layout, QStringLiteral("ht"), QStringLiteral("customHeight"));
    }

    void writeBlankCells(int row, const QMap<int, int> &styles, int fromCol, int toCol)
    {
        // The range runs from fromCol up to but not including toCol. With styles for columns 1, 3
        // and 6, the range 2 to 6 gives a cell for column 3 alone.
        for (auto it = styles.lowerBound(fromCol); it != styles.cend() && it.key() < toCol; ++it) {
            m_out.writeStartElement(m_prefix + QStringLiteral("c"));
            m_out.writeAttribute(QStringLiteral("r"), cellReference(row, it.key()));
            m_out.writeAttribute(QStringLiteral("s"), QString::number(it.value()));
            m_out.writeEndElement();
        }
    }

    // Rows that only the restyling has, before the row given.
    void flushRowsBefore(int row)
    {
        static const QMap<int, int> none;
        while (!m_pendingRows.empty() && *m_pendingRows.begin() < row) {
            // The index is copied before the erase, which ends the life of the iterator it is read
            // through.
            const int index = *m_pendingRows.begin();
            m_pendingRows.erase(m_pendingRows.begin());
            Attributes attributes{{QStringLiteral("r"), QString::number(index + 1)}};
            applyLayout(index, attributes);
            writeElement(m_out, m_prefix + QStringLiteral("row"), attributes);
            const auto styles = m_changes.cellStyles.find(index);
            // A row that is here for its height alone has no entry in cellStyles and is written
            // without cells.
            writeBlankCells(index, styles == m_changes.cellStyles.end() ? none : styles->second, 0, INT_MAX);
            m_out.writeEndElement();
        }
    }

    void copyRowCells(int row)
    {
        static const QMap<int, int> none;
        const auto found = m_changes.cellStyles.find(row);
        const QMap<int, int> &styles = found == m_changes.cellStyles.end() ? none : found->second;
        // Example: columns 1 and 3 are styled and the row holds A and D. At A nothing is missing
        // and written becomes 1; at D the blank cell B is made first, then D gets its new style
        // and written becomes 4.
        int column = -1;
        int written = 0; // blank cells are made for styled columns from here
        while (m_in.readNextStartElement()) {
            if (m_in.name() != QLatin1String("c")) {
                // Other children of a row, such as extension lists, are copied unchanged.
                copyElement(m_in, m_out);
                continue;
            }
            Attributes attributes = attributesOf(m_in);
            int cellRow = 0;
            const QString reference = valueOf(attributes, QStringLiteral("r"));
            // A cell may leave out its reference and then stands right after the one before. The
            // column has to be tracked for that and for finding the gaps.
            column = reference.isEmpty() ? column + 1 : referenceColumn(reference, column + 1);
            Q_UNUSED(cellRow)
            writeBlankCells(row, styles, written, column);
            written = column + 1;
            const auto style = styles.constFind(column);
            // Only the style index is replaced; the cell's type, value and formula stay.
            if (style != styles.constEnd())
                setValue(attributes, QStringLiteral("s"), QString::number(style.value()));
            writeElement(m_out, m_in.qualifiedName().toString(), attributes);
            while (!m_in.atEnd()) {
                m_in.readNext();
                // Nested elements are copied whole by copyElement(), their ends included, so the
                // first end element seen here is the cell's own.
                if (m_in.isEndElement())
                    break;
                if (m_in.isStartElement())
                    copyElement(m_in, m_out, m_prefix.isEmpty());
                else
                    copyToken(m_in, m_out);
            }
            m_out.writeEndElement();
        }
        // Styled columns behind the row's last cell, or all of them when the row has no cells.
        writeBlankCells(row, styles, written, INT_MAX);
    }

    static int referenceColumn(const QString &reference, int fallback)
    {
        // Reads the letters up to the first other character: AB12 gives 1, then 1 * 26 + 2 = 28,
        // which is column 27 counted from 0. Without letters the fallback is used.
        int column = 0;
        for (const QChar c : reference) {
            const ushort u = c.toUpper().unicode();
            if (u < 'A' || u > 'Z')
                break;
            column = column * 26 + (u - 'A' + 1);
            if (column > XlsxMaxColumns) // past the sheet: no overflow on longer letters
                return XlsxMaxColumns;
        }
        return column > 0 ? column - 1 : fallback;
    }

    QXmlStreamReader &m_in;
    QXmlStreamWriter &m_out;
    ZipEntryWriter &m_entry;
    const SheetChanges &m_changes;
    QString m_prefix;
    std::set<int> m_pendingRows;
};

bool overlaps(const CellRange &a, const CellRange &b)
{
    // Both ends are inclusive: A1:B2 and B2:C3 overlap in B2, while A1:B2 and C1:C2 only lie side
    // by side.
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstCol <= b.lastCol && b.firstCol <= a.lastCol;
}

CellRange parsedRange(const QString &text)
{
    CellRange range;
    // B2:C5 becomes rows 1 to 4 and columns 1 to 2. A reference without a colon is its own first
    // and last end. A missing column or unreadable row number gives -1.
    const QStringList ends = text.split(QLatin1Char(':'));
    const auto parse = [](const QString &reference, int *row, int *col) {
        int column = 0;
        int i = 0;
        // Bounded to one past the sheet, so that no reference overflows.
        for (; i < reference.size() && reference.at(i).isLetter(); ++i)
            column = qMin(column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1), XlsxMaxColumns + 1);
        *col = column - 1;
        *row = qBound(0, reference.mid(i).toInt(), XlsxMaxRows + 1) - 1;
    };
    parse(ends.value(0), &range.firstRow, &range.firstCol);
    parse(ends.value(ends.size() - 1), &range.lastRow, &range.lastCol);
    return range;
}
}

bool XlsxEditor::writeSheet(QuaZip &zip, SheetPart &sheet, const QHash<int, QString> &linkIds)
{
    const SheetChanges &changes = sheet.changes;
    std::unique_ptr<QIODevice> device;
    QBuffer newSheet;
    // A new sheet is read from its template in memory, so new and existing sheets take the same
    // way from here on; device stays null for it.
    if (sheet.added) {
        newSheet.setData(NewSheet);
        newSheet.open(QIODevice::ReadOnly);
    } else {
        device = m_source.openPart(sheet.part);
        if (!device)
            return fail(m_source.error().isEmpty() ? QStringLiteral("The sheet '%1' cannot be read.").arg(sheet.name)
                                                   : m_source.error());
    }
    // Compressed as it is written, with the new rows compressed in blocks on the
    // threads that make them.
    ZipEntryWriter entry(&zip, sheet.part);
    if (!entry.openEntry())
        return fail(QStringLiteral("The part '%1' cannot be written.").arg(sheet.part));
    // Rows that all give way are passed over unparsed.
    std::unique_ptr<SheetDataSkipper> skipper;
    // Needed only for a sheet from the file, since the template has no rows to pass over. It reads
    // from device, which therefore has to outlive it.
    if (device && changes.clearCells)
        skipper = std::make_unique<SheetDataSkipper>(device.get(), changes.keepGoing);
    QXmlStreamReader in(skipper ? static_cast<QIODevice *>(skipper.get())
                                : device ? device.get() : static_cast<QIODevice *>(&newSheet));
    // Off, so that prefixes and namespace declarations, extensions among them, are copied exactly
    // as they are written.
    in.setNamespaceProcessing(false);
    QXmlStreamWriter out(&entry);

    QString prefix;
    QString relationshipsPrefix;
    // The need flags say that an element must be written, the wrote flags that it has been, either
    // in place of the sheet's own or at the point where it belongs when the sheet has none.
    const bool needColumns = !changes.columnLayout.isEmpty();
    const bool needMerges = !changes.merges.isEmpty();
    const bool needLinks = !changes.hyperlinks.isEmpty();
    bool wroteColumns = false;
    bool wroteMerges = false;
    bool wroteLinks = false;

    const auto writeColumns = [&](const QVector<Attributes> &existing) {
        // One entry a column where the layout changes, the others as they were.
        QMap<int, Attributes> byColumn;
        // Column numbers from the file are bounded to the sheet before any loop.
        const auto columnNumber = [](const Attributes &col, const QString &name) {
            // A missing or unreadable number becomes 1; one beyond the sheet is held at one past
            // the last column.
            return qBound(1, valueOf(col, name).toInt(), XlsxMaxColumns + 1);
        };
        // First pass: a changed column inside an entry gets a copy of that entry for itself, so
        // that its style and other attributes survive the new width.
        for (const Attributes &col : existing) {
            const int first = columnNumber(col, QStringLiteral("min"));
            const int last = qMin(columnNumber(col, QStringLiteral("max")), XlsxMaxColumns);
            for (int c = first; c <= last; ++c) {
                if (!changes.columnLayout.contains(c - 1))
                    continue;
                Attributes single = col;
                setValue(single, QStringLiteral("min"), QString::number(c));
                setValue(single, QStringLiteral("max"), QString::number(c));
                byColumn.insert(c - 1, single);
            }
        }
        QVector<Attributes> result;
        for (const Attributes &col : existing) {
            // The parts of an entry outside the changed columns stay one entry each.
            const int first = columnNumber(col, QStringLiteral("min")) - 1;
            const int last = qMin(columnNumber(col, QStringLiteral("max")), XlsxMaxColumns) - 1;
            int start = first;
            // Second pass: an entry for columns 1 to 5 with index 2 changed is cut at that column,
            // giving 1 to 2 and 4 to 5. The step to last + 1 closes the final piece, and a piece
            // of no columns is left out.
            for (int c = first; c <= last + 1; ++c) {
                if (c <= last && !changes.columnLayout.contains(c))
                    continue;
                if (c > start) {
                    Attributes part = col;
                    setValue(part, QStringLiteral("min"), QString::number(start + 1));
                    setValue(part, QStringLiteral("max"), QString::number(c));
                    result.append(part);
                }
                start = c + 1;
            }
        }
        for (auto it = changes.columnLayout.cbegin(); it != changes.columnLayout.cend(); ++it) {
            // A changed column that no entry covered starts with its number alone.
            Attributes col = byColumn.value(it.key(), Attributes{{QStringLiteral("min"), QString::number(it.key() + 1)},
                                                                  {QStringLiteral("max"), QString::number(it.key() + 1)}});
            setLayout(col, it.value(), QStringLiteral("width"), QStringLiteral("customWidth"));
            result.append(col);
        }
        // Entries must ascend by column, and the changed ones were added after all the others.
        std::stable_sort(result.begin(), result.end(), [](const Attributes &a, const Attributes &b) {
            return valueOf(a, QStringLiteral("min")).toInt() < valueOf(b, QStringLiteral("min")).toInt();
        });
        out.writeStartElement(prefix + QStringLiteral("cols"));
        for (const Attributes &col : qAsConst(result)) {
            // Excel wants a width on every entry.
            Attributes complete = col;
            // A column set back to the default has just lost its width in setLayout(), and entries
            // from the file may have none either.
            if (valueOf(complete, QStringLiteral("width")).isEmpty())
                setValue(complete, QStringLiteral("width"), QStringLiteral("8.7109375"));
            writeElement(out, prefix + QStringLiteral("col"), complete);
            out.writeEndElement();
        }
        out.writeEndElement();
        wroteColumns = true;
    };
    const auto writeMerges = [&](const QVector<Attributes> &existing) {
        QStringList refs;
        QVector<CellRange> ranges;
        for (const Attributes &merge : existing) {
            refs.append(valueOf(merge, QStringLiteral("ref")));
            ranges.append(parsedRange(refs.last()));
        }
        // New ranges are tested against the existing ones and also against the new ones accepted
        // before, so of two new ranges that overlap the first is kept.
        for (const CellRange &range : changes.merges) {
            // Excel refuses a workbook with overlapping merged ranges.
            if (std::none_of(ranges.cbegin(), ranges.cend(), [&](const CellRange &r) { return overlaps(r, range); })) {
                refs.append(rangeReference(range));
                ranges.append(range);
            }
        }
        wroteMerges = true;
        if (refs.isEmpty())
            return;
        out.writeStartElement(prefix + QStringLiteral("mergeCells"));
        out.writeAttribute(QStringLiteral("count"), QString::number(refs.size()));
        for (const QString &ref : qAsConst(refs)) {
            out.writeStartElement(prefix + QStringLiteral("mergeCell"));
            out.writeAttribute(QStringLiteral("ref"), ref);
            out.writeEndElement();
        }
        out.writeEndElement();
    };
    const auto writeLinks = [&](const QVector<Attributes> &existing) {
        wroteLinks = true;
        const QVector<Attributes> kept = changes.clearHyperlinks ? QVector<Attributes>() : existing;
        // With nothing left the whole element is dropped, since a hyperlinks element without
        // entries is not valid.
        if (kept.isEmpty() && changes.hyperlinks.isEmpty())
            return;
        out.writeStartElement(prefix + QStringLiteral("hyperlinks"));
        for (const Attributes &link : kept) {
            writeElement(out, prefix + QStringLiteral("hyperlink"), link);
            out.writeEndElement();
        }
        for (int i = 0; i < changes.hyperlinks.size(); ++i) {
            out.writeStartElement(prefix + QStringLiteral("hyperlink"));
            out.writeAttribute(QStringLiteral("ref"), rangeReference(changes.hyperlinks.at(i).first));
            // The address itself stands in the sheet's relationships; the id comes from the same
            // position in changes.hyperlinks that editedSheetRelationships() used.
            out.writeAttribute(relationshipsPrefix + QStringLiteral(":id"), linkIds.value(i));
            out.writeEndElement();
        }
        out.writeEndElement();
    };
    // Called with the position of the next child. Before sheetData, 5, missing columns are due, as
    // their place is 4; before pageMargins, 20, merges and links are due. The comparison is
    // strict, so that an element of the same position is handled as the sheet's own.
    const auto writePendingBefore = [&](int order) {
        if (needColumns && !wroteColumns && order > OrderCols)
            writeColumns({});
        if ((needMerges && !wroteMerges) && order > OrderMergeCells)
            writeMerges({});
        if ((needLinks && !wroteLinks) && order > OrderHyperlinks)
            writeLinks({});
    };

    int depth = 0;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement()) {
            ++depth;
            if (depth == 1) {
                prefix = prefixOf(in);
                Attributes attributes = attributesOf(in);
                // Done before the root is written, as it may need a new declaration there for the
                // id attributes of links.
                relationshipsPrefix = declaredPrefix(attributes, m_relationshipBase);
                writeElement(out, in.qualifiedName().toString(), attributes);
                continue;
            }
            if (depth == 2) {
                const QStringRef name = in.name();
                // Comes before this child is looked at, so whatever belongs in front of it is out
                // first.
                writePendingBefore(worksheetOrder(name));
                if (name == QLatin1String("dimension") && changes.dimensionSet) {
                    out.writeStartElement(prefix + QStringLiteral("dimension"));
                    out.writeAttribute(QStringLiteral("ref"), rangeReference(changes.area));
                    out.writeEndElement();
                    // Here and in the branches below the child is read to its end, which the loop
                    // then does not see; the depth is lowered by hand and the token is not copied.
                    in.skipCurrentElement();
                    --depth;
                    continue;
                }
                if (name == QLatin1String("cols") && needColumns) {
                    writeColumns(childAttributes(in));
                    --depth;
                    continue;
                }
                if (name == QLatin1String("mergeCells") && needMerges) {
                    writeMerges(childAttributes(in));
                    --depth;
                    continue;
                }
                // Also entered when links are only cleared: writeLinks then finds nothing to keep
                // and the element disappears.
                if (name == QLatin1String("hyperlinks") && (needLinks || changes.clearHyperlinks)) {
                    writeLinks(childAttributes(in));
                    --depth;
                    continue;
                }
                if (name == QLatin1String("sheetData")) {
                    SheetDataWriter data(in, out, entry, changes, prefix);
                    if (!data.write()) {
                        // Called for the reason it records in m_error; the sheet is given up
                        // either way.
                        readFailed(sheet, device.get(), in);
                        return false;
                    }
                    --depth;
                    continue;
                }
            }
        } else if (in.isEndElement()) {
            // At the root's end anything still waiting is written, for sheets in which no later
            // child called for it.
            if (depth == 1)
                writePendingBefore(INT_MAX);
            --depth;
        }
        copyToken(in, out);
    }
    // The loop ends at an error just as at the end of the document, so a sheet cut short shows
    // only here.
    if (readFailed(sheet, device.get(), in))
        return false;
    if (out.hasError() || !entry.finish())
        return fail(QStringLiteral("The part '%1' cannot be written.").arg(sheet.part));
    return true;
}

// Whether the sheet could not be read, with the reason in m_error. The failure
// of the part's device, a zip bomb among them, comes before what the XML reader
// saw of it.
bool XlsxEditor::readFailed(const SheetPart &sheet, QIODevice *device, const QXmlStreamReader &in)
{
    // fail() gives false, and its negation says that the read did fail. An added sheet has no
    // device and goes on to the XML check.
    if (device && !m_source.partReadCompletely(device))
        return !fail(m_source.error());
    if (in.hasError())
        return !fail(QStringLiteral("The sheet '%1' is not well-formed XML: %2").arg(sheet.name, in.errorString()));
    return false;
}

bool XlsxEditor::save(const QString &path)
{
    // Checked before the target is touched: cells would otherwise refer to formats that are
    // written nowhere.
    if (!m_newStyles.isEmpty() && m_stylesPart.isEmpty())
        return fail(QStringLiteral("The workbook has no styles part to add formats to."));
    // An old message must go, because a message in m_error is later taken as a sign that a source
    // part could not be read.
    m_error.clear();
    // True after a failure to open the target or to put the finished file in its place, as opposed
    // to a failure while making the content.
    m_notPlaced = false;
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_notPlaced = true;
        return fail(file.errorString());
    }
    // A write the system refused (a full disk, a file size limit) fails whatever
    // part it was in: its reason says why.
    const auto systemReason = qScopeGuard([this, &file] {
        // Runs at each return from here on, after the message of that return is set, and replaces
        // it. It is declared after the file so that the file still exists when it runs.
        if (file.writeFailed())
            m_error = file.errorString();
    });
    QuaZip zip(&file);
    zip.setAutoClose(false); // the save file commits, or drops, what was written
    if (!zip.open(QuaZip::mdCreate))
        return fail(QStringLiteral("The zip package cannot be made."));

    const bool dropCalcChain = std::any_of(m_sheets.cbegin(), m_sheets.cend(),
                                           [](const SheetPart &sheet) { return sheet.changes.clearCells; });
    QHash<QString, int> editedSheets; // part, lower case -> sheet index
    // Part names are matched without regard to case, hence the lower case keys.
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets.at(i).changes.edited)
            editedSheets.insert(m_sheets.at(i).part.toLower(), i);
    }
    // The relationships of edited sheets, with the ids of their new hyperlinks.
    QHash<int, QHash<int, QString>> linkIds;
    QHash<QString, QByteArray> sheetRelationships; // part name -> content
    // Done before any part is written: a sheet needs the ids of its new links, and in the package
    // it may stand before or after its relationships.
    for (auto it = editedSheets.cbegin(); it != editedSheets.cend(); ++it) {
        const SheetPart &sheet = m_sheets.at(it.value());
        const int slash = sheet.part.lastIndexOf(QLatin1Char('/'));
        const QString relsPart =
            sheet.part.left(slash + 1) + QStringLiteral("_rels/") + sheet.part.mid(slash + 1) + QStringLiteral(".rels");
        const bool hasRels = m_fromFile && m_source.hasPart(relsPart);
        // Without new links, or old ones to clear, the sheet's relationships are not rebuilt and
        // are copied like any other part.
        if (sheet.changes.hyperlinks.isEmpty() && !(sheet.changes.clearHyperlinks && hasRels))
            continue;
        QByteArray source;
        if (hasRels && !m_source.readPart(relsPart, &source))
            return fail(m_source.error());
        sheetRelationships.insert(relsPart, editedSheetRelationships(sheet, source, &linkIds[it.value()]));
    }

    QSet<QString> written;
    const auto writePart = [&](const QString &name) {
        const QString lower = name.toLower();
        // Also noted for a part that is left out, so the loops below do not bring it back.
        written.insert(lower);
        // Leaving the part out counts as success; its content type and relationship are dropped
        // under the same condition.
        if (dropCalcChain && lower == m_calcChainPart.toLower())
            return true;
        // An edited part is made from its source part: when that cannot be read
        // (m_error says why), nothing is saved.
        const auto writeEdited = [&](const QByteArray &data) { return m_error.isEmpty() && writeBytes(zip, name, data); };
        if (lower == QLatin1String("[content_types].xml"))
            return writeEdited(editedContentTypes());
        if (lower == m_workbookPart.toLower())
            return writeEdited(editedWorkbook());
        if (lower == m_workbookRelsPart.toLower())
            return writeEdited(editedWorkbookRelationships());
        // Without new styles the part is not rewritten and falls through to the plain copy.
        if (lower == m_stylesPart.toLower() && !m_newStyles.isEmpty())
            return writeEdited(editedStyles());
        const auto sheet = editedSheets.constFind(lower);
        if (sheet != editedSheets.constEnd())
            return writeSheet(zip, m_sheets[sheet.value()], linkIds.value(sheet.value()));
        for (auto it = sheetRelationships.cbegin(); it != sheetRelationships.cend(); ++it) {
            if (it.key().toLower() == lower)
                return writeBytes(zip, it.key(), it.value());
        }
        if (!m_fromFile)
            return writeBytes(zip, name, m_memoryParts.value(name));
        // Parts that no change touches end up here and go over without being parsed.
        return m_source.copyRaw(name, &zip) || fail(m_source.error());
    };
    // First the parts there were, in their order; the next two loops add what the source did not
    // list, the added sheets and then relationships parts made for sheets that had none.
    for (const QString &name : qAsConst(m_partOrder)) {
        if (!writePart(name))
            return false;
    }
    for (const SheetPart &sheet : qAsConst(m_sheets)) {
        if (!written.contains(sheet.part.toLower()) && !writePart(sheet.part))
            return false;
    }
    for (auto it = sheetRelationships.cbegin(); it != sheetRelationships.cend(); ++it) {
        if (!written.contains(it.key().toLower()) && !writePart(it.key()))
            return false;
    }
    // Closing writes the zip directory, without which the package cannot be opened, so its error
    // is checked before the file is committed.
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return fail(QStringLiteral("The zip package cannot be completed."));
    // Reached only with a complete package; a return before this leaves the file uncommitted.
    if (!file.commit()) {
        m_notPlaced = true;
        return fail(file.errorString());
    }
    return true;
}

}
