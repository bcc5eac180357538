#include "transforms/format/transformdecode.h"

#include "core/dataset.h"
#include "core/texthelpers.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <QByteArray>
#include <QHash>
#include <QTextDocumentFragment>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString decodeKey = QStringLiteral("Decode");

// The entries of "Change", in order.
enum Conversion : int {
    NoConversion = 0,
    FromBase64,
    ToBase64,
    FromUrl,
    ToUrl,
    FromHtml,
    ToHtml,
    FromXml,
    ToXml,
};

QStringList conversionNames()
{
    return {QStringLiteral("<select>"),          QStringLiteral("From Base64 encoding"),
            QStringLiteral("To Base64 encoding"), QStringLiteral("From URL encoding"),
            QStringLiteral("To URL encoding"),    QStringLiteral("From escaped HTML"),
            QStringLiteral("To escaped HTML"),    QStringLiteral("From escaped XML"),
            QStringLiteral("To escaped XML")};
}

QString fromBase64(const QString &text)
{
    // Characters outside the alphabet are skipped; the text ends at a zero byte.
    const QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);
}

// Each percent sign followed by two hexadecimal digits becomes that byte, and the
// bytes are read as UTF-8. Anything else, a percent sign without its two digits
// included, stays as it is (a plain decoding would turn "%zz" into a byte).
QString fromUrl(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const int high = c == '%' && i + 2 < bytes.size() ? digit(bytes.at(i + 1)) : -1;
        const int low = high >= 0 ? digit(bytes.at(i + 2)) : -1;
        if (low >= 0) {
            decoded.append(char(high * 16 + low));
            i += 2;
        } else {
            decoded.append(c);
        }
    }
    return QString::fromUtf8(decoded);
}

QString toBase64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString toHtmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Whether reading text as HTML gives it back as it stands: no markup or entity,
// no whitespace that HTML would fold (only single spaces after the first
// character), and none of the characters the text document keeps for frames.
bool readsAsItselfInHtml(const QString &text)
{
    QChar previous = QLatin1Char(' ');
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '<' || u == '&' || (u >= 0xFDD0 && u <= 0xFDEF))
            return false;
        if (c.isSpace() && (u != ' ' || previous == QLatin1Char(' ')))
            return false;
        previous = c;
    }
    return true;
}

// The plain text of an HTML fragment. Building a text document for each cell is
// slow, so plain values skip it and each distinct marked-up value is read once.
class HtmlReader
{
public:
    QString plainText(const QString &html)
    {
        if (readsAsItselfInHtml(html))
            return html;
        const auto known = m_read.constFind(html);
        if (known != m_read.constEnd())
            return known.value();
        if (m_read.size() >= maxKept)
            m_read.clear();
        const QString plain = QTextDocumentFragment::fromHtml(html).toPlainText();
        m_read.insert(html, plain);
        return plain;
    }

private:
    static constexpr int maxKept = 1 << 16;
    QHash<QString, QString> m_read;
};
} // namespace

QSet<QString> TransformDecode::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("decodings"), QStringLiteral("encodings"), QStringLiteral("encodes"),
                        QStringLiteral("html"),      QStringLiteral("xml"),       QStringLiteral("escaping"),
                        QStringLiteral("escaped"),   QStringLiteral("urls"),      QStringLiteral("base64"),
                        QStringLiteral("decodes")};
}

void TransformDecode::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));
    const QStringList names = conversionNames();
    auto *conversion = new Parameter(ParameterKind::Selection, decodeKey, QStringLiteral("Change"), names.first(),
                                     names);
    conversion->setHighlightFirstItem(true);
    conversion->setToolTip(QStringLiteral("Select how to decode/encode the data."));
    addParameter(conversion);
}

Dataset TransformDecode::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *conversion = parameter(decodeKey);
    if (!columns || !conversion) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    result = *inputs.first()->dataset();
    // A stored choice that is no entry converts nothing: guessing one would rewrite
    // cells in a way nobody asked for.
    const int chosenConversion = selectedIndexOrNone(conversion);
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    if (chosenConversion <= NoConversion || chosen.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    HtmlReader htmlReader;
    const auto convertWith = [](QString (*conversionOf)(const QString &)) -> Rewrite {
        return [conversionOf](RowIndex, const QString &cell, QString *converted) {
            *converted = conversionOf(cell);
            return true;
        };
    };
    Rewrite convert;
    switch (chosenConversion) {
    case FromBase64:
        convert = convertWith(fromBase64);
        break;
    case ToBase64:
        convert = convertWith(toBase64);
        break;
    case FromUrl:
        convert = convertWith(fromUrl);
        break;
    case ToUrl:
        convert = convertWith(percentEncode);
        break;
    case FromHtml:
        convert = [&htmlReader](RowIndex, const QString &cell, QString *converted) {
            *converted = htmlReader.plainText(cell);
            return true;
        };
        break;
    case ToHtml:
        convert = convertWith(toHtmlEscaped);
        break;
    case FromXml:
        convert = convertWith(unescapeXml);
        break;
    default:
        convert = convertWith(escapeXml);
        break;
    }
    // The HTML reader keeps a document between cells: one thread.
    const CellCounts counts = chosenConversion == FromHtml
        ? rewriteCells(result, chosen, convert)
        : rewriteCellsInBlocks(result, chosen, [&convert] { return convert; });
    setSummary(changedCellsSummary(counts.changed, counts.changed + counts.unchanged));
    return result;
}

QString TransformDecode::description() const
{
    return QStringLiteral("Convert to/from Base64 encoding, URL encoding, escaped HTML or escaped XML.");
}
