#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What a reader hands back besides the table: its notes and problems in the item's
// words, whether it failed, and what a fixed-width read decided. A reader also
// reports its progress through it.
class ReadReport
{
public:
    // done and total are in the reader's own units (bytes or characters).
    using Progress = std::function<void(qint64 done, qint64 total)>;

    ReadReport() = default;
    explicit ReadReport(const QString &location, Progress progress = Progress())
        : location(location), m_progress(std::move(progress))
    {
    }

    void reportProgress(qint64 done, qint64 total) const
    {
        if (m_progress && total > 0)
            m_progress(done, total);
    }

    // Marks the read failed with the warning every text reader gives when the
    // table does not fit in memory.
    void failTooBig();
    // Marks the read failed with a warning.
    void fail(const QString &warning);

    QString location; // the file path, or empty for clipboard text
    QStringList infos;
    QStringList warnings;
    bool failed = false;
    bool sourceOpened = false; // a file could be opened for reading

    // Fixed-width reads: the widths used (guessed or the user's) and the first raw
    // lines, for the manual widths editor.
    QList<int> fixedWidths;
    QStringList fixedWidthPreviewLines;

private:
    Progress m_progress;
};

// Passes progress on only when it has moved by at least step units since the last
// report: each report checks the memory and lets the event loop run.
class ProgressThrottle
{
public:
    ProgressThrottle(const ReadReport &report, qint64 step) : m_report(report), m_step(step) {}
    void update(qint64 done, qint64 total)
    {
        if (done - m_reported < m_step)
            return;
        m_reported = done;
        m_report.reportProgress(done, total);
    }

private:
    const ReadReport &m_report;
    const qint64 m_step;
    qint64 m_reported = 0;
};

// The step of progress reports over a text source: a mebibyte or so.
constexpr qint64 SourceProgressStep = 1 << 20;
