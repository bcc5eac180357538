#include "io/textinput.h"

#include "core/dataset.h"
#include "core/datetext.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "io/delimitedreader.h"
#include "core/filetype.h"
#include "io/fixedwidthreader.h"
#include "io/jsoninput.h"
#include "io/linesplitter.h"
#include "io/readreport.h"
#include "io/rowintake.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"
#include "io/vcardinput.h"
#include "io/xmlinput.h"

#include <QDate>
#include <QFile>
#include <QTextCodec>

#include <new>

namespace {
bool usesEncodingOption(int fileType)
{
    return fileType == FileTypeDelimited || fileType == FileTypeFixedWidth || fileType == FileTypeXml
        || fileType == FileTypeVCard || fileType == FileTypePlainText;
}

bool isStructuredText(int fileType)
{
    return fileType == FileTypeJson || fileType == FileTypeXml || fileType == FileTypeVCard;
}

// JSON, XML and vCard are parsed from the whole text at once.
void parseStructuredText(TextSource &source, int fileType, const TextReadOptions &options, Dataset &dataset,
                         ReadReport &report)
{
    try {
        const QString text = source.readAll();
        bool ok = false;
        if (fileType == FileTypeJson)
            ok = parseJson(text, options, dataset, report);
        else if (fileType == FileTypeXml)
            ok = parseXml(text, options, dataset, report);
        else
            ok = parseVcard(text, options, dataset, report);
        if (!ok)
            report.failed = true;
    } catch (const std::bad_alloc &) {
        dataset.clear();
        report.failTooBig();
    }
}

void readSource(TextSource &source, int fileType, const TextReadOptions &options, Dataset &dataset,
                ReadReport &report)
{
    if (isStructuredText(fileType)) {
        parseStructuredText(source, fileType, options, dataset, report);
        return;
    }
    switch (fileType) {
    case FileTypeFixedWidth:
        readFixedWidthText(source, options, dataset, report);
        return;
    case FileTypePlainText:
        readPlainText(source, options, dataset, report);
        return;
    default:
        readDelimited(source, options, dataset, report);
        return;
    }
}
}

QString unsupportedInputMessage(int fileType)
{
    return QStringLiteral("%1 input is not supported yet.").arg(fileTypeName(fileType));
}

bool isTextInputSupported(int fileType)
{
    return !isExcelFileType(fileType);
}

void readTextFile(int fileType, const TextReadOptions &options, Dataset &dataset, ReadReport &report)
{
    QFile file(report.location);
    if (!file.open(QIODevice::ReadOnly)) {
        report.fail(QStringLiteral("File '%1' could not be opened: %2").arg(report.location, file.errorString()));
        return;
    }
    report.sourceOpened = true;
    if (!isTextInputSupported(fileType)) {
        report.fail(unsupportedInputMessage(fileType));
        return;
    }

    const bool automatic = options.encoding == TextReadOptions::automaticEncoding() || fileType == FileTypeJson;
    QTextCodec *codec = automatic ? QTextCodec::codecForName("UTF-8") : QTextCodec::codecForName(options.encoding.toLatin1());
    if (!codec) {
        codec = QTextCodec::codecForLocale();
        report.warnings.append(QStringLiteral("Encoding '%1' is not known: the file was read as '%2'. Set the "
                                              "'Encoding' option to one from its list.")
                                   .arg(options.encoding, QString::fromLatin1(codec->name())));
    }
    TextSource source(&file, codec, automatic);
    if (automatic && usesEncodingOption(fileType))
        report.infos.append(QStringLiteral("Encoding=Automatic guesses '%1'. Set 'Encoding' option to change.\n")
                                .arg(source.codecName()));
    readSource(source, fileType, options, dataset, report);

    // A file from a program that writes Latin-1 or Windows-1252 reads without a
    // fault, but with its accented letters lost: say so, whether UTF-8 was guessed
    // or chosen. The encodings suggested are never the one that failed.
    const qint64 invalid = source.invalidUtf8Count();
    if (invalid > 0 && !report.failed) {
        QString warning = QStringLiteral("%1 byte(s) that are not valid UTF-8, the first on line %2, were read as "
                                         "replacement characters. ")
                              .arg(intToString(invalid, true), intToString(source.lineOfFirstInvalidUtf8(), true));
        if (fileType == FileTypeJson) {
            warning += QStringLiteral("JSON is read as UTF-8: save the file in UTF-8 to keep them.");
        } else {
            warning += QStringLiteral("If the file was saved in another encoding (Windows-1252 or ISO-8859-1, for "
                                      "instance), choose it in the 'Encoding' option.");
        }
        report.warnings.append(warning);
    }
}

void readTextByFileType(const QString &text, int fileType, const TextReadOptions &options, Dataset &dataset,
                        ReadReport &report)
{
    if (!isTextInputSupported(fileType)) {
        report.fail(unsupportedInputMessage(fileType));
        return;
    }
    if (fileType == FileTypeFixedWidth) {
        try {
            parseFixedWidth(splitLines(text, options.ignoreEmptyRows), options, dataset, report);
        } catch (const std::bad_alloc &) {
            dataset.clear();
            report.failTooBig();
        }
        return;
    }
    TextSource source(text);
    readSource(source, fileType, options, dataset, report);
}

void readPlainText(TextSource &source, const TextReadOptions &options, Dataset &dataset, ReadReport &report)
{
    try {
        dataset.clear();
        RowIntake intake(dataset, options.trimWhitespace, options.simplifyWhitespace, options.ignoreEmptyRows);
        qint64 lineNumber = 0;
        RowIntake::Row row;
        forEachLinePiece(source, report, [&](const QChar *data, int size) {
            if (lineNumber++ < options.ignoredRows)
                return;
            intake.appendCell(row, data, size);
            intake.addRowUncounted(row);
        });
        intake.reportEmptyRows(report, true);
    } catch (const std::bad_alloc &) {
        dataset.clear();
        report.failTooBig();
    }
}

bool guessHasHeader(const Dataset &dataset, const QStringList &dateFormats)
{
    if (dataset.rowCount() < 2)
        return false;
    for (const QString &value : dataset.rowView(RowIndex(0)).toStringList()) {
        bool number = false;
        textToDouble(value, false, true, &number);
        if (number)
            return false;
        for (const QString &format : dateFormats) {
            if (parseDate(value, format).isValid())
                return false;
        }
    }
    return true;
}
