/*
 * Loads an XLSX workbook in two stages. load() follows the package's relationships to the workbook
 * part and puts the sheet list, styles, shared strings and theme colours into the Book;
 * loadSheet() then streams one sheet's part into a Sheet. load() has to succeed first, because
 * cells are checked against the format and string counts it left in the Book and sheets are found
 * through m_sheetParts, which it fills in the order of the book's sheet entries. Elements are
 * matched by local name, so namespace prefixes do not matter. Failures are put on the Book and
 * returned as false.
 */
#include "io/excel/xlsxreader.h"

#include "io/excel/book.h"
#include "io/excel/font.h"
#include "io/excel/format.h"
#include "io/excel/sheet.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace excel {
namespace {
// An absent attribute arrives as an empty text and counts as false.
bool isTrue(const QStringRef &value)
{
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The relationship id of an element (r:id), whatever the namespace's prefix and
// version (transitional or strict).
QString relationshipId(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        // An id attribute without a namespace is a different attribute and is passed over.
        if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    }
    return QString();
}

// "B12" (or "$B$12") -> row 11, column 1. False for a text that is no cell
// reference or lies outside the largest sheet.
bool parseCellReference(const QStringRef &text, int *row, int *col)
{
    // Row and col are written only on success. loadSheet() relies on that to keep its current
    // column when a reference is unreadable.
    const int n = text.size();
    int i = 0;
    int column = 0;
    if (i < n && text.at(i) == QLatin1Char('$'))
        ++i;
    for (; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        const ushort upper = c >= 'a' && c <= 'z' ? ushort(c - 32) : c;
        if (upper < 'A' || upper > 'Z')
            break;
        // Letters count in base 26 without a zero: for "AB", A gives 1 and B gives 1 * 26 + 2 =
        // 28, so the column index is 27. Checking the limit at each letter also keeps a long text
        // from overflowing the int.
        column = column * 26 + (upper - 'A' + 1);
        if (column > XlsxMaxColumns)
            return false;
    }
    if (i < n && text.at(i) == QLatin1Char('$'))
        ++i;
    const int digitsStart = i;
    int number = 0;
    for (; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
        if (number > XlsxMaxRows)
            return false;
    }
    // Refuses a text without letters ("12"), without digits ("B") or with row 0 ("B0").
    if (column == 0 || i == digitsStart || number == 0)
        return false;
    *row = number - 1;
    *col = column - 1;
    return true;
}

// A single reference such as "B2" gives a range of one cell, and corners in any order are sorted:
// "C5:A1" becomes rows 0 to 4, columns 0 to 2. Whole columns such as "A:C" are refused, as they
// have no row digits. The range is left untouched on failure.
bool parseRange(const QStringRef &text, CellRange *range)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    const QStringRef first = colon < 0 ? text : text.left(colon);
    const QStringRef last = colon < 0 ? text : text.mid(colon + 1);
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!parseCellReference(first, &r1, &c1) || !parseCellReference(last, &r2, &c2))
        return false;
    range->firstRow = qMin(r1, r2);
    range->lastRow = qMax(r1, r2);
    range->firstCol = qMin(c1, c2);
    range->lastCol = qMax(c1, c2);
    return true;
}

// A cell's t attribute.
enum ValueKind { KindNumber, KindShared, KindString, KindBoolean, KindError, KindDate };

// An absent type means a number. Besides "e", types not listed here also count as errors.
ValueKind valueKind(const QStringRef &type)
{
    if (type.isEmpty() || type == QLatin1String("n"))
        return KindNumber;
    if (type == QLatin1String("s"))
        return KindShared;
    if (type == QLatin1String("inlineStr") || type == QLatin1String("str"))
        return KindString;
    if (type == QLatin1String("b"))
        return KindBoolean;
    if (type == QLatin1String("d"))
        return KindDate;
    return KindError;
}

