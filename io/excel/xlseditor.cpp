#include "io/excel/xlseditor.h"

#include "io/excel/book.h"
#include "io/excel/font.h"
#include "io/excel/format.h"
#include "io/excel/olefile.h"
#include "io/excel/rowwriter.h"
#include "io/excel/sheet.h"
#include "io/excel/xlsxeditor.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace excel {
namespace {
constexpr int MaxRecordData = 8224;
constexpr int BuiltInXfs = 16; // 15 style formats and the default cell format
constexpr int DefaultCellXf = 15;
constexpr int DefaultFonts = 4; // font 4 does not exist: the next one is 5
constexpr int MaxXlsCellText = 32767;
constexpr int MergesPerRecord = 1026;

void put16(QByteArray &bytes, quint16 value)
{
    char data[2];
    qToLittleEndian(value, data);
    bytes.append(data, 2);
}

void put32(QByteArray &bytes, quint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

void putDouble(QByteArray &bytes, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char data[8];
    qToLittleEndian(bits, data);
    bytes.append(data, 8);
}

void putUtf16(QByteArray &bytes, const QString &text)
{
    for (const QChar c : text)
        put16(bytes, c.unicode());
}

// A string of a record: its length in one or two bytes, an options byte saying
// UTF-16, the characters.
void putString(QByteArray &bytes, const QString &text, int countBytes)
{
    if (countBytes == 1)
        bytes.append(char(quint8(text.size())));
    else
        put16(bytes, quint16(text.size()));
    bytes.append(char(0x01));
    putUtf16(bytes, text);
}

void putRecord(QByteArray &stream, quint16 id, const QByteArray &data)
{
    put16(stream, id);
    put16(stream, quint16(data.size()));
    stream.append(data);
}

QByteArray bof(quint16 type)
{
    QByteArray data;
    put16(data, 0x0600);
    put16(data, type);
    put16(data, 0x0DBB);
    put16(data, 0x07CC);
    put32(data, 0);
    put32(data, 0x06);
    return data;
}

QByteArray fontRecord(bool bold, int color)
{
    QByteArray data;
    put16(data, 200); // 10 points
    put16(data, bold ? 0x0001 : 0); // the old bold flag, which readers still look at
    put16(data, quint16(color >= 0 && color < 0x7FFF ? color : 0x7FFF));
    put16(data, bold ? 700 : 400);
    put16(data, 0);
    data.append(char(0)); // no underline
    data.append(char(0)); // family
    data.append(char(0)); // character set
    data.append(char(0));
    putString(data, QStringLiteral("Arial"), 1);
    return data;
}

QByteArray xfRecord(int font, int numFormat, bool style)
{
    QByteArray data;
    put16(data, quint16(font));
    put16(data, quint16(numFormat));
    put16(data, style ? 0xFFF5 : 0x0001); // locked; a style's parent is none, a cell's the normal style
    data.append(char(0x20)); // aligned to the bottom
    data.append(char(0));
    data.append(char(0));
    data.append(char(style ? 0x00 : 0xFC)); // a cell format sets all its attributes
    put32(data, 0); // no borders
    put32(data, 0); // no fill
    put16(data, 0x20C0); // automatic pattern colours
    return data;
}

QByteArray hyperlinkRecord(const CellRange &range, const QString &target)
{
    static const QByteArray linkClass = QByteArray::fromHex("d0c9ea79f9bace118c8200aa004ba90b");
    static const QByteArray urlMoniker = QByteArray::fromHex("e0c9ea79f9bace118c8200aa004ba90b");
    QByteArray data;
    put16(data, quint16(range.firstRow));
    put16(data, quint16(range.lastRow));
    put16(data, quint16(range.firstCol));
    put16(data, quint16(range.lastCol));
    data.append(linkClass);
    put32(data, 2);
    put32(data, 0x03); // a moniker, absolute
    data.append(urlMoniker);
    put32(data, quint32((target.size() + 1) * 2));
    putUtf16(data, target);
    put16(data, 0);
    return data;
}

// A row writer that keeps the new cells until the workbook is written: the binary
// format wants every string in the shared strings before the first sheet.
class XlsRowWriter : public RowWriter
{
public:
    using Strings = std::function<int(const QString &)>;
    XlsRowWriter(QVector<XlsEditor::StoredRow> &rows, Strings strings) : m_rows(rows), m_strings(std::move(strings)) {}

    void beginRow(int row) override
    {
        m_rows.append(XlsEditor::StoredRow());
        m_rows.last().index = row;
    }
    void endRow() override {}
    void number(int col, double value, int style) override
    {
        XlsEditor::StoredCell cell = make(col, CellNumber, style);
        cell.number = value;
        m_rows.last().cells.append(cell);
    }
    void text(int col, CellText text, int style) override
    {
        XlsEditor::StoredCell cell = make(col, CellString, style);
        cell.text = m_strings(text.toString());
        m_rows.last().cells.append(cell);
    }
    void boolean(int col, bool value, int style) override
    {
        XlsEditor::StoredCell cell = make(col, CellBoolean, style);
        cell.number = value ? 1.0 : 0.0;
        m_rows.last().cells.append(cell);
    }
    // Formulas would need Excel's token form: the text stays as it was written.
    void formula(int col, const QString &formula, int style) override
    {
        text(col, QLatin1Char('=') + formula, style);
    }

private:
    static XlsEditor::StoredCell make(int col, int type, int style)
    {
        XlsEditor::StoredCell cell;
        cell.column = quint16(col);
        cell.type = quint8(type);
        cell.style = style > 0 ? style : DefaultCellXf;
        return cell;
    }

    QVector<XlsEditor::StoredRow> &m_rows;
    Strings m_strings;
};
}

XlsEditor::XlsEditor() = default;

XlsEditor::~XlsEditor() = default;

void XlsEditor::createNew()
{
    m_sheets.clear();
    m_styles.clear();
    m_strings.clear();
    m_stringIndex.clear();
    m_date1904 = false;
}

int XlsEditor::sharedString(const QString &text)
{
    if (text.size() > MaxXlsCellText)
        m_textTooLong = true;
    const QString kept = text.left(MaxXlsCellText);
    auto it = m_stringIndex.constFind(kept);
    if (it == m_stringIndex.constEnd()) {
        it = m_stringIndex.insert(kept, m_strings.size());
        m_strings.append(kept);
    }
    return it.value();
}

bool XlsEditor::open(const QString &path)
{
    createNew();
    Book book(BookXls);
    book.setKeepBlankCells(true);
    if (!book.load(path)) {
        m_error = book.errorMessage();
        return false;
    }
    m_date1904 = book.isDate1904();
    QHash<int, int> styleOfFormat;
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetType(i) != SheetTypeSheet)
            continue;
        SheetModel model;
        model.name = book.getSheetName(i);
        if (!book.getSheet(i)) {
            m_error = book.errorMessage();
            return false;
        }
        loadSheet(book, i, model, styleOfFormat);
        m_sheets.append(model);
    }
    return true;
}

