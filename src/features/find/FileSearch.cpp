/*
 * Runs Find in Files away from the window's thread. Start stops and joins any earlier search,
 * bumps a generation number and hands the request to a new std::thread that runs Run. Run either
 * searches the given texts or walks a folder tree, reading each file that passes the name patterns
 * or taking an open document's bytes from overrides; SearchBytes turns the matches of each text
 * without a NUL into per-line hits. Hits, progress and the end are posted back to the object's own
 * thread as queued calls, each of which first checks the generation, so a superseded search
 * reports nothing. stop_ is the one flag both threads touch, and it is atomic.
 */
#include "features/find/FileSearch.h"

#include "documents/DocumentsLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace find {

namespace {

// Lines longer than this show their start only.
constexpr std::size_t kShownLine = 2000;

// Reads a whole regular file into `buffer`; false when it cannot be read.
bool readFile(const char* path, std::vector<char>& buffer, std::size_t* length) {
    // O_NONBLOCK keeps the open from waiting on a FIFO or a device; the fstat check below then
    // turns away anything that is not a regular file.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::size_t size = 0;
    // One byte more than the reported size, and at least 4096, so a file that did not grow reaches
    // its end-of-file read of 0 without a resize. Example: a 5000-byte file gets 5001 bytes, reads
    // 5000, then reads 0. A file that grew while being read doubles the buffer at the top of the
    // loop.
    buffer.resize(std::max<std::size_t>(std::size_t(st.st_size) + 1, 4096));
    for (;;) {
        if (size == buffer.size()) buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, buffer.data() + size, buffer.size() - size);
        // An interrupted read is retried; any other failure drops the file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        size += std::size_t(n);
    }
    ::close(fd);
    *length = size;
    return true;
}

}  // namespace

// An exact, case-sensitive match on the folder's own name; Run then does not descend into it.
bool IsSkippedFolder(const QString& name) {
    static const QStringList kSkipped = {".git", ".svn", ".hg", ".bzr", "CVS", "_darcs", ".jj"};
    return kSkipped.contains(name);
}

// Splits on ';' or ',' and trims each piece, dropping empty ones. A "*" or "*.*" anywhere empties
// the whole list, which Run takes as every file. Example: "*.cpp; *.h" gives two patterns, and
// "*.cpp;*" gives none.
QStringList SplitPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& p : patterns.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString pattern = p.trimmed();
        if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*")) return {};
        if (!pattern.isEmpty()) out << pattern;
    }
    return out;
}

bool IsBinary(const char* bytes, std::size_t length) {
    // A single NUL anywhere marks the text binary; Run still counts such a file as searched but
    // does not search it.
    return std::memchr(bytes, 0, length) != nullptr;
}

QList<TFileHit> SearchBytes(const editor::TTextMatcher& matcher, const QString& name,
                            const char* bytes, std::size_t length) {
    QList<TFileHit> hits;
    std::size_t scanned = 0;    // lines are counted up to here
    std::size_t lineStart = 0;  // of the line that holds `scanned`
    int line = 1;
    std::size_t lineEnd = 0;
    matcher.ForEach(bytes, length, 0, [&](const editor::TMatch& m) {
        while (scanned < m.start) {
            const void* eol = std::memchr(bytes + scanned, '\n', m.start - scanned);
            if (!eol) {
                scanned = m.start;
                break;
            }
            scanned = std::size_t(static_cast<const char*>(eol) - bytes) + 1;
            lineStart = scanned;
            ++line;
        }
        // Only the first match on a line makes a hit; later matches on that line add spans to it
        // and reuse the lineEnd found here.
        if (hits.isEmpty() || hits.last().line != line) {
            const void* eol = std::memchr(bytes + m.start, '\n', length - m.start);
            lineEnd = eol ? std::size_t(static_cast<const char*>(eol) - bytes) : length;
            // At most 2000 bytes of the line are shown; the '\r' of a CRLF line is dropped only
            // when the whole line fits.
            std::size_t shown = std::min(lineEnd - lineStart, kShownLine);
            if (shown > 0 && shown == lineEnd - lineStart && bytes[lineStart + shown - 1] == '\r')
                --shown;
            hits.append({name, line, QString::fromUtf8(bytes + lineStart, qsizetype(shown)), {}});
        }
        // A match that runs past the end of its line is clipped there, so its span covers this
        // line only.
        const std::size_t end = std::min(m.end, lineEnd);
        // Matches that start past the shown part get no span. Column and width are the UTF-16
        // lengths of the decoded bytes, so "é x" with x at byte 3 gives column 2.
        if (m.start - lineStart <= kShownLine) {
            const int column =
                int(QString::fromUtf8(bytes + lineStart, qsizetype(m.start - lineStart)).size());
            const int width =
                int(QString::fromUtf8(bytes + m.start, qsizetype(end - m.start)).size());
            hits.last().spans.append({column, width});
        }
        return true;
    });
    return hits;
}

