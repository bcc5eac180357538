/*
 * Turns text without delimiters into table rows by cutting each line at column widths.
 * readFixedWidthText() gathers the lines of a source and passes them to parseFixedWidth(), which
 * can also be called directly with lines. Where no manual widths are given, guessFixedWidths()
 * finds them by looking for positions that are blank in whole groups of lines. All lines are held
 * in memory before the first is cut, because the guess samples the middle of the text.
 */
#include "io/fixedwidthreader.h"

#include "core/dataset.h"
#include "io/linesplitter.h"
#include "io/readreport.h"
#include "io/rowintake.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"

#include <QMap>
#include <QStringList>

#include <new>

namespace {
constexpr int MaxPreviewLines = 50;
constexpr int MaxSampleLines = 200;

bool isBlankAt(const QString &line, int position)
{
    // A short line counts as blank past its end, so lines of different lengths can be compared
    // position by position.
    if (position >= line.size())
        return true;
    const QChar c = line.at(position);
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The positions where a column of non-blank characters begins in a group of lines;
// leading blank positions belong to the first column.
QList<int> columnStarts(const QStringList &sample, int first, int count, int maxLength)
{
    // A position is blank only if it is blank in all lines of the group, and a column starts where
    // a blank position is followed by one that is not. For "ab  12" and "c   3" positions 2 and 3
    // are blank, which gives the starts 0 and 4.
    QList<int> starts;
    bool previousBlank = true;
    for (int position = 0; position < maxLength; ++position) {
        bool blank = true;
        for (int i = first; i < first + count && blank; ++i)
            blank = isBlankAt(sample.at(i), position);
        if (!blank && previousBlank)
            starts.append(position);
        previousBlank = blank;
    }
    if (!starts.isEmpty())
        starts.first() = 0;
    return starts;
}
}

QList<int> guessFixedWidths(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};

    QStringList sample;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            sample.append(line);
    }
    // Lines are taken from the two ends in turn until the limit is met. With 100 non-blank lines
    // the limit is 90 and five go from each end; with 1000 it is 200 and 400 go from each end.
    if (sample.size() > 20) {
        // Titles and totals tend to sit at the ends: sample from the middle.
        const int limit = qMin(MaxSampleLines, int(0.9 * lines.size()));
        bool fromStart = true;
        do {
            if (fromStart)
                sample.removeFirst();
            else
                sample.removeLast();
            fromStart = !fromStart;
        } while (sample.size() > limit);
    }

    int maxLength = 0;
    for (const QString &line : qAsConst(sample))
        maxLength = qMax(maxLength, line.size());

    const int n = sample.size();
    // Small groups for short samples still give several layouts to vote: 8 lines make four groups
    // of 2, 40 lines make eight groups of 5.
    const int groupSize = n <= 10 ? 2 : n <= 50 ? 5 : 10;
    QList<QList<int>> groupStarts;
    for (int first = 0; first < n; first += groupSize) {
        const int count = qMin(groupSize, n - first);
        if (count < groupSize && first > 0)
            break; // a short last group says little
        groupStarts.append(columnStarts(sample, first, count, maxLength));
    }

    // Keep the groups whose number of columns is the most common, then take the
    // most common layout among them, the earliest winning a tie.
    QMap<int, int> groupsPerColumnCount;
    for (const QList<int> &starts : qAsConst(groupStarts))
        ++groupsPerColumnCount[starts.size()];
    int highestCount = 0;
    for (const int count : qAsConst(groupsPerColumnCount))
        highestCount = qMax(highestCount, count);
    // With the layouts (0,5), (0,5), (0,7) and (0,3,9), two columns occur three times and three
    // columns once, so the first three are candidates and (0,5) wins with two votes. Column counts
    // that tie all stay in.
    QList<QList<int>> candidates;
    for (const QList<int> &starts : qAsConst(groupStarts)) {
        if (groupsPerColumnCount.value(starts.size()) == highestCount)
            candidates.append(starts);
    }
    // Points into candidates, which must not change until the widths are computed.
    const QList<int> *chosen = nullptr;
    int chosenCount = 0;
    for (const QList<int> &starts : qAsConst(candidates)) {
        const int count = int(candidates.count(starts));
        if (count > chosenCount) {
            chosen = &starts;
            chosenCount = count;
        }
    }

    // Reached when all lines are blank: the result is a single column of width 0, which
    // parseFixedWidth() still fills with the whole line.
    if (!chosen || chosen->isEmpty())
        return {maxLength};
    QList<int> widths;
    for (int i = 0; i < chosen->size(); ++i) {
        // Starts 0 and 4 with a longest line of 6 give the widths 4 and 2.
        const int end = i + 1 < chosen->size() ? chosen->at(i + 1) : maxLength;
        widths.append(end - chosen->at(i));
    }
    return widths;
}

