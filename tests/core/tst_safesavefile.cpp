/*
 * Drives SafeSaveFile through open, write and commit on real files, then checks how
 * resolvedFilePath and firstMissingFolder follow links. Failures are brought about for real, by a
 * limit on file size, a small file system, link loops and missing folders, and the old file, its
 * neighbours and the error text are compared afterwards. The tests build their files below m_dir,
 * which SaveFolderTest provides. The reasons expected are the system's English error texts, so
 * they depend on a POSIX system and its language.
 */
#include "../support/filesizelimit.h"
#include "../support/smallfilesystem.h"
#include "savefolder.h"
#include "core/fileplace.h"
#include "core/safesavefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// A save either puts the whole new content in place or leaves the old file as it
// was, with nothing beside it, and says why in the system's words.
class TestSafeSaveFile : public SaveFolderTest
{
    Q_OBJECT

private slots:
    void init();
    void failedSavesKeepTheFile_data();
    void failedSavesKeepTheFile();
    void placesThatCannotBeWritten_data();
    void placesThatCannotBeWritten();
    void aFileWithTwoNamesOnAFullDisk();
    void keepsPermissions_data();
    void keepsPermissions();
    void resolvesLikeTheSystem_data();
    void resolvesLikeTheSystem();
    void findsTheFirstMissingFolder_data();
    void findsTheFirstMissingFolder();

};

// Qt Test calls init() before each data row, not once per slot. The rows need that: they create
// links under fixed names, and link() and symlink() fail where the name exists.
void TestSafeSaveFile::init()
{
    makeFolder();
}

void TestSafeSaveFile::failedSavesKeepTheFile_data()
{
    QTest::addColumn<bool>("twoNames"); // the file has a second name (a hard link)
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");

    for (const bool twoNames : {false, true}) {
        const QString kind = twoNames ? "a file with two names, " : "a file, ";
        QTest::newRow(qPrintable(kind + "cancelled")) << twoNames << "cancel" << "Writing canceled";
        QTest::newRow(qPrintable(kind + "a write fails")) << twoNames << "write" << "File too large";
    }
    // The new content is copied into the file itself: room for all of it is taken
    // before any of it is written.
    QTest::newRow("a file with two names, no room to copy it into") << true << "copy" << "File too large";
}

void TestSafeSaveFile::failedSavesKeepTheFile()
{
    QFETCH(bool, twoNames);
    QFETCH(QString, failure);
    QFETCH(QString, reason);

    write("data.csv", "old content\n");
    if (twoNames)
        QCOMPARE(::link(qPrintable(path("data.csv")), qPrintable(path("other.csv"))), 0);
    // Listed before the save starts, so a temporary file left behind shows up as a difference.
    const QStringList before = entries();
    {
        const QByteArray content(4096, 'n');
        SafeSaveFile file(path("data.csv"));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        {
            // The limit of 16 bytes has room for the 12 bytes of old content but not for the 4096
            // new ones. The inner block ends it before commit(), so the failure belongs to
            // write(), which has to report it itself.
            const FileSizeLimit full(failure == "write" ? 16 : RLIM_INFINITY);
            QCOMPARE(file.write(content) == content.size(), failure != "write");
        }
        if (failure == "cancel")
            file.cancelWriting();
        // In the "copy" row the new content has already been written in full, so this limit
        // strikes inside commit(). In the other rows commit() must still fail and give the earlier
        // reason.
        const FileSizeLimit full(failure == "copy" ? 16 : RLIM_INFINITY);
        QVERIFY(!file.commit());
        QCOMPARE(file.errorString(), reason);
    }
    // Checked after the block, when the SafeSaveFile is destroyed, so whatever its destructor does
    // to the folder is included.
    expectOldFileKept(twoNames, before);
}

void TestSafeSaveFile::placesThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a missing folder") << "missing/data.csv" << "No such file or directory";
    QTest::newRow("a folder at the path") << "folder" << "Is a directory";
    QTest::newRow("links in a loop") << "loop1" << "Too many levels of symbolic links";
    QTest::newRow("a file as a folder") << "plain/data.csv" << "Not a directory";
}

