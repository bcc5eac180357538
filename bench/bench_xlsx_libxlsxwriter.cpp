// bench_xlsx_writers' peer: reads a CSV file (RFC 4180: quoted fields may hold
// delimiters, quotes and line breaks) into memory, then writes it with
// libxlsxwriter in constant-memory mode into a new workbook of one sheet: the
// first row as a bold text header, then each cell by its column's code (n: a
// number with the General format when it reads as one, d: a yyyy-MM-dd date with
// the built-in short date format, else and t: a string with the text format), as
// Quarrow's writer does with those column formats. Prints the write's wall and
// CPU milliseconds.
// Usage: bench_xlsx_libxlsxwriter file.csv codes out.xlsx
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

std::vector<std::vector<std::string>> readCsv(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            cell += c;
        }
    }
    if (!cell.empty() || !row.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

double dateSerial(const char *text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    char rest = 0;
    if (sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3 || month < 1 || month > 12 || day < 1
        || day > 31)
        return -1;
    lxw_datetime datetime = {year, month, day, 0, 0, 0};
    return lxw_datetime_to_excel_datetime(&datetime);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    const std::vector<std::vector<std::string>> rows = readCsv(argv[1]);
    const std::string codes = argv[2];
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMs();

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(argv[3], &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Quarrow");
    lxw_format *header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_num_format_index(header, 49);
    lxw_format *text = workbook_add_format(workbook);
    format_set_num_format_index(text, 49);
    lxw_format *general = workbook_add_format(workbook);
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format_index(date, 14);
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> &cells = rows[r];
        for (size_t c = 0; c < cells.size(); ++c) {
            const std::string &cell = cells[c];
            if (cell.empty())
                continue;
            const char code = c < codes.size() && r > 0 ? codes[c] : 't';
            if (code == 'n') {
                char *end = nullptr;
                const double value = strtod(cell.c_str(), &end);
                if (end && *end == '\0') {
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, general);
                    continue;
                }
            } else if (code == 'd') {
                const double serial = dateSerial(cell.c_str());
                if (serial >= 0) {
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), serial, date);
                    continue;
                }
            }
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.c_str(), r == 0 ? header : text);
        }
    }
    const bool ok = workbook_close(workbook) == LXW_NO_ERROR;

    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    printf("%.0f %.0f\n", wallMs, cpuMs() - cpuStart);
    return ok ? 0 : 1;
}
