#include "io/vcardwriter.h"

#include "core/dataset.h"
#include "io/blockwriter.h"
#include "io/textwriters.h"
#include "core/options.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// Each line break (CR LF, LF or a lone CR) as one space.
QString withoutLineBreaks(QString text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        text.replace(lineBreak, QStringLiteral(" "));
    return text;
}
}

void writeVcard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int lineEnding,
                const WriteProgress &progress)
{
    startTableStream(stream, bom, codec);
    const QString end = lineEndingText(lineEnding);
    QStringList names = outputColumnNames(dataset);
    for (QString &name : names)
        name = withoutLineBreaks(name) + QLatin1Char(':');
    {
        BlockWriter out(stream);
        const int rowCount = dataset.rowCount();
        for (int r = 0; r < rowCount; ++r) {
            reportWriteProgress(progress, r, rowCount);
            out << QLatin1String("BEGIN:VCARD") << end << QLatin1String("VERSION:3.0") << end;
            const QStringList &cells = dataset.row(RowIndex(r));
            for (int c = 0; c < names.size(); ++c) {
                const QString value = c < cells.size() ? cells.at(c).trimmed() : QString();
                out << names.at(c) << withoutLineBreaks(value).replace(QLatin1Char(':'), QLatin1String("\\:"))
                    << end;
            }
            out << QLatin1String("END:VCARD") << end;
        }
    }
    stream.flush();
}
