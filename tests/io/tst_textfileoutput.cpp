/*
 * Checks how text files get written: the mode decides between replacing, appending and refusing, a
 * failed or stopped write must leave the previous state behind, and two rules decide about the
 * byte order mark and the header line. Table rows put a file, folder, link or limit in place, a
 * small callback writes into the stream, and then the result, the warning and the folder's content
 * are compared. Rows share nothing on disk, since a fresh temporary folder is made before each one
 * and dropped after it. The callbacks either succeed, set an error on the stream or throw, which
 * covers the ways a write can end.
 */
#include "io/textfileoutput.h"
#include "../support/filesizelimit.h"
#include "core/options.h"
#include "writerfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <unistd.h>

namespace {
// Stands for "no file" in the tables, both as a starting state and as an expected one. An empty
// QByteArray can't do that, because it means a file of zero bytes.
const QByteArray Missing = QByteArrayLiteral("<missing>");

// Three bytes, so that the result tells the modes apart: over "old" it gives "new" when
// overwriting and "oldnew" when appending.
void writeNew(QTextStream &stream)
{
    stream << "new";
}

// Writes part of the text, then fails as a full disk would.
void failMidway(QTextStream &stream)
{
    // Large enough to pass the stream's buffer, so the failure comes after text has been handed on
    // and there is something to take back.
    stream << QString(100000, QLatin1Char('x'));
    stream.flush();
    // Only the stream's status tells of this failure; no system call failed, so there is no system
    // reason to report. The expected messages for this callback therefore end after the path.
    stream.setStatus(QTextStream::WriteFailed);
}

// A type of its own, so that the catch blocks in the tests take only this exception and any other
// one still fails the test.
struct Abandoned
{
};

// Writes part of the text, some of it still in the stream's buffer, and leaves
// as a stopped run does.
void abandonMidway(QTextStream &stream)
{
    stream << QString(100000, QLatin1Char('x'));
    throw Abandoned();
}

// What a link holds, as written.
QByteArray linkText(const QString &path)
{
    // readlink() adds no terminating zero, so the text is built from the returned length. A link
    // text longer than 256 bytes would be cut off; the one read here is "s/../fresh.csv". A failed
    // call, for instance on a path that is no link, gives an empty array.
    char text[256];
    const ssize_t size = ::readlink(qPrintable(path), text, sizeof text);
    return size < 0 ? QByteArray() : QByteArray(text, int(size));
}

// QFileInfo::exists() follows links, so a link whose target is not there also counts as Missing.
QByteArray contentOf(const QString &path)
{
    return QFileInfo::exists(path) ? fileBytes(path) : Missing;
}
}

// Qt Test runs the private slots as tests and pairs each with the slot of the same name plus
// "_data", which fills its table. init() and cleanup() run around every row, not just around every
// test function.
class TestTextFileOutput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writeModes_data();
    void writeModes();
    void failureMidwayKeepsPreviousFile_data();
    void failureMidwayKeepsPreviousFile();
    // Shares the table of the failing case: a stopped run must leave the same state behind. The
    // message column goes unused there, because an exception leaves no result to compare.
    void abandonedMidwayKeepsPreviousFile_data() { failureMidwayKeepsPreviousFile_data(); }
    void abandonedMidwayKeepsPreviousFile();
    void pathThatCannotBeCreated_data();
    void pathThatCannotBeCreated();
    void fullDevice_data();
    void fullDevice();
    void overwriteThroughSymbolicLink();
    void throughALinkToAFileNotThereYet_data();
    void throughALinkToAFileNotThereYet();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void byteOrderMarkRule_data();
    void byteOrderMarkRule();
    void headerRule_data();
    void headerRule();

private:
    // Held by pointer so that each row can have a new folder: destroying the object is what
    // deletes the folder from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestTextFileOutput::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTextFileOutput::cleanup()
{
    // Must come before the reset, which would delete the folder. After a failed row the folder
    // stays on disk, so its files can be looked at.
    if (QTest::currentTestFailed())
        m_dir->setAutoRemove(false);
    m_dir.reset();
}

