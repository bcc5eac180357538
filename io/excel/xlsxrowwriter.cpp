#include "io/excel/xlsxrowwriter.h"

#include "io/excel/xlsxeditor.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace excel {
namespace {
// What is made is handed on (or compressed, in a block) in pieces of about this size.
constexpr size_t HeldBytes = size_t(1) << 20;

// ASCII characters written as they are: neither escaped by XML nor coded by the
// format (control characters other than tab and line feed are, as is an
// underscore that could start a code).
constexpr std::array<bool, 128> plainAscii()
{
    std::array<bool, 128> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[c] = c != '<' && c != '>' && c != '&' && c != '"' && c != '_';
    plain['\t'] = plain['\n'] = true;
    return plain;
}
constexpr std::array<bool, 128> PlainAscii = plainAscii();

// Readers keep a text's spaces at its ends, and its line breaks, only when told.
bool needsPreserve(CellText text)
{
    return !text.isEmpty()
        && (text.front().isSpace() || text.back().isSpace() || text.contains(QLatin1String("\n")));
}
}

XlsxRowWriter::XlsxRowWriter(QXmlStreamWriter *xml, ZipEntryWriter *entry, const QString &prefix)
    : m_xml(xml), m_entry(entry), m_prefix(prefix.toStdString())
{
    if (!entry)
        m_stream = std::make_unique<DeflateStream>();
}

XlsxRowWriter::~XlsxRowWriter() = default;

std::unique_ptr<RowWriter> XlsxRowWriter::newBlock() const
{
    return std::make_unique<XlsxRowWriter>(nullptr, nullptr, QString::fromStdString(m_prefix));
}

void XlsxRowWriter::begin()
{
    // The sheet's writer left the start tag of sheetData open: with no rows it
    // closes it as an empty element.
    if (!m_begun && m_xml)
        m_xml->writeCharacters(QString());
    m_begun = true;
}

char *XlsxRowWriter::room(size_t size)
{
    if (m_heldSize + size > m_held.size())
        m_held.resize(std::max(m_held.size() * 2, m_heldSize + size + 4096));
    return &m_held[m_heldSize];
}

namespace {
char *put(char *at, const char *bytes, size_t size)
{
    memcpy(at, bytes, size);
    return at + size;
}

template <size_t N>
char *put(char *at, const char (&text)[N])
{
    return put(at, text, N - 1);
}

char *put(char *at, const std::string &bytes)
{
    return put(at, bytes.data(), bytes.size());
}
}

char *XlsxRowWriter::open(char *at, const char *name, size_t length) const
{
    *at++ = '<';
    at = put(at, m_prefix);
    return put(at, name, length);
}

char *XlsxRowWriter::close(char *at, const char *name, size_t length) const
{
    at = put(at, "</");
    at = put(at, m_prefix);
    at = put(at, name, length);
    *at++ = '>';
    return at;
}

void XlsxRowWriter::beginRow(int row)
{
    begin();
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, row + 1);
    m_rowNumber.assign(digits, end.ptr);
    char *at = open(room(64 + m_prefix.size()), "row", 3);
    at = put(at, " r=\"");
    at = put(at, m_rowNumber);
    written(put(at, "\">"));
}

void XlsxRowWriter::endRow()
{
    written(close(room(16 + m_prefix.size()), "row", 3));
    heldEnough();
}

void XlsxRowWriter::heldEnough()
{
    if (m_heldSize < HeldBytes)
        return;
    if (m_entry)
        flush();
    else
        compressHeld();
}

// Room for: the start tag of a cell and the tags of its value, with the prefix in
// each, and the value's own bytes.
constexpr size_t CellRoom = 160;

char *XlsxRowWriter::startCell(char *at, int col, int style, const char *type)
{
    if (col >= int(m_columns.size()))
        m_columns.resize(size_t(col) + 1);
    std::string &letters = m_columns[size_t(col)];
    if (letters.empty())
        letters = columnLetters(col).toStdString();
    at = open(at, "c", 1);
    at = put(at, " r=\"");
    at = put(at, letters);
    at = put(at, m_rowNumber);
    *at++ = '"';
    if (style > 0) {
        at = put(at, " s=\"");
        at = std::to_chars(at, at + 12, style).ptr;
        *at++ = '"';
    }
    if (type) {
        at = put(at, " t=\"");
        at = put(at, type, strlen(type));
        *at++ = '"';
    }
    *at++ = '>';
    return at;
}

void XlsxRowWriter::number(int col, double value, int style)
{
    char *at = startCell(room(CellRoom + 6 * m_prefix.size()), col, style, nullptr);
    at = open(at, "v", 1);
    *at++ = '>';
    at = std::to_chars(at, at + 32, value).ptr;
    at = close(at, "v", 1);
    written(close(at, "c", 1));
}

