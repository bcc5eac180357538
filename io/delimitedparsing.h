#pragma once

#include <QChar>
#include <QString>

// The two parsers of delimited text, over any sink of cells and rows: the
// reader's RowIntake, or the rows of one block when a large file is read on
// several threads. A sink has a type Row (with isEmpty(), clear() and
// reserve(int)), appendCell(Row &row, const QChar *data, int size), which may
// be given no characters at all, addRow(Row &row), which takes the row's cells,
// and columnCount().

// What the quoted parser found amiss in the quoting; offsets count characters from
// the start of the text.
struct QuotingFindings
{
    qint64 requoted = 0; // text after a closing quote, how often
    qint64 firstRequoted = -1; // where the first was
    qint64 unclosedQuoteAt = -1; // the quote still open at the end of the text
};

// The quoted parser: a state machine over delimiter, quote, line end and other
// characters. A value is gathered as a slice of the current chunk while it is one
// run of characters, and copied into a buffer only when it is not (doubled quotes,
// or a value that crosses chunks), so that most cells are made with one copy.
template <typename Sink>
class QuotedParser
{
public:
    QuotedParser(QChar delimiter, bool ignoreRepeatedDelimiters, qint64 ignoredRows, Sink &intake)
        : m_delimiter(delimiter), m_ignoreRepeated(ignoreRepeatedDelimiters), m_ignoredRows(ignoredRows), m_intake(intake)
    {
        m_buffer.reserve(256);
    }

    void feed(const QChar *data, int size);
    void finish();

    // Complete after finish().
    QuotingFindings findings() const { return {m_requoted, m_firstRequoted, m_unclosedQuoteAt}; }

private:
    static constexpr QChar Quote = QLatin1Char('"');
    static constexpr QChar LineFeed = QLatin1Char('\n');
    static constexpr QChar CarriageReturn = QLatin1Char('\r');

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
                m_intake.appendCell(m_record, nullptr, 0);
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
    Sink &m_intake;

    State m_state = Start;
    QString m_buffer;
    const QChar *m_data = nullptr;
    int m_sliceBegin = -1;
    int m_sliceEnd = -1;
    typename Sink::Row m_record;
    qint64 m_recordIndex = 0;
    bool m_pendingCarriageReturn = false; // the last character of the chunk before
    qint64 m_base = 0; // characters before the current chunk
    qint64 m_quoteOpenedAt = -1; // where the current quoted run began
    qint64 m_requoted = 0;
    qint64 m_firstRequoted = -1;
    qint64 m_unclosedQuoteAt = -1;
};

template <typename Sink>
void QuotedParser<Sink>::feed(const QChar *data, int size)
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

template <typename Sink>
void QuotedParser<Sink>::finish()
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
template <typename Sink>
void splitDelimitedPiece(const QChar *data, int size, QChar delimiter, bool ignoreRepeated, Sink &intake,
                         typename Sink::Row &row)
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

