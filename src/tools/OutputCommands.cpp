/*
 * Carries out the output commands on the window's current document, doing nothing when there is
 * none. Printing runs a print dialog and prints the memo without highlighting. Preview and mail
 * first call SaveForHandOff, so the shell is given a file on disk that holds the current text,
 * then open it or attach it to a mail.
 */
#include "tools/OutputCommands.h"

#include "app/MainWindow.h"
#include "app/Settings.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/MessageBoxes.h"
#include "platform/Shell.h"
#include "platform/WaitCursor.h"

#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QPrintDialog>

namespace tools {

TOutputCommands::TOutputCommands(app::IMainWindow* window, documents::TDocumentTabs* tabs,
                                 const app::TSettings* settings, QObject* parent)
    : QObject(parent), window_(window), tabs_(tabs), settings_(settings) {}

void TOutputCommands::DoPrintAction() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return;
    QsciPrinter printer;
    QPrintDialog dialog(&printer, memo->window());
    const bool confirmed = platform::Dialogs::instance().exec(dialog) == QDialog::Accepted;
    if (confirmed) {
        platform::WaitCursor wait;
        memo->SetOption(editor::smoSyntaxHighlight, false);
        memo->Print(printer);
    }
    memo->SetOption(editor::smoSyntaxHighlight, true);
}

bool TOutputCommands::SaveForHandOff() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return false;
    // A blank or whitespace-only name goes through Save As, whose result decides whether the
    // hand-off goes on.
    if (memo->FileName.trimmed().isEmpty()) return tabs_->SaveDocumentAs();
    try {
        memo->SaveDocument(memo->FileName, settings_->pKeepUndos, true);
    } catch (const platform::Error& e) {
        platform::ShowError(QStringLiteral("Save File command failed"), e.message());
        return false;
    }
    return true;
}

void TOutputCommands::DoPreviewAction() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return;
    // Switched off before saving and left off, even when the save is cancelled.
    memo->SetOption(editor::smoTitleAsFilename, false);
    if (!SaveForHandOff()) return;
    platform::Shell::instance().openFile(memo->FileName);
}

void TOutputCommands::SendEMailActionExecute() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo || !SaveForHandOff()) return;
    // The name is trimmed for the mail, while preview passes it as stored.
    platform::Shell::instance().mailAttachment(memo->FileName.trimmed());
}

void TOutputCommands::PreviewActionUpdate(QAction* preview) {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    // A case-sensitive substring test on the title: "page.htm" and "page.html" qualify, "PAGE.HTM"
    // does not.
    const bool html = memo && memo->Title().contains(QLatin1String("htm"));
    preview->setVisible(html);
    preview->setEnabled(html);
}

}  // namespace tools