// "_x000D_" stands for a carriage return, "_x005F_" for an underscore.
QString decodeEscapes(const QString &text)
{
    // Spares texts without escapes the copy.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.midRef(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                decoded.append(QChar(code));
                // Together with the loop's own step this passes all seven characters of the
                // escape. The result is not decoded again: "_x005F_x000D_" gives the literal text
                // "_x000D_", since the scan goes on at the "x" after the first escape.
                i += 6;
                continue;
            }
        }
        decoded.append(text.at(i));
    }
    return decoded;
}

// The element at the reader's position, to its end, as XML text: only what belongs
// to the element's own namespace, so that it fits into another part of that kind.
QString elementXml(QXmlStreamReader &xml)
{
    // The reader must stand on the element's start. It is left on the matching end element, which
    // is where forEachChild() needs it.
    const QString ownNamespace = xml.namespaceUri().toString();
    QString text;
    QXmlStreamWriter writer(&text);
    int depth = 0;
    int skipDepth = 0; // inside an element of another namespace
    // The first pass handles the start element the reader already stands on, hence the test at the
    // end.
    do {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // Once a foreign element is entered, everything nested in it is skipped, even elements
            // of the own namespace; skipDepth counts back to 0 at its end.
            if (skipDepth > 0 || xml.namespaceUri() != ownNamespace) {
                ++skipDepth;
                break;
            }
            // Names are written without prefix or namespace declaration, so the text takes on the
            // default namespace of the part it is put into.
            writer.writeStartElement(xml.name().toString());
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                if (attribute.namespaceUri().isEmpty())
                    writer.writeAttribute(attribute.name().toString(), attribute.value().toString());
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (skipDepth > 0)
                --skipDepth;
            else
                writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // Drops the indentation between elements.
            if (skipDepth == 0 && !xml.isWhitespace())
                writer.writeCharacters(xml.text().toString());
            break;
        default:
            break;
        }
        // Stops on the closing element without reading past it; otherwise the caller's loop would
        // lose the next sibling. After an XML error the text is cut short, and the caller sees the
        // error on its reader.
        if (depth == 0)
            break;
        xml.readNext();
    } while (!xml.atEnd());
    return text;
}

// The start elements directly inside the current element, each read to its end by
// the handler.
template <typename Handler>
void forEachChild(QXmlStreamReader &xml, Handler handler)
{
    // A handler that stops before the end of its element would make the next call step into that
    // element's children and take them for siblings.
    while (xml.readNextStartElement())
        handler();
}
}

XlsxReader::XlsxReader(const QString &path) : m_path(path) {}

XlsxReader::~XlsxReader() = default;

// Returns false so that callers can report and leave in one statement.
bool XlsxReader::fail(Book &book, const QString &message)
{
    book.setError(message);
    return false;
}

// For use once a parse loop has ended. The device is asked first: a damaged part mostly shows as
// broken XML too, and its own message says more.
bool XlsxReader::partOk(Book &book, const QXmlStreamReader &xml, const QString &part, QIODevice *device)
{
    if (!m_package.partReadCompletely(device))
        return fail(book, m_package.error());
    if (xml.hasError())
        return fail(book, QStringLiteral("The part '%1' is not well-formed XML: %2 (line %3).")
                              .arg(part, xml.errorString())
                              .arg(xml.lineNumber()));
    return true;
}

// Expects the reader on the start of a string item and leaves it on the item's end. The texts of
// all rich text runs are joined, so runs "Ab" and "c" give "Abc", and their formatting is dropped.
QString XlsxReader::readStringItem(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    int phoneticDepth = 0;
    bool inText = false;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // Phonetic hints (rPh) are reading aids and not part of the cell's text. The counter
            // covers everything nested in them.
            if (phoneticDepth > 0 || xml.name() == QLatin1String("rPh"))
                ++phoneticDepth;
            // Only characters inside a t element count, so whitespace between the runs does not
            // get into the text.
            inText = phoneticDepth == 0 && xml.name() == QLatin1String("t");
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (phoneticDepth > 0)
                --phoneticDepth;
            inText = false;
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                text += xml.text();
            break;
        default:
            break;
        }
    }
    return decodeEscapes(text);
}

