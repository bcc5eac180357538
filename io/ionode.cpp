/*
 * Keeps where a node's data lives and in which form, answers questions about both, and looks up
 * such nodes in a scene. The format questions depend on m_fileType alone, the choice of file or
 * clipboard on m_medium alone. Both scene lookups go through ioNodes, which narrows plain nodes to
 * IONode.
 */
#include "io/ionode.h"

#include "core/paths.h"
#include "graph/graphscene.h"
#include "core/filetype.h"
#include "core/options.h"

#include <QDir>

#include <algorithm>

IONode::IONode(int medium, uint id, int fileType, const QString &comment, const QString &alias,
               const QString &location, const QString &worksheet, int delimiter, QChar customDelimiter,
               const QString &encoding)
    : Node(id, comment, alias),
      m_medium(medium),
      m_fileType(fileType),
      m_location(location),
      m_worksheet(worksheet),
      m_delimiter(delimiter),
      m_customDelimiter(customDelimiter),
      m_encoding(encoding)
{
}

IONode::~IONode() = default;

void IONode::setLocation(const QString &path, const QString &worksheet)
{
    m_location = path;
    m_worksheet = worksheet;
}

QString IONode::location(bool withWorksheet) const
{
    const QString path = QDir::toNativeSeparators(m_location);
    // A worksheet name may be set while the type is not an Excel one; it is then left out, so
    // "data.csv" stays as it is.
    if (withWorksheet && !m_worksheet.isEmpty() && isExcelFileType(m_fileType))
        return appendSheetName(path, m_worksheet);
    return path;
}

bool IONode::isFile() const
{
    return m_medium == MediumFile;
}

bool IONode::isClipboard() const
{
    return m_medium == MediumClipboard;
}

bool IONode::isDelimitedText() const
{
    return m_fileType == FileTypeDelimited;
}

bool IONode::isExcel() const
{
    return isExcelFileType(m_fileType);
}

bool IONode::isFixedWidth() const
{
    return m_fileType == FileTypeFixedWidth;
}

bool IONode::isJsonOrXml() const
{
    return m_fileType == FileTypeJson || m_fileType == FileTypeXml;
}

bool IONode::supportsHeader() const
{
    return fileTypeSupportsHeader(m_fileType);
}

bool IONode::supportsComment() const
{
    return fileTypeSupportsComment(m_fileType);
}

QVariantList IONode::toVariantList() const
{
    QVariantList list = Node::toVariantList();
    list << m_fileType << m_location << m_worksheet;
    // Storing the character itself makes a change from custom '|' to custom '#' show up in the
    // list, which the code DelimiterCustom alone would not. Either way it is one entry, so the
    // encoding keeps its position.
    if (m_delimiter == DelimiterCustom)
        list << QVariant(m_customDelimiter);
    else
        list << m_delimiter;
    list << m_encoding;
    return list;
}

QList<IONode *> ioNodes(const QList<Node *> &nodes)
{
    QList<IONode *> result;
    result.reserve(nodes.size());
    for (Node *node : nodes) {
        // The cast gives null for other kinds of node, which are skipped; the rest keep their
        // order.
        if (auto *io = qobject_cast<IONode *>(node))
            result.append(io);
    }
    return result;
}

IONode *lastInputNode(const GraphScene &scene, bool isFile)
{
    IONode *last = nullptr;
    for (IONode *node : ioNodes(scene.inputNodes(false))) {
        // The highest id wins whatever the order of the list: of ids 3, 7 and 5, node 7 is
        // returned.
        if (node->isFile() == isFile && (!last || node->id() > last->id()))
            last = node;
    }
    return last;
}

bool isInputLocation(const GraphScene &scene, const QString &path)
{
    const QList<IONode *> inputs = ioNodes(scene.inputNodes(false));
    // Locations are compared without the worksheet, so a path matches whichever sheet of the
    // workbook an input reads. With no inputs the result is false.
    return std::any_of(inputs.cbegin(), inputs.cend(),
                       [&path](const IONode *node) { return samePath(node->location(false), path); });
}
