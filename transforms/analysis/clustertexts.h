#pragma once

#include <QStringList>
#include <QVector>

#include <functional>

class Dataset;

// The texts of one column made ready for clustering: trimmed, lower-cased unless
// case matters, and each distinct non-empty text kept once, so that a text repeated
// on many rows is compared with the terms only once.
class ClusterTexts
{
public:
    ClusterTexts(const Dataset &data, int column, bool caseSensitive);

    static QString normalised(const QString &text, bool caseSensitive);

    int rowCount() const { return m_rowText.size(); }
    // The distinct non-empty texts, in order of first appearance.
    const QStringList &distinct() const { return m_distinct; }
    // The position in distinct() of a row's text, -1 for an empty text.
    int textOfRow(int row) const { return m_rowText.at(row); }
    // How many rows hold each distinct text.
    int rowsWithText(int text) const { return m_rowsWithText.at(text); }

private:
    QStringList m_distinct;
    QVector<int> m_rowText;
    QVector<int> m_rowsWithText;
};

// Which term each text belongs to: the first of the most similar terms whose
// similarity reaches the minimum closeness, or -1 (term) for none.
struct TermAssignment
{
    QVector<int> term;
    QVector<int> closeness;
};

// Called between pieces of work with the share of it done; false abandons the work.
using ClusterCheckpoint = std::function<bool(double fraction)>;

// Assigns every distinct text to terms (texts and terms normalised alike). Returns
// false, leaving assignment partly written, when checkpoint abandons the work.
bool assignToTerms(const QStringList &texts, const QStringList &terms, int minimumCloseness,
                   TermAssignment &assignment, const ClusterCheckpoint &checkpoint);

// The best term of one text: the first term with the highest similarity of at least
// minimumCloseness; -1 with closeness -1 when none reaches it.
void bestTermOf(const QString &text, const QStringList &terms, int minimumCloseness, int *term, int *closeness);
