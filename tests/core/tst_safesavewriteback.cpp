#include "../support/filesizelimit.h"
#include "savefolder.h"
#include "core/safesavefile.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// A large save has the disk write what it holds while the rest is still being
// written. The content must arrive whole and in order however it is cut, a failure
// the disk reports on the way must fail the save and keep the old file, and a file
// system that cannot do it must save as before.

namespace {
// What the system's sync_file_range answers in this program: 0 passes the call on,
// anything else fails it with that error.
int writeBackError = 0;
}

extern "C" int sync_file_range(int descriptor, off64_t offset, off64_t count, unsigned int flags)
{
    if (writeBackError != 0) {
        errno = writeBackError;
        return -1;
    }
    return int(::syscall(SYS_sync_file_range, descriptor, offset, count, flags));
}

namespace {
// What the system's fdatasync (the flush the write-back runs on a thread of its
// own) answers in this program: 0 passes the call on; anything else fails it with
// that error, once flushHeld lets it answer.
std::atomic<int> flushError{0};
std::atomic<bool> flushHeld{false};
std::atomic<int> flushesFailing{0}; // how many were asked to fail
}

extern "C" int fdatasync(int descriptor)
{
    const int error = flushError;
    if (error == 0)
        return int(::syscall(SYS_fdatasync, descriptor));
    ++flushesFailing;
    while (flushHeld)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    errno = error;
    return -1;
}

class TestSafeSaveWriteBack : public SaveFolderTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesWholeContent_data();
    void writesWholeContent();
    void failureKeepsOldFile_data();
    void failureKeepsOldFile();
    void aFlushFailingAfterTheLastWriteFailsTheSave_data();
    void aFlushFailingAfterTheLastWriteFailsTheSave();
    void replacedFilesAreReleased();

};

namespace {
constexpr int MiB = 1 << 20;

// Each eight bytes name their own place, so that a piece lost, doubled or moved
// shows.
QByteArray numberedBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    char piece[16];
    for (int at = 0; at < size; at += 8) {
        std::snprintf(piece, sizeof piece, "%07d\n", at / 8);
        std::memcpy(bytes.data() + at, piece, size_t(qMin(8, size - at)));
    }
    return bytes;
}

// The descriptors this process holds on files of the folder that have no name
// any more.
int heldNamelessFiles(const QString &folder)
{
    const QByteArray prefix = QFile::encodeName(QDir(folder).canonicalPath()) + '/';
    int held = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t size = ::readlink(qPrintable(descriptors.filePath(name)), target, sizeof target);
        const QByteArray link(target, int(qMax<ssize_t>(size, 0)));
        held += link.startsWith(prefix) && link.endsWith(" (deleted)");
    }
    return held;
}
} // namespace

void TestSafeSaveWriteBack::init()
{
    makeFolder();
    writeBackError = 0;
    flushError = 0;
    flushHeld = false;
    flushesFailing = 0;
}

void TestSafeSaveWriteBack::cleanup()
{
    writeBackError = 0;
    flushError = 0;
    flushHeld = false;
}

void TestSafeSaveWriteBack::writesWholeContent_data()
{
    QTest::addColumn<QString>("before");  // "none", "a file" or "two names" (a hard link)
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("piece");       // bytes per write
    QTest::addColumn<int>("writeBackError");

    QTest::newRow("a new file in small odd pieces") << "none" << 17 * MiB + 5 << 4093 << 0;
    QTest::newRow("a file replaced in pieces across steps") << "a file" << 19 * MiB << 3 * MiB + 1 << 0;
    QTest::newRow("a file replaced in one write") << "a file" << 17 * MiB + 3 << 17 * MiB + 3 << 0;
    QTest::newRow("a file with two names") << "two names" << 17 * MiB + 1 << 65536 << 0;
    QTest::newRow("a system without write-back") << "a file" << 17 * MiB << 65536 << ENOSYS;
    QTest::newRow("a file system without write-back") << "two names" << 17 * MiB << 65536 << EINVAL;
}

void TestSafeSaveWriteBack::writesWholeContent()
{
    QFETCH(QString, before);
    QFETCH(int, size);
    QFETCH(int, piece);
    QFETCH(int, writeBackError);

    if (before != "none")
        write("data.csv", "old content\n");
    if (before == "two names")
        QCOMPARE(::link(qPrintable(path("data.csv")), qPrintable(path("other.csv"))), 0);
    const QStringList names = entries() + (before == "none" ? QStringList{"data.csv"} : QStringList());
    ::writeBackError = writeBackError;

    const QByteArray content = numberedBytes(size);
    SafeSaveFile file(path("data.csv"));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    for (int at = 0; at < size; at += piece)
        QCOMPARE(file.write(content.constData() + at, qMin(piece, size - at)), qint64(qMin(piece, size - at)));
    QVERIFY2(file.commit(), qPrintable(file.errorString()));

    QVERIFY(bytesOf("data.csv") == content);
    if (before == "two names")
        QVERIFY(bytesOf("other.csv") == content);
    QCOMPARE(entries(), names);
}

