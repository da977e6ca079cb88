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

constexpr quint32 kFolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                  IN_ONLYDIR;

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

TFolderWatcher::TFolderWatcher(QObject* parent) : QObject(parent) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        qCWarning(lcPlatform) << "no file-system notifications:" << std::strerror(errno);
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TFolderWatcher::ReadEvents);
}

TFolderWatcher::~TFolderWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

void TFolderWatcher::Watch(const QString& path) {
    if (fd_ < 0 || path.isEmpty()) return;
    const QString folder = withSlash(path);
    ++folders_[folder].users;
    AddWatch(folder);
}

void TFolderWatcher::Renew(const QString& path) {
    const QString folder = withSlash(path);
    if (fd_ >= 0 && folders_.contains(folder)) AddWatch(folder);
}

void TFolderWatcher::AddWatch(const QString& folder) {
    Folder& entry = folders_[folder];
    if (entry.wd >= 0) return;
    entry.wd = ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), kFolderEvents);
    if (entry.wd < 0)
        qCInfo(lcPlatform) << "folder" << folder << "not watched:" << std::strerror(errno);
    else
        byDescriptor_.insert(entry.wd, folder);
}

void TFolderWatcher::DropWatch(int wd) {
    const QString folder = byDescriptor_.take(wd);
    auto it = folders_.find(folder);
    if (it != folders_.end()) it->wd = -1;
}

void TFolderWatcher::Unwatch(const QString& path) {
    const QString folder = withSlash(path);
    auto it = folders_.find(folder);
    if (it == folders_.end() || --it->users > 0) return;
    if (it->wd >= 0) {
        ::inotify_rm_watch(fd_, it->wd);
        byDescriptor_.remove(it->wd);
    }
    folders_.erase(it);
}

bool TFolderWatcher::IsWatched(const QString& path) const {
    const auto it = folders_.constFind(withSlash(path));
    return it != folders_.cend() && it->wd >= 0;
}

void TFolderWatcher::ReadEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                qCWarning(lcPlatform) << "notifications not read:" << std::strerror(errno);
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: every watched folder may hold a change.
                const QList<QString> all = byDescriptor_.values();
                for (const QString& folder : all) emit FolderChanged(folder);
                continue;
            }
            const QString folder = byDescriptor_.value(event->wd);
            if (folder.isEmpty()) continue;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // A moved folder would go on reporting under its old name: let it go.
                if (event->mask & IN_MOVE_SELF) ::inotify_rm_watch(fd_, event->wd);
                DropWatch(event->wd);
                emit FolderChanged(folder);
                continue;
            }
            if (event->len > 0) emit EntryChanged(folder + QFile::decodeName(event->name));
        }
    }
}

}  // namespace platform
