#include "document/itemelements.h"

#include "document/documentxml.h"
#include "graph/notenode.h"

namespace {
const QString noteTag = QStringLiteral("note");
} // namespace

QDomElement noteElement(QDomDocument &document, const NoteNode &node)
{
    QDomElement element = document.createElement(noteTag);
    setIntAttribute(element, QStringLiteral("id"), node.id());
    setTextAttribute(element, QStringLiteral("comment"), node.comment(), true, true);
    setPointAttribute(element, QStringLiteral("pos_v12"), node.pos());
    setColorAttribute(element, QStringLiteral("color"), node.color());
    setIntAttribute(element, QStringLiteral("arrow"), node.arrow());
    return element;
}

NoteNode *noteFromElement(const QDomElement &element, int id)
{
    // A colour that cannot be read takes the default, as a missing one does: an
    // invalid colour is left out on saving, and the note would come back white.
    QColor color = colorAttribute(element, QStringLiteral("color"), Qt::white);
    if (!color.isValid())
        color = Qt::white;
    auto *note = new NoteNode(uint(id), decodedAttribute(element, QStringLiteral("comment"), QString()),
                              intAttribute(element, QStringLiteral("arrow"), 0), color);
    note->setPos(positionAttribute(element, false));
    return note;
}
