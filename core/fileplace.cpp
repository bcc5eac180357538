/*
 * Follows paths on disk with POSIX calls, working on the encoded bytes of names and decoding the
 * result at the end. resolvedFilePath lets realpath settle the folder and follows links in the
 * last name by hand, while firstMissingFolder walks part by part, so that it knows where the walk
 * stopped. Both give up beyond MaxLinks links. fileIdentity takes one stat snapshot, whose change
 * time shares its scale with fileClockNow.
 */
#include "core/fileplace.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// As many links as the system follows before it calls it a loop.
constexpr int MaxLinks = 40;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The result is always false, so a caller can set the reason and return in one statement.
bool fail(QString *reason, int error)
{
    if (reason)
        *reason = systemReason(error);
    return false;
}

// The folder as the system resolves it.
bool realFolder(const QByteArray &folder, QByteArray *real, QString *reason)
{
    // Given a null buffer, realpath allocates the result itself, so it is released with free once
    // QByteArray has copied it.
    char *resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved)
        return fail(reason, errno);
    *real = QByteArray(resolved);
    std::free(resolved);
    return true;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    // The root already ends in a slash: "/" and "a" give "/a", not "//a".
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}
} // namespace

QString resolvedFilePath(const QString &path, QString *reason)
{
    if (path.isEmpty()) {
        fail(reason, ENOENT);
        return QString();
    }
    QByteArray current = QFile::encodeName(path);
    // One round more than MaxLinks: the last one may still find that the 40th link led to
    // something that is no link.
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        const int slash = current.lastIndexOf('/');
        const QByteArray name = current.mid(slash + 1);
        QByteArray folder = slash < 0 ? QByteArray(".") : current.left(slash);
        if (folder.isEmpty())
            folder = "/";
        QByteArray real;
        if (name.isEmpty() || name == "." || name == "..") {
            // Not a file's name: the folder it names.
            if (!realFolder(current, &real, reason))
                return QString();
            return QFile::decodeName(real);
        }
        if (!realFolder(folder, &real, reason))
            return QString();
        const QByteArray candidate = joined(real, name);
        struct stat info;
        // The folder is known to exist here, so a name that lstat cannot find is returned as a
        // file still to be made.
        if (::lstat(candidate.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return QFile::decodeName(candidate);
        // A link: its target is read from the folder the link is in.
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(candidate.constData(), target.data(), target.size());
        if (size < 0) {
            fail(reason, errno);
            return QString();
        }
        // readlink writes no terminating zero; its count alone says where the target ends.
        target.truncate(int(size));
        current = target.startsWith('/') ? target : joined(real, target);
    }
    fail(reason, ELOOP);
    return QString();
}

QString firstMissingFolder(const QString &path)
{
    QByteArray whole = QFile::encodeName(path);
    if (!whole.startsWith('/'))
        whole = QFile::encodeName(QDir::currentPath()) + '/' + whole;
    QList<QByteArray> parts = whole.split('/');
    QByteArray real("/"); // the folders found so far, no link among them
    int links = 0;
    while (!parts.isEmpty()) {
        const QByteArray part = parts.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // No link on the way: the parent is the folder before.
            const int slash = real.lastIndexOf('/');
            // "/a/b" becomes "/a", "/a" becomes "/", and the root stays its own parent.
            real = slash <= 0 ? QByteArray("/") : real.left(slash);
            continue;
        }
        const QByteArray next = joined(real, part);
        struct stat info;
        if (::lstat(next.constData(), &info) != 0)
            return errno == ENOENT ? QFile::decodeName(next) : QString();
        if (S_ISLNK(info.st_mode)) {
            // Its target goes in its place, read from the folder it is in.
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t size = ::readlink(next.constData(), target.data(), target.size());
            if (size < 0 || ++links > MaxLinks)
                return QString();
            target.truncate(int(size));
            if (target.startsWith('/'))
                real = "/";
            // The target's parts go before those still to come: with s leading to "/t/u", "s/../x"
            // goes on as t, u, "..", x and ends at "/t/x". For a relative target, real is still
            // the link's folder.
            parts = target.split('/') + parts;
            continue;
        }
        if (!S_ISDIR(info.st_mode))
            return QFile::decodeName(next);
        real = next;
    }
    return QString();
}

QString FileIdentity::key() const
{
    // Check exists first: paths that stat could not read all share the key "0:0".
    return QStringLiteral("%1:%2").arg(device).arg(node);
}

FileIdentity fileIdentity(const QString &path)
{
    FileIdentity identity;
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return identity;
    identity.exists = true;
    identity.regular = S_ISREG(info.st_mode);
    identity.device = quint64(info.st_dev);
    identity.node = quint64(info.st_ino);
    identity.links = quint64(info.st_nlink);
    // Widened to 64 bits before multiplying, as the nanoseconds would overflow 32 bits.
    identity.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}

qint64 fileClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
