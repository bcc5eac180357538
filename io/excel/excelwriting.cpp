#include "io/excel/excelwriting.h"

#include "core/dataset.h"
#include "core/datetext.h"
#include "core/filetype.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/writefailure.h"
#include "core/ui/waitcursor.h"
#include "graph/node.h"
#include "graph/nodeprogress.h"
#include "graph/processingstopped.h"
#include "io/excel/book.h"
#include "io/excel/exceldates.h"
#include "io/excel/excelreading.h"
#include "io/excel/font.h"
#include "io/excel/format.h"
#include "io/excel/rowwriter.h"
#include "io/excel/sheet.h"
#include "io/excel/workbookeditor.h"
#include "io/excel/xlseditor.h"
#include "io/excel/xlsxeditor.h"
#include "io/typeissues.h"
#include "io/writeprogress.h"
#include "core/options.h"
#include "core/orderedwork.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTime>
#include <QUrl>

#include <memory>

namespace {
// Excel's limit of a cell's text, in either kind of workbook.
constexpr int MaxCellText = 32767;
// The cells of a block of rows written apart: enough that handing it out costs
// little beside its work and its compression loses little by starting afresh,
// few enough that the blocks in flight hold little and Stop is seen soon.
constexpr int CellsPerBlock = 16384;

const QString DefaultFont = QStringLiteral("<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>");
const QString LinkFont =
    QStringLiteral("<font><sz val=\"11\"/><color indexed=\"12\"/><name val=\"Calibri\"/><family val=\"2\"/></font>");
const QString HeaderFont = QStringLiteral("<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>");

std::unique_ptr<excel::WorkbookEditor> makeEditor(int fileType)
{
    if (fileType == 2)
        return std::make_unique<excel::XlsEditor>();
    return std::make_unique<excel::XlsxEditor>();
}

// One line, so that a report shows it as one line under its item.
QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral(": ") + reason;
}

// Why a workbook could not be saved at path, in the words of every output. In the
// window, a file that is there and could not be replaced may be open in another
// program, which the user is told how to handle; an unattended run has nobody to
// close it.
QString saveFailureMessage(const QString &path, const QString &reason)
{
    QString message = writeFailureMessage(QStringLiteral("Unable to save to '%1'").arg(path), path, reason);
    if (!UnattendedRunScope::isActive() && QFileInfo(path).isFile()) {
        message += message.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
        message += QStringLiteral("If this file is already open, close it and click the refresh button in the 'Data' "
                                  "tab.");
    }
    return message;
}

// The used area of a sheet of the workbook at path, blank formatted cells included;
// an empty area when the sheet is empty or cannot be read.
excel::CellRange usedArea(const QString &path, const QString &sheetName, bool *empty)
{
    excel::Book book(excel::BookXlsx);
    book.setKeepBlankCells(true);
    *empty = true;
    if (!book.load(path))
        return {};
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.getSheetName(i) != sheetName)
            continue;
        const excel::Sheet *sheet = book.getSheet(i);
        if (!sheet || sheet->lastRow() == 0)
            return {};
        *empty = false;
        return {sheet->firstRow(), sheet->lastRow() - 1, sheet->firstCol(), sheet->lastCol() - 1};
    }
    return {};
}

excel::CellRange unite(const excel::CellRange &a, const excel::CellRange &b)
{
    return {qMin(a.firstRow, b.firstRow), qMax(a.lastRow, b.lastRow), qMin(a.firstCol, b.firstCol),
            qMax(a.lastCol, b.lastCol)};
}

// The styles a write adds to the workbook, made once per write.
struct WriteStyles
{
    int general = 0;
    int text = 0;
    int date = 0;
    int time = 0;
    int link = 0;
    int header = 0;

