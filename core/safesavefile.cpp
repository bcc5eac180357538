#include "core/safesavefile.h"

#include "core/fileplace.h"

#include <QRandomGenerator>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// The longest name most file systems take, in bytes.
constexpr int MaxNameBytes = 255;
// ".", then six random letters.
constexpr int TemporarySuffixBytes = 7;

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The target's name and six random letters, the name cut (between UTF-8
// characters) so that the whole fits where the target's own name does.
QByteArray temporaryName(const QByteArray &name)
{
    int keep = qMin(name.size(), MaxNameBytes - TemporarySuffixBytes);
    while (keep > 0 && keep < name.size() && (uchar(name.at(keep)) & 0xC0) == 0x80)
        --keep;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray result = name.left(keep) + '.';
    for (int i = 0; i < TemporarySuffixBytes - 1; ++i)
        result += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return result;
}

// Once this many bytes written are not yet on their way to the disk, writing them
// is started: long runs for the disk, and little left for the closing fsync.
constexpr qint64 WriteBackStep = 8 << 20;

// What a system answers that cannot start or wait for the write-back of a part of a
// file (or that a sandbox keeps it from).
bool writeBackUnsupported(int error)
{
    return error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == ESPIPE || error == EPERM;
}

// The last close of a replaced file frees its blocks, which for a large file takes
// tens of milliseconds or more: it is done on a thread of its own, where it holds
// nothing up. At exit the pool waits for it.
void closeLater(int descriptor)
{
    static QThreadPool *const pool = [] {
        static QThreadPool one;
        one.setMaxThreadCount(1);
        return &one;
    }();
    pool->start([descriptor] { ::close(descriptor); });
}

bool writeAll(int descriptor, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, data, size_t(size), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}
} // namespace

// Has the disk write a file while more of it is being written. Each step is started
// as soon as it is complete and the writer waits until the steps before it are
// written, so that what waits for the disk never piles up; a flush to stable
// storage runs meanwhile on a thread of its own whenever none is running. The
// closing fsync then finds little to write or to flush. Where the system cannot
// start write-back, the closing fsync does it all, as it always would.
class SafeSaveFile::WriteBehind
{
public:
    explicit WriteBehind(int descriptor) : m_descriptor(descriptor) {}
    ~WriteBehind() { finish(); }

    // The file's first `written` bytes are written. False, with errno set, when the
    // disk reported a failure: a failure reported here is not reported again to the
    // closing fsync.
    bool advance(qint64 written);
    // Waits for the flush still running; false, with errno set, when a flush failed.
    // Before the descriptor is closed.
    bool finish();

private:
    bool writeBack(qint64 from, qint64 to, unsigned flags) const;
    void startFlush();

    const int m_descriptor;
    qint64 m_started = 0; // where what the disk was asked to write ends
    bool m_enabled = true;
    std::thread m_flush;
    std::atomic<bool> m_flushing{false};
    std::atomic<int> m_flushError{0};
};

bool SafeSaveFile::WriteBehind::advance(qint64 written)
{
    if (const int error = m_flushError) {
        errno = error;
        return false;
    }
    if (!m_enabled || written - m_started < WriteBackStep)
        return true;
    const qint64 end = written - written % WriteBackStep;
    if (!writeBack(m_started, end, SYNC_FILE_RANGE_WRITE)
        || (m_started > 0 && !writeBack(0, m_started, SYNC_FILE_RANGE_WAIT_AFTER))) {
        if (!writeBackUnsupported(errno))
            return false;
        m_enabled = false;
        return true;
    }
    m_started = end;
    if (!m_flushing)
        startFlush();
    return true;
}

bool SafeSaveFile::WriteBehind::writeBack(qint64 from, qint64 to, unsigned flags) const
{
    int result;
    do
        result = ::sync_file_range(m_descriptor, from, to - from, flags);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

void SafeSaveFile::WriteBehind::startFlush()
{
    if (m_flush.joinable())
        m_flush.join();
    m_flushing = true;
    try {
        m_flush = std::thread([this] {
            if (::fdatasync(m_descriptor) != 0)
                m_flushError = errno;
            m_flushing = false;
        });
    } catch (const std::system_error &) {
        // No thread to spare: the closing fsync flushes it all.
        m_flushing = false;
    }
}

bool SafeSaveFile::WriteBehind::finish()
{
    if (m_flush.joinable())
        m_flush.join();
    if (const int error = m_flushError) {
        errno = error;
        return false;
    }
    return true;
}

SafeSaveFile::SafeSaveFile(const QString &path, QObject *parent) : QFile(parent), m_path(path) {}

SafeSaveFile::~SafeSaveFile()
{
    if (isOpen())
        QFile::close();
    discard();
}

bool SafeSaveFile::failWith(int error)
{
    return failWith(QString::fromLocal8Bit(std::strerror(error)));
}

bool SafeSaveFile::failWith(const QString &reason)
{
    setErrorString(reason);
    return false;
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append)))
        return failWith(EINVAL);
    m_failed = false;
    m_cancelled = false;
    m_written = 0;
    QString reason;
    m_target = resolvedFilePath(m_path, &reason);
    if (m_target.isEmpty())
        return failWith(reason);
    m_targetBytes = encodeName(m_target);
    struct stat info;
    const bool exists = ::stat(m_targetBytes.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return failWith(EISDIR);
    if (exists && ::access(m_targetBytes.constData(), W_OK) != 0)
        return failWith(errno);
    const int slash = m_targetBytes.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : m_targetBytes.left(slash);
    if (!createTemporary(folder, m_targetBytes.mid(slash + 1), exists))
        return false;
    m_writeBehind = std::make_unique<WriteBehind>(m_descriptor);
    // The new content keeps the old file's permissions.
    if (exists)
        ::fchmod(m_descriptor, info.st_mode & 07777);
    if (!QFile::open(m_descriptor, mode, DontCloseHandle)) {
        const QString why = errorString();
        discard();
        return failWith(why);
    }
    return true;
}

