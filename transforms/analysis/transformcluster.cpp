/*
 * Adds a Cluster and a Closeness column to a copy of the input, grouping its rows by similar text
 * in one column. execute builds ClusterTexts from that column and then either matches the user's
 * terms in clusterManually or lets ClusterSearch find terms in clusterBySearch. Both write the
 * cells through writeClusters and return the number of clustered rows. report reads those cells
 * back to list clusters and leftovers. The helpers address the new columns as the last two, so
 * these must be added first and stay last.
 */
#include "transforms/analysis/transformcluster.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/analysis/clustersearch.h"
#include "transforms/analysis/clustertexts.h"
#include "transforms/framework/parameter.h"

#include <QMap>

#include <algorithm>

namespace {
// The options are created, looked up and given their states under these keys, so the three uses
// have to agree.
const QString columnKey = QStringLiteral("Column");
const QString clusteringKey = QStringLiteral("Clustering");
const QString termsKey = QStringLiteral("Terms");
const QString fuzzinessKey = QStringLiteral("Fuzziness");
const QString maxClustersKey = QStringLiteral("Max_Auto_Clusters");
const QString maxTimeKey = QStringLiteral("Max_Auto_Time");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");

// Written into the Cluster cell by writeClusters and recognised by report, so both must use the
// same text.
const QString noneText = QStringLiteral("<None>");

// The values are positions in the entry list of the Clustering option, so the order of both has to
// match.
enum Clustering { Manual, Guided, Automatic };

// Texts not clustered listed in the warnings before the rest are counted.
constexpr int MaxListedUnclustered = 20;

// The lines of the Terms option that are not empty, in order.
QStringList termLines(const QString &text)
{
    // Skipping empty parts makes an empty option give an empty list rather than one empty term.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Writes the Cluster and Closeness cells (the last two columns) of every row.
void writeClusters(Dataset &result, const ClusterTexts &texts, const QStringList &terms,
                   const TermAssignment &assignment)
{
    const ColumnIndex clusterColumn(result.columnCount() - 2);
    const ColumnIndex closenessColumn(result.columnCount() - 1);
    // The result starts as a copy of the input, so row r of texts is row r here.
    for (int r = 0; r < texts.rowCount(); ++r) {
        const int d = texts.textOfRow(r);
        // Goes from row to distinct text to term. An empty text has no entry in assignment, so its
        // -1 must not be used as an index.
        const int term = d >= 0 ? assignment.term.at(d) : -1;
        if (term < 0) {
            result.setCell(RowIndex(r), clusterColumn, noneText);
            result.setCell(RowIndex(r), closenessColumn, QString());
        } else {
            result.setCell(RowIndex(r), clusterColumn, terms.at(term));
            result.setCell(RowIndex(r), closenessColumn, intToString(assignment.closeness.at(d), false));
        }
    }
}

// Counts rows, not distinct texts: a clustered text on 4 rows adds 4.
int assignedRowCount(const ClusterTexts &texts, const TermAssignment &assignment)
{
    int assigned = 0;
    for (int r = 0; r < texts.rowCount(); ++r) {
        const int d = texts.textOfRow(r);
        if (d >= 0 && assignment.term.at(d) >= 0)
            ++assigned;
    }
    return assigned;
}
}

QSet<QString> TransformCluster::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("fuzzy"),          QStringLiteral("matching"),
                        QStringLiteral("categorize"),     QStringLiteral("classification"),
                        QStringLiteral("classify"),       QStringLiteral("clustering")};
}