    // A binary workbook's cells take its own first font, in bold or blue where
    // asked; an XLSX workbook's the fonts named.
    WriteStyles(excel::WorkbookEditor &editor, bool binary, bool withHeader)
    {
        const auto style = [&](int numFormat, const QString &font, bool bold, int color) {
            excel::CellStyle s;
            s.numFormat = numFormat;
            if (!binary)
                s.fontXml = font;
            s.bold = bold;
            s.color = color;
            return editor.addStyle(s);
        };
        general = style(excel::NumFormatGeneral, DefaultFont, false, -1);
        text = style(excel::NumFormatText, DefaultFont, false, -1);
        date = style(excel::NumFormatDate, DefaultFont, false, -1);
        time = style(excel::NumFormatTime, DefaultFont, false, -1);
        link = style(excel::NumFormatText, LinkFont, false, 12);
        if (withHeader)
            header = style(excel::NumFormatText, HeaderFont, true, -1);
    }
};

// Parsing a date costs more than the rest of a cell's write, and a column's dates
// repeat: each text is parsed once. Rows are written on several threads at once,
// so the texts are kept in parts, each behind its own lock.
class DateSerials
{
public:
    DateSerials(const QVector<int> &formats, bool date1904) : m_date1904(date1904)
    {
        int dateColumns = 0;
        for (int c = 0; c < formats.size(); ++c)
            m_slots.append(formats.at(c) == ExcelFormatDate ? dateColumns++ : -1);
        m_parts = std::make_unique<Part[]>(size_t(dateColumns) * Parts);
    }

    // The serial of the date, -1 for a text that is no date.
    double serial(int col, const QString &value, const QString &dateFormat) const
    {
        const uint hash = qHash(value);
        Part &part = m_parts[size_t(m_slots.at(col)) * Parts + hash % Parts];
        {
            QMutexLocker lock(&part.mutex);
            const auto it = part.serials.constFind(value);
            if (it != part.serials.constEnd())
                return it.value();
        }
        const QDate date = parseDateAnyFormat(value, {dateFormat});
        const double serial =
            date.isValid() ? excel::packSerialDate({date.year(), date.month(), date.day()}, m_date1904) : -1.0;
        QMutexLocker lock(&part.mutex);
        if (part.serials.size() < MaxCachedDates / Parts)
            part.serials.insert(value, serial);
        return serial;
    }

private:
    struct Part
    {
        QMutex mutex;
        QHash<QString, double> serials;
    };
    static constexpr int Parts = 16;
    static constexpr int MaxCachedDates = 100000; // of a column
    bool m_date1904;
    QVector<int> m_slots; // column -> its parts' first, -1 when not a date column
    std::unique_ptr<Part[]> m_parts;
};

// Writes one cell by its column's format; a value the format cannot take is text.
// A text in a Number column is one of the type issues the item reports, as the
// JSON output reports it. Thread-safe.
class CellConverter
{
public:
    CellConverter(const WriteStyles &styles, const QVector<int> &formats, bool date1904)
        : m_styles(styles), m_date1904(date1904), m_dates(formats, date1904)
    {
    }

    // A text cell is written from the table's text in place; a value to parse is
    // made a string first, in a buffer the thread keeps.
    void write(excel::RowWriter &out, int col, CellText text, int format, const QString &dateFormat,
               TypeIssues &issues) const
    {
        switch (format) {
        case ExcelFormatGeneral:
            return out.text(col, text, 0);
        case ExcelFormatHyperlink:
            return out.text(col, text, m_styles.link);
        default:
            break;
        }
        thread_local QString value;
        value.resize(0);
        text.appendTo(value);
        switch (format) {
        case ExcelFormatBoolean: {
            bool ok = false;
            const bool flag = textToBool(value, true, true, &ok);
            if (ok)
                return out.boolean(col, flag, 0);
            break;
        }
        case ExcelFormatDate: {
            const double serial = m_dates.serial(col, value, dateFormat);
            if (serial >= 0)
                return out.number(col, serial, m_styles.date);
            break;
        }
        case ExcelFormatNumber: {
            bool ok = false;
            // Every number, as the user asked: under Automatic, a column holding a
            // number that would show another value ("00501" as 501) is Text already.
            const double number = textToDouble(value, false, false, &ok);
            if (ok)
                return out.number(col, number, m_styles.general);
            issues.add(value, excelFormatName(ExcelFormatNumber), col);
            break;
        }
        case ExcelFormatFormula: {
            const QString trimmed = value.trimmed();
            if (trimmed.startsWith(QLatin1Char('=')))
                return out.formula(col, trimmed.mid(1), 0);
            return out.text(col, value, 0);
        }
        case ExcelFormatTime: {
            const QTime time = parseTime(value);
            if (time.isValid())
                return out.number(col,
                                  excel::packSerialDate({0, 0, 0, time.hour(), time.minute(), time.second(), time.msec()},
                                                        m_date1904),
                                  m_styles.time);
            break;
        }
        default:
            break;
        }
        out.text(col, text, m_styles.text);
    }

private:
    const WriteStyles &m_styles;
    bool m_date1904;
    DateSerials m_dates;
};

