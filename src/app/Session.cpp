#include "app/Session.h"

#include "documents/DocumentTabs.h"
#include "filetypes/FileAssoc.h"

namespace app {

TSession::TSession()
    : documents_(std::make_unique<documents::TDocumentTabs>(nullptr, &settings_)) {}

TSession::~TSession() = default;

void TSession::CreateFileTypes() {
    fileTypes_ = std::make_unique<filetypes::FileTypeAssociations>();
    documents_->SetFileTypes(fileTypes_.get());
}

}  // namespace app
