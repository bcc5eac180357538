#include "core/internstring.h"

namespace {
const QString &sharedEmptyString()
{
    static const QString empty = QString(QLatin1String(""));
    return empty;
}
}

void internString(QSet<QString> &pool, QString &text)
{
    if (text.isEmpty()) {
        text = sharedEmptyString();
        return;
    }
    // Squeezing a right-sized text is free; doing it first lets one insert both look the
    // text up and add it, so each cell costs a single hash lookup.
    text.squeeze();
    text = *pool.insert(text);
}
