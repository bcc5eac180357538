#include "io/cellinterner.h"

#include <QtTest>

class TestCellPools : public QObject
{
    Q_OBJECT

private slots:
    void interner();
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

QTEST_GUILESS_MAIN(TestCellPools)
#include "tst_cellpools.moc"
