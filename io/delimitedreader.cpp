#include "io/delimitedreader.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "io/linesplitter.h"
#include "io/readreport.h"
#include "io/rowintake.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"

#include <QStringList>

#include <new>

namespace {
const QChar Quote(QLatin1Char('"'));
const QChar LineFeed(QLatin1Char('\n'));
const QChar CarriageReturn(QLatin1Char('\r'));

constexpr int DelimiterSampleSize = 4096;

// The quoted parser: a state machine over delimiter, quote, line end and other
// characters. A value is gathered as a slice of the current chunk while it is one
// run of characters, and copied into a buffer only when it is not (doubled quotes,
// or a value that crosses chunks), so that most cells are made with one copy.
class QuotedParser
{
public:
    QuotedParser(QChar delimiter, const TextReadOptions &options, RowIntake &intake)
        : m_delimiter(delimiter),
          m_ignoreRepeated(options.ignoreRepeatedDelimiters),
          m_ignoredRows(options.ignoredRows),
          m_intake(intake)
    {
        m_buffer.reserve(256);
    }

    void feed(const QChar *data, int size);
    void finish();

    // Text after a closing quote: how often, and the character offset of the first.
    qint64 requotedCount() const { return m_requoted; }
    qint64 firstRequotedAt() const { return m_firstRequoted; }
    // The offset of the quote still open at the end of the text; -1 when none is.
    qint64 unclosedQuoteAt() const { return m_unclosedQuoteAt; }

private:
    enum State { Start, Unquoted, OpeningQuote, Quoted, QuoteInQuoted, AfterDelimiter, AfterLineEnd };

    void append(int begin, int end)
    {
        if (m_sliceBegin >= 0 && m_sliceEnd == begin) {
            m_sliceEnd = end;
            return;
        }
        flushSlice();
        m_sliceBegin = begin;
        m_sliceEnd = end;
    }
    void flushSlice()
    {
        if (m_sliceBegin >= 0)
            m_buffer.append(m_data + m_sliceBegin, m_sliceEnd - m_sliceBegin);
        m_sliceBegin = -1;
    }
    // Everything from begin up to the next quote belongs to a quoted value, line
    // breaks and delimiters included; returns where the run ends.
    int appendQuotedRun(const QChar *data, int begin, int size)
    {
        int end = begin + 1;
        while (end < size && data[end] != Quote)
            ++end;
        append(begin, end);
        m_state = Quoted;
        return end;
    }
    bool valueIsEmpty() const { return m_buffer.isEmpty() && (m_sliceBegin < 0 || m_sliceEnd == m_sliceBegin); }
    void clearValue()
    {
        m_buffer.truncate(0);
        m_sliceBegin = -1;
    }
    // Appends the value to the record as a cell and empties it.
    void takeValue()
    {
        if (m_buffer.isEmpty()) {
            if (m_sliceBegin >= 0)
                m_intake.appendCell(m_record, m_data + m_sliceBegin, m_sliceEnd - m_sliceBegin);
            else
                m_record.append(QString());
        } else {
            flushSlice();
            m_intake.appendCell(m_record, m_buffer.constData(), m_buffer.size());
        }
        clearValue();
    }
    void endValue()
    {
        if (m_ignoreRepeated && valueIsEmpty())
            clearValue();
        else
            takeValue();
    }
    void endRecord()
    {
        takeValue();
        if (m_recordIndex >= m_ignoredRows) {
            m_intake.addRow(m_record);
            m_record.reserve(m_intake.columnCount());
        } else {
            m_record.clear();
        }
        ++m_recordIndex;
    }

    const QChar m_delimiter;
    const bool m_ignoreRepeated;
    const qint64 m_ignoredRows;
    RowIntake &m_intake;

