// The folder watcher tells of the watched files of a folder, and of nothing else in it.
#include "common/TestSupport.h"
#include "platform/FolderWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Heard {
    explicit Heard(platform::TFolderWatcher& watcher) {
        QObject::connect(&watcher, &platform::TFolderWatcher::EntryChanged,
                         [this](const QString& path) { entries << path; });
        QObject::connect(&watcher, &platform::TFolderWatcher::FolderChanged,
                         [this](const QString& folder) { folders << folder; });
    }
    // The notifications of what was done so far: a marker file's event comes after them.
    void settle() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }
    // Each path once: one write tells of its change and of its closing.
    QStringList take() {
        QStringList heard = std::exchange(entries, {});
        heard.removeDuplicates();
        return heard;
    }
    QStringList entries;
    QStringList folders;
};

void rename(const QString& from, const QString& to) {
    ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

TEST(FolderWatcher, TellsOfTheWatchedFilesOnlyThroughWritesReplacesAndMoves) {
    const QString dir = home() + "w/";
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString a = writeFile(dir + "a.txt", "a\n");
    const QString b = writeFile(dir + "b \xC3\xA9.txt", "b\n");
    platform::TFolderWatcher watcher;
    ASSERT_TRUE(watcher.Available());
    Heard heard(watcher);
    watcher.WatchFile(a);
    watcher.WatchFile(b);
    ASSERT_TRUE(watcher.IsWatched(dir));

    // Another file of the folder, written, created, moved and removed: nothing heard.
    writeFile(dir + "noise.log", "1\n");
    writeFile(dir + "noise.log", "2\n");
    rename(dir + "noise.log", dir + "other.log");
    QFile::remove(dir + "other.log");
    heard.settle();
    EXPECT_EQ(heard.take(), QStringList());

    // The watched ones, by name whatever its characters.
    writeFile(b, "B\n");
    heard.settle();
    EXPECT_TRUE(heard.take().contains(b));
    // Replaced by a rename over it, then moved away and back.
    writeFile(dir + "a.tmp", "A\n");
    rename(dir + "a.tmp", a);
    heard.settle();
    EXPECT_TRUE(heard.take().contains(a));
    rename(a, dir + "a.old");
    heard.settle();
    EXPECT_TRUE(heard.take().contains(a));
    rename(dir + "a.old", a);
    heard.settle();
    EXPECT_TRUE(heard.take().contains(a));
    QFile::remove(b);
    heard.settle();
    EXPECT_EQ(heard.take(), QStringList{b});
    EXPECT_TRUE(heard.folders.isEmpty());
}

TEST(FolderWatcher, CountsItsFilesAndTellsOfAFolderMovedAway) {
    const QString dir = home() + "w/";
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString a = writeFile(dir + "a.txt", "a\n");
    platform::TFolderWatcher watcher;
    Heard heard(watcher);
    // Two documents of one file, and one of another: the folder stays watched until the
    // last of them goes; an unwatched file is heard no more.
    watcher.WatchFile(a);
    watcher.WatchFile(a);
    watcher.WatchFile(dir + "b.txt");
    watcher.UnwatchFile(a);
    writeFile(a, "1\n");
    heard.settle();
    EXPECT_TRUE(heard.take().contains(a));
    watcher.UnwatchFile(a);
    writeFile(a, "2\n");
    writeFile(dir + "b.txt", "b\n");
    heard.settle();
    EXPECT_EQ(heard.take(), QStringList{dir + "b.txt"});
    ASSERT_TRUE(watcher.IsWatched(dir));

    // The folder itself moved: told, and no longer watched until it is renewed.
    rename(home() + "w", home() + "v");
    heard.settle();
    EXPECT_EQ(heard.folders, QStringList{dir});
    EXPECT_FALSE(watcher.IsWatched(dir));
    rename(home() + "v", home() + "w");
    watcher.Renew(dir);
    EXPECT_TRUE(watcher.IsWatched(dir));
    writeFile(dir + "b.txt", "c\n");
    heard.settle();
    EXPECT_TRUE(heard.take().contains(dir + "b.txt"));
    watcher.UnwatchFile(dir + "b.txt");
    EXPECT_FALSE(watcher.IsWatched(dir));
}

}  // namespace
