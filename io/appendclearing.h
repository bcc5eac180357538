#pragma once

#include <QSet>
#include <QString>

#include <functional>

class OutputNode;

// The files that one run of many writes (a batch) clears before its first append to
// each. A file that was there before the run is cleared by the run's first append to
// it, which writes it whole as Overwrite does: into a temporary file that takes its
// place only once complete, so that a failure or a Stop leaves the old file where it
// was. The run's later appends add to it. A file that the run has written, in any
// write mode and however its path is spelled, holds the run's own rows and is never
// cleared; neither is anything but a file (a folder, a device).
class AppendClearing
{
public:
    enum Outcome {
        Cleared, // written whole
        Unable,  // could not be written whole: appended to
    };
    // Told of a file that an output cleared, or could not clear, as it wrote it, with
    // the action in the words of the batch log.
    using Report = std::function<void(const OutputNode *output, const QString &path, const QString &action)>;

    explicit AppendClearing(Report report = {});

    // Whether an append to path now is to write it whole: a file (also through a
    // link) that the run has not written.
    bool shouldClear(const QString &path) const;
    // After a write that put the run's rows in path: its later appends add to them.
    void written(const QString &path);
    void report(const OutputNode *output, const QString &path, Outcome outcome) const;

    static QString actionText(Outcome outcome);
    // One text for one file however its path is written (through links, "..", "."):
    // the canonical path of a file that is there, else the canonical folder and the
    // name.
    static QString fileKey(const QString &path);

private:
    QSet<QString> m_written;
    Report m_report;
};
