#include "editor/FileScan.h"

#include "platform/Error.h"
#include "ui/Progress.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace editor {
namespace {

constexpr qint64 kScanBlock = 1024 * 1024;

// Line lengths over a stream of blocks.
class TLineMeter {
public:
    void Feed(const char* p, qint64 n) {
        while (n > 0) {
            const auto* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(n)));
            const qint64 len = nl ? nl - p : n;
            // A CR on its own ends a line too; it is looked for only where the line could
            // be a new longest, or where it goes on into the next block.
            if (!nl || current_ + len > longest_)
                FeedWithCr(p, len);
            else
                current_ += len;
            if (!nl) return;
            EndLine();
            p = nl + 1;
            n -= len + 1;
        }
    }
    // A hole of a sparse file: zeros, no line break.
    void FeedHole(qint64 n) {
        current_ += n;
        longest_ = qMax(longest_, current_);
    }
    qint64 Longest() const { return qMax(longest_, current_); }

private:
    void FeedWithCr(const char* p, qint64 n) {
        while (const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(n)))) {
            current_ += cr - p;
            EndLine();
            n -= cr - p + 1;
            p = cr + 1;
        }
        current_ += n;
        longest_ = qMax(longest_, current_);
    }
    void EndLine() {
        longest_ = qMax(longest_, current_);
        current_ = 0;
    }

    qint64 current_ = 0;
    qint64 longest_ = 0;
};

}  // namespace

bool ScanFile(const QString& fileName, qint64 stopAt, TFileScan* scan, ui::TProgress* progress) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw platform::EFOpenError::ForFile(fileName);
    const int fd = file.handle();
    qint64 size = file.size();
    *scan = TFileScan{size, 0, false};
    TLineMeter meter;
    std::vector<char> block(kScanBlock);
    qint64 pos = 0;
    while (pos < size) {
        // Holes hold no line break: they only make the line they are in longer.
        off_t data = ::lseek(fd, pos, SEEK_DATA);
        if (data < 0) data = errno == ENXIO ? size : pos;
        off_t hole = data < size ? ::lseek(fd, data, SEEK_HOLE) : size;
        if (hole < 0 || hole > size) hole = size;
        if (data > pos) {
            meter.FeedHole(data - pos);
            pos = data;
        }
        while (pos < hole) {
            const ssize_t n = ::pread(fd, block.data(), size_t(qMin(kScanBlock, hole - pos)), pos);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw platform::EFOpenError::ForFile(fileName);
            if (n == 0) {  // the file got shorter under us
                hole = size = pos;
                break;
            }
            meter.Feed(block.data(), n);
            pos += n;
            if (meter.Longest() > stopAt) break;
            if (progress && !progress->Step(pos)) return false;
        }
        if (meter.Longest() > stopAt) {
            scan->stoppedEarly = true;
            break;
        }
        if (progress && !progress->Step(pos)) return false;
    }
    scan->longestLine = meter.Longest();
    return true;
}

}  // namespace editor
