#include "features/output/OutputCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"
#include "platform/Shell.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QPrintDialog>

namespace output {

using documents::TDocumentTabs;
using ui::Place;

TOutputCommands::TOutputCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents), settings_(context.settings) {
    ui::TActionRegistry& actions = context.actions;
    FilePrintAction =
        actions.Create("FilePrintAction", tr("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    FilePrintAction->setToolTip(tr("Print"));
    PreviewAction = actions.Create("PreviewAction", tr("Pre&view"));
    SendEMailAction = actions.Create("SendEMailAction", tr("Send as &Email..."));
    SendEMailAction->setToolTip(tr("Send as EMail"));

    actions.Place(PreviewAction, Place::FileMenu, 110);
    actions.Place(FilePrintAction, Place::FileMenu, 120);
    actions.Place(SendEMailAction, Place::FileMenu, 130);
    actions.Place(SendEMailAction, Place::ToolBar, 40, true);
    actions.Place(FilePrintAction, Place::ToolBar, 50);
    actions.Place(PreviewAction, Place::ToolBar, 200, false, QStringLiteral("tbPreview"));
    actions.Place(FilePrintAction, Place::TabsPopup, 40, true);
    actions.Place(PreviewAction, Place::TabsPopup, 50);

    connect(FilePrintAction, &QAction::triggered, this, &TOutputCommands::DoPrintAction);
    connect(PreviewAction, &QAction::triggered, this, &TOutputCommands::DoPreviewAction);
    connect(SendEMailAction, &QAction::triggered, this, &TOutputCommands::SendEMailActionExecute);
    connect(&documents_, &TDocumentTabs::CurrentChanged, this, &TOutputCommands::UpdateActions);
    connect(&documents_, &TDocumentTabs::Renamed, this, &TOutputCommands::UpdateActions);
    UpdateActions();
}

void TOutputCommands::UpdateActions() {
    const bool d = documents_.CurrentMemo() != nullptr;
    FilePrintAction->setEnabled(d);
    SendEMailAction->setEnabled(d);
    PreviewActionUpdate();
}

void TOutputCommands::DoPrintAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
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
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return false;
    if (memo->FileName.trimmed().isEmpty()) return documents_.SaveDocumentAs();
    try {
        memo->SaveDocument(memo->FileName, settings_.pKeepUndos, true);
    } catch (const platform::Error& e) {
        ui::ShowError(QStringLiteral("Save File command failed"), e.message());
        return false;
    }
    return true;
}

void TOutputCommands::DoPreviewAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    memo->SetOption(editor::smoTitleAsFilename, false);
    if (!SaveForHandOff()) return;
    platform::Shell::instance().openFile(memo->FileName);
}

void TOutputCommands::SendEMailActionExecute() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo || !SaveForHandOff()) return;
    platform::Shell::instance().mailAttachment(memo->FileName.trimmed());
}

void TOutputCommands::PreviewActionUpdate() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    const bool html = memo && memo->Title().contains(QLatin1String("htm"));
    PreviewAction->setVisible(html);
    PreviewAction->setEnabled(html);
}

}  // namespace output
