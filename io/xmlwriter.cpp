#include "io/xmlwriter.h"

#include "core/dataset.h"
#include "io/blockwriter.h"
#include "io/columntree.h"
#include "io/treenode.h"
#include "io/xmlnames.h"
#include "core/options.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTextCodec>
#include <QVector>

#include <memory>

namespace {
const QChar Replacement(0xfffd);

enum class XmlPart { Content, Attribute };

// Appends the text escaped for its place in the document. Characters XML 1.0
// cannot hold even as references become U+FFFD and are counted in *replaced. Line
// breaks and tabs in attribute values, and carriage returns anywhere, are written
// as references, since a reader would otherwise turn them into spaces or drop them.
void appendXml(QString &out, const QString &text, XmlPart part, int *replaced)
{
    const int size = text.size();
    const QChar *data = text.constData();
    for (int i = 0; i < size; ++i) {
        const QChar c = data[i];
        const ushort u = c.unicode();
        switch (u) {
        case '&':
            out += QLatin1String("&amp;");
            continue;
        case '<':
            out += QLatin1String("&lt;");
            continue;
        case '>':
            out += QLatin1String("&gt;");
            continue;
        case '"':
            out += QLatin1String("&quot;");
            continue;
        case '\'':
            out += QLatin1String("&apos;");
            continue;
        case '\r':
            out += QLatin1String("&#13;");
            continue;
        case '\n':
            if (part == XmlPart::Attribute)
                out += QLatin1String("&#10;");
            else
                out += c;
            continue;
        case '\t':
            if (part == XmlPart::Attribute)
                out += QLatin1String("&#9;");
            else
                out += c;
            continue;
        default:
            break;
        }
        bool valid = u >= 0x20 && u != 0xfffe && u != 0xffff;
        if (c.isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            out += c;
            out += data[++i];
            continue;
        }
        if (c.isSurrogate())
            valid = false;
        if (valid) {
            out += c;
        } else {
            out += Replacement;
            if (replaced)
                ++*replaced;
        }
    }
}

// The name as the writer means it: leading '!' dropped and spaces as '-'.
QString intendedName(const QString &text)
{
    int bangs = 0;
    while (bangs < text.size() && text.at(bangs) == QLatin1Char('!'))
        ++bangs;
    QString name = text.mid(bangs);
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name;
}

QString xmlName(const QString &text)
{
    return validXmlName(intendedName(text));
}

QString xmlText(const QString &text, XmlPart part, int *replaced)
{
    QString escaped;
    appendXml(escaped, text, part, replaced);
    return escaped;
}

// The lines of a text written as it stands (above and below the root's start tag).
QStringList textLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

struct XmlWriting
{
    BlockWriter &out;
    int indent;
    QString end;
    QStringList *warnings;
    QStringList columnNames;
    QSet<int> warnedColumns;
    int replaced = 0;
    // Tags and indentations are the same from row to row: made once each.
    QHash<QString, QString> tags;
    QStringList indents;

    const QString &spaces(int depth)
    {
        while (indents.size() <= depth)
            indents.append(QString(indents.size() * indent, QLatin1Char(' ')));
        return indents.at(depth);
    }

    const QString &tagOf(const QString &name)
    {
        auto it = tags.constFind(name);
        if (it == tags.constEnd())
            it = tags.insert(name, xmlName(name));
        return *it;
    }

    void writeLines(const QString &text, int depth)
    {
        if (text.isEmpty())
            return;
        for (const QString &line : textLines(text))
            out << spaces(depth) << line << end;
    }

    // Says it once per column.
    void warnColumn(int column, const QString &text)
    {
        if (!warnings || column < 0 || warnedColumns.contains(column))
            return;
        warnedColumns.insert(column);
        warnings->append(text);
    }

    void warnValueAttribute(const TreeNode *node, const QString &name)
    {
        const int column = node->columnIndex().value();
        warnColumn(column, QStringLiteral("Column '%1' has nested columns beside it: its values are written in the "
                                          "attribute '%2' of '%1'.")
                               .arg(columnNames.value(column), name));
    }

