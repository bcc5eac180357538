#pragma once

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// The value forms of project documents. Texts are stored percent-encoded (UTF-8),
// so a document is ASCII apart from the list separator U+001F, which the DOM
// passes through unchanged inside attribute values. Lists join their encoded items
// with U+001F; older documents joined them with '^', which reading still accepts.

// An empty document whose document type has the given name.
QDomDocument newDomDocument(const QString &typeName);

// Writing. setTextAttribute writes the text itself, or its encoding with encode;
// with skipIfEmpty an empty text leaves the attribute out.
void setTextAttribute(QDomElement &element, const QString &name, const QString &text, bool skipIfEmpty,
                      bool encode);
void setIntAttribute(QDomElement &element, const QString &name, int value);
// Left out when the joined text is empty, as for a list of one empty item.
void setIntListAttribute(QDomElement &element, const QString &name, const QList<int> &values);
void setListAttribute(QDomElement &element, const QString &name, const QStringList &items);
// Red, green and blue; left out for an invalid colour.
void setColorAttribute(QDomElement &element, const QString &name, const QColor &color);
// x and y with six significant digits, as a list.
void setPointAttribute(QDomElement &element, const QString &name, const QPointF &point);
// The same numbers joined with '^', the form older versions read.
void setLegacyPointAttribute(QDomElement &element, const QString &name, const QPointF &point);
// A child element holding text in its attribute "value" (left out when empty).
void appendValueElement(QDomDocument &document, QDomElement &parent, const QString &tagName,
                        const QString &text);
void appendIntValueElement(QDomDocument &document, QDomElement &parent, const QString &tagName, int value);

// Reading. Every text returned is decoded, a default standing in for an absent
// attribute included. A null element gives the default of every attribute.
QString decodedAttribute(const QDomElement &element, const QString &name, const QString &defaultText);
// The default also for a text that is no integer.
int intAttribute(const QDomElement &element, const QString &name, int defaultValue);
// Non-zero is true.
bool boolAttribute(const QDomElement &element, const QString &name, bool defaultValue);
QChar charAttribute(const QDomElement &element, const QString &name, QChar defaultValue);
// The default also when the first three parts are not all numbers.
QColor colorAttribute(const QDomElement &element, const QString &name, const QColor &defaultColor);
// Present and not empty, before decoding.
bool hasAttributeText(const QDomElement &element, const QString &name);
// Empty when absent or empty; empty items are kept.
QStringList decodedListAttribute(const QDomElement &element, const QString &name);
// The items that are integers, in order.
QList<int> intListAttribute(const QDomElement &element, const QString &name);
// The default unless the list holds exactly two real numbers.
QPointF pointAttribute(const QDomElement &element, const QString &name, const QPointF &defaultPoint);
// The point when the attribute holds one; false, the point untouched, otherwise.
bool readPointAttribute(const QDomElement &element, const QString &name, QPointF *point);

// The first direct child element with exactly that tag, or a null element.
QDomElement firstChildElementByTag(const QDomNode &parent, const QString &tagName);
// Every descendant element with that tag, in document order.
QList<QDomElement> elementsByTag(const QDomElement &element, const QString &tagName);
// The decoded "value" of the first child element with that tag; the default when
// the element or the attribute is absent.
QString childValueText(const QDomNode &parent, const QString &tagName, const QString &defaultText);
// As childValueText, converted; a text that is no integer gives 0.
int childValueInt(const QDomNode &parent, const QString &tagName, int defaultValue);
