// Workbooks, XLSX and XLS (BIFF5 to BIFF8), through the workbook layer: the book
// and every sheet read, and, by an option byte, the workbook edited in place and
// saved, as an output item with "only the sheet" does.
#include "io/excel/book.h"
#include "io/excel/cellstyle.h"
#include "io/excel/sheet.h"
#include "io/excel/xlseditor.h"
#include "io/excel/xlsxeditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

namespace {
QString scratch(const char *name)
{
    return QDir::temp().filePath(QStringLiteral("fuzz_excel_%1_%2").arg(QCoreApplication::applicationPid()).arg(
        QLatin1String(name)));
}

void readEverything(excel::Book &book)
{
    for (int i = 0; i < book.sheetCount(); ++i) {
        book.getSheetName(i);
        excel::Sheet *sheet = book.getSheet(i);
        if (!sheet)
            continue;
        // The used area lies within the largest sheet, last row and column
        // exclusive.
        if (sheet->firstRow() < 0 || sheet->firstCol() < 0 || sheet->lastRow() > excel::XlsxMaxRows
            || sheet->lastCol() > excel::XlsxMaxColumns || sheet->firstRow() > sheet->lastRow()
            || sheet->firstCol() > sheet->lastCol())
            std::abort();
        for (const excel::SheetRow &row : sheet->rows()) {
            if (row.index < sheet->firstRow() || row.index >= sheet->lastRow())
                std::abort();
            for (const excel::Cell &cell : row.cells) {
                sheet->text(cell);
                if (sheet->isDate(cell)) {
                    excel::DateParts parts;
                    book.dateUnpack(cell.number, &parts);
                }
                sheet->cellFormat(row.index, cell.column);
                sheet->readFormula(row.index, cell.column);
            }
            sheet->rowHidden(row.index);
            sheet->rowHeight(row.index);
        }
        for (int c = sheet->firstCol(); c < sheet->lastCol() && c < sheet->firstCol() + 64; ++c)
            sheet->colWidth(c);
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        for (int l = 0; l < sheet->hyperlinkSize(); ++l)
            sheet->hyperlink(l, &r1, &r2, &c1, &c2);
        for (int m = 0; m < sheet->mergeSize(); ++m)
            sheet->merge(m, &r1, &r2, &c1, &c2);
    }
}

void edit(const QString &path, const QString &target, bool binary, uchar how)
{
    std::unique_ptr<excel::WorkbookEditor> editor;
    if (binary)
        editor = std::make_unique<excel::XlsEditor>();
    else
        editor = std::make_unique<excel::XlsxEditor>();
    if (!editor->open(path))
        return;
    int sheet = -1;
    for (int i = 0; i < editor->sheetCount() && sheet < 0; ++i) {
        if (editor->isWorksheet(i))
            sheet = i;
    }
    if (sheet < 0 && (sheet = editor->addSheet(QStringLiteral("Fuzz"))) < 0)
        return;
    excel::CellStyle style;
    style.numFormat = 49;
    style.bold = true;
    const int styled = editor->addStyle(style);
    excel::SheetChanges &changes = editor->changes(sheet);
    changes.columnLayout.insert(how % 5, {12.5, bool(how & 8)});
    changes.rowLayout.insert(how % 7, {20.0, bool(how & 16)});
    changes.cellStyles[how % 3].insert(how % 4, styled);
    changes.merges.append({0, 1, 0, 1});
    if (how & 32)
        changes.hyperlinks.append({{0, 0, 0, 0}, QStringLiteral("http://example.com/")});
    if (how & 64) {
        changes.clearCells = true;
        changes.clearHyperlinks = true;
    }
    editor->save(target);
}
}

// libgsf leaks on some damaged compound files (see lsan.supp); its frames show
// only with the slow unwinder, GLib being built without frame pointers.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The file is read whole: a compound file or a zip without its last byte is
    // another file. The options come from the sum of its bytes, which the fuzzer
    // varies as it varies them.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    uchar options = 0;
    for (const char c : bytes)
        options = uchar(options + uchar(c));
    const QString path = scratch("in");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    excel::Book book(excel::BookXlsx);
    book.setKeepBlankCells(options & 1);
    if (book.load(path))
        readEverything(book);
    if (options & 2)
        edit(path, scratch("out"), bytes.startsWith("\xD0\xCF\x11\xE0"), options);
    return 0;
}
