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
constexpr qsizetype kMaxKeyDepth = 512;
constexpr qsizetype kMaxValueNameLength = 16383;

QString fold(QStringView name) { return name.toString().toCaseFolded(); }

// Names compare without regard to case. A few are searched one by one; many are indexed by
// their folded names (an index for every key cost a kilobyte or more, so that a file of
// nested keys took a thousand times its size).
constexpr size_t kIndexFrom = 16;
using NameIndex = std::unique_ptr<QHash<QString, qsizetype>>;

template <typename List, typename NameOf>
qsizetype findName(const List& list, const NameIndex& index, const QString& name, NameOf nameOf) {
    if (index) {
        const auto it = index->constFind(fold(name));
        return it == index->cend() ? -1 : *it;
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (nameOf(list[i]).compare(name, Qt::CaseInsensitive) == 0) return qsizetype(i);
    return -1;
}

// After the list changed: the index follows it, made once the list is long enough.
template <typename List, typename NameOf>
void reindex(const List& list, NameIndex& index, NameOf nameOf, bool appended) {
    if (appended && index) {
        index->insert(fold(nameOf(list.back())), qsizetype(list.size() - 1));
        return;
    }
    index.reset();
    if (list.size() < kIndexFrom) return;
    index = std::make_unique<QHash<QString, qsizetype>>();
    for (size_t i = 0; i < list.size(); ++i) index->insert(fold(nameOf(list[i])), qsizetype(i));
}

const QString& childName(const std::unique_ptr<Node>& node);
const QString& valueName(const RegValue& value) { return value.name; }

struct Node {
    QString name;
    std::vector<RegValue> values;
    std::vector<std::unique_ptr<Node>> children;
    NameIndex valueIndex;  // folded name -> position, for many values only
    NameIndex childIndex;

    Node* child(const QString& key) const {
        const qsizetype at = findName(children, childIndex, key, childName);
        return at < 0 ? nullptr : children[size_t(at)].get();
    }
    Node* addChild(const QString& key) {
        if (Node* existing = child(key)) return existing;
        children.push_back(std::make_unique<Node>());
        children.back()->name = key;
        reindex(children, childIndex, childName, true);
        return children.back().get();
    }
    bool removeChild(const QString& key) {
        const qsizetype at = findName(children, childIndex, key, childName);
        if (at < 0) return false;
        children.erase(children.begin() + at);
        reindex(children, childIndex, childName, false);
        return true;
    }
    const RegValue* value(const QString& name) const {
        const qsizetype at = findName(values, valueIndex, name, valueName);
        return at < 0 ? nullptr : &values[size_t(at)];
    }
    void setValue(const RegValue& v) {
        if (const qsizetype at = findName(values, valueIndex, v.name, valueName); at >= 0) {
            // The registry keeps the name as first written.
            RegValue& old = values[size_t(at)];
            old.type = v.type;
            old.data = v.data;
            return;
        }
        values.push_back(v);
        reindex(values, valueIndex, valueName, true);
    }
    bool removeValue(const QString& name) {
        const qsizetype at = findName(values, valueIndex, name, valueName);
        if (at < 0) return false;
        values.erase(values.begin() + at);
        reindex(values, valueIndex, valueName, false);
        return true;
    }
};

const QString& childName(const std::unique_ptr<Node>& node) { return node->name; }

struct Change {
    enum Kind { SetValue, DeleteValue, CreateKey, DeleteKey } kind;
    QStringList path;
    RegValue value;  // DeleteValue uses only its name
};

}  // namespace hive_detail

using hive_detail::Change;
using hive_detail::Node;

