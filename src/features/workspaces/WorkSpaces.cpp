/*
 * Stores workspaces in an INI file through platform::IniFile, one section per workspace. OpenFile
 * must come first, since every other method dereferences the file it creates. Document keys are
 * produced and read back through platform::IniKeys, and the "EMPTY" key keeps a section without
 * documents in existence.
 */
#include "features/workspaces/WorkSpaces.h"

#include "documents/DocumentsLog.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/Paths.h"

namespace workspaces {

namespace {
const QString kEmpty = QStringLiteral("EMPTY");
}

TWorkSpaces::TWorkSpaces() = default;
TWorkSpaces::~TWorkSpaces() = default;

QString TWorkSpaces::ProgramFile() {
    return platform::Paths::ProgramFolder() + QStringLiteral("workspaces.ini");
}

void TWorkSpaces::OpenFile(const QString& fileName) {
    ini_ = std::make_unique<platform::IniFile>(fileName);
}

bool TWorkSpaces::WriteWorkSpace(const QString& name, const QStringList& documents) {
    QStringList named = documents;
    // Untitled documents (empty names) and repeats are dropped, e.g. "a", "", "a", "b" stores "a"
    // and "b".
    named.removeAll(QString());
    named.removeDuplicates();
    // The erase and the rewrite go through one batch that is committed only at the end.
    platform::IniFile::Batch batch(*ini_);
    if (WorkSpaceExists(name)) ini_->EraseSection(name);
    if (named.isEmpty()) {
        // Without the marker the section would hold no key, and WorkSpaceExists would report it
        // missing.
        ini_->WriteString(name, kEmpty, kEmpty);
    } else {
        platform::IniKeys keys;
        for (const QString& document : named) ini_->WriteString(name, keys.KeyFor(document), {});
    }
    batch.Commit();
    return true;
}

void TWorkSpaces::EraseWorkSpace(const QString& name) { ini_->EraseSection(name); }

// The key that holds the document: paths compare exactly, keys without regard to case.
QString TWorkSpaces::KeyOf(const QString& name, const QString& document) const {
    for (const QString& key : ini_->ReadSection(name))
        if (platform::IniKeys::Decode(key) == document) return key;
    return {};
}

void TWorkSpaces::RemoveDocument(const QString& name, const QString& document) {
    // A missing workspace, or a document it does not hold, leaves the file untouched.
    if (!WorkSpaceExists(name)) return;
    const QString key = KeyOf(name, document);
    if (!key.isEmpty()) ini_->DeleteKey(name, key);
}

void TWorkSpaces::GetWorkSpaceNames(QStringList& list) const {
    try {
        list += ini_->ReadSections();
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "workspace names not read:" << e.what();
    }
}

void TWorkSpaces::GetDocuments(const QString& name, QStringList& list) const {
    if (!WorkSpaceExists(name)) return;
    QStringList keys = ini_->ReadSection(name);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Only the first marker, compared without regard to case, is skipped; all other keys are
        // decoded into paths.
        if (keys.at(i).compare(kEmpty, Qt::CaseInsensitive) == 0) {
            keys.removeAt(i);
            break;
        }
    }
    for (const QString& key : keys) list += platform::IniKeys::Decode(key);
}

bool TWorkSpaces::WorkSpaceExists(const QString& name) const { return ini_->SectionExists(name); }

bool TWorkSpaces::CreateWorkSpace(const QString& name) {
    if (WorkSpaceExists(name)) return false;
    // The marker is what makes the new section exist.
    ini_->WriteString(name, kEmpty, kEmpty);
    return true;
}

bool TWorkSpaces::AddDocument(const QString& name, const QString& document) {
    if (!KeyOf(name, document).isEmpty()) return false;
    platform::IniKeys keys;
    // The section's current keys are registered with Take before KeyFor chooses the new one.
    for (const QString& key : ini_->ReadSection(name)) keys.Take(key);
    ini_->WriteString(name, keys.KeyFor(document), QString());
    return true;
}

}  // namespace workspaces