void TestSafeSaveFile::placesThatCannotBeWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    write("plain", "plain");
    // symlink() does not need its target to exist, so loop1 can be made before the loop2 it points
    // to.
    QCOMPARE(::symlink("loop2", qPrintable(path("loop1"))), 0);
    QCOMPARE(::symlink("loop1", qPrintable(path("loop2"))), 0);
    const QStringList before = entries();

    SafeSaveFile file(path(name));
    // A place that cannot be written is refused by open(), before a caller has produced any
    // content, and nothing new may appear in the folder.
    QVERIFY(!file.open(QIODevice::WriteOnly));
    QCOMPARE(file.errorString(), reason);
    QCOMPARE(entries(), before);
}

// The new content of a file with two names is copied into it in place: where the
// disk has no room for a second copy of it, the file keeps its old content whole.
void TestSafeSaveFile::aFileWithTwoNamesOnAFullDisk()
{
    QVERIFY(QDir(m_dir->path()).mkdir("small"));
    // The sizes depend on each other: 40 KiB of new content has to fit beside the 4 KiB file, but
    // the room left must not let that file grow to 40 KiB as well. Otherwise write() fails early
    // or commit() succeeds.
    const SmallFileSystem disk(path("small"), 64);
    // Mounting may not be permitted where the tests run; the test is then reported as skipped, not
    // failed.
    if (!disk.usable())
        QSKIP("no file system of our own can be mounted here");
    const QString first = path("small/data.csv");
    const QString second = path("small/other.csv");
    {
        QFile file(first);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(4096, 'o')), qint64(4096));
    }
    // Both names now lead to the same file. Renaming a new file over one of them would leave the
    // other with the old content.
    QCOMPARE(::link(qPrintable(first), qPrintable(second)), 0);

    SafeSaveFile file(first);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    // Room for the new content beside the file, not for it twice.
    QCOMPARE(file.write(QByteArray(40 * 1024, 'n')), qint64(40 * 1024));
    QVERIFY(!file.commit());
    QCOMPARE(file.errorString(), QStringLiteral("No space left on device"));
    for (const QString &name : {first, second}) {
        QFile kept(name);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray(4096, 'o'));
    }
    // Hidden files are listed too, so a temporary file with a leading dot is noticed. The
    // SafeSaveFile still exists here, so the failed commit() itself must have cleaned up.
    QCOMPARE(QDir(path("small")).entryList(QDir::Files | QDir::Hidden), (QStringList{"data.csv", "other.csv"}));
}

void TestSafeSaveFile::keepsPermissions_data()
{
    QTest::addColumn<int>("mode");

    // The temporary file is made for its owner alone: the old mode is given back.
    QTest::newRow("the owner alone") << 0600;
    QTest::newRow("the group reads") << 0640;
    QTest::newRow("all read") << 0644;
    QTest::newRow("all read and run") << 0755;
}