    // Columns that come to one attribute of one element: the later one's values
    // replace the earlier one's. Known from the names alone, so said before the rows.
    void warnSharedAttributes()
    {
        QSet<QString> groups; // the paths of the groups, parts joined by U+001F
        QVector<QStringList> parts;
        for (const QString &name : qAsConst(columnNames)) {
            parts.append(columnNameParts(name));
            for (int i = 1; i < parts.last().size(); ++i)
                groups.insert(QStringList(parts.last().mid(0, i)).join(QChar(0x1f)));
        }
        QHash<QString, int> attributes; // the group's path and the attribute's name -> column
        for (int c = 0; c < parts.size(); ++c) {
            const QStringList &p = parts.at(c);
            if (!p.last().startsWith(QLatin1Char('_')) || groups.contains(p.join(QChar(0x1f))))
                continue;
            const QString name = tagOf(p.last().mid(1));
            const QString key = QStringList(p.mid(0, p.size() - 1)).join(QChar(0x1f)) + QChar(0x1e) + name;
            const auto taken = attributes.constFind(key);
            if (taken != attributes.constEnd()) {
                warnColumn(c, QStringLiteral("Columns '%1' and '%2' are both written as the attribute '%3' of one "
                                             "element: only the values of '%2' are kept.")
                                  .arg(columnNames.at(taken.value()), columnNames.at(c), name));
            }
            attributes.insert(key, c);
        }
    }

    static bool isAttribute(const TreeNode *child)
    {
        return !child->hasChildren() && child->name().startsWith(QLatin1Char('_'));
    }

    void appendTag(QString &text, const QString &tag, bool closing)
    {
        text += QLatin1Char('<');
        if (closing)
            text += QLatin1Char('/');
        text += tag;
        text += QLatin1Char('>');
    }

    // A node without children writes nothing: its parent writes it as a leaf or an
    // attribute. Attributes come in order of their names, then the plain fields,
    // then the nested groups.
    void writeElement(const TreeNode *node, const QString &above, const QString &below)
    {
        if (!node->hasChildren())
            return;
        const int depth = node->depth();
        const QString tag = tagOf(node->name());
        QMap<QString, QString> attributes; // allocates only when there are some
        bool hasElements = false;
        for (const TreeNode *child : node->children()) {
            if (!isAttribute(child)) {
                hasElements = true;
                continue;
            }
            const QString &name = tagOf(child->name().mid(1));
            const QString value = xmlText(child->value(), XmlPart::Attribute, &replaced);
            if (!value.isEmpty())
                attributes.insert(name, value);
        }
        if (hasElements && !node->value().isEmpty()) {
            QString name = QStringLiteral("value");
            while (attributes.contains(name))
                name.prepend(QLatin1Char('_'));
            attributes.insert(name, xmlText(node->value(), XmlPart::Attribute, &replaced));
            warnValueAttribute(node, name);
        }

        if (attributes.isEmpty()) {
            writeLines(above, depth);
            QString &text = out.block();
            text += spaces(depth);
            appendTag(text, tag, false);
            if (!hasElements && !node->value().isEmpty()) {
                // Only unwritten attributes beside a value: the value stays.
                appendXml(text, node->value(), XmlPart::Content, &replaced);
                appendTag(text, tag, true);
                text += end;
                out.written();
                return;
            }
            text += end;
            writeLines(below, depth + 1);
        } else {
            QString &text = out.block();
            text += spaces(depth);
            text += QLatin1Char('<');
            text += tag;
            for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
                text += QLatin1Char(' ');
                text += it.key();
                text += QLatin1String("=\"");
                text += it.value();
                text += QLatin1Char('"');
            }
            if (!hasElements) {
                if (node->value().isEmpty()) {
                    text += QLatin1String("/>");
                } else {
                    text += QLatin1Char('>');
                    appendXml(text, node->value(), XmlPart::Content, &replaced);
                    appendTag(text, tag, true);
                }
                text += end;
                out.written();
                return;
            }
            text += QLatin1Char('>');
            text += end;
        }
        writeBody(node);
        QString &text = out.block();
        text += spaces(depth);
        appendTag(text, tag, true);
        text += end;
        out.written();
    }

