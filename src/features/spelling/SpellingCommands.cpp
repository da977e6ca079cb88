/*
 * Creates the Spelling, Thesaurus, Spelling Options and spell-as-you-type actions, places them in
 * the Edit and View menus and the document popup, and drives one checker shared by all of them and
 * by live spelling. Spelling and the thesaurus each build a parser over the current editor and
 * hand it over. The checker's configuration is read only once, either by the first command or by
 * live spelling through a callback. During a spelling run the checker can change the document's
 * auto-replace list through a callback that exists only for that run.
 */
#include "features/spelling/SpellingCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "features/spelling/AddictSpell.h"
#include "features/spelling/LiveSpelling.h"
#include "features/spelling/SpellDialog.h"
#include "features/spelling/SyntaxMemoSpellParser.h"
#include "features/spelling/Thesaurus.h"
#include "features/spelling/WordScan.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

#include "editor/CodeStore.h"

#include <QAction>
#include <QFile>

#include <algorithm>

namespace spelling {

namespace {

// Auto-Correct keeps its pairs in the documents' auto-replace list, which corrects the
// word whenever it is typed again; the list is stored at once.
std::optional<QString> SetAutoReplace(documents::eSyntaxMemo& memo, const QString& word,
                                      const std::optional<QString>& text) {
    editor::TCodeStore& store = memo.AutoReplace();
    const QString& file = memo.AutoRepStorage;
    // Never write a list that was not read first over the stored one.
    if (!file.isEmpty() && QFile::exists(file)) store.ReloadIfChanged(file);
    // Names are compared exactly, so case matters: "Teh" and "teh" are separate entries.
    QList<editor::TCodeEntry>& entries = store.Entries();
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const editor::TCodeEntry& e) { return e.Name == word; });
    // The old text is returned, or an empty optional when the word had no entry.
    std::optional<QString> before;
    // A text replaces the entry's text, and no text removes the entry. A missing word with no text
    // changes nothing, but the list is still saved below.
    if (it != entries.end()) {
        before = it->Text;
        if (text)
            it->Text = *text;
        else
            entries.erase(it);
    } else if (text) {
        // New entries are always filed with the literal second field "Auto-Correct".
        entries.append({word, QStringLiteral("Auto-Correct"), *text});
    }
    // With no storage path the change stays in memory only.
    if (!file.isEmpty()) store.SaveToFile(file);
    return before;
}

}  // namespace

TSpellingCommands::TSpellingCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents), checker_(new TAddictSpell(this)) {
    ui::TActionRegistry& actions = context.actions;
    SpellAction = actions.Create("SpellAction", tr("&Spelling..."), QKeySequence(Qt::Key_F7));
    SpellAction->setToolTip(tr("Spelling"));
    ThesaurusAction = actions.Create("ThesaurusAction", tr("T&hesaurus..."),
                                     QKeySequence(Qt::SHIFT | Qt::Key_F7));
    SpellOptionsAction = actions.Create("SpellOptionsAction", tr("Spelling &Options..."));
    SpellAsYouTypeAction =
        actions.Create("SpellAsYouTypeAction", tr("Check Spelling as You &Type"));
    SpellAsYouTypeAction->setCheckable(true);
    SpellAsYouTypeAction->setChecked(true);
    actions.Place(SpellAction, ui::Place::EditMenu, 300, true);
    actions.Place(ThesaurusAction, ui::Place::EditMenu, 310);
    actions.Place(SpellOptionsAction, ui::Place::EditMenu, 320);
    actions.Place(SpellAsYouTypeAction, ui::Place::ViewMenu, 65);
    actions.Place(SpellAction, ui::Place::DocPopup, 80, true);
    actions.Place(ThesaurusAction, ui::Place::DocPopup, 90);
    connect(SpellAction, &QAction::triggered, this, &TSpellingCommands::DoSpellAction);
    connect(ThesaurusAction, &QAction::triggered, this, &TSpellingCommands::DoThesaurusAction);
    connect(SpellOptionsAction, &QAction::triggered, this, &TSpellingCommands::DoSpellOptions);

    // Live spelling gets its own route to the once-only configuration read, so it can start before
    // any command has run.
    live_ = new TLiveSpelling(
        *checker_, documents_, [this] { ReadConfiguration(); }, this);
    documents::IMainWindow* window = &context.window;
    live_->SetDocumentPopup([window] { return window->DocumentPopup(); });
    // The choice is kept with the spelling configuration, read with it.
    SpellAsYouTypeAction->setChecked(TAddictSpell::StoredAsYouType());
    // The state loaded from storage is applied before the toggled connection below, so loading it
    // never writes it straight back.
    live_->SetEnabled(SpellAsYouTypeAction->isChecked());
    // Each later toggle switches live checking, updates the checker's flag and stores it. A failed
    // store is only logged, and the action stays toggled.
    connect(SpellAsYouTypeAction, &QAction::toggled, this, [this](bool on) {
        live_->SetEnabled(on);
        checker_->AsYouType = on;
        try {
            checker_->StoreAsYouType();
        } catch (const platform::Error& e) {
            qCWarning(lcFeatures) << "spelling:" << e.message();
        }
    });
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this,
            &TSpellingCommands::Update);
    Update();
}

