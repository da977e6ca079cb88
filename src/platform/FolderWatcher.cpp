/*
 * Implements TFolderWatcher on one non-blocking inotify descriptor. WatchFile and UnwatchFile keep
 * a per-folder count of names, and AddWatch gives each folder at most one watch, registered in
 * byDescriptor_. ReadEvents runs when the notifier fires, drains the queue and maps each event to
 * EntryChanged or FolderChanged. After each read the notifier is disabled until the single-shot
 * pause_ re-enables it, so reads are at least kPauseMs apart. If inotify cannot be initialized,
 * fd_ stays negative and no watch is ever made.
 */
#include "platform/FolderWatcher.h"

#include "platform/Log.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// IN_ONLYDIR makes the watch fail on a path that is not a directory; the SELF events report the
// folder itself going away.
constexpr quint32 kFolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                  IN_ONLYDIR;

// Notifications wait this long after a read: the first of a burst is told at once, the
// rest of it together (a log written a thousand times a second wakes us twenty times).
constexpr int kPauseMs = 50;

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// "/a/b/c.txt" as "/a/b/" and "c.txt" in the file system's own bytes.
std::pair<QString, QByteArray> splitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // A path without a slash gives an empty folder part, and one ending in '/' an empty name;
    // WatchFile ignores both.
    return {path.left(slash + 1), QFile::encodeName(path.mid(slash + 1))};
}

}  // namespace

TFolderWatcher::TFolderWatcher(QObject* parent) : QObject(parent) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        qCWarning(lcPlatform) << "no file-system notifications:" << std::strerror(errno);
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TFolderWatcher::ReadEvents);
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    // Events arriving during the pause wait in the kernel queue and are read together at the next
    // activation.
    connect(&pause_, &QTimer::timeout, notifier_, [this] { notifier_->setEnabled(true); });
}

TFolderWatcher::~TFolderWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

void TFolderWatcher::WatchFile(const QString& path) {
    const auto [folderPath, name] = splitPath(path);
    if (fd_ < 0 || folderPath.isEmpty() || name.isEmpty()) return;
    // operator[] creates the Folder on first use; map nodes do not move, so the pointer kept in
    // byDescriptor_ stays valid until erase.
    Folder& folder = folders_[folderPath];
    folder.path = folderPath;
    ++folder.names[name];
    AddWatch(folder);
}

void TFolderWatcher::UnwatchFile(const QString& path) {
    const auto [folderPath, name] = splitPath(path);
    const auto it = folders_.find(folderPath);
    if (it == folders_.end()) return;
    Folder& folder = it->second;
    const auto named = folder.names.find(name);
    if (named == folder.names.end()) return;
    if (--*named == 0) folder.names.erase(named);
    if (!folder.names.isEmpty()) return;
    // wd is -1 when the watch failed or the folder went away, so there is nothing to remove.
    if (folder.wd >= 0) {
        ::inotify_rm_watch(fd_, folder.wd);
        byDescriptor_.remove(folder.wd);
    }
    folders_.erase(it);
}

void TFolderWatcher::Renew(const QString& path) {
    const auto it = folders_.find(withSlash(path));
    if (fd_ >= 0 && it != folders_.end()) AddWatch(it->second);
}

void TFolderWatcher::AddWatch(Folder& folder) {
    // A second file in an already watched folder costs no system call.
    if (folder.wd >= 0) return;
    folder.wd = ::inotify_add_watch(fd_, QFile::encodeName(folder.path).constData(), kFolderEvents);
    // On failure wd stays -1 and the folder stays out of byDescriptor_, so IsWatched reports false
    // and Renew may try again.
    if (folder.wd < 0)
        qCInfo(lcPlatform) << "folder" << folder.path << "not watched:" << std::strerror(errno);
    else
        byDescriptor_.insert(folder.wd, &folder);
}

bool TFolderWatcher::IsWatched(const QString& path) const {
    const auto it = folders_.find(withSlash(path));
    return it != folders_.end() && it->second.wd >= 0;
}

void TFolderWatcher::ReadEvents() {
    notifier_->setEnabled(false);
    pause_.start();
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // A non-blocking read returns EAGAIN once the queue is drained, which ends the loop; EINTR
        // retries.
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                qCWarning(lcPlatform) << "notifications not read:" << std::strerror(errno);
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header followed by len bytes of padded name.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: every watched folder may hold a change.
                QList<QString> all;
                // Paths are copied first, so slots connected to FolderChanged can change the
                // watches without disturbing this iteration.
                for (const Folder* folder : std::as_const(byDescriptor_)) all << folder->path;
                for (const QString& folder : all) emit FolderChanged(folder);
                continue;
            }
            // An event queued before its watch was removed finds no folder and is skipped.
            Folder* const folder = byDescriptor_.value(event->wd);
            if (!folder) continue;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // A moved folder would go on reporting under its old name: let it go.
                if (event->mask & IN_MOVE_SELF) ::inotify_rm_watch(fd_, event->wd);
                byDescriptor_.remove(event->wd);
                // With wd back at -1, a later Renew of this path adds a fresh watch.
                folder->wd = -1;
                emit FolderChanged(folder->path);
                continue;
            }
            // Events about the folder itself carry no name and are not reported.
            if (event->len == 0) continue;
            // The name is padded with NULs; most events are of files nobody watches.
            const QByteArray name =
                QByteArray::fromRawData(event->name, qsizetype(::strnlen(event->name, event->len)));
            if (folder->names.contains(name))
                emit EntryChanged(folder->path + QFile::decodeName(name));
        }
    }
}

}  // namespace platform
