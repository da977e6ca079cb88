/*
 * Keeps a registry hive as a .reg text file and serves key and value reads and edits from an
 * in-memory Tree. A RegistryHive loads its file on first use, applies each edit to the tree at
 * once and queues it as a Change. Flush takes the file lock, rereads the file, replays the queue
 * on that copy, writes it and adopts it, so another process's saved edits are kept. The parser
 * rejects a whole file at its first bad line, and such a file is renamed aside. The writer emits
 * only forms the parser reads back exactly.
 */
#include "platform/RegistryHive.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {

namespace hive_detail {

// The registry's own limits; they also keep a hostile file from nesting keys deeply
// enough to exhaust the stack.
constexpr qsizetype kMaxKeyNameLength = 255;
// This is also the most segments splitKey accepts in one path, which bounds how deep appendKey
// recurses.
constexpr qsizetype kMaxKeyDepth = 512;
constexpr qsizetype kMaxValueNameLength = 16383;

// Marks "no index" for keys, values and list links. It is also the parent of a removed key and the
// owner of a removed value, which is how lookups and index rebuilds pass over them.
constexpr quint32 kNone = 0xFFFFFFFFu;

// The name's hash without regard to case, as compare(..., Qt::CaseInsensitive) sees it.
size_t foldedHash(QStringView name, size_t seed) {
    // Each case-folded code point is mixed in and multiplied, so names that differ only by case
    // hash alike, and a surrogate pair counts as one code point. The seed carries the owner's
    // index and whether a key or a value is meant, so one table serves every owner.
    size_t h = seed ^ 0x9e3779b97f4a7c15ull;
    const char16_t* p = name.utf16();
    const char16_t* const end = p + name.size();
    while (p < end) {
        char32_t c = *p++;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        h = (h ^ QChar::toCaseFolded(c)) * 0x100000001b3ull;
    }
    // Folds high bits down, because a slot is chosen from the low bits only.
    return h ^ (h >> 29);
}

// The keys and values of a hive in a few flat tables: a key or value is a small record
// with indexes for its links, and names and data live in two arenas. (A heap node per key
// made a file of short nested keys cost a hundred times its size.) Children and values
// are circular lists through `next`, entered at the last one, so both ends are at hand.
// Names compare without regard to case: a few are searched one by one, those of a key
// with many are found through one open-addressing index shared by every key.
class Tree {
public:
    // The root is always the first key record, made by the constructor.
    static constexpr quint32 kRoot = 0;

    Tree() { keys_.push_back(Key{}); }

    // The file's size bounds what it can hold (a key takes two bytes of it at least, a
    // value five, a character of a string one and two of data): reserving that keeps the
    // tables from being copied as they grow, and pages never touched cost nothing.
    void Reserve(qsizetype fileBytes) {
        // For example, a 4096-byte file reserves 2049 keys, 820 values, 4096 name units and 8192
        // data bytes.
        const auto bytes = size_t(fileBytes);
        keys_.reserve(bytes / 2 + 1);
        values_.reserve(bytes / 5 + 1);
        names_.reserve(bytes);
        data_.reserve(2 * bytes);
    }

    // Finds a child without regard to case. An indexed key uses the shared table. Otherwise the
    // circular list is walked from the first child (the one after lastChild) until lastChild comes
    // round again.
    quint32 Child(quint32 key, QStringView name) const {
        const Key& k = keys_[key];
        if (k.lastChild == kNone) return kNone;
        if (k.childrenIndexed) {
            return lookup(key, name, false);
        }
        for (quint32 c = keys_[k.lastChild].next;; c = keys_[c].next) {
            if (NameOf(keys_[c]).compare(name, Qt::CaseInsensitive) == 0) return c;
            if (c == k.lastChild) return kNone;
        }
    }
    // Returns the matching child when there is one, so making a path again creates no duplicates.
    // The name length goes into eight bits, enough for the 255-character limit validKeyName keeps.
    quint32 AddChild(quint32 key, QStringView name) {
        if (const quint32 existing = Child(key, name); existing != kNone) return existing;
        const auto id = quint32(keys_.size());
        Key child;
        child.name = store(name);
        child.nameLength = quint8(name.size());
        child.parent = key;
        keys_.push_back(child);
        Key& k = keys_[key];
        // New children go at the end, so listing keeps insertion order.
        link(k.lastChild, id, keys_);
        if (k.childrenIndexed) {
            index(id, false);
        } else if (++k.childCount >= kIndexFrom) {
            k.childrenIndexed = true;
            for (quint32 c : Children(key)) index(c, false);
        }
        return id;
    }
    // Only unlinks the child from its parent's list. Its records and its whole subtree stay in the
    // tables, unreachable.
    bool RemoveChild(quint32 key, QStringView name) {
        const quint32 child = Child(key, name);
        if (child == kNone) return false;
        Key& k = keys_[key];
        unlink(k.lastChild, child, keys_);
        // Once indexed, the counter is no longer read, so it is left as it is.
        if (!k.childrenIndexed) --k.childCount;
        keys_[child].parent = kNone;  // gone from the index too: it matches no lookup
        return true;
    }
    // Indexes in list order, first child to last.
    std::vector<quint32> Children(quint32 key) const {
        return members(keys_[key].lastChild, keys_);
    }
    QString KeyName(quint32 key) const { return NameOf(keys_[key]).toString(); }