void TransformCluster::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // value(0) gives a null node when there is no input, where first() would need one.
    auto *column = new Parameter(ParameterKind::SingleColumn, columnKey, QStringLiteral("Column"), inputs.value(0));
    column->preselectOnlyColumn();
    column->setToolTip(QStringLiteral("The column with text to cluster."));
    addParameter(column);

    auto *clustering = new Parameter(ParameterKind::Selection, clusteringKey, QStringLiteral("Clustering"),
                                     QStringLiteral("Manual"),
                                     QStringList{QStringLiteral("Manual"), QStringLiteral("Guided"),
                                                 QStringLiteral("Automatic")});
    clustering->setToolTip(QStringLiteral("How to cluster. Automatic and Guided can be slow.\n"
                                          "Click ? button for details."));
    addParameter(clustering);

    auto *terms = new Parameter(ParameterKind::LongText, termsKey, QStringLiteral("Terms"), QString(), QVariant());
    terms->setHighlightWhenEmpty(true);
    terms->setToolTip(QStringLiteral("A list of terms to cluster by, one per line.\nClick ? button for details."));
    addParameter(terms);

    // The key says Fuzziness, but the label and the use are closeness: a higher number demands
    // more similarity.
    auto *fuzziness = new Parameter(ParameterKind::Int, fuzzinessKey, QStringLiteral("Closeness"), 50, QVariant());
    fuzziness->setMinimumInt(0);
    fuzziness->setMaximumInt(100);
    fuzziness->setSuffix(QStringLiteral("%"));
    fuzziness->setToolTip(QStringLiteral("How minimum closeness to be considered part of a cluster.\n"
                                         "Set to 0% to assign everything to the nearest cluster.\n"
                                         "Click ? button for details."));
    addParameter(fuzziness);

    auto *maxClusters =
        new Parameter(ParameterKind::Int, maxClustersKey, QStringLiteral("Max clusters"), 10, QVariant());
    // execute clamps to the same range, so a change has to be made in both places.
    maxClusters->setMinimumInt(1);
    maxClusters->setMaximumInt(1000);
    maxClusters->setToolTip(QStringLiteral("The maximum number of clusters to create."));
    addParameter(maxClusters);

    auto *maxTime = new Parameter(ParameterKind::Int, maxTimeKey, QStringLiteral("Max time"), 60, QVariant());
    maxTime->setMinimumInt(10);
    maxTime->setMaximumInt(10000);
    maxTime->setSuffix(QStringLiteral(" seconds"));
    maxTime->setToolTip(QStringLiteral("The maximum time to calculate clustering, in seconds."));
    addParameter(maxTime);

    auto *caseSensitive =
        new Parameter(ParameterKind::Bool, caseSensitiveKey, QStringLiteral("case sensitive"), false, QVariant());
    caseSensitive->setToolTip(QStringLiteral("Ignore case if unchecked."));
    addParameter(caseSensitive);
}

