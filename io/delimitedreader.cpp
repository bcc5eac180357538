#include "io/delimitedreader.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "io/delimitedparsing.h"
#include "io/linesplitter.h"
#include "io/paralleldelimitedreader.h"
#include "io/readreport.h"
#include "io/rowintake.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"

#include <QStringList>

#include <new>

namespace {
constexpr int DelimiterSampleSize = 4096;
}

QChar guessDelimiter(TextSource &source, QString &note)
{
    const QString sample = source.sample(DelimiterSampleSize);
    const QList<int> candidates = delimiterValues(false, false, false);
    QList<int> counts;
    int highest = 0;
    for (const int candidate : candidates) {
        const QChar c = delimiterChar(candidate, QChar());
        const int count = sample.count(c);
        counts.append(count);
        highest = qMax(highest, count);
    }
    int chosen = DelimiterComma;
    for (int i = 0; i < candidates.size(); ++i) {
        if (highest > 0 && counts.at(i) == highest) {
            chosen = candidates.at(i);
            break;
        }
    }

    QStringList found;
    for (int i = 0; i < candidates.size(); ++i)
        found.append(QStringLiteral("%1 %2").arg(counts.at(i)).arg(delimiterName(candidates.at(i))));
    note = QStringLiteral("Delimiter=Automatic guesses '%1'. Set 'Delimiter' option to change.\n")
               .arg(delimiterName(chosen))
         + QStringLiteral("First %1 characters contain: %2\n").arg(sample.size()).arg(found.join(QStringLiteral(", ")));
    return delimiterChar(chosen, QChar());
}

void parseQuotedDelimited(TextSource &source, QChar delimiter, const TextReadOptions &options, Dataset &dataset,
                          ReadReport &report)
{
    dataset.clear();
    source.rewind();
    RowIntake intake(dataset, options.trimWhitespace, options.simplifyWhitespace, options.ignoreEmptyRows);
    QuotingFindings found;
    if (!readDelimitedInParallel(source, delimiter, options, intake, &found, report)) {
        QuotedParser<RowIntake> parser(delimiter, options.ignoreRepeatedDelimiters, options.ignoredRows, intake);
        ProgressThrottle progress(report, SourceProgressStep);
        QString chunk;
        while (source.readChunk(chunk)) {
            parser.feed(chunk.constData(), chunk.size());
            progress.update(source.position(), source.size());
        }
        parser.finish();
        found = parser.findings();
    }
    intake.reportEmptyRows(report, true);
    // The text parses all the same, but not as its writer meant.
    if (found.requoted > 0) {
        report.warnings.append(
            QStringLiteral("Text follows a closing quote on line %1 (%2 time(s) in all). It was read as quoted up to "
                           "the next quote, which can join several lines into one row. Check the file's quotes, or "
                           "set 'Quoting' to '%3'.")
                .arg(intToString(source.lineOfCharacter(found.firstRequoted), true))
                .arg(intToString(found.requoted, true))
                .arg(inputQuotingName(InputQuotingUnquoted)));
    }
    if (found.unclosedQuoteAt >= 0) {
        report.warnings.append(QStringLiteral("The quote opened on line %1 is never closed: the rest of the text was "
                                              "read as one value.")
                                   .arg(intToString(source.lineOfCharacter(found.unclosedQuoteAt), true)));
    }
    intake.reportRaggedRows(report, options.ignoredRows);
}

void parseUnquotedDelimited(TextSource &source, QChar delimiter, const TextReadOptions &options, Dataset &dataset,
                            ReadReport &report)
{
    dataset.clear();
    source.rewind();
    RowIntake intake(dataset, options.trimWhitespace, options.simplifyWhitespace, options.ignoreEmptyRows);
    if (!readDelimitedInParallel(source, delimiter, options, intake, nullptr, report)) {
        qint64 lineNumber = 0;
        RowIntake::Row row;
        forEachLinePiece(source, report, [&](const QChar *data, int size) {
            if (lineNumber++ < options.ignoredRows)
                return;
            row.reserve(intake.columnCount());
            splitDelimitedPiece(data, size, delimiter, options.ignoreRepeatedDelimiters, intake, row);
            intake.addRow(row);
        });
    }
    intake.reportEmptyRows(report, true);
    intake.reportRaggedRows(report, options.ignoredRows);
}

void readDelimited(TextSource &source, const TextReadOptions &options, Dataset &dataset, ReadReport &report)
{
    try {
        QChar delimiter;
        if (options.delimiter != DelimiterAutomatic) {
            delimiter = delimiterChar(options.delimiter, options.customDelimiter);
        } else {
            QString note;
            delimiter = guessDelimiter(source, note);
            report.infos.append(note);
        }

        const QString quotingGuess = QStringLiteral("Quoting=Automatic guesses '%1'. Set 'Quoting' option to change.\n");
        bool quoted = options.quoting == InputQuotingQuoted;
        if (options.quoting == InputQuotingAutomatic) {
            quoted = delimiter != QLatin1Char('\t');
            report.infos.append(quotingGuess.arg(inputQuotingName(quoted ? InputQuotingQuoted : InputQuotingUnquoted)));
        }
        if (quoted)
            parseQuotedDelimited(source, delimiter, options, dataset, report);
        else
            parseUnquotedDelimited(source, delimiter, options, dataset, report);
    } catch (const std::bad_alloc &) {
        dataset.clear();
        report.failTooBig();
    }
}
