#include "transforms/merge/transformstack.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/parameter.h"

#include <QHash>
#include <QMap>
#include <QVector>

#include <algorithm>

namespace {
const QString alignKey = QStringLiteral("Align_Cols");
const QString onlyFirstKey = QStringLiteral("Only_First_Cols");
const QString separatorsKey = QStringLiteral("Add_Separators");
const QString separatorValueKey = QStringLiteral("User_Defined_Row_Value");

// Entries of "Align_Cols".
constexpr int ByHeaderName = 0;
constexpr int ByColumnNumber = 1;

// Lines each message list takes; a full list ends with "...etc".
constexpr int MaxMessageLines = 1000;

// The ways column names are compared, tried in this order.
enum NameLevel { ExactName, IgnoreCase, IgnoreSpaces, IgnoreCaseAndSpaces, LevelCount };

QString nameAt(const QString &name, int level)
{
    switch (level) {
    case IgnoreCase:
        return name.toLower();
    case IgnoreSpaces:
        return name.trimmed();
    case IgnoreCaseAndSpaces:
        return name.trimmed().toLower();
    default:
        return name;
    }
}

QString number(int value)
{
    return QString::number(value);
}

QString count(int value)
{
    return intToString(value, true);
}

// A message list that takes lines until it is full. A line is only built while it
// is taken, so that many or wide inputs cost nothing more once the list is full.
class CappedLines
{
public:
    bool isFull() const { return m_lines.size() >= MaxMessageLines; }

    template <typename MakeLine>
    void add(MakeLine makeLine)
    {
        if (!isFull())
            m_lines.append(makeLine());
    }

    // The lines, followed by "\n...etc" when the list filled up.
    QStringList finished() const
    {
        QStringList lines = m_lines;
        if (isFull())
            lines.append(QStringLiteral("\n...etc"));
        return lines;
    }

private:
    QStringList m_lines;
};

// The result's columns by name at each level, each name leading to its columns in
// ascending order.
class NameIndex
{
public:
    void add(const QString &name, int column)
    {
        for (int level = 0; level < LevelCount; ++level)
            m_columns[level][nameAt(name, level)].append(column);
    }

    const QVector<int> *columns(int level, const QString &name) const
    {
        const auto it = m_columns[level].constFind(name);
        return it == m_columns[level].cend() ? nullptr : &it.value();
    }

private:
    QHash<QString, QVector<int>> m_columns[LevelCount];
};

// What one input left out of the result's columns, by header name.
struct MergedInput
{
    // The result's column count before the input was merged.
    int columnsBefore = 0;
    // The result's columns it filled, ascending.
    QVector<int> taken;
};
} // namespace

// One execution: the result grows input by input. Every step costs in proportion
// to the cells it adds (and the columns of the input), never to the inputs before
// it, so that stacking many inputs stays linear.
class TransformStack::Run
{
public:
    Run(TransformStack &owner, const QList<Node *> &inputs, bool byName, bool onlyFirst, bool separators)
        : m_owner(owner), m_inputs(inputs), m_byName(byName), m_onlyFirst(onlyFirst), m_separators(separators),
          m_merged(inputs.size())
    {
    }

    Dataset stack(const QString &separatorValue)
    {
        const int n = m_inputs.size();
        for (int i = 0; i < n; ++i) {
            emit m_owner.processed(double(i) / n);
            m_infos.add([&] { return QStringLiteral("Input %1 (%2):").arg(number(i + 1), describe(i)); });
            const Dataset &in = *m_inputs.at(i)->dataset();
            if (m_result.hasNoColumns())
                addBase(in);
            else if (in.hasColumns() && m_byName)
                mergeByName(i, in);
            else if (in.hasColumns())
                mergeByNumber(i, in);
            if (m_byName)
                reportDuplicateNames(i, in);
            m_infos.add([] { return QString(); });
        }
        fillSeparators(separatorValue);
        if (m_byName)
            reportMissingColumns();
        else
            reportNarrowInputs();
        m_result.clearDuplicateColumnRefs();
        return std::move(m_result);
    }

