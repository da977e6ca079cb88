/*
 * Wires the Edit menu's Find, Find Next, Find Previous and Replace commands, the tool-bar search
 * box and its Find Next button to the current document's eSyntaxMemo. Every search step goes
 * through Search, which picks its starting point from whether the text is the memo's last search
 * text. On a miss, DoFindSilent and ReplaceDialogMissed offer to wrap and then search the whole
 * document with SearchFromTheEdge. The replace dialog is built on first use by ReplaceDialog1 and
 * reports back through its Find and Replace signals, and the constructor also creates the match
 * marks and Find in Files as children of this object.
 */
#include "features/find/FindCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "features/find/FindInFiles.h"
#include "features/find/MatchMarks.h"
#include "features/find/ReplaceDialog.h"
#include "ui/ActionRegistry.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidgetAction>

namespace find {
namespace {

using documents::eSyntaxMemo;

// The question asked when a search runs off the end (down) or off the start (up).
QString wrapQuestion(bool down) {
    return down ? QStringLiteral(
                      "Scrivlet has reached the end of the document.  "
                      "Continue searching from the top?")
                : QStringLiteral(
                      "Scrivlet has reached the start of the document.  "
                      "Continue searching from the bottom?");
}

// Shown when the wrapped search of the replace dialog still finds nothing; no question follows it.
QString edgeReached(bool down) {
    return down ? QStringLiteral("Scrivlet has reached the end of the document.  ")
                : QStringLiteral("Scrivlet has reached the start of the document.  ");
}

// The match the selection is, if it is one.
bool selectionMatch(eSyntaxMemo& memo, const editor::TTextMatcher& matcher, editor::TMatch* match) {
    // True only when the first match at or after the selection's start begins and ends exactly on
    // the selection; an empty selection never counts as a match.
    const int start = memo.SelectionStart();
    const int end = memo.SelectionEnd();
    return start < end &&
           matcher.Find(memo.CharacterPointer(), std::size_t(memo.length()), std::size_t(start),
                        match) &&
           match->start == std::size_t(start) && match->end == std::size_t(end);
}

}  // namespace

TFindCommands::TFindCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      main_(context.window),
      // The window the replace dialog belongs to; none under a window that is no widget.
      window_(context.window.DialogParent()) {
    ui::TActionRegistry& actions = context.actions;
    FindAction = actions.Create("FindAction", tr("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    FindAction->setToolTip(tr("Find"));
    FindNextAction = actions.Create("FindNextAction", tr("Find &Next"), QKeySequence(Qt::Key_F3));
    FindNextAction->setToolTip(tr("Find Next"));
    FindPreviousAction = actions.Create("FindPreviousAction", tr("Find Previous"),
                                        QKeySequence(Qt::CTRL | Qt::Key_F3));
    FindPreviousAction->setToolTip(tr("Find Previous"));
    ReplaceAction =
        actions.Create("ReplaceAction", tr("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    ReplaceAction->setToolTip(tr("Replace"));

    cbFindText_ = new QComboBox;
    cbFindText_->setObjectName(QStringLiteral("cbFindText"));
    cbFindText_->setEditable(true);
    cbFindText_->setFixedWidth(162);
    cbFindText_->setToolTip(tr("Find Text"));
    // The list is the history of this run, one entry per Enter, duplicates and all.
    cbFindText_->setInsertPolicy(QComboBox::NoInsert);
    cbFindText_->setDuplicatesEnabled(true);
    // The box hands its keys to its line edit itself, past any filter there.
    cbFindText_->installEventFilter(this);
    actions.AddFocusPane({10, [box = cbFindText_] { return box; }});
    auto* searchBox = new QWidgetAction(this);
    searchBox->setDefaultWidget(cbFindText_);
    // A button of its own, with no command behind it.
    buttonFindNext =
        new QAction(ui::ActionPicture(QStringLiteral("buttonFindNext")), tr("Find Next"), this);

    actions.Place(FindAction, ui::Place::EditMenu, 80, true);
    actions.Place(FindNextAction, ui::Place::EditMenu, 81);
    actions.Place(ReplaceAction, ui::Place::EditMenu, 82);
    actions.Place(searchBox, ui::Place::ToolBar, 94, false);
    actions.Place(buttonFindNext, ui::Place::ToolBar, 95, false, QStringLiteral("buttonFindNext"));
    actions.Place(FindAction, ui::Place::ToolBar, 96, false, QStringLiteral("buttonFind"));

    connect(FindAction, &QAction::triggered, this, &TFindCommands::DoFindAction);
    connect(FindNextAction, &QAction::triggered, this, &TFindCommands::DoFindNextAction);
    connect(FindPreviousAction, &QAction::triggered, this, &TFindCommands::FindPrevious);
    connect(ReplaceAction, &QAction::triggered, this, &TFindCommands::DoReplaceAction);
    connect(buttonFindNext, &QAction::triggered, this, &TFindCommands::DoFindNextButtonClick);
    // The actions follow the current document, so they are disabled while no document is open.
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this,
            &TFindCommands::UpdateActions);
    UpdateActions();
    // Both become children of this object and are freed with it.
    marks_ = new TMatchMarks(documents_, main_, this);
    inFiles_ = new TFindInFiles(context, marks_, this);
}

TFindCommands::~TFindCommands() {
    // Under a window the window owns the dialog; without one it is ours.
    if (replaceDialog_ && !replaceDialog_->parent()) delete replaceDialog_.data();
}

void TFindCommands::UpdateActions() {
    const bool open = documents_.CurrentMemo() != nullptr;
    for (QAction* a : {FindAction, FindNextAction, ReplaceAction, buttonFindNext})
        a->setEnabled(open);
}

TReplaceDialog* TFindCommands::ReplaceDialog1() {
    // Built once and held by a QPointer, so a dialog destroyed along with its window is built
    // again rather than used after it is gone.
    if (!replaceDialog_) {
        replaceDialog_ = new TReplaceDialog(window_);
        connect(replaceDialog_, &TReplaceDialog::Find, this, &TFindCommands::DoOnReplaceFind);
        connect(replaceDialog_, &TReplaceDialog::Replace, this, &TFindCommands::DoOnReplace);
    }
    return replaceDialog_;
}

// ---- searching ----------------------------------------------------------------------

// A search again for the same goes on after the current match (before it, upwards);
// a new one takes in the selection itself.
bool TFindCommands::Search(const QString& text, const editor::TSearchOptions& options, bool down) {
    eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return false;
    const bool again = text == memo->LastSearchText();
    // Four cases: down and again starts after the selection, stepping over the current match; down
    // and new starts at its start, so the selection itself can match; up and again starts at its
    // start; up and new starts at its end. Example: with "foo" selected at 10..13 and "foo" the
    // last text, down searches from 13 and up from 10.
    const int from = down == again ? memo->SelectionEnd() : memo->SelectionStart();
    int start = -1;
    int end = -1;
    // The range runs to the end or back to 0, in the direction of the search; the last argument is
    // true only for a repeated downward search.
    if (!memo->SearchRange(text, options, from, down ? memo->length() : 0, &start, &end,
                           down && again))
        return false;
    // The match becomes the selection, which the next repeated search steps over.
    memo->SelectRange(start, end - start);
    return true;
}

bool TFindCommands::SearchFromTheEdge(const QString& text, const editor::TSearchOptions& options,
                                      bool down) {
    eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return false;
    const int length = memo->length();
    int start = -1;
    int end = -1;
    // Starts at 0 going down, or at the end going up, so the whole document is covered, current
    // match included.
    if (!memo->SearchRange(text, options, down ? 0 : length, down ? length : 0, &start, &end))
        return false;
    memo->SelectRange(start, end - start);
    return true;
}

void TFindCommands::DoFindSilent(const QString& text, bool down, bool regex) {
    eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    const QString notFound = QLatin1Char('"') + text + QStringLiteral("\" was not found");
    // Neither match case nor whole word; a pattern only when regex is passed, which Find Next and
    // Find Previous take from the last search, while the box and its button always leave it off.
    const editor::TSearchOptions options{false, false, regex};
    if (text.isEmpty()) {
        // Nothing can match an empty text, here or after wrapping.
        memo->SetLastSearchText(text);
        ui::Inform(notFound);
        return;
    }
    // A hit ends here; on a miss the user is asked to wrap, and No leaves the selection as it was.
    if (Search(text, options, down)) return;
    if (ui::Confirm(wrapQuestion(down), ui::ConfirmButtons::YesNo) != QMessageBox::Yes) return;
    // Once wrapped, the whole document is searched; a second miss says the text was not found.
    if (!SearchFromTheEdge(text, options, down)) ui::Inform(notFound);
}

void TFindCommands::DoFindAction() {
    eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    // Tries the selection, then the last search text, then the box, then a single space, so the
    // find dialog never opens with an empty text.
    QString text = memo->SelectedText();
    if (text.isEmpty()) text = memo->LastSearchText();
    if (text.isEmpty()) text = cbFindText_->currentText();
    if (text.isEmpty()) text = QStringLiteral(" ");
    // The caret moves to the start of the document before the dialog opens.
    memo->CaretDocumentStart();
    memo->ShowFindDialog(text);
}

void TFindCommands::DoFindNextAction() {
    eSyntaxMemo* memo = documents_.CurrentMemo();
    // Does nothing in a document without lines.
    if (memo && memo->LineCount() > 0)
        DoFindSilent(memo->LastSearchText(), true, memo->LastSearchOptions().regex);
}

void TFindCommands::FindPrevious() {
    if (eSyntaxMemo* memo = documents_.CurrentMemo())
        DoFindSilent(memo->LastSearchText(), false, memo->LastSearchOptions().regex);
}

void TFindCommands::DoFindNextButtonClick() {
    eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    // An empty box leaves the memo's last search text in place; the button never searches with a
    // pattern.
    if (!cbFindText_->currentText().isEmpty()) memo->SetLastSearchText(cbFindText_->currentText());
    DoFindSilent(memo->LastSearchText(), true);
}

bool TFindCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbFindText_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Runs before the box itself handles Enter, since the filter passes the key on rather than
        // consuming it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) cbFindTextKeyDown();
    }
    return QObject::eventFilter(watched, event);  // the key goes on as it was
}

void TFindCommands::cbFindTextKeyDown() {
    const QString text = cbFindText_->currentText();
    // The box's insert policy is NoInsert, so the history entry is added here, then the same text
    // is put back in the edit.
    cbFindText_->addItem(text);
    cbFindText_->setEditText(text);
    eSyntaxMemo* memo = documents_.CurrentMemo();
    // Without a document only the history changes.
    if (!memo) return;
    // Focus goes to the document before the search, so the selected match shows there.
    memo->setFocus();
    DoFindSilent(text, true);
}

// ---- the replace dialog -------------------------------------------------------------

void TFindCommands::DoReplaceAction() { ReplaceDialog1()->Open(); }

void TFindCommands::DoOnReplaceFind() {
    const TReplaceDialog& d = *ReplaceDialog1();
    if (!documents_.CurrentMemo()) return;
    // Uses the dialog's own options and direction rather than the plain search of DoFindSilent.
    if (!Search(d.FindText(), d.Options(), d.Down())) ReplaceDialogMissed();
}

void TFindCommands::ReplaceDialogMissed() {
    TReplaceDialog& d = *ReplaceDialog1();
    // No closes the replace dialog; Yes searches the whole document once more in the dialog's
    // direction.
    if (ui::Confirm(wrapQuestion(d.Down()), ui::ConfirmButtons::YesNo) != QMessageBox::Yes) {
        d.close();
        return;
    }
    if (!SearchFromTheEdge(d.FindText(), d.Options(), d.Down())) ui::Inform(edgeReached(d.Down()));
}

void TFindCommands::DoOnReplace(bool replaceAll) {
    // Replace and ReplaceAll dereference the current memo, so both depend on this check.
    if (!documents_.CurrentMemo()) return;
    if (replaceAll)
        ReplaceAll();
    else
        Replace();
}

// Replaces the selection when it is a match (text the user selected otherwise is left
// alone), then goes on to the next one.
void TFindCommands::Replace() {
    eSyntaxMemo& memo = *documents_.CurrentMemo();
    const TReplaceDialog& d = *ReplaceDialog1();
    // The matcher is taken from a cache by text, options and whether the document is UTF-8.
    const auto matcher = editor::TTextMatcher::Cached(d.FindText(), d.Options(), memo.IsUtf8());
    editor::TMatch match;
    // Only a selection that is exactly a match is replaced.
    if (selectionMatch(memo, *matcher, &match)) {
        const int start = memo.SelectionStart();
        // The replacement is encoded into the document's bytes, expanded against the match with
        // the document's line break, then decoded before it replaces the selection.
        memo.ReplaceSelection(memo.Decode(matcher->Expand(
            memo.Encode(d.ReplaceText()), memo.CharacterPointer(), match, memo.LineBreak())));
        // Upwards the search goes on before the text just put in.
        if (!d.Down()) memo.SelectRange(start, 0);
    }
    // Always goes on to the next match, so on a selection that is no match Replace only finds.
    if (!Search(d.FindText(), d.Options(), d.Down())) ReplaceDialogMissed();
}

// The whole document, or the selection when asked and it spans lines.
void TFindCommands::ReplaceAll() {
    eSyntaxMemo& memo = *documents_.CurrentMemo();
    const TReplaceDialog& d = *ReplaceDialog1();
    const int start = memo.SelectionStart();
    const int end = memo.SelectionEnd();
    // Selection-only holds only when the dialog asks for it and the selection's start and end lie
    // on different lines; a selection within one line leaves the whole document to be replaced.
    const bool selectionOnly =
        d.SelectionOnly() && memo.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start) !=
                                 memo.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end);
    // Taken before replacing, so the change in length moves the selection's end: selecting 10..50
    // and growing the document by 6 reselects 10..56.
    const int length = memo.length();
    int replaced = 0;
    {
        // The wait cursor shows only while the replacing runs.
        ui::WaitCursor wait;
        replaced = memo.ReplaceAll(d.FindText(), d.ReplaceText(), d.Options(),
                                   selectionOnly ? start : 0, selectionOnly ? end : length);
    }
    // The selection stays around what it held.
    if (selectionOnly) memo.SelectRange(start, end + (memo.length() - length) - start);
    main_.SetStatusMessage(tr("Replaced %1 occurrences.").arg(replaced));
    marks_->KeepStatus();
}

}  // namespace find
