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
class TCodeStore {
public:
    // A store that was never loaded nor given entries has no list and writes nothing.
    bool HasList() const { return entries_.has_value(); }
    const QList<TCodeEntry>& Entries() const;
    QList<TCodeEntry>& Entries();  // creates the list
    void Clear() { entries_.reset(); }

    // Replaces the entries by the file's; throws platform::EFOpenError when it cannot be read.
    void LoadFromFile(const QString& fileName);
    // Writes the entries; nothing when there is no list. Throws platform::EFCreateError.
    void SaveToFile(const QString& fileName) const;

    const TCodeEntry* Find(const QString& name, Qt::CaseSensitivity cs) const;

    static QList<TCodeEntry> Parse(const QByteArray& bytes);
    static QByteArray Serialize(const QList<TCodeEntry>& entries);

private:
    std::optional<QList<TCodeEntry>> entries_;
};

}  // namespace editor
