#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// A folder of files that one path can reach in several ways, and what every entry
// in it holds, to tell which file a write went to and that no other changed:
//   deep/real.EXT       the file "link.EXT" and "s/../real.EXT" lead to
//   deep/sub/           a folder, and s -> deep/sub, linked
//   real.EXT            an unrelated file beside the links (what "s/.." would be,
//                       read as text)
//   link.EXT -> s/../real.EXT, chain.EXT -> link.EXT
//   hard1.EXT, hard2.EXT   one file with two names
//   NAME.EXT            a name of 255 bytes (longName())
//   dangling.EXT -> made/new.EXT   a link to a file not there yet, in folder made/
struct LinkedPlaces
{
    explicit LinkedPlaces(const QString &extension) : ext(extension) {}

    QString path(const QString &name) const { return dir.filePath(name); }
    QString longName() const { return QString(255 - 1 - ext.size(), QLatin1Char('n')) + '.' + ext; }

    // fill(path, what) makes the file at path; what names its place ("deep", "unrelated",
    // "hard", "long").
    void make(const std::function<void(const QString &path, const QString &what)> &fill) const
    {
        QVERIFY(QDir(dir.path()).mkpath("deep/sub"));
        QVERIFY(QDir(dir.path()).mkpath("made"));
        fill(path("deep/real." + ext), "deep");
        fill(path("real." + ext), "unrelated");
        fill(path("hard1." + ext), "hard");
        fill(path(longName()), "long");
        QCOMPARE(::link(qPrintable(path("hard1." + ext)), qPrintable(path("hard2." + ext))), 0);
        rawLink("deep/sub", "s");
        rawLink("s/../real." + ext, "link." + ext);
        rawLink("link." + ext, "chain." + ext);
        rawLink("made/new." + ext, "dangling." + ext);
    }

    // Every entry: a link with its own text, a folder, a file with a hash of its bytes.
    QMap<QString, QString> snapshot() const
    {
        QMap<QString, QString> entries;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const QString name = QDir(dir.path()).relativeFilePath(entry);
            const QByteArray target = linkText(entry);
            if (!target.isNull()) {
                entries.insert(name, "-> " + target);
            } else if (QFileInfo(entry).isDir()) {
                entries.insert(name, "folder");
            } else {
                QFile file(entry);
                if (!file.open(QIODevice::ReadOnly))
                    entries.insert(name, "unreadable");
                else
                    entries.insert(name, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
            }
        }
        return entries;
    }

    bool sameFile(const QString &a, const QString &b) const
    {
        struct stat first, second;
        return ::stat(qPrintable(path(a)), &first) == 0 && ::stat(qPrintable(path(b)), &second) == 0
            && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

    static QByteArray linkText(const QString &path)
    {
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t size = ::readlink(qPrintable(path), text.data(), size_t(text.size()));
        return size < 0 ? QByteArray() : text.left(int(size));
    }

    QString ext;
    QTemporaryDir dir;

private:
    void rawLink(const QString &target, const QString &name) const
    {
        QCOMPARE(::symlink(qPrintable(target), qPrintable(path(name))), 0);
    }
};
