#include "io/vcardwriter.h"

#include "core/dataset.h"
#include "io/blockwriter.h"
#include "io/textwriters.h"
#include "core/options.h"

#include <QSet>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {
bool isTokenChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
}

bool isToken(const QStringRef &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isTokenChar);
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// A parameter: its name, and '=' with values separated by ',', each quoted or
// without quotes, ';' and ','. No ':' even in quotes: readers that cut the line at
// its first colon are common, ours among them.
bool isParameter(const QStringRef &parameter)
{
    const int equals = parameter.indexOf(QLatin1Char('='));
    if (!isToken(equals < 0 ? parameter : parameter.left(equals)))
        return false;
    if (equals < 0)
        return true;
    const QStringRef values = parameter.mid(equals + 1);
    bool quoted = false;
    for (const QChar c : values) {
        if (isControl(c) || c == QLatin1Char(':'))
            return false;
        if (c == QLatin1Char('"'))
            quoted = !quoted;
    }
    return !quoted;
}

// Parameters are cut at ';' before they are looked at, so a ';' inside quotes
// makes the name no property name: rare, and safe.
bool isPropertyName(const QString &name)
{
    const QVector<QStringRef> pieces = name.splitRef(QLatin1Char(';'));
    const QVector<QStringRef> head = pieces.first().split(QLatin1Char('.'));
    if (head.size() > 2 || !std::all_of(head.cbegin(), head.cend(), isToken))
        return false;
    // These three frame the card.
    const QStringRef property = head.last();
    for (const char *frame : {"BEGIN", "END", "VERSION"}) {
        if (property.compare(QLatin1String(frame), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::all_of(pieces.cbegin() + 1, pieces.cend(), isParameter);
}

// Each line break (CR LF, LF or a lone CR) as one space; true when there was one.
// By hand: a regular expression matches nothing in a text holding half of a
// surrogate pair alone.
bool replaceLineBreaks(QString &text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return false;
    QString spaced;
    spaced.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            spaced += c;
            continue;
        }
        spaced += QLatin1Char(' ');
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    text = spaced;
    return true;
}
}

QStringList vcardPropertyNames(const QStringList &names)
{
    QSet<QString> taken; // lower case, as readers compare names
    for (const QString &name : names) {
        if (isPropertyName(name))
            taken.insert(name.toLower());
    }
    QStringList properties;
    for (int c = 0; c < names.size(); ++c) {
        const QString &name = names.at(c);
        if (isPropertyName(name)) {
            properties.append(name);
            continue;
        }
        QString property = name.isEmpty() ? QString::number(c + 1) : name;
        for (QChar &ch : property) {
            if (!isTokenChar(ch))
                ch = QLatin1Char('-');
        }
        if (!property.startsWith(QLatin1String("X-"), Qt::CaseInsensitive))
            property.prepend(QLatin1String("X-"));
        // Another column's property would take its values.
        const QString base = property;
        for (int n = 2; taken.contains(property.toLower()); ++n)
            property = base + QLatin1Char('-') + QString::number(n);
        taken.insert(property.toLower());
        properties.append(property);
    }
    return properties;
}

void writeVcard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int lineEnding,
                QStringList *warnings, const WriteProgress &progress, EncodingIssues *issues)
{
    const QString end = lineEndingText(lineEnding);
    const QStringList names = outputColumnNames(dataset);
    QStringList properties = vcardPropertyNames(names);
    for (int c = 0; c < names.size(); ++c) {
        if (warnings && properties.at(c) != names.at(c)) {
            warnings->append(QStringLiteral("Column name '%1' invalid as a vCard property name. Written as '%2'.")
                                 .arg(names.at(c), properties.at(c)));
        }
        properties[c] += QLatin1Char(':');
    }
    int brokenValues = 0;
    {
        BlockWriter out(stream, bom, codec, issues);
        const int rowCount = dataset.rowCount();
        const int every = writeRowsPerReport(dataset.columnCount());
        for (int r = 0; r < rowCount; ++r) {
            reportWriteProgress(progress, r, rowCount, every);
            out << QLatin1String("BEGIN:VCARD") << end << QLatin1String("VERSION:3.0") << end;
            const RowView cells = dataset.rowView(RowIndex(r));
            for (int c = 0; c < properties.size(); ++c) {
                QString value = c < cells.size() ? cells.at(c).trimmed() : QString();
                if (replaceLineBreaks(value))
                    ++brokenValues;
                out << properties.at(c) << value.replace(QLatin1Char(':'), QLatin1String("\\:")) << end;
            }
            out << QLatin1String("END:VCARD") << end;
        }
    }
    stream.flush();
    if (brokenValues > 0 && warnings) {
        warnings->append(QStringLiteral("%1 value(s) held line breaks, which vCard lines cannot hold: they were "
                                        "written as spaces.")
                             .arg(brokenValues));
    }
}
