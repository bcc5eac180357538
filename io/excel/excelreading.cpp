#include "io/excel/excelreading.h"

#include "core/celltext.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "graph/node.h"
#include "graph/nodeprogress.h"
#include "io/cellinterner.h"
#include "io/excel/book.h"
#include "io/excel/sheet.h"
#include "io/excel/xlsxeditor.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QVector>
#include <QtDebug>

#include <charconv>
#include <cmath>

namespace {
// The layer's version, written as the about box shows library versions.
constexpr quint32 ExcelLayerVersion = 0x01000000;
constexpr int SampleRows = 1000;
constexpr int SampleDates = 20;
constexpr qint64 ProgressCells = 5000;

ExcelSheetChooser &sheetChooser()
{
    static ExcelSheetChooser chooser;
    return chooser;
}

// A box for the user, or the log where nobody is there to see one.
void showWarning(QWidget *parent, const QString &text)
{
    if (UnattendedRunScope::isActive() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        qWarning().noquote() << text;
    else
        warningBox(parent, text);
}

// The texts of cells, with what is the same for every cell made once. Numbers and
// dates are written into a buffer first, so that a text the column already holds
// costs no allocation.
class CellTexts
{
public:
    static constexpr int BufferSize = 400; // the longest fixed form of a double

    explicit CellTexts(const excel::Book &book) : m_book(book)
    {
        m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
        m_zero = m_locale.zeroDigit();
        m_decimal = m_locale.decimalPoint();
        m_minus = m_locale.negativeSign();
    }

    QString text(const excel::Sheet &sheet, const excel::Cell &cell, int precision) const
    {
        QChar buffer[BufferSize];
        switch (cell.type) {
        case excel::CellNumber: {
            const int size = chars(sheet, cell, precision, buffer);
            return size < 0 ? QString() : QString(buffer, size);
        }
        case excel::CellString:
            return sheet.text(cell);
        case excel::CellBoolean:
            return boolToString(cell.boolean != 0);
        default:
            return QString();
        }
    }

    // The text of a number cell: a date, or the number in its shortest exact form
    // (as QLocale writes it with 'f' and the shortest precision, without group
    // separators). A whole part of more significant digits than a double keeps is
    // written in the shortest exponent form instead, as doubleToString writes a
    // computed number ("6.02e+23", not "601999999999999995805696"), so that it stays
    // a number and is not taken for an id. -1 for a date that cannot be unpacked;
    // 0 for an infinity or NaN, which no program shows as a number.
    int chars(const excel::Sheet &sheet, const excel::Cell &cell, int precision, QChar *out) const
    {
        if (!std::isfinite(cell.number))
            return 0;
        if (sheet.isDate(cell))
            return dateChars(cell.number, precision, out);
        char digits[BufferSize];
        const std::to_chars_result end =
            std::to_chars(digits, digits + BufferSize, cell.number, std::chars_format::fixed);
        const bool exponentForm = end.ec == std::errc() && std::fabs(cell.number) >= 1e15
            && !numberKeepsValue(CellText(QLatin1String(digits, int(end.ptr - digits))), QLatin1Char('.'));
        if (end.ec != std::errc() || exponentForm) {
            const QString text = exponentForm ? m_locale.toString(cell.number, 'e', QLocale::FloatingPointShortest)
                                              : m_locale.toString(cell.number, 'f', QLocale::FloatingPointShortest);
            std::copy(text.cbegin(), text.cbegin() + qMin(text.size(), BufferSize), out);
            return qMin(text.size(), BufferSize);
        }
        int size = 0;
        for (const char *c = digits; c < end.ptr; ++c) {
            if (*c == '-')
                out[size++] = m_minus;
            else if (*c == '.')
                out[size++] = m_decimal;
            else
                out[size++] = QChar(m_zero.unicode() + (*c - '0'));
        }
        return size;
    }

private:
    int dateChars(double value, int precision, QChar *out) const
    {
        excel::DateParts p;
        if (!m_book.dateUnpack(value, &p))
            return -1;
        int size = 0;
        const auto put = [&](int number, int width) {
            for (int i = width - 1; i >= 0; --i, number /= 10)
                out[size + i] = QLatin1Char(char('0' + number % 10));
            size += width;
        };
        const auto sep = [&](char c) { out[size++] = QLatin1Char(c); };
        put(p.year, 4);
        sep('-');
        put(p.month, 2);
        sep('-');
        put(p.day, 2);
        if (precision == ExcelDateDays)
            return size;
        sep('T');
        put(p.hour, 2);
        sep(':');
        put(p.minute, 2);
        if (precision == ExcelDateMinutes)
            return size;
        sep(':');
        put(p.second, 2);
        if (precision == ExcelDateSeconds)
            return size;
        sep('.');
        put(p.millisecond, 3);
        return size;
    }

    const excel::Book &m_book;
    QLocale m_locale;
    QChar m_zero;
    QChar m_decimal;
    QChar m_minus;
};

void cleanText(QString &text, bool trim, bool simplify)
{
    if (trim)
        text = std::move(text).trimmed();
    if (simplify)
        whitespaceToSpaces(text);
    else if (text.contains(QLatin1Char('\r')))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Number cells whose value is no finite number, for one warning per sheet: the
// first few cells named, the others counted.
class UnreadNumbers
{
public:
    static constexpr int Listed = 5;

    void add(int row, int column)
    {
        if (++m_count <= Listed)
            m_cells.append(excel::cellReference(row, column));
    }

    // The item's line; what says how the cells were read.
    void warn(QStringList *warnings, const QString &sheet, const QString &what) const
    {
        if (!warnings || m_count == 0)
            return;
        QString cells = m_cells.join(QLatin1String(", "));
        const int others = m_count - m_cells.size();
        if (others > 0) {
            const QString noun = others == 1 ? QStringLiteral("cell") : QStringLiteral("cells");
            cells += QStringLiteral(" + %1 other %2").arg(intToString(others, true), noun);
        }
        // One multi-argument arg(): a "%1" in a sheet name stays as it is.
        warnings->append(QStringLiteral("Sheet '%1': %2 number cell(s) %3: %4.")
                             .arg(sheet, intToString(m_count, true), what, cells));
    }

private:
    int m_count = 0;
    QStringList m_cells;
};

struct LinkPart
{
    int firstCol;
    int lastCol;
    QString suffix; // "|" and the target
};
}

std::unique_ptr<excel::Book> createExcelBook(int fileType, const QString &path)
{
    if (path.trimmed().isEmpty())
        return nullptr;
    return std::make_unique<excel::Book>(fileType == 2 ? excel::BookXls : excel::BookXlsx);
}

int findExcelSheet(excel::Book &book, const QString &reference)
{
    if (reference.isEmpty())
        return book.sheetCount() > 0 ? 0 : -1;
    const QString wanted = reference.toLower();
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.getSheetName(i).toLower() == wanted && book.getSheet(i))
            return i;
    }
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (QString::number(i + 1) == reference)
            return i;
    }
    return -1;
}

