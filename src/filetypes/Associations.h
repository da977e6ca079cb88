#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace filetypes {

// The key, under the current user, that holds the association list.
QString AssociationsKey();

// One association the user added: an extension, its description and the "Edit as" text
// that names its syntax scheme (and the registry value that stores it).
struct eTAssociation {
    QString EditAs;
    QString Extension;
    QString Description;
};

// The usual extensions of each scheme that the options dialog offers in its "Edit as"
// list, each with a short description: what a new user starts with.
std::vector<eTAssociation> UsualAssociations();

// On a profile without settings (the very first start) stores the usual association list,
// so that a new user's files are coloured from the start. A list that was ever stored,
// even one the user emptied, is left alone. Returns whether it stored the list.
bool StoreUsualAssociationsOnFirstStart();
// Stores the list a new profile gets, in place of the stored one (Restore Defaults).
void StoreUsualAssociations();

// One stored value while saving: an "Edit as" text and the entries of its records.
struct OutBuffer {
    QString Name;
    QStringList Entries;
};

// The user's association list. It owns its records; records keep their addresses while
// they are in the list, so views may point at them.
class eTAssociations {
public:
    eTAssociations();
    eTAssociations(const eTAssociations&) = delete;
    eTAssociations& operator=(const eTAssociations&) = delete;

    int Count() const { return int(items_.size()); }
    qsizetype Capacity() const { return qsizetype(items_.capacity()); }
    // Throws std::out_of_range outside 0 to Count() - 1.
    eTAssociation& Items(int index);
    const eTAssociation& Items(int index) const;
    // Returns the index of the new record.
    int Add(eTAssociation record);
    // Index may be Count(); throws std::out_of_range otherwise.
    void Insert(int index, eTAssociation record);
    void Clear() { items_.clear(); }

    // Appends the records stored under AssociationsKey(), creating the key when missing.
    // Ends on any stored text; values that are not strings are passed over.
    void LoadAssociations();
    // Replaces what was stored with every record and leaves the list empty. A value that
    // cannot be written raises ERegistryException ("Failed to set data for '%s'") once
    // the others are stored.
    void SaveAssociations();

    // Exact, case-sensitive comparison of the whole extension; -1 when none matches.
    int IndexOfExtension(const QString& ext) const;
    QString EditAsFor(const QString& ext) const;
    // Outside the list nothing happens.
    void DeleteAt(int index);

    // Takes the records at the end of the list that share the last record's "Edit as"
    // text, last first; none when the list is empty.
    std::optional<OutBuffer> PopGroup();

private:
    std::vector<std::unique_ptr<eTAssociation>> items_;
};

}  // namespace filetypes
