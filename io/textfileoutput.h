#pragma once

#include <QString>

#include <functional>

class QTextStream;

// Writing one text output file in a write mode (WriteMode: 0 Disabled,
// 1 Overwrite, 2 Append, 3 New), with every failure found and reported.

struct TextFileResult
{
    bool ok = false;   // the output counts as written
    QString warning;   // for the item's warning list; empty when nothing to say
};

// Opens path in the write mode, hands the stream to write, then flushes and checks
// the stream and the file. Overwrite and New go through a temporary file that
// replaces the target only once everything was written, so a failure (a full
// disk, a write error) leaves the previous file as it was and New leaves no file;
// a failed Append cuts the file back to its previous size. A target that is not a
// regular file (a device, a pipe) is written in place. New on an existing file
// writes nothing and counts as written, with a warning naming the file. An
// exception out of write (a stopped run) passes through with the files left as
// after a failure.
TextFileResult writeTextFile(const QString &path, int writeMode, const std::function<void(QTextStream &)> &write);

// The warning of a write in New mode that finds its file there and keeps it.
QString newModeKeptWarning(const QString &path);

// True when the encoding name has a byte order mark: any name holding "utf", any
// letter case.
bool encodingHasBom(const QString &encoding);

// The byte order mark rule of an output: wanted, possible for the encoding, and not
// appending to a file that already holds something.
bool shouldWriteBom(bool writeBom, const QString &encoding, int writeMode, const QString &path);

// The header rule of a text output: wanted, and when appending with onlyIfEmpty,
// only into a missing file or one of at most 3 bytes (a byte order mark alone).
bool shouldWriteTextHeader(bool writeHeader, bool onlyIfEmpty, int writeMode, const QString &path);
