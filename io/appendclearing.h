#pragma once

#include <QSet>
#include <QString>

#include <functional>

class OutputNode;

// The files that one run of many writes (a batch) clears before its first append to
// each: the run's first append starts the file anew and its later appends add to what
// the run wrote, whichever output appends to the file.
//
// A file is cleared by setting it aside under a new name beside it. Once the write
// has made the file anew the old one is deleted; a write that left no file (stopped,
// or failed before it wrote) gets the old file back, and the file is cleared again
// before the run's next append to it.
class AppendClearing
{
public:
    enum Outcome {
        AlreadyHandled, // the run appended to the file before: append again
        NotThere,       // nothing to clear: the append creates the file
        SetAside,       // cleared: the append creates the file
        Unable,         // could not be set aside: the append adds to the old content
    };
    // Told of a file that an output cleared while it wrote, or could not clear, with
    // the action in the words of the batch log.
    using Report = std::function<void(const OutputNode *output, const QString &path, const QString &action)>;

    explicit AppendClearing(Report report = {});

    // Before an append to path. The place the old file was set aside to goes to aside
    // (empty unless SetAside).
    Outcome clear(const QString &path, QString *aside);
    // After the append to path that clear() set aside for: the old file is deleted, or
    // put back when restoreIfMissing is set and the append left no file. True when it
    // was put back.
    bool settle(const QString &path, const QString &aside, bool restoreIfMissing);
    void report(const OutputNode *output, const QString &path, Outcome outcome) const;

    static QString actionText(Outcome outcome);

private:
    static QString key(const QString &path);

    // Absolute paths of the files the run has appended to, or is appending to.
    QSet<QString> m_handled;
    Report m_report;
};
