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
    const auto it = pool.constFind(text);
    if (it != pool.constEnd()) {
        text = *it;
        return;
    }
    text.squeeze();
    pool.insert(text);
}