void TestTextFileOutput::writeModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("existsWarning");

    QTest::newRow("overwrite an existing file") << int(WriteModeOverwrite) << QByteArray("old") << QByteArray("new")
                                                << true << false;
    QTest::newRow("overwrite creates") << int(WriteModeOverwrite) << Missing << QByteArray("new") << true << false;
    QTest::newRow("append to an existing file") << int(WriteModeAppend) << QByteArray("old") << QByteArray("oldnew")
                                                << true << false;
    QTest::newRow("append creates") << int(WriteModeAppend) << Missing << QByteArray("new") << true << false;
    QTest::newRow("new creates") << int(WriteModeNew) << Missing << QByteArray("new") << true << false;
    // Keeping the file is no failure: ok stays true and only the warning tells that nothing was
    // written.
    QTest::newRow("new keeps an existing file") << int(WriteModeNew) << QByteArray("old") << QByteArray("old")
                                                << true << true;
    // Being there is what counts, not having content: a file of zero bytes also stops the New
    // mode.
    QTest::newRow("new keeps an existing empty file") << int(WriteModeNew) << QByteArray() << QByteArray() << true
                                                      << true;
    // Disabled and unknown modes give ok = false with an empty warning, and they neither change
    // nor create a file.
    QTest::newRow("disabled") << int(WriteModeDisabled) << QByteArray("old") << QByteArray("old") << false << false;
    QTest::newRow("unknown mode") << 7 << Missing << Missing << false << false;
}

void TestTextFileOutput::writeModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, ok);
    QFETCH(bool, existsWarning);

    const QString target = path("out.csv");
    if (before != Missing)
        QVERIFY(writeBytes(target, before));
    // The warning is compared in full, also where none is expected, so a stray message on a
    // successful write fails the row.
    const TextFileResult result = writeTextFile(target, mode, writeNew);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.warning,
             existsWarning ? QStringLiteral("Write mode='New' and '%1' already exists").arg(target) : QString());
    QCOMPARE(contentOf(target), after);
    // Nothing else is left behind in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             after == Missing ? QStringList() : QStringList{"out.csv"});
}

void TestTextFileOutput::failureMidwayKeepsPreviousFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("message");

    QTest::newRow("overwrite") << int(WriteModeOverwrite) << QByteArray("old") << "Unable to write '%1'";
    QTest::newRow("overwrite, no file before") << int(WriteModeOverwrite) << Missing << "Unable to write '%1'";
    QTest::newRow("append") << int(WriteModeAppend) << QByteArray("old") << "Unable to append to '%1'";
    QTest::newRow("append, no file before") << int(WriteModeAppend) << Missing << "Unable to append to '%1'";
    // New has a row only without a previous file, since it writes nothing when one exists.
    QTest::newRow("new") << int(WriteModeNew) << Missing << "Unable to create '%1'";
}

void TestTextFileOutput::failureMidwayKeepsPreviousFile()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, before);
    QFETCH(QString, message);

    const QString target = path("out.csv");
    if (before != Missing)
        QVERIFY(writeBytes(target, before));
    const TextFileResult result = writeTextFile(target, mode, failMidway);
    QVERIFY(!result.ok);
    QCOMPARE(result.warning, message.arg(target));
    // For a row that began without a file this expects Missing: the half-written new file has to
    // be gone, not just emptied.
    QCOMPARE(contentOf(target), before);
    // Hidden files are counted too, so a temporary file left beside the target would fail the row.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), before == Missing ? 0 : 1);
}

void TestTextFileOutput::abandonedMidwayKeepsPreviousFile()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, before);

    const QString target = path("out.csv");
    if (before != Missing)
        QVERIFY(writeBytes(target, before));
    bool thrown = false;
    try {
        // The exception has to pass through writeTextFile() to the caller, with the clean-up done
        // on the way. If it were swallowed, thrown would stay false and the check below would
        // fail.
        writeTextFile(target, mode, abandonMidway);
    } catch (const Abandoned &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(contentOf(target), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), before == Missing ? 0 : 1);
}

