#pragma once

#include "core/positions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class RowView;

// A text holding column references "$(name)" or "$(number)", resolved once against
// a table's column names so that filling it in for a row only joins pieces. A
// reference is a trimmed column name (the first column of a name shared by several)
// or a 1-based column number, a name winning over a number; where names overlap the
// longest wins. A reference that names no column stays as written. Text put in for
// a reference is never searched again.
class ColumnTemplate
{
public:
    ColumnTemplate(const QString &text, const QStringList &columnNames);

    bool hasReferences() const { return !m_columns.isEmpty(); }
    // The columns referred to: those referred to by name in column order, then those
    // referred to only by number in column order.
    const QList<ColumnIndex> &usedColumns() const { return m_usedColumns; }
    // "$(name)" of every name referred to that later columns share, in column order.
    const QStringList &ambiguousReferences() const { return m_ambiguous; }
    // The warning that names them; empty when there are none.
    QString ambiguityWarning() const;

    // The text with each reference replaced by the entry of values at its column.
    QString filledIn(const QStringList &values) const;
    QString filledIn(const RowView &values) const;

private:
    template <typename Values>
    QString fill(const Values &values) const;

    QStringList m_literals;    // one more than m_columns: the text around the references
    QVector<int> m_columns;    // the column of each reference, in text order
    int m_literalLength = 0;
    QList<ColumnIndex> m_usedColumns;
    QStringList m_ambiguous;
};
