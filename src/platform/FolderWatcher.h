#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>

class QSocketNotifier;

namespace platform {

// Tells of changes to watched files through inotify: one watch per folder, however many
// of its files are of interest, so a rename over a file (the atomic replace of other
// editors and of git) is seen as a change of its name, not lost with the old inode.
// Events of the folder's other entries (a log written next to an open file) are dropped
// by their raw name before anything is made of them, and a folder written all the time is
// read a few times a second, not at every write. Files are counted: each WatchFile is
// matched by one UnwatchFile.
class TFolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit TFolderWatcher(QObject* parent = nullptr);
    ~TFolderWatcher() override;

    // False where the system gives no notifications (the reason is logged).
    bool Available() const { return fd_ >= 0; }
    void WatchFile(const QString& path);
    void UnwatchFile(const QString& path);
    bool IsWatched(const QString& folder) const;
    // Watches a folder again whose watch went with it (it was removed or moved and is
    // back); nothing for one not asked for.
    void Renew(const QString& folder);

signals:
    // Something happened to the watched file at path (written, replaced, removed, moved,
    // its permissions changed).
    void EntryChanged(const QString& path);
    // Any entry of the folder may have changed: the folder itself was removed or moved
    // (its watch is gone with it until Renew), or notifications were lost.
    void FolderChanged(const QString& folder);

private:
    struct Folder {
        QString path;  // with a trailing "/"
        int wd = -1;
        QHash<QByteArray, int> names;  // file names as the system spells them -> users
    };
    void ReadEvents();
    void AddWatch(Folder& folder);

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer pause_;                       // after a read, until notifications are read again
    std::map<QString, Folder> folders_;  // by path; nodes stay put for byDescriptor_
    QHash<int, Folder*> byDescriptor_;
};

}  // namespace platform
