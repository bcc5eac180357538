/*
 * Builds summary texts from counts, writing numbers with group separators.
 */
#include "transforms/framework/summarytext.h"

#include "core/numbertext.h"

QString countText(qint64 count, const QString &singular, const QString &plural)
{
    // Exactly 1 takes the singular; 0 takes the plural.
    return QStringLiteral("%1 %2").arg(intToString(count, true), count == 1 ? singular : plural);
}

QString countSummary(qint64 count, const QString &singular, const QString &plural, const QString &what)
{
    if (count == 0)
        return QStringLiteral("No changes");
    return countText(count, singular, plural) + QLatin1Char(' ') + what;
}

QString changedCellsSummary(qint64 changed, qint64 cells)
{
    if (changed == 0)
        return QStringLiteral("No changes");
    // The unchanged part is derived, so cells must include the changed ones: 3 of 10 gives "3
    // changed, 7 unchanged".
    return QStringLiteral("%1 changed, %2 unchanged")
        .arg(intToString(changed, true), intToString(cells - changed, true));
}