bool XlsxReader::load(Book &book)
{
    if (!m_package.open(m_path))
        return fail(book, m_package.error());
    QVector<Relationship> rootRelationships;
    // The empty part name asks for the relationships of the package itself.
    if (!m_package.relationships(QString(), &rootRelationships))
        return fail(book, m_package.error());
    // The usual place, used when the package names no workbook. If it names several, the last one
    // counts.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship &relationship : qAsConst(rootRelationships)) {
        if (relationship.type == QLatin1String("officeDocument") && !relationship.external)
            workbookPart = relationship.target;
    }
    if (!m_package.hasPart(workbookPart))
        return fail(book, QStringLiteral("The zip package holds no workbook."));
    return loadWorkbook(book, workbookPart);
}

bool XlsxReader::loadWorkbook(Book &book, const QString &workbookPart)
{
    QVector<Relationship> relationships;
    if (!m_package.relationships(workbookPart, &relationships))
        return fail(book, m_package.error());
    QHash<QString, Relationship> byId;
    // These stay empty when the workbook has no such relationship, and the part is then not
    // loaded.
    QString stylesPart;
    QString stringsPart;
    QString themePart;
    for (const Relationship &relationship : qAsConst(relationships)) {
        byId.insert(relationship.id, relationship);
        if (relationship.type == QLatin1String("styles"))
            stylesPart = relationship.target;
        else if (relationship.type == QLatin1String("theme"))
            themePart = relationship.target;
        else if (relationship.type == QLatin1String("sharedStrings"))
            stringsPart = relationship.target;
    }

    std::unique_ptr<QIODevice> device = m_package.openPart(workbookPart);
    if (!device)
        return fail(book, m_package.error());
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            book.setDate1904(isTrue(xml.attributes().value(QLatin1String("date1904"))));
        } else if (xml.name() == QLatin1String("sheet")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // A sheet whose id matches nothing gets an empty relationship: its type becomes
            // unknown and its part name empty, so it is listed but loadSheet() refuses it.
            const Relationship relationship = byId.value(relationshipId(attributes));
            SheetType type = SheetTypeUnknown;
            if (relationship.type == QLatin1String("worksheet"))
                type = SheetTypeSheet;
            else if (relationship.type == QLatin1String("chartsheet"))
                type = SheetTypeChart;
            Book::SheetEntry &entry = book.addSheetEntry(attributes.value(QLatin1String("name")).toString(), type);
            // Any state other than "visible" hides the sheet, "veryHidden" included.
            entry.hidden = !attributes.value(QLatin1String("state")).isEmpty()
                && attributes.value(QLatin1String("state")) != QLatin1String("visible");
            // Appended for each sheet, even with an empty name, so that the index stays in step
            // with the book's sheet entries.
            m_sheetParts.append(relationship.external ? QString() : relationship.target);
        }
    }
    if (!partOk(book, xml, workbookPart, device.get()))
        return false;
    // The zip can have one entry open at a time, so the workbook part is released before the next
    // parts are opened.
    device.reset();
    // A workbook may lack styles and shared strings, so a missing part is skipped; one that is
    // present but unreadable fails the load.
    if (!stylesPart.isEmpty() && m_package.hasPart(stylesPart) && !loadStyles(book, stylesPart))
        return false;
    if (!stringsPart.isEmpty() && m_package.hasPart(stringsPart) && !loadSharedStrings(book, stringsPart))
        return false;
    // Theme colours are a nicety: whatever happens there, the load still succeeds.
    if (!themePart.isEmpty() && m_package.hasPart(themePart))
        loadThemeColors(book, themePart);
    return true;
}

