#include "editor/FileScan.h"
#include "common/TestSupport.h"
#include "platform/Error.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A sparse file of `size` bytes with `bytes` written at each offset.
QString sparse(const QString& name, qint64 size, const QList<QPair<qint64, QByteArray>>& writes) {
    const QString path = home() + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    for (const auto& [at, bytes] : writes) {
        file.seek(at);
        file.write(bytes);
    }
    return path;
}

}  // namespace

// The longest line as the editor counts lines: LF, CR and CR LF all end one.
TEST(FileScan, FindsTheLongestLine) {
    const struct {
        QByteArray bytes;
        qint64 longest;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\nbcd\nef", 3},
        {"ab\r\ncdef\r\n", 4},
        {"ab\rcdefg\rh", 5},
        {"abcdefgh\rij\nk", 8},
        {"\n\n\r\r\n", 0},
        {QByteArray(3 << 20, 'x') + "\n" + QByteArray(10, 'y'), 3 << 20},  // over blocks
        {(QByteArray(99, 'x') + '\n').repeated(20000), 99},
        {QByteArray(2 << 20, 'x') + "\r" + QByteArray((2 << 20) + 5, 'y'), (2 << 20) + 5},
    };
    for (const auto& c : cases) {
        editor::TFileScan scan;
        ASSERT_TRUE(editor::ScanFile(writeFile(home() + "f.txt", c.bytes), 1ll << 40, &scan));
        EXPECT_EQ(scan.size, c.bytes.size());
        EXPECT_EQ(scan.longestLine, c.longest) << c.bytes.left(20).toStdString();
    }
}

// Holes count as line text without being read; the scan stops at the first line past
// the limit; a missing file is the usual error.
TEST(FileScan, SparseFilesLimitsAndErrors) {
    editor::TFileScan scan;
    const QString holes =
        sparse("holes.bin", 3ll << 30, {{1ll << 30, "\n"}, {(2ll << 30) + 10, "x\r"}});
    ASSERT_TRUE(editor::ScanFile(holes, 1ll << 40, &scan));
    EXPECT_EQ(scan.longestLine, (1ll << 30) + 10);
    EXPECT_FALSE(scan.stoppedEarly);

    const QString huge = sparse("huge.bin", 3ll << 30, {});
    ASSERT_TRUE(editor::ScanFile(huge, 1ll << 30, &scan));
    EXPECT_TRUE(scan.stoppedEarly);
    EXPECT_GT(scan.longestLine, 1ll << 30);

    EXPECT_THROW(editor::ScanFile(home() + "missing.txt", 100, &scan), platform::EFOpenError);
}
