/*
 * Words the change in column and row counts as one short text, columns first.
 */
#include "transforms/column/shapechangesummary.h"

#include "transforms/framework/summarytext.h"

#include <QStringList>

namespace {
void addPart(QStringList &parts, int before, int after, const QString &one, const QString &many)
{
    // An unchanged count adds no part, so the join leaves no stray comma: 5 to 3 columns with the
    // rows unchanged gives "2 cols removed".
    if (before == after)
        return;
    parts.append(countText(qAbs(after - before), one, many)
                 + (after < before ? QStringLiteral(" removed") : QStringLiteral(" added")));
}
}

QString shapeChangeSummary(int columnsBefore, int rowsBefore, int columnsAfter, int rowsAfter)
{
    QStringList parts;
    addPart(parts, columnsBefore, columnsAfter, QStringLiteral("col"), QStringLiteral("cols"));
    addPart(parts, rowsBefore, rowsAfter, QStringLiteral("row"), QStringLiteral("rows"));
    return parts.join(QStringLiteral(", "));
}
