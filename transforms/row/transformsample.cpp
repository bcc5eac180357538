#include "transforms/row/transformsample.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/parameter.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>

namespace {
const QString rowsKey = QStringLiteral("Rows");
const QString spreadKey = QStringLiteral("Spread");
const QString seedKey = QStringLiteral("Seed");
const QString disableKey = QStringLiteral("Disable");

enum Spread { Evenly = 0, Top = 1, Bottom = 2, RandomlyForQuality = 3, RandomlyForSpeed = 4 };

constexpr int MaximumSeed = 999999;

// The rows not yet picked, in input order: finds and removes the one at a position
// among them in logarithmic time (a Fenwick tree of counts), where removing it from
// a list of candidates would shift the rest on every pick.
class RemainingRows {
public:
    explicit RemainingRows(int count)
        : m_count(count)
        , m_tree(count + 1)
    {
        // Every row is there: each node counts the rows of its range.
        for (int i = 1; i <= count; ++i)
            m_tree[i] = i & -i;
        m_topStep = 1;
        while (m_topStep * 2 <= count)
            m_topStep *= 2;
    }

    // The row at 0-based position among the remaining rows, which it leaves.
    int take(int position)
    {
        int index = 0;
        int left = position + 1;
        for (int step = m_topStep; step > 0; step /= 2) {
            const int next = index + step;
            if (next <= m_count && m_tree.at(next) < left) {
                index = next;
                left -= m_tree.at(next);
            }
        }
        for (int i = index + 1; i <= m_count; i += i & -i)
            --m_tree[i];
        return index;
    }

private:
    int m_count;
    int m_topStep;
    QVector<int> m_tree;
};
} // namespace

QSet<QString> TransformSample::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("samples"), QStringLiteral("sampling"), QStringLiteral("randomly"),
                        QStringLiteral("evenly"),  QStringLiteral("top"),      QStringLiteral("bottom"),
                        QStringLiteral("from"),    QStringLiteral("selects"),  QStringLiteral("take")};
}

void TransformSample::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto *rows = new Parameter(ParameterKind::Int, rowsKey, QStringLiteral("Rows"), 100, QVariant());
    rows->setToolTip(QStringLiteral("The number of rows to sample from the input dataset. If greater than or equal to "
                                    "the number of input rows, then the input and output will be the same."));
    addParameter(rows);

    const QStringList spreads{QStringLiteral("Evenly"), QStringLiteral("Top"), QStringLiteral("Bottom"),
                              QStringLiteral("Randomly (for quality)"), QStringLiteral("Randomly (for speed)")};
    auto *spread = new Parameter(ParameterKind::Selection, spreadKey, QStringLiteral("Select"), spreads.first(),
                                 spreads);
    spread->setToolTip(QStringLiteral("How to sample from the input dataset."));
    addParameter(spread);

    // Drawn once here; a clone copies it, so a saved sample can be made again.
    const int defaultSeed = int(QDateTime::currentSecsSinceEpoch() % MaximumSeed);
    auto *seed = new Parameter(ParameterKind::Int, seedKey, QStringLiteral("Random seed"), defaultSeed, QVariant());
    seed->setMaximumInt(MaximumSeed);
    seed->setToolTip(QStringLiteral("The seed for the pseudo-random number generator. Set between %1 and %2. Only used "
                                    "when sampling randomly.")
                         .arg(seed->minimumInt())
                         .arg(seed->maximumInt()));
    addParameter(seed);

    auto *disable = new Parameter(ParameterKind::Bool, disableKey, QStringLiteral("disable sampling"), false,
                                  QVariant());
    disable->setHighlightWhenChecked(true);
    disable->setToolTip(QStringLiteral("Check to disable sampling (which means that transform does nothing)."));
    addParameter(disable);
}

