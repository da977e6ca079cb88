/*
 * Keeps the user's extension associations and moves them to and from the settings store under
 * AssociationsKey(). Each stored value is named by an "Edit as" text and holds that scheme's
 * records as "extension(description)" entries joined by commas. Loading parses each value back
 * into records. Saving sorts the records, pops them off one group per name, merges names that
 * differ only in case, and rewrites the key from scratch. The list a new profile gets comes from
 * the file type table.
 */
#include "filetypes/Associations.h"

#include "filetypes/FileTypeTable.h"

#include "filetypes/FileTypesLog.h"
#include "settings/SettingsStore.h"
#include "settings/eRegistry.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace filetypes {

QString AssociationsKey() { return settings::kSettingsKey + QStringLiteral("File Associations"); }

namespace {

constexpr int kInitialCapacity = 25;

QString AbsoluteKey() { return u'\\' + AssociationsKey(); }

QString EntryOf(const eTAssociation& record) {
    return record.Extension + u'(' + record.Description + u')';
}

// Entries are "extension(description)" joined by ",". A description may itself hold
// parentheses or commas, so it ends only at a ")" that closes the text or comes before a
// ",". Whatever does not fit that form is kept in the record it belongs to, so a stored
// value never loses characters and the reader always reaches the end.
void ParseValue(const QString& editAs, const QString& text,
                std::vector<std::unique_ptr<eTAssociation>>& out) {
    const qsizetype size = text.size();
    qsizetype pos = 0;
    // Example: ".h(Header (C, C++))" gives Extension ".h" and Description "Header (C, C++)". The
    // first ")" is followed by ")", not ",", so the search moves on to the last one. Text with no
    // "(" makes one record whose Extension is the rest; empty text makes none.
    while (pos < size) {
        auto record = std::make_unique<eTAssociation>();
        record->EditAs = editAs;
        const qsizetype open = text.indexOf(u'(', pos);
        if (open < 0) {
            record->Extension = text.mid(pos);
            out.push_back(std::move(record));
            return;
        }
        record->Extension = text.mid(pos, open - pos);
        const qsizetype start = open + 1;
        qsizetype close = text.indexOf(u')', start);
        while (close >= 0 && close + 1 < size && text[close + 1] != u',')
            close = text.indexOf(u')', close + 1);
        if (close < 0) {
            record->Description = text.mid(start);
            pos = size;
        } else {
            record->Description = text.mid(start, close - start);
            // Steps over the ")" and the "," after it; when the ")" is the last character this
            // passes size and ends the loop.
            pos = close + 2;
        }
        out.push_back(std::move(record));
    }
}

// Plain byte order of the texts, as UTF-8.
bool ByteLess(const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); }

}  // namespace

std::vector<eTAssociation> UsualAssociations() {
    std::vector<eTAssociation> list;
    for (const TFileType& type : FileTypes())
        for (const auto& [extension, description] : type.extensions)
            list.push_back({QString::fromLatin1(type.editAs), QString::fromLatin1(extension),
                            QString::fromLatin1(description)});
    return list;
}

bool StoreUsualAssociationsOnFirstStart() {
    settings::eRegistry registry;
    // Tests the settings root, not the association key, so any stored setting at all means this is
    // not a first start.
    if (registry.KeyExists(u'\\' + settings::kSettingsKey)) return false;
    StoreUsualAssociations();
    return true;
}

void StoreUsualAssociations() {
    eTAssociations list;
    for (eTAssociation& record : UsualAssociations()) list.Add(std::move(record));
    list.SaveAssociations();
}

// Records sit behind unique_ptr, so growing or inserting moves only pointers and each record keeps
// its address.
eTAssociations::eTAssociations() { items_.reserve(kInitialCapacity); }

// A negative index turns into a huge size_t, so at() throws for it too.
eTAssociation& eTAssociations::Items(int index) { return *items_.at(size_t(index)); }

const eTAssociation& eTAssociations::Items(int index) const { return *items_.at(size_t(index)); }

int eTAssociations::Add(eTAssociation record) {
    items_.push_back(std::make_unique<eTAssociation>(std::move(record)));
    return Count() - 1;
}