    QStringList infos() const { return m_infos.finished(); }
    QStringList warnings() const { return m_warnings.finished(); }

private:
    // "%2, %3" of the messages: the input's name and size.
    QString describe(int i) const
    {
        const Node *node = m_inputs.at(i);
        return QStringLiteral("%1, %2").arg(node->displayName(), node->shortSizeText());
    }

    // The first input with columns: the result starts as its copy.
    void addBase(const Dataset &in)
    {
        m_result = in;
        const QStringList names = in.columnNames();
        for (int c = 0; c < names.size() && !m_infos.isFull(); ++c)
            m_infos.add([&] { return QStringLiteral("Added '%1' (column %2)").arg(names.at(c), number(c + 1)); });
        if (!m_byName)
            return;
        m_names = names;
        m_takenBy.fill(-1, names.size());
        m_addedBy.fill(-1, names.size());
        for (int c = 0; c < names.size(); ++c)
            m_index.add(names.at(c), c);
    }

    // The first column, among those the result had before input, whose name equals
    // name at the loosest level needed and that no earlier column of input took.
    // cursors (one per level) skip the columns input already took: those only grow.
    int findColumn(const QString &name, int input, QHash<QString, int> *cursors) const
    {
        for (int level = 0; level < LevelCount; ++level) {
            const QString key = nameAt(name, level);
            const QVector<int> *columns = m_index.columns(level, key);
            if (!columns)
                continue;
            int &cursor = cursors[level][key];
            while (cursor < columns->size() && m_takenBy.at(columns->at(cursor)) == input)
                ++cursor;
            if (cursor < columns->size())
                return columns->at(cursor);
        }
        return -1;
    }

    void mergeByName(int i, const Dataset &in)
    {
        const int columnsBefore = m_result.columnCount();
        const QStringList inNames = in.columnNames();
        const bool bothNamed = m_result.hasHeader() && in.hasHeader();
        MergedInput &merged = m_merged[i];
        merged.columnsBefore = columnsBefore;
        QVector<int> target(in.columnCount(), -1);
        QHash<QString, int> cursors[LevelCount];
        QStringList addedNames;
        QList<ColumnRef> addedRefs;
        for (int c = 0; c < inNames.size(); ++c) {
            const QString &name = inNames.at(c);
            const int j = findColumn(name, i, cursors);
            if (j >= 0) {
                target[c] = j;
                m_takenBy[j] = i;
                merged.taken.append(j);
                m_infos.add([&] {
                    return QStringLiteral("Aligned '%1' (column %2) under '%3' (column %4)")
                        .arg(name, number(c + 1), m_names.at(j), number(j + 1));
                });
            } else if (m_onlyFirst) {
                m_infos.add([&] {
                    return QStringLiteral("Ignored '%1' (column %2) from dataset %3").arg(name, number(c + 1), number(i + 1));
                });
            } else {
                const int added = columnsBefore + addedNames.size();
                target[c] = added;
                // Without a header on both sides the column has no name of its own.
                addedNames.append(bothNamed ? name : number(added + 1));
                addedRefs.append(in.columnRef(ColumnIndex(c)));
                m_infos.add([&] {
                    return QStringLiteral("Added '%1' (column %2) from dataset %3")
                        .arg(addedNames.last(), number(added + 1), number(i + 1));
                });
            }
        }
        std::sort(merged.taken.begin(), merged.taken.end());
        for (int j = 0; j < columnsBefore && !m_infos.isFull(); ++j) {
            if (m_takenBy.at(j) != i)
                m_infos.add([&] { return QStringLiteral("No match for '%1' (column %2)").arg(m_names.at(j), number(j + 1)); });
        }
        addColumns(addedNames, addedRefs, bothNamed, i);
        appendRows(in, target);
    }

