#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace platform {

// Tells of changes to the entries of watched folders through inotify: one watch per
// folder, however many of its files are of interest, so a rename over a file (the atomic
// replace of other editors and of git) is seen as a change of its name, not lost with the
// old inode. Folders are counted: each Watch is matched by one Unwatch.
class TFolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit TFolderWatcher(QObject* parent = nullptr);
    ~TFolderWatcher() override;

    // False where the system gives no notifications (the reason is logged).
    bool Available() const { return fd_ >= 0; }
    void Watch(const QString& folder);
    void Unwatch(const QString& folder);
    bool IsWatched(const QString& folder) const;
    // Watches a folder again whose watch went with it (it was removed or moved and is
    // back); nothing for one not asked for.
    void Renew(const QString& folder);

signals:
    // Something happened to the entry at path (written, replaced, removed, moved, its
    // permissions changed).
    void EntryChanged(const QString& path);
    // Any entry of the folder may have changed: the folder itself was removed or moved
    // (its watch is gone with it until Renew), or notifications were lost.
    void FolderChanged(const QString& folder);

private:
    void ReadEvents();
    void AddWatch(const QString& folder);
    void DropWatch(int wd);

    struct Folder {
        int wd = -1;
        int users = 0;
    };
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QHash<QString, Folder> folders_;  // by path, with a trailing "/"
    QHash<int, QString> byDescriptor_;
};

}  // namespace platform
