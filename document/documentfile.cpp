#include "document/documentfile.h"

#include "document/documentformat.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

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
                          "Contact support if you are sure this a %4 file.")
        .arg(parserMessage)
        .arg(line)
        .arg(column)
        .arg(documentTypeName);
}

// Whether the elements of the text nest deeper than the DOM can take; where when
// they do. Other faults are left to the DOM parser, which reports them.
bool nestsTooDeep(QByteArray bytes, qint64 *line, qint64 *column)
{
    // The stream reader refuses the control characters that documents hold in
    // attribute values; they do not bear on the nesting.
    for (char &c : bytes) {
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            c = ' ';
    }
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maximumNesting) {
                *line = reader.lineNumber();
                *column = reader.columnNumber();
                return true;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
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

    QSaveFile file(path);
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
