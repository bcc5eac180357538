#include "io/excel/sheetdataskipper.h"

#include <cstring>

namespace excel {
namespace {
constexpr qint64 ReadSize = 1 << 18;
// Left out between two questions to keepGoing.
constexpr qint64 SkippedBetweenAsks = qint64(1) << 22;
// markupEnd's answer for a declaration this scan does not follow.
constexpr int GiveUp = -2;

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}
}

SheetDataSkipper::SheetDataSkipper(QIODevice *source, std::function<bool()> keepGoing)
    : m_source(source), m_keepGoing(std::move(keepGoing))
{
    open(QIODevice::ReadOnly);
}

qint64 SheetDataSkipper::readData(char *data, qint64 maxSize)
{
    while (m_outAt >= m_out.size()) {
        m_out.clear();
        m_outAt = 0;
        if (m_stopped)
            return -1;
        if (!fill())
            return 0;
    }
    const qint64 size = qMin<qint64>(maxSize, m_out.size() - m_outAt);
    memcpy(data, m_out.constData() + m_outAt, size_t(size));
    m_outAt += int(size);
    return size;
}

// Reads on and scans what came; false once everything was handed on.
bool SheetDataSkipper::fill()
{
    if (m_mode == Mode::After && m_at >= m_in.size()) {
        // Past the rows: the rest goes through as it comes.
        if (m_sourceEnded)
            return false;
        m_out = m_source->read(ReadSize);
        m_sourceEnded = m_out.isEmpty();
        return !m_sourceEnded;
    }
    if (m_sourceEnded && m_at >= m_in.size())
        return false;
    if (!m_sourceEnded) {
        m_in.remove(0, m_at);
        m_at = 0;
        const QByteArray more = m_source->read(ReadSize);
        m_sourceEnded = more.isEmpty();
        m_in += more;
    }
    const qint64 skippedBefore = m_skipped;
    scan(m_sourceEnded);
    if (m_keepGoing && m_skipped / SkippedBetweenAsks != skippedBefore / SkippedBetweenAsks && !m_keepGoing())
        m_stopped = true;
    return true;
}

void SheetDataSkipper::take(int end)
{
    if (m_mode == Mode::Skipping)
        m_skipped += end - m_at;
    else
        m_out.append(m_in.constData() + m_at, end - m_at);
    m_at = end;
}

void SheetDataSkipper::scan(bool sourceEnded)
{
    while (m_at < m_in.size()) {
        if (m_mode == Mode::After)
            return take(m_in.size());
        const char *base = m_in.constData();
        const void *open = memchr(base + m_at, '<', size_t(m_in.size() - m_at));
        if (!open)
            return take(m_in.size());
        take(int(static_cast<const char *>(open) - base));
        bool isStart = false;
        bool isEnd = false;
        bool selfClosing = false;
        const int end = markupEnd(&isStart, &isEnd, &selfClosing);
        if (end == GiveUp) {
            m_mode = Mode::After;
            continue;
        }
        if (end < 0) {
            // An end cut off by the end of the text is left to the reader to report.
            if (sourceEnded)
                take(m_in.size());
            return;
        }
        if (m_mode == Mode::Before) {
            if (isStart && m_depth == 1 && namedSheetData(m_at + 1, end)) {
                take(end);
                m_mode = selfClosing ? Mode::After : Mode::Skipping;
                m_depth = 0;
                continue;
            }
            m_depth += isStart && !selfClosing ? 1 : isEnd ? -1 : 0;
        } else if (isEnd && m_depth == 0) {
            // The end of sheetData (a mismatched end is left to the reader too).
            m_mode = Mode::After;
        } else {
            m_depth += isStart && !selfClosing ? 1 : isEnd ? -1 : 0;
        }
        take(end);
    }
}

int SheetDataSkipper::markupEnd(bool *isStart, bool *isEnd, bool *selfClosing) const
{
    const char *base = m_in.constData();
    const int size = m_in.size();
    const int left = size - m_at;
    const auto after = [&](const char *closing, int from) {
        const int found = m_in.indexOf(closing, from);
        return found < 0 ? -1 : found + int(strlen(closing));
    };
    if (left < 2)
        return -1;
    switch (base[m_at + 1]) {
    case '!':
        if (left < 4)
            return -1;
        if (base[m_at + 2] == '-' && base[m_at + 3] == '-')
            return after("-->", m_at + 4);
        if (left < 9)
            return -1;
        if (memcmp(base + m_at, "<![CDATA[", 9) == 0)
            return after("]]>", m_at + 9);
        for (int i = m_at + 2; i < size; ++i) {
            if (base[i] == '[')
                return GiveUp;
            if (base[i] == '>')
                return i + 1;
        }
        return -1;
    case '?':
        return after("?>", m_at + 2);
    case '/':
        *isEnd = true;
        return after(">", m_at + 2);
    default:
        break;
    }
    *isStart = true;
    char quote = 0;
    for (int i = m_at + 1; i < size; ++i) {
        const char c = base[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            *selfClosing = base[i - 1] == '/';
            return i + 1;
        }
    }
    return -1;
}

bool SheetDataSkipper::namedSheetData(int from, int to) const
{
    int nameEnd = from;
    while (nameEnd < to && !isNameEnd(m_in.at(nameEnd)))
        ++nameEnd;
    int local = from;
    for (int i = from; i < nameEnd; ++i) {
        if (m_in.at(i) == ':')
            local = i + 1;
    }
    static const char Name[] = "sheetData";
    return nameEnd - local == int(sizeof Name - 1) && memcmp(m_in.constData() + local, Name, sizeof Name - 1) == 0;
}

}
