// Fixed-width text, columns guessed or given, through the file road.
#include "fuzzinput.h"

#include "core/dataset.h"
#include "io/fixedwidthreader.h"
#include "io/readreport.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"

#include <QBuffer>
#include <QTextCodec>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uchar a = input.option();
    TextReadOptions options;
    options.fixedWidthMode = a & 1;
    if (options.fixedWidthMode == 0) {
        const uchar count = input.option() % 6;
        for (int i = 0; i < count; ++i)
            options.fixedWidths.append(int(input.option()) - 8); // also zero and negative widths
    }
    options.trimWhitespace = a & 2;
    options.simplifyWhitespace = a & 4;
    options.ignoreEmptyRows = a & 8;
    options.ignoredRows = (a >> 4) % 4;

    QBuffer buffer;
    buffer.setData(input.rest());
    buffer.open(QIODevice::ReadOnly);
    TextSource source(&buffer, QTextCodec::codecForName("UTF-8"), true);
    Dataset dataset;
    ReadReport report;
    readFixedWidthText(source, options, dataset, report);
    for (int r = 0; r < dataset.rowCount(); ++r) {
        if (dataset.rowView(RowIndex(r)).size() != dataset.columnCount())
            std::abort();
    }
    return 0;
}
