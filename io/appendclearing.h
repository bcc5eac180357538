#pragma once

#include <QSet>
#include <QString>

#include <functional>

class OutputNode;

// The files that one run of many writes (a batch) clears before its first append to
// each. A file that was there when the run started, and has not changed since, is
// cleared by the run's first append to it, which writes it whole as Overwrite does:
// into a temporary file that takes its place only once complete, so that a failure
// or a Stop leaves the old file where it was. The run's later appends add to it. A
// file that the run has written, in any write mode and under any of its names,
// holds the run's own rows and is never cleared; neither is a file that another
// program made or changed during the run, nor anything but a file (a folder, a
// device). A file with several names (hard links) is appended to, not cleared:
// written whole, it would lose them. A run that clears nothing keeps every file and
// only hears what each append did.
class AppendClearing
{
public:
    enum Decision {
        Keep,       // append as ever
        Clear,      // write the file whole
        CannotClear // a file there from before the run that cannot be written whole: append
    };
    // What an append of the run did to its file.
    enum Outcome {
        Cleared,  // written whole
        Unable,   // could not be written whole: appended to
        Appended, // added to the file that was there
        Created,  // made the file
    };
    // Told, after each append that wrote its file, what it did.
    using Report = std::function<void(const OutputNode *output, const QString &path, Outcome outcome)>;

    // The run starts now: what changes from now on was not there before it.
    explicit AppendClearing(bool clear = false, Report report = {});

    Decision decide(const QString &path) const;
    // After a write that put the run's rows in path: its later appends add to them.
    void written(const QString &path);
    void report(const OutputNode *output, const QString &path, Outcome outcome) const;

    static QString actionText(Outcome outcome);
    // One text for one file however its path is written (through links, "..", "."):
    // the path the system resolves it to.
    static QString fileKey(const QString &path);

private:
    bool m_clear = false;
    qint64 m_start = 0;
    QSet<QString> m_written; // resolved paths, and the files' own identities
    Report m_report;
};
