/*
 * Converts between typed values and the attribute texts of a project document. The writing
 * functions end in setTextAttribute, which decides whether an attribute is left out and whether
 * its text is encoded here. The reading functions mostly go through decodedAttribute or
 * decodedListAttribute and fall back to a default when the text is absent or unusable. Each pair
 * must agree on one order of steps: lists are encoded item by item and split before decoding,
 * whereas a colour is encoded as a whole and decoded before splitting.
 */
#include "document/documentxml.h"

#include "core/colorutils.h"
#include "core/texthelpers.h"

#include <QDomDocumentType>
#include <QDomImplementation>
#include <QDomNodeList>

#include <cmath>

namespace {

// Shared by appendValueElement and childValueText, which must use the same name for a value to be
// found again.
const QString valueAttribute = QStringLiteral("value");

QString coordinateText(qreal v)
{
    // Six significant digits hold a place to a tenth up to 100,000. Farther out they
    // would round it to units, tens or more, and items snapped beside one another
    // there would read back stacked.
    return std::abs(v) < 1e5 ? QString::number(v, 'g', 6) : QString::number(v, 'f', 1);
}

} // namespace

// The document has no root element yet; the caller creates and appends it.
QDomDocument newDomDocument(const QString &typeName)
{
    QDomImplementation implementation;
    return QDomDocument(implementation.createDocumentType(typeName, QString(), QString()));
}

void setTextAttribute(QDomElement &element, const QString &name, const QString &text, bool skipIfEmpty,
                      bool encode)
{
    // An attribute left out reads back as the reader's default, not as an empty text, so skipping
    // suits attributes where that default is acceptable.
    if (skipIfEmpty && text.isEmpty())
        return;
    element.setAttribute(name, encode ? percentEncode(text) : text);
}

void setIntAttribute(QDomElement &element, const QString &name, int value)
{
    // Zero is written out too, since an absent number would read as the caller's default: a stored
    // 0 for a flag that defaults to true has to stay false.
    setTextAttribute(element, name, QString::number(value), false, true);
}

void setIntListAttribute(QDomElement &element, const QString &name, const QList<int> &values)
{
    QStringList items;
    items.reserve(values.size());
    for (int v : values)
        items.append(QString::number(v));
    setListAttribute(element, name, items);
}

void setListAttribute(QDomElement &element, const QString &name, const QStringList &items)
{
    // Items are encoded before joining, so a separator inside an item cannot pass for a border
    // between items. The joined text must not be encoded again, or the separators and percent
    // signs would be changed.
    setTextAttribute(element, name, joinUnitSeparated(percentEncodeList(items)), true, false);
}

void setColorAttribute(QDomElement &element, const QString &name, const QColor &color)
{
    // An invalid colour leaves no attribute, so colorAttribute returns its caller's default for
    // it.
    if (color.isValid())
        setTextAttribute(element, name, colorToString(color), true, true);
}

void setPointAttribute(QDomElement &element, const QString &name, const QPointF &point)
{
    setListAttribute(element, name, {coordinateText(point.x()), coordinateText(point.y())});
}

void setLegacyPointAttribute(QDomElement &element, const QString &name, const QPointF &point)
{
    // The '^' is put between the finished parts and written unencoded, so that it remains visible
    // as the separator.
    const QString text = percentEncode(coordinateText(point.x())) + QLatin1Char('^')
        + percentEncode(coordinateText(point.y()));
    setTextAttribute(element, name, text, false, false);
}

void appendValueElement(QDomDocument &document, QDomElement &parent, const QString &tagName,
                        const QString &text)
{
    QDomElement element = document.createElement(tagName);
    setTextAttribute(element, valueAttribute, text, true, true);
    // The element is appended even for an empty text; just its attribute is missing, and
    // childValueText then returns the default.
    parent.appendChild(element);
}

void appendIntValueElement(QDomDocument &document, QDomElement &parent, const QString &tagName, int value)
{
    appendValueElement(document, parent, tagName, QString::number(value));
}

QString decodedAttribute(const QDomElement &element, const QString &name, const QString &defaultText)
{
    // The default is decoded as well, so a default that holds a percent sign has to be passed in
    // encoded form. An attribute that is present but empty gives an empty text, not the default.
    if (element.isNull() || !element.hasAttribute(name))
        return percentDecode(defaultText);
    return percentDecode(element.attribute(name));
}

int intAttribute(const QDomElement &element, const QString &name, int defaultValue)
{
    bool ok = false;
    // toInt fails on "", "abc", "1.5" and on numbers beyond int such as "3000000000"; all of these
    // give the default.
    const int value = decodedAttribute(element, name, QString::number(defaultValue)).toInt(&ok);
    return ok ? value : defaultValue;
}

