#include "features/workspaces/WorkSpaces.h"

#include "platform/IniFile.h"
#include "platform/Log.h"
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
    platform::IniFile::Batch batch(*ini_);
    if (WorkSpaceExists(name)) ini_->EraseSection(name);
    QStringList named = documents;
    named.removeAll(QString());
    if (named.isEmpty()) {
        ini_->WriteString(name, kEmpty, kEmpty);
    } else {
        for (const QString& document : named) ini_->WriteString(name, document, QString());
    }
    batch.Commit();
    return true;
}

void TWorkSpaces::EraseWorkSpace(const QString& name) { ini_->EraseSection(name); }

void TWorkSpaces::RemoveDocument(const QString& name, const QString& document) {
    if (WorkSpaceExists(name)) ini_->DeleteKey(name, document);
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
    list += ini_->ReadSection(name);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(kEmpty, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            break;
        }
    }
}

bool TWorkSpaces::WorkSpaceExists(const QString& name) const { return ini_->SectionExists(name); }

bool TWorkSpaces::CreateWorkSpace(const QString& name) {
    if (WorkSpaceExists(name)) return false;
    ini_->WriteString(name, kEmpty, kEmpty);
    return true;
}

bool TWorkSpaces::AddDocument(const QString& name, const QString& document) {
    if (ini_->ValueExists(name, document)) return false;
    ini_->WriteString(name, document, QString());
    return true;
}

}  // namespace workspaces