void eTAssociations::Insert(int index, eTAssociation record) {
    if (index < 0 || index > Count()) throw std::out_of_range("eTAssociations::Insert");
    items_.insert(items_.begin() + index, std::make_unique<eTAssociation>(std::move(record)));
}

void eTAssociations::LoadAssociations() {
    settings::eRegistry registry;
    // If the key cannot be opened or created, the list is left as it was. Records are appended,
    // not replacing what is there, so a reload needs Clear first.
    if (!registry.OpenKey(AbsoluteKey(), true)) return;
    QStringList names;
    registry.GetValueNames(names);
    for (const QString& name : names) {
        QString text;
        try {
            text = registry.ReadString(name);
        } catch (const settings::ERegistryException& e) {
            // Not ours to read: the values after it still count.
            qCWarning(lcFileTypes).noquote() << "Association value skipped:" << e.message();
            continue;
        }
        ParseValue(name, text, items_);
    }
    registry.CloseKey();
}

void eTAssociations::SaveAssociations() {
    // The sort is stable, so records sharing a text keep their order. Because PopGroup takes from
    // the back, names come out in descending byte order and each group's entries in reverse list
    // order. Example: records x then y under "SQL" are stored as "y-entry,x-entry".
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return ByteLess(a->EditAs, b->EditAs); });

    // Value names compare without regard to case, so texts that differ only in case share
    // one value instead of overwriting each other.
    std::vector<OutBuffer> values;
    QHash<QString, size_t> byName;
    while (std::optional<OutBuffer> group = PopGroup()) {
        const QString folded = group->Name.toCaseFolded();
        const auto found = byName.constFind(folded);
        // Example: "c/c++" sorts after "C/C++" (a lowercase letter has the greater byte), so it
        // pops first and the merged value is named "c/c++" and holds both groups' entries.
        if (found == byName.cend()) {
            byName.insert(folded, values.size());
            values.push_back(std::move(*group));
        } else {
            values[*found].Entries += group->Entries;
        }
    }

    settings::eRegistry registry;
    // Deleting first leaves no value behind for a name that is no longer in the list; by now
    // PopGroup has emptied items_.
    registry.DeleteKey(AbsoluteKey());
    registry.OpenKey(AbsoluteKey(), true);
    // One value that cannot be written must not cost the others theirs.
    std::optional<settings::ERegistryException> failure;
    for (const OutBuffer& value : values) {
        try {
            registry.WriteString(value.Name, value.Entries.join(u','));
        } catch (const settings::ERegistryException& e) {
            // Only the first failure is kept, to be rethrown at the end; later ones are just
            // logged.
            if (failure)
                qCWarning(lcFileTypes).noquote() << "Association not saved either:" << e.message();
            else
                failure = e;
        }
    }
    if (!failure) {
        registry.CloseKey();
        return;
    }
    try {
        registry.CloseKey();
    } catch (const settings::ERegistryException& e) {
        // The first failure is the one to report.
        qCWarning(lcFileTypes).noquote() << "Associations key not closed either:" << e.message();
    }
    throw *failure;
}

int eTAssociations::IndexOfExtension(const QString& ext) const {
    for (int i = 0; i < Count(); ++i) {
        // The search is linear and the first match wins, so a duplicate extension further down is
        // never found.
        if (items_[size_t(i)]->Extension == ext) return i;
    }
    return -1;
}

QString eTAssociations::EditAsFor(const QString& ext) const {
    const int index = IndexOfExtension(ext);
    return index < 0 ? QString() : items_[size_t(index)]->EditAs;
}

void eTAssociations::DeleteAt(int index) {
    if (index < 0 || index >= Count()) return;
    // Erasing frees the record, so any view holding its address must let go of it first.
    items_.erase(items_.begin() + index);
}

std::optional<OutBuffer> eTAssociations::PopGroup() {
    if (items_.empty()) return std::nullopt;
    OutBuffer group;
    group.Name = items_.back()->EditAs;
    // Example: "Edit as" texts [A, B, B] give a group named B holding the third record's entry,
    // then the second's, and leave [A].
    while (!items_.empty() && items_.back()->EditAs == group.Name) {
        group.Entries.append(EntryOf(*items_.back()));
        items_.pop_back();
    }
    return group;
}

}  // namespace filetypes
