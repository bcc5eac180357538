#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class BatchSettings;
class GraphScene;
class QLockFile;

// The auto-recovery document of one running instance: a project document in the
// temporary folder holding the unsaved diagram, written now and then before edits
// and removed once the document is safe. Each instance has a file of its own,
// claimed by a lock file it holds while it runs, so two instances never write,
// offer or remove each other's copy. A file whose lock nobody holds was left by an
// instance that ended without removing it (a crash): the next instance offers it.
class AutoRecovery
{
public:
    // folder: the temporary folder by default. instanceId tells this instance's
    // file from the others'; by default the process id and the start time.
    explicit AutoRecovery(const QString &folder = QString(), const QString &instanceId = QString());
    ~AutoRecovery();
    AutoRecovery(const AutoRecovery &) = delete;
    AutoRecovery &operator=(const AutoRecovery &) = delete;

    QString filePath() const { return m_path; }
    // Seconds since the file was last written; -1 when there is none.
    qint64 ageSecs() const;
    bool isRecoveryFile(const QString &path) const;
    // No report when there is nothing to remove.
    void remove();

    // The least age, in seconds, of a file that is written again (60 by default):
    // at most one write a minute, whatever the number of edits.
    void setMinimumAge(qint64 secs) { m_minimumAge = secs; }
    // Whether the diagram is worth writing now: not empty, modified, and the file
    // absent or older than the minimum age.
    bool isDue(const GraphScene &scene, bool modified) const;
    // Writes the diagram when it is due (with force: when it is not empty and
    // modified, whatever the file's age). True when written; a failed write is
    // only logged.
    bool save(const GraphScene &scene, bool modified, const QString &notes, const BatchSettings &batch,
              bool autoRunOn, bool force = false);

    // The newest file left by an instance that no longer runs; empty when none.
    QString leftOver() const;
    // Makes the left-over file this instance's own (moved, keeping its time), so
    // that no other instance offers it again. False when another instance took it
    // first.
    bool adopt(const QString &leftOverPath);

    // "12 second(s)", "2 minute(s)", "1 hour(s)", "3 day(s)": rounded, halves up.
    static QString formatAge(qint64 secs);

private:
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    qint64 m_minimumAge = 60;
};
