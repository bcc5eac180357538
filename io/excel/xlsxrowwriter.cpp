#include "io/excel/xlsxrowwriter.h"

#include "io/excel/xlsxeditor.h"

#include <QXmlStreamWriter>

#include <array>
#include <charconv>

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
bool needsPreserve(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace() || text.contains(QLatin1Char('\n')));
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

bool XlsxRowWriter::begin()
{
    // The sheet's writer left the start tag of sheetData open: with no rows it
    // closes it as an empty element.
    if (!m_begun && m_xml)
        m_xml->writeCharacters(QString());
    m_begun = true;
    return true;
}

void XlsxRowWriter::open(const char *name)
{
    m_bytes += '<';
    m_bytes += m_prefix;
    m_bytes += name;
}

void XlsxRowWriter::close(const char *name)
{
    m_bytes += "</";
    m_bytes += m_prefix;
    m_bytes += name;
    m_bytes += '>';
}

void XlsxRowWriter::beginRow(int row)
{
    begin();
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, row + 1);
    m_rowNumber.assign(digits, end.ptr);
    open("row");
    m_bytes += " r=\"";
    m_bytes += m_rowNumber;
    m_bytes += "\">";
}

void XlsxRowWriter::endRow()
{
    close("row");
    if (m_bytes.size() < HeldBytes)
        return;
    if (m_entry)
        flush();
    else
        compressHeld();
}

void XlsxRowWriter::columnReference(int col)
{
    if (col >= int(m_columns.size()))
        m_columns.resize(size_t(col) + 1);
    std::string &letters = m_columns[size_t(col)];
    if (letters.empty())
        letters = columnLetters(col).toStdString();
    m_bytes += letters;
    m_bytes += m_rowNumber;
}

void XlsxRowWriter::startCell(int col, int style, const char *type)
{
    open("c");
    m_bytes += " r=\"";
    columnReference(col);
    m_bytes += '"';
    if (style > 0) {
        char digits[16];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, style);
        m_bytes += " s=\"";
        m_bytes.append(digits, end.ptr);
        m_bytes += '"';
    }
    if (type) {
        m_bytes += " t=\"";
        m_bytes += type;
        m_bytes += '"';
    }
    m_bytes += '>';
}

void XlsxRowWriter::number(int col, double value, int style)
{
    startCell(col, style, nullptr);
    open("v");
    m_bytes += '>';
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    m_bytes.append(digits, end.ptr);
    close("v");
    close("c");
}

void XlsxRowWriter::text(int col, const QString &text, int style)
{
    startCell(col, style, "inlineStr");
    open("is");
    m_bytes += '>';
    open("t");
    m_bytes += needsPreserve(text) ? " xml:space=\"preserve\">" : ">";
    appendEncoded(text);
    close("t");
    close("is");
    close("c");
}

void XlsxRowWriter::boolean(int col, bool value, int style)
{
    startCell(col, style, "b");
    open("v");
    m_bytes += value ? ">1" : ">0";
    close("v");
    close("c");
}

void XlsxRowWriter::formula(int col, const QString &formula, int style)
{
    startCell(col, style, nullptr);
    open("f");
    m_bytes += '>';
    appendEncoded(formula);
    close("f");
    close("c");
}

// Text as an XML string of the format, in UTF-8: characters XML cannot hold, and
// carriage returns (which readers take for line feeds), are written _xHHHH_, and
// an underscore that would read as the start of one is escaped itself. Half of a
// surrogate pair that stands alone has no form at all: it becomes U+FFFD, counted
// as replaced. Then XML's own escapes.
void XlsxRowWriter::appendEncoded(const QString &text)
{
    const auto *u = reinterpret_cast<const char16_t *>(text.constData());
    const int n = text.size();
    char buffer[1024];
    int used = 0;
    const auto put = [&](const char *bytes, int count) {
        memcpy(buffer + used, bytes, size_t(count));
        used += count;
    };
    static const char Hex[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        if (used > int(sizeof buffer) - 16) {
            m_bytes.append(buffer, size_t(used));
            used = 0;
        }
        const char16_t c = u[i];
        if (c < 0x80) {
            if (PlainAscii[c]) {
                buffer[used++] = char(c);
                continue;
            }
            switch (c) {
            case '<':
                put("&lt;", 4);
                break;
            case '>':
                put("&gt;", 4);
                break;
            case '&':
                put("&amp;", 5);
                break;
            case '"':
                put("&quot;", 6);
                break;
            case '_':
                if (i + 6 < n && u[i + 1] == 'x' && u[i + 6] == '_')
                    put("_x005F_", 7);
                else
                    buffer[used++] = '_';
                break;
            default: {
                const char code[] = {'_', 'x', '0', '0', Hex[c >> 4], Hex[c & 15], '_'};
                put(code, 7);
                break;
            }
            }
        } else if (c < 0x800) {
            buffer[used++] = char(0xC0 | (c >> 6));
            buffer[used++] = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            const char32_t point = QChar::surrogateToUcs4(c, u[++i]);
            buffer[used++] = char(0xF0 | (point >> 18));
            buffer[used++] = char(0x80 | ((point >> 12) & 0x3F));
            buffer[used++] = char(0x80 | ((point >> 6) & 0x3F));
            buffer[used++] = char(0x80 | (point & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            put("\xEF\xBF\xBD", 3);
            ++m_replaced;
        } else if (c >= 0xFFFE) {
            put(c == 0xFFFE ? "_xFFFE_" : "_xFFFF_", 7);
        } else {
            buffer[used++] = char(0xE0 | (c >> 12));
            buffer[used++] = char(0x80 | ((c >> 6) & 0x3F));
            buffer[used++] = char(0x80 | (c & 0x3F));
        }
    }
    m_bytes.append(buffer, size_t(used));
}

void XlsxRowWriter::compressHeld()
{
    if (!m_stream || m_bytes.empty())
        return;
    m_failed = m_failed || !m_stream->add(m_bytes.data(), qint64(m_bytes.size()), m_block.deflated);
    m_bytes.clear();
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
    if (!m_entry || m_bytes.empty())
        return true;
    const bool written = m_entry->write(m_bytes.data(), qint64(m_bytes.size())) == qint64(m_bytes.size());
    m_bytes.clear();
    return written;
}

}
