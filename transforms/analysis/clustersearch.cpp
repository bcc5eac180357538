/*
 * Picks a limited number of cluster terms for a set of texts and assigns the distinct texts to
 * them. run takes the start terms, adds frequent word sequences, fills up with randomly drawn
 * texts and then hands the list to the local search. That search changes m_terms, while
 * m_bestTerms and m_best hold the winning list and its assignment. checkpoint lets a step end
 * early and notes the reason in m_stopped or m_timeUp. run does not reset flags, counters or
 * rejected terms, so a new search needs a new object.
 */
#include "transforms/analysis/clustersearch.h"

#include "core/similarity.h"
#include "graph/nodeprogress.h"
#include "transforms/analysis/wordngrams.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {
// Stands for the cluster of a text without a term, so that moveTerm can look for unclustered texts
// with the same comparison.
const QString noneText = QStringLiteral("<None>");

// Whether words holds sequence as consecutive words.
bool containsSequence(const QStringList &words, const QStringList &sequence)
{
    const int n = sequence.size();
    for (int start = 0; start + n <= words.size(); ++start) {
        int k = 0;
        while (k < n && words.at(start + k) == sequence.at(k))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}
}

// The texts are held by reference and must outlive the search.
ClusterSearch::ClusterSearch(const ClusterTexts &texts, int minimumCloseness, int maxTerms, qint64 timeLimitMs,
                             ClusterCheckpoint checkpoint)
    : m_texts(texts),
      m_minimumCloseness(minimumCloseness),
      m_maxTerms(maxTerms),
      m_timeLimitMs(timeLimitMs),
      m_checkpoint(std::move(checkpoint)),
      m_random(0u)
{
    const QStringList &distinct = m_texts.distinct();
    m_textsByLength.reserve(distinct.size());
    for (int d = 0; d < distinct.size(); ++d)
        m_textsByLength.append(d);
    std::stable_sort(m_textsByLength.begin(), m_textsByLength.end(),
                     [&](int a, int b) { return distinct.at(a).size() < distinct.at(b).size(); });
}

void ClusterSearch::run(const QStringList &startTerms)
{
    m_timer.start();
    m_clockStart = progressClockMsecs();
    if (!checkpoint(0.0, -1))
        return;
    m_terms = startTerms.mid(0, m_maxTerms);
    addTermsFromWordSequences();
    // Only a stop ends the run here. When phase 1 has used up its half of the time, the terms
    // found so far still go on to the later phases.
    if (m_stopped)
        return;
    addTermsFromRandomTexts();
    if (!m_terms.isEmpty())
        searchLocally();
}

qint64 ClusterSearch::elapsedMs() const
{
    // The clock of the progress reports can be stepped by hand (tests do); the
    // monotonic timer keeps a wall clock set back from extending the search.
    return std::max(m_timer.elapsed(), progressClockMsecs() - m_clockStart);
}

// A negative limitMs means no time limit. The stop request is tested before the clock, so one call
// never marks a stopped search as out of time.
bool ClusterSearch::checkpoint(double fraction, qint64 limitMs)
{
    if (m_checkpoint && !m_checkpoint(fraction)) {
        m_stopped = true;
        return false;
    }
    if (limitMs >= 0 && elapsedMs() >= limitMs) {
        m_timeUp = true;
        return false;
    }
    return true;
}

void ClusterSearch::addTermsFromWordSequences()
{
    const QStringList &distinct = m_texts.distinct();
    const qint64 halfTime = m_timeLimitMs / 2;
    // The texts still in play; a text leaves once it holds an accepted term's words.
    QVector<int> working(distinct.size());
    std::iota(working.begin(), working.end(), 0);

    struct Candidate
    {
        QString term; // the words joined by one space
        qint64 count;
    };
    while (m_terms.size() < m_maxTerms && !working.isEmpty()) {
        QHash<QString, qint64> occurrences;
        for (int w = 0; w < working.size(); ++w) {
            if (w % 1000 == 0 && !checkpoint(m_progress, halfTime))
                return;
            const int d = working.at(w);
            // A sequence is weighted by the rows holding the text: a text on 5 rows adds 5 per
            // occurrence.
            const int rows = m_texts.rowsWithText(d);
            for (const QStringList &words : wordNgrams(distinct.at(d), 1, 3, false))
                occurrences[words.join(QLatin1Char(' '))] += rows;
        }
        std::vector<Candidate> candidates;
        candidates.reserve(size_t(occurrences.size()));
        for (auto it = occurrences.cbegin(); it != occurrences.cend(); ++it)
            candidates.push_back({it.key(), it.value()});
        // Most frequent first, then longest; the text settles the rest, so the order
        // does not depend on the hash.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            if (a.count != b.count)
                return a.count > b.count;
            if (a.term.size() != b.term.size())
                return a.term.size() > b.term.size();
            return a.term < b.term;
        });

        QString accepted;
        for (const Candidate &candidate : candidates) {
            // Rejections hold for all rounds, as the test runs against all distinct texts and not
            // just the working ones.
            if (m_rejected.contains(candidate.term))
                continue;
            if (matchesSomeText(candidate.term)) {
                accepted = candidate.term;
                break;
            }
            // False can also mean that the test was interrupted; the candidate must then not be
            // recorded as rejected.
            if (m_stopped || m_timeUp)
                return;
            m_rejected.insert(candidate.term);
        }
        if (accepted.isNull())
            return;
        m_terms.append(accepted);
        if (elapsedMs() >= halfTime) {
            m_timeUp = true;
            return;
        }

        const QStringList acceptedWords = accepted.split(QLatin1Char(' '));
        QVector<int> remaining;
        remaining.reserve(working.size());
        // Leaving out the texts that contain the accepted words makes the next round count only
        // what the accepted terms do not cover yet.
        for (int d : qAsConst(working)) {
            if (!containsSequence(splitIntoWords(distinct.at(d), false), acceptedWords))
                remaining.append(d);
        }
        working.swap(remaining);
        // Phase 1 fills the first half of the progress: 3 of 10 terms give 0.15.
        m_progress = 0.5 * m_terms.size() / m_maxTerms;
        if (!checkpoint(m_progress, -1))
            return;
    }
}

