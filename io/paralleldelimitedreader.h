#pragma once

#include <QtGlobal>

class QChar;
class ReadReport;
class RowIntake;
class TextSource;
struct QuotingFindings;
struct TextReadOptions;

// A large UTF-8 file of delimited text is read on several threads: the calling
// thread reads the bytes and cuts them into blocks after line ends that end a
// record (following the quotes, so that a line break inside a quoted value never
// cuts one), workers decode and parse the blocks side by side, each into a table
// of its own, and the calling thread joins those tables to the intake's in the
// file's order (taking their blocks of cells over whole), reporting progress as it
// goes. The table, the notes and the warnings are those of a read on one thread;
// only which cells share one pooled text may differ.
//
// With findings the text is quoted (and they are filled), without it every line is
// one record. Returns false, having read nothing, when the road does not pay or
// does not apply (a small file, text in memory, another encoding, a delimiter
// outside ASCII, a single core): the caller then reads on one thread.
bool readDelimitedInParallel(TextSource &source, QChar delimiter, const TextReadOptions &options, RowIntake &intake,
                             QuotingFindings *findings, const ReadReport &report);

// From what file size the road is taken, the most bytes of a block (a block grows
// past them only to reach the end of a record; a smaller file is cut finer) and
// the worker threads (0: one per core, up to 16).
struct ParallelReadLimits
{
    qint64 minimumBytes = 1 << 20;
    int blockBytes = 512 << 10;
    int threads = 0;
};
ParallelReadLimits parallelReadLimits();
// For tests, which make blocks small to put many boundaries in a small file.
void setParallelReadLimits(const ParallelReadLimits &limits);