// A cell's text as a link target: an address with a scheme gets its spaces and
// other characters an address cannot hold escaped, as readers expect; anything
// else stays as written.
QString linkTarget(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1
        ? url.toString(QUrl::FullyEncoded)
        : text;
}

// The message for a sheet that cannot be added: the first character Excel does
// not allow in sheet names, when the name holds one.
QString addSheetMessage(const QString &path, const QString &sheet)
{
    QString message = QStringLiteral("Unable to add sheet to '%1'.").arg(path);
    for (const QChar c : QStringLiteral("\\/*?:[]")) {
        if (sheet.contains(c)) {
            message += QStringLiteral("\n'%1' is not allowed in Excel sheet names.").arg(c);
            break;
        }
    }
    return message;
}
}

QString defaultSheetName()
{
    return QStringLiteral("Quarrow");
}

bool writeExcelSheet(int fileType, const QString &path, const QString &sheet, bool loadExisting, bool append,
                     const Dataset &data, const QMap<int, int> &columnFormats, const QMap<int, QString> &dateFormats,
                     bool writeHeader, QString *error, Node *progressNode, QStringList *warnings, bool *notPlaced)
{
    if (notPlaced)
        *notPlaced = false;
    if (path.trimmed().isEmpty())
        return false;
    // Said before any work; a folder in the file's place must not be read as a
    // damaged workbook either.
    if (!placeProblem(path).isEmpty()) {
        *error = saveFailureMessage(path, QString());
        return false;
    }
    std::unique_ptr<excel::WorkbookEditor> editor = makeEditor(fileType);
    WaitCursor wait;
    if (progressNode)
        emit progressNode->processed(progressNode, 0.0);

    int target = -1;
    int startRow = 0;
    excel::CellRange area;
    bool areaEmpty = true;
    if (loadExisting && QFileInfo::exists(path)) {
        // A workbook that is there but cannot be read is left as it is.
        if (!editor->open(path)) {
            *error = withReason(QStringLiteral("Unable to open/create Excel workbook '%1'").arg(path), editor->error());
            return false;
        }
        for (int i = 0; i < editor->sheetCount() && target < 0; ++i) {
            if (editor->isWorksheet(i) && editor->sheetName(i) == sheet)
                target = i;
        }
        if (target >= 0 && append) {
            area = usedArea(path, sheet, &areaEmpty);
            startRow = areaEmpty ? 0 : area.lastRow + 1;
        }
    } else {
        editor->createNew();
    }
    if (target < 0) {
        QStringList names;
        for (int i = 0; i < editor->sheetCount(); ++i)
            names.append(editor->sheetName(i));
        target = editor->addSheet(sheet);
        if (target < 0) {
            *error = addSheetMessage(path, sheet);
            return false;
        }
    }

    const int rows = data.rowCount() + (writeHeader ? 1 : 0);
    const int columns = data.columnCount();
    if (startRow + rows > editor->maxRows() || columns > editor->maxColumns()) {
        *error = QStringLiteral("Unable to save to '%1'. The sheet would need %2 rows and %3 columns; the workbook "
                                "holds at most %4 rows and %5 columns.")
                     .arg(path)
                     .arg(startRow + rows)
                     .arg(columns)
                     .arg(editor->maxRows())
                     .arg(editor->maxColumns());
        return false;
    }

    const WriteStyles styles(*editor, fileType == FileTypeExcelXls, writeHeader);
    excel::SheetChanges &changes = editor->changes(target);
    if (!append) {
        changes.clearCells = true;
        changes.clearHyperlinks = true;
    }
    changes.firstNewRow = startRow;
    if (rows > 0 && columns > 0) {
        const excel::CellRange written{startRow, startRow + rows - 1, 0, columns - 1};
        changes.area = areaEmpty ? written : unite(area, written);
        changes.dimensionSet = true;
    }
    QVector<int> formats(columns, ExcelFormatText);
    QVector<QString> datePatterns(columns);
    for (int c = 0; c < columns; ++c) {
        formats[c] = columnFormats.value(c, ExcelFormatText);
        datePatterns[c] = dateFormats.value(c);
    }
    // The links are known before the rows are written: the sheet's relationships
    // are written first.
    const int firstDataRow = startRow + (writeHeader && columns > 0 ? 1 : 0);
    for (int c = 0; c < columns; ++c) {
        if (formats.at(c) != ExcelFormatHyperlink)
            continue;
        for (int r = 0; r < data.rowCount(); ++r) {
            const QString &value = data.cell(RowIndex(r), ColumnIndex(c));
            if (!value.isEmpty())
                changes.hyperlinks.append({{firstDataRow + r, firstDataRow + r, c, c}, linkTarget(value)});
        }
    }
    const CellConverter converter(styles, formats, editor->isDate1904());
    // A text too long for a cell stops the write: nothing is saved.
    QString tooLong;
    const auto tooLongAt = [&](int row, int col) {
        tooLong = QStringLiteral("A text of more than %1 characters does not fit in a cell of an %2 workbook (row %3, "
                                 "column %4).")
                      .arg(MaxCellText)
                      .arg(fileType == FileTypeExcelXls ? QStringLiteral("XLS") : QStringLiteral("XLSX"))
                      .arg(row + 1)
                      .arg(col + 1);
        return false;
    };
    int replaced = 0;
    bool stopped = false;
    TypeIssues typeIssues;
    const int rowsPerReport = writeRowsPerReport(columns);
    const int rowCount = data.rowCount();
    // Reports before every so many data rows. Stop seen in a report: the workbook
    // is not saved, so the file stays as it was.
    const auto report = [&](int r) {
        if (!progressNode || r % rowsPerReport != 0)
            return true;
        progressNode->reportProgress(r, rowCount, 1, 0.0, 1.0);
        stopped = stopProcessingRequested;
        return !stopped;
    };
    // The sheet's old rows are read before the new ones are written: the window
    // turns and sees Stop meanwhile too.
    changes.keepGoing = [&] {
        if (!progressNode)
            return true;
        progressNode->reportProgress(0, qMax(rowCount, 1), 1, 0.0, 1.0);
        stopped = stopProcessingRequested;
        return !stopped;
    };
    // One data row's cells, by their columns' formats, as the sheet's row sheetRow:
    // -1 once written, or the column of a text too long for a cell. Thread-safe.
    const auto writeRow = [&](excel::RowWriter &out, int r, int sheetRow, TypeIssues &issues) {
        const RowView cells = data.rowView(RowIndex(r));
        const int width = qMin(columns, cells.size());
        bool begun = false;
        for (int c = 0; c < width; ++c) {
            const CellText value = cells.text(c);
            if (value.isEmpty())
                continue;
            if (value.size() > MaxCellText)
                return c;
            if (!begun) {
                out.beginRow(sheetRow);
                begun = true;
            }
            converter.write(out, c, value, formats.at(c), datePatterns.at(c), issues);
        }
        if (begun)
            out.endRow();
        return -1;
    };
    const auto writeOneByOne = [&](excel::RowWriter &out, int firstRow) {
        for (int r = 0; r < rowCount; ++r) {
            if (!report(r))
                return false;
            const int column = writeRow(out, r, firstRow + r, typeIssues);
            if (column >= 0)
                return tooLongAt(firstRow + r, column);
        }
        return true;
    };
    // Blocks of rows made on the worker threads (written and compressed there) and
    // taken in order on this one, which keeps the reports and Stop.
    struct RowBlock
    {
        std::unique_ptr<excel::RowWriter> rows;
        int failedRow = -1; // the row of a text too long, where the block ends
        int failedColumn = -1;
        TypeIssues issues; // joined in row order as the blocks are taken
    };
    const auto writeInBlocks = [&](excel::RowWriter &out, int firstRow) {
        const auto make = [&out, &writeRow, firstRow](int first, int last) {
            RowBlock block;
            block.rows = out.newBlock();
            for (int r = first; r < last; ++r) {
                const int column = writeRow(*block.rows, r, firstRow + r, block.issues);
                if (column >= 0) {
                    block.failedRow = r;
                    block.failedColumn = column;
                    return block;
                }
            }
            block.rows->finishBlock();
            return block;
        };
        const auto take = [&](int first, int last, RowBlock &block) {
            const int end = block.failedRow >= 0 ? block.failedRow + 1 : last;
            for (int r = (first + rowsPerReport - 1) / rowsPerReport * rowsPerReport; r < end; r += rowsPerReport) {
                if (!report(r))
                    return false;
            }
            if (block.failedRow >= 0)
                return tooLongAt(firstRow + block.failedRow, block.failedColumn);
            typeIssues.append(block.issues);
            return out.appendBlock(*block.rows);
        };
        const int blockRows = rowBlockSize(qMax(1, CellsPerBlock / qMax(columns, 1)));
        const int threads = rowBlockThreads();
        if (threads < 2 || rowCount <= blockRows) {
            for (int first = 0; first < rowCount; first += blockRows) {
                const int last = qMin(rowCount, first + blockRows);
                RowBlock block = make(first, last);
                if (!take(first, last, block))
                    return false;
            }
            return true;
        }
        OrderedWork<RowBlock> work(threads);
        int given = 0;
        for (int done = 0; done < rowCount;) {
            while (given < rowCount && !work.isFull()) {
                const int first = given;
                const int last = qMin(rowCount, first + blockRows);
                work.submit([&make, first, last] { return make(first, last); });
                given = last;
            }
            RowBlock block = work.takeNext();
            const int last = qMin(rowCount, done + blockRows);
            if (!take(done, last, block))
                return false;
            done = last;
        }
        return true;
    };
    changes.newRows = [&](excel::RowWriter &out) {
        int row = startRow;
        if (writeHeader && columns > 0) {
            out.beginRow(row);
            const QStringList names = data.columnNames();
            for (int c = 0; c < columns; ++c) {
                if (names.at(c).size() > MaxCellText)
                    return tooLongAt(row, c);
                out.text(c, names.at(c), styles.header);
            }
            out.endRow();
            ++row;
        }
        const bool written = out.newBlock() ? writeInBlocks(out, row) : writeOneByOne(out, row);
        replaced = out.replacedCharacters();
        return written;
    };
    if (!editor->save(path)) {
        if (stopped)
            throw ProcessingStopped();
        if (!tooLong.isEmpty()) {
            *error = withReason(QStringLiteral("Unable to save to '%1'").arg(path), tooLong);
            return false;
        }
        *error = saveFailureMessage(path, editor->error());
        if (notPlaced)
            *notPlaced = editor->notPlaced();
        return false;
    }
    if (warnings)
        *warnings += editor->warnings();
    if (replaced > 0 && warnings) {
        warnings->append(QStringLiteral("%1 character(s) that XML cannot hold were replaced with '%2'.")
                             .arg(replaced)
                             .arg(QChar(QChar::ReplacementCharacter)));
    }
    if (warnings)
        *warnings += typeIssues.warningLines(QStringLiteral("Excel"));
    return true;
}