bool boolAttribute(const QDomElement &element, const QString &name, bool defaultValue)
{
    // A stored 2 or -1 counts as true, while a word such as "true" is no integer and gives the
    // default.
    return intAttribute(element, name, defaultValue ? 1 : 0) != 0;
}

QChar charAttribute(const QDomElement &element, const QString &name, QChar defaultValue)
{
    const QString text = decodedAttribute(element, name, QString());
    // A NUL character stands for no character: it is never written back, so taking
    // it would change the choice when the document is saved and read again.
    return text.isEmpty() || text.at(0).isNull() ? defaultValue : text.at(0);
}

QColor colorAttribute(const QDomElement &element, const QString &name, const QColor &defaultColor)
{
    const QString text = decodedAttribute(element, name, colorToString(defaultColor));
    // A part that is no number would otherwise read as 0 and tint the colour.
    int checked = 0;
    for (const QString &part : splitUnitSeparated(text)) {
        // Empty parts are passed over without being counted, so they neither reject the colour nor
        // use up one of the three checks.
        if (part.isEmpty())
            continue;
        bool ok = false;
        part.toInt(&ok);
        if (!ok)
            return defaultColor;
        // Three numbers are enough; parts after them are not examined. With "255", "x", "0" the
        // loop has already returned the default at the second part.
        if (++checked == 3)
            break;
    }
    return colorFromString(text);
}

bool hasAttributeText(const QDomElement &element, const QString &name)
{
    return !element.isNull() && !element.attribute(name).isEmpty();
}

QStringList decodedListAttribute(const QDomElement &element, const QString &name)
{
    if (!hasAttributeText(element, name))
        return QStringList();
    // Split first: a decoded item may itself hold U+001F or '^'.
    return percentDecodeList(splitUnitSeparated(element.attribute(name)));
}

QList<int> intListAttribute(const QDomElement &element, const QString &name)
{
    QList<int> values;
    // Items that are no integers are dropped and the rest move up: "10", "x", "30" gives 10, 30,
    // so positions in the result may differ from those stored.
    for (const QString &item : decodedListAttribute(element, name)) {
        bool ok = false;
        const int v = item.toInt(&ok);
        if (ok)
            values.append(v);
    }
    return values;
}

QPointF pointAttribute(const QDomElement &element, const QString &name, const QPointF &defaultPoint)
{
    QPointF point = defaultPoint;
    // The result is ignored on purpose: on failure point still holds the default.
    readPointAttribute(element, name, &point);
    return point;
}

bool readPointAttribute(const QDomElement &element, const QString &name, QPointF *point)
{
    const QStringList items = decodedListAttribute(element, name);
    if (items.size() != 2)
        return false;
    bool okX = false;
    bool okY = false;
    const double x = items.at(0).toDouble(&okX);
    const double y = items.at(1).toDouble(&okY);
    if (!okX || !okY || !qIsFinite(x) || !qIsFinite(y))
        return false;
    *point = QPointF(x, y);
    return true;
}

QDomElement firstChildElementByTag(const QDomNode &parent, const QString &tagName)
{
    // Looks at direct children alone, so an element of the same name deeper in the tree is not
    // taken by mistake; text and comment nodes are passed over.
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.toElement().tagName() == tagName)
            return child.toElement();
    }
    return QDomElement();
}

QList<QDomElement> elementsByTag(const QDomElement &element, const QString &tagName)
{
    QList<QDomElement> elements;
    if (element.isNull())
        return elements;
    // A QDomNodeList is live and follows changes to the tree. Copying the elements into a plain
    // list lets the caller alter the document while going through them.
    const QDomNodeList nodes = element.elementsByTagName(tagName);
    elements.reserve(nodes.size());
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement e = nodes.at(i).toElement();
        if (!e.isNull())
            elements.append(e);
    }
    return elements;
}

QString childValueText(const QDomNode &parent, const QString &tagName, const QString &defaultText)
{
    // A missing child comes back as a null element, for which decodedAttribute returns the
    // default, so no check is needed here.
    return decodedAttribute(firstChildElementByTag(parent, tagName), valueAttribute, defaultText);
}

int childValueInt(const QDomNode &parent, const QString &tagName, int defaultValue)
{
    // Unlike intAttribute, the default covers just an absent value: with a default of 5, a missing
    // element gives 5 but a stored "abc" gives 0.
    return childValueText(parent, tagName, QString::number(defaultValue)).toInt();
}