// All or nothing: the book gets the colours only when all twelve were read, so a partial scheme
// does not leave some of them black.
void XlsxReader::loadThemeColors(Book &book, const QString &part)
{
    std::unique_ptr<QIODevice> device = m_package.openPart(part);
    if (!device)
        return;
    // The scheme names dark 1, light 1, dark 2, light 2, ...; styles name light 1
    // as 0, dark 1 as 1, light 2 as 2, dark 2 as 3, the rest in the scheme's order.
    static const QStringList order = {"lt1",     "dk1",     "lt2",     "dk2",     "accent1", "accent2",
                                      "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
    QVector<QRgb> colors(order.size(), 0);
    int found = 0;
    // The slot of the scheme element last entered, or -1 when no colour is awaited.
    int slot = -1;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("clrScheme"))
            break; // the first scheme is the theme's own
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (order.contains(name.toString())) {
            slot = order.indexOf(name.toString());
        } else if (slot >= 0 && (name == QLatin1String("srgbClr") || name == QLatin1String("sysClr"))) {
            const QXmlStreamAttributes attributes = xml.attributes();
            bool ok = false;
            // For a system colour val is a name, such as "windowText", and lastClr holds the RGB
            // value in hex.
            const uint rgb = (name == QLatin1String("srgbClr") ? attributes.value(QLatin1String("val"))
                                                                 : attributes.value(QLatin1String("lastClr")))
                                 .toUInt(&ok, 16);
            if (ok) {
                // Masks off anything above the 24 colour bits.
                colors[slot] = rgb & 0xFFFFFF;
                ++found;
            }
            // Each scheme element takes one colour; further ones are ignored until the next name.
            slot = -1;
        }
    }
    if (!xml.hasError() && found == order.size())
        book.setThemeColors(colors);
}

// One pass is enough because the format puts number formats, fonts, fills and borders before
// cellXfs, whose entries point back to them by id or index.
bool XlsxReader::loadStyles(Book &book, const QString &stylesPart)
{
    std::unique_ptr<QIODevice> device = m_package.openPart(stylesPart);
    if (!device)
        return fail(book, m_package.error());
    QHash<int, QString> numberFormats;
    QVector<QString> fills;
    QVector<QString> borders;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("numFmt")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            numberFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                 attributes.value(QLatin1String("formatCode")).toString());
        } else if (name == QLatin1String("fonts")) {
            // Matching the containers "fonts", "fills" and "borders" keeps out the single font,
            // fill and border elements of differential formats, which would shift the indexes.
            forEachChild(xml, [&] {
                Font *font = book.addFont();
                // This moves the outer reader to the font's end, so the properties are read from
                // the extracted text with a second reader.
                const QString fontXml = elementXml(xml);
                font->setXml(fontXml);
                QXmlStreamReader inner(fontXml);
                while (!inner.atEnd()) {
                    if (inner.readNext() != QXmlStreamReader::StartElement)
                        continue;
                    const QStringRef element = inner.name();
                    const QXmlStreamAttributes attributes = inner.attributes();
                    const QStringRef val = attributes.value(QLatin1String("val"));
                    // The element alone switches the property on; b with val "0" switches it off.
                    // For u, any val except "none", or no val, means underlined.
                    if (element == QLatin1String("b"))
                        font->setBold(val.isEmpty() || isTrue(val));
                    else if (element == QLatin1String("i"))
                        font->setItalic(val.isEmpty() || isTrue(val));
                    else if (element == QLatin1String("u"))
                        font->setUnderline(val != QLatin1String("none"));
                    else if (element == QLatin1String("sz"))
                        font->setSize(val.toDouble());
                    else if (element == QLatin1String("name"))
                        font->setName(val.toString());
                    else if (element == QLatin1String("color")) {
                        if (attributes.hasAttribute(QLatin1String("indexed")))
                            font->setColor(attributes.value(QLatin1String("indexed")).toInt());
                        font->setRgb(attributes.value(QLatin1String("rgb")).toString());
                    }
                }
            });
        } else if (name == QLatin1String("fills")) {
            forEachChild(xml, [&] { fills.append(elementXml(xml)); });
        } else if (name == QLatin1String("borders")) {
            forEachChild(xml, [&] { borders.append(elementXml(xml)); });
        } else if (name == QLatin1String("cellXfs")) {
            // A format is added for each entry in file order, since a cell's s attribute is an
            // index into this list.
            forEachChild(xml, [&] {
                const QXmlStreamAttributes attributes = xml.attributes();
                Format *format = book.addFormat();
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                // Built-in formats are usually not defined in the file, so their id comes with an
                // empty code here.
                format->setNumFormat(id, numberFormats.value(id));
                format->setFont(book.font(attributes.value(QLatin1String("fontId")).toInt()));
                const int fill = attributes.value(QLatin1String("fillId")).toInt();
                // An index outside the list leaves the format without a fill instead of failing
                // the load; borders are treated the same way below.
                if (fill >= 0 && fill < fills.size())
                    format->setFillXml(fills.at(fill));
                const int border = attributes.value(QLatin1String("borderId")).toInt();
                if (border >= 0 && border < borders.size())
                    format->setBorderXml(borders.at(border));
                QString inner;
                // Keeps the entry's children, such as alignment and protection, as XML. This also
                // brings the reader to the entry's end, as the outer forEachChild() requires.
                forEachChild(xml, [&] { inner += elementXml(xml); });
                format->setInnerXml(inner);
            });
        }
    }
    return partOk(book, xml, stylesPart, device.get());
}

