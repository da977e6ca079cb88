#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {
namespace ini {

// A line of the file as a range of its document's bytes (so a line costs a few words, not
// a string of its own). Lines that are neither headers nor keys and end in a line break
// are kept with their breaks, and a run of them is one Line: a file of blank lines is a
// handful of them.
struct Line {
    enum Flag : quint8 { Key = 1, Ascii = 2, Cp1252 = 4, Crlf = 8, Verbatim = 16 };
    quint32 pos = 0;
    quint32 len = 0;
    quint8 flags = 0;
    bool isKey() const { return flags & Key; }
    bool ascii() const { return flags & Ascii; }
    bool cp1252() const { return flags & Cp1252; }  // not valid UTF-8: old files of the original
    bool crlf() const { return flags & Crlf; }
    void setCrlf(bool on) { flags = on ? flags | Crlf : flags & ~Crlf; }
};

// Positions found by a hash of their name, in open addressing; the caller tells names
// apart. Empty until there are enough of them to be worth it.
struct Slot {
    quint32 hash = 0;
    quint32 id = 0xFFFFFFFFu;
};
using Index = std::vector<Slot>;

struct Section {
    Line header;
    quint32 keys = 0;
    std::vector<Line> lines;  // key lines and whatever else stands up to the next header
    Index index;              // folded key -> its first line; large sections only
};

struct Document {
    QByteArray bytes;            // the file as read, then the lines made by changes
    std::vector<Line> preamble;  // lines before the first header
    std::vector<Section> sections;
    Index byName;  // section name, folded unless exact -> section
    bool bom = false;
    bool crlf = false;           // the ending new lines get
    bool unreadable = false;     // the file exists but could not be read: never overwrite it
    bool exactSections = false;  // section names compare as written
    QByteArrayView raw(const Line& l) const { return QByteArrayView(bytes).sliced(l.pos, l.len); }
};

enum class OpKind { Write, Erase, Delete };

struct Op {
    OpKind kind;
    QString section;
    QString key;
    QString value;
};

struct BatchState {
    std::shared_ptr<const Document> base;  // what the changes were made over
    std::shared_ptr<Document> doc;         // null until the first change
    std::vector<Op> ops;
    bool changed = false;
};

namespace {

// Small sections are scanned; past this many keys a section keeps a hash.
constexpr qsizetype kIndexFrom = 8;
constexpr quint32 kNone = 0xFFFFFFFFu;

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

QStringView trimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.sliced(b, e - b);
}

QString fold(const QString& name) { return trimBlanks(name).toString().toCaseFolded(); }

// The name a section is looked up by.
QString sectionKey(const QString& name, bool exact) {
    return exact ? trimBlanks(name).toString() : fold(name);
}

// FNV-1a over UTF-16 units: the same for a folded QString and for ASCII bytes lowered.
constexpr quint32 kFnvBasis = 2166136261u;
quint32 hashUnit(quint32 h, char16_t unit) { return (h ^ unit) * 16777619u; }
quint32 hashOf(QStringView s) {
    quint32 h = kFnvBasis;
    for (QChar c : s) h = hashUnit(h, c.unicode());
    return h;
}

template <typename Same>
quint32 indexFind(const Index& index, quint32 hash, Same same) {
    if (index.empty()) return kNone;
    const size_t mask = index.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = index[i];
        if (slot.id == kNone) return kNone;
        if (slot.hash == hash && same(slot.id)) return slot.id;
    }
}

// count: the entries once this one is in.
void indexInsert(Index& index, size_t count, quint32 hash, quint32 id) {
    auto place = [](Index& into, Slot slot) {
        const size_t mask = into.size() - 1;
        size_t i = slot.hash & mask;
        while (into[i].id != kNone) i = (i + 1) & mask;
        into[i] = slot;
    };
    if (count * 2 > index.size()) {
        Index grown(std::max<size_t>(16, std::bit_ceil(count * 2)));
        for (const Slot& slot : index)
            if (slot.id != kNone) place(grown, slot);
        index = std::move(grown);
    }
    place(index, Slot{hash, id});
}

constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decode(QByteArrayView bytes, bool cp1252) {
    if (!cp1252) {
        // fromUtf8 drops a byte-order mark that starts its input; inside a line it is text.
        QString marks;
        while (bytes.startsWith("\xEF\xBB\xBF")) {
            marks += QChar(0xFEFF);
            bytes = bytes.sliced(3);
        }
        return marks + QString::fromUtf8(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        out[i] = b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

enum class Kind { Other, Header, Key };

// Where a line's parts stand: the markers are ASCII, so the bytes tell its kind in either
// encoding. For a key line, the key and the value; for a header, its name.
struct Parts {
    Kind kind = Kind::Other;
    qsizetype keyPos = 0;
    qsizetype keyLen = 0;
    qsizetype valuePos = 0;
    qsizetype valueLen = 0;
};

Parts partsOf(QByteArrayView line) {
    const char* d = line.data();
    const qsizetype n = line.size();
    Parts parts;
    qsizetype b = 0;
    while (b < n && isBlank(d[b])) ++b;
    if (b == n || d[b] == ';') return parts;
    if (d[b] == '[') {
        const qsizetype close = line.lastIndexOf(']');
        parts.kind = Kind::Header;
        parts.keyPos = b + 1;
        parts.keyLen = (close > b ? close : n) - b - 1;
        return parts;
    }
    const char* eq = static_cast<const char*>(std::memchr(d + b, '=', size_t(n - b)));
    if (!eq) return parts;
    qsizetype keyEnd = eq - d;
    while (keyEnd > b && isBlank(d[keyEnd - 1])) --keyEnd;
    if (keyEnd == b) return parts;
    qsizetype valuePos = eq - d + 1;
    qsizetype valueEnd = n;
    while (valuePos < valueEnd && isBlank(d[valuePos])) ++valuePos;
    while (valueEnd > valuePos && isBlank(d[valueEnd - 1])) --valueEnd;
    parts = {Kind::Key, b, keyEnd - b, valuePos, valueEnd - valuePos};
    return parts;
}

// The flags of a line's text: its kind and how it is encoded.
quint8 flagsOf(QByteArrayView line, Kind kind) {
    const bool ascii =
        std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; });
    quint8 flags = ascii ? Line::Ascii : 0;
    if (!ascii && !line.isValidUtf8()) flags |= Line::Cp1252;
    if (kind == Kind::Key) flags |= Line::Key;
    return flags;
}

QString keyOf(const Document& d, const Line& l) {
    const QByteArrayView raw = d.raw(l);
    const Parts p = partsOf(raw);
    return decode(raw.sliced(p.keyPos, p.keyLen), l.cp1252());
}

QString valueOf(const Document& d, const Line& l) {
    const QByteArrayView raw = d.raw(l);
    const Parts p = partsOf(raw);
    return decode(raw.sliced(p.valuePos, p.valueLen), l.cp1252());
}

QString headerName(const Document& d, const Line& header) {
    const QByteArrayView raw = d.raw(header);
    const Parts p = partsOf(raw);
    return trimBlanks(decode(raw.sliced(p.keyPos, p.keyLen), header.cp1252())).toString();
}

QString sectionName(const Document& d, const Section& s) { return headerName(d, s.header); }

QString foldedKey(const Document& d, const Line& l) { return keyOf(d, l).toCaseFolded(); }

// The hash of the folded key, without folding an ASCII key into a string.
quint32 foldedKeyHash(const Document& d, const Line& l) {
    if (!l.ascii()) return hashOf(foldedKey(d, l));
    const QByteArrayView raw = d.raw(l);
    const Parts p = partsOf(raw);
    quint32 h = kFnvBasis;
    for (char c : raw.sliced(p.keyPos, p.keyLen))
        h = hashUnit(h, char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    return h;
}

bool hasKey(const Document& d, const Line& l, const QString& folded) {
    if (!l.isKey()) return false;
    if (!l.ascii()) return foldedKey(d, l) == folded;
    // Folding an ASCII key is lowering its letters.
    const QByteArrayView raw = d.raw(l);
    const Parts p = partsOf(raw);
    if (p.keyLen != folded.size()) return false;
    const char* k = raw.data() + p.keyPos;
    for (qsizetype i = 0; i < p.keyLen; ++i) {
        const char c = k[i] >= 'A' && k[i] <= 'Z' ? char(k[i] + ('a' - 'A')) : k[i];
        if (folded[i] != QLatin1Char(c)) return false;
    }
    return true;
}

// Whether two key lines name one key.
bool sameKey(const Document& d, const Line& a, const Line& b) {
    if (!a.ascii() || !b.ascii()) return foldedKey(d, a) == foldedKey(d, b);
    const QByteArrayView ra = d.raw(a);
    const QByteArrayView rb = d.raw(b);
    const Parts pa = partsOf(ra);
    const Parts pb = partsOf(rb);
    return pa.keyLen == pb.keyLen &&
           qstrnicmp(ra.data() + pa.keyPos, rb.data() + pb.keyPos, size_t(pa.keyLen)) == 0;
}

qsizetype findKey(const Document& d, const Section& s, const QString& folded) {
    if (!s.index.empty()) {
        const quint32 at = indexFind(s.index, hashOf(folded),
                                     [&](quint32 i) { return hasKey(d, s.lines[i], folded); });
        return at == kNone ? -1 : qsizetype(at);
    }
    for (qsizetype i = 0; i < qsizetype(s.lines.size()); ++i)
        if (hasKey(d, s.lines[size_t(i)], folded)) return i;
    return -1;
}

void rebuildIndex(const Document& d, Section& s) {
    s.index.clear();
    if (s.keys <= kIndexFrom) return;
    size_t count = 0;
    for (qsizetype i = 0; i < qsizetype(s.lines.size()); ++i) {
        const Line& l = s.lines[size_t(i)];
        if (!l.isKey()) continue;
        const quint32 hash = foldedKeyHash(d, l);
        // A duplicate key is found where it first stands.
        if (indexFind(s.index, hash, [&](quint32 j) { return sameKey(d, s.lines[j], l); }) == kNone)
            indexInsert(s.index, ++count, hash, quint32(i));
    }
}

// A line made by this program, kept in the document's bytes and read the way the file
// will read it.
Line newLine(Document& d, const QString& text, bool crlf) {
    Line line;
    const QByteArray bytes = text.toUtf8();
    line.pos = quint32(d.bytes.size());
    line.len = quint32(bytes.size());
    d.bytes += bytes;
    line.flags = flagsOf(bytes, partsOf(bytes).kind);
    line.setCrlf(crlf);
    return line;
}

quint32 findSectionAt(const Document& d, const QString& key) {
    return indexFind(d.byName, hashOf(key), [&](quint32 i) {
        return sectionKey(sectionName(d, d.sections[i]), d.exactSections) == key;
    });
}

const Section* findSection(const Document& d, const QString& name) {
    const quint32 at = findSectionAt(d, sectionKey(name, d.exactSections));
    return at == kNone ? nullptr : &d.sections[at];
}

void rebuildSections(Document& d) {
    d.byName.clear();
    for (size_t i = 0; i < d.sections.size(); ++i)
        indexInsert(d.byName, i + 1,
                    hashOf(sectionKey(sectionName(d, d.sections[i]), d.exactSections)), quint32(i));
}

std::shared_ptr<Document> emptyDocument(bool exact) {
    auto doc = std::make_shared<Document>();
    doc->exactSections = exact;
    return doc;
}

std::shared_ptr<Document> parse(QByteArray bytes, bool exact) {
    auto doc = emptyDocument(exact);
    doc->bytes = std::move(bytes);
    const QByteArrayView all(doc->bytes);
    qsizetype at = 0;
    if (all.startsWith("\xEF\xBB\xBF")) {
        doc->bom = true;
        at = 3;
    }
    qsizetype crlfLines = 0;
    qsizetype lfLines = 0;
    bool unterminated = false;
    bool lastEndedInCr = false;
    qsizetype current = -1;
    const char* const begin = all.data();
    const char* const end = begin + all.size();
    // A section per header at most: reserved, the table is never copied as it grows.
    doc->sections.reserve(size_t(std::count(all.begin() + at, all.end(), '[')));
    for (const char* p = begin + at; p < end;) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = nl ? nl : end;
        Line line;
        // A "\r" that ends the file is a CRLF whose "\n" is missing: once a rewrite ends
        // the line, it would read as one anyway, and the value would change.
        const bool crlf = stop > p && stop[-1] == '\r';
        if (crlf) --stop;
        if (nl) ++(crlf ? crlfLines : lfLines);
        unterminated = !nl;
        lastEndedInCr = crlf;
        line.pos = quint32(p - begin);
        line.len = quint32(stop - p);
        line.setCrlf(crlf);
        const QByteArrayView raw(p, stop - p);
        const char* const next = nl ? nl + 1 : end;
        const Kind kind = partsOf(raw).kind;
        std::vector<Line>* into = nullptr;
        if (kind == Kind::Header) {
            line.flags |= flagsOf(raw, kind);
            const QString name = headerName(*doc, line);
            const QString key = exact ? name : name.toCaseFolded();
            const quint32 seen = findSectionAt(*doc, key);
            if (seen != kNone) {
                // A later block of a section already seen reads as part of it.
                current = qsizetype(seen);
                into = &doc->sections[seen].lines;
            } else {
                current = qsizetype(doc->sections.size());
                doc->sections.push_back(Section{line, 0, {}, {}});
                indexInsert(doc->byName, doc->sections.size(), hashOf(key), quint32(current));
                p = next;
                continue;
            }
        } else {
            into = current < 0 ? &doc->preamble : &doc->sections[size_t(current)].lines;
        }
        if (kind == Kind::Key) {
            line.flags |= flagsOf(raw, kind);
            if (current >= 0) ++doc->sections[size_t(current)].keys;
        }
        if (kind != Kind::Key && nl) {
            // Kept byte for byte, ending and all, with the lines of its kind before it.
            line.len = quint32(next - p);
            line.flags = Line::Verbatim;
            if (!into->empty()) {
                Line& last = into->back();
                if ((last.flags & Line::Verbatim) && last.pos + last.len == line.pos) {
                    last.len += line.len;
                    p = next;
                    continue;
                }
            }
        }
        into->push_back(line);
        p = next;
    }
    doc->crlf = crlfLines > lfLines;
    if (unterminated && !lastEndedInCr) {
        // The last line gets the file's ending when the file is rewritten; one cut after
        // its CR keeps CRLF: a CR left in the value, then a bare LF, would read as CRLF.
        Line& last = current < 0 ? doc->preamble.back()
                                 : (doc->sections[size_t(current)].lines.empty()
                                        ? doc->sections[size_t(current)].header
                                        : doc->sections[size_t(current)].lines.back());
        last.setCrlf(doc->crlf);
    }
    for (Section& s : doc->sections) rebuildIndex(*doc, s);
    return doc;
}

QByteArray serialize(const Document& d) {
    qsizetype size = 3;
    auto measure = [&](const Line& l) { size += qsizetype(l.len) + 2; };
    for (const Line& l : d.preamble) measure(l);
    for (const Section& s : d.sections) {
        measure(s.header);
        for (const Line& l : s.lines) measure(l);
    }
    QByteArray out;
    out.reserve(size);
    if (d.bom) out += "\xEF\xBB\xBF";
    auto put = [&](const Line& l) {
        out += d.raw(l);
        if (!(l.flags & Line::Verbatim)) out += l.crlf() ? "\r\n" : "\n";
    };
    for (const Line& l : d.preamble) put(l);
    for (const Section& s : d.sections) {
        put(s.header);
        for (const Line& l : s.lines) put(l);
    }
    return out;
}

// Returns whether the document changed.
bool apply(Document& d, const Op& op) {
    const QString folded = sectionKey(op.section, d.exactSections);
    const quint32 found = findSectionAt(d, folded);
    const qsizetype si = found == kNone ? -1 : qsizetype(found);
    switch (op.kind) {
        case OpKind::Write: {
            const QString value = trimBlanks(op.value).toString();
            const QString key = fold(op.key);
            if (si < 0) {
                Section s;
                s.header = newLine(d, u'[' + trimBlanks(op.section).toString() + u']', d.crlf);
                s.lines.push_back(newLine(d, trimBlanks(op.key).toString() + u'=' + value, d.crlf));
                s.keys = 1;
                d.sections.push_back(std::move(s));
                indexInsert(d.byName, d.sections.size(), hashOf(folded),
                            quint32(d.sections.size() - 1));
                return true;
            }
            Section& s = d.sections[size_t(si)];
            const qsizetype ki = findKey(d, s, key);
            if (ki >= 0) {
                const Line old = s.lines[size_t(ki)];
                // Compared as the file will read it.
                Line line = newLine(d, keyOf(d, old) + u'=' + value, old.crlf());
                if (valueOf(d, old) == valueOf(d, line)) {
                    d.bytes.chop(line.len);
                    return false;
                }
                // The key keeps its spelling in the file.
                s.lines[size_t(ki)] = line;
                return true;
            }
            Line line = newLine(d, trimBlanks(op.key).toString() + u'=' + value, d.crlf);
            // After the section's last key: comments and blank lines below it stay below.
            qsizetype at = qsizetype(s.lines.size());
            while (at > 0 && !s.lines[size_t(at - 1)].isKey()) --at;
            s.lines.insert(s.lines.begin() + at, line);
            ++s.keys;
            // Only non-key lines follow the insertion point, so indexed positions hold.
            if (!s.index.empty())
                indexInsert(s.index, size_t(s.keys), hashOf(key), quint32(at));
            else
                rebuildIndex(d, s);
            return true;
        }
        case OpKind::Erase: {
            if (si < 0) return false;
            d.sections.erase(d.sections.begin() + si);
            rebuildSections(d);
            return true;
        }
        case OpKind::Delete: {
            if (si < 0) return false;
            Section& s = d.sections[size_t(si)];
            const QString key = fold(op.key);
            const auto removed = std::remove_if(s.lines.begin(), s.lines.end(),
                                                [&](const Line& l) { return hasKey(d, l, key); });
            const qsizetype count = s.lines.end() - removed;
            if (count == 0) return false;
            s.lines.erase(removed, s.lines.end());
            s.keys -= quint32(count);
            rebuildIndex(d, s);
            return true;
        }
    }
    return false;
}

// ---- the process-wide cache ----

enum class StampState { Missing, Failed, Present };

struct Stamp {
    StampState state = StampState::Missing;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const Stamp& o) const {
        return state == o.state && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
               ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

Stamp stampOf(const struct stat& st) {
    Stamp s;
    s.state = StampState::Present;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

Stamp failedStamp(int err) {
    Stamp s;
    s.state = err == ENOENT || err == ENOTDIR ? StampState::Missing : StampState::Failed;
    return s;
}

Stamp statPath(const QByteArray& native) {
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return failedStamp(errno);
    return stampOf(st);
}

// File time stamps come from a coarse clock: a change made within the same tick as the
// last read can leave size, inode and times as they were. A file read or written that
// recently is therefore checked by its content until it has aged past any tick.
constexpr qint64 kSettleNs = 100'000'000;

qint64 nanoseconds(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

qint64 nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

struct CacheEntry {
    Stamp stamp;
    std::shared_ptr<const Document> doc;
    size_t digest = 0;
    bool settled = true;
};

struct Cache {
    std::mutex mutex;
    QHash<QString, CacheEntry> entries;
};

Cache& cache() {
    static Cache c;
    return c;
}

std::shared_ptr<Document> unreadableDocument(bool exact) {
    auto doc = emptyDocument(exact);
    doc->unreadable = true;
    return doc;
}

// A profile is small; one past this is refused rather than read whole.
constexpr qint64 kMaxIniBytes = 16 * kMiB;

// Reads the file; when its content is what `known` was made from, keeps known's document.
CacheEntry load(const QString& path, const CacheEntry* known, bool exact) {
    const qint64 started = nowNs();
    StoredFile file = ReadStoredFile(path, kMaxIniBytes);
    if (file.status == StoredFile::Missing) return {failedStamp(ENOENT), emptyDocument(exact)};
    if (file.status == StoredFile::Refused) {
        // Nothing may replace what could not be read: not a pipe or device, nor a file of
        // which only a part would be kept.
        ReportUnreadable(path, file.reason);
        const Stamp stamp =
            file.info.st_ino != 0 ? stampOf(file.info) : statPath(QFile::encodeName(path));
        return {stamp, unreadableDocument(exact)};
    }
    CacheEntry entry{stampOf(file.info), nullptr};
    entry.digest = qHash(file.bytes);
    entry.settled = started - nanoseconds(file.info.st_mtim) > kSettleNs;
    entry.doc = known && known->doc && !known->doc->unreadable && known->digest == entry.digest &&
                        known->stamp == entry.stamp
                    ? known->doc
                    : parse(std::move(file.bytes), exact);
    return entry;
}

// A file read with exact section names is cached apart from the same file read folded.
QString cacheKey(const QString& path, bool exact) {
    return exact ? path + QStringLiteral("\0exact") : path;
}

// The document as the file now holds it. The cache mutex must be held.
std::shared_ptr<const Document> current(const QString& path, bool exact) {
    const QByteArray native = QFile::encodeName(path);
    const Stamp now = statPath(native);
    Cache& c = cache();
    const QString key = cacheKey(path, exact);
    const auto it = c.entries.find(key);
    const bool same = it != c.entries.end() && now.state != StampState::Failed && it->stamp == now;
    if (same && it->settled) return it->doc;
    CacheEntry entry = load(path, same ? &*it : nullptr, exact);
    c.entries.insert(key, entry);
    return entry.doc;
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

void validate(const Op& op, const QString& fileName) {
    if (hasLineBreak(op.section) || hasLineBreak(op.key) || hasLineBreak(op.value))
        throw Error(QStringLiteral("Cannot write to %1: a name or value holds a line break.")
                        .arg(fileName));
    const QStringView key = trimBlanks(op.key);
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'['))
        throw Error(QStringLiteral("Cannot write the key \"%1\" to %2.").arg(op.key, fileName));
}

}  // namespace
}  // namespace ini

using ini::Document;
using ini::Op;
using ini::OpKind;

IniFile::IniFile(QString fileName, SectionNames names)
    : fileName_(std::move(fileName)),
      path_(QDir::cleanPath(QFileInfo(fileName_).absoluteFilePath())),
      exactSections_(names == SectionNames::Exact) {}

IniFile::~IniFile() = default;

std::shared_ptr<const Document> IniFile::view() const {
    if (batch_ && batch_->doc) return batch_->doc;
    std::lock_guard lock(ini::cache().mutex);
    return ini::current(path_, exactSections_);
}

namespace {

// Writes the document and makes it the cached one; the cache mutex must be held.
void store(const QString& path, const QString& fileName, std::shared_ptr<const Document> doc) {
    const QString key = ini::cacheKey(path, doc->exactSections);
    const QString failure = QStringLiteral("Unable to write to %1").arg(fileName);
    if (doc->unreadable) throw IniWriteError(failure);
    const QByteArray bytes = ini::serialize(*doc);
    // Notes, scraps and lists of files are the user's own: a new file is private.
    if (!WriteFileAtomically(path, bytes, nullptr, nullptr, PrivateFileMode(path)))
        throw IniWriteError(failure);
    const ini::Stamp stamp = ini::statPath(QFile::encodeName(path));
    // Kept as the file now reads: the lines replaced by changes leave no trace behind.
    if (stamp.state == ini::StampState::Present)
        ini::cache().entries.insert(
            key,
            ini::CacheEntry{stamp, ini::parse(bytes, doc->exactSections), qHash(bytes), false});
    else
        ini::cache().entries.remove(key);  // gone already: read whatever is there next time
}

}  // namespace

void IniFile::change(const Op& op) {
    if (batch_) {
        if (!batch_->doc) {
            std::lock_guard lock(ini::cache().mutex);
            batch_->base = ini::current(path_, exactSections_);
            batch_->doc = std::make_shared<Document>(*batch_->base);
        }
        batch_->ops.push_back(op);
        batch_->changed = ini::apply(*batch_->doc, op) || batch_->changed;
        return;
    }
    std::lock_guard lock(ini::cache().mutex);
    const auto base = ini::current(path_, exactSections_);
    if (base->unreadable)
        throw IniWriteError(QStringLiteral("Unable to write to %1").arg(fileName_));
    auto doc = std::make_shared<Document>(*base);
    if (!ini::apply(*doc, op)) return;
    store(path_, fileName_, std::move(doc));
}

void IniFile::commit(ini::BatchState& state) {
    if (!state.doc) return;
    std::lock_guard lock(ini::cache().mutex);
    const auto now = ini::current(path_, exactSections_);
    std::shared_ptr<const Document> doc = state.doc;
    if (now == state.base && !state.changed) return;
    if (now != state.base) {
        // The file changed on disk since the batch began: make its changes over that.
        auto fresh = std::make_shared<Document>(*now);
        bool changed = false;
        for (const Op& op : state.ops) changed = ini::apply(*fresh, op) || changed;
        if (!changed) return;
        doc = std::move(fresh);
    }
    store(path_, fileName_, std::move(doc));
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const auto doc = view();
    const ini::Section* s = ini::findSection(*doc, section);
    if (!s) return def;
    const qsizetype ki = ini::findKey(*doc, *s, ini::fold(key));
    return ki < 0 ? def : ini::valueOf(*doc, s->lines[size_t(ki)]);
}

bool IniFile::ParseInteger(const QString& text, int* value) {
    const QStringView s(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return false;
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    quint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0) return false;
        v = v * quint64(base) + quint64(digit);
        if (v > limit) return false;
    }
    const quint32 bits = negative ? 0u - quint32(v) : quint32(v);
    *value = int(bits);
    return true;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    int value = 0;
    return ParseInteger(ReadString(section, key, QString()), &value) ? value : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const Op op{OpKind::Write, section, key, value};
    ini::validate(op, fileName_);
    change(op);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSections() const {
    const auto doc = view();
    QStringList names;
    names.reserve(qsizetype(doc->sections.size()));
    for (const ini::Section& s : doc->sections) names.append(ini::sectionName(*doc, s));
    return names;
}

namespace {

QStringList keysOf(const ini::Document& d, const ini::Section* s) {
    QStringList keys;
    if (!s) return keys;
    keys.reserve(s->keys);
    for (qsizetype i = 0; i < qsizetype(s->lines.size()); ++i) {
        const ini::Line& l = s->lines[size_t(i)];
        // A duplicate key is listed once, where it first stands.
        if (!l.isKey()) continue;
        QString key = ini::keyOf(d, l);
        if (s->keys <= 1 || ini::findKey(d, *s, key.toCaseFolded()) == i)
            keys.append(std::move(key));
    }
    return keys;
}

}  // namespace

QStringList IniFile::ReadSection(const QString& section) const {
    const auto doc = view();
    return keysOf(*doc, ini::findSection(*doc, section));
}

QList<std::pair<QString, QStringList>> IniFile::ReadAllSections() const {
    const auto doc = view();
    QList<std::pair<QString, QStringList>> all;
    all.reserve(qsizetype(doc->sections.size()));
    for (const ini::Section& s : doc->sections) {
        QString name = ini::sectionName(*doc, s);
        QStringList keys = keysOf(*doc, ini::findSection(*doc, name));
        all.append({std::move(name), std::move(keys)});
    }
    return all;
}

bool IniFile::SectionExists(const QString& section) const {
    const auto doc = view();
    const ini::Section* s = ini::findSection(*doc, section);
    return s && s->keys > 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    const auto doc = view();
    const ini::Section* s = ini::findSection(*doc, section);
    return s && ini::findKey(*doc, *s, ini::fold(key)) >= 0;
}

void IniFile::EraseSection(const QString& section) { change(Op{OpKind::Erase, section, {}, {}}); }

void IniFile::DeleteKey(const QString& section, const QString& key) {
    change(Op{OpKind::Delete, section, key, {}});
}

IniFile::Batch::Batch(IniFile& ini) : ini_(ini) {
    if (ini.batch_) {  // joins the batch already open
        joined_ = true;
        joinedAt_ = ini.batch_->ops.size();
        return;
    }
    state_ = std::make_unique<ini::BatchState>();
    ini.batch_ = state_.get();
}

// Only an exception passing by skips Commit: what the batch did so far is dropped.
IniFile::Batch::~Batch() {
    if (joined_) {
        if (ini_.batch_) ini_.takeBack(joinedAt_);
        return;
    }
    if (!state_) return;
    ini_.batch_ = nullptr;
    if (!state_->ops.empty())
        qCWarning(lcPlatform).noquote()
            << "Changes to" << ini_.FileName() << "abandoned, the file is left as it was";
}

void IniFile::takeBack(size_t keep) {
    ini::BatchState& state = *batch_;
    if (state.ops.size() <= keep) return;
    state.ops.resize(keep);
    auto doc = std::make_shared<Document>(*state.base);
    bool changed = false;
    for (const Op& op : state.ops) changed = ini::apply(*doc, op) || changed;
    state.doc = std::move(doc);
    state.changed = changed;
}

void IniFile::Batch::Commit() {
    if (joined_) {
        joined_ = false;  // its changes stay with the outer batch
        return;
    }
    if (!state_) return;
    const std::unique_ptr<ini::BatchState> state = std::move(state_);
    ini_.batch_ = nullptr;
    ini_.commit(*state);
}

}  // namespace platform