namespace {

// Text that a quoted string or a key line can carry: no control characters (they would
// break or blur the line) and no unpaired surrogates (UTF-8 cannot hold them). Like the
// other scanning loops here it walks raw UTF-16, so a 10 MB line stays quick.
bool representable(QStringView text) {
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

bool validKeyName(QStringView name) {
    return !name.isEmpty() && name.size() <= hive_detail::kMaxKeyNameLength && representable(name);
}

bool validValueName(QStringView name) {
    return name.size() <= hive_detail::kMaxValueNameLength && representable(name);
}

// "A\B\C" as its segments; one trailing "\" is allowed, as the registry allows it.
std::optional<QStringList> splitKey(QStringView key) {
    if (key.endsWith(u'\\')) key.chop(1);
    QStringList parts;
    if (key.isEmpty()) return parts;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = key.indexOf(u'\\', start);
        if (end < 0) end = key.size();
        const QStringView segment = key.mid(start, end - start);
        if (!validKeyName(segment) || parts.size() >= hive_detail::kMaxKeyDepth)
            return std::nullopt;
        parts.append(segment.toString());
        if (end == key.size()) return parts;
        start = end + 1;
    }
}

Node* findNode(Node& root, const QStringList& path) {
    Node* node = &root;
    for (const QString& segment : path) {
        node = node->child(segment);
        if (!node) return nullptr;
    }
    return node;
}

Node* makeNode(Node& root, const QStringList& path, bool* created = nullptr) {
    Node* node = &root;
    for (const QString& segment : path) {
        Node* next = node->child(segment);
        if (!next) {
            next = node->addChild(segment);
            if (created) *created = true;
        }
        node = next;
    }
    return node;
}

// Applies one change; returns whether it found what it works on.
bool applyChange(Node& root, const Change& change) {
    switch (change.kind) {
        case Change::CreateKey: {
            bool created = false;
            makeNode(root, change.path, &created);
            return created;
        }
        case Change::DeleteKey: {
            if (change.path.isEmpty()) return false;
            Node* parent = findNode(root, change.path.mid(0, change.path.size() - 1));
            return parent && parent->removeChild(change.path.last());
        }
        case Change::SetValue:
            makeNode(root, change.path)->setValue(change.value);
            return true;
        case Change::DeleteValue: {
            Node* node = findNode(root, change.path);
            return node && node->removeValue(change.value.name);
        }
    }
    return false;
}

// ---- Reading ----------------------------------------------------------------------

struct ParseError {
    int line = 0;  // 0: the file as a whole
    QString reason;
};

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

class Parser {
public:
    Parser(const QString& rootName, const QString& text) : rootName_(rootName) {
        qsizetype start = 0;
        while (start <= text.size()) {
            qsizetype end = text.indexOf(u'\n', start);
            if (end < 0) end = text.size();
            QStringView line = QStringView(text).mid(start, end - start);
            if (line.endsWith(u'\r')) line.chop(1);
            lines_.push_back(line);
            start = end + 1;
        }
    }

    std::unique_ptr<Node> parse(ParseError* error) {
        auto root = std::make_unique<Node>();
        Node* current = nullptr;
        bool headerSeen = false;
        for (index_ = 0; index_ < lines_.size(); ++index_) {
            const QStringView line = trimLeft(lines_[index_]);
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
                current = readKeyLine(*root, trimRight(line));
                if (!current) return fail(error, reason_);
                continue;
            }
            if (line.startsWith(u'"') || line.startsWith(u'@')) {
                if (!current) return fail(error, QStringLiteral("a value outside any key"));
                if (!readValueLine(*current, line)) return fail(error, reason_);
                continue;
            }
            return fail(error, QStringLiteral("an unrecognised line"));
        }
        return root;
    }

private:
    std::unique_ptr<Node> fail(ParseError* error, const QString& reason) const {
        error->line = int(index_ + 1);
        error->reason = reason;
        return nullptr;
    }

