#include "document/documentreader.h"

#include "core/paths.h"
#include "document/batchsettingsxml.h"
#include "document/documentfile.h"
#include "document/documentformat.h"
#include "document/documentxml.h"
#include "document/itemelements.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/nodeordering.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

const QString idAttribute = QStringLiteral("id");

// Ids of this size and above are not accepted as stored: counting on from them
// would run out of numbers.
constexpr int idLimit = 1 << 30;

// What an item is called in warnings.
QString kindName(const Node *node)
{
    switch (node->type()) {
    case InputNodeType:
        return QStringLiteral("input");
    case TransformNodeType:
        return QStringLiteral("transform");
    case OutputNodeType:
        return QStringLiteral("output");
    case NoteNodeType:
        return QStringLiteral("note");
    default:
        return QStringLiteral("item");
    }
}

// Type names of transforms that later versions replaced, with the hint to the
// transform that took over.
QString retiredTransformHint(const QString &name)
{
    if (name == QLatin1String("Replace"))
        return QStringLiteral(" - use the newer 'Replace' transform.");
    if (name == QLatin1String("Trim"))
        return QStringLiteral(" - use the newer 'Whitespace' transform.");
    if (name == QLatin1String("Rename"))
        return QStringLiteral(" - use the newer 'Rename' transform.");
    return QString();
}

bool isRetiredTransform(const QString &name)
{
    return !retiredTransformHint(name).isEmpty();
}

// A name as a person may write it: case, spaces and underscores do not count.
QString looseName(const QString &name)
{
    QString loose = name.toLower();
    loose.remove(QLatin1Char(' '));
    loose.remove(QLatin1Char('_'));
    return loose;
}

// For a type name no transform has: the name to store, when the name is how one
// transform is shown or differs from its type name only in how it is written.
QString unknownTransformHint(const QString &name, const QList<Transform *> &prototypes)
{
    const QString loose = looseName(name);
    for (const Transform *prototype : prototypes) {
        if (looseName(prototype->displayName()) == loose || looseName(prototype->typeName()) == loose) {
            return QStringLiteral(" - the type name of the '%1' transform is '%2'.")
                .arg(prototype->displayName(), prototype->typeName());
        }
    }
    return QString();
}

QString occurrencesLine(const QString &name, int count)
{
    return QStringLiteral("'%1' (%2 %3)")
        .arg(name)
        .arg(count)
        .arg(count == 1 ? QStringLiteral("occurrence") : QStringLiteral("occurrences"));
}

// Why a connection read from a document cannot stand; empty when it can.
QString connectionFault(const Node *from, const Node *to)
{
    if (from->maxOutputs() <= 0)
        return QStringLiteral("the %1 takes no outgoing connection").arg(kindName(from));
    if (to->maxInputs() <= 0)
        return QStringLiteral("the %1 takes no incoming connection").arg(kindName(to));
    if (to->hasInputFrom(from))
        return QStringLiteral("the items are already connected");
    if (to->isUpstreamOf(from))
        return QStringLiteral("it would close a cycle");
    if (from->connections(Node::Outgoing).size() >= from->maxOutputs())
        return QStringLiteral("the %1 has no free output").arg(kindName(from));
    const int maxInputs = to->maxInputs();
    if (to->connections(Node::Incoming).size() >= maxInputs) {
        return QStringLiteral("the %1 takes at most %2 %3")
            .arg(kindName(to))
            .arg(maxInputs)
            .arg(maxInputs == 1 ? QStringLiteral("input") : QStringLiteral("inputs"));
    }
    return QString();
}

// The items in the reverse of the order a save writes them, which is the scene's own
// order for a document read as saved. Items stacked on one grid point then move
// apart in the same way whether the document was read as stored (ids repeated or out
// of order) or as saved again.
QList<Node *> lastSavedFirst(QList<Node *> nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node *a, const Node *b) {
        const int rankA = savedKindRank(a);
        const int rankB = savedKindRank(b);
        return rankA != rankB ? rankA > rankB : a->id() > b->id();
    });
    return nodes;
}

// One read of a document into a scene that has just been emptied.
class DocumentLoader
{
public:
    DocumentLoader(GraphScene *scene, const QList<Transform *> &prototypes, const QString &path)
        : m_scene(scene), m_prototypes(prototypes)
    {
        m_context.documentPath = QFileInfo(path).absoluteFilePath();
    }