void XlsxRowWriter::text(int col, CellText text, int style)
{
    // At most 7 bytes a character: "_x005F_".
    char *at = startCell(room(CellRoom + 6 * m_prefix.size() + 7 * size_t(text.size())), col, style, "inlineStr");
    at = open(at, "is", 2);
    *at++ = '>';
    at = open(at, "t", 1);
    at = needsPreserve(text) ? put(at, " xml:space=\"preserve\">") : put(at, ">");
    at = encoded(at, text);
    at = close(at, "t", 1);
    at = close(at, "is", 2);
    written(close(at, "c", 1));
}

void XlsxRowWriter::boolean(int col, bool value, int style)
{
    char *at = startCell(room(CellRoom + 6 * m_prefix.size()), col, style, "b");
    at = open(at, "v", 1);
    at = put(at, value ? ">1" : ">0", 2);
    at = close(at, "v", 1);
    written(close(at, "c", 1));
}

void XlsxRowWriter::formula(int col, const QString &formula, int style)
{
    char *at = startCell(room(CellRoom + 6 * m_prefix.size() + 7 * size_t(formula.size())), col, style, nullptr);
    at = open(at, "f", 1);
    *at++ = '>';
    at = encoded(at, formula);
    at = close(at, "f", 1);
    written(close(at, "c", 1));
}

// Text as an XML string of the format, in UTF-8: characters XML cannot hold, and
// carriage returns (which readers take for line feeds), are written _xHHHH_, and
// an underscore that would read as the start of one is escaped itself. Half of a
// surrogate pair that stands alone has no form at all: it becomes U+FFFD, counted
// as replaced. Then XML's own escapes.
char *XlsxRowWriter::encoded(char *at, CellText text)
{
    // A table's Latin-1 texts are encoded from their bytes, without a copy.
    if (text.isLatin1())
        return encodedUnits(at, reinterpret_cast<const uchar *>(text.latin1().data()), text.size());
    return encodedUnits(at, reinterpret_cast<const char16_t *>(text.utf16().data()), text.size());
}

template <typename Unit>
char *XlsxRowWriter::encodedUnits(char *at, const Unit *u, int n)
{
    static const char Hex[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            if (PlainAscii[c]) {
                *at++ = char(c);
                continue;
            }
            switch (c) {
            case '<':
                at = put(at, "&lt;");
                break;
            case '>':
                at = put(at, "&gt;");
                break;
            case '&':
                at = put(at, "&amp;");
                break;
            case '"':
                at = put(at, "&quot;");
                break;
            case '_':
                if (i + 6 < n && u[i + 1] == 'x' && u[i + 6] == '_')
                    at = put(at, "_x005F_");
                else
                    *at++ = '_';
                break;
            default: {
                const char code[] = {'_', 'x', '0', '0', Hex[c >> 4], Hex[c & 15], '_'};
                at = put(at, code, sizeof code);
                break;
            }
            }
        } else if (c < 0x800) {
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            const char32_t point = QChar::surrogateToUcs4(c, u[++i]);
            *at++ = char(0xF0 | (point >> 18));
            *at++ = char(0x80 | ((point >> 12) & 0x3F));
            *at++ = char(0x80 | ((point >> 6) & 0x3F));
            *at++ = char(0x80 | (point & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            at = put(at, "\xEF\xBF\xBD");
            ++m_replaced;
        } else if (c >= 0xFFFE) {
            at = put(at, c == 0xFFFE ? "_xFFFE_" : "_xFFFF_", 7);
        } else {
            *at++ = char(0xE0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        }
    }
    return at;
}

void XlsxRowWriter::compressHeld()
{
    if (!m_stream || m_heldSize == 0)
        return;
    m_failed = m_failed || !m_stream->add(m_held.data(), qint64(m_heldSize), m_block.deflated);
    m_heldSize = 0;
}

void XlsxRowWriter::finishBlock()
{
    if (!m_stream)
        return;
    compressHeld();
    if (m_stream->hasInput())
        m_failed = m_failed || !m_stream->sync(m_block.deflated);
    m_block.crc = m_stream->crc();
    m_block.size = m_stream->size();
    m_stream.reset(); // its buffers go with it, before the block waits its turn
}

bool XlsxRowWriter::appendBlock(RowWriter &block)
{
    auto &rows = static_cast<XlsxRowWriter &>(block);
    m_replaced += rows.m_replaced;
    if (rows.m_failed)
        return false;
    // A block without rows leaves the sheet as it was.
    if (rows.m_block.size == 0)
        return true;
    begin();
    return flush() && m_entry->writeBlock(rows.m_block);
}

bool XlsxRowWriter::flush()
{
    if (!m_entry || m_heldSize == 0)
        return true;
    const bool done = m_entry->write(m_held.data(), qint64(m_heldSize)) == qint64(m_heldSize);
    m_heldSize = 0;
    return done;
}

}