    quint32 FindValue(quint32 key, QStringView name) const {
        const Key& k = keys_[key];
        if (k.lastValue == kNone) return kNone;
        if (k.valuesIndexed) return lookup(key, name, true);
        for (quint32 v = values_[k.lastValue].next;; v = values_[v].next) {
            if (NameOf(values_[v]).compare(name, Qt::CaseInsensitive) == 0) return v;
            if (v == k.lastValue) return kNone;
        }
    }
    // Overwrites the type and data of a value found without regard to case; otherwise a new value
    // is appended at the end of the key's list.
    void SetValue(quint32 key, const QString& name, quint32 type, QByteArrayView data) {
        if (const quint32 at = FindValue(key, name); at != kNone) {
            // The registry keeps the name as first written.
            Value& old = values_[at];
            old.type = type;
            // New data that fits is copied over the old bytes. Longer data goes to the end of the
            // arena, and the old bytes stay there, no longer referenced.
            if (data.size() <= qsizetype(old.dataLength)) {
                std::copy(data.begin(), data.end(), data_.begin() + old.data);
            } else {
                old.data = storeData(data);
            }
            old.dataLength = quint32(data.size());
            return;
        }
        const auto id = quint32(values_.size());
        values_.push_back(Value{store(name), quint32(name.size()), key, type, storeData(data),
                                quint32(data.size()), kNone});
        Key& k = keys_[key];
        link(k.lastValue, id, values_);
        if (k.valuesIndexed) {
            index(id, true);
        } else if (++k.valueCount >= kIndexFrom) {
            k.valuesIndexed = true;
            for (quint32 v : Values(key)) index(v, true);
        }
    }
    // Works like RemoveChild: the value's owner becomes kNone, so no index probe matches it any
    // more.
    bool RemoveValue(quint32 key, QStringView name) {
        const quint32 at = FindValue(key, name);
        if (at == kNone) return false;
        Key& k = keys_[key];
        unlink(k.lastValue, at, values_);
        if (!k.valuesIndexed) --k.valueCount;
        values_[at].key = kNone;
        return true;
    }
    std::vector<quint32> Values(quint32 key) const {
        return members(keys_[key].lastValue, values_);
    }
    // Lets serialize leave out the root's own key line when the root holds no values.
    bool HasValues(quint32 key) const { return keys_[key].lastValue != kNone; }
    QString ValueName(quint32 value) const { return NameOf(values_[value]).toString(); }
    RegValue ValueAt(quint32 value) const {
        const Value& v = values_[value];
        return RegValue{NameOf(v).toString(), v.type,
                        QByteArray(data_.data() + v.data, qsizetype(v.dataLength))};
    }

private:
    // How many members a key may have before its names go into the shared index.
    static constexpr quint32 kIndexFrom = 16;
    // The top bit of a slot entry says whether it indexes values_ rather than keys_, since both
    // share slots_.
    static constexpr quint32 kValueTag = 0x80000000u;

    // A key record: links are indexes into keys_ and values_, and the name is a slice of names_.
    struct Key {
        quint32 name = 0;  // in names_
        quint32 parent = kNone;
        quint32 lastChild = kNone;
        quint32 lastValue = kNone;
        quint32 next = kNone;  // the next sibling
        quint32 nameLength : 8 = 0;
        quint32 childCount : 5 = 0;  // counted until indexed
        quint32 valueCount : 5 = 0;
        quint32 childrenIndexed : 1 = 0;
        quint32 valuesIndexed : 1 = 0;
    };
    struct Value {
        quint32 name;
        // A full word, since value names may be 16383 characters long.
        quint32 nameLength;
        quint32 key;  // kNone once removed
        quint32 type;
        quint32 data;  // in data_
        quint32 dataLength;
        quint32 next;
    };

    QStringView NameOf(const Key& k) const { return {names_.data() + k.name, k.nameLength}; }
    QStringView NameOf(const Value& v) const { return {names_.data() + v.name, v.nameLength}; }

    // Appends to the arena and returns the offset. Nothing is ever removed from names_ or data_,
    // so an offset stays valid.
    quint32 store(QStringView name) {
        const auto at = quint32(names_.size());
        names_.insert(names_.end(), name.utf16(), name.utf16() + name.size());
        return at;
    }
    quint32 storeData(QByteArrayView data) {
        const auto at = quint32(data_.size());
        data_.insert(data_.end(), data.begin(), data.end());
        return at;
    }

    template <typename T>
    static void link(quint32& last, quint32 id, std::vector<T>& items) {
        if (last == kNone) {
            items[id].next = id;
        } else {
            items[id].next = items[last].next;
            items[last].next = id;
        }
        last = id;
    }
    template <typename T>
    static void unlink(quint32& last, quint32 id, std::vector<T>& items) {
        quint32 before = last;
        while (items[before].next != id) before = items[before].next;
        if (before == id) {
            last = kNone;
        } else {
            items[before].next = items[id].next;
            if (last == id) last = before;
        }
    }
    template <typename T>
    static std::vector<quint32> members(quint32 last, const std::vector<T>& items) {
        std::vector<quint32> out;
        if (last == kNone) return out;
        for (quint32 i = items[last].next;; i = items[i].next) {
            out.push_back(i);
            if (i == last) return out;
        }
    }

