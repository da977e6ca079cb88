/*
 * Gives the fuzz targets a private home folder, file writes that replace by rename, a way to put a
 * file of a chosen kind at a path, and a check that it was left as placed. PlaceFile reads the
 * input's first byte: when the input is empty or that byte is below 0xF8, the whole input becomes
 * a regular file; otherwise the byte picks the kind and the rest is the content. StillPlaced
 * compares what lstat sees at the path with the recorded kind and bytes. Fail prints the broken
 * property and aborts.
 */
#include "FuzzSupport.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

QString Home() {
    // Runs once per process; the QTemporaryDir sits in a static so it outlives the lambda, and the
    // atexit handler destroys it, which removes the folder.
    static const QString home = [] {
        static std::unique_ptr<QTemporaryDir> dir;
        // In memory where there is such a folder: the readers' writes end in fsync.
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm")
                                 : QDir::tempPath();
        dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/scrivlet-fuzz-XXXXXX"));
        if (!dir->isValid()) Fail("no temporary folder", dir->errorString());
        // Set here, so any code that reads SCRIVLET_HOME sees this folder only if Home was called
        // first.
        qputenv("SCRIVLET_HOME", QFile::encodeName(dir->path()));
        std::atexit([] { dir.reset(); });
        return dir->path();
    }();
    return home;
}

void WriteFile(const QString& path, QByteArrayView bytes) {
    // Writing beside the target and renaming keeps path from ever holding a half-written file.
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        Fail("cannot write", temporary);
    // Dated in the past: a file written within the clock's last tick is checked by its
    // content on every read, which would slow each run a hundredfold. (After the flush:
    // the buffered bytes written at close would date it anew.)
    file.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime);
    file.close();
    // QFile::rename does not overwrite an existing file, so the old one is removed first.
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) Fail("cannot rename", temporary);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail("cannot read", path);
    return file.readAll();
}

namespace {

void removeAnything(const QString& path) {
    // unlink removes files, links and pipes without following links; a folder fails with EISDIR
    // and is removed recursively, and any other failure, such as nothing being there, is ignored.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno == EISDIR)
        QDir(path).removeRecursively();
}

}  // namespace

Placed PlaceFile(const QString& path, QByteArrayView input, qint64 limit) {
    Placed placed;
    removeAnything(path);
    if (input.isEmpty() || uchar(input[0]) < 0xF8) {
        placed.bytes = input.toByteArray();
        WriteFile(path, input);
        return placed;
    }
    placed.bytes = input.sliced(1).toByteArray();
    const QByteArray native = QFile::encodeName(path);
    // Example: input "\xF8abc" gives case 0, a pipe, with bytes "abc"; 0xFC through 0xFF all fall
    // to the default, a link.
    switch (uchar(input[0]) - 0xF8) {
        case 0:
            placed.kind = FileKind::Pipe;
            placed.reason = QStringLiteral("Not a regular file: a pipe");
            // For a pipe, device or folder the remaining bytes are only recorded, never written.
            if (::mkfifo(native.constData(), 0600) != 0) Fail("cannot make a pipe", path);
            break;
        case 1:
            placed.kind = FileKind::Device;
            placed.reason = QStringLiteral("Not a regular file: a device");
            if (!QFile::link(QStringLiteral("/dev/zero"), path)) Fail("cannot link", path);
            break;
        case 2:
            placed.kind = FileKind::Folder;
            placed.reason = QStringLiteral("Not a regular file: a folder");
            if (!QDir().mkpath(path)) Fail("cannot make a folder", path);
            break;
        case 3: {
            // Far too large, and no room taken: a hole after the bytes.
            placed.kind = FileKind::Oversized;
            // With a limit of 4 MiB the reason reads "Larger than 4 MiB".
            placed.reason = QStringLiteral("Larger than %1 MiB").arg(limit / (1024 * 1024));
            WriteFile(path, placed.bytes);
            QFile file(path);
            // Resizing to one byte past the limit leaves a hole after the written bytes, so the
            // file is just too large.
            if (!file.open(QIODevice::ReadWrite) || !file.resize(limit + 1))
                Fail("cannot grow", path);
            break;
        }
        default: {
            placed.kind = FileKind::LinkToRegular;
            const QString target = path + QStringLiteral(".target");
            WriteFile(target, placed.bytes);
            if (!QFile::link(target, path)) Fail("cannot link", path);
            break;
        }
    }
    return placed;
}

bool StillPlaced(const QString& path, const Placed& placed, qint64 limit) {
    struct stat st {};
    // lstat, so a link is judged as itself rather than by its target.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    switch (placed.kind) {
        case FileKind::Regular:
            return S_ISREG(st.st_mode) && ReadFile(path) == placed.bytes;
        case FileKind::Pipe:
            return S_ISFIFO(st.st_mode);
        case FileKind::Device:
            return S_ISLNK(st.st_mode) && QFile::symLinkTarget(path) == QStringLiteral("/dev/zero");
        case FileKind::Folder:
            return S_ISDIR(st.st_mode);
        case FileKind::Oversized:
            return S_ISREG(st.st_mode) && st.st_size == limit + 1;
        case FileKind::LinkToRegular:
            // ReadFile follows the link, so this compares the target's content.
            return S_ISLNK(st.st_mode) && ReadFile(path) == placed.bytes;
    }
    return false;
}

void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "FUZZ PROPERTY BROKEN: %s %s\n", what, qUtf8Printable(detail));
    std::abort();
}

}  // namespace fuzz