Dataset TransformCluster::execute(const QList<Node *> &inputs, bool *failed)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *column = parameter(columnKey);
    const Parameter *clustering = parameter(clusteringKey);
    const Parameter *maxClusters = parameter(maxClustersKey);
    const Parameter *terms = parameter(termsKey);
    const Parameter *fuzziness = parameter(fuzzinessKey);
    const Parameter *maxTime = parameter(maxTimeKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    int assigned = 0;
    QStringList clusterWarnings;
    if (column && clustering && maxClusters && terms && fuzziness && maxTime && caseSensitive) {
        const Dataset *input = inputs.first()->dataset();
        result = *input;
        result.addColumn();
        result.addColumn();
        QStringList names = result.columnNames();
        names[names.size() - 2] = QStringLiteral("Cluster");
        names[names.size() - 1] = QStringLiteral("Closeness");
        result.setHeader(names);

        const ColumnNumber number = column->column();
        // Column numbers count from 1 and are checked against the input, so the added columns
        // cannot be chosen. With no valid column or no rows this block is skipped, and the warning
        // below counts the rows there are as not assigned.
        if (number.value() >= 1 && number.value() <= input->columnCount() && input->hasRows()) {
            const ColumnIndex source = numberToIndex(number);
            const int mode = selectedIndex(clustering, Manual);
            // A document may hold any number; the editors' ranges keep the search
            // bounded and the closeness a percentage.
            const int closeness = qBound(0, fuzziness->toInt(), 100);
            const bool isCaseSensitive = caseSensitive->toBool();
            const ClusterTexts texts(*input, source.value(), isCaseSensitive);
            bool stopped = false;
            if (mode == Manual) {
                assigned = clusterManually(result, texts, terms->toString(), closeness, isCaseSensitive, &stopped,
                                           clusterWarnings);
            } else {
                const int maxTerms = qBound(1, maxClusters->toInt(), 1000);
                // Seconds become milliseconds: 60 gives 60000.
                const qint64 timeLimitMs = qint64(qBound(10, maxTime->toInt(), 10000)) * 1000;
                QStringList startTerms;
                // Start terms are normalised like the texts, because the search compares the two
                // directly. Automatic mode ignores the Terms option and starts from an empty list.
                if (mode == Guided) {
                    for (const QString &line : termLines(terms->toString()))
                        startTerms.append(ClusterTexts::normalised(line, isCaseSensitive));
                }
                assigned = clusterBySearch(result, texts, startTerms, closeness, maxTerms, timeLimitMs, &stopped,
                                           clusterWarnings);
            }
            if (stopped) {
                // Shown as an error, so that the next run computes the clusters again
                // instead of keeping a search cut short as up to date.
                *failed = true;
                clusterWarnings.prepend(QStringLiteral("Stopped by user"));
            }
            // A stopped search may already have a full assignment with clustered rows, which is
            // still reported; a stop with nothing clustered is not.
            if (!stopped || assigned > 0)
                report(result, source, clusterWarnings);
        }
    }

    // This count goes ahead of the warnings collected during the run: 10 rows with 7 assigned give
    // 3.
    if (assigned < result.rowCount())
        addWarning(QStringLiteral("%1 row(s) not assigned a cluster").arg(result.rowCount() - assigned));
    for (const QString &line : qAsConst(clusterWarnings))
        addWarning(line);
    setSummary(QStringLiteral("%1 clustered from %2 row(s)")
                   .arg(intToString(assigned, true), intToString(result.rowCount(), true)));
    return result;
}

int TransformCluster::clusterManually(Dataset &result, const ClusterTexts &texts, const QString &termsText,
                                      int closeness, bool caseSensitive, bool *stopped, QStringList &warnings)
{
    // Two parallel lists share one position per term: "Red Apple" is written to the cell as typed,
    // while "red apple" is compared when case is ignored. Skipping a line in just one of them
    // would label rows with the wrong term.
    QStringList displayTerms;
    QStringList matchTerms;
    for (const QString &line : termLines(termsText)) {
        displayTerms.append(line.trimmed());
        matchTerms.append(ClusterTexts::normalised(line, caseSensitive));
    }
    if (matchTerms.isEmpty()) {
        warnings.append(QStringLiteral("No terms to cluster on"));
        return 0;
    }
    TermAssignment assignment;
    // The callback reports progress and reads the stop request, so a stop takes effect within 1000
    // texts.
    const bool finished = assignToTerms(texts.distinct(), matchTerms, closeness, assignment, [this](double fraction) {
        emit processed(fraction);
        return !stopProcessingRequested;
    });
    // A stopped assignment is only partly written, so none of it reaches the cells.
    if (!finished) {
        *stopped = true;
        return 0;
    }
    writeClusters(result, texts, displayTerms, assignment);
    return assignedRowCount(texts, assignment);
}

