/*
 * Builds the Edit menu's Insert submenu and the Paste New command, and runs them against the
 * current document of the shared document tabs. The constructor makes the actions through the
 * action registry and places them. It keeps their enabled states current by listening for tab
 * changes, renames and clipboard changes. Character and web-character insertion open modal forms
 * whose callbacks insert into the current memo each time the user presses Insert. Insert Document
 * asks for a file and hands it to the memo, reporting refusals and errors; Paste New pastes the
 * clipboard into a new document and saves it under its title in the default folder.
 */
#include "features/insert/InsertCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "features/insert/CharacterMapForm.h"
#include "features/insert/WebCharForm.h"
#include "filetypes/FileTypeTable.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Progress.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>

namespace insert {

const QStringList TInsertCommands::kInsertDocFilter =
    filetypes::DialogFilter(filetypes::FilterUse::InsertFile);

TInsertCommands::TInsertCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      window_(context.window),
      settings_(context.settings) {
    ui::TActionRegistry& actions = context.actions;
    // The tooltip is set only when a hint is given, so actions made without one keep whatever
    // tooltip the registry gave them.
    auto make = [&](const char* name, const QString& caption, const QString& hint = {}) {
        QAction* action = actions.Create(name, caption);
        if (!hint.isEmpty()) action->setToolTip(hint);
        return action;
    };
    InsertTimeDateAction = make("InsertTimeDateAction", tr("&Time/Date"), tr("Insert Time/Date"));
    InsertFileName = make("InsertFileName", tr("&File Name"), tr("Insert Filename"));
    InsertHTMLColorAction = make("InsertHTMLColorAction", tr("&HTML Color..."));
    CharMapAction = make("CharMapAction", tr("&Character..."));
    InsertWebCharAction = make("InsertWebCharAction", tr("&Web Character..."));
    InsertDocAction = make("InsertDocAction", tr("&Document"), tr("Insert Document"));
    InsertDocAction->setObjectName("InsertDocAction");
    PasteNewAction = make("PasteNewAction", tr("Paste Ne&w"), tr("Paste New"));

    // The menu's parent is the commands' parent only when that is a widget; otherwise it has none,
    // and the destructor deletes it.
    InsertMenuItem = new QMenu(tr("&Insert"), qobject_cast<QWidget*>(parent));
    InsertMenuItem->setObjectName("InsertMenuItem");
    for (QAction* a : {InsertTimeDateAction, InsertFileName, InsertHTMLColorAction, CharMapAction,
                       InsertWebCharAction}) {
        InsertMenuItem->addAction(a);
    }
    InsertMenuItem->addSeparator();
    InsertMenuItem->addAction(InsertDocAction);
    actions.PlaceMenu(InsertMenuItem, ui::Place::EditMenu, 200, true);
    actions.Place(PasteNewAction, ui::Place::EditMenu, 45);

    connect(InsertTimeDateAction, &QAction::triggered, this, &TInsertCommands::DoInsertTimeDate);
    connect(InsertFileName, &QAction::triggered, this, &TInsertCommands::DoInsertFileName);
    connect(InsertHTMLColorAction, &QAction::triggered, this,
            &TInsertCommands::DoInsertHTMLColorAction);
    connect(CharMapAction, &QAction::triggered, this, &TInsertCommands::DoCharMapAction);
    connect(InsertWebCharAction, &QAction::triggered, this,
            &TInsertCommands::DoInsertWebCharAction);
    connect(InsertDocAction, &QAction::triggered, this, &TInsertCommands::DoInsertDocAction);
    connect(PasteNewAction, &QAction::triggered, this, &TInsertCommands::DoPasteNewAction);

    // A tab switch and a rename each refresh the actions, so their states follow the memo that is
    // current.
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this,
            &TInsertCommands::UpdateInsertActions);
    connect(&documents_, &documents::TDocumentTabs::Renamed, this,
            &TInsertCommands::UpdateInsertActions);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TInsertCommands::UpdatePasteNew);
    // Called once here so the states are right before any of these signals arrives.
    UpdateInsertActions();
    UpdatePasteNew();
}

TInsertCommands::~TInsertCommands() {
    // Deleted only when it has no QObject parent; a parented menu is deleted by its parent.
    if (!InsertMenuItem->parent()) delete InsertMenuItem;
}

void TInsertCommands::UpdateInsertActions() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    const bool open = memo != nullptr;
    // With no document open, the whole submenu is disabled, not only its items; the && on the
    // Document line keeps memo from being read when it is null.
    InsertMenuItem->menuAction()->setEnabled(open);
    InsertTimeDateAction->setEnabled(open);
    InsertFileName->setEnabled(open);
    CharMapAction->setEnabled(open);
    // The Document item also needs a document that may be written.
    InsertDocAction->setEnabled(open && !memo->ReadOnly);
}