TSpellingCommands::~TSpellingCommands() {
    // Its worker asks the checker: it goes first.
    delete live_;
}

// Runs at construction and on every change of current tab. Options stays enabled even with no
// document open.
void TSpellingCommands::Update() {
    const bool open = documents_.CurrentMemo() != nullptr;
    SpellAction->setEnabled(open);
    ThesaurusAction->setEnabled(open);
}

void TSpellingCommands::ReadConfiguration() {
    // The flag is set before reading, so a read that throws is still never tried a second time.
    if (configured_) return;
    configured_ = true;
    checker_->ReadConfiguration();
}

// Dictionaries are loaded on first use under a wait cursor. The result reports whether a main
// dictionary is present.
bool TSpellingCommands::Configure() {
    ReadConfiguration();
    if (!checker_->Loaded()) {
        ui::WaitCursor wait;
        checker_->LoadDictionaries();
    }
    return checker_->HasMainDictionary();
}

void TSpellingCommands::DoSpellOptions() {
    try {
        Configure();
        // The dialog's parent is the current memo, which is null when no document is open.
        TSpellConfigDialog config(*checker_, documents_.CurrentMemo());
        ui::Dialogs::instance().exec(config);
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "Spelling options failed:" << e.what();
    }
}

void TSpellingCommands::DoSpellAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    checker_->WaitForCompletion = true;
    SetSpellCheckInProgress(true);
    try {
        Configure();
        auto parser = std::make_unique<TSyntaxMemoSpellParser>(memo);
        // In code only the comments and strings are prose.
        parser->SetProseStyles(ProseStylesOf(memo->lexer()));
        // With a selection, the walk runs from the word at its start to its end. StartAtCaret must
        // come first because LimitToSelection reuses the start it set. Without a selection, the
        // parser keeps the range its constructor set, which ends at the end of the text.
        if (memo->SelectionEnd() > memo->SelectionStart()) {
            parser->StartAtCaret();
            parser->LimitToSelection();
        }
        // The callback captures the memo pointer, so it is only valid for this run.
        checker_->AutoCorrect = [memo](const QString& word, const std::optional<QString>& text) {
            return SetAutoReplace(*memo, word, text);
        };
        checker_->CheckParser(std::move(parser));
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "Spelling failed:" << e.what();
    }
    // The callback is cleared whether the check returned or threw, so no later run can reach this
    // memo.
    checker_->AutoCorrect = nullptr;
    SetSpellCheckInProgress(false);
}

void TSpellingCommands::DoThesaurusAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    try {
        TThesaurus thesaurus(this);
        thesaurus.DialogCaption = tr("Thesaurus Lookup:");
        thesaurus.StayOnTop = true;
        thesaurus.DoubleClicks = false;
        // Load needs this file to exist together with the same name plus ".idx".
        thesaurus.FileName = platform::Paths::ProgramFolder() + "ADDIC.Thr";
        thesaurus.UseAppDir = true;
        if (memo->CaretLine() == 1 && memo->CaretColumn() == 1) memo->CaretCharRight();
        // Qt keeps a selection visible while a dialog has the focus; nothing to switch.
        auto parser = std::make_unique<TSyntaxMemoSpellParser>(memo);
        // The thesaurus splits words on letters only, not on the checker's configurable word
        // characters.
        parser->SetWordChars(TAddictSpell::LetterChars());
        thesaurus.LookupParser(std::move(parser));
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "Thesaurus failed:" << e.what();
    }
}

}  // namespace spelling
