#include "graph/nodeinfo.h"

InfoRow makeInfoRow(const QString &label, const QString &value, bool red, bool html)
{
    QString text = value;
    if (html) {
        text = value.toHtmlEscaped();
        text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    }
    if (red)
        text = QStringLiteral("<span style=\"color: red;\">%1</span>").arg(text);
    return {label, text};
}
