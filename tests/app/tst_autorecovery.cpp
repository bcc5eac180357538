#include "app/autorecovery.h"

#include "document/batchsettings.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Makes the file look last written secs ago.
void age(const QString &path, int secs)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secs), QFileDevice::FileModificationTime));
}
}

// The auto-recovery document: when it is written, its age text, and how running
// instances keep their own copies apart from those left by one that crashed.
class TestAutoRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void formatAge_data();
    void formatAge();
    void writtenOnlyWhenWorthKeeping();
    void writtenAtMostOnceAMinute();
    void eachInstanceKeepsItsOwnFile();
    void fileOfACrashedInstanceIsOfferedOnce();
    void lockOfADeadProcessDoesNotHideItsFile();

private:
    bool save(AutoRecovery &recovery, bool modified = true)
    {
        return recovery.save(m_scene, modified, QStringLiteral("notes"), BatchSettings(), true);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    GraphScene m_scene;
};

void TestAutoRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_scene.clear();
    m_scene.addItem(new NoteNode(1, QStringLiteral("kept"), 0, Qt::yellow));
}

void TestAutoRecovery::formatAge_data()
{
    QTest::addColumn<qint64>("secs");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << qint64(59) << "59 second(s)";
    QTest::newRow("minutes rounded up") << qint64(90) << "2 minute(s)";
    QTest::newRow("just short of an hour") << qint64(3599) << "60 minute(s)";
    QTest::newRow("an hour") << qint64(3600) << "1 hour(s)";
    QTest::newRow("just short of a day") << qint64(86399) << "24 hour(s)";
    QTest::newRow("a day") << qint64(86400) << "1 day(s)";
    QTest::newRow("days rounded down") << qint64(86400 * 3 + 3600 * 11) << "3 day(s)";
}

void TestAutoRecovery::formatAge()
{
    QFETCH(qint64, secs);
    QFETCH(QString, text);
    QCOMPARE(AutoRecovery::formatAge(secs), text);
}

void TestAutoRecovery::writtenOnlyWhenWorthKeeping()
{
    AutoRecovery recovery(m_dir->path(), QStringLiteral("a"));
    QCOMPARE(recovery.ageSecs(), qint64(-1));
    QVERIFY(!save(recovery, false)); // a document just opened, not yet changed
    QVERIFY(!QFile::exists(recovery.filePath()));
    GraphScene empty;
    QVERIFY(!recovery.save(empty, true, QString(), BatchSettings(), true));
    QVERIFY(!QFile::exists(recovery.filePath()));

    QVERIFY(save(recovery));
    QFile file(recovery.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("kept"));
    QVERIFY(text.contains("notes"));
    QVERIFY(recovery.isRecoveryFile(QDir(m_dir->path()).filePath(QFileInfo(recovery.filePath()).fileName())));
    recovery.remove();
    QVERIFY(!QFile::exists(recovery.filePath()));
    recovery.remove(); // nothing left to remove
}

void TestAutoRecovery::writtenAtMostOnceAMinute()
{
    AutoRecovery recovery(m_dir->path(), QStringLiteral("a"));
    QVERIFY(save(recovery));
    age(recovery.filePath(), 30);
    QVERIFY(!save(recovery)); // a second edit 30 s later
    // Short of the minute by a few seconds, which a busy machine may take between
    // ageing the file and saving.
    age(recovery.filePath(), 55);
    QVERIFY(!save(recovery));
    age(recovery.filePath(), 61);
    QVERIFY(save(recovery));
    QVERIFY(recovery.ageSecs() < 30); // written anew
    // A fatal error keeps the diagram as it is now, however young the copy.
    QVERIFY(recovery.save(m_scene, true, QString(), BatchSettings(), false, true));
}

void TestAutoRecovery::eachInstanceKeepsItsOwnFile()
{
    AutoRecovery first(m_dir->path(), QStringLiteral("1"));
    AutoRecovery second(m_dir->path(), QStringLiteral("2"));
    QVERIFY(first.filePath() != second.filePath());
    QVERIFY(save(first));
    QVERIFY(save(second));
    // A running instance's file is nobody else's to offer or take.
    QCOMPARE(first.leftOver(), QString());
    QCOMPARE(second.leftOver(), QString());
    AutoRecovery starting(m_dir->path(), QStringLiteral("3"));
    QCOMPARE(starting.leftOver(), QString());
    QVERIFY(!starting.adopt(first.filePath()));
    QVERIFY(QFile::exists(first.filePath()));
    // Removing one instance's file leaves the other's.
    first.remove();
    QVERIFY(QFile::exists(second.filePath()));
}

void TestAutoRecovery::fileOfACrashedInstanceIsOfferedOnce()
{
    QString leftPath;
    {
        auto crashed = std::make_unique<AutoRecovery>(m_dir->path(), QStringLiteral("old"));
        QVERIFY(save(*crashed));
        leftPath = crashed->filePath();
        age(leftPath, 600);
    } // ended without removing its file
    AutoRecovery running(m_dir->path(), QStringLiteral("running"));
    QVERIFY(save(running));

    AutoRecovery next(m_dir->path(), QStringLiteral("next"));
    QCOMPARE(next.leftOver(), QFileInfo(leftPath).absoluteFilePath());
    QVERIFY(next.adopt(next.leftOver()));
    QVERIFY(!QFile::exists(leftPath));
    QVERIFY(QFile::exists(next.filePath()));
    QVERIFY(next.ageSecs() >= 600); // its age is the crashed instance's
    // Taken: another instance starting now finds nothing.
    AutoRecovery another(m_dir->path(), QStringLiteral("another"));
    QCOMPARE(another.leftOver(), QString());
}

void TestAutoRecovery::lockOfADeadProcessDoesNotHideItsFile()
{
    QString leftPath;
    {
        AutoRecovery crashed(m_dir->path(), QStringLiteral("old"));
        QVERIFY(save(crashed));
        leftPath = crashed.filePath();
        // A killed process leaves its lock behind: the lock names a process that is gone.
        QFile lock(QDir(m_dir->path()).filePath(QStringLiteral("QRWAutoRecovery-old.lock")));
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QByteArray content = lock.readAll();
        lock.close();
        content.replace(0, content.indexOf('\n'), "2147483646");
        QFile copy(lock.fileName() + QStringLiteral(".keep"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(content);
    }
    QVERIFY(QFile::rename(QDir(m_dir->path()).filePath(QStringLiteral("QRWAutoRecovery-old.lock.keep")),
                          QDir(m_dir->path()).filePath(QStringLiteral("QRWAutoRecovery-old.lock"))));
    AutoRecovery next(m_dir->path(), QStringLiteral("next"));
    QCOMPARE(next.leftOver(), QFileInfo(leftPath).absoluteFilePath());
}

QTEST_MAIN(TestAutoRecovery)
#include "tst_autorecovery.moc"
