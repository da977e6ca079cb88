#include "FuzzSupport.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

QString Home() {
    static const QString home = [] {
        static std::unique_ptr<QTemporaryDir> dir;
        // In memory where there is such a folder: the readers' writes end in fsync.
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm")
                                 : QDir::tempPath();
        dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/scrivlet-fuzz-XXXXXX"));
        if (!dir->isValid()) Fail("no temporary folder", dir->errorString());
        qputenv("SCRIVLET_HOME", QFile::encodeName(dir->path()));
        std::atexit([] { dir.reset(); });
        return dir->path();
    }();
    return home;
}

void WriteFile(const QString& path, QByteArrayView bytes) {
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
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) Fail("cannot rename", temporary);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail("cannot read", path);
    return file.readAll();
}

void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "FUZZ PROPERTY BROKEN: %s %s\n", what, qUtf8Printable(detail));
    std::abort();
}

}  // namespace fuzz
