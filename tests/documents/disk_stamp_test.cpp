/*
 * Tests that CompareWithDisk tells a real edit of a file from a touch, a same-bytes replacement, a
 * mode change or a removal. Each case writes f.txt again and takes a stamp through settled, which
 * moves the stamp's taken time ten seconds past the file's time. It then waits, applies its change
 * and compares, shallow or deep. restoreTimes hides an edit from the modification time, so only
 * the content or the change time can reveal it. The last test instead uses a stamp taken right
 * after writing.
 */
#include "common/TestSupport.h"
#include "documents/DiskStamp.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using documents::CompareWithDisk;
using documents::TDiskChange;
using documents::TDiskStamp;

namespace {

// Puts the file's times back as they were in the stamp.
void restoreTimes(const QString& path, const TDiskStamp& stamp) {
    // Access and modification time both get the stamp's mtimeNs, split into seconds and
    // nanoseconds; 5'000'000'123 becomes {5, 123}.
    const timespec times[2] = {{stamp.mtimeNs / 1000000000, stamp.mtimeNs % 1000000000},
                               {stamp.mtimeNs / 1000000000, stamp.mtimeNs % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A stamp taken long after the file was written: its time alone is to be trusted.
TDiskStamp settled(const QString& path) {
    // Ten seconds is 10'000'000'000 ns; with takenNs that far past the write, the stamp's time is
    // treated as settled.
    TDiskStamp stamp = TDiskStamp::Of(path);
    stamp.takenNs = stamp.mtimeNs + 10'000'000'000;
    return stamp;
}

}  // namespace

TEST(DiskStamp, TellsAChangeOfTheContentFromNone) {
    // 1,200,000 'x' characters are as many UTF-8 bytes; the same touch that gives None for five
    // bytes is expected to give Changed here.
    const QString big = QString(1200000, u'x');
    struct Case {
        const char* name;
        QByteArray before;
        std::function<void(const QString&, const TDiskStamp&)> change;
        // Passed as CompareWithDisk's second argument, which asks for a close look at the content.
        bool deep;
        TDiskChange expected;
    };
    const Case cases[] = {
        {"nothing", "text\n", [](const QString&, const TDiskStamp&) {}, true, TDiskChange::None},
        {"touched", "text\n",
         [](const QString& p, const TDiskStamp&) {
             // A null times array sets both times to now, leaving the bytes as they were.
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), nullptr, 0), 0);
         },
         false, TDiskChange::None},
        {"replaced by the same bytes", "text\n",
         [](const QString& p, const TDiskStamp&) {
             // The rename puts a new file with identical bytes in place, and the test expects no
             // change to be seen.
             writeFile(p + ".new", "text\n");
             ASSERT_EQ(::rename(QFile::encodeName(p + ".new").constData(),
                                QFile::encodeName(p).constData()),
                       0);
         },
         false, TDiskChange::None},
        {"appended", "text\n",
         [](const QString& p, const TDiskStamp&) { writeFile(p, "text\nmore\n"); }, false,
         TDiskChange::Changed},
        {"same size, time put back, looked at closely", "text\n",
         [](const QString& p, const TDiskStamp& s) {
             // Same five bytes in size, different content; the times are then put back to the
             // stamp's.
             writeFile(p, "TEXT\n");
             restoreTimes(p, s);
         },
         true, TDiskChange::Changed},
        {"same size, time put back, seen through the change time", "text\n",
         [](const QString& p, const TDiskStamp& s) {
             writeFile(p, "TEXT\n");
             restoreTimes(p, s);
         },
         false, TDiskChange::Changed},
        {"a big file touched is taken as changed", big.toUtf8(),
         [](const QString& p, const TDiskStamp&) {
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), nullptr, 0), 0);
         },
         false, TDiskChange::Changed},
        {"removed", "text\n", [](const QString& p, const TDiskStamp&) { QFile::remove(p); }, false,
         TDiskChange::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one path, so each starts from freshly written bytes.
        const QString path = writeFile(home() + "f.txt", c.before);
        const TDiskStamp known = settled(path);
        // Every case, the 1.2 MB file included, is expected to come with a fingerprint.
        EXPECT_TRUE(known.fingerprinted);
        usleep(20000);  // a later time than the write for any change below
        c.change(path, known);
        EXPECT_EQ(CompareWithDisk(known, c.deep).change, c.expected);
    }
}

TEST(DiskStamp, ARecentStampLooksAtTheContentAndAChmodIsNoChangeOfIt) {
    const QString path = writeFile(home() + "f.txt", "text\n");
    // chmod 0444 drops the write bits; the content stays the same, so change is None while
    // writableChanged and now.writable report the mode.
    const TDiskStamp known = TDiskStamp::Of(path);  // taken in the tick the file was written
    EXPECT_TRUE(known.writable);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const auto found = CompareWithDisk(known, false);
    EXPECT_EQ(found.change, TDiskChange::None);
    EXPECT_TRUE(found.writableChanged);
    EXPECT_FALSE(found.now.writable);
}