void TestTextFileOutput::pathThatCannotBeCreated_data()
{
    QTest::addColumn<int>("mode");
    // "file", "missing", "read-only", "target is a folder" or "loop", then what the
    // path holds between the folder and the file's name, if anything ("file/sub")
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("message"); // %1 the target, %2 its folder

    const QList<QPair<int, QString>> modes{{int(WriteModeOverwrite), "Unable to write '%1'"},
                                           {int(WriteModeAppend), "Unable to append to '%1'"},
                                           {int(WriteModeNew), "Unable to create '%1'"}};
    // Seven obstacles for each of three modes give 21 rows. The mode's name goes into the row's
    // name, as Qt Test needs it to tell the rows apart in its output.
    for (const auto &mode : modes) {
        const QString name = writeModeName(mode.first).toLower();
        QTest::newRow(qPrintable(name + ", folder is a file"))
            << mode.first << "file" << mode.second + ": '%2' is a file, not a folder";
        QTest::newRow(qPrintable(name + ", folder missing"))
            << mode.first << "missing" << mode.second + ": the folder '%2' does not exist";
        // The first folder the system did not find, whatever follows it.
        QTest::newRow(qPrintable(name + ", folder missing, dot dot below it"))
            << mode.first << "missing/s/.." << mode.second + ": the folder '%2' does not exist";
        // The folder named in the message is the file that blocks the path, not the "sub" below
        // it: %2 stands for ".../folder" here, too.
        QTest::newRow(qPrintable(name + ", folder is a file, a folder below it"))
            << mode.first << "file/sub" << mode.second + ": '%2' is a file, not a folder";
        QTest::newRow(qPrintable(name + ", folder read-only"))
            << mode.first << "read-only" << mode.second + ": Permission denied";
        QTest::newRow(qPrintable(name + ", target is a folder"))
            << mode.first << "target is a folder" << mode.second + ": '%1' is a folder, not a file";
        QTest::newRow(qPrintable(name + ", links in a loop"))
            << mode.first << "loop" << mode.second + ": Too many levels of symbolic links";
    }
}

// The message says why, so that the user knows what to mend.
void TestTextFileOutput::pathThatCannotBeCreated()
{
    QFETCH(int, mode);
    QFETCH(QString, blocker);
    QFETCH(QString, message);

    const QString folder = path("folder");
    // Splits the blocker into its kind and the rest of the path: "file/sub" gives below = "/sub"
    // and blocker = "file", so the target becomes ".../folder/sub/out.csv". Without a slash, below
    // stays empty. It has to be taken before the next line cuts the blocker down to its first
    // part.
    const QString below = blocker.section('/', 1).prepend(blocker.contains('/') ? "/" : "");
    blocker = blocker.section('/', 0, 0);
    if (blocker == QLatin1String("file")) {
        QVERIFY(writeBytes(folder, "keep"));
    } else if (blocker == QLatin1String("read-only")) {
        // Root writes anywhere.
        if (geteuid() == 0)
            QSKIP("the folder's permissions do not stop root");
        QVERIFY(QDir().mkpath(folder));
        // Read and execute without write: names in the folder can still be looked up, but no file
        // can be created in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (blocker == QLatin1String("target is a folder")) {
        QVERIFY(QDir().mkpath(folder + "/out.csv"));
    } else if (blocker == QLatin1String("loop")) {
        QVERIFY(QDir().mkpath(folder));
        // The two links name each other, and relative link texts are read from the folder the link
        // lies in, so out.csv leads to other.csv and back without end.
        QVERIFY(QFile::link("other.csv", folder + "/out.csv"));
        QVERIFY(QFile::link("out.csv", folder + "/other.csv"));
    }
    // For "missing" no branch above creates anything, so the folder itself is what is not there.
    const QString target = folder + below + "/out.csv";
    const TextFileResult result = writeTextFile(target, mode, writeNew);
    // Given back before the checks, because a failing QVERIFY or QCOMPARE returns at once and
    // would leave the folder without write permission.
    if (blocker == QLatin1String("read-only"))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!result.ok);
    // Only some messages hold %2. replace() does nothing when it is absent, while a second arg()
    // would complain about a missing place marker. arg() then fills every %1, which occurs twice
    // in the "target is a folder" message.
    QCOMPARE(result.warning, QString(message).replace("%2", QDir::toNativeSeparators(folder)).arg(target));
    // Whatever blocked the path must have survived the attempt. The loop is checked through the
    // link's own target, as exists() follows links and would report false for it whether or not
    // the link is still there.
    if (blocker == QLatin1String("file"))
        QCOMPARE(fileBytes(folder), QByteArray("keep"));
    else if (blocker == QLatin1String("target is a folder"))
        QVERIFY(QFileInfo(target).isDir());
    else if (blocker == QLatin1String("loop"))
        QCOMPARE(QFile::symLinkTarget(target), folder + "/other.csv");
    else
        QVERIFY(!QFileInfo::exists(target));
}

