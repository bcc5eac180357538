#pragma once

#include "transforms/analysis/clustertexts.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

// The search for clustering terms: terms from the most frequent word sequences of
// the texts, then from texts drawn at random, then a local search that moves one
// term at a time to a text of its cluster and keeps the list with the best score
// (the sum over clustered rows of the square root of their closeness).
//
// The generator is seeded with 0 and ties are broken by text, so the same texts and
// options give the same terms on every run and machine, as long as the search ends
// before its time limit. Phase 1 ends after half the time, the whole search after
// all of it, also in the middle of a step; the first full assignment is always
// finished, since it is the result.
class ClusterSearch
{
public:
    ClusterSearch(const ClusterTexts &texts, int minimumCloseness, int maxTerms, qint64 timeLimitMs,
                  ClusterCheckpoint checkpoint);

    // startTerms (normalised) come first, at most maxTerms of them.
    void run(const QStringList &startTerms);

    // False when no term was found (all texts empty): nothing is assigned.
    bool hasTerms() const { return !m_bestTerms.isEmpty(); }
    const QStringList &terms() const { return m_bestTerms; }
    // Of every distinct text (ClusterTexts::distinct), for terms().
    const TermAssignment &assignment() const { return m_best; }
    int evaluationCount() const { return m_evaluations; }
    bool ranLocalSearch() const { return m_ranLocalSearch; }
    // The time limit ended the search (phase 1 after half of it, or the whole).
    bool timeUp() const { return m_timeUp; }
    // Of those, the local search was the one cut short.
    bool localSearchTimeUp() const { return m_localSearchTimeUp; }
    // The checkpoint asked to stop; the result is the best found so far.
    bool stopped() const { return m_stopped; }

private:
    void addTermsFromWordSequences();
    bool matchesSomeText(const QString &term);
    void addTermsFromRandomTexts();
    void searchLocally();
    bool evaluate(bool first, TermAssignment &assignment);
    double score(const TermAssignment &assignment) const;
    void moveTerm(int step);

    qint64 elapsedMs() const;
    bool checkpoint(double fraction, qint64 limitMs);
    quint32 draw(int bound) { return m_random.bounded(quint32(bound)); }

    const ClusterTexts &m_texts;
    int m_minimumCloseness;
    int m_maxTerms;
    qint64 m_timeLimitMs;
    ClusterCheckpoint m_checkpoint;

    QElapsedTimer m_timer;
    qint64 m_clockStart = 0;
    QRandomGenerator m_random;
    QStringList m_terms;
    QStringList m_bestTerms;
    TermAssignment m_best;
    // The distinct texts ordered by length, for the length window of a candidate.
    QVector<int> m_textsByLength;
    QSet<QString> m_rejected;
    int m_evaluations = 0;
    double m_progress = 0.0;
    bool m_ranLocalSearch = false;
    bool m_timeUp = false;
    bool m_localSearchTimeUp = false;
    bool m_stopped = false;
};