TFileSearch::TFileSearch(QObject* parent) : QObject(parent) {}

// Stopping and joining here keeps the thread from running past the object it posts to.
TFileSearch::~TFileSearch() { Stop(); }

void TFileSearch::Join() {
    if (thread_.joinable()) thread_.join();
}

void TFileSearch::Stop() {
    stop_ = true;
    Join();
}

void TFileSearch::Start(TFileSearchRequest request) {
    // The earlier search is stopped and joined first; anything it had queued carries the old
    // generation and is dropped once generation_ moves on.
    Stop();
    stop_ = false;
    running_ = true;
    ++generation_;
    thread_ = std::thread([this, generation = generation_, request = std::move(request)]() mutable {
        Run(std::move(request), generation);
    });
}

void TFileSearch::Run(TFileSearchRequest request, int generation) {
    const editor::TTextMatcher matcher(request.text, request.options);
    QList<TFileHit> batch;
    QElapsedTimer sinceSent;
    sinceSent.start();
    int searched = 0;
    QString current;
    // Hands what was found to the window's thread, unless a newer search took over.
    auto send = [&](bool last) {
        // The batch is moved into the queued call and then cleared, so each hit is posted once.
        if (!batch.isEmpty()) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, hits = std::move(batch)] {
                    if (generation == generation_) emit Found(hits);
                },
                Qt::QueuedConnection);
            batch.clear();
        }
        // Read on the worker at the time of sending, so the final Finished tells whether Stop had
        // been called by then.
        const bool stopped = stop_;
        QMetaObject::invokeMethod(
            this,
            [this, generation, searched, current, last, stopped] {
                // Runs on the object's thread; reports of an older generation are ignored, and
                // running_ is cleared only for the latest search.
                if (generation != generation_) return;
                if (!last) {
                    emit Progress(searched, current);
                    return;
                }
                running_ = false;
                emit Finished(searched, stopped);
            },
            Qt::QueuedConnection);
        sinceSent.restart();
    };
    auto searchText = [&](const QString& name, const char* bytes, std::size_t length) {
        ++searched;
        current = name;
        if (!IsBinary(bytes, length)) batch += SearchBytes(matcher, name, bytes, length);
        // Posts when 500 hits are waiting or 100 ms have passed since the last post; each post
        // also reports Progress with the current file.
        if (batch.size() >= 500 || sinceSent.elapsed() >= 100) send(false);
    };

    // An invalid matcher takes neither branch and goes straight to the final send, so Finished
    // arrives with 0 files searched.
    if (matcher.IsValid() && request.folder.isEmpty()) {
        for (const TSearchText& text : request.texts) {
            if (stop_) break;
            searchText(text.name, text.bytes.constData(), std::size_t(text.bytes.size()));
        }
    } else if (matcher.IsValid()) {
        std::vector<QByteArray> patterns;
        for (const QString& p : request.patterns) patterns.push_back(QFile::encodeName(p));
        namespace fs = std::filesystem;
        std::error_code error;
        // skip_permission_denied passes over unreadable folders; an error opening the root is
        // logged and ends the walk with nothing found.
        fs::recursive_directory_iterator it(QFile::encodeName(request.folder).toStdString(),
                                            fs::directory_options::skip_permission_denied, error);
        if (error)
            qCWarning(lcFeatures) << "Find in Files cannot read" << request.folder << ":"
                                  << QString::fromStdString(error.message());
        std::vector<char> buffer;
        // The first error from increment ends the walk.
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (stop_) break;
            const fs::directory_entry& entry = *it;
            const std::string& path = entry.path().native();
            const std::string name = entry.path().filename().native();
            std::error_code typeError;
            // Links are tested before is_directory, which would follow them; linked files and
            // linked folders alike are passed over.
            if (entry.is_symlink(typeError)) continue;
            if (entry.is_directory(typeError)) {
                if (IsSkippedFolder(QFile::decodeName(name.c_str())))
                    it.disable_recursion_pending();
                continue;
            }
            // Each pattern goes to fnmatch with no flags, against the file's name only, not its
            // path.
            if (!patterns.empty() &&
                std::none_of(patterns.begin(), patterns.end(), [&](const QByteArray& p) {
                    return ::fnmatch(p.constData(), name.c_str(), 0) == 0;
                }))
                continue;
            const QString file = QFile::decodeName(path.c_str());
            // An override applies only when its key is exactly the decoded path as the walk built
            // it.
            const auto open = request.overrides.constFind(file);
            if (open != request.overrides.constEnd()) {
                searchText(file, open->constData(), std::size_t(open->size()));
                continue;
            }
            std::size_t length = 0;
            // Files that cannot be read, or are not regular files, are skipped without being
            // counted; the buffer is reused from file to file.
            if (!readFile(path.c_str(), buffer, &length)) continue;
            searchText(file, buffer.data(), length);
        }
    }
    // Posted on every run, so Finished arrives for every search that was not superseded.
    send(true);
}

}  // namespace find