void TestSafeSaveWriteBack::failureKeepsOldFile_data()
{
    QTest::addColumn<bool>("twoNames");
    QTest::addColumn<int>("sizeLimit"); // bytes a file may have, 0 for no limit
    QTest::addColumn<int>("writeBackError");
    QTest::addColumn<QString>("reason");

    // The first steps are on their way to the disk when the write fails.
    QTest::newRow("a write fails after write-back started") << false << 17 * MiB << 0 << "File too large";
    QTest::newRow("a file with two names, a write fails after write-back started")
        << true << 17 * MiB << 0 << "File too large";
    // Reported once, to whoever waits first: the save must not go on to replace the
    // file with content the disk did not take.
    QTest::newRow("the disk fails a write-back") << false << 0 << EIO << "Input/output error";
    QTest::newRow("the disk is full on write-back") << false << 0 << ENOSPC << "No space left on device";
    QTest::newRow("a file with two names, the disk fails a write-back") << true << 0 << EIO << "Input/output error";
}

void TestSafeSaveWriteBack::failureKeepsOldFile()
{
    QFETCH(bool, twoNames);
    QFETCH(int, sizeLimit);
    QFETCH(int, writeBackError);
    QFETCH(QString, reason);

    write("data.csv", "old content\n");
    if (twoNames)
        QCOMPARE(::link(qPrintable(path("data.csv")), qPrintable(path("other.csv"))), 0);
    const QStringList before = entries();
    const QByteArray content = numberedBytes(20 * MiB);
    {
        SafeSaveFile file(path("data.csv"));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        bool failed = false;
        {
            const FileSizeLimit limit(sizeLimit ? rlim_t(sizeLimit) : RLIM_INFINITY);
            ::writeBackError = writeBackError;
            for (int at = 0; at < content.size() && !failed; at += MiB)
                failed = file.write(content.constData() + at, MiB) != MiB;
            ::writeBackError = 0;
        }
        QVERIFY(failed);
        QVERIFY(file.writeFailed());
        QVERIFY(!file.commit());
        QCOMPARE(file.errorString(), reason);
    }
    expectOldFileKept(twoNames, before);
}

void TestSafeSaveWriteBack::aFlushFailingAfterTheLastWriteFailsTheSave_data()
{
    QTest::addColumn<QString>("before"); // "none", "a file" or "two names" (a hard link)
    QTest::addColumn<int>("flushError");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a file replaced, the disk fails the flush") << "a file" << EIO << "Input/output error";
    QTest::newRow("a file with two names, the disk fails the flush") << "two names" << EIO << "Input/output error";
    QTest::newRow("a new file, the disk is full on the flush") << "none" << ENOSPC << "No space left on device";
}

// The flush that runs beside the writes reports its failure once, and only to it:
// the closing fsync finds nothing wrong. Every write has succeeded when it comes, so
// the save alone can stop content the disk refused from replacing the old file.
void TestSafeSaveWriteBack::aFlushFailingAfterTheLastWriteFailsTheSave()
{
    QFETCH(QString, before);
    QFETCH(int, flushError);
    QFETCH(QString, reason);

    if (before != "none")
        write("data.csv", "old content\n");
    if (before == "two names")
        QCOMPARE(::link(qPrintable(path("data.csv")), qPrintable(path("other.csv"))), 0);
    const QStringList names = entries();
    const QByteArray content = numberedBytes(17 * MiB);
    {
        SafeSaveFile file(path("data.csv"));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        ::flushError = flushError;
        ::flushHeld = true;
        // Let go before the file, which waits for the flush when it is closed.
        const auto letGo = qScopeGuard([] { ::flushHeld = false; });
        for (int at = 0; at < content.size(); at += MiB)
            QCOMPARE(file.write(content.constData() + at, MiB), qint64(MiB));
        // The flush started at the first step, and is the only one.
        QTRY_COMPARE(flushesFailing.load(), 1);
        ::flushHeld = false;
        QVERIFY(!file.commit());
        QCOMPARE(file.errorString(), reason);
    }
    if (before == "none")
        QCOMPARE(entries(), QStringList());
    else
        expectOldFileKept(before == "two names", names);
}

void TestSafeSaveWriteBack::replacedFilesAreReleased()
{
    // The replaced file is let go of after the save; one still held would keep its
    // blocks taken until the program ends.
    write("data.csv", numberedBytes(MiB));
    for (int save = 0; save < 3; ++save) {
        const QByteArray content = numberedBytes(MiB + save);
        SafeSaveFile file(path("data.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        QVERIFY(file.commit());
        QVERIFY(bytesOf("data.csv") == content);
    }
    QTRY_COMPARE(heldNamelessFiles(m_dir->path()), 0);
    QCOMPARE(entries(), QStringList{"data.csv"});
}

QTEST_GUILESS_MAIN(TestSafeSaveWriteBack)
#include "tst_safesavewriteback.moc"