// On Linux, /dev/full can be opened for writing but refuses the data with "no space left", so the
// error comes from the system and not from the stream's status as in failMidway().
void TestTextFileOutput::fullDevice_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");

    QTest::newRow("overwrite") << int(WriteModeOverwrite) << "Unable to write '/dev/full': ";
    QTest::newRow("append") << int(WriteModeAppend) << "Unable to append to '/dev/full': ";
}

void TestTextFileOutput::fullDevice()
{
    QFETCH(int, mode);
    QFETCH(QString, message);

    if (!QFileInfo::exists("/dev/full"))
        QSKIP("no /dev/full here");
    const TextFileResult result = writeTextFile("/dev/full", mode, writeNew);
    QVERIFY(!result.ok);
    // Only the start is fixed; the reason after it is the system's own text and is merely checked
    // to be there.
    QVERIFY2(result.warning.startsWith(message), qPrintable(result.warning));
    QVERIFY(result.warning.size() > message.size()); // the system's reason follows
    // The device was written in place, never replaced by a plain file.
    QVERIFY(!QFileInfo("/dev/full").isFile());
}

void TestTextFileOutput::overwriteThroughSymbolicLink()
{
    QVERIFY(writeBytes(path("target.csv"), "old"));
    QVERIFY(QFile::link(path("target.csv"), path("link.csv")));
    // Replacing the path itself would turn link.csv into a plain file and leave target.csv with
    // "old". The two checks that follow catch one half of that each.
    QVERIFY(writeTextFile(path("link.csv"), WriteModeOverwrite, writeNew).ok);
    QVERIFY(QFileInfo(path("link.csv")).isSymLink());
    QCOMPARE(fileBytes(path("target.csv")), QByteArray("new"));
}

void TestTextFileOutput::throughALinkToAFileNotThereYet_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("outcome"); // "written", "fails" (a file size limit) or "stopped"
    QTest::addColumn<QString>("message"); // %1 the link

    // Three outcomes for each mode give nine rows. New belongs here as well: a link to a file that
    // is not there does not count as an existing file.
    const QList<QPair<int, QString>> modes{{int(WriteModeOverwrite), "Unable to write '%1'"},
                                           {int(WriteModeAppend), "Unable to append to '%1'"},
                                           {int(WriteModeNew), "Unable to create '%1'"}};
    for (const auto &mode : modes) {
        const QString name = writeModeName(mode.first).toLower();
        QTest::newRow(qPrintable(name + ", written")) << mode.first << "written" << QString();
        QTest::newRow(qPrintable(name + ", fails")) << mode.first << "fails" << mode.second + ": File too large";
        QTest::newRow(qPrintable(name + ", stopped")) << mode.first << "stopped" << QString();
    }
}

