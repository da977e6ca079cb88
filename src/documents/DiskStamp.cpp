#include "documents/DiskStamp.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QHashFunctions>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <ctime>
#include <utility>

namespace documents {
namespace {

// Beyond the whole-file limit: this many pieces spread over the file, the first and the
// last among them.
constexpr int kSamples = 16;
constexpr qint64 kSampleSize = 4096;
// Clocks of some file systems tick this coarsely (FAT: 2 s).
constexpr qint64 kCoarsestTick = 2'000'000'000;

qint64 nowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool readAt(int fd, char* into, qint64 length, qint64 offset) {
    while (length > 0) {
        const ssize_t n = ::pread(fd, into, size_t(length), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        length -= n;
        offset += n;
    }
    return true;
}

// The fingerprint of the file open at fd, of the size stat gave; false when it could not
// be read whole (it changed meanwhile).
bool fingerprintOf(int fd, qint64 size, quint64* fingerprint) {
    size_t hash = size_t(size);
    if (size <= TDiskStamp::kWholeFingerprint) {
        QByteArray bytes(size, Qt::Uninitialized);
        if (!readAt(fd, bytes.data(), size, 0)) return false;
        char extra;
        if (::pread(fd, &extra, 1, size) != 0) return false;
        *fingerprint = qHashBits(bytes.constData(), size_t(size), hash);
        return true;
    }
    std::array<char, kSampleSize> block{};
    for (int i = 0; i < kSamples; ++i) {
        const qint64 offset = (size - kSampleSize) * i / (kSamples - 1);
        if (!readAt(fd, block.data(), kSampleSize, offset)) return false;
        hash = qHashBits(block.data(), block.size(), hash);
    }
    *fingerprint = hash;
    return true;
}

TDiskStamp statFile(const QString& path, int* openFd) {
    TDiskStamp stamp;
    stamp.path = path;
    stamp.takenNs = nowNs();
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    int fd = -1;
    if (openFd) {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 && ::fstat(fd, &st) != 0) {
            ::close(fd);
            fd = -1;
        }
        if (fd < 0 && ::stat(native.constData(), &st) != 0) return stamp;
        *openFd = fd;
    } else if (::stat(native.constData(), &st) != 0) {
        return stamp;
    }
    // Only a regular file's content is read: a pipe or a device has none to compare.
    if (openFd && *openFd >= 0 && !S_ISREG(st.st_mode)) {
        ::close(*openFd);
        *openFd = -1;
    }
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.ctimeNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    stamp.writable = platform::IsWritableFile(path);
    return stamp;
}

void takeFingerprint(TDiskStamp& stamp, int fd) {
    if (fd < 0) return;
    stamp.fingerprinted = fingerprintOf(fd, stamp.size, &stamp.fingerprint);
    ::close(fd);
}

bool sameIdentity(const TDiskStamp& a, const TDiskStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtimeNs == b.mtimeNs;
}

}  // namespace

TDiskStamp TDiskStamp::StatOf(const QString& path) { return statFile(path, nullptr); }

TDiskStamp TDiskStamp::Of(const QString& path) {
    int fd = -1;
    TDiskStamp stamp = statFile(path, &fd);
    takeFingerprint(stamp, fd);
    return stamp;
}

TDiskComparison CompareWithDisk(const TDiskStamp& known, bool deep) {
    TDiskComparison result;
    if (!known.Known()) return result;
    int fd = -1;
    result.now = statFile(known.path, &fd);
    const TDiskStamp& now = result.now;
    auto done = [&](TDiskChange change) {
        if (fd >= 0) ::close(fd);
        result.change = change;
        result.writableChanged = known.exists && now.exists && known.writable != now.writable;
        return result;
    };
    if (!now.exists) return done(known.exists ? TDiskChange::Gone : TDiskChange::None);
    if (!known.exists) {
        takeFingerprint(result.now, std::exchange(fd, -1));
        return done(TDiskChange::Returned);
    }
    const bool identical = sameIdentity(known, now);
    // A file written within a tick of the stamp may have changed again in that tick.
    const bool racy = known.mtimeNs + kCoarsestTick >= known.takenNs;
    if (identical && !deep && !racy && known.ctimeNs == now.ctimeNs) return done(TDiskChange::None);
    takeFingerprint(result.now, std::exchange(fd, -1));
    const bool sameContent = known.fingerprinted && now.fingerprinted &&
                             known.fingerprint == now.fingerprint && known.size == now.size;
    // Without a fingerprint to go by, the file's identity decides.
    if (identical && !known.fingerprinted) return done(TDiskChange::None);
    if (identical) return done(sameContent ? TDiskChange::None : TDiskChange::Changed);
    // Touched, or written again with the same bytes: only a whole fingerprint vouches.
    if (sameContent && now.WholeFingerprint()) return done(TDiskChange::None);
    return done(TDiskChange::Changed);
}

}  // namespace documents
