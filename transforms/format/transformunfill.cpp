#include "transforms/format/transformunfill.h"

#include "core/options.h"

QSet<QString> TransformUnfill::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("across"), QStringLiteral("adjacent"), QStringLiteral("right"),
                        QStringLiteral("left"),   QStringLiteral("down"),     QStringLiteral("up"),
                        QStringLiteral("repeat"), QStringLiteral("blank"),    QStringLiteral("empty"),
                        QStringLiteral("unfills")};
}

QString TransformUnfill::description() const
{
    return QStringLiteral("Set adjacent cells with identical values to empty in selected columns.");
}

QString TransformUnfill::directionToolTip() const
{
    return QStringLiteral("Direction to unfill to. E.g. '%1' means set identical values below each cell to empty.");
}

int TransformUnfill::fallbackDirection() const
{
    return DirectionDown;
}
