#include "core/columnref.h"
#include "core/dataset.h"

#include <QtTest>

class TestColumnRef : public QObject
{
    Q_OBJECT

private slots:
    void textForm_data();
    void textForm();
    void variantForm();
    void positions();
    void assignColumnRefs();
    void clearDuplicateColumnRefs();
    void columnIndexLookup();
    void columnIndexFollowsShapeChanges();
};

void TestColumnRef::textForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("node");
    QTest::addColumn<uint>("serial");

    QTest::newRow("plain") << "12*3" << 12 << 3u;
    QTest::newRow("extra parts ignored") << "12*3*9" << 12 << 3u;
    QTest::newRow("negative node") << "-4*2" << -4 << 2u;
    QTest::newRow("empty") << "" << -1 << 0u;
    QTest::newRow("no star") << "12" << -1 << 0u;
    QTest::newRow("no serial") << "12*" << -1 << 0u;
    QTest::newRow("no node") << "*3" << -1 << 0u;
    QTest::newRow("letters") << "a*3" << -1 << 0u;
    QTest::newRow("null written out") << "-1*0" << -1 << 0u;
    QTest::newRow("negative serial") << "3*-1" << -1 << 0u;
}

void TestColumnRef::textForm()
{
    QFETCH(QString, text);
    QFETCH(int, node);
    QFETCH(uint, serial);

    const ColumnRef ref = ColumnRef::fromString(text);
    QCOMPARE(ref, ColumnRef(node, serial));
    // Whatever was read writes back to a text that reads the same.
    QCOMPARE(ColumnRef::fromString(ref.toString()), ref);
    QCOMPARE(ColumnRef(5, 7).toString(), QStringLiteral("5*7"));
    QCOMPARE(ColumnRef().toString(), QString());
}

void TestColumnRef::variantForm()
{
    QCOMPARE(ColumnRef::fromVariant(ColumnRef(12, 3).toVariant()), ColumnRef(12, 3));
    QVERIFY(!ColumnRef().toVariant().isValid());
    QCOMPARE(ColumnRef::fromVariant(QVariant()), ColumnRef());
    QCOMPARE(ColumnRef::fromVariant(QVariantList{1, 2, 3}), ColumnRef());

    const ColumnRef notNumbers = ColumnRef::fromVariant(QVariantList{"x", "y"});
    QCOMPARE(notNumbers, ColumnRef(0, 0));
    QVERIFY(!notNumbers.isNull());

    const QList<ColumnRef> refs{ColumnRef(1, 1), ColumnRef(), ColumnRef(2, 5)};
    const QVariant list = columnRefListToVariant(refs);
    QCOMPARE(list.toList().size(), 3);
    QVERIFY(!list.toList().at(1).isValid());
    QCOMPARE(columnRefListFromVariant(list), refs);
}

void TestColumnRef::positions()
{
    QCOMPARE(RowIndex().value(), -1);
    QVERIFY(!ColumnIndex().isValid());
    QVERIFY(ColumnIndex(0).isValid());
    QCOMPARE(ColumnNumber().value(), 0);
    QCOMPARE(numberToIndex(ColumnNumber(0)), ColumnIndex(-1));
    QCOMPARE(indexToNumber(RowIndex(4)), RowNumber(5));
    const QList<ColumnIndex> indexes = numbersToIndexes(QList<ColumnNumber>{ColumnNumber(1), ColumnNumber(3)});
    QCOMPARE(indexes, (QList<ColumnIndex>{ColumnIndex(0), ColumnIndex(2)}));

    Dataset ds;
    ds.resize(3, 1);
    QCOMPARE(ds.allRowIndexes(), (QList<RowIndex>{RowIndex(0), RowIndex(1), RowIndex(2)}));
}

void TestColumnRef::assignColumnRefs()
{
    Dataset ds;
    ds.setColumnCount(3);
    ds.setColumnRef(ColumnIndex(1), ColumnRef(3, 1));
    ds.assignColumnRefs(7);
    QCOMPARE(ds.columnRefs(), (QList<ColumnRef>{ColumnRef(7, 1), ColumnRef(3, 1), ColumnRef(7, 2)}));
    QCOMPARE(ds.columnIndex(ColumnRef(7, 2)), ColumnIndex(2));

    // Serials restart on every call and only number the null references.
    ds.setColumnRef(ColumnIndex(0), ColumnRef());
    ds.assignColumnRefs(8);
    QCOMPARE(ds.columnRef(ColumnIndex(0)), ColumnRef(8, 1));
}

void TestColumnRef::clearDuplicateColumnRefs()
{
    Dataset ds;
    ds.setColumnCount(4);
    ds.setColumnRefs({ColumnRef(3, 1), ColumnRef(4, 1), ColumnRef(3, 1), ColumnRef()});
    ds.clearDuplicateColumnRefs();
    QCOMPARE(ds.columnRefs(), (QList<ColumnRef>{ColumnRef(3, 1), ColumnRef(4, 1), ColumnRef(), ColumnRef()}));
    QCOMPARE(ds.columnIndex(ColumnRef(3, 1)), ColumnIndex(0));
}

void TestColumnRef::columnIndexLookup()
{
    Dataset ds;
    ds.setColumnCount(2);
    ds.setColumnRefs({ColumnRef(3, 1), ColumnRef(3, 1)});
    QCOMPARE(ds.columnIndex(ColumnRef(3, 1)), ColumnIndex(1)); // the last one wins
    QCOMPARE(ds.columnIndex(ColumnRef(9, 9)), ColumnIndex(-1));

    ds.setColumnRefs({ColumnRef(), ColumnRef(3, 1)});
    QCOMPARE(ds.columnIndex(ColumnRef()), ColumnIndex(-1));

    QCOMPARE(ds.columnRef(ColumnIndex(-1)), ColumnRef());
    QCOMPARE(ds.columnRef(ColumnIndex(2)), ColumnRef());
}

void TestColumnRef::columnIndexFollowsShapeChanges()
{
    Dataset ds;
    ds.setColumnCount(3);
    ds.assignColumnRefs(1);
    QCOMPARE(ds.columnIndex(ColumnRef(1, 3)), ColumnIndex(2));

    ds.removeColumn(ColumnIndex(0));
    QCOMPARE(ds.columnIndex(ColumnRef(1, 3)), ColumnIndex(1));
    QCOMPARE(ds.columnIndex(ColumnRef(1, 1)), ColumnIndex(-1));

    ds.prependColumn();
    QCOMPARE(ds.columnIndex(ColumnRef(1, 3)), ColumnIndex(2));

    ds.setColumnCount(2);
    QCOMPARE(ds.columnIndex(ColumnRef(1, 3)), ColumnIndex(-1));
}

QTEST_GUILESS_MAIN(TestColumnRef)
#include "tst_columnref.moc"