    // Recomputes the hash an entry was placed under from its owner and name, with the seeds lookup
    // uses: owner*2 for keys, owner*2+1 for values.
    size_t hashOf(quint32 entry) const {
        if (entry & kValueTag) {
            const Value& v = values_[entry & ~kValueTag];
            return foldedHash(NameOf(v), v.key * 2 + 1);
        }
        const Key& k = keys_[entry];
        return foldedHash(NameOf(k), k.parent * 2);
    }
    // Linear probing from the hash until an empty slot. Entries of the other kind, of another
    // owner or with another name are passed over. A removed entry keeps its slot so probes still
    // run past it, but its owner is kNone and never matches.
    quint32 lookup(quint32 owner, QStringView name, bool value) const {
        // slots_ is never empty here, because a key is marked indexed only after index has filled
        // the table. Its size is a power of two (64, then doubled), so size-1 works as a mask.
        const size_t mask = slots_.size() - 1;
        for (size_t i = foldedHash(name, owner * 2 + (value ? 1 : 0)) & mask;; i = (i + 1) & mask) {
            const quint32 entry = slots_[i];
            if (entry == kNone) return kNone;
            if (value != bool(entry & kValueTag)) continue;
            const quint32 id = entry & ~kValueTag;
            if (value ? values_[id].key == owner &&
                            NameOf(values_[id]).compare(name, Qt::CaseInsensitive) == 0
                      : keys_[id].parent == owner &&
                            NameOf(keys_[id]).compare(name, Qt::CaseInsensitive) == 0)
                return id;
        }
    }
    // Grows before the table would pass half full, so probes soon reach an empty slot. With 64
    // slots the 32nd entry still fits ((31+1)*2 = 64), and the 33rd doubles the table to 128.
    void index(quint32 id, bool value) {
        if ((used_ + 1) * 2 > slots_.size()) {
            // Removed entries are dropped on the way.
            std::vector<quint32> old = std::exchange(slots_, {});
            slots_.assign(std::max<size_t>(64, old.size() * 2), kNone);
            // used_ counts every entry placed, removed ones too, until a rebuild counts only the
            // live ones again.
            used_ = 0;
            for (quint32 entry : old)
                if (entry != kNone && (entry & kValueTag ? values_[entry & ~kValueTag].key
                                                         : keys_[entry].parent) != kNone)
                    place(entry);
        }
        place(value ? id | kValueTag : id);
    }
    // Takes the first empty slot from the entry's hash onward; the load limit in index ensures
    // there is one.
    void place(quint32 entry) {
        const size_t mask = slots_.size() - 1;
        size_t i = hashOf(entry) & mask;
        while (slots_[i] != kNone) i = (i + 1) & mask;
        slots_[i] = entry;
        ++used_;
    }

    std::vector<Key> keys_;
    std::vector<Value> values_;
    std::vector<char16_t> names_;
    std::vector<char> data_;
    std::vector<quint32> slots_;  // keys, and values tagged, of keys with many
    // Counts entries in slots_, including removed ones not yet dropped.
    size_t used_ = 0;
};

// One edit as the caller asked for it, queued in pending_ so that Flush can replay it on the
// file's newest contents.
struct Change {
    enum Kind { SetValue, DeleteValue, CreateKey, DeleteKey } kind;
    QStringList path;
    RegValue value;  // DeleteValue uses only its name
};

}  // namespace hive_detail

using hive_detail::Change;
using hive_detail::kNone;
using hive_detail::Tree;

namespace {

// Text that a quoted string or a key line can carry: no control characters (they would
// break or blur the line) and no unpaired surrogates (UTF-8 cannot hold them). Like the
// other scanning loops here it walks raw UTF-16, so a 10 MB line stays quick.
bool representable(QStringView text) {
    // Refuses C0 controls, DEL and the C1 range (0x7F to 0x9F). Surrogates are checked in pairs: a
    // high half must be followed at once by a low half, and a lone low half fails.
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return false;
        if ((c & 0xFC00) == 0xD800) {  // a high surrogate needs its low half
            if (p + 1 == end || (p[1] & 0xFC00) != 0xDC00) return false;
            ++p;
        } else if ((c & 0xFC00) == 0xDC00) {
            return false;
        }
    }
    return true;
}

// An empty segment, as from two separators in a row, fails here, and so does a name over 255
// characters.
bool validKeyName(QStringView name) {
    return !name.isEmpty() && name.size() <= hive_detail::kMaxKeyNameLength && representable(name);
}

// A value name may be empty; that is the default value, written "@".
bool validValueName(QStringView name) {
    return name.size() <= hive_detail::kMaxValueNameLength && representable(name);
}

// "A\B\C" as its segments; one trailing "\" is allowed, as the registry allows it.
std::optional<QStringList> splitKey(QStringView key) {
    // Only one trailing separator is dropped; a second leaves an empty last segment, which fails.
    // An empty key gives an empty list, meaning the root. For example, "Software\X\" gives
    // ["Software", "X"].
    if (key.endsWith(u'\\')) key.chop(1);
    QStringList parts;
    if (key.isEmpty()) return parts;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = key.indexOf(u'\\', start);
        if (end < 0) end = key.size();
        const QStringView segment = key.mid(start, end - start);
        // At most 512 segments: the check runs before each append.
        if (!validKeyName(segment) || parts.size() >= hive_detail::kMaxKeyDepth)
            return std::nullopt;
        parts.append(segment.toString());
        if (end == key.size()) return parts;
        start = end + 1;
    }
}

// Walks the path from the root and gives kNone as soon as a segment is missing.
quint32 findKey(const Tree& tree, const QStringList& path) {
    quint32 key = Tree::kRoot;
    for (const QString& segment : path) {
        key = tree.Child(key, segment);
        if (key == kNone) return kNone;
    }
    return key;
}

// Walks the path creating missing segments. *created says whether any was new, which is how
// CreateKey on an existing key reports no change.
quint32 makeKey(Tree& tree, const QStringList& path, bool* created = nullptr) {
    quint32 key = Tree::kRoot;
    for (const QString& segment : path) {
        const quint32 next = tree.Child(key, segment);
        if (next == kNone) {
            key = tree.AddChild(key, segment);
            if (created) *created = true;
        } else {
            key = next;
        }
    }
    return key;
}