void XlsEditor::loadSheet(Book &book, int index, SheetModel &model, QHash<int, int> &styleOfFormat)
{
    const Sheet *sheet = book.getSheet(index);
    const auto styleFor = [&](quint32 format) {
        if (format == 0)
            return DefaultCellXf;
        auto it = styleOfFormat.constFind(int(format));
        if (it == styleOfFormat.constEnd()) {
            const Format *source = book.format(int(format) - 1);
            CellStyle style;
            if (source) {
                style.numFormat = source->numFormat();
                style.numFormatCode = source->numFormatCode();
                if (const Font *font = source->font()) {
                    style.bold = font->bold();
                    style.color = font->color();
                }
            }
            it = styleOfFormat.insert(int(format), addStyle(style));
        }
        return it.value();
    };
    for (const SheetRow &row : sheet->rows()) {
        if (row.index >= XlsMaxRows)
            break;
        StoredRow stored;
        stored.index = row.index;
        for (const Cell &cell : row.cells) {
            if (cell.column >= XlsMaxColumns)
                break;
            StoredCell copy;
            copy.column = cell.column;
            copy.type = cell.type == CellError ? quint8(CellBlank) : cell.type;
            copy.style = styleFor(cell.format);
            if (cell.type == CellNumber)
                copy.number = cell.number;
            else if (cell.type == CellBoolean)
                copy.number = cell.boolean ? 1.0 : 0.0;
            else if (cell.type == CellString)
                copy.text = sharedString(sheet->text(cell));
            stored.cells.append(copy);
        }
        model.rows.append(stored);
    }
    for (int r = sheet->firstRow(); r < sheet->lastRow(); ++r) {
        if (sheet->rowHeight(r) >= 0 || sheet->rowHidden(r))
            model.rowLayout.insert(r, {sheet->rowHeight(r), sheet->rowHidden(r)});
    }
    for (int c = 0; c < XlsMaxColumns; ++c) {
        if (sheet->colWidth(c) >= 0 || sheet->colHidden(c))
            model.columnLayout.insert(c, {sheet->colWidth(c), sheet->colHidden(c)});
    }
    for (int i = 0; i < sheet->mergeSize(); ++i) {
        CellRange range;
        sheet->merge(i, &range.firstRow, &range.lastRow, &range.firstCol, &range.lastCol);
        model.merges.append(range);
    }
    for (int i = 0; i < sheet->hyperlinkSize(); ++i) {
        CellRange range;
        const QString target = sheet->hyperlink(i, &range.firstRow, &range.lastRow, &range.firstCol, &range.lastCol);
        model.hyperlinks.append({range, target});
    }
}

