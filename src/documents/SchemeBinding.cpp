/*
 * Applies a parser module's scheme to one document: its parser, its code-template and auto-replace
 * file names, and the shared lists of both. The lists are then re-read if their files changed. Any
 * std::exception stops the remaining steps and is logged with the scheme's name, keeping the steps
 * that already ran.
 */
#include "documents/SchemeBinding.h"

#include "documents/DocumentsLog.h"
#include "documents/eSyntaxMemo.h"
#include "filetypes/ParserModule.h"

namespace documents {

void ApplyScheme(filetypes::TBaseParser* module, eSyntaxMemo* document) {
    // A null module or document is a no-op.
    if (!module || !document) return;
    try {
        document->SetParser(module->Parser());
        document->CodeStorage = module->CTFileName();
        document->AutoRepStorage = filetypes::TBaseParser::ARFileName();
        document->ShareStores(module->CodeTemplates(), module->AutoReplace());
        // Read again where the user edited the file since.
        document->CodeTemplates().ReloadIfChanged(document->CodeStorage);
        document->AutoReplace().ReloadIfChanged(document->AutoRepStorage);
    } catch (const std::exception& e) {
        // Only the steps before the failure stay applied; nothing is rolled back.
        qCWarning(lcDocuments).noquote() << "scheme" << filetypes::SchemeName(module->Kind())
                                         << "not fully applied:" << e.what();
    }
}

}  // namespace documents
