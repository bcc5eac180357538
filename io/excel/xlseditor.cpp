#include "io/excel/xlseditor.h"

#include "core/safesavefile.h"
#include "io/excel/biffreader.h"
#include "io/excel/biffrecords.h"
#include "io/excel/book.h"
#include "io/excel/font.h"
#include "io/excel/format.h"
#include "io/excel/sheet.h"
#include "io/excel/xlsformula.h"
#include "io/excel/xlsrowwriter.h"
#include "io/excel/xlsworksheet.h"
#include "io/excel/xlsxeditor.h"


#include <climits>

namespace excel {
namespace {
using namespace biff;

// A compound file's streams cannot be larger than this in practice.
constexpr qint64 MaxFileSize = qint64(1) << 30;
// The formulas written as text that are named one by one; the others are counted.
constexpr int FormulaWarnings = 5;
const QString WorkbookStream = QStringLiteral("Workbook");
const QString OlderWorkbookStream = QStringLiteral("Book");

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

OleFile::Entry *childNamed(OleFile::Entry &storage, const QString &name)
{
    for (OleFile::Entry &child : storage.children) {
        if (!child.storage && child.name.compare(name, Qt::CaseInsensitive) == 0)
            return &child;
    }
    return nullptr;
}

bool isBiff8(const QByteArray &stream)
{
    return stream.size() >= 8 && get16(stream.constData()) == RtBof && get16(stream.constData() + 4) == 0x0600;
}

// Where the substream that begins at start ends (after its EOF record), -1 when it
// does not begin with a BOF record or has no end. *worksheet tells whether it is a
// worksheet (not a chart, macro or dialog sheet).
qint64 substreamEnd(const QByteArray &stream, qint64 start, bool *worksheet)
{
    BiffReader in(stream);
    in.seek(start);
    if (start < 0 || !in.next() || in.id() != RtBof || in.size() < 4)
        return -1;
    *worksheet = in.u16(2) == 0x0010;
    int nested = 0;
    while (in.next()) {
        if (in.id() == RtBof) {
            ++nested;
        } else if (in.id() == RtEof) {
            if (nested-- == 0)
                return in.offset() + in.size();
        } else if (in.id() == RtWsBool && nested == 0 && (in.u16(0) & 0x0010)) {
            *worksheet = false; // a dialog sheet
        }
    }
    return -1;
}
}

struct XlsEditor::SheetEntry
{
    QString name;
    bool worksheet = true;
    QByteArray record;     // the BOUNDSHEET record's data
    QByteArray source;     // the substream as read; empty for a sheet added
    qint64 sourceStart = 0; // where it was in the stream read
    std::unique_ptr<XlsWorksheet> edit; // made for a sheet that is written
    SheetChanges changes;
};

XlsEditor::XlsEditor()
{
    createNew();
}

XlsEditor::~XlsEditor() = default;

void XlsEditor::createNew()
{
    m_error.clear();
    m_warnings.clear();
    m_olderFormat.clear();
    m_fromFile = false;
    m_file = OleFile::Entry();
    m_file.storage = true;
    m_globals = XlsGlobals();
    m_globals.makeNew(false);
    m_sheets.clear();
}

QString XlsEditor::sheetName(int index) const
{
    return index >= 0 && index < sheetCount() ? m_sheets.at(size_t(index))->name : QString();
}

bool XlsEditor::isWorksheet(int index) const
{
    return index >= 0 && index < sheetCount() && m_sheets.at(size_t(index))->worksheet;
}

bool XlsEditor::open(const QString &path)
{
    createNew();
    // The checks of a reader first: a workbook it refuses is refused here too.
    Book book(BookXls);
    book.setKeepBlankCells(true);
    if (!book.load(path)) {
        m_error = book.errorMessage();
        return false;
    }
    if (!OleFile::readTree(path, MaxFileSize, &m_file, &m_error))
        return false;
    m_fromFile = true;
    const OleFile::Entry *workbook = childNamed(m_file, WorkbookStream);
    if (workbook && isBiff8(workbook->data))
        return readStream(workbook->data);
    return convertOlderWorkbook(book);
}

bool XlsEditor::readStream(const QByteArray &stream)
{
    if (!m_globals.read(stream, &m_error))
        return false;
    for (const XlsGlobals::SheetRecord &record : m_globals.sheets()) {
        auto sheet = std::make_unique<SheetEntry>();
        sheet->name = record.name;
        sheet->record = record.data;
        bool worksheet = false;
        const qint64 end = substreamEnd(stream, record.position, &worksheet);
        if (end < 0) {
            m_error = QStringLiteral("The records of the sheet '%1' are damaged.").arg(record.name);
            return false;
        }
        sheet->worksheet = worksheet && record.type == 0;
        sheet->source = stream.mid(int(record.position), int(end - record.position));
        sheet->sourceStart = record.position;
        m_sheets.push_back(std::move(sheet));
    }
    return true;
}

bool XlsEditor::convertOlderWorkbook(Book &book)
{
    m_globals.makeNew(book.isDate1904());
    XlsSharedStrings &strings = m_globals.strings();
    QHash<int, int> styleOfFormat;
    const auto styleFor = [&](quint32 format) {
        if (format == 0)
            return m_globals.defaultXf();
        auto it = styleOfFormat.constFind(int(format));
        if (it == styleOfFormat.constEnd()) {
            const Format *source = book.format(int(format) - 1);
            it = styleOfFormat.insert(int(format), m_globals.addStyle(source ? source->cellStyle() : CellStyle()));
        }
        return it.value();
    };
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetType(i) != SheetTypeSheet)
            continue;
        const Sheet *source = book.getSheet(i);
        if (!source) {
            m_error = book.errorMessage();
            return false;
        }
        auto sheet = std::make_unique<SheetEntry>();
        sheet->name = book.getSheetName(i);
        sheet->record = XlsGlobals::newSheetRecord(sheet->name);
        sheet->edit = std::make_unique<XlsWorksheet>();
        sheet->edit->makeNew(m_sheets.empty());
        XlsRowWriter writer([&strings](const QString &text) { return strings.add(text); }, m_globals.defaultXf());
        for (const SheetRow &row : source->rows()) {
            if (row.index >= XlsMaxRows)
                break;
            writer.beginRow(row.index);
            for (const Cell &cell : row.cells) {
                if (cell.column >= XlsMaxColumns)
                    break;
                const int style = styleFor(cell.format);
                switch (cell.type) {
                case CellNumber:
                    writer.number(cell.column, cell.number, style);
                    break;
                case CellString:
                    writer.text(cell.column, source->text(cell), style);
                    break;
                case CellBoolean:
                    writer.boolean(cell.column, cell.boolean != 0, style);
                    break;
                default:
                    writer.blank(cell.column, style);
                    break;
                }
            }
        }
        QVector<XlsWorksheet::Row> rows = writer.takeRows();
        sheet->edit->appendRows(rows, 0);
        QMap<int, QPair<double, bool>> rowLayout;
        for (int r = source->firstRow(); r < source->lastRow(); ++r) {
            if (source->rowHeight(r) >= 0 || source->rowHidden(r))
                rowLayout.insert(r, {source->rowHeight(r), source->rowHidden(r)});
        }
        sheet->edit->setRowLayout(rowLayout);
        QMap<int, QPair<double, bool>> columnLayout;
        for (int c = 0; c < XlsMaxColumns; ++c) {
            if (source->colWidth(c) >= 0 || source->colHidden(c))
                columnLayout.insert(c, {source->colWidth(c), source->colHidden(c)});
        }
        sheet->edit->setColumnLayout(columnLayout, m_globals.defaultXf());
        QVector<CellRange> merges;
        for (int m = 0; m < source->mergeSize(); ++m) {
            CellRange range;
            source->merge(m, &range.firstRow, &range.lastRow, &range.firstCol, &range.lastCol);
            merges.append(range);
        }
        sheet->edit->addMerges(merges);
        QVector<QByteArray> links;
        for (int l = 0; l < source->hyperlinkSize(); ++l) {
            CellRange range;
            const QString target = source->hyperlink(l, &range.firstRow, &range.lastRow, &range.firstCol, &range.lastCol);
            const QByteArray link = hyperlinkRecord(range, target);
            if (link.size() <= MaxRecordData)
                links.append(link);
        }
        sheet->edit->addHyperlinks(links);
        m_sheets.push_back(std::move(sheet));
    }
    m_olderFormat = QStringLiteral(
        "The workbook was in the Excel 5.0/95 format and is now written in the Excel 97-2003 format: its "
        "worksheets' values, cell formats, column widths, row heights, hidden rows and columns, merged cells and "
        "links are kept; its formulas (kept as their last results), charts, drawings, names and chart sheets are "
        "not.");
    return true;
}

