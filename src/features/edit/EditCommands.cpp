/*
 * Provides Undo, Redo, Cut, Copy, Paste and Select All for the current document and keeps their
 * enabled states current. The constructor creates and places the actions in the Edit menu,
 * document popup and toolbar; each handler does nothing without a current memo. State updates come
 * from three sources: clipboard changes refresh Paste and the selection actions, tab changes
 * refresh everything, and per-document state changes refresh only undo and selection so typing
 * never queries the clipboard. Paste treats HTML clipboard content specially, inserting its plain
 * text line by line as one undo step.
 */
#include "features/edit/EditCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace edit {

using documents::TDocumentTabs;

TEditCommands::TEditCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents) {
    ui::TActionRegistry& actions = context.actions;
    // Every action gets a tooltip here; windowWide is passed to the registry unchanged and is true
    // unless stated.
    auto make = [&](const char* name, const QString& caption, QKeyCombination key,
                    const QString& tip, bool windowWide = true) {
        QAction* action = actions.Create(name, caption, QKeySequence(key), windowWide);
        action->setToolTip(tip);
        return action;
    };
    UndoAction = make("UndoAction", tr("&Undo"), Qt::CTRL | Qt::Key_Z, tr("Undo"));
    RedoAction = make("RedoAction", tr("Re&do"), Qt::CTRL | Qt::Key_Y, tr("Redo"));
    // Replaces the single key from make so that Ctrl+Shift+Z also redoes.
    RedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    CutAction = make("CutAction", tr("Cu&t"), Qt::CTRL | Qt::Key_X, tr("Cut"));
    CopyAction = make("CopyAction", tr("&Copy"), Qt::CTRL | Qt::Key_C, tr("Copy"));
    PasteAction = make("PasteAction", tr("&Paste"), Qt::CTRL | Qt::Key_V, tr("Paste"));
    // Ctrl+A belongs to Save As in the window; inside an editor the editor takes it
    // itself, so this one is shown in the menu but never competes.
    SelectAllAction =
        make("SelectAllAction", tr("Se&lect All"), Qt::CTRL | Qt::Key_A, tr("Select All"), false);
    // WidgetShortcut keeps Ctrl+A from firing anywhere but the widget holding the action.
    SelectAllAction->setShortcutContext(Qt::WidgetShortcut);

    int order = 10;
    // Orders 10 through 50 keep the same sequence in the Edit menu and the document popup.
    for (QAction* a : {UndoAction, CutAction, CopyAction, PasteAction, SelectAllAction}) {
        actions.Place(a, ui::Place::EditMenu, order);
        actions.Place(a, ui::Place::DocPopup, order);
        order += 10;
    }
    // Order 15 places Redo between Undo (10) and Cut (20) in the Edit menu only.
    actions.Place(RedoAction, ui::Place::EditMenu, 15);
    actions.Place(CutAction, ui::Place::ToolBar, 60, true);
    actions.Place(CopyAction, ui::Place::ToolBar, 70);
    actions.Place(PasteAction, ui::Place::ToolBar, 80);

    connect(UndoAction, &QAction::triggered, this, &TEditCommands::DoUndoAction);
    connect(RedoAction, &QAction::triggered, this, &TEditCommands::DoRedoAction);
    connect(CutAction, &QAction::triggered, this, &TEditCommands::Cut1Click);
    connect(CopyAction, &QAction::triggered, this, &TEditCommands::Copy1Click);
    connect(PasteAction, &QAction::triggered, this, &TEditCommands::Paste1Click);
    connect(SelectAllAction, &QAction::triggered, this, &TEditCommands::SelectAll1Click);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TEditCommands::UpdateClipboardActions);
    connect(&documents_, &TDocumentTabs::CurrentChanged, this, [this] {
        UpdateUndo();
        UpdateClipboardActions();
    });
    // Typing must not ask the clipboard each time: only the selection matters then.
    connect(&documents_, &TDocumentTabs::CurrentStateChanged, this, [this] {
        UpdateUndo();
        UpdateSelectionActions();
    });
    // Sets the first states for whatever document is current at construction.
    UpdateUndo();
    UpdateClipboardActions();
}

void TEditCommands::DoUndoAction() {
    if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->Undo();
}

void TEditCommands::DoRedoAction() {
    if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->Redo();
}

void TEditCommands::Cut1Click() {
    if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->cut();
}

void TEditCommands::Copy1Click() {
    if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->copy();
}

void TEditCommands::Paste1Click() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Without a memo or clipboard text there is nothing to paste.
    if (!memo || !mime || !mime->hasText()) return;
    if (mime->hasHtml()) {
        // Text copied from a web page: its plain lines, each followed by a line break,
        // in place of the selection as every paste does; no text inserts nothing.
        QString text = mime->text();
        if (text.isEmpty()) return;
        // Normalises line breaks before splitting, so CRLF and bare CR content splits the same as
        // LF.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
        QStringList lines = text.split('\n');
        // Drops the empty piece left after a final line break: "a\r\nb\r\n" becomes "a\nb\n",
        // splits into "a", "b" and "", and inserts two lines.
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
        // The removal and the insertion form one undo step, so a single Undo brings back the
        // replaced selection.
        memo->beginUndoAction();
        memo->removeSelectedText();
        memo->InsertLines(lines);
        memo->endUndoAction();
    } else {
        memo->paste();
    }
}

void TEditCommands::SelectAll1Click() {
    if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->selectAll();
}

void TEditCommands::UpdateClipboardActions() {
    // A clipboard change refreshes Cut and Copy as well, since this is also the full refresh after
    // a tab change.
    UpdateSelectionActions();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Paste needs both a document and clipboard text, the same conditions Paste1Click checks.
    PasteAction->setEnabled(documents_.CurrentMemo() && mime && mime->hasText());
}

void TEditCommands::UpdateSelectionActions() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // A selection counts only when its end lies past its start; an empty selection disables Cut
    // and Copy.
    const bool selection = memo && memo->SelectionEnd() > memo->SelectionStart();
    CutAction->setEnabled(selection);
    CopyAction->setEnabled(selection);
}

void TEditCommands::UpdateUndo() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    UndoAction->setEnabled(memo && memo->CanUndo());
    RedoAction->setEnabled(memo && memo->CanRedo());
    // Select All is enabled whenever a document is open, even an empty one.
    SelectAllAction->setEnabled(memo != nullptr);
}

}  // namespace edit