    // The plain fields, then the nested groups.
    void writeBody(const TreeNode *node)
    {
        const QString &inner = spaces(node->depth() + 1);
        for (const TreeNode *leaf : node->children()) {
            if (leaf->hasChildren() || isAttribute(leaf))
                continue;
            const QString &tag = tagOf(leaf->name());
            QString &text = out.block();
            text += inner;
            appendTag(text, tag, false);
            appendXml(text, leaf->value(), XmlPart::Content, &replaced);
            appendTag(text, tag, true);
            text += end;
            out.written();
        }
        for (const TreeNode *branch : node->children()) {
            if (branch->hasChildren())
                writeElement(branch, QString(), QString());
        }
    }
};

// Names the row node after the first part of rowName; each further part nests the
// row's fields one element deeper.
void nameRow(TreeNode *row, const QStringList &parts)
{
    row->setName(parts.first());
    TreeNode *current = row;
    for (int i = 1; i < parts.size(); ++i) {
        const QList<TreeNode *> fields = current->takeChildren();
        auto *inner = new TreeNode(current, parts.at(i), QString(), -1);
        inner->appendChildren(fields);
        current = inner;
    }
}

QString commentText(const QString &comment, int *replaced)
{
    // Two hyphens may not stand together inside a comment, nor one at its end.
    QString text = xmlText(comment, XmlPart::Content, replaced);
    while (text.contains(QLatin1String("--")))
        text.replace(QLatin1String("--"), QLatin1String("- -"));
    if (text.endsWith(QLatin1Char('-')))
        text += QLatin1Char(' ');
    return text;
}

// Why the name, as the writer means it, is no XML name; empty when it is one.
QString xmlNameProblem(const QString &intended)
{
    if (intended.isEmpty())
        return QStringLiteral("empty name");
    if (!isXmlNameStartChar(intended.at(0)))
        return QStringLiteral("doesn't start with a letter");
    for (int i = 1; i < intended.size(); ++i) {
        if (isXmlNameChar(intended.at(i)))
            continue;
        const bool pair = intended.at(i).isHighSurrogate() && i + 1 < intended.size()
            && intended.at(i + 1).isLowSurrogate();
        return QStringLiteral("invalid character '%1'").arg(intended.mid(i, pair ? 2 : 1));
    }
    return QString();
}

// The warning for a dotted name with a part that is no XML name, saying how it is
// written; empty when every part is one. With attributes, a last part starting
// with '_' is an attribute named by the rest.
QString xmlNamesWarning(const QString &subject, const QStringList &parts, bool attributes)
{
    QString reason;
    QStringList written;
    for (int i = 0; i < parts.size(); ++i) {
        const bool attribute = attributes && i == parts.size() - 1 && parts.at(i).startsWith(QLatin1Char('_'));
        const QString intended = intendedName(attribute ? parts.at(i).mid(1) : parts.at(i));
        if (reason.isEmpty())
            reason = xmlNameProblem(intended);
        written.append(attribute ? QLatin1Char('_') + validXmlName(intended) : validXmlName(intended));
    }
    if (reason.isEmpty())
        return QString();
    return QStringLiteral("%1 invalid as an XML tag: %2. Written as '%3'.")
        .arg(subject, reason, written.join(QLatin1Char('.')));
}
}

QString xmlNameOrContent(const QString &text, bool content)
{
    return content ? xmlText(text, XmlPart::Content, nullptr) : xmlName(text);
}

