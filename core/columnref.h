#pragma once

#include <QList>
#include <QMetaType>
#include <QtGlobal>

class QString;
class QVariant;

// The identity of a column across renaming and reordering: the node that first
// produced the column and the column's serial number within that node.
class ColumnRef
{
public:
    ColumnRef() = default;
    ColumnRef(int originNodeId, uint serial) : m_originNodeId(originNodeId), m_serial(serial) {}

    bool isNull() const { return m_originNodeId == -1 && m_serial == 0; }
    int originNodeId() const { return m_originNodeId; }
    uint serial() const { return m_serial; }

    // Text form "node*serial"; the null reference is the empty text.
    QString toString() const;
    static ColumnRef fromString(const QString &text);

    // Variant form: a two-element list (int, uint); the null reference is an invalid variant.
    QVariant toVariant() const;
    static ColumnRef fromVariant(const QVariant &variant);

    friend bool operator==(const ColumnRef &a, const ColumnRef &b)
    {
        return a.m_originNodeId == b.m_originNodeId && a.m_serial == b.m_serial;
    }
    friend bool operator!=(const ColumnRef &a, const ColumnRef &b) { return !(a == b); }

private:
    qint32 m_originNodeId = -1;
    quint32 m_serial = 0;
};

inline uint qHash(const ColumnRef &ref, uint seed = 0) { return ref.serial() ^ seed; }

QVariant columnRefListToVariant(const QList<ColumnRef> &refs);
QList<ColumnRef> columnRefListFromVariant(const QVariant &variant);

Q_DECLARE_TYPEINFO(ColumnRef, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(ColumnRef)
