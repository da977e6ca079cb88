/*
 * Reads and appends to the program's own files with plain POSIX calls, refusing anything but a
 * regular file and, for reads, anything over a size limit. OpenStoredFile opens without waiting
 * and checks the kind of file; ReadStoredFile builds on it and sorts each failure into Missing or
 * Refused by errno. AppendToFile makes the same check after its own open. Unreadable files go to
 * the log each time and, through one process-wide handler guarded by a mutex, to the window once
 * per path.
 */
#include "platform/StoredFile.h"

#include "platform/Log.h"

#include <QFile>
#include <QMutex>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Whole mebibytes read as MiB, anything else in bytes: 1048576 gives "1 MiB", 1500000 gives
// "1500000 bytes".
QString sizeText(qint64 bytes) {
    if (bytes >= kMiB && bytes % kMiB == 0) return QStringLiteral("%1 MiB").arg(bytes / kMiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

struct Reports {
    QMutex mutex;
    QSet<QString> shown;
    UnreadableHandler handler;
};

// Built on first use, which C++ makes thread-safe for a function-local static, and shared by every
// thread that reports.
Reports& reports() {
    static Reports r;
    return r;
}

}  // namespace

QString NotRegularReason(mode_t mode) {
    QString kind;
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode))
        kind = QStringLiteral("a folder");
    else if (S_ISFIFO(mode))
        kind = QStringLiteral("a pipe");
    else if (S_ISSOCK(mode))
        kind = QStringLiteral("a socket");
    else
        kind = QStringLiteral("a device");
    return QStringLiteral("Not a regular file: %1").arg(kind);
}

int OpenStoredFile(const QString& path, struct stat* info, QString* reason) {
    const QByteArray native = QFile::encodeName(path);
    // Without waiting: opening a pipe that nobody writes would wait for ever.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        *reason = systemReason(err);
        // errno is put back after strerror and the QString conversion, because ReadStoredFile
        // tells Missing from Refused by it.
        errno = err;
        return -1;
    }
    if (::fstat(fd, info) != 0) {
        const int err = errno;
        ::close(fd);
        *reason = systemReason(err);
        errno = err;
        return -1;
    }
    if (!S_ISREG(info->st_mode)) {
        ::close(fd);
        *reason = NotRegularReason(info->st_mode);
        // EINVAL stands for the wrong kind of file, so ReadStoredFile counts it as Refused, not
        // Missing.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

StoredFile ReadStoredFile(const QString& path, qint64 maxBytes) {
    StoredFile file;
    const int fd = OpenStoredFile(path, &file.info, &file.reason);
    if (fd < 0) {
        // ENOTDIR counts as missing too: some part of the path is not a folder, so nothing can be
        // at path.
        file.status =
            errno == ENOENT || errno == ENOTDIR ? StoredFile::Missing : StoredFile::Refused;
        if (file.status == StoredFile::Missing) file.reason.clear();
        return file;
    }
    file.status = StoredFile::Refused;
    const QString tooLarge = QStringLiteral("Larger than %1").arg(sizeText(maxBytes));
    if (file.info.st_size > maxBytes) {
        file.reason = tooLarge;
        ::close(fd);
        return file;
    }
    // The size may change while it is read: one byte more than allowed tells a file that
    // grew past the limit.
    file.bytes.resize(qsizetype(file.info.st_size) + 1);
    qsizetype have = 0;
    for (;;) {
        if (have == file.bytes.size()) {
            if (have > maxBytes) break;
            // The buffer grows only when the file has outgrown its fstat size. With st_size 10 and
            // maxBytes 100 the buffer starts at 11; if all 11 arrive it grows to min(4118, 101) =
            // 101, and filling that means more than 100 bytes, so the loop stops and the file is
            // refused.
            file.bytes.resize(qsizetype(std::min<qint64>(have * 2 + 4096, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, file.bytes.data() + have, size_t(file.bytes.size() - have));
        // A read cut short by a signal is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.reason = systemReason(errno);
            file.bytes.clear();
            ::close(fd);
            return file;
        }
        if (n == 0) break;
        have += n;
    }
    ::close(fd);
    if (have > maxBytes) {
        file.reason = tooLarge;
        file.bytes.clear();
        return file;
    }
    file.bytes.truncate(have);
    file.status = StoredFile::Read;
    return file;
}

bool AppendToFile(const QString& path, QByteArrayView bytes, QString* reason) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        // A pipe without a reader refuses the open itself.
        *reason = err == ENXIO && ::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode)
                      ? NotRegularReason(st.st_mode)
                      : systemReason(err);
        return false;
    }
    struct stat st {};
    // The kind is checked on the open descriptor: with O_NONBLOCK a socket or device can open, and
    // nothing may be written to one.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *reason = NotRegularReason(st.st_mode);
        ::close(fd);
        return false;
    }
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    // write may take fewer bytes than asked; the loop goes on from where it stopped.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reason = systemReason(errno);
            ::close(fd);
            return false;
        }
        p += n;
        left -= n;
    }
    // close can report a write error too, so its failure also makes the append fail.
    if (::close(fd) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    return true;
}

void ReportUnreadable(const QString& path, const QString& reason) {
    const QString text = QStringLiteral("Scrivlet could not read %1: %2").arg(path, reason);
    qCWarning(lcPlatform).noquote() << text;
    UnreadableHandler handler;
    {
        Reports& r = reports();
        QMutexLocker lock(&r.mutex);
        // Until a window shows it, the log is all there is.
        if (!r.handler || r.shown.contains(path)) return;
        r.shown.insert(path);
        handler = r.handler;
    }
    // Called after the lock is released, so the handler may report again or replace itself without
    // blocking on the mutex it would already hold.
    if (handler) handler(text);
}

void SetUnreadableHandler(UnreadableHandler handler) {
    Reports& r = reports();
    QMutexLocker lock(&r.mutex);
    r.handler = std::move(handler);
    // A new handler starts with nothing shown, so each path is shown to it once more.
    r.shown.clear();
}

}  // namespace platform
