#pragma once

#include "settings/Settings.h"

#include <memory>

namespace documents {
class TDocumentTabs;
}
namespace filetypes {
class FileTypeAssociations;
}

namespace app {

// The long-lived services of one run: the settings, the file types, the open documents
// and their recent lists. The program entry creates it before the window, and it
// outlives the window.
class TSession {
public:
    TSession();
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    settings::TSettings& Settings() { return settings_; }
    documents::TDocumentTabs& Documents() { return *documents_; }
    // None until CreateFileTypes succeeded.
    filetypes::FileTypeAssociations* FileTypes() const { return fileTypes_.get(); }
    // Reads the association list; a hive error reaches the caller.
    void CreateFileTypes();

private:
    settings::TSettings settings_;
    // Before the documents: they use its colourings to the end.
    std::unique_ptr<filetypes::FileTypeAssociations> fileTypes_;
    std::unique_ptr<documents::TDocumentTabs> documents_;
};

}  // namespace app
