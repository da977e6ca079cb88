/*
 * Picks and caches the parser module for a file's scheme by looking its extension up in the user's
 * association list, which is loaded at construction.
 */
#include "filetypes/FileAssoc.h"

#include "editor/CodeStore.h"
#include "filetypes/Associations.h"
#include "filetypes/ParserModule.h"
#include "platform/Paths.h"

namespace filetypes {

FileTypeAssociations::FileTypeAssociations()
    : associations_(std::make_unique<eTAssociations>()),
      autoReplace_(std::make_shared<editor::TCodeStore>()) {
    associations_->LoadAssociations();
}

FileTypeAssociations::~FileTypeAssociations() = default;

TBaseParser* FileTypeAssociations::ParserForFile(const QString& fileName) {
    return ModuleForKind(
        SchemeKindOf(associations_->EditAsFor(platform::Paths::ExtractFileExt(fileName))));
}

TBaseParser* FileTypeAssociations::ModuleForKind(SchemeKind kind) {
    const SchemeKind module = ModuleKind(kind);
    // Slots are indexed by module kind, not by the kind asked for. Kinds that share a module
    // therefore share one instance, created on first use and given the common auto-replace store.
    auto& slot = slots_[std::size_t(module)];
    if (!slot) slot = std::make_unique<TBaseParser>(module, autoReplace_);
    return slot.get();
}

void FileTypeAssociations::ReloadAssociations() {
    associations_->Clear();
    associations_->LoadAssociations();
}

}  // namespace filetypes
