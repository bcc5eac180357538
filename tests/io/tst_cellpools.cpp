#include "io/cellinterner.h"
#include "io/sharedcellpool.h"

#include <QSet>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {
// Runs work(thread) on that many threads at once and waits for them.
void onThreads(int count, const std::function<void(int)> &work)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back(QThread::create(work, t));
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        thread->wait();
}

QString intern(SharedCellPool &pool, SharedCellPool::Local &local, const QString &text)
{
    return pool.intern(local, 0, text.constData(), text.size(), nullptr);
}
}

class TestCellPools : public QObject
{
    Q_OBJECT

private slots:
    void interner();
    void sharedAcrossThreads();
    void sharedGivesUpDistinctColumn();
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

void TestCellPools::sharedAcrossThreads()
{
    // Four threads meet the same 20,000 values over and over: every cell has its
    // value, and the values are kept about once (each thread's own pool holds a
    // few thousand copies), not once per thread.
    constexpr int Threads = 4;
    constexpr int Distinct = 20000;
    SharedCellPool pool;
    std::vector<std::vector<QString>> made(Threads);
    onThreads(Threads, [&](int t) {
        SharedCellPool::Local local;
        for (int i = 0; i < 2 * Distinct; ++i) {
            const QString text = QStringLiteral("value %1").arg((i * 7 + t * 1013) % Distinct);
            const QString cell = intern(pool, local, text);
            if (cell != text)
                qFatal("wrong cell");
            made[size_t(t)].push_back(cell);
        }
    });
    QSet<const QChar *> copies;
    for (const auto &cells : made) {
        for (const QString &cell : cells)
            copies.insert(cell.constData());
    }
    QVERIFY2(copies.size() <= Distinct + Threads * 4096, qPrintable(QString::number(copies.size())));
}

void TestCellPools::sharedGivesUpDistinctColumn()
{
    // Distinct values from several threads: judged on all of them together, the
    // column stops being pooled, and its cells still have their values.
    SharedCellPool pool;
    onThreads(3, [&](int t) {
        SharedCellPool::Local local;
        for (int i = 0; i < CellInterner::JudgeEvery; ++i) {
            const QString text = QStringLiteral("%1-%2").arg(t).arg(i);
            if (intern(pool, local, text) != text)
                qFatal("wrong cell");
        }
    });
    SharedCellPool::Local local;
    const QString x = QStringLiteral("x");
    QVERIFY(intern(pool, local, x).constData() != intern(pool, local, x).constData());
    QVERIFY(pool.intern(local, 0, x.constData(), 0, nullptr).isNull());
}

QTEST_GUILESS_MAIN(TestCellPools)
#include "tst_cellpools.moc"