    void load(const QDomElement &root, DocumentProperties *properties);

private:
    void readMeta(const QDomElement &root, DocumentProperties *properties);
    void reserveIds(const QDomElement &root);
    // The stored id of an item element; -1, reported, when it has none.
    int storedId(const QDomElement &element);
    // The id the item gets: the stored one, or a new one when the stored one is
    // taken or out of range.
    int assignId(const QDomElement &element, int stored);
    void addNode(Node *node, int stored);
    // Every item element of a container, made into an item by make(element, id).
    // legacyPosition: whether the kind also stores its position in the older form.
    template <class Make>
    void readItems(const QDomElement &root, const QString &containerTag, const QString &itemTag,
                   bool legacyPosition, Make make);
    void checkPosition(const QDomElement &element, int stored, bool legacyPosition);
    void readTransforms(const QDomElement &root);
    void readConnections(const QDomElement &root);
    // File inputs and outputs without an alias get one from their file name.
    void giveAliases(QList<IONode *> nodes, bool filesOnly);
    void applyParameterTexts();
    QString warnings() const;

    GraphScene *m_scene;
    const QList<Transform *> &m_prototypes;
    ReadContext m_context;
    bool m_snapToGrid = false;
    // Stored id to the item made for it; the first item of a stored id keeps it.
    QMap<int, Node *> m_nodesByStoredId;
    QSet<int> m_usedIds;
    int m_nextFreeId = 0;
    int m_highestId = -1;
    int m_itemsLeftOut = 0;
    QMap<int, QString> m_skippedTransformNames; // stored id to type name
    QMap<QString, int> m_skippedTransforms; // type name to count
    QMap<int, QStringList> m_inputsLeftOut;
    QList<QPair<TransformNode *, ParameterTexts>> m_parameterTexts;
    QStringList m_problems;
};

void DocumentLoader::load(const QDomElement &root, DocumentProperties *properties)
{
    readMeta(root, properties);
    reserveIds(root);
    readItems(root, QStringLiteral("inputs"), QStringLiteral("input"), true,
              [this](const QDomElement &e, int id) { return inputFromElement(e, id, m_context); });
    giveAliases(ioNodes(m_scene->inputNodes(false)), true);
    readTransforms(root);
    readItems(root, QStringLiteral("outputs"), QStringLiteral("output"), true,
              [this](const QDomElement &e, int id) { return outputFromElement(e, id, m_context); });
    giveAliases(ioNodes(m_scene->outputNodes(false)), false);
    readItems(root, QStringLiteral("notes"), QStringLiteral("note"), false, noteFromElement);
    readConnections(root);
    readBatchSettings(root, &properties->batch, &m_problems);
    // A document saved with the grid on shows its items on it, wherever it stored them.
    m_scene->setSnapToGrid(m_snapToGrid);
    if (m_snapToGrid)
        m_scene->settleNodesOnGrid(lastSavedFirst(m_scene->nodes(false)));
    m_scene->update();
    updateConnectionPaths(m_scene->nodes(false));
    applyParameterTexts();
    Node::nodeIdCounter = qMax(Node::nodeIdCounter, m_highestId + 1);
    properties->warnings = warnings();
    properties->itemsLeftOut = m_itemsLeftOut;
    properties->inputsLeftOut = m_inputsLeftOut;
}

void DocumentLoader::readMeta(const QDomElement &root, DocumentProperties *properties)
{
    const QDomElement meta = firstChildElementByTag(root, QStringLiteral("meta"));
    const QString version = childValueText(meta, QStringLiteral("version"), QString::number(documentFormatVersion));
    bool versionRead = false;
    m_context.version = version.toInt(&versionRead);
    if (!versionRead) {
        // Read as version 0, every upgrade of older documents would rewrite options
        // that this document stores in their current form.
        m_context.version = documentFormatVersion;
        m_problems.append(QStringLiteral("The format version '%1' could not be read; the document was read as "
                                         "version %2.")
                              .arg(version)
                              .arg(documentFormatVersion));
    }
    m_context.storedDocumentPath = toWindowsPath(childValueText(meta, QStringLiteral("doc_path"), QString()));
    properties->version = m_context.version;
    properties->newerVersion = m_context.version > documentFormatVersion;
    properties->locale = childValueText(meta, QStringLiteral("locale"), QString());
    properties->notes = childValueText(meta, QStringLiteral("notes"), QString());
    properties->autoRunOn = childValueInt(meta, QStringLiteral("auto_run_on"), 1) != 0;
    m_snapToGrid = childValueInt(meta, QStringLiteral("snap_to_grid"), 0) != 0;
}

