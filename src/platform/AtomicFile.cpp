#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Failures that no retry mends: the file cannot be made or opened for writing here.
bool cannotCreate(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOTDIR:
        case ENOENT:
        case EISDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case ETXTBSY:
            return true;
        default:
            return false;
    }
}

bool writeAll(int fd, const std::vector<QByteArrayView>& pieces, int* err) {
    for (QByteArrayView piece : pieces) {
        const char* p = piece.data();
        qsizetype left = piece.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0) {
                if (errno == EINTR) continue;
                *err = errno;
                return false;
            }
            p += n;
            left -= n;
        }
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        *err = errno;
        return false;
    }
    return true;
}

// The file a save should replace: the end of a chain of symbolic links.
QString resolveTarget(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth) {
        QString target = info.symLinkTarget();
        if (target.isEmpty()) break;
        info = QFileInfo(target);
    }
    return info.absoluteFilePath();
}

bool writeInPlace(const QByteArray& native, const std::vector<QByteArrayView>& pieces,
                  int* err) {
    const int fd = ::open(native.constData(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        *err = errno;
        return false;
    }
    const bool ok = writeAll(fd, pieces, err);
    if (::close(fd) != 0 && ok) {
        *err = errno;
        return false;
    }
    return ok;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const std::vector<QByteArrayView>& pieces,
                         QString* reason, bool* notCreated) {
    const QString target = resolveTarget(path);
    const QByteArray native = QFile::encodeName(target);
    int err = 0;
    auto fail = [&](int e) {
        if (reason) *reason = systemReason(e);
        if (notCreated) *notCreated = cannotCreate(e);
        return false;
    };

    struct stat st{};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // Never replace a device or a pipe by a regular file.
        return writeInPlace(native, pieces, &err) ? true : fail(err);
    }

    const qsizetype slash = native.lastIndexOf('/');
    QByteArray temp = native.left(slash + 1) + '.' + native.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int mkErr = errno;
        // A folder we may not create files in, holding a file we may write.
        if (exists && ::access(native.constData(), W_OK) == 0)
            return writeInPlace(native, pieces, &err) ? true : fail(err);
        return fail(mkErr);
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);

    mode_t mode = 0666;
    if (exists) {
        mode = st.st_mode & 07777;
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* keep our ownership */ }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 || (err = errno, false);
    ok = ok && writeAll(fd, pieces, &err);
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(temp.constData(), native.constData()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.constData());
        return fail(err);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(slash > 0 ? native.left(slash).constData() : "/",
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace platform
