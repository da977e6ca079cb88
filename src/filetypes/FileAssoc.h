#pragma once

#include "filetypes/SchemeKind.h"

#include <QString>

#include <array>
#include <memory>

namespace editor {
class TCodeStore;
}

namespace filetypes {

class TBaseParser;
class eTAssociations;

// Chooses the scheme of a file from the user's association list. Modules are created on
// first use and shared by every document of their language for the rest of the run.
class FileTypeAssociations {
public:
    // Loads the association list from the current user's hive.
    FileTypeAssociations();
    ~FileTypeAssociations();

    TBaseParser* ParserForFile(const QString& fileName);
    TBaseParser* ModuleForKind(SchemeKind kind);
    void ReloadAssociations();
    eTAssociations& Associations() { return *associations_; }

private:
    std::unique_ptr<eTAssociations> associations_;
    std::array<std::unique_ptr<TBaseParser>, kSchemeKindCount> slots_;
    // One auto-replace list for the whole program, whatever the scheme.
    std::shared_ptr<editor::TCodeStore> autoReplace_;
};

}  // namespace filetypes
