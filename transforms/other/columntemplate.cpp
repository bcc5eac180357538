/*
 * Splits a text with column references into literal pieces and column positions once, then joins
 * them with the values of each row. The constructor does all parsing and also collects the used
 * columns and the ambiguous names. Both filledIn overloads go through the fill template, which
 * reads values by way of the valueAt overloads. The pieces do not change after construction, so
 * one template can serve all rows of a table.
 */
#include "transforms/other/columntemplate.h"

#include "core/dataset.h"

#include "core/datasettext.h"

#include <QHash>
#include <QSet>

#include <algorithm>

ColumnTemplate::ColumnTemplate(const QString &text, const QStringList &columnNames)
{
    // Trimmed name to its first column. Names met again go to sharedNames, so that a reference to
    // one can be reported as ambiguous.
    QHash<QString, int> byName;
    QSet<QString> sharedNames;
    int maxNameLength = 0;
    for (int c = 0; c < columnNames.size(); ++c) {
        const QString name = columnNames.at(c).trimmed();
        if (byName.contains(name))
            sharedNames.insert(name);
        else
            byName.insert(name, c);
        maxNameLength = qMax(maxNameLength, name.size());
    }
    // Column numbers must fit the search limit too: with 12 columns named "a" to "l", "$(12)"
    // needs a length of 2.
    maxNameLength = qMax(maxNameLength, int(QString::number(columnNames.size()).size()));

    QSet<int> named;
    QSet<int> numbered;
    QSet<QString> ambiguousNames;
    const QLatin1String open("$(");
    const QChar *data = text.constData();
    int copied = 0;
    int at = text.indexOf(open);
    while (at >= 0) {
        // The longest name that fits wins, as names may themselves hold ")".
        int bestEnd = -1;
        int bestColumn = -1;
        bool bestByName = false;
        // Tries each ")" in turn, up to the longest possible name. With columns "a" and "a) b",
        // the text "$(a) b)" first matches "a", then the longer "a) b" replaces it.
        for (int end = text.indexOf(QLatin1Char(')'), at + 2); end >= 0 && end - at - 2 <= maxNameLength;
             end = text.indexOf(QLatin1Char(')'), end + 1)) {
            // Wraps the characters without copying them; it serves only for the lookups here,
            // while text is alive.
            const QString name = QString::fromRawData(data + at + 2, end - at - 2);
            const auto found = byName.constFind(name);
            if (found != byName.constEnd()) {
                bestEnd = end;
                bestColumn = found.value();
                bestByName = true;
                continue;
            }
            bool isNumber = false;
            const int number = name.toInt(&isNumber);
            // Plain digits only: "01" or "+1" is no column number.
            if (isNumber && number >= 1 && number <= columnNames.size() && name == QString::number(number)) {
                bestEnd = end;
                bestColumn = number - 1;
                bestByName = false;
            }
        }
        // Nothing matched, so copied stays put and the "$(" becomes part of the next literal.
        // Searching on from the next character still finds the inner reference in "$($(a)".
        if (bestEnd < 0) {
            at = text.indexOf(open, at + 1);
            continue;
        }
        m_literals.append(text.mid(copied, at - copied));
        m_columns.append(bestColumn);
        if (bestByName) {
            named.insert(bestColumn);
            const QString name = columnNames.at(bestColumn).trimmed();
            if (sharedNames.contains(name))
                ambiguousNames.insert(name);
        } else {
            numbered.insert(bestColumn);
        }
        copied = bestEnd + 1;
        at = text.indexOf(open, copied);
    }
    // The rest after the last reference, possibly empty, keeps m_literals one longer than
    // m_columns: "x$(1)y" gives "x" and "y" around column 0.
    m_literals.append(text.mid(copied));
    for (const QString &literal : qAsConst(m_literals))
        m_literalLength += literal.size();

    QList<int> byNameOrder = named.values();
    std::sort(byNameOrder.begin(), byNameOrder.end());
    // A column referred to both ways counts as referred to by name, so it is listed once.
    QList<int> byNumberOrder = (numbered - named).values();
    std::sort(byNumberOrder.begin(), byNumberOrder.end());
    for (int c : qAsConst(byNameOrder)) {
        m_usedColumns.append(ColumnIndex(c));
        const QString name = columnNames.at(c).trimmed();
        if (ambiguousNames.contains(name))
            m_ambiguous.append(columnNameVariable(name));
    }
    for (int c : qAsConst(byNumberOrder))
        m_usedColumns.append(ColumnIndex(c));
}

QString ColumnTemplate::ambiguityWarning() const
{
    if (m_ambiguous.isEmpty())
        return QString();
    return QStringLiteral("Ambiguous column name(s): %1, first column with name used")
        .arg(m_ambiguous.join(QStringLiteral(", ")));
}

namespace {
CellText valueAt(const QStringList &values, int column)
{
    return values.at(column);
}

CellText valueAt(const RowView &values, int column)
{
    return values.text(column);
}
}

template <typename Values>
QString ColumnTemplate::fill(const Values &values) const
{
    // Without references the only literal is the whole text.
    if (m_columns.isEmpty())
        return m_literals.constFirst();
    // The exact length is summed first, so that the result is allocated once. values needs an
    // entry at each referenced column.
    int length = m_literalLength;
    for (int column : m_columns)
        length += valueAt(values, column).size();
    QString result;
    result.reserve(length);
    for (int i = 0; i < m_columns.size(); ++i) {
        result += m_literals.at(i);
        valueAt(values, m_columns.at(i)).appendTo(result);
    }
    result += m_literals.constLast();
    return result;
}

QString ColumnTemplate::filledIn(const QStringList &values) const
{
    return fill(values);
}

QString ColumnTemplate::filledIn(const RowView &values) const
{
    return fill(values);
}
