/*
 * Works out the folders Scrivlet keeps its data, settings, runtime lock and temporary files in,
 * and creates each on demand. SCRIVLET_HOME overrides all of them; otherwise the XDG variables and
 * their usual defaults are used. Data and settings folders are made private with makePrivatePath,
 * which gives up quietly on failure. The runtime folder is checked strictly and throws
 * platform::Error when it is a link, not this user's, or cannot be made private. The remaining
 * functions split and tidy path strings at the last "/" or ".".
 */
#include "platform/Paths.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <memory>
#include <mutex>

namespace platform::Paths {
namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

// An empty HOME falls back to Qt's own idea of the home folder.
QString home() {
    QString h = env("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

// Creates the folder and its missing parents private to the user (0700, as the XDG
// rules ask): they hold copies of the user's text. Folders that exist keep their mode.
void makePrivatePath(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // Visits each prefix that ends before a "/", then the whole path: for "/a/b/c" that is "/a",
    // "/a/b", "/a/b/c". Starting the search at 1 skips the root's own slash.
    for (qsizetype slash = clean.indexOf(u'/', 1);; slash = clean.indexOf(u'/', slash + 1)) {
        const QByteArray part = QFile::encodeName(slash < 0 ? clean : clean.left(slash));
        struct stat st {};
        // A prefix that already exists, whatever it is, is passed over. A mkdir failing for any
        // reason but EEXIST ends the walk without an error.
        if (::stat(part.constData(), &st) != 0 && ::mkdir(part.constData(), 0700) != 0 &&
            errno != EEXIST)
            return;
        if (slash < 0) return;
    }
}

QString ensureFolder(const QString& folder) {
    makePrivatePath(folder);
    // The folder is created from its absolute form, but the result is the cleaned path as given,
    // not made absolute.
    return IncludeTrailingSeparator(QDir::cleanPath(folder));
}

QString scrivletHome() { return env("SCRIVLET_HOME"); }

}  // namespace

QString ProgramFolder() {
    // SCRIVLET_HOME itself serves as the data folder.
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
    bool shared = false;  // the fallback in /tmp, where any user may make the folder first
    if (const QString h = scrivletHome(); !h.isEmpty()) {
        folder = h + "/run";
    } else if (const QString run = env("XDG_RUNTIME_DIR"); !run.isEmpty()) {
        folder = run + "/scrivlet";
    } else {
        folder = QDir::tempPath() + QStringLiteral("/scrivlet-%1").arg(getuid());
        shared = true;
    }
    folder = QDir::cleanPath(folder);
    const QByteArray native = QFile::encodeName(folder);
    // The parents are made like the other folders. The last folder is made on its own here, so
    // that an existing one can be checked below.
    makePrivatePath(QFileInfo(folder).path());
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(QStringLiteral("Cannot create the folder %1").arg(folder));
    // What to do about a folder someone else prepared: only its owner or the administrator
    // can remove it, and a private runtime folder of one's own avoids it altogether.
    const QString remedy = shared
                               ? QStringLiteral(
                                     ". Remove it (its owner or the administrator can), or set "
                                     "XDG_RUNTIME_DIR to a folder only you can write, then start "
                                     "Scrivlet again.")
                               : QString();
    struct stat st {};
    // lstat rather than stat, so a symbolic link standing in the folder's place is seen instead of
    // followed.
    if (lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        throw Error(
            QStringLiteral("The folder %1 is a symbolic link, not a private folder").arg(folder) +
            remedy);
    // The folder must be a real folder owned by this user; one made first by another user in the
    // shared temporary folder fails here.
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        throw Error(QStringLiteral("The folder %1 does not belong to this user").arg(folder) +
                    remedy);
    // Group and other permission bits are cleared, e.g. 0755 becomes 0700.
    if ((st.st_mode & 077) != 0 && chmod(native.constData(), 0700) != 0)
        throw Error(QStringLiteral("The folder %1 cannot be made private").arg(folder) + remedy);
    return IncludeTrailingSeparator(folder);
}

QString TempFolder() {
    // Made once even with several threads. The static QTemporaryDir is destroyed at exit, which
    // removes the folder. If it could not be made, its path is empty and so is the result.
    static std::unique_ptr<QTemporaryDir> dir;
    static std::once_flag once;
    std::call_once(
        once, [] { dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/scrivlet-XXXXXX"); });
    return IncludeTrailingSeparator(dir->path());
}

QString ExtractFilePath(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf('/');
    // A name without any "/" gives an empty folder part.
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

QString ExtractFileName(const QString& fileName) {
    // Without a "/" the whole name is returned, since lastIndexOf gives -1.
    return fileName.mid(fileName.lastIndexOf('/') + 1);
}

QString ExtractFileExt(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    // A dot inside a folder name is not an extension: "/a.d/b" gives "", "x.tar.gz" gives ".gz".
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
    // canonicalFilePath is empty when the file does not exist, so the cleaned absolute path is
    // used instead.
    if (!canonical.isEmpty()) return canonical;
    return QDir::cleanPath(info.absoluteFilePath());
}

}  // namespace platform::Paths
