#include "document/documentfile.h"

#include "core/safesavefile.h"
#include "document/documentformat.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStringView>
#include <QTextCodec>

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Deeper than any document the program writes by far, and far below the depth at
// which the DOM parser, which recurses per level, runs out of stack.
constexpr int maximumNesting = 1000;

QString formatError(const QString &parserMessage, qint64 line, qint64 column)
{
    return QStringLiteral("Format error '%1' detected at line %2 column %3.\n"
                          "Contact support if you are sure this is a %4 file.")
        .arg(parserMessage)
        .arg(line)
        .arg(column)
        .arg(documentTypeName);
}

// How deep the elements of the text could nest, as a bound that the DOM parser's
// depth never exceeds; where it first passes maximumNesting. A scan of our own
// that never stops early: a parser that gives up at the first fault (a byte that
// is not valid in the encoding, say) would pass a text that the more lenient DOM
// parser then reads on into. It follows the DOM's reading of markup (comments,
// CDATA, processing instructions, the document type, quoted attribute values) and
// errs on the deep side wherever they could differ: every '<' that opens no
// other construct counts as a start tag, and markup inside the document type's
// literals (entity values, which the DOM expands) counts as nesting too.
class NestingScan
{
public:
    explicit NestingScan(const QString &text) : m_text(text), m_end(text.size()) {}

    bool tooDeep(qint64 *line, qint64 *column)
    {
        int depth = 0;
        while (m_at < m_end) {
            const QChar c = m_text.at(m_at);
            if (c != QLatin1Char('<')) {
                step();
                continue;
            }
            if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("<![CDATA[")) {
                skipPast("]]>");
            } else if (startsWith("<?")) {
                skipPast("?>");
            } else if (startsWith("<!DOCTYPE")) {
                m_extraDepth += skipDocumentType();
            } else if (startsWith("</")) {
                skipTag();
                depth = qMax(0, depth - 1);
            } else if (!skipTag()) {
                if (++depth + m_extraDepth > maximumNesting) {
                    *line = m_line;
                    *column = m_column;
                    return true;
                }
            }
        }
        return false;
    }

private:
    bool startsWith(const char *prefix) const
    {
        return QStringView(m_text).mid(m_at).startsWith(QLatin1String(prefix));
    }
    void step()
    {
        if (m_text.at(m_at) == QLatin1Char('\n')) {
            ++m_line;
            m_column = 0;
        } else {
            ++m_column;
        }
        ++m_at;
    }
    void skipPast(const char *terminator)
    {
        const QLatin1String end(terminator);
        while (m_at < m_end && !startsWith(terminator))
            step();
        for (int i = 0; i < end.size() && m_at < m_end; ++i)
            step();
    }
    void skipQuoted()
    {
        const QChar quote = m_text.at(m_at);
        step();
        while (m_at < m_end && m_text.at(m_at) != quote)
            step();
        if (m_at < m_end)
            step();
    }
    // From a '<' past its closing '>', quoted values included; true when the tag
    // closes itself ("/>").
    bool skipTag()
    {
        bool selfClosing = false;
        step();
        while (m_at < m_end) {
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                skipQuoted();
                selfClosing = false;
                continue;
            }
            step();
            if (c == QLatin1Char('>'))
                break;
            selfClosing = c == QLatin1Char('/');
        }
        return selfClosing;
    }
    // The document type with its internal subset; returns the number of tags that
    // the subset's literals could open.
    int skipDocumentType()
    {
        int markupInLiterals = 0;
        bool inSubset = false;
        step();
        while (m_at < m_end) {
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const int from = m_at;
                skipQuoted();
                for (int i = from; i + 1 < m_at; ++i)
                    markupInLiterals += m_text.at(i) == QLatin1Char('<') && m_text.at(i + 1) != QLatin1Char('/');
            } else if (inSubset && startsWith("<!--")) {
                skipPast("-->");
            } else if (inSubset && startsWith("<?")) {
                skipPast("?>");
            } else {
                step();
                if (c == QLatin1Char('['))
                    inSubset = true;
                else if (c == QLatin1Char(']'))
                    inSubset = false;
                else if (c == QLatin1Char('>') && !inSubset)
                    break;
            }
        }
        return markupInLiterals;
    }

    const QString &m_text;
    const int m_end;
    int m_at = 0;
    qint64 m_line = 1;
    qint64 m_column = 0; // characters of the line read so far
    int m_extraDepth = 0;
};