bool ClusterSearch::matchesSomeText(const QString &term)
{
    const QStringList &distinct = m_texts.distinct();
    // A text too much shorter or longer than the term cannot reach the closeness:
    // the length difference alone would exceed the edit budget.
    const qint64 length = term.size();
    const qint64 closeness = m_minimumCloseness;
    // With closeness 80 and a term of 3 characters, shortest is 240 / 100 = 2 and longest is 300 /
    // 80 + 1 = 4. The added 1 makes up for the division rounding down; at closeness 0 there is no
    // upper bound.
    const qint64 shortest = closeness * length / 100;
    const qint64 longest = closeness > 0 ? 100 * length / closeness + 1 : std::numeric_limits<qint64>::max();
    // The lengths ascend, so the scan can start by binary search and end at the first text that is
    // too long.
    auto it = std::lower_bound(m_textsByLength.cbegin(), m_textsByLength.cend(), shortest,
                               [&](int d, qint64 value) { return distinct.at(d).size() < value; });
    int tests = 0;
    for (; it != m_textsByLength.cend(); ++it) {
        const QString &text = distinct.at(*it);
        if (text.size() > longest)
            break;
        if (++tests % 1024 == 0 && !checkpoint(m_progress, m_timeLimitMs / 2))
            return false;
        if (similarityPercent(text, term, m_minimumCloseness) >= m_minimumCloseness)
            return true;
    }
    return false;
}

void ClusterSearch::addTermsFromRandomTexts()
{
    const int rows = m_texts.rowCount();
    QSet<QString> chosen(m_terms.cbegin(), m_terms.cend());
    // Drawing rows rather than distinct texts favours frequent texts. Empty and repeated texts use
    // up a draw too, so the loop ends after at most rows draws, possibly with fewer than
    // m_maxTerms terms.
    for (int draws = 0; draws < rows && m_terms.size() < m_maxTerms; ++draws) {
        const int d = m_texts.textOfRow(int(draw(rows)));
        if (d < 0)
            continue;
        const QString &text = m_texts.distinct().at(d);
        if (!chosen.contains(text)) {
            chosen.insert(text);
            m_terms.append(text);
        }
    }
}

void ClusterSearch::searchLocally()
{
    m_ranLocalSearch = true;
    // The search ends after this many steps in a row without improvement: 20 for 10 terms, 10 for
    // 3.
    const int stepLimit = std::max(10, 2 * m_maxTerms);
    QSet<QStringList> triedLists;
    // Lower than any score, so the first list becomes the best even with a score of 0; later
    // evaluations rely on m_best being filled.
    double bestScore = double(std::numeric_limits<float>::lowest());
    TermAssignment trial;
    int noImprovement = 0;
    int step = 0;
    while (noImprovement < stepLimit) {
        // A move that found no other text leaves a list that is already in the set, so the step
        // counts without another evaluation.
        if (triedLists.contains(m_terms)) {
            ++noImprovement;
        } else {
            if (!evaluate(m_evaluations == 0, trial)) {
                m_localSearchTimeUp = !m_stopped;
                m_terms = m_bestTerms;
                break;
            }
            ++m_evaluations;
            const double trialScore = score(trial);
            if (trialScore > bestScore) {
                bestScore = trialScore;
                // trial takes over the old arrays, which the next evaluation overwrites.
                std::swap(m_best, trial);
                m_bestTerms = m_terms;
                noImprovement = 0;
            } else {
                m_terms = m_bestTerms;
                ++noImprovement;
            }
            triedLists.insert(m_bestTerms);
        }
        // Falls back to 0.5 on an improvement; 5 of 20 idle steps give 0.625.
        m_progress = 0.5 + 0.5 * noImprovement / stepLimit;
        if (!checkpoint(m_progress, -1))
            break;
        moveTerm(step);
        ++step;
        if (elapsedMs() >= m_timeLimitMs) {
            m_timeUp = true;
            m_localSearchTimeUp = true;
            break;
        }
    }
}

