/*
 * Checks GroupTable, which maps keys to group numbers from a hash and an equality callback, so the
 * key texts stay with the caller. One test feeds it interleaved keys and keeps its own list of
 * group keys, which must grow by one key for each new group. The other compares the static hash
 * and comparison helpers on small lists.
 */
#include "transforms/row/grouptable.h"

#include <QTest>

#include <vector>

class TestGroupTable : public QObject
{
    Q_OBJECT

private slots:
    void numbersKeysInOrderOfFirstOccurrence_data();
    void numbersKeysInOrderOfFirstOccurrence();
    void hashOfCellsIsHashOfKey();
};

void TestGroupTable::numbersKeysInOrderOfFirstOccurrence_data()
{
    QTest::addColumn<bool>("collide");
    QTest::newRow("spread hashes") << false;
    // Every key in one probe run: equality alone tells them apart.
    QTest::newRow("one hash") << true;
}

// Keys each seen three times in an interleaved order, with the table growing many
// times on the way.
void TestGroupTable::numbersKeysInOrderOfFirstOccurrence()
{
    QFETCH(bool, collide);
    const int keyCount = collide ? 300 : 5000;
    std::vector<QString> keys;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < keyCount; ++i)
            keys.push_back(QString::number((i * 7 + round * 13) % keyCount));
    }
    GroupTable table;
    std::vector<QString> groupKeys;
    for (size_t row = 0; row < keys.size(); ++row) {
        const QString &key = keys[row];
        const uint hash = collide ? 7u : GroupTable::keyHash({key});
        const int newGroup = int(groupKeys.size());
        // The callback can index groupKeys because a new group's key is appended before the next
        // lookup.
        const int group = table.findOrInsert(hash, newGroup, [&](int g) { return groupKeys[size_t(g)] == key; });
        // As 7 shares no factor with 300 or 5000, each round visits each key once: the first
        // keyCount rows are new, the later ones repeats.
        if (row < size_t(keyCount)) {
            QCOMPARE(group, -1);
            groupKeys.push_back(key);
        } else {
            QVERIFY(group >= 0);
            QCOMPARE(groupKeys[size_t(group)], key);
        }
    }
}

void TestGroupTable::hashOfCellsIsHashOfKey()
{
    const QStringList cells{"a", "b", "c"};
    QCOMPARE(GroupTable::cellsHash(cells, {0, 2}), GroupTable::keyHash({"a", "c"}));
    QVERIFY(GroupTable::keyHash({"a", "b"}) != GroupTable::keyHash({"b", "a"}));
    // Cell borders count: joined, both lists would read "ab".
    QVERIFY(GroupTable::keyHash({"ab", ""}) != GroupTable::keyHash({"a", "b"}));
    QVERIFY(GroupTable::sameCells(cells, {"a", "x", "c"}, {0, 2}));
    QVERIFY(!GroupTable::sameCells(cells, {"a", "x", "c"}, {1}));
}

QTEST_GUILESS_MAIN(TestGroupTable)
#include "tst_grouptable.moc"
