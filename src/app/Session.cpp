/*
 * Owns the run's document tabs, built over the session's settings with no parent, and on request
 * builds the file-type associations and hands them to those documents.
 */
#include "app/Session.h"

#include "app/AppLog.h"
#include "documents/DocumentTabs.h"
#include "filetypes/Associations.h"
#include "filetypes/FileAssoc.h"

namespace app {

TSession::TSession()
    : documents_(std::make_unique<documents::TDocumentTabs>(nullptr, &settings_)) {}

TSession::~TSession() = default;

void TSession::CreateFileTypes() {
    // A new user's files are coloured from the first start.
    if (filetypes::StoreUsualAssociationsOnFirstStart())
        qCInfo(lcApp) << "first start: the usual file associations were stored";
    fileTypes_ = std::make_unique<filetypes::FileTypeAssociations>();
    // Skipped when the line above throws, so the documents then keep no file types.
    documents_->SetFileTypes(fileTypes_.get());
}

}  // namespace app