void TestSafeSaveFile::keepsPermissions()
{
    QFETCH(int, mode);

    write("kept.csv", "old");
    QCOMPARE(::chmod(qPrintable(path("kept.csv")), mode_t(mode)), 0);
    SafeSaveFile file(path("kept.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("new");
    QVERIFY(file.commit());
    QCOMPARE(bytesOf("kept.csv"), QByteArray("new"));
    struct stat info;
    QCOMPARE(::stat(qPrintable(path("kept.csv")), &info), 0);
    // The mask drops the file type bits from st_mode: a regular file's 0100640 becomes 0640.
    QCOMPARE(int(info.st_mode & 07777), mode);
}

void TestSafeSaveFile::resolvesLikeTheSystem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resolved");

    // s -> deep/sub: "s/.." is deep, as the system reads it, not the folder s is in.
    QTest::newRow("a file") << "top.csv" << "top.csv";
    // link.csv points to "s/../top.csv". s leads to deep/sub, whose parent is deep, hence
    // deep/top.csv; cancelling "s/.." as text would give top.csv.
    QTest::newRow("a link climbing out of a linked folder") << "link.csv" << "deep/top.csv";
    QTest::newRow("dot dot after a linked folder") << "s/../top.csv" << "deep/top.csv";
    QTest::newRow("a link to a link") << "chain.csv" << "deep/top.csv";
    QTest::newRow("a link to a file not there yet") << "dangling.csv" << "deep/sub/new.csv";
    QTest::newRow("a name not there yet") << "s/new.csv" << "deep/sub/new.csv";
    QTest::newRow("a folder") << "s" << "deep/sub";
    QTest::newRow("a missing folder") << "missing/new.csv" << "";
}

void TestSafeSaveFile::resolvesLikeTheSystem()
{
    QFETCH(QString, name);
    QFETCH(QString, resolved);

    // Just folders and links are made. top.csv and deep/top.csv do not exist either, so the rows
    // also show that the last part of a path may be missing.
    QVERIFY(QDir(m_dir->path()).mkpath("deep/sub"));
    QCOMPARE(::symlink("deep/sub", qPrintable(path("s"))), 0);
    QCOMPARE(::symlink("s/../top.csv", qPrintable(path("link.csv"))), 0);
    QCOMPARE(::symlink("link.csv", qPrintable(path("chain.csv"))), 0);
    QCOMPARE(::symlink("s/new.csv", qPrintable(path("dangling.csv"))), 0);

    // The temporary folder may itself be reached through a link, which resolving would replace, so
    // the expected path starts from the canonical one.
    const QString real = QDir(m_dir->path()).canonicalPath();
    QCOMPARE(resolvedFilePath(path(name)), resolved.isEmpty() ? QString() : real + '/' + resolved);
}

void TestSafeSaveFile::findsTheFirstMissingFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("missing"); // empty: every part is a folder

    // s -> deep/sub: the system looks for "s/../nosuch" in deep.
    QTest::newRow("a missing folder below a linked folder's parent") << "s/../nosuch/more" << "deep/nosuch";
    QTest::newRow("a missing folder below a linked folder") << "s/nosuch/more" << "deep/sub/nosuch";
    // T does not exist, so the walk stops there; the "s/.." after it must not be cancelled out as
    // text.
    QTest::newRow("a missing folder, dot dot after it") << "T/s/../y" << "T";
    QTest::newRow("a missing folder, a dot after it") << "nosuch/./more" << "nosuch";
    // The folder reported is the one the link points to, not the link "gone" itself.
    QTest::newRow("a link to a folder not there") << "gone/more" << "deep/none";
    QTest::newRow("a file in a folder's place") << "deep/file.csv/more" << "deep/file.csv";
    QTest::newRow("a file in a folder's place, dot dot after it") << "deep/file.csv/.." << "deep/file.csv";
    QTest::newRow("folders all the way") << "s/.." << "";
    // The system's own reason says it.
    QTest::newRow("folder links in a loop") << "loop/more" << "";
}

void TestSafeSaveFile::findsTheFirstMissingFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, missing);

    QVERIFY(QDir(m_dir->path()).mkpath("deep/sub"));
    QCOMPARE(::symlink("deep/sub", qPrintable(path("s"))), 0);
    QCOMPARE(::symlink("deep/none", qPrintable(path("gone"))), 0);
    QCOMPARE(::symlink("loop", qPrintable(path("loop"))), 0);
    // This has to follow mkpath(), which makes the folder deep. The result counts a plain file
    // used as a folder as missing.
    write("deep/file.csv", "a file\n");
    const QString real = QDir(m_dir->path()).canonicalPath();
    QCOMPARE(firstMissingFolder(path(name)), missing.isEmpty() ? QString() : real + '/' + missing);
}

QTEST_GUILESS_MAIN(TestSafeSaveFile)
#include "tst_safesavefile.moc"
