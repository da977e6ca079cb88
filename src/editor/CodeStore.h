#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace editor {

// One code template or auto-replace entry.
struct TCodeEntry {
    QString Name;
    QString Description;
    QString Text;
    bool operator==(const TCodeEntry&) const = default;
};

// A list of entries kept in a text file: for every entry a line
// "[" + name + " | " + description + "]" followed by the lines of its text.
// The file may hold more than the list (lines before the first entry, bytes the list does
// not keep) and may be edited by the user meanwhile: it is written only when the list was
// changed in memory, and never over a file that changed on disk since it was read.
class TCodeStore {
public:
    // A store that was never loaded nor given entries has no list and writes nothing.
    bool HasList() const { return entries_.has_value(); }
    const QList<TCodeEntry>& Entries() const;
    QList<TCodeEntry>& Entries();  // creates the list
    void Clear();

    // Replaces the entries by the file's (a regular file of at most MaxFileBytes); throws
    // platform::EFOpenError with the reason when it cannot be read.
    void LoadFromFile(const QString& fileName);
    // Reads the file again where it changed on disk and the list did not change in memory.
    void ReloadIfChanged(const QString& fileName);
    // Writes the entries when they differ from what was read or last written; nothing when
    // there is no list. Throws platform::EFCreateError, also when the file changed on disk
    // since it was read (the list in memory is kept).
    void SaveToFile(const QString& fileName);
    bool Modified() const;

    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    const TCodeEntry* Find(const QString& name, Qt::CaseSensitivity cs) const;

    static QList<TCodeEntry> Parse(const QByteArray& bytes);
    static QByteArray Serialize(const QList<TCodeEntry>& entries);

private:
    // The file as last read or written.
    struct Disk {
        bool exists = false;
        QByteArray digest;
        qint64 size = -1;
        qint64 mtime = 0;
        quint64 inode = 0;
    };
    // Also sets preamble to the text before the first entry (all of it without entries).
    static QList<TCodeEntry> parse(const QByteArray& bytes, QString* preamble);

    std::optional<QList<TCodeEntry>> entries_;
    QString preamble_;          // the file's text before its first entry, written back as it was
    QList<TCodeEntry> stored_;  // the entries the file holds, as read or written
    std::optional<Disk> disk_;  // none: the file was never read
};

}  // namespace editor