int XlsEditor::sheetIndex(const QString &name) const
{
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheets.at(size_t(i))->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int XlsEditor::addSheet(const QString &name)
{
    QStringList names;
    for (const auto &sheet : m_sheets)
        names.append(sheet->name);
    if (!XlsxEditor::isAllowedSheetName(name, names))
        return -1;
    auto sheet = std::make_unique<SheetEntry>();
    sheet->name = name;
    sheet->record = XlsGlobals::newSheetRecord(name);
    sheet->changes.edited = true;
    m_sheets.push_back(std::move(sheet));
    return sheetCount() - 1;
}

int XlsEditor::addStyle(const CellStyle &style)
{
    return m_globals.addStyle(style);
}

SheetChanges &XlsEditor::changes(int sheet)
{
    SheetChanges &changes = m_sheets.at(size_t(sheet))->changes;
    changes.edited = true;
    return changes;
}

bool XlsEditor::applyChanges(SheetEntry &sheet)
{
    SheetChanges &changes = sheet.changes;
    XlsWorksheet &records = *sheet.edit;
    if (changes.newRows) {
        XlsSharedStrings &strings = m_globals.strings();
        const XlsFormulaCompiler compiler([this](const QString &name) {
            const int index = sheetIndex(name);
            return index >= 0 && isWorksheet(index) ? m_globals.sheetReference(index) : -1;
        });
        int asText = 0;
        const auto formulas = [&](int row, int col, const QString &formula, int style, QByteArray *data) {
            const XlsFormulaCompiler::Result result = compiler.compile(formula);
            QString reason = result.error;
            if (reason.isEmpty() && 22 + result.tokens.size() + result.extra.size() > MaxRecordData)
                reason = QStringLiteral("it is too long for a cell of an XLS workbook");
            if (!reason.isEmpty()) {
                if (++asText <= FormulaWarnings) {
                    m_warnings.append(QStringLiteral("The formula '=%1' in %2!%3 is written as text: %4")
                                          .arg(formula, sheet.name, cellReference(row, col), reason));
                }
                return false;
            }
            put16(*data, quint16(row));
            put16(*data, quint16(col));
            put16(*data, quint16(style));
            // The result is not known: an empty text, which readers that compute
            // replace, as the flag asks them to.
            data->append(QByteArray::fromHex("030000000000ffff"));
            put16(*data, 0x0001); // always computed
            put32(*data, 0);
            put16(*data, quint16(result.tokens.size()));
            data->append(result.tokens);
            data->append(result.extra);
            return true;
        };
        XlsRowWriter writer([&strings](const QString &text) { return strings.add(text); }, m_globals.defaultXf(),
                            formulas);
        const bool written = changes.newRows(writer);
        if (asText > FormulaWarnings)
            m_warnings.append(QStringLiteral("+ %1 other formula(s) of sheet '%2' written as text")
                                  .arg(asText - FormulaWarnings)
                                  .arg(sheet.name));
        if (!written)
            return false;
        if (writer.textsTooLong() > 0) {
            m_error = QStringLiteral("A text of more than %1 characters does not fit in a cell of an XLS workbook.")
                          .arg(XlsRowWriter::MaxText);
            return false;
        }
        QVector<XlsWorksheet::Row> rows = writer.takeRows();
        records.appendRows(rows, changes.firstNewRow == INT_MAX ? 0 : changes.firstNewRow);
    }
    QVector<QByteArray> links;
    for (const auto &link : qAsConst(changes.hyperlinks)) {
        const QByteArray data = hyperlinkRecord(link.first, link.second);
        if (data.size() <= MaxRecordData) {
            links.append(data);
        } else {
            m_warnings.append(QStringLiteral("The link of %1!%2 is too long for an XLS workbook and was not written.")
                                  .arg(sheet.name, cellReference(link.first.firstRow, link.first.firstCol)));
        }
    }
    records.addHyperlinks(links);
    records.addMerges(changes.merges);
    records.setRowLayout(changes.rowLayout);
    records.setColumnLayout(changes.columnLayout, m_globals.defaultXf());
    records.setCellStyles(changes.cellStyles);
    changes = SheetChanges();
    return true;
}

bool XlsEditor::save(const QString &path)
{
    m_warnings.clear();
    m_notPlaced = false;
    if (!m_olderFormat.isEmpty())
        m_warnings.append(m_olderFormat);
    if (m_sheets.empty()) {
        m_error = QStringLiteral("A workbook needs a sheet.");
        return false;
    }
    m_globals.setSheetCount(sheetCount());

    // The sheets written are read into records; the others stay as they are.
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        SheetEntry &sheet = *m_sheets.at(i);
        if (!sheet.changes.edited)
            continue;
        if (!sheet.edit) {
            sheet.edit = std::make_unique<XlsWorksheet>();
            if (sheet.source.isEmpty()) {
                sheet.edit->makeNew(i == 0 && !m_fromFile);
            } else {
                QString error;
                if (!sheet.edit->read(sheet.source, sheet.changes.keepGoing, &error)) {
                    sheet.edit.reset();
                    if (!error.isEmpty())
                        m_error = QStringLiteral("The sheet '%1' cannot be read: %2").arg(sheet.name, error);
                    return false;
                }
                if (sheet.edit->droppedRecords() > 0) {
                    m_warnings.append(QStringLiteral("%1 record(s) among the cells of sheet '%2' are of a kind "
                                                     "Quarrow does not know and were not kept.")
                                          .arg(sheet.edit->droppedRecords())
                                          .arg(sheet.name));
                }
            }
        }
        if (sheet.changes.clearCells)
            sheet.edit->clearCells();
        if (sheet.changes.clearHyperlinks)
            sheet.edit->clearHyperlinks();
    }

    // Only the shared strings that cells still refer to are kept, in their order;
    // the new ones follow.
    XlsSharedStrings &strings = m_globals.strings();
    QVector<bool> used(strings.count(), false);
    quint32 references = 0;
    bool pastEnd = false;
    for (const auto &sheet : m_sheets) {
        pastEnd |= sheet->edit ? sheet->edit->markStrings(used, &references)
                               : XlsWorksheet::markStrings(sheet->source, used, &references);
    }
    QVector<int> map = strings.compact(used);
    const int missing = pastEnd ? strings.add(QString()) : 0;
    bool same = !pastEnd;
    for (int i = 0; i < map.size() && same; ++i)
        same = map.at(i) == i;
    if (same)
        map.clear();
    for (const auto &sheet : m_sheets) {
        if (sheet->edit && !map.isEmpty())
            sheet->edit->remapStrings(map, missing);
    }
    for (const auto &sheet : m_sheets) {
        if (sheet->changes.edited && !applyChanges(*sheet))
            return false;
    }
    references = 0;
    QVector<bool> counted(strings.count(), false);
    for (const auto &sheet : m_sheets) {
        if (sheet->edit)
            sheet->edit->markStrings(counted, &references);
        else
            XlsWorksheet::markStrings(sheet->source, counted, &references);
    }

    // The stream: the globals, then each sheet where its BOUNDSHEET record says.
    OleFile::Entry *older = childNamed(m_file, OlderWorkbookStream);
    if (older)
        m_globals.dropOlderStream();
    QVector<QByteArray> records;
    for (const auto &sheet : m_sheets)
        records.append(sheet->record);
    QVector<int> positions;
    QByteArray stream = m_globals.write(records, references, &positions);
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const SheetEntry &sheet = *m_sheets.at(i);
        const qint64 start = stream.size();
        set32(stream.data() + positions.at(int(i)), quint32(start));
        if (sheet.edit)
            stream += sheet.edit->write(start);
        else
            stream += XlsWorksheet::moved(sheet.source, start - sheet.sourceStart, map, missing);
    }

    // The compound file keeps its other streams and storages; an older workbook
    // stream beside this one would no longer say the same.
    OleFile::Entry file = m_file;
    file.children.erase(std::remove_if(file.children.begin(), file.children.end(),
                                       [](const OleFile::Entry &e) {
                                           return !e.storage
                                               && e.name.compare(OlderWorkbookStream, Qt::CaseInsensitive) == 0;
                                       }),
                        file.children.end());
    if (OleFile::Entry *workbook = childNamed(file, WorkbookStream)) {
        workbook->data = stream;
    } else {
        OleFile::Entry entry;
        entry.name = WorkbookStream;
        entry.data = stream;
        file.children.prepend(entry);
    }
    QByteArray bytes;
    if (!OleFile::buildCompoundFile(file, &bytes, &m_error))
        return false;
    SafeSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        m_error = out.errorString();
        m_notPlaced = true;
        return false;
    }
    return true;
}

}
