/*
 * Turns a table into lines of CSV text and shows how two lists of such lines differ. A test reads
 * the expected file into a table and passes both it and the result through the same quoting rules,
 * so how the file quoted its fields does not matter. The two lists then go to the diff, where an
 * empty answer means they are equal.
 */
#include "tablediff.h"

#include "core/dataset.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <vector>

namespace {

QString csvField(const QString &field)
{
    const bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
        || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))
        || (!field.isEmpty() && (field.at(0).isSpace() || field.at(field.size() - 1).isSpace()));
    if (!quote)
        return field;
    QString quoted = field;
    // Inner quotes are doubled before the outer pair is added: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    // Otherwise one empty field would give the same empty line as a row without fields.
    if (fields.size() == 1 && fields.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList out;
    out.reserve(fields.size());
    for (const QString &field : fields)
        out.append(csvField(field));
    return out.join(QLatin1Char(','));
}

} // namespace

QStringList csvLines(const Dataset &table)
{
    QStringList lines;
    if (table.hasHeader())
        lines.append(csvLine(table.header()));
    for (int r = 0; r < table.rowCount(); ++r)
        lines.append(csvLine(table.rowView(RowIndex(r)).toStringList()));
    return lines;
}

QString csvText(const Dataset &table)
{
    QString text;
    for (const QString &line : csvLines(table))
        text += line + QLatin1Char('\n');
    return text;
}

bool readCsvFile(const QString &path, bool header, Dataset *table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    *table = Dataset(stream, QLatin1Char(','), 0, false, false, false);
    if (header)
        table->setHasHeader(true);
    return true;
}

QString lineDiff(const QStringList &expected, const QStringList &actual)
{
    if (expected == actual)
        return QString();
    const int n = expected.size();
    const int m = actual.size();
    // Cases are small; a longer table shows its first difference only.
    if (qint64(n) * m > 4000000) {
        // Two lists of 2,000 lines still get the full diff, as 4,000,000 is not over the limit.
        int i = 0;
        while (i < n && i < m && expected.at(i) == actual.at(i))
            ++i;
        // One arg call fills in both lines, so a %3 inside the expected line is not replaced.
        return QStringLiteral("%1 - %2\n%1 + %3\n")
            .arg(i + 1)
            .arg(i < n ? expected.at(i) : QStringLiteral("(end)"), i < m ? actual.at(i) : QStringLiteral("(end)"));
    }
    // Longest common subsequence, from the end.
    std::vector<std::vector<int>> common(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    // common[i][j] counts the lines shared by expected from i on and actual from j on; the extra
    // last row and column stay 0.
    for (int i = n - 1; i >= 0; --i) {
        for (int j = m - 1; j >= 0; --j) {
            common[size_t(i)][size_t(j)] = expected.at(i) == actual.at(j)
                ? common[size_t(i + 1)][size_t(j + 1)] + 1
                : qMax(common[size_t(i + 1)][size_t(j)], common[size_t(i)][size_t(j + 1)]);
        }
    }
    QString diff;
    int i = 0;
    int j = 0;
    // On a tie the added line comes first: expected a, b against actual a, c gives a, then + c,
    // then - b with number 2.
    while (i < n || j < m) {
        if (i < n && j < m && expected.at(i) == actual.at(j)) {
            diff += QStringLiteral("%1   %2\n").arg(i + 1, 3).arg(expected.at(i));
            ++i;
            ++j;
        } else if (j < m && (i == n || common[size_t(i)][size_t(j + 1)] >= common[size_t(i + 1)][size_t(j)])) {
            diff += QStringLiteral("%1 + %2\n").arg(QString(), 3).arg(actual.at(j));
            ++j;
        } else {
            diff += QStringLiteral("%1 - %2\n").arg(i + 1, 3).arg(expected.at(i));
            ++i;
        }
    }
    return diff;
}
