#include "platform/AtomicFile.h"

#include "platform/Log.h"
#include "platform/StoredFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>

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

// Writes the content as it is made, then flushes it to the disk.
bool writeAll(int fd, const ContentSource& content, int* err) {
    int failure = 0;
    const PieceSink sink = [&](QByteArrayView piece) {
        const char* p = piece.data();
        qsizetype left = piece.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0) {
                if (errno == EINTR) continue;
                failure = errno;
                return false;
            }
            p += n;
            left -= n;
        }
        return true;
    };
    if (!content(sink)) {
        *err = failure != 0 ? failure : ECANCELED;
        return false;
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

// A save's temporary file: beside its target, hidden, named after it and after us, so that
// one left by an interrupted save is known for what it is and removed at the next save.
// The writer holds an flock on it until the rename; an unlocked one is stale.
const QByteArray kTempMark = QByteArrayLiteral(".scrivlet-save.");
constexpr int kTempRandom = 6;

QByteArray tempPrefix(const QByteArray& native) {
    const qsizetype slash = native.lastIndexOf('/');
    QByteArray name = native.mid(slash + 1);
    // The temporary's name must stay within the file system's limit, like the target's.
    const qsizetype room = NAME_MAX - 1 - kTempMark.size() - kTempRandom;
    if (name.size() > room) name.truncate(room);
    return native.left(slash + 1) + '.' + name + kTempMark;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes what interrupted saves of this target left behind: our own temporaries that no
// living writer holds.
void removeStaleTemporaries(const QByteArray& prefix) {
    const qsizetype slash = prefix.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? prefix.left(slash) : QByteArrayLiteral("/");
    const QByteArray base = prefix.mid(slash + 1);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != base.size() + kTempRandom || !name.startsWith(base)) continue;
        const QByteArray path = prefix + name.sliced(base.size()).toByteArray();
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0 &&
            sameFile(held, named)) {
            if (::unlink(path.constData()) == 0)
                qCInfo(lcPlatform) << "removed the temporary file of an interrupted save:"
                                   << QFile::decodeName(path);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary for the target, locked; -1 with errno on failure.
int createTemporary(const QByteArray& prefix, QByteArray* temp) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        *temp = prefix + QByteArray(kTempRandom, 'X');
        const int fd = ::mkostemp(temp->data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // A stale-file sweep of another process may take it between its making and its
        // lock; it is ours only if its name still leads to it once locked. Where the file
        // system has no locks, nothing is swept, and the save goes on without.
        ::flock(fd, LOCK_EX);
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(temp->constData(), &named) == 0 &&
            sameFile(held, named))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Replacing a file is not a way round its permission: one that this user may not write,
// or that nobody may write (root is not stopped by the bits), is kept as it is.
bool mayReplace(const QByteArray& native, const struct stat& st) {
    return (st.st_mode & 0222) != 0 && ::access(native.constData(), W_OK) == 0;
}

// Writes the file where it stands: a device, a pipe, or a file in a folder we may not create
// in. Opened without waiting: a pipe that nothing reads is refused at once, where a plain
// open would wait for a reader for ever.
bool writeInPlace(const QByteArray& native, const ContentSource& content, int* err,
                  QString* refusal) {
    // Made whole before the file is opened: where the content cannot be made, the file
    // stays as it was.
    QByteArray whole;
    if (!content([&whole](QByteArrayView piece) {
            whole.append(piece);
            return true;
        })) {
        *err = ECANCELED;
        return false;
    }
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        *err = errno;
        struct stat st {};
        if (*err == ENXIO && ::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            *refusal = S_ISFIFO(st.st_mode) ? NotRegularReason(st.st_mode) +
                                                  QStringLiteral(" that nothing reads from")
                                            : NotRegularReason(st.st_mode);
        return false;
    }
    // Then written as any file: a reader that is slow to take the text is waited for (the
    // write runs beside the window).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool ok = writeAll(
        fd, [&whole](const PieceSink& write) { return write(whole); }, err);
    if (::close(fd) != 0 && ok) {
        *err = errno;
        return false;
    }
    return ok;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const std::vector<QByteArrayView>& pieces,
                         QString* reason, bool* notCreated, int mode) {
    const ContentSource content = [&pieces](const PieceSink& write) {
        for (QByteArrayView piece : pieces)
            if (!write(piece)) return false;
        return true;
    };
    return WriteFileAtomically(path, content, reason, notCreated, mode);
}

bool WriteFileAtomically(const QString& path, const ContentSource& content, QString* reason,
                         bool* notCreated, int wanted) {
    const QString target = resolveTarget(path);
    const QByteArray native = QFile::encodeName(target);
    int err = 0;
    QString refusal;  // a reason of our own, where errno has none
    auto fail = [&](int e) {
        if (reason) *reason = refusal.isEmpty() ? systemReason(e) : refusal;
        if (notCreated) *notCreated = !refusal.isEmpty() || cannotCreate(e);
        return false;
    };

    struct stat st {};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // Never replace a device or a pipe by a regular file.
        return writeInPlace(native, content, &err, &refusal) ? true : fail(err);
    }
    if (exists && !mayReplace(native, st)) return fail(EACCES);

    const QByteArray prefix = tempPrefix(native);
    removeStaleTemporaries(prefix);
    QByteArray temp;
    const int fd = createTemporary(prefix, &temp);
    if (fd < 0) {
        const int mkErr = errno;
        // A folder we may not create files in, holding a file we may write.
        if (exists && ::access(native.constData(), W_OK) == 0)
            return writeInPlace(native, content, &err, &refusal) ? true : fail(err);
        return fail(mkErr);
    }

    mode_t mode = 0666;
    if (exists) {
        mode = st.st_mode & 07777;
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* keep our ownership */
        }
    }
    if (wanted >= 0) {
        mode = mode_t(wanted) & 07777;
    } else if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 || (err = errno, false);
    ok = ok && writeAll(fd, content, &err);
    // Renamed while still locked, so that no sweep takes it for stale before.
    if (ok && ::rename(temp.constData(), native.constData()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) ::unlink(temp.constData());
    ::close(fd);  // written and synced already: nothing is lost at close
    if (!ok) return fail(err);
    // Make the rename itself durable.
    const qsizetype slash = native.lastIndexOf('/');
    const int dirFd = ::open(slash > 0 ? native.left(slash).constData() : "/",
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int CopyMode(const QString& documentPath) {
    struct stat st {};
    if (documentPath.isEmpty() || ::stat(QFile::encodeName(documentPath).constData(), &st) != 0)
        return 0600;
    return int(st.st_mode & 0066) | 0600;
}

int PrivateFileMode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? -1 : 0600;
}

bool IsWritableFile(const QString& path) {
    const QByteArray native = QFile::encodeName(resolveTarget(path));
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return ::access(native.constData(), W_OK) == 0;
    return mayReplace(native, st);
}

bool LinkFileAtomically(const QString& existing, const QString& path, QString* reason) {
    const QByteArray from = QFile::encodeName(resolveTarget(existing));
    const QByteArray to = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    auto fail = [&](int e) {
        if (reason) *reason = systemReason(e);
        return false;
    };
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(EINVAL);
    }
    const QByteArray prefix = tempPrefix(to);
    removeStaleTemporaries(prefix);
    // The second name is made under a temporary name of ours; the shared lock on the file
    // keeps a sweep from taking that name for one an interrupted save left. Never waited
    // for: another program may hold the user's file locked.
    ::flock(fd, LOCK_SH | LOCK_NB);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        QByteArray temp = prefix;
        for (int i = 0; i < kTempRandom; ++i)
            temp += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        if (::link(from.constData(), temp.constData()) != 0) {
            err = errno;
            continue;
        }
        err = ::rename(temp.constData(), to.constData()) == 0 ? 0 : errno;
        if (err != 0) ::unlink(temp.constData());
        break;
    }
    ::close(fd);
    return err == 0 || fail(err);
}

}  // namespace platform