    // Appends the columns an input brings, named (when both tables have a header)
    // or left for their numbers to name them.
    void addColumns(const QStringList &names, const QList<ColumnRef> &refs, bool named, int input)
    {
        if (names.isEmpty())
            return;
        const int before = m_result.columnCount();
        m_result.setColumnCount(before + names.size());
        for (int k = 0; k < names.size(); ++k) {
            const ColumnIndex column(before + k);
            m_result.setColumnRef(column, refs.at(k));
            // Named one by one: a new header would pool every name, copying the
            // pools the result still shares with its first input.
            if (m_result.hasHeader())
                m_result.setColumnName(column, named ? names.at(k) : QString());
            m_names.append(names.at(k));
            m_index.add(names.at(k), column.value());
            m_takenBy.append(-1);
            m_addedBy.append(input);
        }
    }

    void mergeByNumber(int i, const Dataset &in)
    {
        const int columnsBefore = m_result.columnCount();
        const int inColumns = in.columnCount();
        const QStringList inNames = in.columnNames();
        if (inColumns > columnsBefore && !m_onlyFirst) {
            // A named input names the columns it adds (and the result gains a header);
            // otherwise they have no name of their own and show their numbers.
            const bool gainsHeader = in.hasHeader() && !m_result.hasHeader();
            const QStringList header = gainsHeader ? m_result.columnNames() + inNames.mid(columnsBefore) : QStringList();
            m_result.setColumnCount(inColumns);
            for (int c = columnsBefore; c < inColumns; ++c) {
                const ColumnIndex column(c);
                m_result.setColumnRef(column, in.columnRef(column));
                if (m_result.hasHeader())
                    m_result.setColumnName(column, in.hasHeader() ? inNames.at(c) : QString());
            }
            if (gainsHeader)
                m_result.setHeader(header);
        }
        const int columns = m_result.columnCount();
        QVector<int> target(inColumns, -1);
        for (int c = 0; c < inColumns && c < columns; ++c)
            target[c] = c;
        appendRows(in, target);

        const int aligned = std::min(columnsBefore, inColumns);
        for (int c = 0; c < columns; ++c) {
            if (m_infos.isFull() && (c >= aligned || m_warnings.isFull()))
                break;
            if (c < aligned) {
                const QString outName = m_result.columnName(ColumnIndex(c));
                m_infos.add([&] {
                    return QStringLiteral("Aligned '%1' under '%2' (column %3)").arg(inNames.at(c), outName, number(c + 1));
                });
                if (inNames.at(c) != outName) {
                    m_warnings.add([&] {
                        return QStringLiteral("Input %1 (%2) aligned '%3' under '%4' (column %5)\n")
                            .arg(number(i + 1), describe(i), inNames.at(c), outName, number(c + 1));
                    });
                }
            } else if (c < columnsBefore) {
                m_infos.add([&] {
                    return QStringLiteral("Not enough columns for '%1' (column %2)")
                        .arg(m_result.columnName(ColumnIndex(c)), number(c + 1));
                });
            } else {
                m_infos.add([&] {
                    return QStringLiteral("Added '%1' (column %2) from dataset %3").arg(inNames.at(c), number(c + 1), number(i + 1));
                });
            }
        }
        if (inColumns > columnsBefore && m_onlyFirst) {
            m_infos.add([&] {
                return QStringLiteral("Ignore last %1 columns in dataset %2").arg(count(inColumns - columnsBefore), number(i + 1));
            });
        }
    }