int XlsEditor::addSheet(const QString &name)
{
    QStringList names;
    for (const SheetModel &sheet : qAsConst(m_sheets))
        names.append(sheet.name);
    if (!XlsxEditor::isAllowedSheetName(name, names))
        return -1;
    SheetModel sheet;
    sheet.name = name;
    sheet.changes.edited = true;
    m_sheets.append(sheet);
    return m_sheets.size() - 1;
}

int XlsEditor::addStyle(const CellStyle &style)
{
    m_styles.append(style);
    return BuiltInXfs + m_styles.size() - 1;
}

SheetChanges &XlsEditor::changes(int sheet)
{
    SheetChanges &changes = m_sheets[sheet].changes;
    changes.edited = true;
    return changes;
}

void XlsEditor::applyChanges(SheetModel &sheet)
{
    SheetChanges &changes = sheet.changes;
    if (!changes.edited)
        return;
    if (changes.clearCells)
        sheet.rows.clear();
    if (changes.clearHyperlinks)
        sheet.hyperlinks.clear();
    if (changes.newRows) {
        XlsRowWriter writer(sheet.rows, [this](const QString &text) { return sharedString(text); });
        if (!changes.newRows(writer))
            m_rowsRefused = true;
        changes.newRows = nullptr;
    }
    sheet.hyperlinks += changes.hyperlinks;
    for (const CellRange &range : qAsConst(changes.merges)) {
        const bool overlap = std::any_of(sheet.merges.cbegin(), sheet.merges.cend(), [&](const CellRange &r) {
            return r.firstRow <= range.lastRow && range.firstRow <= r.lastRow && r.firstCol <= range.lastCol
                && range.firstCol <= r.lastCol;
        });
        if (!overlap)
            sheet.merges.append(range);
    }
    for (auto it = changes.rowLayout.cbegin(); it != changes.rowLayout.cend(); ++it)
        sheet.rowLayout.insert(it.key(), it.value());
    for (auto it = changes.columnLayout.cbegin(); it != changes.columnLayout.cend(); ++it)
        sheet.columnLayout.insert(it.key(), it.value());
    for (const auto &styled : changes.cellStyles) {
        auto row = std::find_if(sheet.rows.begin(), sheet.rows.end(),
                                [&](const StoredRow &r) { return r.index == styled.first; });
        if (row == sheet.rows.end()) {
            sheet.rows.append(StoredRow());
            row = sheet.rows.end() - 1;
            row->index = styled.first;
        }
        for (auto it = styled.second.cbegin(); it != styled.second.cend(); ++it) {
            auto cell = std::find_if(row->cells.begin(), row->cells.end(),
                                     [&](const StoredCell &c) { return c.column == it.key(); });
            if (cell != row->cells.end()) {
                cell->style = it.value();
            } else {
                StoredCell blank;
                blank.column = quint16(it.key());
                blank.type = CellBlank;
                blank.style = it.value();
                row->cells.append(blank);
            }
        }
    }
    std::stable_sort(sheet.rows.begin(), sheet.rows.end(),
                     [](const StoredRow &a, const StoredRow &b) { return a.index < b.index; });
    for (StoredRow &row : sheet.rows)
        std::stable_sort(row.cells.begin(), row.cells.end(),
                         [](const StoredCell &a, const StoredCell &b) { return a.column < b.column; });
    changes = SheetChanges();
}

