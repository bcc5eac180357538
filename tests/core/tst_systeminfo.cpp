/*
 * Checks the sharing of equal strings through a pool, and what the program reports about its
 * build, the system and its own resources. The memory and core tests act on the running process:
 * one takes a large block and looks for the growth, the other narrows the thread's CPU affinity
 * and must put it back for whatever runs later.
 */
#include "core/internstring.h"
#include "core/systeminfo.h"

#include <QtTest>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

class TestSystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void internSharesBuffers();
    void internEmptyIsShared();
    void versionTexts();
    void osNameFor_data();
    void osNameFor();
    void processMemoryGrows();
    void usableCoresFollowsTheAffinity();
};

void TestSystemInfo::internSharesBuffers()
{
    QSet<QString> pool;
    QString a = QString::fromLatin1("alpha") + QString::number(1);
    QString b = QString::fromLatin1("alpha") + QString::number(1);
    // The texts are put together at run time to get separate buffers; if they shared one already,
    // the checks below would prove nothing.
    QVERIFY(a.constData() != b.constData());
    internString(pool, a);
    internString(pool, b);
    QCOMPARE(a, b);
    QCOMPARE(a.constData(), b.constData());
    QCOMPARE(pool.size(), 1);
    QCOMPARE(a.capacity(), a.size()); // squeezed
}

void TestSystemInfo::internEmptyIsShared()
{
    // With two pools, a common buffer cannot come from a pool entry; empty texts share one without
    // being added.
    QSet<QString> pool1;
    QSet<QString> pool2;
    QString a = QString();
    QString b = QString::fromLatin1("x");
    b.clear();
    internString(pool1, a);
    internString(pool2, b);
    QVERIFY(a.isEmpty());
    QCOMPARE(a.constData(), b.constData());
    QVERIFY(pool1.isEmpty());
}

void TestSystemInfo::versionTexts()
{
    QCOMPARE(versionString(), QStringLiteral("v2.0.0"));
    // "Mmm dd yyyy hh:mm:ss"
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 0-9]\\d \\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                 .match(buildTimestamp()).hasMatch(),
             qPrintable(buildTimestamp()));
    QVERIFY(!osName().isEmpty());
    QVERIFY(!osName().startsWith(QLatin1String("Windows")));
}

void TestSystemInfo::osNameFor_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("pretty");
    QTest::addColumn<QString>("expected");
    QTest::newRow("known") << "12" << "Debian GNU/Linux 12 (bookworm)" << "Debian GNU/Linux 12 (bookworm)";
    QTest::newRow("empty version") << "" << "Linux 6.1" << "Linux";
    QTest::newRow("unknown") << "unknown" << "Linux 6.1" << "Linux";
    QTest::newRow("Unknown any case") << "UnKnown" << "Linux 6.1" << "Linux";
}

void TestSystemInfo::osNameFor()
{
    QFETCH(QString, version);
    QFETCH(QString, pretty);
    QFETCH(QString, expected);
    // The slot has the same name and would hide the function under test without the leading "::".
    QCOMPARE(::osNameFor(version, pretty), expected);
}

void TestSystemInfo::processMemoryGrows()
{
    const double before = processMemoryInGiB();
    QVERIFY(before > 0.0);
    // 64 MiB is 0.0625 GiB; the limit of 0.05 leaves some room for memory given back meanwhile.
    QByteArray block(64 * 1024 * 1024, 'x'); // touched, so resident
    const double after = processMemoryInGiB();
    QVERIFY2(after - before > 0.05, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    QCOMPARE(block.at(1000), 'x');
}

// A run held to fewer cores (taskset) works with that many threads, not with
// every core of the machine.
void TestSystemInfo::usableCoresFollowsTheAffinity()
{
#ifdef Q_OS_LINUX
    cpu_set_t saved;
    QCOMPARE(sched_getaffinity(0, sizeof(saved), &saved), 0);
    QCOMPARE(usableCores(), CPU_COUNT(&saved));
    // Core 0 may itself be outside the allowed set, so the first allowed one is looked up.
    int first = 0;
    while (!CPU_ISSET(first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
    const int cores = usableCores();
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the thread held to one core.
    sched_setaffinity(0, sizeof(saved), &saved);
    QCOMPARE(cores, 1);
#else
    QVERIFY(usableCores() >= 1);
#endif
}

QTEST_GUILESS_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"

