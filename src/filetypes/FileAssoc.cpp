#include "filetypes/FileAssoc.h"

#include "filetypes/Associations.h"
#include "filetypes/ParserModule.h"

namespace filetypes {

FileTypeAssociations::FileTypeAssociations() : associations_(std::make_unique<eTAssociations>()) {
    associations_->LoadAssociations();
}

FileTypeAssociations::~FileTypeAssociations() = default;

QString FileTypeAssociations::ExtensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0 || fileName.indexOf('/', dot) >= 0) return {};
    return fileName.mid(dot);
}

TBaseParser* FileTypeAssociations::ParserForFile(const QString& fileName) {
    return ModuleForKind(SchemeKindOf(associations_->EditAsFor(ExtensionOf(fileName))));
}

TBaseParser* FileTypeAssociations::ModuleForKind(SchemeKind kind) {
    const SchemeKind module = ModuleKind(kind);
    auto& slot = slots_[std::size_t(module)];
    if (!slot) slot = std::make_unique<TBaseParser>(module);
    return slot.get();
}

void FileTypeAssociations::ReloadAssociations() {
    associations_->Clear();
    associations_->LoadAssociations();
}

}  // namespace filetypes