QByteArray XlsEditor::sheetStream(const SheetModel &sheet, bool first) const
{
    QByteArray stream;
    putRecord(stream, 0x0809, bof(0x0010));
    QByteArray defaultWidth;
    put16(defaultWidth, 8);
    putRecord(stream, 0x0055, defaultWidth);
    for (auto it = sheet.columnLayout.cbegin(); it != sheet.columnLayout.cend(); ++it) {
        QByteArray data;
        put16(data, quint16(it.key()));
        put16(data, quint16(it.key()));
        put16(data, quint16(qBound(0.0, (it->first >= 0 ? it->first : 8.43) * 256.0, 65535.0)));
        put16(data, DefaultCellXf);
        put16(data, it->second ? 0x0001 : 0x0000);
        put16(data, 0);
        putRecord(stream, 0x007D, data);
    }
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    bool any = false;
    for (const StoredRow &row : sheet.rows) {
        if (row.cells.isEmpty())
            continue;
        if (!any) {
            firstRow = row.index;
            firstCol = row.cells.first().column;
            lastCol = row.cells.last().column + 1;
            any = true;
        }
        firstCol = qMin<int>(firstCol, row.cells.first().column);
        lastCol = qMax<int>(lastCol, row.cells.last().column + 1);
        lastRow = row.index + 1;
    }
    QByteArray dimensions;
    put32(dimensions, quint32(firstRow));
    put32(dimensions, quint32(lastRow));
    put16(dimensions, quint16(firstCol));
    put16(dimensions, quint16(lastCol));
    put16(dimensions, 0);
    putRecord(stream, 0x0200, dimensions);

    // Rows in blocks of 32: their ROW records, then their cells.
    QVector<int> indexes;
    for (const StoredRow &row : sheet.rows)
        indexes.append(row.index);
    for (auto it = sheet.rowLayout.cbegin(); it != sheet.rowLayout.cend(); ++it) {
        if (!indexes.contains(it.key()) && it.key() < XlsMaxRows)
            indexes.append(it.key());
    }
    std::sort(indexes.begin(), indexes.end());
    QHash<int, const StoredRow *> rowsByIndex;
    for (const StoredRow &row : sheet.rows)
        rowsByIndex.insert(row.index, &row);
    for (int start = 0; start < indexes.size();) {
        const int block = indexes.at(start) / 32;
        int end = start;
        while (end < indexes.size() && indexes.at(end) / 32 == block)
            ++end;
        for (int i = start; i < end; ++i) {
            const int index = indexes.at(i);
            const StoredRow *row = rowsByIndex.value(index);
            const auto layout = sheet.rowLayout.value(index, {-1.0, false});
            QByteArray data;
            put16(data, quint16(index));
            put16(data, row && !row->cells.isEmpty() ? row->cells.first().column : 0);
            put16(data, row && !row->cells.isEmpty() ? row->cells.last().column + 1 : 0);
            put16(data, quint16(layout.first >= 0 ? qBound(0.0, layout.first * 20.0, 8192.0) : 255));
            put16(data, 0);
            put16(data, 0);
            quint32 flags = 0x0100 | (quint32(DefaultCellXf) << 16);
            if (layout.second)
                flags |= 0x20;
            if (layout.first >= 0)
                flags |= 0x40;
            put32(data, flags);
            putRecord(stream, 0x0208, data);
        }
        for (int i = start; i < end; ++i) {
            const StoredRow *row = rowsByIndex.value(indexes.at(i));
            if (!row)
                continue;
            for (const StoredCell &cell : row->cells) {
                QByteArray data;
                put16(data, quint16(row->index));
                put16(data, cell.column);
                put16(data, quint16(cell.style));
                switch (cell.type) {
                case CellNumber:
                    putDouble(data, cell.number);
                    putRecord(stream, 0x0203, data);
                    break;
                case CellString:
                    put32(data, quint32(cell.text));
                    putRecord(stream, 0x00FD, data);
                    break;
                case CellBoolean:
                    data.append(char(cell.number != 0.0 ? 1 : 0));
                    data.append(char(0));
                    putRecord(stream, 0x0205, data);
                    break;
                default:
                    putRecord(stream, 0x0201, data);
                    break;
                }
            }
        }
        start = end;
    }

    QByteArray window;
    put16(window, first ? 0x06B6 : 0x00B6);
    put16(window, 0);
    put16(window, 0);
    put32(window, 0x40);
    put16(window, 0);
    put16(window, 0);
    put32(window, 0);
    putRecord(stream, 0x023E, window);
    for (int start = 0; start < sheet.merges.size(); start += MergesPerRecord) {
        const int count = qMin(MergesPerRecord, sheet.merges.size() - start);
        QByteArray data;
        put16(data, quint16(count));
        for (int i = start; i < start + count; ++i) {
            const CellRange &range = sheet.merges.at(i);
            put16(data, quint16(range.firstRow));
            put16(data, quint16(range.lastRow));
            put16(data, quint16(range.firstCol));
            put16(data, quint16(range.lastCol));
        }
        putRecord(stream, 0x00E5, data);
    }
    for (const auto &link : sheet.hyperlinks) {
        const QByteArray data = hyperlinkRecord(link.first, link.second);
        if (data.size() <= MaxRecordData)
            putRecord(stream, 0x01B8, data);
    }
    putRecord(stream, 0x000A, QByteArray());
    return stream;
}