void DocumentLoader::reserveIds(const QDomElement &root)
{
    // New ids for items whose stored id cannot be kept start above every stored id,
    // so that they never take the id of an item read later.
    int highest = -1;
    for (const ItemContainer &container : savedItemContainers) {
        const QDomElement parent = firstChildElementByTag(root, QLatin1String(container.tag));
        for (const QDomElement &element : elementsByTag(parent, QLatin1String(container.itemTag))) {
            const int id = intAttribute(element, idAttribute, -1);
            if (id >= 0 && id < idLimit)
                highest = qMax(highest, id);
        }
    }
    m_nextFreeId = highest + 1;
}

int DocumentLoader::storedId(const QDomElement &element)
{
    const int id = intAttribute(element, idAttribute, -1);
    if (id == -1) {
        ++m_itemsLeftOut;
        m_problems.append(QStringLiteral("An item without a valid id ('%1' element) was left out.").arg(element.tagName()));
    }
    return id;
}

int DocumentLoader::assignId(const QDomElement &element, int stored)
{
    int id = stored;
    if (id < 0 || id >= idLimit) {
        id = m_nextFreeId++;
        m_problems.append(QStringLiteral("The id %1 is out of range; the item ('%2' element) was given the id %3.")
                              .arg(stored)
                              .arg(element.tagName())
                              .arg(id));
    } else if (m_usedIds.contains(id)) {
        id = m_nextFreeId++;
        m_problems.append(QStringLiteral("The id %1 occurs more than once; the later item ('%2' element) was given "
                                         "the id %3, and connections naming %1 go to the first.")
                              .arg(stored)
                              .arg(element.tagName())
                              .arg(id));
    }
    m_usedIds.insert(id);
    m_highestId = qMax(m_highestId, id);
    return id;
}

void DocumentLoader::addNode(Node *node, int stored)
{
    m_scene->addItem(node);
    node->connectToScene(m_scene);
    if (!m_nodesByStoredId.contains(stored))
        m_nodesByStoredId.insert(stored, node);
}

template <class Make>
void DocumentLoader::readItems(const QDomElement &root, const QString &containerTag, const QString &itemTag,
                               bool legacyPosition, Make make)
{
    for (const QDomElement &element : elementsByTag(firstChildElementByTag(root, containerTag), itemTag)) {
        const int stored = storedId(element);
        if (stored == -1)
            continue;
        addNode(make(element, assignId(element, stored)), stored);
        checkPosition(element, stored, legacyPosition);
    }
}

void DocumentLoader::checkPosition(const QDomElement &element, int stored, bool legacyPosition)
{
    // The inputs of a two-input transform are ordered by place: a lost place can
    // change a result.
    if (hasUnreadablePosition(element, legacyPosition)) {
        m_problems.append(QStringLiteral("The position of item %1 ('%2' element) could not be read; the item was "
                                         "placed at 0,0.")
                              .arg(stored)
                              .arg(element.tagName()));
    }
}

void DocumentLoader::readTransforms(const QDomElement &root)
{
    const QDomElement transforms = firstChildElementByTag(root, QStringLiteral("transforms"));
    for (const QDomElement &element : elementsByTag(transforms, QStringLiteral("transform"))) {
        const int stored = storedId(element);
        if (stored == -1)
            continue;
        const QString name = decodedAttribute(element, QStringLiteral("name"), QString());
        const Transform *prototype = prototypeByTypeName(m_prototypes, name);
        if (!prototype) {
            // Reported on their own; their connections go with them, and the items
            // they fed are named to the caller.
            ++m_skippedTransforms[name];
            ++m_itemsLeftOut;
            m_skippedTransformNames.insert(stored, name);
            continue;
        }
        auto *node = new TransformNode(uint(assignId(element, stored)),
                                       decodedAttribute(element, QStringLiteral("comment"), QString()),
                                       prototype->clone());
        node->setPos(positionAttribute(element, true));
        addNode(node, stored);
        checkPosition(element, stored, true);
        m_parameterTexts.append({node, parameterTexts(element)});
    }
}

