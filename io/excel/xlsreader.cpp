#include "io/excel/xlsreader.h"

#include "io/excel/biffreader.h"
#include "io/excel/book.h"
#include "io/excel/font.h"
#include "io/excel/format.h"
#include "io/excel/olefile.h"
#include "io/excel/sheet.h"

#include <freexl.h>

#include <QDateTime>
#include <QFile>

#include <cstring>

namespace excel {
namespace {
// A BIFF8 file cannot be larger than its compound file allows in practice.
constexpr qint64 MaxStreamSize = qint64(1) << 30;

enum Record : quint16 {
    RecordFormula = 0x0006,
    RecordEof = 0x000A,
    RecordDateMode = 0x0022,
    RecordFilePass = 0x002F,
    RecordFont = 0x0031,
    RecordContinue = 0x003C,
    RecordColInfo = 0x007D,
    RecordBoundSheet = 0x0085,
    RecordMulRk = 0x00BD,
    RecordMulBlank = 0x00BE,
    RecordRString = 0x00D6,
    RecordXf = 0x00E0,
    RecordMergedCells = 0x00E5,
    RecordSst = 0x00FC,
    RecordLabelSst = 0x00FD,
    RecordHyperlink = 0x01B8,
    RecordBlank = 0x0201,
    RecordNumber = 0x0203,
    RecordLabel = 0x0204,
    RecordBoolErr = 0x0205,
    RecordString = 0x0207,
    RecordRow = 0x0208,
    RecordRk = 0x027E,
    RecordFormat = 0x041E,
    RecordBof = 0x0809,
};

QString freexlErrorText(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return QStringLiteral("no valid compound file header");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("the file is truncated or damaged");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("the file holds no workbook");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("the file is severely damaged");
    default:
        return QStringLiteral("the file is damaged (FreeXL error %1)").arg(code);
    }
}

double rkValue(quint32 rk)
{
    double value = 0.0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

// The serial number of a date or time that FreeXL gives as text.
bool serialFromText(const QString &text, int freexlType, const Book &book, double *serial)
{
    DateParts parts;
    if (freexlType == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            return false;
        parts = {0, 0, 0, time.hour(), time.minute(), time.second(), 0};
    } else {
        const QDateTime moment = freexlType == FREEXL_CELL_DATE
            ? QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0))
            : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!moment.isValid())
            return false;
        parts = {moment.date().year(), moment.date().month(), moment.date().day(), moment.time().hour(),
                 moment.time().minute(), moment.time().second(), 0};
    }
    *serial = book.datePack(parts);
    return true;
}

// Reads strings that run on from a record into the CONTINUE records after it. Where
// a string's characters cross into the next record, that record begins with a new
// options byte that says their width.
class ContinuedReader
{
public:
    explicit ContinuedReader(const QList<QByteArray> &segments) : m_segments(segments) {}

    bool damaged() const { return m_damaged; }
    bool atEnd()
    {
        while (m_segment < m_segments.size() && m_pos >= m_segments.at(m_segment).size()) {
            ++m_segment;
            m_pos = 0;
        }
        return m_segment >= m_segments.size();
    }
    quint8 byte()
    {
        if (atEnd()) {
            m_damaged = true;
            return 0;
        }
        return quint8(m_segments.at(m_segment).at(m_pos++));
    }
    quint16 u16() { return quint16(byte() | (byte() << 8)); }
    quint32 u32() { return quint32(u16()) | (quint32(u16()) << 16); }
    void skip(qint64 count)
    {
        while (count > 0 && !atEnd()) {
            const qint64 step = qMin<qint64>(count, m_segments.at(m_segment).size() - m_pos);
            m_pos += int(step);
            count -= step;
        }
        if (count > 0)
            m_damaged = true;
    }
    // An XLUnicodeRichExtendedString (the shared strings) or, without its rich and
    // phonetic parts, an XLUnicodeString.
    QString string()
    {
        const int count = u16();
        const quint8 options = byte();
        const int runs = (options & 0x08) ? u16() : 0;
        const qint64 phonetic = (options & 0x04) ? u32() : 0;
        QString text;
        text.reserve(count);
        bool wide = options & 0x01;
        while (text.size() < count && !m_damaged) {
            if (m_pos >= m_segments.value(m_segment).size()) {
                if (atEnd()) {
                    m_damaged = true;
                    break;
                }
                wide = byte() & 0x01;
            }
            const QByteArray &segment = m_segments.at(m_segment);
            const int available = (segment.size() - m_pos) / (wide ? 2 : 1);
            const int take = qMin(count - text.size(), available);
            if (take <= 0) { // half a character before the record's end
                m_damaged = true;
                break;
            }
            for (int i = 0; i < take; ++i) {
                const uchar low = uchar(segment.at(m_pos));
                text.append(wide ? QChar(ushort(low | (uchar(segment.at(m_pos + 1)) << 8))) : QChar(low));
                m_pos += wide ? 2 : 1;
            }
        }
        skip(4 * qint64(runs) + phonetic);
        return text;
    }

private:
    const QList<QByteArray> &m_segments;
    int m_segment = 0;
    int m_pos = 0;
    bool m_damaged = false;
};

