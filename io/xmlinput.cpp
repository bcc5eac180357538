#include "io/xmlinput.h"

#include "core/internstring.h"
#include "core/texthelpers.h"
#include "io/readreport.h"
#include "io/recordtable.h"
#include "io/textreadoptions.h"
#include "io/treenode.h"

#include <QSet>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {
// The node types of the XML document model, which the tree keeps.
enum XmlNodeType {
    XmlElement = 1,
    XmlAttribute = 2,
    XmlText = 3,
    XmlCData = 4,
    XmlEntityReference = 5,
    XmlProcessingInstruction = 7,
    XmlComment = 8,
    XmlRoot = -1,
};

bool isXmlWhitespace(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
}

// Builds the tree of one record at a time from the reader's tokens: a node
// directly under the document element is a record, and while an element of a
// record is open the nodes inside it join it.
class RecordBuilder
{
public:
    RecordBuilder(bool trim, bool simplify) : m_trim(trim), m_simplify(simplify) {}

    // An element of a record is open.
    bool inRecord() const { return m_current != nullptr; }
    // A record is complete.
    bool hasRecord() const { return m_root && !m_current; }
    std::unique_ptr<TreeNode> takeRecord() { return std::move(m_root); }

    void startElement(const QXmlStreamReader &reader)
    {
        flushText();
        TreeNode *parent = parentOfNext();
        m_current = new TreeNode(parent, nodeName(parent, reader.qualifiedName().toString(), false), QString(),
                                 XmlElement);
        // Attributes come first, sorted by name.
        QXmlStreamAttributes attributes = reader.attributes();
        std::sort(attributes.begin(), attributes.end(),
                  [](const QXmlStreamAttribute &a, const QXmlStreamAttribute &b) {
                      return a.qualifiedName() < b.qualifiedName();
                  });
        for (const QXmlStreamAttribute &attribute : attributes) {
            new TreeNode(m_current, nodeName(m_current, attribute.qualifiedName().toString(), true),
                         value(attribute.value().toString()), XmlAttribute);
        }
    }

    void endElement()
    {
        flushText();
        QString text = m_current->value();
        internString(m_pool, text);
        m_current->setValue(text);
        TreeNode *parent = m_current->parent();
        m_current = parent->hasParent() ? parent : nullptr;
    }

    // Pieces of text run together until the next markup, as one text node does.
    void characters(const QXmlStreamReader &reader)
    {
        if (reader.isCDATA())
            otherNode(QStringLiteral("#cdata-section"), reader.text().toString(), XmlCData);
        else
            m_text += reader.text();
    }

    void otherNode(const QString &name, const QString &text, int type)
    {
        flushText();
        TreeNode *parent = parentOfNext();
        new TreeNode(parent, nodeName(parent, name, false), value(text), type);
    }

    // Text directly inside the document element, ended by markup, is a record of
    // its own; text of nothing but whitespace is no node at all.
    void endLooseText()
    {
        if (m_current || m_text.isEmpty())
            return;
        const QString text = takeText();
        if (!text.isNull())
            new TreeNode(parentOfNext(), QString(), value(text), XmlText);
    }

private:
    TreeNode *parentOfNext()
    {
        if (m_current)
            return m_current;
        m_root.reset(new TreeNode(nullptr, QString(), QString(), XmlRoot));
        return m_root.get();
    }

    QString takeText()
    {
        QString text;
        text.swap(m_text);
        return isXmlWhitespace(text) ? QString() : text;
    }

    // A text node's text joins the value of its element.
    void flushText()
    {
        if (!m_current || m_text.isEmpty())
            return;
        const QString text = takeText();
        if (!text.isNull())
            m_current->setValue(m_current->value() + cleaned(text));
    }

    // Records are unnamed. A dot always separates levels of a column name, and
    // attribute columns start with "_" while element columns never do.
    QString nodeName(const TreeNode *parent, QString name, bool attribute)
    {
        if (!parent->hasParent())
            return QString();
        name.replace(QLatin1Char('.'), QLatin1Char('-'));
        if (attribute) {
            if (!name.startsWith(QLatin1Char('_')))
                name.prepend(QLatin1Char('_'));
        } else {
            int underscores = 0;
            while (underscores < name.size() && name.at(underscores) == QLatin1Char('_'))
                ++underscores;
            name.remove(0, underscores);
        }
        internString(m_pool, name);
        return name;
    }

    QString cleaned(QString text) const
    {
        if (m_trim)
            text = text.trimmed();
        if (m_simplify)
            whitespaceToSpaces(text);
        return text;
    }