// Applies one change; returns whether it found what it works on.
bool applyChange(Tree& tree, const Change& change) {
    switch (change.kind) {
        case Change::CreateKey: {
            bool created = false;
            makeKey(tree, change.path, &created);
            return created;
        }
        case Change::DeleteKey: {
            if (change.path.isEmpty()) return false;
            // The key is removed from its parent, found by the path without its last segment.
            const quint32 parent = findKey(tree, change.path.mid(0, change.path.size() - 1));
            return parent != kNone && tree.RemoveChild(parent, change.path.last());
        }
        case Change::SetValue:
            tree.SetValue(makeKey(tree, change.path), change.value.name, change.value.type,
                          change.value.data);
            return true;
        case Change::DeleteValue: {
            const quint32 key = findKey(tree, change.path);
            return key != kNone && tree.RemoveValue(key, change.value.name);
        }
    }
    return false;
}

// ---- Reading ----------------------------------------------------------------------

struct ParseError {
    int line = 0;  // 0: the file as a whole
    QString reason;
};

// A stray carriage return inside a line trims like a space.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; }

QStringView trimLeft(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return s.mid(i);
}

QStringView trimRight(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1])) --n;
    return s.left(n);
}

int hexDigit(char16_t u) {
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Reads a quoted string starting at s[*pos] == '"'; only \\ and \" are escapes.
bool readQuoted(QStringView s, qsizetype* pos, QString* out) {
    out->clear();
    qsizetype i = *pos + 1;
    qsizetype quote = s.indexOf(u'"', i);
    qsizetype escape = s.indexOf(u'\\', i);
    for (;;) {
        if (quote < 0) return false;
        if (escape < 0 || escape > quote) {
            out->append(s.mid(i, quote - i));
            *pos = quote + 1;
            return true;
        }
        if (escape + 1 >= s.size() || (s[escape + 1] != u'\\' && s[escape + 1] != u'"'))
            return false;
        out->append(s.mid(i, escape - i));
        out->append(s[escape + 1]);
        i = escape + 2;
        // The quote found before an escape may be the escaped one itself, so it is searched for
        // again past it.
        if (quote < i) quote = s.indexOf(u'"', i);
        escape = s.indexOf(u'\\', i);
    }
}

// Parses "xx,xx,..." (blanks allowed around the bytes; nothing at all is no data).
bool parseHexBytes(QStringView text, QByteArray* out) {
    out->clear();
    if (trimLeft(text).isEmpty()) return true;
    out->reserve(text.size() / 3 + 1);
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    for (;;) {
        while (p < end && blank(*p)) ++p;
        int value = 0;
        int digits = 0;
        for (int d; p < end && digits < 3 && (d = hexDigit(*p)) >= 0; ++p, ++digits)
            value = value * 16 + d;
        if (digits == 0 || digits > 2) return false;
        out->append(char(value));
        while (p < end && blank(*p)) ++p;
        if (p == end) return true;
        if (*p != u',') return false;
        ++p;
    }
}

// One to eight hex digits, so the value always fits 32 bits; no "0x" and no sign.
std::optional<quint32> parseHexNumber(QStringView text) {
    if (text.isEmpty() || text.size() > 8) return std::nullopt;
    quint32 value = 0;
    for (QChar c : text) {
        const int d = hexDigit(c.unicode());
        if (d < 0) return std::nullopt;
        value = value * 16 + quint32(d);
    }
    return value;
}

// Reads the file a line at a time, each decoded on its own: the text is never held whole.
class Parser {
public:
    Parser(const QString& rootName, QByteArrayView bytes) : rootName_(rootName), bytes_(bytes) {}

    // The first non-blank line must be one of the two headers. After it come blank lines, ";"
    // comments, "[key]" lines and value lines, and anything else fails the whole file. Each value
    // line belongs to the latest key line, and a key line alone still creates its key.
    std::unique_ptr<Tree> parse(ParseError* error) {
        auto tree = std::make_unique<Tree>();
        tree->Reserve(bytes_.size());
        quint32 current = kNone;
        bool headerSeen = false;
        QString text;
        while (nextLine(&text)) {
            // Only leading blanks are trimmed here; the value readers handle what follows the
            // data.
            const QStringView line = trimLeft(text);
            if (line.isEmpty()) continue;
            if (!headerSeen) {
                const QStringView header = trimRight(line);
                if (header != u"Windows Registry Editor Version 5.00" && header != u"REGEDIT4")
                    return fail(error, QStringLiteral("the header is missing"));
                headerSeen = true;
                continue;
            }
            if (line.startsWith(u';')) continue;
            if (line.startsWith(u'[')) {
                current = readKeyLine(*tree, trimRight(line));
                if (current == kNone) return fail(error, reason_);
                continue;
            }
            if (line.startsWith(u'"') || line.startsWith(u'@')) {
                if (current == kNone) return fail(error, QStringLiteral("a value outside any key"));
                if (!readValueLine(*tree, current, line)) return fail(error, reason_);
                continue;
            }
            return fail(error, QStringLiteral("an unrecognised line"));
        }
        return tree;
    }

private:
    // The next line without its ending; false past the last (the line count still moves,
    // so that a line missing at the end is named).
    bool nextLine(QString* out) {
        // A file ending in "\n" yields one last, empty line; after that next_ lies beyond the end.
        ++lineNumber_;
        if (next_ > bytes_.size()) return false;
        const char* start = bytes_.data() + next_;
        const auto* nl =
            static_cast<const char*>(std::memchr(start, '\n', size_t(bytes_.size() - next_)));
        qsizetype length = nl ? nl - start : bytes_.size() - next_;
        next_ += length + 1;
        // A CRLF ending loses its carriage return as well.
        if (length > 0 && start[length - 1] == '\r') --length;
        // A byte-order mark that starts a line is a character of it.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        *out = decoder.decode(QByteArrayView(start, length));
        return true;
    }

    // Reports the line read most recently, which is the one that failed.
    std::unique_ptr<Tree> fail(ParseError* error, const QString& reason) const {
        error->line = int(lineNumber_);
        error->reason = reason;
        return nullptr;
    }

    // Accepts the root itself or a path under it, with the root name matched without regard to
    // case. With root HKEY_CURRENT_USER, "[HKEY_CURRENT_USER\Software\X]" gives the key
    // Software\X, created if missing, while "[HKEY_CURRENT_USERX]" lies outside.
    quint32 readKeyLine(Tree& tree, QStringView line) {
        if (line.size() < 2 || !line.endsWith(u']')) {
            reason_ = QStringLiteral("a key line without its closing \"]\"");
            return kNone;
        }
        const QStringView name = line.mid(1, line.size() - 2);
        if (name.compare(rootName_, Qt::CaseInsensitive) == 0) return Tree::kRoot;
        if (name.size() <= rootName_.size() || name[rootName_.size()] != u'\\' ||
            name.left(rootName_.size()).compare(rootName_, Qt::CaseInsensitive) != 0) {
            reason_ = QStringLiteral("a key outside %1").arg(rootName_);
            return kNone;
        }
        const std::optional<QStringList> path = splitKey(name.mid(rootName_.size() + 1));
        if (!path) {
            reason_ = QStringLiteral("an invalid key name");
            return kNone;
        }
        return makeKey(tree, *path);
    }

    // Reads "@" or a quoted name, then "=", then one of: a quoted string (REG_SZ), "dword:" with
    // up to eight hex digits, "hex:" bytes (REG_BINARY) or "hex(N):" bytes of type N. A later line
    // for the same name, in any case, replaces the earlier value.
    bool readValueLine(Tree& tree, quint32 key, QStringView line) {
        RegValue value;
        qsizetype pos = 0;
        if (line[0] == u'@') {
            pos = 1;
        } else if (!readQuoted(line, &pos, &value.name) || !validValueName(value.name)) {
            return bad(QStringLiteral("an invalid value name"));
        }
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        if (pos >= line.size() || line[pos] != u'=') return bad(QStringLiteral("a missing \"=\""));
        QStringView data = trimLeft(line.mid(pos + 1));

        if (data.startsWith(u'"')) {
            QString text;
            qsizetype end = 0;
            // Nothing but blanks may follow the closing quote.
            if (!readQuoted(data, &end, &text) || !trimLeft(data.mid(end)).isEmpty())
                return bad(QStringLiteral("an invalid string"));
            const QString name = value.name;
            value = RegValue::String(name, text);
        } else if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
            const std::optional<quint32> number = parseHexNumber(trimRight(data.mid(6)));
            if (!number) return bad(QStringLiteral("an invalid dword"));
            const QString name = value.name;
            value = RegValue::DWord(name, *number);
        } else if (data.startsWith(u"hex", Qt::CaseInsensitive)) {
            data = data.mid(3);
            value.type = REG_BINARY;
            // The type is in hex: "hex(7):" stores type 7 with the bytes as they are.
            if (data.startsWith(u'(')) {
                const qsizetype close = data.indexOf(u')');
                const std::optional<quint32> type =
                    close < 0 ? std::nullopt : parseHexNumber(data.mid(1, close - 1));
                if (!type) return bad(QStringLiteral("an invalid value type"));
                value.type = *type;
                data = data.mid(close + 1);
            }
            if (!data.startsWith(u':')) return bad(QStringLiteral("an invalid value type"));
            // readHexData has already set the reason.
            if (!readHexData(data.mid(1), &value.data)) return false;
        } else {
            return bad(QStringLiteral("invalid value data"));
        }
        tree.SetValue(key, value.name, value.type, value.data);
        return true;
    }

    // The bytes of a hex value, following lines that end in "\".
    bool readHexData(QStringView first, QByteArray* out) {
        QStringView piece = trimRight(first);
        bool ok = false;
        if (!piece.endsWith(u'\\')) {
            ok = parseHexBytes(piece, out);
        } else {
            QString joined;
            QString next;
            while (piece.endsWith(u'\\')) {
                joined.append(piece.chopped(1));
                // A continuation needs a following line with more bytes.
                if (!nextLine(&next) || trimLeft(next).isEmpty())
                    return bad(QStringLiteral("an unfinished hex value"));
                piece = trimRight(next);
            }
            joined.append(piece);
            ok = parseHexBytes(joined, out);
        }
        return ok || bad(QStringLiteral("an invalid hex byte"));
    }

    bool bad(const QString& reason) {
        reason_ = reason;
        return false;
    }

    const QString& rootName_;
    QByteArrayView bytes_;
    qsizetype next_ = 0;  // where the next line starts
    qsizetype lineNumber_ = 0;
    QString reason_;
};