// Cells of one row at a time: BIFF writes a sheet's cells row by row.
class RowBuilder
{
public:
    explicit RowBuilder(Sheet &sheet) : m_sheet(sheet) {}
    void add(int row, const Cell &cell)
    {
        if (row < 0 || row >= XlsMaxRows || cell.column >= XlsMaxColumns)
            return;
        if (!m_row || m_row->index != row)
            m_row = &m_sheet.appendRow(row);
        m_row->cells.append(cell);
    }

private:
    Sheet &m_sheet;
    SheetRow *m_row = nullptr;
};

Cell cellAt(const BiffReader &record, int formatCount, int xfAt)
{
    Cell cell;
    cell.column = record.u16(2);
    const int xf = record.u16(xfAt);
    cell.format = xf < formatCount ? quint32(xf + 1) : 0;
    return cell;
}
}

XlsReader::XlsReader(const QString &path) : m_path(path) {}

XlsReader::~XlsReader()
{
    if (m_freexl)
        freexl_close(m_freexl);
}

bool XlsReader::load(Book &book)
{
    // An encrypted XLSX is a compound file too: it holds the package encrypted.
    if (OleFile::hasStream(m_path, QStringLiteral("EncryptedPackage"))) {
        book.setError(QStringLiteral("The workbook is encrypted."));
        return false;
    }
    QString error;
    if (OleFile::readStream(m_path, {QStringLiteral("Workbook")}, MaxStreamSize, &m_stream, &error)) {
        BiffReader record(m_stream);
        record.seek(0);
        if (record.next() && record.id() == RecordBof && record.u16(0) == 0x0600)
            return loadGlobals(book);
    }
    m_stream.clear();
    return loadWithFreeXl(book);
}