void parseFixedWidth(const QStringList &lines, const TextReadOptions &options, Dataset &dataset, ReadReport &report)
{
    report.fixedWidthPreviewLines.clear();
    // Set before the early return, because InputNode::takeReport() copies these widths back into
    // its options: an empty text then keeps the ones already set.
    report.fixedWidths = options.fixedWidths;
    if (lines.isEmpty())
        return;

    QList<int> widths = options.fixedWidths;
    // Manual mode without widths is guessed too, but without the note.
    if (options.fixedWidthMode != FixedWidthManual || widths.isEmpty()) {
        widths = guessFixedWidths(lines);
        if (options.fixedWidthMode != FixedWidthManual)
            report.infos.append(QStringLiteral("Columns=Automatic guesses %1 columns. Set 'Columns' option to '%2' to change.\n")
                                    .arg(widths.size())
                                    .arg(fixedWidthModeName(FixedWidthManual)));
    }
    report.fixedWidths = widths;
    dataset.setColumnCount(widths.size());

    // Empty rows are dropped silently here; the file road counts empty lines before.
    RowIntake intake(dataset, options.trimWhitespace, options.simplifyWhitespace, options.ignoreEmptyRows);
    int rowsRead = 0;
    RowIntake::Row row;
    for (int i = 0; i < lines.size(); ++i) {
        if (i % 1000 == 0)
            report.reportProgress(i, lines.size());
        // Counts the lines given here. readFixedWidthText() may have dropped empty ones before,
        // and those do not use up the ignored rows.
        if (i < options.ignoredRows)
            continue;
        const QString &line = lines.at(i);
        row.reserve(widths.size());
        int position = 0;
        // Ends early on a short line, so a row can have fewer cells than there are widths. With
        // widths 4 and 2, "ab  12xyz" gives "ab  " and "12xyz" before any trimming, while "ab"
        // gives one cell.
        for (int w = 0; w < widths.size() && position < line.size(); ++w) {
            // The last column takes the rest of the line, so that nothing is lost.
            const int width = w + 1 < widths.size() ? qMax(widths.at(w), 0) : line.size() - position;
            const int size = qMin(width, line.size() - position);
            intake.appendCell(row, line.constData() + position, size);
            position += width;
        }
        if (options.ignoreEmptyRows && row.hasOnlyEmptyCells()) {
            row.clear();
            continue;
        }
        // The first row that was not skipped becomes the header if the table expects one and has
        // no names yet. It is padded with empty names up to the number of columns.
        if (dataset.hasHeader() && dataset.header().isEmpty()) {
            QStringList names = row.toStringList();
            while (names.size() < widths.size())
                names.append(QString());
            dataset.setHeader(names);
            row.clear();
        } else {
            intake.addRowUncounted(row);
        }
        if (report.fixedWidthPreviewLines.size() < MaxPreviewLines)
            report.fixedWidthPreviewLines.append(line);
        ++rowsRead;
    }
    // The header line counts as a row read: after 120 lines the preview holds 50 and ends with
    // "(+70 more rows)".
    if (rowsRead > report.fixedWidthPreviewLines.size())
        report.fixedWidthPreviewLines.append(
            QStringLiteral("(+%1 more rows)").arg(rowsRead - report.fixedWidthPreviewLines.size()));
}

void readFixedWidthText(TextSource &source, const TextReadOptions &options, Dataset &dataset, ReadReport &report)
{
    // Only running out of memory is handled here. Other exceptions, such as the one InputNode
    // throws from a progress report to stop a read, pass through to the caller.
    try {
        QStringList lines;
        int emptyLines = 0;
        forEachLinePiece(source, report, [&](const QChar *data, int size) {
            // Only lines of length 0 are counted; lines of blanks go on to parseFixedWidth().
            if (size == 0 && options.ignoreEmptyRows)
                ++emptyLines;
            else
                lines.append(QString(data, size));
        });

        parseFixedWidth(lines, options, dataset, report);
        if (emptyLines > 0)
            report.infos.append(QStringLiteral("%1 empty row(s) ignored").arg(emptyLines));
    } catch (const std::bad_alloc &) {
        dataset.clear();
        report.failTooBig();
    }
}