bool isUsableExcelSheet(excel::Book &book, int index)
{
    if (book.sheetType(index) != excel::SheetTypeSheet)
        return false;
    const excel::Sheet *sheet = book.getSheet(index);
    return sheet && sheet->lastRow() > 0 && sheet->lastCol() > 0 && !book.getSheetName(index).isEmpty();
}

QStringList listExcelSheets(int fileType, const QString &path)
{
    WaitCursor wait;
    QStringList names;
    std::unique_ptr<excel::Book> book = createExcelBook(fileType, path);
    if (!book || !book->load(path))
        return names;
    for (int i = 0; i < book->sheetCount(); ++i) {
        if (isUsableExcelSheet(*book, i))
            names.append(book->getSheetName(i));
    }
    return names;
}

void setExcelSheetChooser(ExcelSheetChooser chooser)
{
    sheetChooser() = std::move(chooser);
}

QStringList chooseExcelSheets(QWidget *parent, int fileType, const QString &path, bool singleSheet,
                              const QString &labelSuffix, const QString &currentSheet)
{
    if (!QFileInfo::exists(path)) {
        showWarning(parent, QStringLiteral("File '%1' not found.").arg(path));
        return {};
    }
    std::unique_ptr<excel::Book> book = createExcelBook(fileType, path);
    if (!book) {
        showWarning(parent, QStringLiteral("Unable to open Excel document '%1'.").arg(path));
        return {};
    }
    QStringList names;
    QStringList displayTexts;
    QHash<QString, int> indexByText;
    bool loaded = false;
    {
        WaitCursor wait;
        loaded = book->load(path);
        for (int i = 0; loaded && i < book->sheetCount(); ++i) {
            if (!isUsableExcelSheet(*book, i))
                continue;
            const excel::Sheet *sheet = book->getSheet(i);
            const QString text = QStringLiteral("%1 (%2 cols x %3 rows)")
                                     .arg(book->getSheetName(i))
                                     .arg(sheet->lastCol() - sheet->firstCol())
                                     .arg(sheet->lastRow() - sheet->firstRow());
            names.append(book->getSheetName(i));
            displayTexts.append(text);
            indexByText.insert(text, i);
        }
    }
    if (!loaded) {
        const QString error = book->errorMessage();
        QString message = QStringLiteral("Unable to get sheets from '%1'.").arg(path);
        if (!error.isEmpty())
            message += QStringLiteral("\nError: %1").arg(error);
        showWarning(parent, message);
        return {};
    }

    QStringList chosen;
    if (displayTexts.isEmpty()) {
        showWarning(parent, QStringLiteral("Can't import any sheets. The spreadsheet may be empty or the sheets might "
                                           "be too large to import - check you don't have thousands of empty rows or "
                                           "columns."));
    } else if (displayTexts.size() == 1 || !sheetChooser() || UnattendedRunScope::isActive()) {
        chosen.append(displayTexts.constFirst());
    } else {
        const int current = currentSheet.isEmpty() ? -1 : names.indexOf(currentSheet);
        chosen = sheetChooser()(parent, displayTexts, singleSheet, labelSuffix, current);
    }

    WaitCursor wait;
    QStringList result;
    for (const QString &text : qAsConst(chosen)) {
        const auto it = indexByText.constFind(text);
        if (it != indexByText.constEnd())
            result.append(book->getSheetName(it.value()));
    }
    return result;
}