bool XlsReader::loadWithFreeXl(Book &book)
{
    const int opened = freexl_open(QFile::encodeName(m_path).constData(), &m_freexl);
    if (opened != FREEXL_OK) {
        book.setError(QStringLiteral("The workbook cannot be read: %1.").arg(freexlErrorText(opened)));
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(m_freexl, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        book.setError(QStringLiteral("The workbook is protected by a password."));
        return false;
    }
    if (freexl_get_info(m_freexl, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
        book.setDate1904(info == FREEXL_BIFF_DATEMODE_1904);
    unsigned int count = 0;
    freexl_get_info(m_freexl, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_freexl, quint16(i), &name) != FREEXL_OK)
            break;
        book.addSheetEntry(QString::fromUtf8(name), SheetTypeSheet);
        m_places.append({-1, int(i)});
    }
    return true;
}

bool XlsReader::loadGlobals(Book &book)
{
    QHash<int, QString> numberFormats;
    struct XfEntry
    {
        int font;
        int numFormat;
    };
    QVector<XfEntry> xfs;
    QList<QByteArray> sst; // the shared strings record and its continuations
    bool inSst = false;
    BiffReader record(m_stream);
    record.seek(0);
    record.next(); // the BOF record
    while (record.next() && record.id() != RecordEof) {
        if (inSst && record.id() == RecordContinue) {
            sst.append(record.data());
            continue;
        }
        inSst = false;
        switch (record.id()) {
        case RecordFilePass:
            book.setError(QStringLiteral("The workbook is protected by a password."));
            return false;
        case RecordDateMode:
            book.setDate1904(record.u16(0) != 0);
            break;
        case RecordFont: {
            Font *font = book.addFont();
            font->setSize(record.u16(0) / 20.0);
            font->setItalic(record.u16(2) & 0x02);
            font->setColor(record.u16(4));
            font->setBold(record.u16(6) >= 700);
            font->setUnderline(record.u8(10) != 0);
            font->setName(record.string(14, 1));
            break;
        }
        case RecordFormat:
            numberFormats.insert(record.u16(0), record.string(2, 2));
            break;
        case RecordXf:
            xfs.append({record.u16(0), record.u16(2)});
            break;
        case RecordBoundSheet: {
            const int type = record.u8(5);
            const SheetType sheetType = type == 0 ? SheetTypeSheet : type == 2 ? SheetTypeChart : SheetTypeUnknown;
            Book::SheetEntry &entry = book.addSheetEntry(record.string(6, 1), sheetType);
            entry.hidden = (record.u8(4) & 0x03) != 0;
            m_places.append({qint64(record.u32(0)), -1});
            break;
        }
        case RecordSst:
            sst = {record.data()};
            inSst = true;
            break;
        default:
            break;
        }
    }
    if (!sst.isEmpty()) {
        ContinuedReader strings(sst);
        strings.skip(4);
        const quint32 count = strings.u32();
        QVector<QString> &shared = book.sharedStringsRef();
        shared.reserve(int(qMin<quint32>(count, 1u << 20)));
        for (quint32 i = 0; i < count && !strings.damaged() && !strings.atEnd(); ++i)
            shared.append(strings.string());
        if (strings.damaged()) {
            book.setError(QStringLiteral("The shared strings of the workbook are damaged."));
            return false;
        }
    }
    for (const XfEntry &xf : qAsConst(xfs)) {
        Format *format = book.addFormat();
        format->setNumFormat(xf.numFormat, numberFormats.value(xf.numFormat));
        // Font 4 does not exist: the indexes skip it.
        format->setFont(book.font(xf.font >= 4 ? xf.font - 1 : xf.font));
    }
    if (record.damaged()) {
        book.setError(QStringLiteral("The workbook stream is damaged."));
        return false;
    }
    return true;
}

bool XlsReader::loadSheet(Book &book, int index, Sheet &sheet)
{
    if (index < 0 || index >= m_places.size())
        return false;
    if (!m_stream.isEmpty())
        return loadBiff8Sheet(book, index, sheet);
    return loadFreeXlSheet(book, m_places.at(index).freexlIndex, sheet);
}

bool XlsReader::loadBiff8Sheet(Book &book, int index, Sheet &sheet)
{
    const SheetPlace place = m_places.at(index);
    const int formatCount = book.formatCount();
    const int sharedCount = book.sharedStrings().size();
    BiffReader record(m_stream);
    record.seek(place.offset);
    if (!record.next() || record.id() != RecordBof) {
        book.setError(QStringLiteral("The sheet '%1' does not begin with a BOF record.").arg(sheet.name()));
        return false;
    }
    RowBuilder rows(sheet);
    int nested = 0; // embedded chart substreams
    bool pendingString = false; // a formula's text result follows in a STRING record
    int pendingRow = 0;
    Cell pendingCell;
    QList<QByteArray> stringSegments; // the STRING record and its continuations
    const auto finishString = [&] {
        if (stringSegments.isEmpty())
            return;
        ContinuedReader reader(stringSegments);
        pendingCell.type = CellString;
        pendingCell.text = sheet.addText(reader.string());
        rows.add(pendingRow, pendingCell);
        stringSegments.clear();
    };
    while (record.next()) {
        const quint16 id = record.id();
        if (!stringSegments.isEmpty()) {
            if (id == RecordContinue) {
                stringSegments.append(record.data());
                continue;
            }
            finishString();
        }
        if (id == RecordBof) {
            ++nested;
            continue;
        }
        if (id == RecordEof) {
            if (nested-- == 0)
                break;
            continue;
        }
        if (nested > 0)
            continue;
        if (pendingString && id != RecordString) {
            pendingString = false;
        }
        const int row = record.size() >= 2 ? record.u16(0) : 0;
        switch (id) {
        case RecordNumber: {
            Cell cell = cellAt(record, formatCount, 4);
            cell.type = CellNumber;
            cell.number = record.f64(6);
            rows.add(row, cell);
            break;
        }
        case RecordRk: {
            Cell cell = cellAt(record, formatCount, 4);
            cell.type = CellNumber;
            cell.number = rkValue(record.u32(6));
            rows.add(row, cell);
            break;
        }
        case RecordMulRk: {
            const int first = record.u16(2);
            const int count = (record.size() - 6) / 6;
            for (int i = 0; i < count; ++i) {
                Cell cell;
                cell.column = quint16(first + i);
                const int xf = record.u16(4 + 6 * i);
                cell.format = xf < formatCount ? quint32(xf + 1) : 0;
                cell.type = CellNumber;
                cell.number = rkValue(record.u32(6 + 6 * i));
                rows.add(row, cell);
            }
            break;
        }
        case RecordBlank:
            if (m_keepBlankCells) {
                Cell cell = cellAt(record, formatCount, 4);
                cell.type = CellBlank;
                rows.add(row, cell);
            }
            break;
        case RecordMulBlank:
            for (int i = 0; m_keepBlankCells && i < (record.size() - 6) / 2; ++i) {
                Cell cell;
                cell.column = quint16(record.u16(2) + i);
                const int xf = record.u16(4 + 2 * i);
                cell.format = xf < formatCount ? quint32(xf + 1) : 0;
                cell.type = CellBlank;
                rows.add(row, cell);
            }
            break;
        case RecordLabelSst: {
            Cell cell = cellAt(record, formatCount, 4);
            const quint32 index = record.u32(6);
            cell.type = CellString;
            if (index < quint32(sharedCount)) {
                cell.flags |= Cell::SharedText;
                cell.text = index;
            } else {
                cell.text = sheet.addText(QString());
            }
            rows.add(row, cell);
            break;
        }
        case RecordLabel:
        case RecordRString: {
            Cell cell = cellAt(record, formatCount, 4);
            cell.type = CellString;
            cell.text = sheet.addText(record.string(6, 2));
            rows.add(row, cell);
            break;
        }
        case RecordBoolErr: {
            Cell cell = cellAt(record, formatCount, 4);
            const bool error = record.u8(7) != 0;
            cell.type = error ? CellError : CellBoolean;
            cell.boolean = record.u8(6);
            rows.add(row, cell);
            break;
        }
        case RecordFormula: {
            Cell cell = cellAt(record, formatCount, 4);
            cell.flags |= Cell::HasFormula;
            if (record.u16(12) == 0xFFFF) {
                switch (record.u8(6)) {
                case 0: // the text follows
                    pendingString = true;
                    pendingRow = row;
                    pendingCell = cell;
                    continue;
                case 1:
                    cell.type = CellBoolean;
                    cell.boolean = record.u8(8);
                    break;
                case 2:
                    cell.type = CellError;
                    cell.error = record.u8(8);
                    break;
                default:
                    cell.type = CellString;
                    cell.text = sheet.addText(QString());
                    break;
                }
            } else {
                cell.type = CellNumber;
                cell.number = record.f64(6);
            }
            rows.add(row, cell);
            break;
        }
        case RecordString:
            if (pendingString) {
                stringSegments = {record.data()};
                pendingString = false;
            }
            break;
        case RecordRow: {
            const quint16 height = record.u16(6);
            const quint32 flags = record.u32(12);
            const bool hidden = flags & 0x20;
            if (hidden || (flags & 0x40))
                sheet.setRowInfo(row, {(height & 0x8000) ? -1.0 : (height & 0x7FFF) / 20.0, hidden});
            break;
        }
        case RecordColInfo: {
            Sheet::ColumnInfo info;
            info.first = qMin<int>(record.u16(0), XlsMaxColumns - 1);
            info.last = qBound<int>(info.first, record.u16(2), XlsMaxColumns - 1);
            info.width = record.u16(4) / 256.0;
            const int xf = record.u16(6);
            info.format = xf < formatCount ? quint32(xf + 1) : 0;
            info.hidden = record.u16(8) & 0x01;
            sheet.addColumnInfo(info);
            break;
        }
        case RecordMergedCells: {
            const int count = record.u16(0);
            for (int i = 0; i < count && 2 + 8 * i + 8 <= record.size(); ++i) {
                const int at = 2 + 8 * i;
                sheet.addMerge({record.u16(at), record.u16(at + 2), record.u16(at + 4), record.u16(at + 6)});
            }
            break;
        }
        case RecordHyperlink:
            readHyperlink(record, sheet);
            break;
        default:
            break;
        }
    }
    finishString();
    if (record.damaged()) {
        book.setError(QStringLiteral("The records of the sheet '%1' are damaged.").arg(sheet.name()));
        return false;
    }
    return true;
}

void XlsReader::readHyperlink(const BiffReader &record, Sheet &sheet) const
{
    static const QByteArray urlMoniker = QByteArray::fromHex("e0c9ea79f9bace118c8200aa004ba90b");
    static const QByteArray fileMoniker = QByteArray::fromHex("0303000000000000c000000000000046");
    CellRange range{record.u16(0), record.u16(2), record.u16(4), record.u16(6)};
    int at = 8 + 16 + 4; // the range, the hyperlink class id, the stream version
    const quint32 flags = record.u32(at);
    at += 4;
    const auto hyperlinkString = [&](int &pos) {
        const int count = int(qMin<quint32>(record.u32(pos), 0x8000));
        QString text = record.utf16(pos + 4, count);
        pos += 4 + 2 * count;
        const int end = text.indexOf(QChar(0));
        return end >= 0 ? text.left(end) : text;
    };
    if (flags & 0x14) // a display name
        hyperlinkString(at);
    if (flags & 0x80) // a frame name
        hyperlinkString(at);
    QString target;
    if (flags & 0x01) {
        if (flags & 0x100) {
            target = hyperlinkString(at);
        } else {
            QByteArray classId;
            for (int i = 0; i < 16; ++i)
                classId.append(char(record.u8(at + i)));
            at += 16;
            if (classId == urlMoniker) {
                const int bytes = int(qMin<quint32>(record.u32(at), 0x10000));
                target = record.utf16(at + 4, bytes / 2);
                target = target.left(target.indexOf(QChar(0)) >= 0 ? target.indexOf(QChar(0)) : target.size());
                at += 4 + bytes;
            } else if (classId == fileMoniker) {
                const int upLevels = record.u16(at);
                const int ansiLength = int(qMin<quint32>(record.u32(at + 2), 0x8000));
                QByteArray ansi;
                for (int i = 0; i < ansiLength; ++i)
                    ansi.append(char(record.u8(at + 6 + i)));
                at += 6 + ansiLength + 2 + 2 + 20;
                const quint32 unicodeSize = record.u32(at);
                at += 4;
                if (unicodeSize > 0) {
                    const int bytes = int(qMin<quint32>(record.u32(at), 0x10000));
                    target = record.utf16(at + 6, bytes / 2);
                    at += int(unicodeSize);
                } else {
                    target = QString::fromLatin1(ansi.left(ansi.indexOf('\0') >= 0 ? ansi.indexOf('\0') : ansi.size()));
                }
                target = QStringLiteral("../").repeated(upLevels) + target;
            } else {
                return; // a moniker this reader does not know
            }
        }
    }
    if (flags & 0x08) {
        const QString location = hyperlinkString(at);
        target = target.isEmpty() ? location : target + QLatin1Char('#') + location;
    }
    // A link that cannot be made out is left out; the sheet is still read.
    if (record.damaged())
        record.clearDamage();
    else if (!target.isEmpty())
        sheet.addHyperlink(range, target);
}

bool XlsReader::loadFreeXlSheet(Book &book, int freexlIndex, Sheet &sheet)
{
    if (freexlIndex < 0 || freexl_select_active_worksheet(m_freexl, quint16(freexlIndex)) != FREEXL_OK) {
        book.setError(QStringLiteral("The sheet '%1' cannot be read.").arg(sheet.name()));
        return false;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(m_freexl, &rowCount, &columnCount) != FREEXL_OK)
        return true;
    RowBuilder rows(sheet);
    for (unsigned int r = 0; r < rowCount && r < unsigned(XlsMaxRows); ++r) {
        for (unsigned short c = 0; c < columnCount && c < XlsMaxColumns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(m_freexl, r, c, &value) != FREEXL_OK)
                continue;
            Cell cell;
            cell.column = c;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell.type = CellNumber;
                cell.number = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.type = CellNumber;
                cell.number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.type = CellString;
                cell.text = sheet.addText(QString::fromUtf8(value.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (!serialFromText(QString::fromUtf8(value.value.text_value), value.type, book, &cell.number))
                    continue;
                cell.type = CellNumber;
                cell.flags |= Cell::IsoDate;
                break;
            default:
                continue;
            }
            rows.add(int(r), cell);
        }
    }
    return true;
}

}
