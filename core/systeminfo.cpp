/*
 * Answers questions about the running process, its machine and the build. Memory figures come from
 * the text of /proc/self/status, the core count from the scheduler or Qt, and names from QSysInfo
 * or the environment. Nothing is cached, so each call asks again.
 */
#include "core/systeminfo.h"

#include <QFile>
#include <QString>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {
constexpr int VersionMajor = 2;
constexpr int VersionMinor = 0;
constexpr int VersionPatch = 0;

// Reads a "Name:   1234 kB" line of /proc/self/status; -1 when absent.
qint64 statusKiB(const QByteArray &status, const QByteArray &name)
{
    // The leading line break ties the name to the start of a line, so it cannot match inside a
    // longer name.
    const int at = status.indexOf("\n" + name + ":");
    if (at < 0)
        return -1;
    // Skips the line break, the name and the colon: for "VmSwap" found at 0 the field starts at 8.
    const int start = at + name.size() + 2;
    const int end = status.indexOf('\n', start);
    QByteArray field = status.mid(start, end < 0 ? -1 : end - start).trimmed();
    if (field.endsWith("kB"))
        field.chop(2);
    bool ok = false;
    const qint64 kib = field.trimmed().toLongLong(&ok);
    return ok ? kib : -1;
}
}

int usableCores()
{
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 means the calling thread. On failure the count falls through to Qt's, kept at 1
    // or more.
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    return qMax(1, QThread::idealThreadCount());
}

double processMemoryInGiB()
{
    // Private memory is the anonymous resident memory plus what was swapped out.
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0.0;
    // The added line break lets statusKiB find a name on the first line too.
    const QByteArray status = "\n" + file.readAll();
    const qint64 anon = statusKiB(status, "RssAnon");
    if (anon < 0)
        return 0.0;
    // A missing swap line counts as 0, whereas a missing RssAnon makes the whole figure unknown.
    const qint64 swap = qMax<qint64>(0, statusKiB(status, "VmSwap"));
    // KiB to bytes, then times 2^-30: 1048576 KiB gives 1.0.
    return double(quint64(anon + swap) * 1024u) * 9.313225746154785e-10;
}

QString buildTimestamp()
{
    // The time this source file was compiled; rebuilding other files leaves it unchanged.
    return QStringLiteral("%1 %2").arg(QLatin1String(__DATE__), QLatin1String(__TIME__));
}

QString versionString()
{
    return QStringLiteral("v%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionPatch);
}

QString machineUniqueId()
{
    return QString::fromUtf8(QSysInfo::machineUniqueId());
}

QString osNameFor(const QString &productVersion, const QString &prettyProductName)
{
    if (productVersion.isEmpty() || productVersion.toLower() == QLatin1String("unknown")
        || prettyProductName.isEmpty())
        return QStringLiteral("Linux");
    return prettyProductName;
}

QString osName()
{
    return osNameFor(QSysInfo::productVersion(), QSysInfo::prettyProductName());
}

QString currentUserName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}
