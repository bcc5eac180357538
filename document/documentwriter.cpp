/*
 * Turns a diagram, its notes and its settings into the XML text of a project document and passes
 * that text on to be saved. writeDocument has documentText build the whole text first, so
 * saveDocumentText is not called before the document is complete. documentText fixes the global
 * hash seed, then appends the meta block, the item containers, the connections and the batch
 * settings under one root. Nodes are taken in ascending id for both items and connections, which
 * keeps the text repeatable.
 */
#include "document/documentwriter.h"

#include "core/systeminfo.h"
#include "document/batchsettingsxml.h"
#include "document/documentfile.h"
#include "document/documentformat.h"
#include "document/documentxml.h"
#include "document/itemelements.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QSysInfo>
#include <QTime>

#include <algorithm>

namespace {

// The DOM keeps attributes in hash tables: with the seed fixed while the document
// is built, the same diagram is always written in the same order.
class FixedHashSeed
{
public:
    // The seed is global to the process and a hash takes it on when it is created, so the guard
    // must exist before the document whose attributes it is to order.
    FixedHashSeed() : m_previous(qGlobalQHashSeed()) { qSetGlobalQHashSeed(0); }
    // A fresh random seed again, unless the seed was fixed before.
    ~FixedHashSeed() { qSetGlobalQHashSeed(m_previous == 0 ? 0 : -1); }
    // A copy would reset the seed when it is destroyed, perhaps while the first guard still needs
    // it fixed.
    FixedHashSeed(const FixedHashSeed &) = delete;
    FixedHashSeed &operator=(const FixedHashSeed &) = delete;

private:
    // Only compared with 0: Qt accepts 0 or -1 as a new seed, so an earlier random value cannot be
    // put back.
    int m_previous;
};

// Sorts its own copy of the list, so the caller's order stays as it was. Ids 7, 2, 5 come back as
// 2, 5, 7, and nodes with equal ids keep their relative order.
template <class T>
QList<T *> sortedById(QList<T *> nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const T *a, const T *b) { return a->id() < b->id(); });
    return nodes;
}

// The item's element, by its kind.
QDomElement itemElement(QDomDocument &document, const Node &node)
{
    switch (node.type()) {
    case InputNodeType:
        return inputElement(document, static_cast<const InputNode &>(node));
    case TransformNodeType:
        return transformElement(document, static_cast<const TransformNode &>(node));
    case OutputNodeType:
        return outputElement(document, static_cast<const OutputNode &>(node));
    // Whatever is not named above is cast to a note without a check, so a new kind of node needs
    // its own case here.
    default:
        return noteElement(document, static_cast<const NoteNode &>(node));
    }
}

// The item containers in their order, each holding its items in ascending id.
void appendItems(QDomDocument &document, QDomElement &root, const GraphScene &scene)
{
    // Sorted once for all containers: picking one kind at a time from the sorted list keeps the
    // ids ascending within each. Inputs 5 and 2 with transform 3 give 2, 5 in the one container
    // and 3 in the other.
    const QList<Node *> nodes = sortedById(scene.nodes(false));
    for (const ItemContainer &kind : savedItemContainers) {
        QDomElement container = document.createElement(QLatin1String(kind.tag));
        for (const Node *node : nodes) {
            if (node->type() == kind.nodeType)
                container.appendChild(itemElement(document, *node));
        }
        // Appended even when no node matched, so an empty diagram still has all its containers.
        root.appendChild(container);
    }
}

void appendMeta(QDomDocument &document, QDomElement &root, const GraphScene &scene, const QString &notes,
                const QString &path, bool autoRunOn)
{
    QDomElement meta = document.createElement(QStringLiteral("meta"));
    // A QDomElement is a handle to a shared node, so what is added to meta after this still ends
    // up under root.
    root.appendChild(meta);
    appendIntValueElement(document, meta, QStringLiteral("version"), documentFormatVersion);
    appendValueElement(document, meta, QStringLiteral("last_saved_by"), lastSavedByText());
    appendValueElement(document, meta, QStringLiteral("locale"), QLocale().name());
    appendIntValueElement(document, meta, QStringLiteral("snap_to_grid"), scene.snapToGrid() ? 1 : 0);
    appendValueElement(document, meta, QStringLiteral("notes"), notes);
    appendValueElement(document, meta, QStringLiteral("doc_path"), QDir::toNativeSeparators(path));
    appendIntValueElement(document, meta, QStringLiteral("auto_run_on"), autoRunOn ? 1 : 0);
}

void appendConnections(QDomDocument &document, QDomElement &root, const GraphScene &scene)
{
    QDomElement connections = document.createElement(QStringLiteral("connections"));
    for (const Node *node : sortedById(scene.nodes(false))) {
        // Following outgoing connections alone writes a connection from its start node and not
        // again from the node it ends at.
        for (const Connection *c : node->connections(Node::Outgoing)) {
            QDomElement element = document.createElement(QStringLiteral("connection"));
            setIntAttribute(element, QStringLiteral("start_id"), c->startNodeId());
            setIntAttribute(element, QStringLiteral("end_id"), c->endNodeId());
            connections.appendChild(element);
        }
    }
    root.appendChild(connections);
}

} // namespace

QString documentText(const GraphScene &scene, const QString &notes, const BatchSettings &batch,
                     const QString &path, bool autoRunOn)
{
    // Declared before the document so that it is destroyed after it; the returned text is also
    // made while the seed is still fixed.
    const FixedHashSeed seed;
    QDomDocument document = newDomDocument(documentTypeName);
    QDomElement root = document.createElement(documentRootTag);
    document.appendChild(root);
    appendMeta(document, root, scene, notes, path, autoRunOn);

    appendItems(document, root, scene);
    appendConnections(document, root, scene);
    appendBatchSettings(document, root, batch);
    return document.toString(4);
}

bool writeDocument(QFile *openFile, const GraphScene &scene, const QString &notes, const BatchSettings &batch,
                   const QString &path, bool autoRunOn, QString *errorMessage)
{
    return saveDocumentText(openFile, path, documentText(scene, notes, batch, path, autoRunOn), errorMessage);
}

QString lastSavedByText()
{
    QString system = QSysInfo::prettyProductName();
    // Brackets are dropped, not replaced: "Name (10)" becomes "Name 10" here and "Name_10" below.
    system.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    QString text = QStringLiteral("%1_%2_on_%3_at_%4_%5")
                       .arg(documentTypeName, versionString(), system,
                            QDate::currentDate().toString(Qt::ISODate),
                            QTime::currentTime().toString(Qt::TextDate));
    // Covers the separators the parts bring along: a time of 10:30:05 ends as 10_30_05 and a
    // version 1.2.3 as 1_2_3.
    for (const QChar c : {QLatin1Char(' '), QLatin1Char(':'), QLatin1Char('.'), QLatin1Char('-')})
        text.replace(c, QLatin1Char('_'));
    return text;
}