bool copyExcelStyling(int templateType, const QString &templatePath, const QString &templateSheet, int targetType,
                      const QString &targetPath, const QString &targetSheet, QString *error, QStringList *warnings)
{
    WaitCursor wait;
    if (samePath(templatePath, targetPath) && templateSheet.compare(targetSheet, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("Cannot use a sheet as it's own style template.");
        return false;
    }
    const auto sheetOf = [](excel::Book &book, const QString &name) -> excel::Sheet * {
        for (int i = 0; i < book.sheetCount(); ++i) {
            if (book.getSheetName(i).toLower() == name.toLower())
                return book.getSheet(i);
        }
        return nullptr;
    };
    excel::Book templateBook(templateType == 2 ? excel::BookXls : excel::BookXlsx);
    templateBook.setKeepBlankCells(true);
    if (templatePath.trimmed().isEmpty() || !templateBook.load(templatePath)) {
        *error = QStringLiteral("Unable to read '%1'.").arg(templatePath);
        return false;
    }
    excel::Sheet *from = sheetOf(templateBook, templateSheet);
    if (!from) {
        *error = QStringLiteral("Unable to read sheet '%1' from '%2'.").arg(templateSheet, templatePath);
        return false;
    }
    excel::Book targetBook(targetType == 2 ? excel::BookXls : excel::BookXlsx);
    targetBook.setKeepBlankCells(true);
    std::unique_ptr<excel::WorkbookEditor> editor = makeEditor(targetType);
    if (targetPath.trimmed().isEmpty() || !targetBook.load(targetPath) || !editor->open(targetPath)) {
        *error = QStringLiteral("Unable to read '%1'.").arg(targetPath);
        return false;
    }
    excel::Sheet *to = sheetOf(targetBook, targetSheet);
    int target = -1;
    for (int i = 0; i < editor->sheetCount() && target < 0; ++i) {
        if (editor->isWorksheet(i) && editor->sheetName(i).toLower() == targetSheet.toLower())
            target = i;
    }
    if (!to || target < 0) {
        *error = QStringLiteral("Unable to read sheet '%1' from '%2'.").arg(targetSheet, targetPath);
        return false;
    }

    // The union of both used areas; last row and column exclusive.
    const int firstRow = qMin(from->firstRow(), to->firstRow());
    const int lastRow = qMax(from->lastRow(), to->lastRow());
    const int firstCol = qMin(from->firstCol(), to->firstCol());
    const int lastCol = qMax(from->lastCol(), to->lastCol());
    excel::SheetChanges &changes = editor->changes(target);
    for (int c = firstCol; c < lastCol; ++c)
        changes.columnLayout.insert(c, {from->colWidth(c), from->colHidden(c)});
    for (int i = 0; i < from->mergeSize(); ++i) {
        excel::CellRange range;
        from->merge(i, &range.firstRow, &range.lastRow, &range.firstCol, &range.lastCol);
        changes.merges.append(range);
    }
    for (int r = firstRow; r < lastRow; ++r) {
        const double height = from->rowHeight(r);
        const bool hidden = from->rowHidden(r);
        if (height >= 0 || hidden || to->rowHeight(r) >= 0 || to->rowHidden(r))
            changes.rowLayout.insert(r, {height, hidden});
    }
    const bool sameWorkbook = samePath(templatePath, targetPath);
    // Each template format is copied once, with its whole look: number format,
    // font, fill, borders, alignment and protection.
    QHash<const excel::Format *, int> copies;
    for (const excel::SheetRow &row : from->rows()) {
        if (row.index < firstRow || row.index >= lastRow)
            continue;
        for (const excel::Cell &cell : row.cells) {
            if (cell.format == 0 || cell.column < firstCol || cell.column >= lastCol)
                continue;
            const excel::Format *format = templateBook.format(int(cell.format) - 1);
            if (!format)
                continue;
            auto copy = copies.constFind(format);
            if (copy == copies.constEnd()) {
                excel::CellStyle style = format->cellStyle();
                style.themeColors = templateBook.themeColors();
                // Another workbook's theme may be another, or none.
                if (!sameWorkbook)
                    style.resolveThemeColors();
                copy = copies.insert(format, editor->addStyle(style));
            }
            changes.cellStyles[row.index].insert(cell.column, copy.value());
        }
    }
    if (!editor->save(targetPath)) {
        *error = writeFailureMessage(QStringLiteral("Unable to save changes to '%1'").arg(targetPath), targetPath,
                                     editor->error());
        return false;
    }
    if (warnings)
        *warnings += editor->warnings();
    return true;
}