// Every mode writes the file the link leads to, and what a failed or stopped write
// takes back is that file: the link stays.
void TestTextFileOutput::throughALinkToAFileNotThereYet()
{
    QFETCH(int, mode);
    QFETCH(QString, outcome);
    QFETCH(QString, message);

    QVERIFY(QDir(m_dir->path()).mkpath("deep/sub"));
    // A relative link, read from the temporary folder: s leads to deep/sub.
    QVERIFY(QFile::link("deep/sub", path("s")));
    // "s/.." is deep, as the system reads it.
    QVERIFY(QFile::link("s/../fresh.csv", path("link.csv")));
    // The system follows s to deep/sub first and then goes up, which ends in deep, so the file is
    // deep/fresh.csv. Shortening "s/.." as mere text would drop both parts and give fresh.csv
    // beside the link, which is the wrong place.
    const QString link = path("link.csv");
    const QString target = path("deep/fresh.csv");

    if (outcome == QLatin1String("stopped")) {
        bool thrown = false;
        try {
            writeTextFile(link, mode, abandonMidway);
        } catch (const Abandoned &) {
            thrown = true;
        }
        QVERIFY(thrown);
    } else {
        // 4096 bytes are far fewer than the 100000 the callback writes, while RLIM_INFINITY sets
        // no bound for the "written" rows. The object lives just for this block, so it is gone
        // before the results on disk are checked.
        const FileSizeLimit limit(outcome == QLatin1String("fails") ? 4096 : RLIM_INFINITY);
        // The callback neither flushes nor looks at the stream's status; noticing the failed write
        // is left to writeTextFile().
        const TextFileResult result = writeTextFile(link, mode, [](QTextStream &stream) {
            stream << QString(100000, QLatin1Char('x'));
        });
        QCOMPARE(result.ok, outcome == QLatin1String("written"));
        QCOMPARE(result.warning, message.isEmpty() ? QString() : message.arg(link));
    }
    QVERIFY(QFileInfo(link).isSymLink());
    // The raw text is compared, since a link made anew with a resolved path would still lead to
    // the same file and pass a check of its target.
    QCOMPARE(linkText(link), QByteArray("s/../fresh.csv"));
    QCOMPARE(contentOf(target), outcome == QLatin1String("written") ? QByteArray(100000, 'x') : Missing);
    // Lists files only, so the folder deep/sub does not show up, but a leftover temporary file
    // next to the target would.
    QCOMPARE(QDir(path("deep")).entryList(QDir::Files | QDir::Hidden),
             outcome == QLatin1String("written") ? QStringList{"fresh.csv"} : QStringList());
}

void TestTextFileOutput::fileSizeLimit_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("lines"); // of 1001 bytes; the stream writes them in pieces of some 16 kB
    QTest::addColumn<int>("limit"); // bytes a file may have
    QTest::addColumn<QString>("message");

    const QString overwrite = QStringLiteral("Unable to write '%1': File too large");
    const QString append = QStringLiteral("Unable to append to '%1': File too large");
    // 100 lines make 100100 bytes, so the limit of 4096 is already passed by the first piece the
    // stream hands on.
    QTest::newRow("overwrite") << int(WriteModeOverwrite) << QByteArray("old\n") << 100 << 4096 << overwrite;
    QTest::newRow("append") << int(WriteModeAppend) << QByteArray("old\n") << 100 << 4096 << append;
    // The system takes part of the last write, then refuses the rest: no write after
    // it would fail in its place.
    QTest::newRow("append, the limit met within the last write")
        << int(WriteModeAppend) << QByteArray("old\n") << 20 << 19000 << append;
    // 20 lines make 20020 bytes, more than 19000 even without the four old ones. A first piece of
    // some 16 kB fits and the remainder crosses the limit. With no file before, the one just
    // created has to disappear again.
    QTest::newRow("append to no file, the limit met within the last write")
        << int(WriteModeAppend) << Missing << 20 << 19000 << append;
}

// A write past the limit fails as on a full disk: the file keeps its content, also
// where part of the new text already reached it.
void TestTextFileOutput::fileSizeLimit()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, before);
    QFETCH(int, lines);
    QFETCH(int, limit);
    QFETCH(QString, message);

    const QString target = path("out.csv");
    if (before != Missing)
        QVERIFY(writeBytes(target, before));
    // The braces matter: with round brackets this line would declare a function taking an rlim_t
    // named limit, and no limit would be set. It comes after the old content is written, so that
    // only the tested write is held to it.
    const FileSizeLimit sizeLimit{rlim_t(limit)};
    const TextFileResult result = writeTextFile(target, mode, [lines](QTextStream &stream) {
        for (int i = 0; i < lines; ++i)
            stream << QString(1000, QLatin1Char('x')) << '\n';
    });
    QVERIFY(!result.ok);
    QCOMPARE(result.warning, message.arg(target));
    // For append this means cutting the file back to "old\n", although new text may have been
    // added behind it by then.
    QCOMPARE(contentOf(target), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             before == Missing ? QStringList() : QStringList{"out.csv"});
}

