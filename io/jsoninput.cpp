#include "io/jsoninput.h"

#include "core/dataset.h"
#include "core/internstring.h"
#include "core/texthelpers.h"
#include "io/jsonnumbertext.h"
#include "io/readreport.h"
#include "io/recordtable.h"
#include "io/textreadoptions.h"
#include "io/treenode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QSet>
#include <QVariant>

#include <memory>

namespace {
// Node types: those of QJsonValue, and -1 for roots and record containers.
enum JsonNodeType { JsonNull = 0, JsonBool, JsonDouble, JsonString, JsonArray, JsonObject, JsonContainer = -1 };

struct TreeBuilding
{
    bool unnamedArrayItems;
    bool trim;
    bool simplify;
    QSet<QString> pool;
    // Numbers follow the locale's number format, so that they read back as numbers.
    QLocale locale;

    // Names and values trimmed and simplified as the options ask, and interned.
    QString text(QString text)
    {
        if (trim)
            text = text.trimmed();
        if (simplify)
            whitespaceToSpaces(text);
        internString(pool, text);
        return text;
    }

    // A number as the file writes it ("2.50", "1E5", all the digits of a long
    // integer), in the locale's symbols.
    QString writtenNumber(QString written) const
    {
        const QChar point = locale.decimalPoint();
        const QChar minus = locale.negativeSign();
        const QChar plus = locale.positiveSign();
        const ushort zero = locale.zeroDigit().unicode();
        if (point == QLatin1Char('.') && minus == QLatin1Char('-') && plus == QLatin1Char('+') && zero == '0')
            return written;
        for (QChar &c : written) {
            if (c == QLatin1Char('.'))
                c = point;
            else if (c == QLatin1Char('-'))
                c = minus;
            else if (c == QLatin1Char('+'))
                c = plus;
            else if (c.isDigit())
                c = QChar(ushort(zero + c.unicode() - '0'));
        }
        return written;
    }

    // A number the parser holds exactly (a short integer, or a lenient form such
    // as ".5") in the locale's format without group separators; every other number
    // comes marked with its text.
    QString number(const QJsonValue &value) const
    {
        QString text;
        const QVariant number = value.toVariant();
        if (number.type() == QVariant::LongLong) {
            text = locale.toString(number.toLongLong());
        } else {
            const double d = value.toDouble();
            const double magnitude = qAbs(d);
            // Plain digits where they stay short, an exponent for the very large and small.
            const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
            text = locale.toString(d, plain ? 'f' : 'e', QLocale::FloatingPointShortest);
        }
        text.remove(locale.groupSeparator());
        return text;
    }
};

// Members of an object go in three passes: values, then objects, then arrays, so
// that in layout Long a record's plain values are in every row its arrays make.
int memberPass(const QJsonValue &value)
{
    if (value.isObject())
        return 1;
    return value.isArray() ? 2 : 0;
}

void jsonValueToTree(const QJsonValue &value, const QString &name, TreeNode *parent, TreeBuilding &building)
{
    switch (value.type()) {
    case QJsonValue::Null:
        // A missing value: an empty cell, as the transforms and the writers take one.
        new TreeNode(parent, name, QString(), JsonNull);
        return;
    case QJsonValue::Bool: {
        const QString text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        new TreeNode(parent, name, building.text(text), JsonBool);
        return;
    }
    case QJsonValue::Double:
        new TreeNode(parent, name, building.text(building.number(value)), JsonDouble);
        return;
    case QJsonValue::String: {
        QString text = value.toString();
        if (unmarkJsonString(text))
            new TreeNode(parent, name, building.text(building.writtenNumber(text)), JsonDouble);
        else
            new TreeNode(parent, name, building.text(text), JsonString);
        return;
    }
    case QJsonValue::Array: {
        auto *node = new TreeNode(parent, name, QString(), JsonArray);
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            const QString itemName = building.unnamedArrayItems ? QString() : building.text(QString::number(i));
            jsonValueToTree(array.at(i), itemName, node, building);
        }
        return;
    }
    case QJsonValue::Object: {
        auto *node = new TreeNode(parent, name, QString(), JsonObject);
        const QJsonObject object = value.toObject();
        for (int pass = 0; pass < 3; ++pass) {
            for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                if (memberPass(it.value()) != pass)
                    continue;
                QString key = it.key();
                // A dot always separates levels of a column name.
                key.replace(QLatin1Char('.'), QLatin1Char('-'));
                jsonValueToTree(it.value(), building.text(key), node, building);
            }
        }
        return;
    }
    default:
        return;
    }
}

// A column path: the names from the record down to a node, joined with dots. A
// member named "" is a part of its own, so that {"x": 1} and {"": {"x": 2}} give
// the columns x and .x, as the writer names them; an array item in layout Long
// has no name and adds no part.
struct ColumnPath
{
    QString text;
    bool hasParts = false;

    ColumnPath below(const QString &name) const
    {
        if (!hasParts)
            return {name, true};
        return {text + QLatin1Char('.') + name, true};
    }
};