    // The rows of in, cell c going to column target[c] (left out when negative).
    // Rows that already fit are shared with the input, not copied.
    void appendRows(const Dataset &in, const QVector<int> &target)
    {
        const int rows = in.rowCount();
        if (rows == 0)
            return;
        // Only between inputs that bring rows: a separator never stands first, last
        // or twice in a row.
        if (m_separators && m_result.hasRows()) {
            m_separatorRows.append(m_result.rowCount());
            m_result.appendRow(QStringList(), true);
        }
        const int columns = m_result.columnCount();
        bool same = in.columnCount() == columns;
        for (int c = 0; same && c < target.size(); ++c)
            same = target.at(c) == c;
        if (same) {
            m_result.appendRowsOf(in);
            return;
        }
        const QStringList empty = QVector<QString>(columns).toList();
        for (int r = 0; r < rows; ++r) {
            const RowView cells = in.rowView(RowIndex(r));
            QStringList row = empty;
            for (int c = 0; c < target.size(); ++c) {
                if (target.at(c) >= 0)
                    row[target.at(c)] = cells.at(c);
            }
            m_result.appendRow(row, false);
        }
    }

    // Each separator row holds the value in every column of the final result.
    void fillSeparators(const QString &value)
    {
        if (m_separatorRows.isEmpty())
            return;
        const QStringList separator = QVector<QString>(m_result.columnCount(), value).toList();
        for (int row : qAsConst(m_separatorRows))
            m_result.setRow(RowIndex(row), separator);
    }

    void reportDuplicateNames(int i, const Dataset &in)
    {
        if (m_warnings.isFull() || in.columnCount() < 2)
            return;
        QMap<QString, int> counts;
        for (const QString &name : in.columnNames())
            ++counts[name];
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > 1) {
                m_warnings.add([&] {
                    return QStringLiteral("%1 column(s) named '%2' in input datatset %3\n")
                        .arg(count(it.value()), it.key(), number(i + 1));
                });
            }
        }
    }

    // By header name: per input, the result's columns it left empty, then those that
    // later inputs added.
    void reportMissingColumns()
    {
        const int columns = m_names.size();
        for (int i = 0; i < m_inputs.size() && !m_warnings.isFull(); ++i) {
            const MergedInput &merged = m_merged.at(i);
            // m_addedBy ascends: the base's columns (-1), then each input's in turn.
            const int firstLater = int(std::upper_bound(m_addedBy.cbegin(), m_addedBy.cend(), i) - m_addedBy.cbegin());
            const int missing = merged.columnsBefore - merged.taken.size() + (columns - firstLater);
            if (missing == 0)
                continue;
            m_warnings.add([&] {
                return QStringLiteral("Input %1 (%2) missing %3 column(s) in the final dataset:")
                    .arg(number(i + 1), describe(i), count(missing));
            });
            int t = 0;
            for (int j = 0; j < merged.columnsBefore && !m_warnings.isFull(); ++j) {
                if (t < merged.taken.size() && merged.taken.at(t) == j)
                    ++t;
                else
                    m_warnings.add([&] { return m_names.at(j); });
            }
            for (int j = firstLater; j < columns && !m_warnings.isFull(); ++j)
                m_warnings.add([&] { return m_names.at(j); });
            m_warnings.add([] { return QString(); });
        }
    }

    // By column number: the inputs narrower than the result.
    void reportNarrowInputs()
    {
        const int columns = m_result.columnCount();
        for (int i = 0; i < m_inputs.size() && !m_warnings.isFull(); ++i) {
            const int inColumns = m_inputs.at(i)->columnCount();
            if (inColumns < columns) {
                m_warnings.add([&] {
                    return QStringLiteral("Input %1 (%2) has %3 column(s) less than the final dataset\n")
                        .arg(number(i + 1), describe(i), count(columns - inColumns));
                });
            }
        }
    }

    TransformStack &m_owner;
    const QList<Node *> &m_inputs;
    const bool m_byName;
    const bool m_onlyFirst;
    const bool m_separators;
    Dataset m_result;
    CappedLines m_infos;
    CappedLines m_warnings;
    QVector<int> m_separatorRows;

    // By header name: the result's column names, where each name is, which input
    // last took each column and which input added it (-1 for the base's).
    QStringList m_names;
    NameIndex m_index;
    QVector<int> m_takenBy;
    QVector<int> m_addedBy;
    QVector<MergedInput> m_merged;
};