bool isExcelSheetEmpty(int fileType, const QString &path, const QString &sheet)
{
    Dataset probe;
    int emptyRows = 0;
    int hiddenColumns = 0;
    int hiddenRows = 0;
    QString error;
    return !readExcelSheet(fileType, path, sheet, false, false, false, 0, false, false, &probe, &emptyRows,
                           &hiddenColumns, &hiddenRows, &error, nullptr)
        || !probe.hasColumns();
}

QMap<int, int> excelDatePrecisions(excel::Book *book, excel::Sheet *sheet, int firstRow)
{
    Q_UNUSED(book)
    QMap<int, int> precisions;
    const int columns = sheet->lastCol() - sheet->firstCol();
    if (columns <= 0)
        return precisions;
    QVector<int> precision(columns, ExcelDateNone);
    QVector<int> dates(columns, 0);
    const int end = qMin(firstRow + SampleRows, sheet->lastRow());
    const QVector<excel::SheetRow> &rows = sheet->rows();
    auto first = std::lower_bound(rows.cbegin(), rows.cend(), firstRow,
                                  [](const excel::SheetRow &row, int at) { return row.index < at; });
    for (auto it = first; it != rows.cend() && it->index < end; ++it) {
        const excel::SheetRow &row = *it;
        for (const excel::Cell &cell : row.cells) {
            const int c = cell.column - sheet->firstCol();
            if (c < 0 || c >= columns || dates.at(c) >= SampleDates || !sheet->isDate(cell))
                continue;
            excel::DateParts p;
            if (!sheet->book()->dateUnpack(cell.number, &p))
                continue;
            int found = ExcelDateNone;
            if (p.millisecond > 0)
                found = ExcelDateMilliseconds;
            else if (p.second > 0)
                found = ExcelDateSeconds;
            else if (p.hour > 0 || p.minute > 0)
                found = ExcelDateMinutes;
            else if (p.year > 0 || p.month > 0 || p.day > 0)
                found = ExcelDateDays;
            precision[c] = qMax(precision.at(c), found);
            ++dates[c];
        }
    }
    for (int c = 0; c < columns; ++c)
        precisions.insert(sheet->firstCol() + c, precision.at(c));
    return precisions;
}

QString excelCellText(excel::Book *book, excel::Sheet *sheet, int row, int column, int precision)
{
    const excel::Cell *cell = sheet->findCell(row, column);
    return cell ? CellTexts(*book).text(*sheet, *cell, precision) : QString();
}