// The 1-based line of a byte offset: the newlines before it plus one.
int lineOf(const QByteArray& bytes, qsizetype offset) {
    return int(std::count(bytes.cbegin(), bytes.cbegin() + offset, '\n')) + 1;
}

// Checks the whole file before parsing. A NUL byte anywhere, or invalid UTF-8, fails it and is
// named by its line, so the per-line decoder only ever sees valid text.
std::unique_ptr<Tree> parseHive(QByteArray bytes, const QString& rootName, ParseError* error) {
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        *error = {lineOf(bytes, nul), QStringLiteral("a NUL byte")};
        return nullptr;
    }
    // A byte-order mark at the very start is dropped; anywhere else it stays a character.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    if (!QByteArrayView(bytes).isValidUtf8()) {
        // Name the first line that does not decode.
        int line = 1;
        // Lines are checked one by one only after the whole-file check has failed, so a valid file
        // costs one pass.
        for (qsizetype start = 0; start < bytes.size(); ++line) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0) end = bytes.size();
            if (!QByteArrayView(bytes).sliced(start, end - start).isValidUtf8()) break;
            start = end + 1;
        }
        *error = {line, QStringLiteral("invalid UTF-8")};
        return nullptr;
    }
    Parser parser(rootName, bytes);
    return parser.parse(error);
}