Transform *TransformStack::clone() const
{
    auto *copy = static_cast<TransformStack *>(TransformOf::clone());
    copy->m_inputIds = m_inputIds;
    return copy;
}

QSet<QString> TransformStack::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("stacks"),     QStringLiteral("two"),        QStringLiteral("2"),
                        QStringLiteral("appends"),    QStringLiteral("above"),      QStringLiteral("below"),
                        QStringLiteral("top"),        QStringLiteral("bottom"),     QStringLiteral("vertically"),
                        QStringLiteral("aligns"),     QStringLiteral("reorders"),   QStringLiteral("separators"),
                        QStringLiteral("union"),      QStringLiteral("vstack")};
}

void TransformStack::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *align = new Parameter(ParameterKind::Selection, alignKey, QStringLiteral("Align columns by"),
                                QStringLiteral("Header name"),
                                QStringList{QStringLiteral("Header name"), QStringLiteral("Column number")});
    align->setToolTip(QStringLiteral("How to align columns in different inputs.\nE.g. If you align by header name, any "
                                     "columns called 'id' will be aligned under the 'id' column in the first input."));
    addParameter(align);

    auto *onlyFirst = new Parameter(ParameterKind::Bool, onlyFirstKey, QStringLiteral("use only top dataset columns"),
                                    false, QVariant());
    onlyFirst->setToolTip(QStringLiteral(
        "Keep only the columns in the top dataset.\nIgnore columns that appear only in other datasets."));
    addParameter(onlyFirst);

    auto *separators =
        new Parameter(ParameterKind::Bool, separatorsKey, QStringLiteral("add separator rows"), false, QVariant());
    separators->setToolTip(QStringLiteral("Add a separator row between each stacked dataset."));
    addParameter(separators);

    auto *value = new Parameter(ParameterKind::Text, separatorValueKey, QStringLiteral("With value"),
                                QStringLiteral("---"), QVariant());
    value->setToolTip(QStringLiteral("The user defined value for each column of the separator row."));
    addParameter(value);

    m_inputIds.clear();
    for (const Node *node : inputs)
        m_inputIds.append(node->id());
}

Dataset TransformStack::execute(const QList<Node *> &inputs, bool *)
{
    if (inputs.isEmpty())
        return {};
    const Parameter *align = parameter(alignKey);
    const Parameter *onlyFirst = parameter(onlyFirstKey);
    const Parameter *separators = parameter(separatorsKey);
    const Parameter *separatorValue = parameter(separatorValueKey);
    Dataset result;
    if (align && onlyFirst && separators && separatorValue) {
        const bool byName = selectedIndex(align, ByColumnNumber) == ByHeaderName;
        Run run(*this, inputs, byName, onlyFirst->toBool(), separators->toBool());
        result = run.stack(separatorValue->toString());
        for (const QString &line : run.infos())
            addInfo(line);
        for (const QString &line : run.warnings())
            addWarning(line);
    }
    const int n = inputs.size();
    setSummary(QStringLiteral("%1 %2 stacked").arg(count(n), n == 1 ? QStringLiteral("input") : QStringLiteral("inputs")));
    return result;
}

bool TransformStack::updateInputOrder(const QList<Node *> &upstream)
{
    QList<int> ids;
    ids.reserve(upstream.size());
    for (const Node *node : upstream)
        ids.append(node->id());
    if (ids == m_inputIds)
        return false;
    m_inputIds = ids;
    return true;
}

QString TransformStack::description() const
{
    return QStringLiteral(
        "Merge input datasets one on top of another. Orders by the vertical positions of the input datasets.");
}

QString TransformStack::iconFile() const
{
    return QStringLiteral("stack.png");
}

ParameterStates TransformStack::parameterStates() const
{
    const Parameter *separators = parameter(separatorsKey);
    if (!separators)
        return {};
    return {{separatorValueKey, separators->toBool()}};
}