int TransformCluster::clusterBySearch(Dataset &result, const ClusterTexts &texts, const QStringList &startTerms,
                                      int closeness, int maxTerms, qint64 timeLimitMs, bool *stopped,
                                      QStringList &warnings)
{
    ClusterSearch search(texts, closeness, maxTerms, timeLimitMs, [this](double fraction) {
        emit processed(fraction);
        return !stopProcessingRequested;
    });
    // The getters below are read only after run has returned, when the terms and the flags are
    // final.
    search.run(startTerms);
    *stopped = search.stopped();
    int assigned = 0;
    // A stopped or timed-out search still has its best assignment once the first one was finished.
    // The terms are normalised texts, so with case ignored the cells show them in lower case,
    // unlike the terms of a manual run.
    if (search.hasTerms()) {
        writeClusters(result, texts, search.terms(), search.assignment());
        assigned = assignedRowCount(texts, search.assignment());
    } else if (!search.stopped()) {
        // A stopped search gets its message in execute, so this one is left to a search that ran
        // through without finding a term.
        warnings.append(QStringLiteral("Insufficient data for clustering"));
    }
    if (search.localSearchTimeUp())
        addInfo(QStringLiteral("Exited when max time reached"));
    if (search.ranLocalSearch())
        addInfo(QStringLiteral("Tried %1 different combinations of clustering terms\n").arg(search.evaluationCount()));
    // timeUp is also set when only phase 1 ran out of its half, so this warning can come without
    // the info line about the max time.
    if (search.timeUp())
        warnings.append(QStringLiteral("Set '%1' longer for better results").arg(maxTimeKey));
    return assigned;
}

void TransformCluster::report(const Dataset &result, ColumnIndex column, QStringList &warnings)
{
    const ColumnIndex clusterColumn(result.columnCount() - 2);
    // The maps sort by text, which gives the alphabetical list. Leftover texts are taken from the
    // source column as they stand in the cells, so "Red" and "red" are separate entries there even
    // with case ignored.
    QMap<QString, int> clustered;
    QMap<QString, int> notClustered;
    for (int r = 0; r < result.rowCount(); ++r) {
        const QString &cluster = result.cell(RowIndex(r), clusterColumn);
        if (cluster == noneText)
            ++notClustered[result.cell(RowIndex(r), column)];
        else
            ++clustered[cluster];
    }

    if (!clustered.isEmpty()) {
        addInfo(QStringLiteral("%1 clustering term(s)").arg(clustered.size()));
        addInfo(QStringLiteral("\nClustering term(s) alphabetically:"));
        addInfo(QStringList(clustered.keys()).join(QLatin1Char('\n')));
        // Highest count first; equal counts keep the text order of the map.
        QList<QPair<int, QString>> byCount;
        for (auto it = clustered.cbegin(); it != clustered.cend(); ++it)
            byCount.append({it.value(), it.key()});
        // Counts of 3 for apples, 5 for figs and 3 for pears give the order figs, apples, pears.
        std::stable_sort(byCount.begin(), byCount.end(),
                         [](const QPair<int, QString> &a, const QPair<int, QString> &b) { return a.first > b.first; });
        QStringList lines;
        for (const auto &entry : qAsConst(byCount))
            lines.append(QStringLiteral("%1  - %2").arg(QString::number(entry.first), entry.second));
        addInfo(QStringLiteral("\nClustering term(s) by count:"));
        addInfo(lines.join(QLatin1Char('\n')));
    }

    if (!notClustered.isEmpty()) {
        warnings.append(QStringLiteral("\nValues not clustered:"));
        int listed = 0;
        for (auto it = notClustered.cbegin(); it != notClustered.cend() && listed < MaxListedUnclustered;
             ++it, ++listed)
            warnings.append(QStringLiteral("'%1'").arg(it.key()));
        // With 23 distinct leftovers, 20 are listed and the line reads "+ 3 more"; with exactly 20
        // there is no such line.
        if (notClustered.size() > listed)
            warnings.append(QStringLiteral("+ %1 more").arg(notClustered.size() - listed));
    }
}

QString TransformCluster::description() const
{
    return QStringLiteral("Classify rows with similar text into clusters.");
}

ParameterStates TransformCluster::parameterStates() const
{
    const Parameter *clustering = parameter(clusteringKey);
    if (!clustering)
        return {};
    // A text that is no entry runs as Manual.
    const int mode = std::max(0, clustering->currentIndex());
    const bool searches = mode == Guided || mode == Automatic;
    // Manual uses only the terms, Automatic only the two limits, and Guided all three.
    return {{maxClustersKey, searches}, {maxTimeKey, searches}, {termsKey, mode != Automatic}};
}