void flattenTree(const TreeNode *node, int depth, const ColumnPath &path, QList<QStringList> &rows,
                 const TreeFlattening &flattening)
{
    if (node->id() % 1000 == 0)
        flattening.reportProgress(node);
    const auto childPath = [&](const TreeNode *child) {
        // Nothing names the members of a record object, nor anything down to depth 1.
        if (depth + 1 <= 1 || (child->type() == JsonObject && depth + 1 == 2))
            return ColumnPath();
        if (child->name().isEmpty() && node->type() != JsonObject)
            return path;
        return path.below(child->name());
    };

    switch (node->type()) {
    case JsonNull:
    case JsonBool:
    case JsonDouble:
    case JsonString:
        flattening.table.setInAllRows(rows, flattening.table.column(path.text), node->value());
        return;
    case JsonArray:
        if (flattening.longLayout) {
            if (!node->hasChildren())
                return;
            multiplyRows(rows, node->children(), [&](const TreeNode *child, QList<QStringList> &copy) {
                flattenTree(child, depth + 1, childPath(child), copy, flattening);
                // Nested arrays multiply rows: let the memory guard see them grow.
                flattening.reportProgress(child);
            });
        } else {
            for (const TreeNode *child : node->children())
                flattenTree(child, depth + 1, childPath(child), rows, flattening);
        }
        return;
    default:
        if (depth == 2) {
            // An object at depth 2 is a record of its own.
            QList<QStringList> own{QStringList()};
            if (!node->name().isEmpty())
                flattening.table.setInAllRows(own, flattening.table.column(QStringLiteral("_ObjectName_")),
                                              node->name());
            for (const TreeNode *child : node->children())
                flattenTree(child, depth + 1, childPath(child), own, flattening);
            rows += own;
        } else {
            for (const TreeNode *child : node->children())
                flattenTree(child, depth + 1, childPath(child), rows, flattening);
        }
        return;
    }
}

// The document of a JSON text, its numbers marked with their written text.
QJsonDocument parseJsonText(const QString &text, QJsonParseError &error)
{
    QByteArray utf8 = text.toUtf8();
    const bool marked = markNumberTexts(utf8);
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    // The error is told at its offset in the text as written.
    if (marked && error.error != QJsonParseError::NoError)
        QJsonDocument::fromJson(text.toUtf8(), &error);
    return document;
}

// One record: value added under container (a root or an array's record
// container) and flattened into rows of its own, appended to the table.
void readRecord(const QJsonValue &value, TreeNode *container, TreeBuilding &building, RecordTable &table,
                bool longLayout, const ReadReport &report, double from, double span)
{
    jsonValueToTree(value, QString(), container, building);
    // An object in a top-level array starts its own row, as any object at that
    // depth does; the container's row would only stand empty before it.
    const bool ownRow = value.isObject() && container->depth() == 1;
    QList<QStringList> rows;
    if (!ownRow)
        rows.append(QStringList());
    const TreeFlattening flattening{table, longLayout, report, from, span};
    flattenTree(container, container->depth(), ColumnPath(), rows, flattening);
    table.appendRows(rows);
}

bool parseJsonLines(const QString &text, TreeBuilding &building, RecordTable &table, bool longLayout,
                    ReadReport &report)
{
    const QStringList lines = splitLines(text, false);
    int kept = 0;
    for (const QString &line : lines)
        kept += line.isEmpty() ? 0 : 1;
    bool read = false;
    int done = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        // JSON text sequences start each record with a record separator.
        if (line.startsWith(QChar(0x1e)))
            line.remove(0, 1);
        QJsonParseError error;
        const QJsonDocument document = parseJsonText(line, error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            // Counted in the text's own lines, blank ones included, as an editor shows them.
            const bool parsed = error.error == QJsonParseError::NoError;
            report.warnings.append(QStringLiteral("Error parsing JSON lines: at line %1 offset %2: %3.")
                                       .arg(i + 1)
                                       .arg(parsed ? 0 : error.offset)
                                       .arg(parsed ? QStringLiteral("object expected") : error.errorString()));
            return false;
        }
        const std::unique_ptr<TreeNode> root(new TreeNode(nullptr, QString(), QString(), JsonContainer));
        readRecord(document.object(), root.get(), building, table, longLayout, report, double(done) / kept,
                   1.0 / kept);
        ++done;
        read = true;
    }
    return read;
}
}

bool parseJson(const QString &text, const TextReadOptions &options, Dataset &dataset, ReadReport &report)
{
    if (text.size() > MaxJsonTextLength) {
        report.failTooBig();
        return false;
    }
    resetTreeNodeCount();
    const bool longLayout = options.jsonArraysAsRows != 0;
    TreeBuilding building{longLayout, options.trimWhitespace, options.simplifyWhitespace, {}, QLocale()};
    RecordTable table;
    bool ok = false;

    QJsonParseError error;
    QJsonDocument document = parseJsonText(text, error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject()) {
            const std::unique_ptr<TreeNode> root(new TreeNode(nullptr, QString(), QString(), JsonContainer));
            readRecord(document.object(), root.get(), building, table, longLayout, report, 0.0, 1.0);
            ok = true;
        } else if (document.isArray()) {
            const QJsonArray array = document.array();
            document = QJsonDocument();
            const std::unique_ptr<TreeNode> root(new TreeNode(nullptr, QString(), QString(), JsonContainer));
            const int n = array.size();
            for (int i = 0; i < n; ++i) {
                reportFraction(report, double(i) / n);
                // Each record's tree goes once it is flattened, so that only one is
                // alive at a time.
                const std::unique_ptr<TreeNode> container(
                    new TreeNode(root.get(), QString(), QString(), JsonContainer));
                readRecord(array.at(i), container.get(), building, table, longLayout, report, double(i) / n,
                           1.0 / n);
            }
            ok = true;
        } else {
            report.warnings.append(QStringLiteral("Array or object expected at top-level in JSON"));
        }
    } else if (error.error == QJsonParseError::IllegalValue || error.error == QJsonParseError::GarbageAtEnd) {
        ok = parseJsonLines(text, building, table, longLayout, report);
    } else {
        QString warning = QStringLiteral("Error parsing JSON: %1").arg(error.errorString());
        if (error.offset > 0)
            warning += QStringLiteral(" at offset %1").arg(error.offset);
        report.warnings.append(warning + QLatin1Char('.'));
    }

    if (ok)
        table.moveInto(dataset, options.ignoreEmptyRows);
    return ok;
}