void writeXml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec,
              const QString &aboveRoot, const QString &rootName, const QString &belowRoot, const QString &rowName,
              int indent, const QString &comment, bool removeEmpty, int lineEnding, QStringList *warnings,
              const WriteProgress &progress, EncodingIssues *issues)
{
    const QString end = lineEndingText(lineEnding);
    int replaced = 0;
    {
        BlockWriter out(stream, bom, codec, issues);
        // The encoding declared is the one the stream writes in.
        const QString encoding = stream.codec() ? QString::fromLatin1(stream.codec()->name()) : codec;
        XmlWriting writing{out, qMax(0, indent), end, warnings, dataset.columnNames(), {}, 0, {}, {}};
        writing.warnSharedAttributes();
        out << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(encoding) << end;
        if (!comment.isEmpty())
            out << QLatin1String("<!--") << commentText(comment, &replaced) << QLatin1String("-->") << end;

        // The elements of the root name, outermost first; the last holds the rows.
        const QStringList rootParts = rootName.split(QLatin1Char('.'));
        const std::unique_ptr<TreeNode> outermost(new TreeNode(nullptr, rootParts.first(), QString(), -1));
        QList<TreeNode *> chain{outermost.get()};
        for (int i = 1; i < rootParts.size(); ++i)
            chain.append(new TreeNode(chain.last(), rootParts.at(i), QString(), -1));
        TreeNode *root = chain.last();
        const auto open = [&](const TreeNode *node) {
            const bool outer = node == outermost.get();
            writing.writeLines(outer ? aboveRoot : QString(), node->depth());
            out << writing.spaces(node->depth()) << QLatin1Char('<') << writing.tagOf(node->name())
                << QLatin1Char('>') << end;
            writing.writeLines(outer ? belowRoot : QString(), node->depth() + 1);
        };
        const auto close = [&](const TreeNode *node) {
            out << writing.spaces(node->depth()) << QLatin1String("</") << writing.tagOf(node->name())
                << QLatin1Char('>') << end;
        };

        // With columns every row that is written holds elements, so the root's start
        // tag is written with the first of them and each row is written and dropped
        // in turn. Without columns the rows are kept and written as leaves.
        const bool streaming = dataset.hasColumns();
        const ColumnTree columns(dataset);
        const QStringList rowParts = rowName.split(QLatin1Char('.'));
        bool opened = false;
        const int rowCount = dataset.rowCount();
        const int every = writeRowsPerReport(dataset.columnCount());
        for (int r = 0; r < rowCount; ++r) {
            reportWriteProgress(progress, r, rowCount, every);
            TreeNode *row = columns.addRow(root, dataset.rowView(RowIndex(r)));
            if (removeEmpty && removeEmptyLeaves(row))
                continue;
            nameRow(row, rowParts);
            if (!streaming)
                continue;
            if (!opened) {
                for (const TreeNode *node : chain)
                    open(node);
                opened = true;
            }
            writing.writeElement(row, QString(), QString());
            delete row;
        }
        if (!opened && root->hasChildren()) {
            writing.writeElement(outermost.get(), aboveRoot, belowRoot);
        } else if (!opened) {
            // A document needs its root element even when no row is written: the
            // elements of the root name, the innermost one empty.
            chain.removeLast();
            for (const TreeNode *node : chain)
                open(node);
            if (root == outermost.get() && !belowRoot.isEmpty()) {
                open(root);
                close(root);
            } else {
                writing.writeLines(root == outermost.get() ? aboveRoot : QString(), root->depth());
                const QString &tag = writing.tagOf(root->name());
                out << writing.spaces(root->depth()) << QLatin1Char('<') << tag << QLatin1String("></") << tag
                    << QLatin1Char('>') << end;
            }
            opened = true;
        }
        if (opened) {
            for (int i = chain.size() - 1; i >= 0; --i)
                close(chain.at(i));
        }
        replaced += writing.replaced;
    }
    stream.flush();
    if (replaced > 0 && warnings) {
        warnings->append(QStringLiteral("%1 character(s) that XML cannot hold were replaced with '%2'.")
                             .arg(replaced)
                             .arg(Replacement));
    }
}

QString checkXmlTagName(const QString &columnName)
{
    const QStringList parts = columnNameParts(columnName);
    const QString warning = xmlNamesWarning(QStringLiteral("Column name '%1'").arg(columnName), parts, true);
    if (!warning.isEmpty())
        return warning;
    // Reserved, yet every reader takes it.
    if (!parts.first().startsWith(QLatin1Char('_'))
        && intendedName(parts.first()).startsWith(QLatin1String("xml"), Qt::CaseInsensitive)) {
        return QStringLiteral("Column name '%1' invalid as an XML tag: starts with 'xml'.").arg(columnName);
    }
    return QString();
}

QString checkXmlElementName(const QString &option, const QString &name)
{
    return xmlNamesWarning(QStringLiteral("%1 '%2'").arg(option, name), name.split(QLatin1Char('.')), false);
}
