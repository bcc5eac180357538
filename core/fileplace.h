#pragma once

#include <QString>

// Where a path leads on disk, as the system itself resolves it when the file is
// opened: every link followed, each target read relative to the folder its link is
// in, and ".." taken after the link before it ("s/../f" through a linked folder s
// is the parent of s's target, not the folder s is in).

// The file path leads to: a file, a folder, or a name not there yet in a folder
// that is. Empty, with the system's reason in *reason (when given), when a folder
// on the way is missing or the links go round in a loop.
QString resolvedFilePath(const QString &path, QString *reason = nullptr);

// The first folder on the way to path, path itself included, that the system does
// not find as a folder: one that is missing, or a file in a folder's place (the
// caller tells them apart). The parts before it are read as resolvedFilePath reads
// them, so that it is the folder the system looked for: "T/s/../x" without a
// folder T gives T, "s/../nosuch/x" through a linked folder s gives nosuch beside
// s's target, not beside s, and a link to a folder not there gives that folder.
// Empty when every part is a folder, and when the system does not say (links in a
// loop, a folder it may not look into).
QString firstMissingFolder(const QString &path);

// What the system knows of the file path leads to (links followed).
struct FileIdentity
{
    bool exists = false;
    bool regular = false;    // a plain file: not a folder, device or pipe
    quint64 device = 0;      // the device and the node number: one file, whatever its names
    quint64 node = 0;
    quint64 links = 0;       // how many names the file has (hard links)
    qint64 changedNs = 0;    // when its data, names or attributes last changed, in ns since 1970

    // One text for one file, however many names it has.
    QString key() const;
};
FileIdentity fileIdentity(const QString &path);

// The time now, in ns since 1970, to compare with FileIdentity::changedNs: a file
// changed before now reads as changed before it. (The system stamps some changes
// with a clock a few milliseconds behind, so a change just after now may too.)
qint64 fileClockNow();
