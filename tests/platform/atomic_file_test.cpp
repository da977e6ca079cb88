#include "common/TestSupport.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstring>

using namespace testsupport;

namespace {

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The hidden files in the folder: temporaries, stale or not.
QStringList hiddenFiles(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QRegularExpression("^\\."));
}

// A file made read-only while a document had it open is not replaced by the next save:
// the rename would not ask the file's permission. Root is not stopped by the bits; the
// save is, alike for every user.
TEST(AtomicFile, AReadOnlyFileIsNotReplaced) {
    const QString target = writeFile(home() + "doc.txt", "old");
    const QString alias = home() + "alias.txt";
    ASSERT_TRUE(QFile::link(target, alias));
    EXPECT_TRUE(platform::IsWritableFile(alias));

    for (const mode_t mode : {0444, 0400, 0}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(setMode(target, mode));
        EXPECT_FALSE(platform::IsWritableFile(target));
        EXPECT_FALSE(platform::IsWritableFile(alias));
        QString reason;
        bool notCreated = false;
        EXPECT_FALSE(platform::WriteFileAtomically(alias, "new", &reason, &notCreated));
        EXPECT_EQ(reason, "Permission denied");
        EXPECT_TRUE(notCreated) << "no retry mends it";
        ASSERT_TRUE(setMode(target, 0644));
        EXPECT_EQ(readFile(target), "old");
        EXPECT_TRUE(QFileInfo(alias).isSymLink());
        EXPECT_EQ(hiddenFiles(home()), QStringList());
    }
    EXPECT_FALSE(platform::IsWritableFile(home() + "missing.txt"));
}

// What an interrupted save left is ours, and goes at the next save of that file; nothing
// else does, nor the temporary of a save that is still writing.
TEST(AtomicFile, TheNextSaveRemovesWhatAnInterruptedSaveOfItsTargetLeft) {
    const QString folder = home() + "docs/";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = writeFile(folder + "doc.txt", "old");
    const QString stale = writeFile(folder + ".doc.txt.scrivlet-save.Ab3xYz", "half");
    const QString staleLink = folder + ".doc.txt.scrivlet-save.k9PqRs";
    ASSERT_TRUE(::link(QFile::encodeName(target).constData(),
                       QFile::encodeName(staleLink).constData()) == 0);
    const QString writing = writeFile(folder + ".doc.txt.scrivlet-save.busy01", "writing");
    const QStringList kept = {
        writeFile(folder + ".doc.txt.scrivlet-save.toolong7", "not our pattern"),
        writeFile(folder + ".doc.txt.scrivlet-save.", "not our pattern"),
        writeFile(folder + ".other.txt.scrivlet-save.Ab3xYz", "another target's"),
        writeFile(folder + ".doc.txt.Ab3xYz", "someone else's"),
    };
    // A living writer holds its temporary locked.
    const int busy = ::open(QFile::encodeName(writing).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_TRUE(platform::WriteFileAtomically(target, "new"));
    ::close(busy);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(staleLink));
    EXPECT_TRUE(QFileInfo::exists(writing));
    for (const QString& file : kept) EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();

    // The second name of a file sweeps its own target's leftovers the same way.
    const QString copy = folder + "doc.ebk";
    const QString staleCopy = writeFile(folder + ".doc.ebk.scrivlet-save.Zz0000", "half");
    ASSERT_TRUE(platform::LinkFileAtomically(target, copy));
    EXPECT_EQ(readFile(copy), "new");
    EXPECT_FALSE(QFileInfo::exists(staleCopy));
}

// A long name still leaves room for the temporary's.
TEST(AtomicFile, ANameAtTheLimitIsSavedAtomically) {
    const QString target = writeFile(home() + QString(255, 'n'), "old");
    ASSERT_TRUE(platform::WriteFileAtomically(target, "new"));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(hiddenFiles(home()), QStringList());
}

// A save that stops in the middle of its pieces, because its content could not be made or
// because the disk took no more, leaves the old file whole and no temporary.
TEST(AtomicFile, ASaveThatFailsMidwayLeavesTheOldFileWhole) {
    const QString target = writeFile(home() + "doc.txt", "old");
    const QByteArray piece(1 << 20, 'x');
    auto pieces = [&](int count, int madeOnly) {
        return [&piece, count, madeOnly](const platform::PieceSink& write) {
            for (int i = 0; i < count; ++i)
                if (i == madeOnly || !write(piece)) return false;
            return true;
        };
    };
    QString reason;
    bool notCreated = true;
    EXPECT_FALSE(platform::WriteFileAtomically(target, pieces(4, 2), &reason, &notCreated));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ECANCELED)));
    EXPECT_FALSE(notCreated);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(hiddenFiles(home()), QStringList());

    // Files may grow to 3 MiB only: the fourth piece fails, as on a full disk.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit small = {3 << 20, limit.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = platform::WriteFileAtomically(target, pieces(6, -1), &reason, &notCreated);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_FALSE(notCreated);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(hiddenFiles(home()), QStringList());
}

// kill -9 in the middle of writing a big file: the file is the old one, the temporary is
// recognisably ours, and the next save takes it away.
TEST(AtomicFile, ASaveKilledMidwayLeavesTheOldFileAndItsTemporaryGoesNextTime) {
    const QString target = writeFile(home() + "big.txt", "old");
    QProcess save;
    save.start(QStringLiteral(SCRIVLET_HELPER_DIR "/save_probe"), {target, "2000"});
    ASSERT_TRUE(save.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    QStringList temporaries;
    while (waited.elapsed() < 20000 && save.state() == QProcess::Running) {
        temporaries = hiddenFiles(home());
        if (!temporaries.isEmpty() && QFileInfo(home() + temporaries[0]).size() > (1 << 20)) break;
        QThread::msleep(5);
    }
    ASSERT_EQ(save.state(), QProcess::Running) << "the save ended before it could be killed";
    save.kill();
    ASSERT_TRUE(save.waitForFinished(10000));
    ASSERT_EQ(temporaries.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\.big\\.txt\\.scrivlet-save\\.[A-Za-z0-9]{6}$")
                    .match(temporaries[0])
                    .hasMatch())
        << temporaries[0].toStdString();
    EXPECT_EQ(readFile(target), "old");

    ASSERT_TRUE(platform::WriteFileAtomically(target, "new"));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(hiddenFiles(home()), QStringList());
}

}  // namespace
