#pragma once

#include "core/celltext.h"
#include "core/columnref.h"
#include "core/positions.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class Dataset;
class RowView;

// One row test: a column (the null reference means any column of the row), a match
// operator and a comparison text that may hold column variables such as "$(name)".
struct Condition
{
    Condition() = default;
    Condition(const ColumnRef &column, int op, const QString &text)
        : column(column), op(op), text(text) {}

    // Tests one value of a row. Compiles the comparison text on every call: loops
    // over rows use RowConditionMatcher or ConditionMatcher.
    bool matches(const QHash<QString, ColumnIndex> &columnsByName, const RowView &row,
                 const QString &value, const QString &dateFormat, Qt::CaseSensitivity cs) const;

    friend bool operator==(const Condition &a, const Condition &b)
    {
        return a.column == b.column && a.op == b.op && a.text == b.text;
    }
    friend bool operator!=(const Condition &a, const Condition &b) { return !(a == b); }

    ColumnRef column;
    int op = 0;
    QString text;
};

// The one warning about a regular expression that does not compile: its pattern and
// Qt's reason. Whatever used it then passes its input through unchanged, rather than
// removing every row or filling a column with a guess.
QString invalidRegexWarning(const QRegularExpression &regex);

// Adds to indexes the columns of data that the conditions refer to, in order; a
// condition on any column adds every column and ends the walk.
void addConditionColumns(const QList<Condition> &conditions, const Dataset *data,
                         QSet<ColumnIndex> &indexes);

// An operator and comparison text compiled once for many values: the regular
// expression, the number, the dates by format and the lower-cased text are worked
// out once, not per value. A text holding column variables is prepared again only
// when the substituted text changes.
class ConditionMatcher
{
public:
    ConditionMatcher() = default;
    ConditionMatcher(int op, const QString &text, Qt::CaseSensitivity cs);

    // The comparison text as it stands.
    bool matches(const QString &value, const QString &dateFormatValue,
                 const QString &dateFormatText) const;
    // The comparison text with the row's column variables substituted first; value
    // and text are read with the same date format.
    bool matches(const QHash<QString, ColumnIndex> &columnsByName, const RowView &row,
                 const QString &value, const QString &dateFormat) const;
    // The same for a cell read in place.
    bool matches(const QHash<QString, ColumnIndex> &columnsByName, const RowView &row, CellText value,
                 const QString &dateFormat) const;
    // A comparison text given with each value (another cell of the row): compiled
    // again only when it differs from the one before, so runs of equal texts cost
    // one compilation.
    bool matchesText(const QString &value, const QString &dateFormatValue, const QString &text,
                     const QString &dateFormatText) const;

    // The warning for the first regular expression this matcher was given that does
    // not compile; empty while every one did.
    QString invalidRegexWarning() const { return m_invalidRegexWarning; }

private:
    struct Comparand
    {
        Comparand() = default;
        Comparand(const QString &text, int op, Qt::CaseSensitivity cs);
        QDate date(const QString &format) const;

        QString text;
        QString lowered;
        QRegularExpression regex;
        double number = 0.0;
        bool isNumber = false;
        // Few formats occur in one run (one per column), so a short list is enough.
        mutable QVector<QPair<QString, QDate>> dates;
    };

    bool evaluate(const QString &value, const QString &formatValue, const Comparand &text,
                  const QString &formatText) const;
    // The same for a cell read in place: the comparisons that need no string of
    // its own are made on the cell's text, saving a string for every row tested.
    bool evaluate(CellText value, const QString &formatValue, const Comparand &text,
                  const QString &formatText) const;
    // Whether the comparison holds for the order of value and text.
    bool orderHolds(int order, bool unordered) const;
    // The date of a cell. Reading a date from text is slow and date columns repeat
    // their values, so dates read are kept, a bounded number per format.
    QDate valueDate(const QString &value, const QString &format) const;
    // The comparison text for this row, its variables substituted.
    const Comparand &comparandFor(const QHash<QString, ColumnIndex> &columnsByName,
                                  const RowView &row) const;
    // The compiled form of text, kept until a different text comes.
    const Comparand &comparandForText(const QString &text) const;
    void noteInvalidRegex(const Comparand &comparand) const;

    int m_op = 0;
    Qt::CaseSensitivity m_cs = Qt::CaseSensitive;
    bool m_hasVariables = false;
    Comparand m_text;
    mutable Comparand m_substituted;
    mutable bool m_hasSubstituted = false;
    mutable QVector<QPair<QString, QHash<QString, QDate>>> m_valueDates;
    mutable QString m_invalidRegexWarning;

    friend class RowConditionMatcher;
    friend bool evaluateCondition(int, const QString &, const QString &, const QString &,
                                  const QString &, Qt::CaseSensitivity);
};

// A condition compiled for a run over the rows of one dataset: its column resolved,
// the date formats of its columns looked up, its comparison text compiled.
class RowConditionMatcher
{
public:
    RowConditionMatcher(const Condition &condition, const Dataset *data,
                        const QMap<ColumnIndex, QString> &dateFormats, Qt::CaseSensitivity cs);

    // True when the condition holds for at least one of its columns in this row. A
    // column that no longer resolves leaves nothing to test: false.
    bool matches(const QHash<QString, ColumnIndex> &columnsByName, const RowView &row) const;
    // See ConditionMatcher::invalidRegexWarning.
    QString invalidRegexWarning() const { return m_matcher.invalidRegexWarning(); }

private:
    ConditionMatcher m_matcher;
    bool m_anyColumn = false;
    int m_column = -1;
    QString m_dateFormat;
    // Any column: the date format of each column by index.
    QVector<QString> m_dateFormats;
};