// ---- Writing ----------------------------------------------------------------------

void appendQuoted(QString& out, const QString& text) {
    out.append(u'"');
    qsizetype chunk = 0;
    qsizetype quote = text.indexOf(u'"');
    qsizetype escape = text.indexOf(u'\\');
    while (quote >= 0 || escape >= 0) {
        const qsizetype i = quote < 0 ? escape : escape < 0 ? quote : std::min(quote, escape);
        out.append(QStringView(text).mid(chunk, i - chunk));
        out.append(u'\\');
        out.append(text[i]);
        chunk = i + 1;
        if (i == quote) quote = text.indexOf(u'"', chunk);
        if (i == escape) escape = text.indexOf(u'\\', chunk);
    }
    out.append(QStringView(text).mid(chunk));
    out.append(u'"');
}

// The text of a REG_SZ when it survives a quoted line exactly.
std::optional<QString> quotableText(const RegValue& value) {
    const QByteArray& d = value.data;
    if (d.size() < 2 || d.size() % 2 != 0 || !d.endsWith(QByteArrayView("\0\0", 2)))
        return std::nullopt;
    const QString text = value.ToString();
    if ((text.size() + 1) * 2 != d.size() || !representable(text)) return std::nullopt;
    return text;
}

// column is how far the line already reaches. A byte with more to come needs 4 columns (digits,
// comma and room for a "\"), the last byte 2, and a line breaks before a byte that would not fit
// in 80. A continuation line starts at 2 and holds 25 bytes: 24 reach 74, the 25th fits (74+4 =
// 78) and ends at 77, and the next (81) breaks. A line always gets at least one byte.
void appendHex(QString& out, qsizetype column, const QByteArray& data) {
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + data.size() * 3 + data.size() / 24 * 4 + 8);
    bool lineHasBytes = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const bool last = i + 1 == data.size();
        // Lines stay within 80 columns, "\" included, as regedit writes them.
        const qsizetype width = last ? 2 : 4;
        if (lineHasBytes && column + width > 80) {
            out.append(u"\\\n  ");
            column = 2;
        }
        const auto byte = uchar(data[i]);
        out.append(QLatin1Char(digits[byte >> 4]));
        out.append(QLatin1Char(digits[byte & 15]));
        if (!last) out.append(u',');
        column += last ? 2 : 3;
        lineHasBytes = true;
    }
}

// Chooses the plainest form that reads back exactly. A quotable REG_SZ is written as quoted text,
// and a four-byte REG_DWORD as "dword:" with eight hex digits. REG_BINARY gets "hex:", and every
// other case gets "hex(type):" bytes, including a REG_SZ or REG_DWORD that does not qualify.
void appendValue(QString& out, const RegValue& value) {
    const qsizetype lineStart = out.size();
    if (value.name.isEmpty()) {
        out.append(u'@');
    } else {
        appendQuoted(out, value.name);
    }
    out.append(u'=');
    if (value.type == REG_SZ) {
        if (const std::optional<QString> text = quotableText(value)) {
            appendQuoted(out, *text);
            out.append(u'\n');
            return;
        }
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        out.append(QStringLiteral("dword:%1\n").arg(value.ToDWord(), 8, 16, QLatin1Char('0')));
        return;
    }
    if (value.type == REG_BINARY) {
        out.append(u"hex:");
    } else {
        out.append(QStringLiteral("hex(%1):").arg(value.type, 0, 16));
    }
    // The hex starts after the name and type already on the line, so the 80-column limit counts
    // them.
    appendHex(out, out.size() - lineStart, value.data);
    out.append(u'\n');
}

// Writes a key line and its values, then recurses into each child in insertion order. Every
// descendant gets its key line even without values, so empty keys survive a round trip. Paths hold
// at most 512 segments, which bounds the depth.
void appendKey(QString& out, const Tree& tree, quint32 key, const QString& path, bool writeSelf) {
    if (writeSelf) {
        out.append(u"\n[");
        out.append(path);
        out.append(u"]\n");
        for (quint32 value : tree.Values(key)) appendValue(out, tree.ValueAt(value));
    }
    for (quint32 child : tree.Children(key))
        appendKey(out, tree, child, path + u'\\' + tree.KeyName(child), true);
}

// The version 5.00 header is always written, so a file read with the REGEDIT4 header is rewritten
// with it. The root's own line appears only when the root has values.
QByteArray serialize(const Tree& tree, const QString& rootName) {
    QString out = QStringLiteral("Windows Registry Editor Version 5.00\n");
    appendKey(out, tree, Tree::kRoot, rootName, tree.HasValues(Tree::kRoot));
    return out.toUtf8();
}

