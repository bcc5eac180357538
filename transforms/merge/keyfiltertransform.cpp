/*
 * Filters the rows of the top table by whether their key occurs in the key column of the bottom
 * table. The bottom keys go into a set first and each top row is then looked up once, so the work
 * grows with the sum of the row counts, not their product. keepsMatchedRows() decides which side
 * of the match stays, and report() receives the figures collected in Run. The result has the
 * columns of the top table only.
 */
#include "transforms/merge/keyfiltertransform.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/messageblock.h"
#include "transforms/framework/parameter.h"

namespace {
const QString topKeyKey = QStringLiteral("Column_1");
const QString bottomKeyKey = QStringLiteral("Column_2");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");

// The key of a row as it is matched: exact, or lower case when case is ignored.
QString matchKey(const QString &cell, bool caseSensitive)
{
    // Both tables must go through this, or keys differing only in case would miss each other:
    // "ABC" and "abc" both become "abc". Nothing is trimmed, and two empty cells match.
    return caseSensitive ? cell : cell.toLower();
}
}

void KeyFilterTransform::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // The two key options have to be added first and in this order, as updateInputOrder()
    // addresses them as positions 0 and 1.
    auto *topKey = new Parameter(ParameterKind::SingleColumn, topKeyKey, QStringLiteral("Top key column"),
                                 inputs.value(0));
    topKey->setToolTip(topKeyToolTip());
    addParameter(topKey);
    auto *bottomKey = new Parameter(ParameterKind::SingleColumn, bottomKeyKey, QStringLiteral("Bottom key column"),
                                    inputs.value(1));
    bottomKey->setToolTip(bottomKeyToolTip());
    addParameter(bottomKey);
    addParameter(newCaseSensitiveParameter());
    if (applyDefaults)
        guessOrPreselectKeyColumns(topKey, bottomKey, false);
}

Dataset KeyFilterTransform::execute(const QList<Node *> &inputs, bool *)
{
    if (inputs.size() == 1) {
        setSummary(QStringLiteral("Connect a second dataset"));
        return resultForOneInput(*inputs.first()->dataset());
    }
    Dataset result;
    if (inputs.size() != 2)
        return result;
    const Dataset *top = inputs.at(0)->dataset();
    const Dataset *bottom = inputs.at(1)->dataset();
    // The key options are looked up through the input nodes, not through their keys, so they have
    // to be bound to these inputs.
    const Parameter *topKey = parameterForNode(inputs.at(0));
    const Parameter *bottomKey = parameterForNode(inputs.at(1));
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    if (!topKey || !bottomKey || !caseSensitive)
        return result;

    // At this point the result has the top's columns but no rows and no header; this is what
    // resultWithoutKeys() gets when a key is not chosen.
    result.setColumnCount(top->columnCount());
    result.setColumnRefs(top->columnRefs());
    const ColumnNumber topNumber = topKey->column();
    const ColumnNumber bottomNumber = bottomKey->column();
    if (!topNumber.isValid() || !bottomNumber.isValid())
        return resultWithoutKeys(*top, result);
    // Both checked, so that each wrong option is named.
    const bool topInRange = isKeyColumnOf(topKey, topNumber, top);
    const bool bottomInRange = isKeyColumnOf(bottomKey, bottomNumber, bottom);
    if (!topInRange || !bottomInRange) {
        setSummary(QStringLiteral("No changes"));
        // A key beyond its table returns the top table whole instead of filtering it.
        return *top;
    }

    Run run;
    run.top = top;
    run.bottom = bottom;
    run.topLabel = topKey->label();
    run.bottomLabel = bottomKey->label();
    run.topKey = numberToIndex(topNumber);
    run.bottomKey = numberToIndex(bottomNumber);
    run.caseSensitive = caseSensitive->toBool();

    // The bottom keys fill the first half of the progress, the top rows the second.
    QSet<QString> bottomKeys;
    const int bottomRows = bottom->rowCount();
    // An upper bound, since repeated keys take one entry in the set.
    bottomKeys.reserve(bottomRows);
    for (RowIndex r(0); r.value() < bottomRows; ++r) {
        // Reported once per 1000 rows: row 1000 of 4000 gives 0.125 here and 0.625 in the second
        // loop. An empty table never enters its loop, so there is no division by zero.
        if (r.value() % 1000 == 0)
            emit processed(r.value() * 0.5 / bottomRows);
        bottomKeys.insert(matchKey(bottom->cell(r, run.bottomKey), run.caseSensitive));
    }

    const bool keepMatched = keepsMatchedRows();
    const bool collectKeys = collectsMatchedKeys();
    const int topRows = top->rowCount();
    for (RowIndex r(0); r.value() < topRows; ++r) {
        if (r.value() % 1000 == 0)
            emit processed(0.5 + r.value() * 0.5 / topRows);
        const QString key = matchKey(top->cell(r, run.topKey), run.caseSensitive);
        const bool matched = bottomKeys.contains(key);
        // One comparison serves both directions: with keepMatched false, the rows without a match
        // are kept. The figures below count matched rows in either case.
        if (matched == keepMatched)
            result.appendRowOf(*top, r);
        if (!matched)
            continue;
        // Only the first few rows are remembered for the details, while matchedRowCount goes on
        // counting all of them.
        if (run.firstMatchedRows.size() < MessageBlock::MaxDetails)
            run.firstMatchedRows.append(r);
        ++run.matchedRowCount;
        // Holds each distinct key once, in its matched form, so in lower case when case is
        // ignored.
        if (collectKeys)
            run.matchedKeys.insert(key);
    }

    // report() sees the finished rows, but the header is set only afterwards.
    report(run, result);
    if (top->hasHeader())
        result.setHeader(top->header());
    return result;
}

bool KeyFilterTransform::updateInputOrder(const QList<Node *> &upstream)
{
    return keepKeyOptionsInInputOrder(upstream, 0, 1, 2);
}

QString KeyFilterTransform::topKeyParameterKey() const
{
    return topKeyKey;
}

QString KeyFilterTransform::bottomKeyParameterKey() const
{
    return bottomKeyKey;
}

QString KeyFilterTransform::caseSensitiveParameterKey() const
{
    return caseSensitiveKey;
}