Dataset TransformSample::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *rows = parameter(rowsKey);
    const Parameter *spread = parameter(spreadKey);
    const Parameter *seed = parameter(seedKey);
    const Parameter *disable = parameter(disableKey);
    if (!rows || !spread || !seed || !disable)
        return result;
    const Dataset *input = inputs.first()->dataset();

    const int n = input->rowCount();
    // A document may hold a negative size: no rows, as for 0.
    const int k = qBound(0, rows->toInt(), n);
    if (disable->toBool()) {
        result = *input;
        addWarning(QStringLiteral("Sampling is disabled"));
    } else if (k == n) {
        result = *input;
    } else {
        result.setColumnCount(input->columnCount());
        result.setColumnRefs(input->columnRefs());
        const quint32 seedValue = quint32(seed->toInt());
        switch (selectedIndex(spread, Evenly)) {
        case Top:
            sampleTop(*input, k, result);
            break;
        case Bottom:
            sampleBottom(*input, k, result);
            break;
        case RandomlyForQuality:
            sampleForQuality(*input, k, seedValue, result);
            break;
        case RandomlyForSpeed:
            sampleForSpeed(*input, k, seedValue, result);
            break;
        default:
            sampleEvenly(*input, k, result);
            break;
        }
        if (input->hasHeader())
            result.setHeader(input->header());
    }

    if (result.rowCount() == n)
        setSummary(QStringLiteral("No changes"));
    else
        setSummary(QStringLiteral("%1 sampled, %2 unsampled")
                       .arg(intToString(result.rowCount(), true), intToString(n - result.rowCount(), true)));
    return result;
}

void TransformSample::sampleEvenly(const Dataset &input, int k, Dataset &result)
{
    const double n = input.rowCount();
    for (int i = 1; i <= k; ++i) {
        if (i % 1000 == 0)
            emit processed(double(i) / (k + 1.0));
        // With fewer rows taken than there are, the steps are at least one row apart.
        result.appendRowOf(input, RowIndex(int(n * i / (k + 1.0))));
    }
}

void TransformSample::sampleTop(const Dataset &input, int k, Dataset &result)
{
    for (int i = 0; i < k; ++i) {
        reportProgress(i, k);
        result.appendRowOf(input, RowIndex(i));
    }
}

void TransformSample::sampleBottom(const Dataset &input, int k, Dataset &result)
{
    const int first = input.rowCount() - k;
    for (int taken = 0; taken < k; ++taken) {
        reportProgress(taken, k);
        result.appendRowOf(input, RowIndex(first + taken));
    }
}

void TransformSample::sampleForQuality(const Dataset &input, int k, quint32 seed, Dataset &result)
{
    const int n = input.rowCount();
    QRandomGenerator generator(seed);
    RemainingRows remaining(n);
    QVector<int> chosen;
    chosen.reserve(k);
    for (int picked = 0; picked < k; ++picked) {
        if (picked % 1000 == 0)
            emit processed(0.9 * picked / k);
        // A uniform position among the rows left, in 64 bits so that no product
        // overflows.
        const quint64 position = (quint64(n - picked) * generator.generate()) >> 32;
        chosen.append(remaining.take(int(position)));
    }
    std::sort(chosen.begin(), chosen.end());
    for (int m = 0; m < chosen.size(); ++m) {
        if (m % 1000 == 0)
            emit processed(0.9 + 0.1 * m / k);
        result.appendRowOf(input, RowIndex(chosen.at(m)));
    }
}

void TransformSample::sampleForSpeed(const Dataset &input, int k, quint32 seed, Dataset &result)
{
    const int n = input.rowCount();
    QRandomGenerator generator(seed);
    // Drawn in blocks, which gives the same numbers as one call for every row, but
    // neither holds them all nor draws those for rows after the last one taken.
    constexpr int BlockSize = 65536;
    QVector<quint32> block(qMin(BlockSize, n));
    for (int i = 0; i < n; ++i) {
        if (i % 10000 == 0)
            emit processed(double(i) / n);
        const int needed = k - result.rowCount();
        if (needed < 1)
            break;
        if (i % BlockSize == 0)
            generator.fillRange(block.data(), qMin(BlockSize, n - i));
        const double u = block.at(i % BlockSize) / 4294967295.0;
        // Selection sampling: once the rows left equal the rows needed, each is taken.
        if (double(needed) / (n - i) >= u)
            result.appendRowOf(input, RowIndex(i));
    }
}

QString TransformSample::description() const
{
    return QStringLiteral("Sample from all rows.");
}

ParameterStates TransformSample::parameterStates() const
{
    const Parameter *disable = parameter(disableKey);
    const Parameter *spread = parameter(spreadKey);
    if (!disable || !spread)
        return {};
    const bool enabled = !disable->toBool();
    const int index = spread->currentIndex();
    return {{rowsKey, enabled},
            {spreadKey, enabled},
            {seedKey, enabled && (index == RandomlyForQuality || index == RandomlyForSpeed)}};
}