// Whether the elements of the text could nest deeper than the DOM can take; where
// when they could. Other faults are left to the DOM parser, which reports them.
bool nestsTooDeep(const QByteArray &bytes, qint64 *line, qint64 *column)
{
    // Texts in UTF-16 or UTF-32 are scanned as the DOM reads them; any other text
    // byte by byte, which keeps the markup of every encoding that has ASCII in it.
    QTextCodec *unicode = QTextCodec::codecForUtfText(bytes, nullptr);
    const QString text = unicode && unicode->mibEnum() != 106 ? unicode->toUnicode(bytes) : QString::fromLatin1(bytes);
    return NestingScan(text).tooDeep(line, column);
}

bool fail(QString *errorMessage, const QString &message)
{
    if (errorMessage)
        *errorMessage = message;
    return false;
}

} // namespace

bool loadDocumentDom(const QString &path, QDomDocument *document, QString *errorMessage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(errorMessage, QStringLiteral("Can't open file '%1'.").arg(nativePath(path)));
    if (file.size() == 0)
        return fail(errorMessage, QStringLiteral("File '%1' is empty (size=0).").arg(nativePath(path)));

    const QByteArray bytes = file.readAll();
    qint64 deepLine = 0;
    qint64 deepColumn = 0;
    if (nestsTooDeep(bytes, &deepLine, &deepColumn))
        return fail(errorMessage, formatError(QStringLiteral("elements nested too deeply"), deepLine, deepColumn));

    QDomDocument parsed;
    QString parserMessage;
    int line = 0;
    int column = 0;
    if (!parsed.setContent(bytes, false, &parserMessage, &line, &column))
        return fail(errorMessage, formatError(parserMessage, line, column));
    if (parsed.doctype().name() != documentTypeName)
        return fail(errorMessage, QStringLiteral("Incorrect document type."));
    if (parsed.documentElement().tagName() != documentRootTag)
        return fail(errorMessage, QStringLiteral("Document root not found."));
    *document = parsed;
    return true;
}

bool saveDocumentText(QFile *openFile, const QString &path, const QString &text, QString *errorMessage)
{
    QByteArray bytes = text.toUtf8();
    if (!openFile)
        bytes.replace("\n", "\r\n");

    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (openFile)
            return fail(errorMessage, QStringLiteral("Can't access file '%1' to write.").arg(nativePath(path)));
        return fail(errorMessage, QStringLiteral("Can't open file '%1' to write.").arg(nativePath(path)));
    }
    const qint64 written = file.write(bytes);
    if (openFile) {
        if (written < 0)
            return fail(errorMessage, QStringLiteral("Can't write to file '%1'.").arg(nativePath(path)));
        if (written != bytes.size() || !file.commit())
            return fail(errorMessage, QStringLiteral("Failed to write to file '%1'.").arg(nativePath(path)));
        // The kept-open file still holds the replaced document: move it to the new one.
        openFile->close();
        openFile->open(QIODevice::ReadWrite);
        return true;
    }
    if (written != bytes.size() || file.error() != QFileDevice::NoError)
        return fail(errorMessage, QStringLiteral("Can't save to file. %1").arg(file.errorString()));
    if (!file.commit())
        return fail(errorMessage, QStringLiteral("Can't commit to file. %1").arg(file.errorString()));
    return true;
}