void TInsertCommands::UpdatePasteNew() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Paste New is offered only when the clipboard holds text; a null mime-data pointer counts as
    // empty.
    PasteNewAction->setEnabled(mime && mime->hasText());
}

void TInsertCommands::DoInsertTimeDate() {
    if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->InsertTimeDate();
}

void TInsertCommands::DoInsertFileName() {
    if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->InsertTitle();
}

void TInsertCommands::DoInsertHTMLColorAction() {
    if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->InsertHTMLColor();
}

void TInsertCommands::DoCharMapAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // The form is parented to the memo's window when there is a document, and it stays on the
    // stack for the whole modal run.
    TCharacterMapForm form(memo ? memo->window() : nullptr);
    // The current memo is looked up again at each insertion rather than captured, so text goes to
    // the document current at that moment; the form is captured by reference, which holds because
    // it outlives exec.
    form.OnInsertCharClick = [this, &form] {
        if (documents::eSyntaxMemo* current = documents_.CurrentMemo())
            current->InsertText(form.InsCharacter());
    };
    // The grid uses the editor's font, so the glyphs look as they will in the text.
    if (memo) form.SetGridFont(memo->font());
    ui::Dialogs::instance().exec(form);
}

void TInsertCommands::DoInsertWebCharAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    TWebCharForm form(memo ? memo->window() : nullptr);
    // Works like the character map: one callback per Insert press, each inserting into the memo
    // current then.
    form.OnInsertWebChar = [this, &form] {
        if (documents::eSyntaxMemo* current = documents_.CurrentMemo())
            current->InsertText(form.InsertString());
    };
    ui::Dialogs::instance().exec(form);
}

void TInsertCommands::DoInsertDocAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // Read-only documents are refused here as well as through the disabled action.
    if (!memo || memo->ReadOnly) return;
    QFileDialog dialog(memo->window(), tr("Open"));
    dialog.setObjectName("InsertDocDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Each description already names its pattern; the pattern after it is the one used
    // (every file for "*.*", names without a dot included).
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a typed name through even if no such file exists; InsertDocument's
    // IsEditableFile check then decides.
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    // The list is read in pairs, and an odd last entry is skipped; {"Text", "*.txt", "All", "*.*"}
    // gives "Text (*.txt)" and "All (*)".
    for (int i = 0; i + 1 < kInsertDocFilter.size(); i += 2) {
        const QString pattern = kInsertDocFilter[i + 1] == "*.*" ? "*" : kInsertDocFilter[i + 1];
        filters << kInsertDocFilter[i] + " (" + pattern + ")";
    }
    dialog.setNameFilters(filters);
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return;
    // value(0) yields an empty string when nothing was selected, and that is then ignored.
    const QString name = dialog.selectedFiles().value(0);
    if (!name.isEmpty()) InsertDocument(name);
}

void TInsertCommands::InsertDocument(const QString& fileName) {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    // The wait cursor is restored when the method returns, on every path, the exceptions included.
    ui::WaitCursor wait;
    if (!documents::TDocumentTabs::IsEditableFile(fileName)) {
        window_.ShowError(QStringLiteral("Can not open file: ") + fileName);
        return;
    }
    try {
        // Exceptions not derived from std::exception are not caught here and reach the caller.
        memo->InsertFile(fileName);
    } catch (const ui::ECancelled&) {
        // The user's own choice: the text is as it was.
        qCInfo(lcFeatures) << "Insert Document cancelled:" << fileName;
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "Insert Document:" << e.what();
        window_.ShowError(QStringLiteral("An error occurred while importing document: ") +
                          fileName);
    }
}

void TInsertCommands::DoPasteNewAction() {
    try {
        // A false result from OpenDocument stops the command before anything is pasted.
        if (!documents_.OpenDocument(QString())) return;
        documents::eSyntaxMemo* memo = documents_.CurrentMemo();
        if (!memo) return;
        memo->paste();
        // The untitled name in the default folder, which is where the program's current
        // folder points; said outright, so that a changed current folder cannot move it.
        const QString target = settings_.pDefaultFolder() + memo->Title();
        // The file is made here, or the text stays in its unsaved tab: a file that came
        // into being since the name was chosen is someone else's.
        QFile made(target);
        // NewOnly makes the open fail if the file already exists, so an existing file is never
        // overwritten; the text then stays in the unsaved tab, and only a warning is logged.
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            qCWarning(lcFeatures).noquote()
                << "Paste New: not stored, " + target + ":" << made.errorString();
            return;
        }
        // Only the empty file is made here; its content comes from SaveDocument.
        made.close();
        try {
            memo->SaveDocument(target, settings_.pKeepUndos, true);
        } catch (...) {
            QFile::remove(target);  // still the empty file made above
            // Rethrown so that the outer handler logs the failure.
            throw;
        }
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "Paste New:" << e.what();
    }
}

}  // namespace insert