// ---- Files ------------------------------------------------------------------------

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// An advisory lock on "<hive>.lock", held while the hive is read and replaced.
class HiveLock {
public:
    // flock without LOCK_NB waits until any other holder lets go, and a wait interrupted by a
    // signal is retried. On failure the errno is kept and held() is false.
    explicit HiveLock(const QString& hivePath) {
        const QByteArray native = QFile::encodeName(hivePath + QStringLiteral(".lock"));
        fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~HiveLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

    bool held() const { return fd_ >= 0; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

enum class ReadResult { Missing, Read, Failed };

// Settings hives are a few kilobytes; far more is not one of ours, and reading it whole
// would cost memory for nothing.
constexpr qint64 kMaxHiveBytes = 4 * kMiB;

// Reads at most kMaxHiveBytes. A missing file is not an error; whatever ReadStoredFile refuses
// becomes Failed, with its reason.
ReadResult readWholeFile(const QString& path, QByteArray* bytes, QString* reason) {
    StoredFile file = ReadStoredFile(path, kMaxHiveBytes);
    switch (file.status) {
        case StoredFile::Missing:
            return ReadResult::Missing;
        case StoredFile::Refused:
            *reason = file.reason;
            return ReadResult::Failed;
        case StoredFile::Read:
            break;
    }
    *bytes = std::move(file.bytes);
    return ReadResult::Read;
}

// Renames a damaged hive to "<file>.corrupt", or the first free "<file>.corruptN".
bool moveAside(const QString& path, QString* aside, QString* reason) {
    const QByteArray from = QFile::encodeName(path);
    for (int n = 0; n < 100000; ++n) {
        *aside = path + QStringLiteral(".corrupt") + (n ? QString::number(n) : QString());
        const QByteArray to = QFile::encodeName(*aside);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return true;
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the no-replace rename: a hard link never replaces.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return true;
            }
            if (errno == EEXIST) continue;
        }
        *reason = systemReason(errno);
        return false;
    }
    *reason = systemReason(EEXIST);
    return false;
}

QString describe(const ParseError& error) {
    return error.line > 0 ? QStringLiteral("line %1: %2").arg(error.line).arg(error.reason)
                          : error.reason;
}

// The hive in the file now, or a fresh one when there is no file. A damaged file is moved
// aside and reported through *notice; what cannot be handled safely throws.
std::unique_ptr<Tree> loadFromDisk(const QString& path, const QString& rootName, QString* notice) {
    QByteArray bytes;
    QString reason;
    switch (readWholeFile(path, &bytes, &reason)) {
        case ReadResult::Missing:
            return std::make_unique<Tree>();
        case ReadResult::Failed:
            throw Error(QStringLiteral("Unable to read %1: %2").arg(path, reason));
        case ReadResult::Read:
            break;
    }
    ParseError error;
    if (auto root = parseHive(std::move(bytes), rootName, &error)) return root;
    QString aside;
    // Throwing here also keeps flushLocked, which loads through this function first, from writing
    // over the damaged file.
    if (!moveAside(path, &aside, &reason)) {
        throw Error(QStringLiteral("The registry file %1 cannot be read (%2) and cannot be "
                                   "kept aside as %3: %4. It was left as it is.")
                        .arg(path, describe(error), aside, reason));
    }
    *notice = QStringLiteral(
                  "The registry file %1 cannot be read (%2). It has been kept as %3 "
                  "and Scrivlet continues with an empty registry.")
                  .arg(path, describe(error), aside);
    return std::make_unique<Tree>();
}

// Keeps one RegistryHive per file, keyed by the hive folder's canonical path, so every caller
// shares one object and its pending changes. The mutex guards only the map. Hives are never
// removed, so the returned reference stays valid for the rest of the program. HiveFolder runs on
// each call and creates the folder if needed.
RegistryHive& cachedHive(const QString& fileName, const QString& rootName) {
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<RegistryHive>> hives;
    const QString folder = Paths::HiveFolder();
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) canonical = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = Paths::IncludeTrailingSeparator(canonical) + fileName;
    std::lock_guard<std::mutex> guard(mutex);
    auto& hive = hives[path];
    if (!hive) hive = std::make_unique<RegistryHive>(path, rootName);
    return *hive;
}

}  // namespace

// ---- RegValue ---------------------------------------------------------------------

RegValue RegValue::String(const QString& name, const QString& text, quint32 type) {
    // Stores UTF-16 little-endian plus a two-byte NUL in a zero-filled buffer, so "ab" gives 61 00
    // 62 00 00 00.
    RegValue value{name, type, QByteArray((text.size() + 1) * 2, '\0')};
    qToLittleEndian<quint16>(text.utf16(), text.size(), value.data.data());
    return value;
}

RegValue RegValue::DWord(const QString& name, quint32 number) {
    RegValue value{name, REG_DWORD, QByteArray(4, '\0')};
    qToLittleEndian<quint32>(number, value.data.data());
    return value;
}

// Reads whole 16-bit units, ignoring an odd last byte, and stops at the first NUL.
QString RegValue::ToString() const {
    const qsizetype units = data.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<quint16>(data.constData(), units, text.data());
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
}

// Shorter data is padded with zeros, so 01 02 gives 0x0201; bytes past the fourth are ignored.
quint32 RegValue::ToDWord() const {
    uchar bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, data.constData(), size_t(std::min<qsizetype>(data.size(), 4)));
    return qFromLittleEndian<quint32>(bytes);
}

// ---- RegistryHive -----------------------------------------------------------------

RegistryHive::RegistryHive(QString filePath, QString rootName)
    : path_(std::move(filePath)), rootName_(std::move(rootName)) {}

RegistryHive::~RegistryHive() = default;

RegistryHive& RegistryHive::CurrentUser() {
    return cachedHive(QStringLiteral("user.reg"), QStringLiteral("HKEY_CURRENT_USER"));
}

RegistryHive& RegistryHive::LocalMachine() {
    return cachedHive(QStringLiteral("machine.reg"), QStringLiteral("HKEY_LOCAL_MACHINE"));
}