bool XlsxReader::loadSharedStrings(Book &book, const QString &part)
{
    std::unique_ptr<QIODevice> device = m_package.openPart(part);
    if (!device)
        return fail(book, m_package.error());
    QVector<QString> &strings = book.sharedStringsRef();
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("si")) {
            // Empty items are appended as well, because cells refer to strings by position.
            strings.append(readStringItem(xml));
        } else if (xml.name() == QLatin1String("sst")) {
            // The count is a hint only; a hostile one must not reserve gigabytes.
            const int count = xml.attributes().value(QLatin1String("uniqueCount")).toInt();
            // A count of 2000000000 reserves 1048576 places, and a missing one reserves none; the
            // list grows past that as needed.
            strings.reserve(qBound(0, count, 1 << 20));
        }
    }
    return partOk(book, xml, part, device.get());
}

bool XlsxReader::loadSheet(Book &book, int index, Sheet &sheet)
{
    // An index out of range gives an empty name and so ends in the error below.
    const QString part = m_sheetParts.value(index);
    if (part.isEmpty() || !m_package.hasPart(part))
        return fail(book, QStringLiteral("The workbook names no part for the sheet '%1'.").arg(sheet.name()));
    // Read before the sheet part is opened, as the zip has one open entry at a time. The
    // hyperlinks, which come after the cells, need them.
    QVector<Relationship> relationships;
    if (!m_package.relationships(part, &relationships))
        return fail(book, m_package.error());
    std::unique_ptr<QIODevice> device = m_package.openPart(part);
    if (!device)
        return fail(book, m_package.error());

    const int formatCount = book.formatCount();
    const int sharedCount = book.sharedStrings().size();
    QString value;
    value.reserve(64);
    QXmlStreamReader xml(device.get());
    // Stays -1 until a row is known.
    int rowIndex = -1;
    // Set when the first cell of a row is kept and cleared at each row element, so the pointer is
    // not used after another row has been appended.
    SheetRow *row = nullptr;
    int lastRowSize = 0;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("c")) {
            ValueKind kind = KindNumber;
            int style = 0;
            {
                // Let go of the attributes before the children are read: the reader
                // would otherwise copy them at the next element.
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringRef reference = attributes.value(QLatin1String("r"));
                // A cell inside a row element keeps that row's number whatever its own reference
                // says; just the column is taken from it. For references A1, none, D1 the columns
                // are 0, 1 and 3.
                int cellRow = rowIndex;
                // A cell without a reference follows the one before; past the last
                // column the count stops, out of the sheet.
                if (reference.isEmpty() || !parseCellReference(reference, &cellRow, &column))
                    column = qMin(column + 1, XlsxMaxColumns);
                // A cell outside any row element takes its row from its reference.
                if (rowIndex < 0)
                    rowIndex = qMax(cellRow, 0);
                kind = valueKind(attributes.value(QLatin1String("t")));
                style = attributes.value(QLatin1String("s")).toInt();
            }
            Cell cell;
            cell.column = quint16(column);
            // Formats are stored one-based so that 0 can mean none: with 10 formats, style 3 is
            // stored as 4 and style 10, which does not exist, as 0.
            cell.format = style >= 0 && style < formatCount ? quint32(style + 1) : 0;
            // Unlike clear(), resizing to 0 keeps the reserved memory.
            value.resize(0);
            QString inlineText;
            bool hasValue = false;
            bool hasInline = false;
            while (xml.readNextStartElement()) {
                const QStringRef child = xml.name();
                if (child == QLatin1String("v")) {
                    // Into a buffer kept from cell to cell: no allocation per value.
                    while (xml.readNext() == QXmlStreamReader::Characters
                           || xml.tokenType() == QXmlStreamReader::EntityReference)
                        value += xml.text();
                    // Tells an empty v element from a missing one: for a number, the first gives
                    // an error cell and the second a blank one.
                    hasValue = true;
                } else if (child == QLatin1String("f")) {
                    // The flag is set in either mode, while the formula's text is stored only when
                    // blank cells are kept and the cell lies in the sheet.
                    cell.flags |= Cell::HasFormula;
                    if (m_keepBlankCells && column >= 0 && column < XlsxMaxColumns && rowIndex < XlsxMaxRows) {
                        // The text may be empty, for example in a cell that shares the formula of
                        // another; then the flag alone remains.
                        const QString formula = xml.readElementText(QXmlStreamReader::SkipChildElements);
                        if (!formula.isEmpty())
                            sheet.setFormula(rowIndex, column, formula);
                    } else {
                        // The element must be consumed here, or its end would be taken for the end
                        // of the cell.
                        xml.skipCurrentElement();
                    }
                } else if (child == QLatin1String("is")) {
                    inlineText = readStringItem(xml);
                    hasInline = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            // A cell outside the sheet's area (also one outside any row element
            // after a row past the last) is left out.
            if (column >= XlsxMaxColumns || column < 0 || rowIndex >= XlsxMaxRows)
                continue;
            if (kind == KindShared) {
                bool ok = false;
                const uint index = value.toUInt(&ok);
                // Without a v element the cell is blank. An index that is no number or lies past
                // the list gives an empty string cell, so one bad cell does not fail the sheet.
                if (!hasValue)
                    cell.type = CellBlank;
                else if (ok && index < uint(sharedCount)) {
                    cell.type = CellString;
                    // Marks text as an index into the book's shared strings; without the flag it
                    // is what the sheet's own addText() returned.
                    cell.flags |= Cell::SharedText;
                    cell.text = index;
                } else {
                    cell.type = CellString;
                    cell.text = sheet.addText(QString());
                }
            } else if (kind == KindString) {
                // Inline text wins over a v element. It was already decoded by readStringItem(),
                // so only the v text is decoded here; decoding twice would change an escaped
                // underscore.
                if (hasInline || hasValue) {
                    cell.type = CellString;
                    cell.text = sheet.addText(hasInline ? inlineText : decodeEscapes(value));
                } else {
                    cell.type = CellBlank;
                }
            } else if (kind == KindBoolean) {
                cell.type = hasValue ? CellBoolean : CellBlank;
                cell.boolean = isTrue(QStringRef(&value)) ? 1 : 0;
            } else if (kind == KindError) {
                // Just the fact of an error is stored, not its text.
                cell.type = hasValue ? CellError : CellBlank;
            } else if (kind == KindDate) {
                const QDateTime moment = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
                // A value that is no ISO date and time becomes an error cell. The flag records
                // that the number was written as a date.
                if (hasValue && moment.isValid()) {
                    const QDate date = moment.date();
                    const QTime time = moment.time();
                    cell.type = CellNumber;
                    cell.flags |= Cell::IsoDate;
                    cell.number = book.datePack({date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                                 time.second(), time.msec()});
                } else {
                    cell.type = hasValue ? CellError : CellBlank;
                }
            } else {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (hasValue && ok && std::isfinite(number)) {
                    cell.type = CellNumber;
                    cell.number = number;
                } else if (hasValue && !value.trimmed().isEmpty()) {
                    // Past the largest double, or no number at all: the value is
                    // kept as written rather than lost.
                    cell.type = CellString;
                    cell.flags |= Cell::NumberText;
                    cell.text = sheet.addText(value);
                } else {
                    cell.type = hasValue ? CellError : CellBlank;
                }
            }
            // Tested before the row is created, so a row with nothing but dropped blanks does not
            // appear in the sheet.
            if (cell.type == CellBlank && !m_keepBlankCells)
                continue;
            if (!row) {
                row = &sheet.appendRow(rowIndex);
                // Neighbouring rows tend to be equally long, so the last row's size is a fair
                // guess that saves regrowing.
                row->cells.reserve(lastRowSize);
            }
            row->cells.append(cell);
        } else if (name == QLatin1String("row")) {
            if (row)
                lastRowSize = row->cells.size();
            row = nullptr;
            // Makes a first cell without a reference land in column 0.
            column = -1;
            const QXmlStreamAttributes attributes = xml.attributes();
            bool ok = false;
            const int number = attributes.value(QLatin1String("r")).toInt(&ok);
            // A row without a number follows the one before; past the last row the
            // count stops, and the rows are left out.
            rowIndex = ok && number > 0 ? number - 1 : qMin(rowIndex + 1, XlsxMaxRows);
            if (rowIndex >= XlsxMaxRows) {
                // Skips the row's cells without parsing them; rowIndex stays at the limit, so
                // following rows without a number are left out as well.
                xml.skipCurrentElement();
                continue;
            }
            const bool hidden = isTrue(attributes.value(QLatin1String("hidden")));
            const QStringRef height = attributes.value(QLatin1String("ht"));
            // Stored only for rows that are hidden or have a height of their own; -1 stands for no
            // height given.
            if (hidden || !height.isEmpty())
                sheet.setRowInfo(rowIndex, {height.isEmpty() ? -1.0 : height.toDouble(), hidden});
        } else if (name == QLatin1String("col")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            Sheet::ColumnInfo info;
            // The file counts columns from 1, both ends included: min 2 and max 4 become 1 to 3. A
            // missing min counts as 1.
            info.first = qBound(1, attributes.value(QLatin1String("min")).toInt(), XlsxMaxColumns) - 1;
            // The lower bound keeps last from falling before first: min 5 and max 3 give just
            // column index 4.
            info.last = qBound(info.first + 1, attributes.value(QLatin1String("max")).toInt(), XlsxMaxColumns) - 1;
            const QStringRef width = attributes.value(QLatin1String("width"));
            info.width = width.isEmpty() ? -1.0 : width.toDouble();
            info.hidden = isTrue(attributes.value(QLatin1String("hidden")));
            const int style = attributes.value(QLatin1String("style")).toInt();
            // Unlike for cells, style 0 is stored as no format here.
            info.format = style > 0 && style < formatCount ? quint32(style + 1) : 0;
            sheet.addColumnInfo(info);
        } else if (name == QLatin1String("mergeCell")) {
            CellRange range;
            // A range that cannot be read is dropped without failing the sheet.
            if (parseRange(xml.attributes().value(QLatin1String("ref")), &range))
                sheet.addMerge(range);
        } else if (name == QLatin1String("hyperlink")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            CellRange range;
            if (!parseRange(attributes.value(QLatin1String("ref")), &range))
                continue;
            const QString id = relationshipId(attributes);
            QString target;
            for (const Relationship &relationship : qAsConst(relationships)) {
                // A link within the workbook has no relationship id, and the second test keeps it
                // from matching a relationship that lacks an id too.
                if (relationship.id == id && !id.isEmpty())
                    target = relationship.target;
            }
            const QString location = attributes.value(QLatin1String("location")).toString();
            // The location is a place inside the target: "book.xlsx" with "Sheet2!A1" gives
            // "book.xlsx#Sheet2!A1". Without a target the location stands alone.
            if (!location.isEmpty())
                target = target.isEmpty() ? location : target + QLatin1Char('#') + location;
            sheet.addHyperlink(range, target);
        }
    }
    // Damage may show only at the end, after cells have been added, so on false the sheet still
    // holds what was read.
    return partOk(book, xml, part, device.get());
}

}