void DocumentLoader::readConnections(const QDomElement &root)
{
    const QDomElement connections = firstChildElementByTag(root, QStringLiteral("connections"));
    for (const QDomElement &element : elementsByTag(connections, QStringLiteral("connection"))) {
        const int startId = intAttribute(element, QStringLiteral("start_id"), -1);
        const int endId = intAttribute(element, QStringLiteral("end_id"), -1);
        if (startId == -1 || endId == -1) {
            m_problems.append(QStringLiteral("A connection without valid item ids was left out."));
            continue;
        }
        if (m_skippedTransformNames.contains(startId) || m_skippedTransformNames.contains(endId)) {
            const Node *to = m_nodesByStoredId.value(endId);
            if (to && m_skippedTransformNames.contains(startId)) {
                QStringList &names = m_inputsLeftOut[to->id()];
                const QString name = m_skippedTransformNames.value(startId);
                if (!names.contains(name))
                    names.append(name);
            }
            continue;
        }
        const QString dropped = QStringLiteral("The connection from item %1 to item %2 was left out: %3.");
        if (startId == endId) {
            m_problems.append(dropped.arg(startId).arg(endId).arg(QStringLiteral("an item cannot feed itself")));
            continue;
        }
        Node *from = m_nodesByStoredId.value(startId);
        Node *to = m_nodesByStoredId.value(endId);
        if (!from || !to) {
            m_problems.append(dropped.arg(startId).arg(endId).arg(
                QStringLiteral("no item has the id %1").arg(from ? endId : startId)));
            continue;
        }
        const QString fault = connectionFault(from, to);
        if (!fault.isEmpty()) {
            m_problems.append(dropped.arg(startId).arg(endId).arg(fault));
            continue;
        }
        m_scene->addItem(new Connection(from, to));
    }
}

void DocumentLoader::giveAliases(QList<IONode *> nodes, bool filesOnly)
{
    // In document order, so that the first of two files of one name keeps the name.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node *a, const Node *b) { return a->id() < b->id(); });
    for (IONode *node : qAsConst(nodes)) {
        const QString location = node->location(false);
        if ((node->isFile() || !filesOnly) && node->alias().isEmpty() && !location.isEmpty())
            node->setAlias(m_scene->uniqueAlias(location));
    }
}

void DocumentLoader::applyParameterTexts()
{
    for (const auto &entry : qAsConst(m_parameterTexts)) {
        TransformNode *node = entry.first;
        Transform *transform = node->transform();
        if (!transform)
            continue;
        QList<Node *> upstream = node->upstreamNodes();
        if (upstream.size() >= 2)
            sortNodesByY(upstream);
        transform->createParameters(upstream, false);
        for (const ParameterText &stored : entry.second) {
            Parameter *parameter = transform->parameter(stored.key);
            if (!parameter)
                continue;
            parameter->setPendingText(
                upgradedParameterText(transform->typeId(), stored.key, stored.text, m_context.version),
                m_context.version);
            parameter->setPendingBoundColumns(stored.columnNames);
        }
    }
}

QString DocumentLoader::warnings() const
{
    QStringList retired{QStringLiteral("The following deprecated transforms were not added:")};
    QStringList unknown{QStringLiteral("The following unknown transforms were not added:")};
    for (auto it = m_skippedTransforms.constBegin(); it != m_skippedTransforms.constEnd(); ++it) {
        if (isRetiredTransform(it.key()))
            retired.append(occurrencesLine(it.key(), it.value()) + retiredTransformHint(it.key()));
        else
            unknown.append(occurrencesLine(it.key(), it.value()) + unknownTransformHint(it.key(), m_prototypes));
    }
    QStringList blocks;
    for (const QStringList *lines : {&retired, &unknown}) {
        if (lines->size() > 1)
            blocks.append(lines->join(QLatin1Char('\n')));
    }
    if (!m_problems.isEmpty()) {
        blocks.append(QStringLiteral("Parts of the document could not be used as stored:\n")
                      + m_problems.join(QLatin1Char('\n')));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace

bool readDocument(GraphScene *scene, const QString &path, const QList<Transform *> &prototypes,
                  DocumentProperties *properties, QString *errorMessage,
                  const std::function<void()> &resetDocument)
{
    properties->newerVersion = false;
    QDomDocument document;
    if (!loadDocumentDom(path, &document, errorMessage))
        return false;

    *properties = DocumentProperties();
    if (resetDocument)
        resetDocument();
    else
        scene->clear();

    DocumentLoader loader(scene, prototypes, path);
    loader.load(document.documentElement(), properties);
    return true;
}