bool ClusterSearch::evaluate(bool first, TermAssignment &assignment)
{
    const QStringList &distinct = m_texts.distinct();
    // The first assignment is the result and is always finished; later ones end
    // with the time limit.
    const qint64 limit = first ? -1 : m_timeLimitMs;
    const auto check = [&](double) { return checkpoint(m_progress, limit); };
    QVector<int> changed;
    if (!first) {
        // Positions are collected in ascending order, as the binary search below requires.
        for (int p = 0; p < m_terms.size(); ++p) {
            if (m_terms.at(p) != m_bestTerms.at(p))
                changed.append(p);
        }
    }
    // The shortcut below starts from m_best, so it needs an earlier assignment; it is also passed
    // over once more than half of the terms changed.
    if (first || changed.size() * 2 > m_terms.size())
        return assignToTerms(distinct, m_terms, m_minimumCloseness, assignment, check);

    // Only the changed terms are compared again, except for texts that belonged to
    // one of them: the terms kept still give the same similarities.
    const int count = distinct.size();
    assignment.term.resize(count);
    assignment.closeness.resize(count);
    for (int d = 0; d < count; ++d) {
        if (d % 1000 == 0 && !check(0.0))
            return false;
        int term = m_best.term.at(d);
        int closeness = m_best.closeness.at(d);
        if (term >= 0 && std::binary_search(changed.cbegin(), changed.cend(), term)) {
            // The text's former term has been replaced, so all terms compete again.
            bestTermOf(distinct.at(d), m_terms, m_minimumCloseness, &term, &closeness);
        } else {
            // For a text at 70 with term 3, changed term 1 wins with 70 but changed term 5 needs
            // 71, which keeps the rule of bestTermOf that the first of equal terms wins.
            for (int p : qAsConst(changed)) {
                // Before the kept term a tie wins, after it only a higher similarity.
                const int minimum = term < 0 ? m_minimumCloseness : (p < term ? closeness : closeness + 1);
                if (minimum > 100)
                    continue;
                const int similarity = similarityPercent(distinct.at(d), m_terms.at(p), minimum);
                if (similarity >= minimum) {
                    term = p;
                    closeness = similarity;
                }
            }
        }
        assignment.term[d] = term;
        assignment.closeness[d] = closeness;
    }
    return true;
}

double ClusterSearch::score(const TermAssignment &assignment) const
{
    // The root rewards covering rows over perfect matches: two rows at 25 score 5 + 5, as much as
    // one row at 100.
    std::vector<double> roots(size_t(assignment.closeness.size()));
    for (int d = 0; d < assignment.closeness.size(); ++d)
        roots[size_t(d)] = assignment.term.at(d) >= 0 ? std::sqrt(double(assignment.closeness.at(d))) : 0.0;
    // Row by row, in row order, as the rows of the output add up.
    double total = 0.0;
    for (int r = 0; r < m_texts.rowCount(); ++r) {
        const int d = m_texts.textOfRow(r);
        if (d >= 0 && assignment.term.at(d) >= 0)
            total += roots[size_t(d)];
    }
    return total;
}

void ClusterSearch::moveTerm(int step)
{
    // Positions take turns: with 3 terms, steps 0 to 3 move positions 0, 1, 2 and 0.
    const int i = step % m_terms.size();
    QString wanted = m_terms.at(i);
    // About one move in ten goes to a text without a cluster, which lets the list reach texts that
    // no term covers. At closeness 0 no number is drawn for this.
    if (m_minimumCloseness > 0 && draw(10) == 0)
        wanted = noneText;
    const int rows = m_texts.rowCount();
    const int start = int(draw(rows));

    // The rows' Cluster cells are those of the best list.
    const QStringList &distinct = m_texts.distinct();
    std::vector<char> qualifies(size_t(distinct.size()));
    bool any = false;
    for (int d = 0; d < distinct.size(); ++d) {
        const int term = m_best.term.at(d);
        const QString &cluster = term >= 0 ? m_bestTerms.at(term) : noneText;
        qualifies[size_t(d)] = cluster == wanted && distinct.at(d) != m_terms.at(i);
        any = any || qualifies[size_t(d)];
    }
    if (!any)
        return;
    // Goes around the rows once from the random start, so a qualifying text is found wherever it
    // lies. The 64-bit sum keeps start + k from overflowing.
    for (int k = 0; k < rows; ++k) {
        const int d = m_texts.textOfRow(int((qint64(start) + k) % rows));
        if (d >= 0 && qualifies[size_t(d)]) {
            m_terms[i] = distinct.at(d);
            return;
        }
    }
}
