#include "transforms/merge/transformcross.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"

#include <QVector>

#include <limits>
#include <vector>

namespace {
// The most rows a table holds.
constexpr qint64 MaxRows = std::numeric_limits<int>::max();

QList<int> idsOf(const QList<Node *> &nodes)
{
    QList<int> ids;
    ids.reserve(nodes.size());
    for (const Node *node : nodes)
        ids.append(node->id());
    return ids;
}

// The product of the row counts, or -1 when it exceeds MaxRows. The multiplication
// stops as soon as it passes the limit, so it never overflows; a table without rows
// makes the product 0 whatever the others hold.
qint64 rowProduct(const QVector<const Dataset *> &tables)
{
    qint64 product = 1;
    bool tooMany = false;
    for (const Dataset *table : tables) {
        const qint64 rows = table->rowCount();
        if (rows == 0)
            return 0;
        if (!tooMany) {
            product *= rows;
            tooMany = product > MaxRows;
        }
    }
    return tooMany ? -1 : product;
}
} // namespace

QSet<QString> TransformCross::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("cross"), QStringLiteral("cartesian"), QStringLiteral("products")};
}

Dataset TransformCross::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    const int n = inputs.size();
    if (n == 1) {
        result = *inputs.first()->dataset();
        setSummary(QStringLiteral("No changes"));
    } else if (n >= 2) {
        QVector<const Dataset *> tables;
        tables.reserve(n);
        int columns = 0;
        bool named = false;
        for (const Node *node : inputs) {
            tables.append(node->dataset());
            columns += tables.last()->columnCount();
            named = named || tables.last()->hasHeader();
        }
        // Checked before any row is made.
        const qint64 rows = rowProduct(tables);
        if (rows < 0) {
            addWarning(QStringLiteral("Too many rows"));
            setSummary(QStringLiteral("Too many rows"));
        } else {
            if (columns > 0) {
                // Input k's row for result row r is (r / stride[k]) % its row count:
                // the last input changes fastest.
                QVector<qint64> strides(n, 1);
                for (int k = n - 2; k >= 0; --k)
                    strides[k] = strides.at(k + 1) * tables.at(k + 1)->rowCount();
                // Each input's rows are picked by number: the cells stay the inputs'.
                // Grown row by row, so that the memory guard sees the lists grow.
                std::vector<std::vector<int>> picked(static_cast<size_t>(n));
                for (qint64 r = 0; r < rows; ++r) {
                    if (r % 1000 == 0)
                        emit processed(double(r) / double(rows));
                    for (int k = 0; k < n; ++k)
                        picked[size_t(k)].push_back(int((r / strides.at(k)) % tables.at(k)->rowCount()));
                }
                for (int k = 0; k < n; ++k)
                    result.appendColumnsOf(*tables.at(k), std::move(picked[size_t(k)]));
                QList<ColumnRef> refs;
                QStringList names;
                for (const Dataset *table : qAsConst(tables)) {
                    refs += table->columnRefs();
                    if (named)
                        names += table->columnNames();
                }
                result.setColumnRefs(refs);
                if (named)
                    result.setHeader(names);
            }
            setSummary(QStringLiteral("Crossed %1 inputs").arg(intToString(n, true)));
        }
    }
    result.clearDuplicateColumnRefs();
    m_inputIds = idsOf(inputs);
    return result;
}

bool TransformCross::updateInputOrder(const QList<Node *> &upstream)
{
    if (upstream.size() < 2)
        return false;
    return idsOf(upstream) != m_inputIds;
}

QString TransformCross::description() const
{
    return QStringLiteral("Create every combination of rows in each input dataset.");
}

QString TransformCross::iconFile() const
{
    return QStringLiteral("cross.png");
}
