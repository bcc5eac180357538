/*
 * Reduces a column to its distinct texts and finds the closest term for each. The constructor
 * links rows to texts by position, so an assignment made per distinct text can be read back for a
 * row. assignToTerms runs bestTermOf over the texts and asks the checkpoint between blocks of
 * them.
 */
#include "transforms/analysis/clustertexts.h"

#include "core/dataset.h"
#include "core/similarity.h"

#include <QHash>

ClusterTexts::ClusterTexts(const Dataset &data, int column, bool caseSensitive)
{
    const int rowCount = data.rowCount();
    m_rowText.reserve(rowCount);
    QHash<QString, int> positions;
    // With case ignored, the cells "Red", " red " and "Blue" give the distinct texts red and blue,
    // the row positions 0, 0, 1 and the row counts 2 and 1.
    for (int r = 0; r < rowCount; ++r) {
        const QString text = normalised(data.cell(RowIndex(r), ColumnIndex(column)), caseSensitive);
        if (text.isEmpty()) {
            m_rowText.append(-1);
            continue;
        }
        auto found = positions.find(text);
        if (found == positions.end()) {
            found = positions.insert(text, m_distinct.size());
            m_distinct.append(text);
            m_rowsWithText.append(0);
        }
        m_rowText.append(found.value());
        ++m_rowsWithText[found.value()];
    }
}

QString ClusterTexts::normalised(const QString &text, bool caseSensitive)
{
    const QString trimmed = text.trimmed();
    return caseSensitive ? trimmed : trimmed.toLower();
}

void bestTermOf(const QString &text, const QStringList &terms, int minimumCloseness, int *term, int *closeness)
{
    int best = -1;
    int bestTerm = -1;
    for (int t = 0; t < terms.size(); ++t) {
        // Only a strictly higher similarity replaces the term kept, so the bound
        // rises with it and hopeless pairs are rejected early.
        const int minimum = bestTerm < 0 ? minimumCloseness : best + 1;
        // A similarity of 100 cannot be beaten, so the remaining terms are skipped.
        if (minimum > 100)
            break;
        const int similarity = similarityPercent(text, terms.at(t), minimum);
        if (similarity >= minimum) {
            best = similarity;
            bestTerm = t;
        }
    }
    *term = bestTerm;
    *closeness = best;
}

bool assignToTerms(const QStringList &texts, const QStringList &terms, int minimumCloseness,
                   TermAssignment &assignment, const ClusterCheckpoint &checkpoint)
{
    const int count = texts.size();
    assignment.term.resize(count);
    assignment.closeness.resize(count);
    for (int i = 0; i < count; ++i) {
        // Asked at texts 0, 1000, 2000 and so on; with no texts, the loop and its division by
        // count are never reached.
        if (i % 1000 == 0 && checkpoint && !checkpoint(double(i) / count))
            return false;
        bestTermOf(texts.at(i), terms, minimumCloseness, &assignment.term[i], &assignment.closeness[i]);
    }
    return true;
}
