#pragma once

#include "core/positions.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Dataset;
struct VerifyRule;

// The tests of one column against its enabled column rules. The date format is
// settled first, then every cell is tested by every rule, row by row, and after
// the last row each rule concludes about the whole column (duplicates, gaps, a
// non-empty value, required values, the column name). Severities play no part.
class VerifyColumnCheck
{
public:
    // What a rule concludes about the whole column.
    struct Evaluation
    {
        qint64 failures = 0;
        // Rows holding a duplicated value: value by value in ascending order, each
        // value's rows in row order. They are marked without being counted.
        QList<RowIndex> duplicateRows;
        QString detail;
    };

    // rules are the column's enabled rules in list order. baseDir resolves relative
    // paths of the file and folder rules; empty for the working folder.
    VerifyColumnCheck(const QList<VerifyRule> &rules, bool caseSensitive, const QString &baseDir);
    ~VerifyColumnCheck();
    VerifyColumnCheck(const VerifyColumnCheck &) = delete;
    VerifyColumnCheck &operator=(const VerifyColumnCheck &) = delete;

    // The date format comes from the rule "Valid date in format"; a Date column
    // without one infers it from its cells with the preferred formats. Returns the
    // warnings for the user.
    QStringList settleDateFormat(const Dataset &data, ColumnIndex column, int columnType,
                                 const QStringList &dateFormats);
    QString dateFormat() const { return m_dateFormat; }

    int ruleCount() const { return int(m_rules.size()); }
    // True when the cell fails the rule at that position of the list; gathers what
    // the rule concludes from later. Rows are given in ascending order.
    bool cellFails(int position, RowIndex row, const QString &cell);
    // After the last row.
    Evaluation evaluate(int position, const QString &columnName);

private:
    struct Rule;

    void setDateFormat(const QString &format);
    // The cell's date in the column's date format; null when it is none.
    QDate cellDate(RowIndex row, const QString &cell);
    bool matchesList(const QString &cell, const QStringList &list) const;
    bool isLocalFolder(const QString &cell) const;
    bool isLocalFile(const QString &cell) const;
    QString resolvedPath(const QString &cell) const;

    std::vector<std::unique_ptr<Rule>> m_rules;
    Qt::CaseSensitivity m_case;
    QString m_baseDir;
    QString m_dateFormat;
    // Missing dates are listed in it: an inferred format zero-padded where the cells are.
    QString m_missingDateFormat;
    bool m_dateFormatBlank = true;
    RowIndex m_dateRow;
    QDate m_rowDate;
    QHash<QString, QDate> m_dateOfText;
};
