#include "io/cellinterner.h"

#include <QtTest>

class TestCellPools : public QObject
{
    Q_OBJECT

private slots:
    void interner();
    void emptyTextsNeverPooled();
};

void TestCellPools::interner()
{
    // Repeated values share one string; a column of distinct values is given up
    // after its first stretch and its cells are copies from then on.
    CellInterner interner;
    const QString a = QStringLiteral("alpha");
    QCOMPARE(interner.intern(0, a.constData(), a.size()).constData(),
             interner.intern(0, QString(a)).constData());
    QVERIFY(interner.intern(0, a.constData(), 0).isNull());
    for (int i = 0; i < CellInterner::JudgeEvery + 10; ++i) {
        const QString text = QString::number(i);
        QCOMPARE(interner.intern(1, text.constData(), text.size()), text);
    }
    const QString x = QStringLiteral("x");
    QVERIFY(interner.intern(1, x.constData(), 1).constData() != interner.intern(1, x.constData(), 1).constData());
    // The other column keeps its pool.
    QCOMPARE(interner.intern(0, a.constData(), a.size()).constData(),
             interner.intern(0, a.constData(), a.size()).constData());
}

// An empty text, which may have no storage behind it, is found in no pool however
// many texts it holds, and interns as a null string.
void TestCellPools::emptyTextsNeverPooled()
{
    CellPool pool(8);
    const uint emptyHash = CellPool::hashOf(nullptr, 0);
    QVERIFY(pool.lookup(emptyHash, nullptr, 0).isNull());
    for (const QString &text : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        bool added = false;
        pool.find(CellPool::hashOf(text.constData(), text.size()), text.constData(), text.size(), nullptr, added);
        QVERIFY(added);
        QVERIFY(pool.lookup(emptyHash, nullptr, 0).isNull());
    }

    CellInterner interner;
    QVERIFY(interner.intern(0, nullptr, 0).isNull());
    QVERIFY(interner.intern(0, QString()).isNull());
    QVERIFY(interner.intern(0, QLatin1String("")).isNull());
}

QTEST_GUILESS_MAIN(TestCellPools)
#include "tst_cellpools.moc"
