#include "document/itemelements.h"

#include "core/paths.h"
#include "document/documentxml.h"
#include "graph/node.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <iterator>

namespace {

const QString positionAttributeName = QStringLiteral("pos_v12");
const QString legacyPositionAttributeName = QStringLiteral("pos");

// "C:/..." as written on Windows (separators already turned into '/').
bool hasDriveLetter(const QString &path)
{
    return path.size() >= 3 && path.at(0).isLetter() && path.at(0).unicode() < 128 && path.at(1) == QLatin1Char(':')
        && path.at(2) == QLatin1Char('/');
}

bool isStoredAbsolute(const QString &path)
{
    return QDir::isAbsolutePath(path) || hasDriveLetter(path);
}

bool documentHasMoved(const ReadContext &context)
{
    return !context.storedDocumentPath.isEmpty()
        && toWindowsPath(context.storedDocumentPath) != toWindowsPath(context.documentPath);
}

// The path moved from the stored document's place to the document's place now.
// A document saved on Windows names its files with a drive letter; the rest of such
// a path, below the drive the document was on, moves along the same way.
QString rebasedPath(const QString &path, const ReadContext &context)
{
    QString from = toWindowsPath(context.storedDocumentPath);
    QString stored = path;
    if (hasDriveLetter(from)) {
        if (!hasDriveLetter(stored) || stored.at(0).toUpper() != from.at(0).toUpper())
            return QString();
        from = from.mid(2);
        stored = stored.mid(2);
    }
    return rebasePath(stored, from, context.documentPath);
}

// Far beyond any diagram. A damaged document's place out there counts as unreadable:
// the grid's steps would be lost in rounding, and the view cannot scroll that far.
constexpr double positionLimit = 1e9;

bool readPosition(const QDomElement &element, const QString &name, QPointF *position)
{
    QPointF read;
    if (!readPointAttribute(element, name, &read) || std::abs(read.x()) > positionLimit
        || std::abs(read.y()) > positionLimit)
        return false;
    *position = read;
    return true;
}

} // namespace

const ItemContainer savedItemContainers[4] = {{InputNodeType, "inputs", "input"},
                                              {TransformNodeType, "transforms", "transform"},
                                              {OutputNodeType, "outputs", "output"},
                                              {NoteNodeType, "notes", "note"}};

int savedKindRank(const Node *node)
{
    const int kinds = int(std::size(savedItemContainers));
    for (int rank = 0; rank < kinds; ++rank) {
        if (savedItemContainers[rank].nodeType == node->type())
            return rank;
    }
    return kinds;
}

void setPositionAttributes(QDomElement &element, const QPointF &position)
{
    setPointAttribute(element, positionAttributeName, position);
    setLegacyPointAttribute(element, legacyPositionAttributeName, position);
}

QPointF positionAttribute(const QDomElement &element, bool legacyFallback)
{
    QPointF position;
    if (readPosition(element, positionAttributeName, &position))
        return position;
    // The older form holds the same place, and the input order of a two-input
    // transform follows the places: an unreadable pos_v12 (its separator lost in an
    // editor) must not move the item to (0, 0).
    if (legacyFallback && readPosition(element, legacyPositionAttributeName, &position))
        return position;
    return QPointF();
}

bool hasUnreadablePosition(const QDomElement &element, bool legacyFallback)
{
    const bool stored = hasAttributeText(element, positionAttributeName)
        || (legacyFallback && hasAttributeText(element, legacyPositionAttributeName));
    QPointF position;
    return stored && !readPosition(element, positionAttributeName, &position)
        && !(legacyFallback && readPosition(element, legacyPositionAttributeName, &position));
}

QString movedInputPath(const QString &path, const ReadContext &context)
{
    if (path.isEmpty() || !documentHasMoved(context) || QFileInfo::exists(path))
        return path;
    const QString candidate = rebasedPath(path, context);
    return !candidate.isEmpty() && QFileInfo::exists(candidate) ? candidate : path;
}

QString movedOutputPath(const QString &path, const ReadContext &context)
{
    if (path.isEmpty() || !documentHasMoved(context) || !isStoredAbsolute(path)
        || QFileInfo::exists(directoryPart(path)))
        return path;
    const QString candidate = rebasedPath(path, context);
    return !candidate.isEmpty() && QFileInfo::exists(directoryPart(candidate)) ? candidate : path;
}
