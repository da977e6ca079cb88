/*
 * Provides Print, Preview and Send as Email for the current document and places them in the File
 * menu, the tool bar and the tabs' popup menu. Their enabled state follows the document tabs'
 * current-document and rename signals. Printing goes through the print dialog and then Print,
 * which spools output meant for a file into a temporary file and writes it over the target in one
 * piece. Preview and Send as Email save the document when needed and hand its file to the system
 * shell.
 */
#include "features/output/OutputCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QTemporaryFile>

namespace output {

using documents::TDocumentTabs;
using ui::Place;

TOutputCommands::TOutputCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents) {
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
    // Print and Send as Email need only a current document; Preview also depends on its title.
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
    QString failure;
    if (confirmed) {
        ui::WaitCursor wait;
        // Highlighting is switched off only for an accepted dialog, while the printout is made.
        memo->SetOption(editor::smoSyntaxHighlight, false);
        failure = Print(*memo, printer);
    }
    // Runs after a cancel too, so highlighting is on once the command ends.
    memo->SetOption(editor::smoSyntaxHighlight, true);
    // Print returns a null string on success and no attempt leaves failure null, so only a real
    // failure is shown.
    if (!failure.isNull()) ui::ShowError(QStringLiteral("Print failed"), failure);
}

// A file is printed into a temporary one of this run first and then written in one piece:
// the printer does not notice when writing its file fails (a full disk), and a file that
// cannot take the whole printout is left as it was.
QString TOutputCommands::Print(documents::eSyntaxMemo& memo, QsciPrinter& printer) {
    const QString target = printer.outputFileName();
    // No output file means a real printer, which is printed to directly.
    if (target.isEmpty()) return memo.Print(printer) ? QString() : WhyPrintFailed(printer);
    QTemporaryFile spool(platform::Paths::TempFolder() + QStringLiteral("print-XXXXXX"));
    if (!spool.open())
        return QStringLiteral("Cannot write %1: %2").arg(spool.fileName(), spool.errorString());
    printer.setOutputFileName(spool.fileName());
    const bool printed = memo.Print(printer);
    // The target is restored before any check, so WhyPrintFailed examines the file the user chose,
    // not the spool.
    printer.setOutputFileName(target);
    if (!printed) return WhyPrintFailed(printer);
    const QByteArray pages = spool.readAll();
    QString reason;
    // An empty spool counts as a failure rather than replacing the target with an empty file.
    if (pages.isEmpty()) return QStringLiteral("Nothing was written to %1").arg(target);
    if (!platform::WriteFileAtomically(target, pages, &reason))
        return QStringLiteral("Cannot write %1: %2").arg(target, reason);
    return {};
}

// The printer says only that it failed; for a file the system can say why.
QString TOutputCommands::WhyPrintFailed(const QPrinter& printer) {
    const QString file = printer.outputFileName();
    if (file.isEmpty())
        return QStringLiteral("The printer %1 did not take the document")
            .arg(printer.printerName());
    const bool existed = QFileInfo::exists(file);
    QFile probe(file);
    // Append mode tests writing without truncating what the file already holds.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("Cannot write %1: %2").arg(file, probe.errorString());
    probe.close();
    // A file that only the probe created is removed again.
    if (!existed) QFile::remove(file);
    return QStringLiteral("Nothing was written to %1").arg(file);
}

bool TOutputCommands::SaveForHandOff(documents::eSyntaxMemo* memo) {
    // The file already holds the text: written again, a file the user may not write would
    // refuse it, and each hand-over would push out a numbered version.
    if (!memo->FileName.isEmpty() && !memo->Modified() && QFileInfo::exists(memo->FileName))
        return true;
    // Otherwise the document is saved; a failure is reported here and the hand-over stops.
    const documents::TSaveResult result = documents_.Save(memo);
    TDocumentTabs::ReportSaveFailure(result);
    return result.Saved();
}

void TOutputCommands::DoPreviewAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    memo->SetOption(editor::smoTitleAsFilename, false);
    if (!SaveForHandOff(memo)) return;
    QString reason;
    if (!platform::Shell::instance().openFile(memo->FileName, &reason))
        ui::ShowError(QStringLiteral("Preview failed: no program opened %1").arg(memo->FileName),
                      reason);
}

void TOutputCommands::SendEMailActionExecute() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo || !SaveForHandOff(memo)) return;
    QString reason;
    // The mail program receives the file name with surrounding blanks trimmed.
    if (!platform::Shell::instance().mailAttachment(memo->FileName.trimmed(), &reason))
        ui::ShowError(
            QStringLiteral("Send as Email failed: no mail program took %1").arg(memo->FileName),
            reason);
}

void TOutputCommands::PreviewActionUpdate() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // The check is case-sensitive and matches anywhere in the title, so titles holding ".htm" or
    // ".html" show Preview; other documents, or none, hide and disable it.
    const bool html = memo && memo->Title().contains(QLatin1String("htm"));
    PreviewAction->setVisible(html);
    PreviewAction->setEnabled(html);
}

}  // namespace output