// ClassesRoot has no hive of its own: it is the LocalMachine hive under Software\Classes. When
// asked for, *prefix tells the caller to put that prefix before its key; the other roots get an
// empty prefix.
RegistryHive& RegistryHive::ForRoot(RootKey root, QString* prefix) {
    QString keyPrefix;
    RegistryHive* hive = nullptr;
    switch (root) {
        case RootKey::CurrentUser:
            hive = &CurrentUser();
            break;
        case RootKey::ClassesRoot:
            keyPrefix = QStringLiteral("Software\\Classes");
            hive = &LocalMachine();
            break;
        case RootKey::LocalMachine:
            hive = &LocalMachine();
            break;
    }
    if (prefix) *prefix = keyPrefix;
    return *hive;
}

// Loads once, on the first read or edit. Whatever fails (an unreadable file, no memory) leaves an
// empty tree with loaded_ set, so loading is not tried again. The message goes to Notice after the
// lock has been released.
void RegistryHive::ensureLoaded() const {
    if (loaded_) return;
    QString notice;
    std::unique_ptr<Tree> root;
    try {
        // Under the lock, so that a writer's fresh file is never mistaken for the damaged
        // one it replaced.
        HiveLock lock(path_);
        root = loadFromDisk(path_, rootName_, &notice);
    } catch (const Error& e) {
        notice = e.message();
    } catch (const std::bad_alloc&) {
        notice = QStringLiteral("Unable to read %1: %2").arg(path_, systemReason(ENOMEM));
    }
    // Loaded only once there is a hive to read from, whatever failed.
    root_ = root ? std::move(root) : std::make_unique<Tree>();
    loaded_ = true;
    if (!notice.isEmpty()) Notice(notice);
}

// Only changes that altered the loaded tree are queued, so deleting something absent leaves the
// hive clean.
bool RegistryHive::apply(const Change& change) {
    ensureLoaded();
    const bool changed = applyChange(*root_, change);
    if (changed) pending_.push_back(change);
    return changed;
}

bool RegistryHive::KeyExists(const QString& key) const {
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return false;
    ensureLoaded();
    return findKey(*root_, *path) != kNone;
}

// Reports true for any valid path, whether or not the key existed; only a new key is queued.
bool RegistryHive::CreateKey(const QString& key) {
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return false;
    apply(Change{Change::CreateKey, *path, {}});
    return true;
}

bool RegistryHive::DeleteKey(const QString& key) {
    const std::optional<QStringList> path = splitKey(key);
    // The empty path is the root, which cannot be deleted.
    if (!path || path->isEmpty()) return false;
    return apply(Change{Change::DeleteKey, *path, {}});
}

QStringList RegistryHive::SubKeyNames(const QString& key) const {
    QStringList names;
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return names;
    ensureLoaded();
    if (const quint32 node = findKey(*root_, *path); node != kNone) {
        for (quint32 child : root_->Children(node)) names.append(root_->KeyName(child));
    }
    return names;
}

QStringList RegistryHive::ValueNames(const QString& key) const {
    QStringList names;
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return names;
    ensureLoaded();
    if (const quint32 node = findKey(*root_, *path); node != kNone) {
        for (quint32 value : root_->Values(node)) names.append(root_->ValueName(value));
    }
    return names;
}

// The value name is matched without regard to case.
std::optional<RegValue> RegistryHive::Value(const QString& key, const QString& name) const {
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return std::nullopt;
    ensureLoaded();
    const quint32 node = findKey(*root_, *path);
    const quint32 value = node == kNone ? kNone : root_->FindValue(node, name);
    if (value == kNone) return std::nullopt;
    return root_->ValueAt(value);
}

bool RegistryHive::SetValue(const QString& key, const RegValue& value) {
    const std::optional<QStringList> path = splitKey(key);
    // splitKey checks the key segments, and the value name is checked here before anything is
    // stored.
    if (!path || !validValueName(value.name)) return false;
    return apply(Change{Change::SetValue, *path, value});
}

bool RegistryHive::DeleteValue(const QString& key, const QString& name) {
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return false;
    return apply(Change{Change::DeleteValue, *path, RegValue{name, REG_NONE, {}}});
}

bool RegistryHive::IsDirty() const { return !pending_.empty(); }

// Nothing is written when no change is pending. A notice from loadFromDisk, such as a damaged file
// set aside, is shown even when the write then fails and the error is rethrown.
void RegistryHive::Flush() {
    if (pending_.empty()) return;
    QString notice;
    try {
        flushLocked(&notice);
    } catch (const Error&) {
        if (!notice.isEmpty()) Notice(notice);
        throw;
    }
    if (!notice.isEmpty()) Notice(notice);
}

// Under the lock, rereads the file and replays the pending changes in order on it. Edits another
// process saved since this hive loaded are kept, and ours win where both touched the same value. A
// delete whose target is already gone does nothing. The merged tree replaces root_ only after the
// write succeeds; until then pending_ stays, so a later Flush tries again.
void RegistryHive::flushLocked(QString* notice) {
    HiveLock lock(path_);
    // Merging needs the file to stay as read until the write, so a lock that cannot be taken
    // throws instead of writing.
    if (!lock.held())
        throw Error(
            QStringLiteral("Unable to write to %1: %2").arg(path_, systemReason(lock.error())));
    std::unique_ptr<Tree> merged = loadFromDisk(path_, rootName_, notice);
    for (const Change& change : pending_) applyChange(*merged, change);
    QString reason;
    if (!WriteFileAtomically(path_, serialize(*merged, rootName_), &reason, nullptr,
                             PrivateFileMode(path_)))
        throw Error(QStringLiteral("Unable to write to %1: %2").arg(path_, reason));
    root_ = std::move(merged);
    pending_.clear();
}

}  // namespace platform
