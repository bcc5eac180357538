#include "io/yamlwriter.h"

#include "core/dataset.h"
#include "core/texthelpers.h"
#include "io/blockwriter.h"
#include "io/textwriters.h"
#include "core/options.h"

#include <QSet>
#include <QStringList>

namespace {
bool isDigitChar(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Characters a YAML document can only carry as escapes in double quotes: control
// characters (tab included, which would otherwise need care at either end),
// DEL, the C1 controls, the Unicode line and paragraph separators, the non-
// characters U+FFFE and U+FFFF and halves of surrogate pairs that stand alone.
bool needsEscape(const QString &text)
{
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029 || u == 0xfffe || u == 0xffff)
            return true;
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return true;
    }
    return false;
}

// Plain scalars that a YAML 1.1 or 1.2 reader resolves to a boolean, a null, a
// number, a date or a time, or that it treats specially. Erring on the side of
// quoting: every text starting with a digit is taken for one.
bool looksTyped(const QString &text)
{
    static const QSet<QString> words{QStringLiteral("y"),     QStringLiteral("n"),    QStringLiteral("yes"),
                                      QStringLiteral("no"),    QStringLiteral("true"), QStringLiteral("false"),
                                      QStringLiteral("on"),    QStringLiteral("off"),  QStringLiteral("null"),
                                      QStringLiteral("~"),     QStringLiteral("<<"),   QStringLiteral("="),
                                      QStringLiteral(".inf"),  QStringLiteral("-.inf"), QStringLiteral("+.inf"),
                                      QStringLiteral(".nan")};
    if (words.contains(text.toLower()))
        return true;
    const QChar first = text.at(0);
    if (isDigitChar(first))
        return true;
    // Signed numbers and ones that start with the decimal point.
    if (first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('.')) {
        const QChar second = text.size() > 1 ? text.at(1) : QChar();
        return isDigitChar(second) || (first != QLatin1Char('.') && second == QLatin1Char('.'));
    }
    return false;
}

// Texts that a plain scalar cannot carry: an indicator at the start, ": " or " #"
// inside, a colon at the end, spaces at either end.
bool breaksPlainSyntax(const QString &text)
{
    static const QString indicators = QStringLiteral("-?:,[]{}#&*!|>'\"%@`");
    const QChar first = text.at(0);
    const QChar last = text.at(text.size() - 1);
    return indicators.contains(first) || first == QLatin1Char(' ') || last == QLatin1Char(' ')
        || last == QLatin1Char(':') || text.contains(QLatin1String(": ")) || text.contains(QLatin1String(" #"));
}

QString doubleQuoted(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 8);
    quoted += QLatin1Char('"');
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        switch (u) {
        case '"':
            quoted += QLatin1String("\\\"");
            continue;
        case '\\':
            quoted += QLatin1String("\\\\");
            continue;
        case 0:
            quoted += QLatin1String("\\0");
            continue;
        case '\t':
            quoted += QLatin1String("\\t");
            continue;
        case '\n':
            quoted += QLatin1String("\\n");
            continue;
        case '\r':
            quoted += QLatin1String("\\r");
            continue;
        default:
            break;
        }
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            quoted += c;
            quoted += text.at(++i);
        } else if (u < 0x20 || (u >= 0x7f && u <= 0x9f)) {
            quoted += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        } else if (u == 0x2028 || u == 0x2029 || u == 0xfffe || u == 0xffff || c.isSurrogate()) {
            quoted += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        } else {
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}
}

QString yamlQuote(const QString &text, bool forKey)
{
    if (text.isEmpty())
        return forKey ? QStringLiteral("\"\"") : QStringLiteral("''");
    if (needsEscape(text))
        return doubleQuoted(text);
    const bool quote = looksTyped(text) || breaksPlainSyntax(text) || text.contains(QLatin1Char('\''))
        || (forKey && text.contains(QLatin1Char(':')));
    if (!quote)
        return text;
    if (forKey)
        return doubleQuoted(text);
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

void writeYaml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int indent,
               const QString &comment, int lineEnding, const WriteProgress &progress, EncodingIssues *issues)
{
    const QString end = lineEndingText(lineEnding);
    // A mapping must stand deeper than its "-" to belong to it.
    const QString step(qMax(1, indent), QLatin1Char(' '));
    // A mapping holds each key once: a repeated name is numbered, as the readers
    // number repeated items.
    QStringList keys = outputColumnNames(dataset);
    QSet<QString> used(keys.cbegin(), keys.cend());
    QSet<QString> seen;
    for (QString &key : keys) {
        if (seen.contains(key)) {
            int n = 1;
            while (used.contains(key + QLatin1Char('.') + QString::number(n)))
                ++n;
            key += QLatin1Char('.') + QString::number(n);
            used.insert(key);
        }
        seen.insert(key);
        key = step + yamlQuote(key, true) + QLatin1String(": ");
    }
    {
        BlockWriter out(stream, bom, codec, issues);
        if (!comment.isEmpty()) {
            for (QString line : splitLines(comment, false)) {
                // A comment cannot carry what a value would need escapes for.
                for (QChar &c : line) {
                    if (needsEscape(QString(c)))
                        c = QLatin1Char(' ');
                }
                out << QLatin1Char('#') << line << end;
            }
        }
        out << QLatin1String("---") << end;
        const int rowCount = dataset.rowCount();
        const int every = writeRowsPerReport(dataset.columnCount());
        for (int r = 0; r < rowCount; ++r) {
            reportWriteProgress(progress, r, rowCount, every);
            out << QLatin1Char('-') << end;
            const RowView cells = dataset.rowView(RowIndex(r));
            for (int c = 0; c < keys.size(); ++c)
                out << keys.at(c) << yamlQuote(c < cells.size() ? cells.at(c) : QString()) << end;
        }
    }
    stream.flush();
}
