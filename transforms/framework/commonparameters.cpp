/*
 * Builds ready-made options with fixed keys, labels and tooltips. Each function allocates a new
 * Parameter and hands it over without keeping a pointer, so calling one twice gives two
 * independent options.
 */
#include "transforms/framework/commonparameters.h"

#include "transforms/framework/parameter.h"

namespace {
// The strings are read as Latin-1, so they must stay within that set: an accented letter stored as
// UTF-8 would show up as two characters.
Parameter *newBoolParameter(const char *key, const char *label, bool value, const char *toolTip)
{
    auto *p = new Parameter(ParameterKind::Bool, QString::fromLatin1(key), QString::fromLatin1(label), value,
                            QVariant());
    p->setToolTip(QString::fromLatin1(toolTip));
    return p;
}
}

Parameter *newCaseSensitiveParameter()
{
    return newBoolParameter("Case_Sensitive", "case sensitive", true, "Check for case sensitive text matching.");
}

Parameter *newAutoNewNameParameter()
{
    return newBoolParameter("Auto_New_Name", "automatic new column name", true,
                            "Uncheck to manually set the new column name.");
}

Parameter *newNewNameParameter(const QString &defaultName)
{
    auto *p = new Parameter(ParameterKind::Text, QStringLiteral("New_Name"), QStringLiteral("New column name"),
                            defaultName, QVariant());
    p->setToolTip(QStringLiteral("The name for the new column."));
    return p;
}

Parameter *newColumnsParameter(Node *source)
{
    auto *p = new Parameter(ParameterKind::MultipleColumns, QStringLiteral("Columns"), QStringLiteral("Columns"),
                            source);
    // Done while building the option, so the caller already receives it with a lone column chosen.
    p->preselectOnlyColumn();
    return p;
}
