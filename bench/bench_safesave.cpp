// Saves a comma-separated table of about 126 MB as the text output does (written
// through a SafeSaveFile: a temporary file beside the target, synced, then renamed
// over it) into a folder, several times over the same target, and prints for each
// save the time to write it and the time commit() takes, with how long the saving
// thread waited in the calls that wait for the disk: the closing fsync, the rename
// (which frees the old file's blocks when nothing else holds it), the write-back
// started while writing (sync_file_range) and closes that took longer than a
// millisecond; then what other threads spent in flushes (fdatasync) and slow
// closes. The first save makes the file, the others replace it. Give the folder on
// the disk to measure (not a memory file system; see df), then optionally the
// number of saves and of rows.
//
// The waits are measured by wrapping the system calls in this program, so the code
// measured is the program's own.
#include "bigtable.h"
#include "core/options.h"
#include "core/safesavefile.h"
#include "io/textwriters.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
struct Wait
{
    std::atomic<qint64> nanoseconds{0};
    std::atomic<int> calls{0};
};
Wait fsyncWait, renameWait, writeBackWait, closeWait, otherThreadFlushWait, otherThreadCloseWait;
std::atomic<pid_t> savingThread{0};

qint64 now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void record(Wait &wait, qint64 since)
{
    wait.nanoseconds += now() - since;
    ++wait.calls;
}

bool onSavingThread()
{
    return pid_t(::syscall(SYS_gettid)) == savingThread;
}

QString ms(const Wait &wait)
{
    return QString::number(wait.nanoseconds / 1e6, 'f', 1) + " ms";
}

void reset()
{
    for (Wait *wait : {&fsyncWait, &renameWait, &writeBackWait, &closeWait, &otherThreadFlushWait,
                       &otherThreadCloseWait}) {
        wait->nanoseconds = 0;
        wait->calls = 0;
    }
}
} // namespace

extern "C" {
int fsync(int descriptor)
{
    const qint64 start = now();
    const int result = int(::syscall(SYS_fsync, descriptor));
    record(fsyncWait, start);
    return result;
}

int fdatasync(int descriptor)
{
    const qint64 start = now();
    const int result = int(::syscall(SYS_fdatasync, descriptor));
    record(onSavingThread() ? fsyncWait : otherThreadFlushWait, start);
    return result;
}

int rename(const char *from, const char *to) noexcept
{
    const qint64 start = now();
    const int result = int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
    record(renameWait, start);
    return result;
}

int sync_file_range(int descriptor, off64_t offset, off64_t count, unsigned int flags)
{
    const qint64 start = now();
    const int result = int(::syscall(SYS_sync_file_range, descriptor, offset, count, flags));
    record(writeBackWait, start);
    return result;
}

int close(int descriptor)
{
    const qint64 start = now();
    const int result = int(::syscall(SYS_close, descriptor));
    if (now() - start > 1000000)
        record(onSavingThread() ? closeWait : otherThreadCloseWait, start);
    return result;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fputs("usage: bench_safesave FOLDER [SAVES] [ROWS]\n", stderr);
        return 2;
    }
    const QString path = QDir(arguments.at(1)).filePath(QStringLiteral("bench_safesave.csv"));
    const int saves = arguments.size() > 2 ? arguments.at(2).toInt() : 5;
    const int rows = arguments.size() > 3 ? arguments.at(3).toInt() : 1450000;
    QFile::remove(path);
    const Dataset table = bigTable(rows);
    savingThread = pid_t(::syscall(SYS_gettid));

    QTextStream out(stdout);
    for (int save = 0; save < saves; ++save) {
        // What the previous save left to the disk or to another thread settles first.
        ::sync();
        QThread::msleep(500);
        reset();
        QElapsedTimer timer;
        timer.start();
        SafeSaveFile file(path);
        bool ok = file.open(QIODevice::WriteOnly);
        if (ok) {
            QTextStream stream(&file);
            writeDelimited(stream, table, false, QStringLiteral("UTF-8"), DelimiterComma, QLatin1Char('*'),
                           OutputQuotingAsNeeded, LineEndingUnix, true, nullptr);
            stream.flush();
            ok = stream.status() == QTextStream::Ok && !file.writeFailed();
        }
        const qint64 written = timer.elapsed();
        if (!ok || !file.commit()) {
            out << "save failed: " << file.errorString() << '\n';
            return 1;
        }
        const qint64 elapsed = timer.elapsed();
        out << (save == 0 ? "new file " : "replaced ") << QString::number(QFileInfo(path).size() / 1e6, 'f', 1)
            << " MB in " << elapsed << " ms: written in " << written << " ms, commit " << elapsed - written
            << " ms; saving thread waited: fsync " << ms(fsyncWait) << ", rename " << ms(renameWait)
            << ", write-back " << ms(writeBackWait) << " (" << writeBackWait.calls << " calls), slow closes "
            << ms(closeWait) << Qt::flush;
        QThread::msleep(500);
        out << "; other threads: flushes " << ms(otherThreadFlushWait) << " (" << otherThreadFlushWait.calls
            << "), slow closes " << ms(otherThreadCloseWait) << '\n'
            << Qt::flush;
    }
    QFile::remove(path);
    return 0;
}
