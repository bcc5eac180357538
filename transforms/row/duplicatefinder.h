#pragma once

#include "core/positions.h"

#include <QList>
#include <QObject>
#include <QStringList>

class Dataset;

// The duplicate matching engine of the Dedupe transform and of the duplicate
// explorer: finds the rows whose key (their cells in the key columns) repeats the key
// of an earlier row, exactly after optional normalisation or fuzzily, and returns
// the rows without their duplicates, only the duplicates, or every row annotated with
// its duplicate group. It holds no widgets and runs on the caller's thread: callers
// follow processed() and may call requestStop() from a slot that runs meanwhile.
class DuplicateFinder : public QObject
{
    Q_OBJECT

public:
    // How two row keys are compared.
    struct Matching
    {
        // 1-based; numbers the input does not have add nothing to the key, and the
        // key takes the cells in column order, whatever the order here.
        QList<ColumnNumber> keyColumns;
        bool caseSensitive = true;
        bool ignoreSpaces = false;
        bool ignorePunctuation = false;
        // The least similarity in percent of a duplicate; 100 is exact matching.
        int closeness = 100;
    };

    explicit DuplicateFinder(QObject *parent = nullptr);

    // mode is a DuplicateAction. Remove keeps the first row of every set of
    // duplicates, KeepOnly the others (both in input order); AddInformation keeps
    // every row, adds the columns "Group", "Row", "Closeness", "Duplicate" and
    // "Duplicates" and orders the rows by group, each group's first row first, then
    // by closeness (highest first) and source row. drilldown links each kept row to
    // the rows it stands for (Remove with exact matching only). Any other mode gives
    // the input's columns without rows. A search stopped early returns what the rows
    // seen so far give.
    Dataset findDuplicates(const Dataset &input, const Matching &matching, int mode, bool drilldown);

    // Counts of the last search: the rows that are no duplicate (the groups), and the
    // duplicate rows among the rows seen.
    int nonDuplicates() const { return m_nonDuplicates; }
    int duplicates() const { return m_duplicates; }
    // Whether the last search ended early on a stop request.
    bool wasStopped() const { return m_wasStopped; }

    // The key of a row: its cells in the key columns, in column order, lower-cased
    // unless case sensitive, without whitespace or punctuation when asked.
    static QStringList rowKeyValues(const Dataset &input, RowIndex row, const Matching &matching);
    // Adds the five columns of the annotating mode, empty, named in order.
    static void appendDuplicateColumns(Dataset &data);

public slots:
    // Ends the search under way at its next check; a search that starts later
    // clears the request first.
    void requestStop() { m_stopRequested = true; }

signals:
    // The share of the rows matched, 0 to 1.
    void processed(double progress);
    // The same in the annotating mode, with the groups and duplicates found so far.
    void processed(double progress, int nonDupesFound, int dupesFound);

private:
    class Search;

    int m_nonDuplicates = 0;
    int m_duplicates = 0;
    bool m_stopRequested = false;
    bool m_wasStopped = false;
};