void TestTextFileOutput::byteOrderMarkRule_data()
{
    QTest::addColumn<bool>("writeBom");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("expected");

    // The old content does not count when overwriting, as the file starts afresh; in append mode
    // four existing bytes would rule the mark out.
    QTest::newRow("overwrite, UTF-8") << true << "UTF-8" << int(WriteModeOverwrite) << QByteArray("abcd") << true;
    QTest::newRow("any letter case") << true << "utf-16le" << int(WriteModeNew) << Missing << true;
    QTest::newRow("UTF-32BE") << true << "UTF-32BE" << int(WriteModeOverwrite) << Missing << true;
    QTest::newRow("option off") << false << "UTF-8" << int(WriteModeOverwrite) << Missing << false;
    // A byte order mark exists only in Unicode encodings, so the option has no effect for this
    // one.
    QTest::newRow("no mark in Latin-1") << true << "ISO-8859-1" << int(WriteModeOverwrite) << Missing << false;
    QTest::newRow("append to a missing file") << true << "UTF-8" << int(WriteModeAppend) << Missing << true;
    QTest::newRow("append to an empty file") << true << "UTF-8" << int(WriteModeAppend) << QByteArray() << true;
    // The three bytes are the UTF-8 mark itself. The file is not empty, so a second mark must not
    // land in the middle of it.
    QTest::newRow("append to 3 bytes") << true << "UTF-8" << int(WriteModeAppend) << QByteArray("\xef\xbb\xbf")
                                       << false;
}

void TestTextFileOutput::byteOrderMarkRule()
{
    QFETCH(bool, writeBom);
    QFETCH(QString, encoding);
    QFETCH(int, mode);
    QFETCH(QByteArray, existing);
    QFETCH(bool, expected);

    const QString target = path("out.csv");
    if (existing != Missing)
        QVERIFY(writeBytes(target, existing));
    // Asked before anything is written: the answer depends on the state of the target at that
    // moment, so asking after the write would see a different file.
    QCOMPARE(shouldWriteBom(writeBom, encoding, mode, target), expected);
}

void TestTextFileOutput::headerRule_data()
{
    QTest::addColumn<bool>("writeHeader");
    QTest::addColumn<bool>("onlyIfEmpty");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("expected");

    QTest::newRow("header off") << false << false << int(WriteModeOverwrite) << Missing << false;
    // onlyIfEmpty has no say when overwriting: the existing line is about to be replaced, so the
    // header is still due.
    QTest::newRow("overwrite") << true << true << int(WriteModeOverwrite) << QByteArray("a,b\r\n") << true;
    QTest::newRow("append always") << true << false << int(WriteModeAppend) << QByteArray("a,b\r\n") << true;
    QTest::newRow("append to a missing file") << true << true << int(WriteModeAppend) << Missing << true;
    // Unlike the rule for the mark, a file holding nothing but these three bytes still counts as
    // empty, so the header goes behind the mark.
    QTest::newRow("append to a byte order mark") << true << true << int(WriteModeAppend)
                                                 << QByteArray("\xef\xbb\xbf") << true;
    // The smallest content that counts as text: "a,b\n" is four bytes, one more than the mark in
    // the row above, and so no header is added.
    QTest::newRow("append to 4 bytes") << true << true << int(WriteModeAppend) << QByteArray("a,b\n") << false;
}

void TestTextFileOutput::headerRule()
{
    QFETCH(bool, writeHeader);
    QFETCH(bool, onlyIfEmpty);
    QFETCH(int, mode);
    QFETCH(QByteArray, existing);
    QFETCH(bool, expected);

    const QString target = path("out.csv");
    if (existing != Missing)
        QVERIFY(writeBytes(target, existing));
    QCOMPARE(shouldWriteTextHeader(writeHeader, onlyIfEmpty, mode, target), expected);
}

// Provides main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTextFileOutput)
#include "tst_textfileoutput.moc"
