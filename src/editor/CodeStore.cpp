#include "editor/CodeStore.h"

#include "editor/TextCodec.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/StoredFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace editor {

const QList<TCodeEntry>& TCodeStore::Entries() const {
    static const QList<TCodeEntry> none;
    return entries_ ? *entries_ : none;
}

QList<TCodeEntry>& TCodeStore::Entries() {
    if (!entries_) entries_.emplace();
    return *entries_;
}

void TCodeStore::Clear() {
    entries_.reset();
    preamble_.clear();
    stored_.clear();
    disk_.reset();
}

bool TCodeStore::Modified() const { return entries_ && *entries_ != stored_; }

namespace {

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool sameStamp(const struct stat& a, qint64 size, qint64 mtime, quint64 inode) {
    return qint64(a.st_size) == size && quint64(a.st_ino) == inode &&
           qint64(a.st_mtim.tv_sec) * 1000000000 + a.st_mtim.tv_nsec == mtime;
}

const QString kChangedOnDisk =
    QStringLiteral("It changed on disk since Scrivlet read it, and was left as it is");

}  // namespace

void TCodeStore::LoadFromFile(const QString& fileName) {
    const platform::StoredFile file = platform::ReadStoredFile(fileName, MaxFileBytes);
    if (file.status == platform::StoredFile::Missing)
        throw platform::EFOpenError::ForFile(fileName);
    if (!file.ok()) {
        platform::ReportUnreadable(fileName, file.reason);
        throw platform::EFOpenError(QStringLiteral("File '%1' cannot be opened for reading: %2")
                                        .arg(fileName, file.reason));
    }
    entries_ = parse(file.bytes, &preamble_);
    stored_ = *entries_;
    disk_ = Disk{true, digestOf(file.bytes), qint64(file.info.st_size),
                 qint64(file.info.st_mtim.tv_sec) * 1000000000 + file.info.st_mtim.tv_nsec,
                 quint64(file.info.st_ino)};
}

void TCodeStore::ReloadIfChanged(const QString& fileName) {
    if (!entries_) return LoadFromFile(fileName);
    if (Modified() || !disk_) return;
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(fileName).constData(), &st) == 0;
    if (exists != disk_->exists ||
        (exists && !sameStamp(st, disk_->size, disk_->mtime, disk_->inode)))
        LoadFromFile(fileName);
}

void TCodeStore::SaveToFile(const QString& fileName) {
    if (!Modified()) return;
    // Only over the very file that was read: the user may have edited it meanwhile, and
    // the list does not keep everything a file can hold.
    const platform::StoredFile now = platform::ReadStoredFile(fileName, MaxFileBytes);
    bool same = false;
    switch (now.status) {
        case platform::StoredFile::Missing:
            same = !disk_ || !disk_->exists;
            break;
        case platform::StoredFile::Read:
            same =
                disk_ ? disk_->exists && digestOf(now.bytes) == disk_->digest : now.bytes.isEmpty();
            break;
        case platform::StoredFile::Refused:
            throw platform::EFCreateError::ForFile(fileName, now.reason);
    }
    if (!same) throw platform::EFCreateError::ForFile(fileName, kChangedOnDisk);
    // The lines before the first entry (a header comment, or all of a file without
    // entries) stay as they were.
    QString head = preamble_;
    if (!head.isEmpty() && !head.endsWith(u'\n') && !head.endsWith(u'\r')) head += u'\n';
    const QByteArray bytes = head.toUtf8() + Serialize(*entries_);
    QString reason;
    if (!platform::WriteFileAtomically(fileName, bytes, &reason))
        throw platform::EFCreateError::ForFile(fileName, reason);
    stored_ = *entries_;
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) == 0)
        disk_ =
            Disk{true, digestOf(bytes), qint64(st.st_size),
                 qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_ino)};
    else
        disk_.reset();
}

const TCodeEntry* TCodeStore::Find(const QString& name, Qt::CaseSensitivity cs) const {
    for (const TCodeEntry& e : Entries())
        if (e.Name.compare(name, cs) == 0) return &e;
    return nullptr;
}

QList<TCodeEntry> TCodeStore::Parse(const QByteArray& bytes) { return parse(bytes, nullptr); }

QList<TCodeEntry> TCodeStore::parse(const QByteArray& bytes, QString* preamble) {
    const QString text = IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeCp1252(bytes);
    QList<TCodeEntry> entries;
    QStringList body;
    auto finish = [&] {
        if (!entries.isEmpty()) entries.last().Text = body.join('\n');
        body.clear();
    };
    // A line ends at "\r\n", "\n" or a lone "\r", as the writer turns each into "\n": a
    // lone "\r" kept inside a line would be written as a break and read back as two lines.
    QStringList lines;
    QList<qsizetype> starts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.append(text.mid(start, i - start));
        starts.append(start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    starts.append(start);
    if (preamble) *preamble = text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The split leaves an empty piece after a final line break.
        if (i == lines.size() - 1 && line.isEmpty()) break;
        const qsizetype bar = line.indexOf(QLatin1String(" | "));
        if (line.startsWith('[') && line.endsWith(']') && bar > 0) {
            if (preamble && entries.isEmpty()) *preamble = text.left(starts[i]);
            finish();
            entries.append({line.mid(1, bar - 1), line.mid(bar + 3, line.size() - bar - 4), {}});
        } else if (!entries.isEmpty()) {
            body.append(line);
        }
    }
    finish();
    return entries;
}

QByteArray TCodeStore::Serialize(const QList<TCodeEntry>& entries) {
    QString out;
    for (const TCodeEntry& e : entries) {
        out += '[' + e.Name + QLatin1String(" | ") + e.Description + QLatin1String("]\n");
        QString text = e.Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
        // Every line of the text on a line of its own, so a text that ends in a line
        // break keeps it (its last line is empty).
        if (!text.isEmpty()) out += text + '\n';
    }
    return out.toUtf8();
}

}  // namespace editor