    State m_state = Start;
    QString m_buffer;
    const QChar *m_data = nullptr;
    int m_sliceBegin = -1;
    int m_sliceEnd = -1;
    QStringList m_record;
    qint64 m_recordIndex = 0;
    bool m_pendingCarriageReturn = false; // the last character of the chunk before
    qint64 m_base = 0; // characters before the current chunk
    qint64 m_quoteOpenedAt = -1; // where the current quoted run began
    qint64 m_requoted = 0;
    qint64 m_firstRequoted = -1;
    qint64 m_unclosedQuoteAt = -1;
};

void QuotedParser::feed(const QChar *data, int size)
{
    m_data = data;
    int i = 0;
    if (m_pendingCarriageReturn) {
        m_pendingCarriageReturn = false;
        // Skipped before a line feed, which then ends the record; a line end otherwise.
        if (size == 0 || data[0] != LineFeed) {
            m_state = AfterLineEnd;
            endRecord();
        }
    }
    while (i < size) {
        const QChar c = data[i];
        if (m_state == OpeningQuote || m_state == Quoted) {
            // (A quote delimiter never gets here.)
            if (c == Quote) {
                m_state = QuoteInQuoted;
                ++i;
                continue;
            }
            i = appendQuotedRun(data, i, size);
            continue;
        }

        if (c == m_delimiter) {
            m_state = AfterDelimiter;
            endValue();
            ++i;
        } else if (c == Quote) {
            if (m_state == Unquoted) {
                append(i, i + 1);
            } else if (m_state == QuoteInQuoted) {
                append(i, i + 1); // a doubled quote stands for one
                m_state = Quoted;
            } else {
                m_state = OpeningQuote;
                clearValue();
                m_quoteOpenedAt = m_base + i;
            }
            ++i;
        } else if (c == LineFeed) {
            m_state = AfterLineEnd;
            endRecord();
            ++i;
        } else if (c == CarriageReturn) {
            ++i;
            if (i == size) {
                m_pendingCarriageReturn = true; // decided by the next character
                break;
            }
            if (data[i] == LineFeed)
                continue; // the line feed ends the record
            m_state = AfterLineEnd;
            endRecord();
        } else if (m_state == QuoteInQuoted) {
            // Text after a closing quote is quoted again up to the next quote.
            if (m_requoted++ == 0)
                m_firstRequoted = m_base + i;
            m_quoteOpenedAt = m_base + i;
            i = appendQuotedRun(data, i, size);
        } else {
            // An unquoted value runs to the next delimiter or line end; quotes in it
            // are ordinary characters.
            int end = i + 1;
            while (end < size) {
                const QChar next = data[end];
                if (next == m_delimiter || next == LineFeed || next == CarriageReturn)
                    break;
                ++end;
            }
            append(i, end);
            m_state = Unquoted;
            i = end;
        }
    }
    // The chunk's characters go away with it.
    flushSlice();
    m_data = nullptr;
    m_base += size;
}

void QuotedParser::finish()
{
    if (m_state == OpeningQuote || m_state == Quoted)
        m_unclosedQuoteAt = m_quoteOpenedAt;
    if (m_pendingCarriageReturn) {
        m_pendingCarriageReturn = false;
        m_state = AfterLineEnd;
        endRecord();
    }
    if (!valueIsEmpty() || !m_record.isEmpty()) {
        takeValue();
        if (m_recordIndex >= m_ignoredRows)
            m_intake.addRow(m_record);
        m_record.clear();
    }
}

// Cuts one line piece at the delimiter; with ignoreRepeated a run of delimiters
// counts as one.
void splitPiece(const QChar *data, int size, QChar delimiter, bool ignoreRepeated, RowIntake &intake,
                QStringList &row)
{
    int start = 0;
    for (int i = 0; i < size; ++i) {
        if (data[i] != delimiter)
            continue;
        intake.appendCell(row, data + start, i - start);
        if (ignoreRepeated) {
            while (i + 1 < size && data[i + 1] == delimiter)
                ++i;
        }
        start = i + 1;
    }
    intake.appendCell(row, data + start, size - start);
}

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
    QuotedParser parser(delimiter, options, intake);
    ProgressThrottle progress(report, SourceProgressStep);
    QString chunk;
    while (source.readChunk(chunk)) {
        parser.feed(chunk.constData(), chunk.size());
        progress.update(source.position(), source.size());
    }
    parser.finish();
    intake.reportEmptyRows(report, true);
    // The text parses all the same, but not as its writer meant.
    if (parser.requotedCount() > 0) {
        report.warnings.append(
            QStringLiteral("Text follows a closing quote on line %1 (%2 time(s) in all). It was read as quoted up to "
                           "the next quote, which can join several lines into one row. Check the file's quotes, or "
                           "set 'Quoting' to '%3'.")
                .arg(intToString(source.lineOfCharacter(parser.firstRequotedAt()), true))
                .arg(intToString(parser.requotedCount(), true))
                .arg(inputQuotingName(InputQuotingUnquoted)));
    }
    if (parser.unclosedQuoteAt() >= 0) {
        report.warnings.append(QStringLiteral("The quote opened on line %1 is never closed: the rest of the text was "
                                              "read as one value.")
                                   .arg(intToString(source.lineOfCharacter(parser.unclosedQuoteAt()), true)));
    }
    intake.reportRaggedRows(report, options.ignoredRows);
}

void parseUnquotedDelimited(TextSource &source, QChar delimiter, const TextReadOptions &options, Dataset &dataset,
                            ReadReport &report)
{
    dataset.clear();
    RowIntake intake(dataset, options.trimWhitespace, options.simplifyWhitespace, options.ignoreEmptyRows);
    qint64 lineNumber = 0;
    QStringList row;
    forEachLinePiece(source, report, [&](const QChar *data, int size) {
        if (lineNumber++ < options.ignoredRows)
            return;
        row.reserve(intake.columnCount());
        splitPiece(data, size, delimiter, options.ignoreRepeatedDelimiters, intake, row);
        intake.addRow(row);
    });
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
