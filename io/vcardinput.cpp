#include "io/vcardinput.h"

#include "core/texthelpers.h"
#include "io/readreport.h"
#include "io/recordtable.h"
#include "io/textreadoptions.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {
// A line break followed by one space or tab continues the line before it.
QString unfolded(const QString &text)
{
    static const QRegularExpression fold(QStringLiteral("\\r?\\n[ \\t]"));
    QString result = text;
    result.remove(fold);
    return result;
}
}

bool parseVcard(const QString &text, const TextReadOptions &options, Dataset &dataset, ReadReport &report)
{
    if (text.isEmpty())
        return false;
    const QStringList lines = splitLines(unfolded(text), true);
    const QString begin = QStringLiteral("BEGIN:VCARD");
    const QString end = QStringLiteral("END:VCARD");
    const QString version = QStringLiteral("VERSION");

    RecordTable table;
    QStringList row;
    QSet<int> filled; // the columns the current card has set
    const auto isTaken = [&filled](const QStringList &, int column) { return filled.contains(column); };
    bool inCard = false;
    int begun = 0;
    int ended = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (i % 100 == 0)
            report.reportProgress(i, lines.size());
        const QString &line = lines.at(i);
        const QString trimmed = line.trimmed();
        if (trimmed == begin) {
            inCard = true;
            ++begun;
        } else if (trimmed == end) {
            table.appendRow(row);
            filled.clear();
            inCard = false;
            ++ended;
        } else if (inCard) {
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString name = line.left(colon).trimmed();
            if (name == version)
                continue;
            QString value = line.mid(colon + 1);
            if (options.trimWhitespace)
                value = value.trimmed();
            if (options.simplifyWhitespace)
                whitespaceToSpaces(value);
            filled.insert(table.setNumbered(row, name, value, isTaken));
        }
    }
    if (begun != ended) {
        report.warnings.append(
            QStringLiteral("vCard parsing error: %1 'BEGIN:VCARD' and %2 'END:VCARD'").arg(begun).arg(ended));
    }
    table.moveInto(dataset, options.ignoreEmptyRows);
    return true;
}