bool XlsEditor::save(const QString &path)
{
    for (SheetModel &sheet : m_sheets)
        applyChanges(sheet);
    if (m_rowsRefused)
        return false;
    if (m_textTooLong) {
        m_error = QStringLiteral("A text of more than %1 characters does not fit in a cell of an XLS workbook.")
                      .arg(MaxXlsCellText);
        return false;
    }
    if (m_sheets.isEmpty()) {
        m_error = QStringLiteral("A workbook needs a sheet.");
        return false;
    }

    // Fonts, number formats and cell formats of the styles, each distinct one once.
    QVector<QPair<bool, int>> fonts;
    QStringList codes;
    QByteArray styleRecords;
    QByteArray cellXfs;
    for (const CellStyle &style : qAsConst(m_styles)) {
        int font = fonts.indexOf({style.bold, style.color});
        if (font < 0) {
            fonts.append({style.bold, style.color});
            font = fonts.size() - 1;
        }
        int numFormat = style.numFormat;
        if (!style.numFormatCode.isEmpty() && numFormat >= 164) {
            int code = codes.indexOf(style.numFormatCode);
            if (code < 0) {
                codes.append(style.numFormatCode);
                code = codes.size() - 1;
            }
            numFormat = 164 + code;
        }
        putRecord(cellXfs, 0x00E0, xfRecord(DefaultFonts + 1 + font, numFormat, false));
    }

    QByteArray globals;
    putRecord(globals, 0x0809, bof(0x0005));
    QByteArray codePage;
    put16(codePage, 1200); // UTF-16
    putRecord(globals, 0x0042, codePage);
    QByteArray window;
    for (const quint16 value : {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})
        put16(window, value);
    putRecord(globals, 0x003D, window);
    QByteArray dateMode;
    put16(dateMode, m_date1904 ? 1 : 0);
    putRecord(globals, 0x0022, dateMode);
    for (int i = 0; i < DefaultFonts; ++i)
        putRecord(globals, 0x0031, fontRecord(false, -1));
    for (const auto &font : qAsConst(fonts))
        putRecord(globals, 0x0031, fontRecord(font.first, font.second));
    for (int i = 0; i < codes.size(); ++i) {
        QByteArray data;
        put16(data, quint16(164 + i));
        putString(data, codes.at(i), 2);
        putRecord(globals, 0x041E, data);
    }
    for (int i = 0; i < BuiltInXfs - 1; ++i)
        putRecord(globals, 0x00E0, xfRecord(0, 0, true));
    putRecord(globals, 0x00E0, xfRecord(0, 0, false));
    globals += cellXfs;
    QByteArray style;
    put16(style, 0x8000);
    style.append(char(0));
    style.append(char(0xFF));
    putRecord(globals, 0x0293, style);
    QVector<int> sheetPositions;
    for (const SheetModel &sheet : qAsConst(m_sheets)) {
        sheetPositions.append(globals.size() + 4);
        QByteArray data;
        put32(data, 0); // set below, once the sheets' places are known
        data.append(char(0));
        data.append(char(0));
        putString(data, sheet.name, 1);
        putRecord(globals, 0x0085, data);
    }

    // The shared strings, split into CONTINUE records where a record is full; a
    // string cut there goes on after a new options byte.
    const int sstStart = globals.size();
    QByteArray sst;
    QByteArray record;
    put32(record, quint32(m_strings.size()));
    put32(record, quint32(m_strings.size()));
    bool firstRecord = true;
    const int bucket = qMax(8, (m_strings.size() + 1023) / 1024);
    QByteArray extSst;
    put16(extSst, quint16(bucket));
    const auto flush = [&] {
        putRecord(sst, firstRecord ? 0x00FC : 0x003C, record);
        record.clear();
        firstRecord = false;
    };
    for (int i = 0; i < m_strings.size(); ++i) {
        const QString &text = m_strings.at(i);
        if (record.size() + 3 + 2 > MaxRecordData)
            flush();
        if (i % bucket == 0) {
            put32(extSst, quint32(sstStart + sst.size() + 4 + record.size()));
            put16(extSst, quint16(4 + record.size()));
            put16(extSst, 0);
        }
        put16(record, quint16(text.size()));
        record.append(char(0x01));
        int done = 0;
        while (done < text.size()) {
            const int room = (MaxRecordData - record.size()) / 2;
            if (room <= 0) {
                flush();
                record.append(char(0x01));
                continue;
            }
            const int n = qMin(room, text.size() - done);
            putUtf16(record, text.mid(done, n));
            done += n;
        }
    }
    flush();
    globals += sst;
    putRecord(globals, 0x00FF, extSst);
    putRecord(globals, 0x000A, QByteArray());

    QByteArray stream = globals;
    for (int i = 0; i < m_sheets.size(); ++i) {
        qToLittleEndian(quint32(stream.size()), stream.data() + sheetPositions.at(i));
        stream += sheetStream(m_sheets.at(i), i == 0);
    }

    QByteArray file;
    if (!OleFile::buildCompoundFile({{QStringLiteral("Workbook"), stream}}, &file, &m_error))
        return false;
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
        m_error = out.errorString();
        return false;
    }
    return true;
}

}