QString excelLibraryVersionText()
{
    // Hex digits two at a time from the right, a leading 0 of a pair dropped.
    const QString hex = QString::number(ExcelLayerVersion, 16);
    QStringList parts;
    for (int end = hex.size(); end > 0; end -= 2) {
        QString pair = hex.mid(qMax(0, end - 2), end - qMax(0, end - 2));
        if (pair.size() == 2 && pair.startsWith(QLatin1Char('0')))
            pair.remove(0, 1);
        parts.prepend(pair);
    }
    return QStringLiteral("Quarrow Excel layer %1").arg(parts.join(QLatin1Char('.')));
}

bool readExcelSheet(int fileType, const QString &path, const QString &sheetReference, bool trim, bool simplify,
                    bool ignoreEmptyRows, int ignoredRows, bool ignoreHiddenColumns, bool ignoreHiddenRows,
                    Dataset *data, int *emptyRowsRemoved, int *hiddenColumnsRemoved, int *hiddenRowsRemoved,
                    QString *error, Node *progressNode, QStringList *warnings)
{
    WaitCursor wait;
    *emptyRowsRemoved = *hiddenColumnsRemoved = *hiddenRowsRemoved = 0;
    data->clear();
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path))
        return false;
    std::unique_ptr<excel::Book> book = createExcelBook(fileType, path);
    if (!book) {
        *error = QStringLiteral("Unable to open Excel workbook '%1'.").arg(path);
        return false;
    }
    if (progressNode)
        emit progressNode->processed(progressNode, 0.0);
    const auto loadFailure = [&] {
        *error = QStringLiteral("Unable to load Excel workbook '%1' information.").arg(path);
        if (!book->errorMessage().isEmpty())
            *error += QStringLiteral("\nError: %1").arg(book->errorMessage());
        return false;
    };
    if (!book->load(path))
        return loadFailure();
    const int index = findExcelSheet(*book, sheetReference);
    excel::Sheet *sheet = index >= 0 ? book->getSheet(index) : nullptr;
    if (!sheet) {
        // A sheet that is there but cannot be read is a damaged workbook.
        if (index >= 0 && !book->errorMessage().isEmpty())
            return loadFailure();
        *error = QStringLiteral("Sheet '%1' not found.").arg(sheetReference);
        return false;
    }

    const int firstRow = qMax(ignoredRows, 0);
    const int firstCol = sheet->firstCol();
    // Hyperlinks whose first cell lies past the cells widen the area to that cell;
    // the rest of a range is bounded by the area, so that no hostile range makes a
    // table of empty cells.
    int lastRow = sheet->lastRow();
    int lastCol = sheet->lastCol();
    if (lastRow - firstRow < 1 || lastCol - firstCol < 1)
        return true;
    for (int i = 0; i < sheet->hyperlinkSize(); ++i) {
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        const QString target = sheet->hyperlink(i, &r1, &r2, &c1, &c2);
        if (!target.isEmpty() && r1 <= r2 && r1 >= firstRow && c1 >= firstCol) {
            lastRow = qMax(lastRow, r1 + 1);
            lastCol = qMax(lastCol, c1 + 1);
        }
    }
    const int columns = lastCol - firstCol;
    const qint64 totalCells = qint64(lastRow - firstRow) * columns;

    // Hyperlink texts by sheet row.
    QHash<int, QVector<LinkPart>> links;
    for (int i = 0; i < sheet->hyperlinkSize(); ++i) {
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        const QString target = sheet->hyperlink(i, &r1, &r2, &c1, &c2);
        if (target.isEmpty() || r1 > r2)
            continue;
        const int top = qMax(r1, firstRow);
        const int bottom = qMin(r2, lastRow - 1);
        const int left = qMax(c1, firstCol);
        const int right = qMin(c2, lastCol - 1);
        for (int r = top; r <= bottom && left <= right; ++r)
            links[r].append({left, right, QLatin1Char('|') + target});
    }

    // The columns kept: hidden ones are left out as they are met.
    QVector<int> targetColumn(columns, -1);
    int kept = 0;
    for (int c = 0; c < columns; ++c) {
        if (ignoreHiddenColumns && sheet->colHidden(firstCol + c))
            ++*hiddenColumnsRemoved;
        else
            targetColumn[c] = kept++;
    }

    QMap<int, int> precisionMap = excelDatePrecisions(book.get(), sheet, firstRow);
    QVector<int> precisions(columns, ExcelDateNone);
    for (auto it = precisionMap.cbegin(); it != precisionMap.cend(); ++it) {
        if (it.key() - firstCol >= 0 && it.key() - firstCol < columns)
            precisions[it.key() - firstCol] = it.value();
    }

    const CellTexts texts(*book);
    const bool intern = Dataset::optimizeFor == 0;
    CellInterner interner;
    data->setColumnCount(kept);
    const QVector<excel::SheetRow> &sheetRows = sheet->rows();
    auto next = std::lower_bound(sheetRows.cbegin(), sheetRows.cend(), firstRow,
                                 [](const excel::SheetRow &row, int at) { return row.index < at; });
    const QStringList emptyRow = [&] {
        QStringList row;
        row.reserve(kept);
        for (int c = 0; c < kept; ++c)
            row.append(QString());
        return row;
    }();
    qint64 reported = 0;
    QChar buffer[CellTexts::BufferSize];
    UnreadNumbers keptAsText; // values past the largest double, or no number at all
    UnreadNumbers readAsEmpty; // infinities and NaNs a binary workbook stores
    for (int r = firstRow; r < lastRow; ++r) {
        const bool hasCells = next != sheetRows.cend() && next->index == r;
        const excel::SheetRow *sheetRow = hasCells ? &*next : nullptr;
        if (hasCells)
            ++next;
        if (ignoreHiddenRows && sheet->rowHidden(r)) {
            ++*hiddenRowsRemoved;
            continue;
        }
        const auto rowLinks = links.constFind(r);
        if (!sheetRow && rowLinks == links.constEnd()) {
            // A row without cells: no work beyond counting it.
            if (ignoreEmptyRows) {
                ++*emptyRowsRemoved;
            } else if (kept > 0) {
                QStringList row = emptyRow;
                data->addParsedRow(row, false, false, false);
            }
            continue;
        }
        QStringList row = emptyRow;
        if (sheetRow) {
            for (const excel::Cell &cell : sheetRow->cells) {
                const int c = cell.column - firstCol;
                if (c < 0 || c >= columns || targetColumn.at(c) < 0)
                    continue;
                const int target = targetColumn.at(c);
                if (cell.type == excel::CellNumber) {
                    if (!std::isfinite(cell.number)) {
                        readAsEmpty.add(r, cell.column);
                        continue;
                    }
                    // Numbers and dates hold no whitespace to clean.
                    const int size = texts.chars(*sheet, cell, precisions.at(c), buffer);
                    if (size > 0)
                        row[target] = intern ? interner.intern(target, buffer, size) : QString(buffer, size);
                    continue;
                }
                if (cell.flags & excel::Cell::NumberText)
                    keptAsText.add(r, cell.column);
                QString text = texts.text(*sheet, cell, precisions.at(c));
                if (text.isEmpty())
                    continue;
                cleanText(text, trim, simplify);
                // Shared strings are one copy for the whole workbook already.
                if (intern && !(cell.flags & excel::Cell::SharedText))
                    text = interner.intern(target, text);
                row[target] = std::move(text);
            }
        }
        if (rowLinks != links.constEnd()) {
            for (const LinkPart &link : *rowLinks) {
                for (int c = link.firstCol; c <= link.lastCol; ++c) {
                    const int target = targetColumn.at(c - firstCol);
                    if (target >= 0)
                        row[target] += link.suffix;
                }
            }
        }
        if (progressNode) {
            const qint64 done = qint64(r - firstRow + 1) * columns;
            if (done - reported >= ProgressCells || r + 1 == lastRow) {
                reported = done;
                progressNode->reportProgress(done, totalCells, 1, 0.5, 1.0);
            }
        }
        if (ignoreEmptyRows && isEmptyRow(row)) {
            ++*emptyRowsRemoved;
            continue;
        }
        if (kept > 0)
            data->addParsedRow(row, false, false, false);
    }
    // Removing the last column empties the whole table.
    if (kept == 0) {
        data->clear();
        *emptyRowsRemoved = 0;
    }
    const QString sheetName = book->getSheetName(index);
    keptAsText.warn(warnings, sheetName,
                    QStringLiteral("hold no finite number (too large, or no number at all) and were read as their "
                                   "text, as written"));
    readAsEmpty.warn(warnings, sheetName,
                     QStringLiteral("hold no finite number (infinity, or no number at all) and were read as empty"));
    return true;
}