    Node* readKeyLine(Node& root, QStringView line) {
        if (line.size() < 2 || !line.endsWith(u']')) {
            reason_ = QStringLiteral("a key line without its closing \"]\"");
            return nullptr;
        }
        const QStringView name = line.mid(1, line.size() - 2);
        if (name.compare(rootName_, Qt::CaseInsensitive) == 0) return &root;
        if (name.size() <= rootName_.size() || name[rootName_.size()] != u'\\' ||
            name.left(rootName_.size()).compare(rootName_, Qt::CaseInsensitive) != 0) {
            reason_ = QStringLiteral("a key outside %1").arg(rootName_);
            return nullptr;
        }
        const std::optional<QStringList> path = splitKey(name.mid(rootName_.size() + 1));
        if (!path) {
            reason_ = QStringLiteral("an invalid key name");
            return nullptr;
        }
        return makeNode(root, *path);
    }

    bool readValueLine(Node& key, QStringView line) {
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
            if (data.startsWith(u'(')) {
                const qsizetype close = data.indexOf(u')');
                const std::optional<quint32> type =
                    close < 0 ? std::nullopt : parseHexNumber(data.mid(1, close - 1));
                if (!type) return bad(QStringLiteral("an invalid value type"));
                value.type = *type;
                data = data.mid(close + 1);
            }
            if (!data.startsWith(u':')) return bad(QStringLiteral("an invalid value type"));
            if (!readHexData(data.mid(1), &value.data)) return false;
        } else {
            return bad(QStringLiteral("invalid value data"));
        }
        key.setValue(value);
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
            while (piece.endsWith(u'\\')) {
                joined.append(piece.chopped(1));
                // A continuation needs a following line with more bytes.
                if (++index_ >= lines_.size() || trimLeft(lines_[index_]).isEmpty())
                    return bad(QStringLiteral("an unfinished hex value"));
                piece = trimRight(lines_[index_]);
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
    std::vector<QStringView> lines_;
    size_t index_ = 0;
    QString reason_;
};

int lineOf(const QByteArray& bytes, qsizetype offset) {
    return int(std::count(bytes.cbegin(), bytes.cbegin() + offset, '\n')) + 1;
}

std::unique_ptr<Node> parseHive(QByteArray bytes, const QString& rootName, ParseError* error) {
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        *error = {lineOf(bytes, nul), QStringLiteral("a NUL byte")};
        return nullptr;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Name the first line that does not decode.
        int line = 1;
        for (qsizetype start = 0; start < bytes.size(); ++line) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0) end = bytes.size();
            QStringDecoder check(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            (void)QString(check.decode(QByteArrayView(bytes).sliced(start, end - start)));
            if (check.hasError()) break;
            start = end + 1;
        }
        *error = {line, QStringLiteral("invalid UTF-8")};
        return nullptr;
    }
    Parser parser(rootName, text);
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
    appendHex(out, out.size() - lineStart, value.data);
    out.append(u'\n');
}

void appendKey(QString& out, const Node& node, const QString& path, bool writeSelf) {
    if (writeSelf) {
        out.append(u"\n[");
        out.append(path);
        out.append(u"]\n");
        for (const RegValue& value : node.values) appendValue(out, value);
    }
    for (const auto& child : node.children)
        appendKey(out, *child, path + u'\\' + child->name, true);
}

QByteArray serialize(const Node& root, const QString& rootName) {
    QString out = QStringLiteral("Windows Registry Editor Version 5.00\n");
    appendKey(out, root, rootName, !root.values.empty());
    return out.toUtf8();
}

// ---- Files ------------------------------------------------------------------------

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// An advisory lock on "<hive>.lock", held while the hive is read and replaced.
class HiveLock {
public:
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
std::unique_ptr<Node> loadFromDisk(const QString& path, const QString& rootName, QString* notice) {
    QByteArray bytes;
    QString reason;
    switch (readWholeFile(path, &bytes, &reason)) {
        case ReadResult::Missing:
            return std::make_unique<Node>();
        case ReadResult::Failed:
            throw Error(QStringLiteral("Unable to read %1: %2").arg(path, reason));
        case ReadResult::Read:
            break;
    }
    ParseError error;
    if (auto root = parseHive(std::move(bytes), rootName, &error)) return root;
    QString aside;
    if (!moveAside(path, &aside, &reason)) {
        throw Error(QStringLiteral("The registry file %1 cannot be read (%2) and cannot be "
                                   "kept aside as %3: %4. It was left as it is.")
                        .arg(path, describe(error), aside, reason));
    }
    *notice = QStringLiteral(
                  "The registry file %1 cannot be read (%2). It has been kept as %3 "
                  "and Scrivlet continues with an empty registry.")
                  .arg(path, describe(error), aside);
    return std::make_unique<Node>();
}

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
    RegValue value{name, type, QByteArray((text.size() + 1) * 2, '\0')};
    qToLittleEndian<quint16>(text.utf16(), text.size(), value.data.data());
    return value;
}

