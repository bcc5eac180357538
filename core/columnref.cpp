/*
 * Writes column references as text or as variants and reads them back. Input of the wrong shape
 * gives the null reference instead of an error, so a caller tests isNull() on the result.
 */
#include "core/columnref.h"

#include <QString>
#include <QStringList>
#include <QVariant>

QString ColumnRef::toString() const
{
    if (isNull())
        return QString();
    // Node 3 with serial 2 gives "3*2".
    return QString::number(m_originNodeId) + QLatin1Char('*') + QString::number(m_serial);
}

ColumnRef ColumnRef::fromString(const QString &text)
{
    if (text.isEmpty())
        return ColumnRef();
    // Both numbers must parse in full. Parts after the second are ignored: "3*2*9" reads as node
    // 3, serial 2.
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char('*'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return ColumnRef();
    bool okNode = false;
    bool okSerial = false;
    const int node = parts.at(0).toInt(&okNode);
    const uint serial = parts.at(1).toUInt(&okSerial);
    if (!okNode || !okSerial)
        return ColumnRef();
    return ColumnRef(node, serial);
}

QVariant ColumnRef::toVariant() const
{
    if (isNull())
        return QVariant();
    return QVariantList{QVariant(int(m_originNodeId)), QVariant(uint(m_serial))};
}

ColumnRef ColumnRef::fromVariant(const QVariant &variant)
{
    if (variant.isNull())
        return ColumnRef();
    const QVariantList list = variant.toList();
    if (list.size() != 2)
        return ColumnRef();
    return ColumnRef(list.at(0).toInt(), list.at(1).toUInt());
}

QVariant columnRefListToVariant(const QList<ColumnRef> &refs)
{
    QVariantList list;
    list.reserve(refs.size());
    // Null references are kept as invalid variants, so positions in the list still match on
    // reading back.
    for (const ColumnRef &ref : refs)
        list.append(ref.toVariant());
    return list;
}

QList<ColumnRef> columnRefListFromVariant(const QVariant &variant)
{
    QList<ColumnRef> refs;
    // A variant that holds no list gives an empty list of references.
    const QVariantList list = variant.toList();
    refs.reserve(list.size());
    for (const QVariant &v : list)
        refs.append(ColumnRef::fromVariant(v));
    return refs;
}
