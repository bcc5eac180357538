#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A file system of a few pages mounted over a folder, where a write soon finds the
// disk full: seen by this process alone (a mount namespace of its own), and gone
// with it. Needs the superuser, or user namespaces where the process has a single
// thread; usable() says whether it could be had.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &folder, int kilobytes) : m_folder(QFile::encodeName(folder))
    {
        if (!enterOwnNamespace())
            return;
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_usable = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_usable)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool usable() const { return m_usable; }

private:
    static bool writeText(const char *path, const QByteArray &text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
        ::close(fd);
        return ok;
    }

    static bool enterOwnNamespace()
    {
        if (geteuid() != 0) {
            const QByteArray uid = QByteArray::number(geteuid());
            const QByteArray gid = QByteArray::number(getegid());
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return false;
            writeText("/proc/self/setgroups", "deny");
            if (!writeText("/proc/self/uid_map", "0 " + uid + " 1") || !writeText("/proc/self/gid_map", "0 " + gid + " 1"))
                return false;
        } else if (::unshare(CLONE_NEWNS) != 0) {
            return false;
        }
        // Nothing mounted here reaches the rest of the system.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }

    QByteArray m_folder;
    bool m_usable = false;
};
