#include "platform/Paths.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <mutex>

namespace platform::Paths {
namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

QString home() {
    QString h = env("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

QString ensureFolder(const QString& folder) {
    QDir().mkpath(folder);
    return IncludeTrailingSeparator(QDir::cleanPath(folder));
}

QString scrivletHome() { return env("SCRIVLET_HOME"); }

}  // namespace

QString ProgramFolder() {
    if (const QString h = scrivletHome(); !h.isEmpty()) return ensureFolder(h);
    QString data = env("XDG_DATA_HOME");
    if (data.isEmpty()) data = home() + "/.local/share";
    return ensureFolder(data + "/scrivlet");
}

QString HiveFolder() {
    if (const QString h = scrivletHome(); !h.isEmpty()) return ensureFolder(h + "/registry");
    QString config = env("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = home() + "/.config";
    return ensureFolder(config + "/scrivlet");
}

QString RuntimeFolder() {
    QString folder;
    if (const QString h = scrivletHome(); !h.isEmpty()) {
        folder = h + "/run";
    } else if (const QString run = env("XDG_RUNTIME_DIR"); !run.isEmpty()) {
        folder = run + "/scrivlet";
    } else {
        folder = QStringLiteral("/tmp/scrivlet-%1").arg(getuid());
    }
    folder = QDir::cleanPath(folder);
    const QByteArray native = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).path());
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(QStringLiteral("Cannot create the folder %1").arg(folder));
    // The fallback lies in the shared /tmp: refuse a folder someone else prepared.
    struct stat st {};
    if (lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        throw Error(
            QStringLiteral("The folder %1 is a symbolic link, not a private folder").arg(folder));
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        throw Error(QStringLiteral("The folder %1 does not belong to this user").arg(folder));
    if ((st.st_mode & 077) != 0 && chmod(native.constData(), 0700) != 0)
        throw Error(QStringLiteral("The folder %1 cannot be made private").arg(folder));
    return IncludeTrailingSeparator(folder);
}

QString TempFolder() {
    static std::unique_ptr<QTemporaryDir> dir;
    static std::once_flag once;
    std::call_once(
        once, [] { dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/scrivlet-XXXXXX"); });
    return IncludeTrailingSeparator(dir->path());
}

QString ExtractFilePath(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf('/');
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

QString ExtractFileName(const QString& fileName) {
    return fileName.mid(fileName.lastIndexOf('/') + 1);
}

QString ExtractFileExt(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0 || fileName.indexOf('/', dot) >= 0) return {};
    return fileName.mid(dot);
}

QString IncludeTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('/')) return folder;
    return folder + '/';
}

QString LongPathName(const QString& fileName) {
    if (fileName.isEmpty()) return fileName;
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    return QDir::cleanPath(info.absoluteFilePath());
}

}  // namespace platform::Paths
