#include "io/readreport.h"

void ReadReport::failTooBig()
{
    // Clipboard text has no location; name it as the item is named.
    const QString source = location.isEmpty() ? QStringLiteral("Clipboard") : location;
    fail(QStringLiteral("'%1' is too big for Quarrow to read.").arg(source));
}

void ReadReport::fail(const QString &warning)
{
    warnings.append(warning);
    failed = true;
}
