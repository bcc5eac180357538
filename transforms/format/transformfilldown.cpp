#include "transforms/format/transformfilldown.h"

#include "core/options.h"

QSet<QString> TransformFillDown::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("completes"), QStringLiteral("across"), QStringLiteral("empty"),
                        QStringLiteral("adjacent"),  QStringLiteral("right"),  QStringLiteral("left"),
                        QStringLiteral("down"),      QStringLiteral("up"),     QStringLiteral("fills")};
}

QString TransformFillDown::description() const
{
    return QStringLiteral("Fill empty cells in selected columns from adjacent cells.");
}

QString TransformFillDown::directionToolTip() const
{
    return QStringLiteral("Direction to fill to. E.g. '%1' means fill downward from non-empty cells.");
}

int TransformFillDown::fallbackDirection() const
{
    return DirectionRight;
}
