#include "document/itemelements.h"

#include "core/texthelpers.h"
#include "document/documentxml.h"
#include "graph/transformnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

namespace {

const QString transformTag = QStringLiteral("transform");
const QString parametersTag = QStringLiteral("parameters");
const QString parameterTag = QStringLiteral("parameter");
const QString nameAttribute = QStringLiteral("name");
const QString parameterValueAttribute = QStringLiteral("value");
const QString columnNamesAttribute = QStringLiteral("column_names");

// Option values renamed since older versions: (transform, option key, last version
// holding the old value, old value, new value). Values compare decoded.
struct ValueRename
{
    TransformType type;
    const char *key;
    int renamedInVersion;
    const char *oldValue;
    const char *newValue;
};

const ValueRename valueRenames[] = {
    {TransformType::Calculate, "Operation", 68, "JulianDay", "DateToJulianDay"},
    {TransformType::Split, "Delimiter_Type", 59, "Text ", "Text delimiter"},
    {TransformType::Split, "Delimiter_Type", 59, "Regex ", "Regex delimiter"},
};

} // namespace

QDomElement transformElement(QDomDocument &document, const TransformNode &node)
{
    QDomElement element = document.createElement(transformTag);
    setIntAttribute(element, QStringLiteral("id"), node.id());
    setTextAttribute(element, nameAttribute, node.name(), true, true);
    setTextAttribute(element, QStringLiteral("comment"), node.comment(), true, true);
    setPositionAttributes(element, node.pos());
    if (const Transform *transform = node.transform()) {
        QDomElement parameters = document.createElement(parametersTag);
        for (const Parameter *p : transform->parameters()) {
            QDomElement parameter = document.createElement(parameterTag);
            setTextAttribute(parameter, nameAttribute, p->key(), true, true);
            setIntAttribute(parameter, QStringLiteral("type"), static_cast<int>(p->kind()));
            // Already in its document form: fields percent-encoded and joined.
            setTextAttribute(parameter, parameterValueAttribute, p->toText(), false, false);
            setTextAttribute(parameter, columnNamesAttribute, p->boundColumnsText(), true, false);
            parameters.appendChild(parameter);
        }
        element.appendChild(parameters);
    }
    return element;
}

ParameterTexts parameterTexts(const QDomElement &transformElement)
{
    ParameterTexts texts;
    const QDomElement parameters = firstChildElementByTag(transformElement, parametersTag);
    for (const QDomElement &parameter : elementsByTag(parameters, parameterTag))
        texts.append({decodedAttribute(parameter, nameAttribute, QString()), parameter.attribute(parameterValueAttribute),
                      parameter.attribute(columnNamesAttribute)});
    return texts;
}

QString upgradedParameterText(int transformTypeId, const QString &key, const QString &text, int version)
{
    for (const ValueRename &rename : valueRenames) {
        if (static_cast<int>(rename.type) != transformTypeId || version >= rename.renamedInVersion
            || key != QLatin1String(rename.key)) {
            continue;
        }
        if (percentDecode(text) == QLatin1String(rename.oldValue))
            return percentEncode(QString::fromLatin1(rename.newValue));
    }
    return text;
}