RegValue RegValue::DWord(const QString& name, quint32 number) {
    RegValue value{name, REG_DWORD, QByteArray(4, '\0')};
    qToLittleEndian<quint32>(number, value.data.data());
    return value;
}

QString RegValue::ToString() const {
    const qsizetype units = data.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<quint16>(data.constData(), units, text.data());
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
}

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

void RegistryHive::ensureLoaded() const {
    if (loaded_) return;
    QString notice;
    std::unique_ptr<Node> root;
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
    root_ = root ? std::move(root) : std::make_unique<Node>();
    loaded_ = true;
    if (!notice.isEmpty()) Notice(notice);
}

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
    return findNode(*root_, *path) != nullptr;
}

bool RegistryHive::CreateKey(const QString& key) {
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return false;
    apply(Change{Change::CreateKey, *path, {}});
    return true;
}

bool RegistryHive::DeleteKey(const QString& key) {
    const std::optional<QStringList> path = splitKey(key);
    if (!path || path->isEmpty()) return false;
    return apply(Change{Change::DeleteKey, *path, {}});
}

QStringList RegistryHive::SubKeyNames(const QString& key) const {
    QStringList names;
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return names;
    ensureLoaded();
    if (const Node* node = findNode(*root_, *path)) {
        for (const auto& child : node->children) names.append(child->name);
    }
    return names;
}

QStringList RegistryHive::ValueNames(const QString& key) const {
    QStringList names;
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return names;
    ensureLoaded();
    if (const Node* node = findNode(*root_, *path)) {
        for (const RegValue& value : node->values) names.append(value.name);
    }
    return names;
}

std::optional<RegValue> RegistryHive::Value(const QString& key, const QString& name) const {
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return std::nullopt;
    ensureLoaded();
    const Node* node = findNode(*root_, *path);
    const RegValue* value = node ? node->value(name) : nullptr;
    if (!value) return std::nullopt;
    return *value;
}

bool RegistryHive::SetValue(const QString& key, const RegValue& value) {
    const std::optional<QStringList> path = splitKey(key);
    if (!path || !validValueName(value.name)) return false;
    return apply(Change{Change::SetValue, *path, value});
}

bool RegistryHive::DeleteValue(const QString& key, const QString& name) {
    const std::optional<QStringList> path = splitKey(key);
    if (!path) return false;
    return apply(Change{Change::DeleteValue, *path, RegValue{name, REG_NONE, {}}});
}

bool RegistryHive::IsDirty() const { return !pending_.empty(); }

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

void RegistryHive::flushLocked(QString* notice) {
    HiveLock lock(path_);
    if (!lock.held())
        throw Error(
            QStringLiteral("Unable to write to %1: %2").arg(path_, systemReason(lock.error())));
    std::unique_ptr<Node> merged = loadFromDisk(path_, rootName_, notice);
    for (const Change& change : pending_) applyChange(*merged, change);
    QString reason;
    if (!WriteFileAtomically(path_, serialize(*merged, rootName_), &reason, nullptr,
                             PrivateFileMode(path_)))
        throw Error(QStringLiteral("Unable to write to %1: %2").arg(path_, reason));
    root_ = std::move(merged);
    pending_.clear();
}

}  // namespace platform
