#include "features/output/OutputCommands.h"

#include "documents/MainWindow.h"
#include "settings/Settings.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "ui/Dialogs.h"
#include "platform/Error.h"
#include "ui/MessageBoxes.h"
#include "platform/Shell.h"
#include "ui/WaitCursor.h"

#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QPrintDialog>

namespace output {

TOutputCommands::TOutputCommands(documents::IMainWindow* window, documents::TDocumentTabs* tabs,
                                 const settings::TSettings* settings, QObject* parent)
    : QObject(parent), window_(window), tabs_(tabs), settings_(settings) {}

void TOutputCommands::DoPrintAction() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return;
    QsciPrinter printer;
    QPrintDialog dialog(&printer, memo->window());
    const bool confirmed = ui::Dialogs::instance().exec(dialog) == QDialog::Accepted;
    if (confirmed) {
        ui::WaitCursor wait;
        memo->SetOption(editor::smoSyntaxHighlight, false);
        memo->Print(printer);
    }
    memo->SetOption(editor::smoSyntaxHighlight, true);
}

bool TOutputCommands::SaveForHandOff() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return false;
    if (memo->FileName.trimmed().isEmpty()) return tabs_->SaveDocumentAs();
    try {
        memo->SaveDocument(memo->FileName, settings_->pKeepUndos, true);
    } catch (const platform::Error& e) {
        ui::ShowError(QStringLiteral("Save File command failed"), e.message());
        return false;
    }
    return true;
}

void TOutputCommands::DoPreviewAction() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo) return;
    memo->SetOption(editor::smoTitleAsFilename, false);
    if (!SaveForHandOff()) return;
    platform::Shell::instance().openFile(memo->FileName);
}

void TOutputCommands::SendEMailActionExecute() {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    if (!memo || !SaveForHandOff()) return;
    platform::Shell::instance().mailAttachment(memo->FileName.trimmed());
}

void TOutputCommands::PreviewActionUpdate(QAction* preview) {
    documents::eSyntaxMemo* memo = window_->CurrentMemo();
    const bool html = memo && memo->Title().contains(QLatin1String("htm"));
    preview->setVisible(html);
    preview->setEnabled(html);
}

}  // namespace output