bool SafeSaveFile::createTemporary(const QByteArray &folder, const QByteArray &name, bool targetExists)
{
    // Nobody else may read it before it has the old file's permissions.
    const mode_t permissions = targetExists ? 0600 : 0666;
#ifdef O_TMPFILE
    // Unnamed, it leaves nothing behind when the program is killed.
    m_descriptor = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, permissions);
    if (m_descriptor >= 0)
        return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return failWith(errno);
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = joined(folder, temporaryName(name));
        m_descriptor = ::open(candidate.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, permissions);
        if (m_descriptor >= 0) {
            m_namedTemporary = candidate;
            return true;
        }
        if (errno != EEXIST)
            return failWith(errno);
    }
    return failWith(EEXIST);
}

qint64 SafeSaveFile::writeData(const char *data, qint64 length)
{
    // Straight to the file, so that a failure is known at once with the system's
    // reason (a file size limit, a full disk).
    qint64 done = 0;
    while (done < length) {
        const ssize_t written = ::write(m_descriptor, data + done, size_t(length - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_failed = true;
            failWith(errno);
            return done > 0 ? done : -1;
        }
        done += written;
    }
    m_written += done;
    if (!m_writeBehind->advance(m_written)) {
        m_failed = true;
        failWith(errno);
        return -1;
    }
    return done;
}

void SafeSaveFile::cancelWriting()
{
    m_cancelled = true;
}

bool SafeSaveFile::commit()
{
    if (!isOpen())
        return failWith(EBADF);
    if (!flush() && !m_failed) {
        m_failed = true;
        setErrorString(QFile::errorString());
    }
    const QString writeError = errorString();
    QFile::close();
    if (m_failed || m_cancelled) {
        discard();
        return failWith(m_cancelled ? QStringLiteral("Writing canceled") : writeError);
    }
    if (!m_writeBehind->finish() || ::fsync(m_descriptor) != 0) {
        const int error = errno;
        discard();
        return failWith(error);
    }
    struct stat info;
    const bool severalNames =
        ::stat(m_targetBytes.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1;
    const bool ok = severalNames ? copyIntoTarget() : replaceTarget();
    discard();
    return ok;
}

bool SafeSaveFile::replaceTarget()
{
    const int slash = m_targetBytes.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : m_targetBytes.left(slash);
    if (m_namedTemporary.isEmpty()) {
        // The unnamed file gets a name beside the target, which it then replaces.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_descriptor);
        for (int attempt = 0; attempt < 100 && m_namedTemporary.isEmpty(); ++attempt) {
            const QByteArray candidate = joined(folder, temporaryName(m_targetBytes.mid(slash + 1)));
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0)
                m_namedTemporary = candidate;
            else if (errno != EEXIST)
                return failWith(errno);
        }
        if (m_namedTemporary.isEmpty())
            return failWith(EEXIST);
    }
    // Held across the rename, the old file is freed when this is closed rather than
    // within the rename.
    const int replaced = ::open(m_targetBytes.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (::rename(m_namedTemporary.constData(), m_targetBytes.constData()) != 0) {
        const int error = errno;
        if (replaced >= 0)
            ::close(replaced);
        return failWith(error);
    }
    m_namedTemporary.clear(); // it is the target now
    if (replaced >= 0)
        closeLater(replaced);
    return true;
}

bool SafeSaveFile::copyIntoTarget()
{
    const int target = ::open(m_targetBytes.constData(), O_WRONLY | O_CLOEXEC);
    if (target < 0)
        return failWith(errno);
    WriteBehind writeBehind(target);
    const auto failed = [this, target, &writeBehind] {
        const int error = errno;
        writeBehind.finish();
        ::close(target);
        return failWith(error);
    };
    const off_t size = ::lseek(m_descriptor, 0, SEEK_END);
    if (size < 0)
        return failed();
    // Room for all of it first, so that a full disk, or a limit on the size of the
    // files this program may write, leaves the old content whole.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur) {
        errno = EFBIG;
        return failed();
    }
    if (size > 0 && ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS)
        return failed();
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (off_t offset = 0; offset < size;) {
        const ssize_t got = ::pread(m_descriptor, buffer.data(), size_t(qMin<off_t>(buffer.size(), size - offset)),
                                    offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return failed();
        }
        if (!writeAll(target, buffer.constData(), got, offset))
            return failed();
        offset += got;
        if (!writeBehind.advance(offset))
            return failed();
    }
    if (::ftruncate(target, size) != 0 || !writeBehind.finish() || ::fsync(target) != 0)
        return failed();
    if (::close(target) != 0)
        return failWith(errno);
    return true;
}

void SafeSaveFile::discard()
{
    m_writeBehind.reset();
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_namedTemporary.isEmpty()) {
        ::unlink(m_namedTemporary.constData());
        m_namedTemporary.clear();
    }
}