    QString value(const QString &text)
    {
        QString result = cleaned(text);
        internString(m_pool, result);
        return result;
    }

    const bool m_trim;
    const bool m_simplify;
    QSet<QString> m_pool;
    std::unique_ptr<TreeNode> m_root;
    TreeNode *m_current = nullptr;
    QString m_text;
};

bool isTaken(const QStringList &row, int column)
{
    return !row.at(column).isEmpty();
}

// path is the node's namePath joined with dots.
void flattenXmlTree(const TreeNode *node, const QString &path, QList<QStringList> &rows, const TreeFlattening &f)
{
    if (node->id() % 1000 == 0)
        f.reportProgress(node);

    if (!path.isEmpty() || !node->value().isEmpty()) {
        if (f.longLayout) {
            f.table.setInAllRows(rows, f.table.column(path), node->value());
        } else {
            for (QStringList &row : rows)
                f.table.setNumbered(row, path, node->value(), isTaken);
        }
    }

    const QList<TreeNode *> &children = node->children();
    if (!f.longLayout) {
        for (const TreeNode *child : children)
            flattenXmlTree(child, joinPath(path, child->name()), rows, f);
        return;
    }
    // Long: children of one name multiply the rows, one copy per child, the last
    // of the document first.
    QStringList names;
    QHash<QString, QVector<const TreeNode *>> groups;
    for (const TreeNode *child : children) {
        auto it = groups.find(child->name());
        if (it == groups.end()) {
            names.append(child->name());
            it = groups.insert(child->name(), {});
        }
        it->prepend(child);
    }
    for (const QString &name : names) {
        const QVector<const TreeNode *> &group = groups.value(name);
        const QString childPath = joinPath(path, name);
        if (group.size() == 1) {
            flattenXmlTree(group.first(), childPath, rows, f);
            continue;
        }
        multiplyRows(rows, group, [&](const TreeNode *child, QList<QStringList> &copy) {
            flattenXmlTree(child, childPath, copy, f);
            // Repeated elements multiply rows: let the memory guard see them grow.
            reportFraction(f.report, f.from);
        });
    }
}
}

bool parseXml(const QString &text, const TextReadOptions &options, Dataset &dataset, ReadReport &report)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    const double length = qMax(1, text.size());
    RecordBuilder builder(options.trimWhitespace, options.simplifyWhitespace);
    RecordTable table;
    int depth = 0; // of open elements, the document element included
    qint64 recordStart = 0;

    // Each record is flattened as soon as it is complete, so that only one
    // record's tree is alive at a time.
    const auto flattenRecord = [&]() {
        const std::unique_ptr<TreeNode> root = builder.takeRecord();
        const qint64 recordEnd = reader.characterOffset();
        QList<QStringList> rows{QStringList()};
        const TreeFlattening flattening{table, options.jsonArraysAsRows != 0, report, recordStart / length,
                                        (recordEnd - recordStart) / length};
        flattenXmlTree(root.get(), QString(), rows, flattening);
        table.appendRows(rows);
        recordStart = recordEnd;
    };

    resetTreeNodeCount();
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (depth == 0) {
            // Only the document element counts; what stands around it takes no part.
            if (token == QXmlStreamReader::StartElement) {
                depth = 1;
                recordStart = reader.characterOffset();
            }
            continue;
        }
        if (token != QXmlStreamReader::Characters || reader.isCDATA()) {
            builder.endLooseText();
            if (builder.hasRecord())
                flattenRecord();
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++depth > MaxXmlDepth)
                reader.raiseError(QStringLiteral("too deeply nested document"));
            else
                builder.startElement(reader);
            break;
        case QXmlStreamReader::EndElement:
            if (--depth >= 1)
                builder.endElement();
            break;
        case QXmlStreamReader::Characters:
            builder.characters(reader);
            break;
        case QXmlStreamReader::Comment:
            builder.otherNode(QStringLiteral("#comment"), reader.text().toString(), XmlComment);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            builder.otherNode(reader.processingInstructionTarget().toString(),
                              reader.processingInstructionData().toString(), XmlProcessingInstruction);
            break;
        case QXmlStreamReader::EntityReference:
            builder.otherNode(reader.name().toString(), QString(), XmlEntityReference);
            break;
        default:
            break;
        }
        if (builder.hasRecord())
            flattenRecord();
    }

    if (reader.hasError()) {
        report.warnings.append(QStringLiteral("Error parsing XML: %1 at line %2 column %3")
                                   .arg(reader.errorString())
                                   .arg(reader.lineNumber())
                                   .arg(reader.columnNumber()));
        return false;
    }
    table.moveInto(dataset, options.ignoreEmptyRows);
    return true;
}
