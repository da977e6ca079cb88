#include "features/spelling/SpellingCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/spelling/AddictSpell.h"
#include "features/spelling/SyntaxMemoSpellParser.h"
#include "features/spelling/Thesaurus.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "ui/ActionRegistry.h"
#include "ui/WaitCursor.h"

#include <QAction>

namespace spelling {

TSpellingCommands::TSpellingCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents), checker_(new TAddictSpell(this)) {
    ui::TActionRegistry& actions = context.actions;
    SpellAction = actions.Create("SpellAction", tr("&Spelling..."), QKeySequence(Qt::Key_F7));
    SpellAction->setToolTip(tr("Spelling"));
    ThesaurusAction = actions.Create("ThesaurusAction", tr("&Thesaurus..."),
                                     QKeySequence(Qt::SHIFT | Qt::Key_F7));
    actions.Place(SpellAction, ui::Place::EditMenu, 300, true);
    actions.Place(ThesaurusAction, ui::Place::EditMenu, 310);
    actions.Place(SpellAction, ui::Place::DocPopup, 300, true);
    actions.Place(ThesaurusAction, ui::Place::DocPopup, 310);
    connect(SpellAction, &QAction::triggered, this, &TSpellingCommands::DoSpellAction);
    connect(ThesaurusAction, &QAction::triggered, this, &TSpellingCommands::DoThesaurusAction);
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this,
            &TSpellingCommands::Update);
    Update();
}

void TSpellingCommands::Update() {
    const bool open = documents_.CurrentMemo() != nullptr;
    SpellAction->setEnabled(open);
    ThesaurusAction->setEnabled(open);
}

void TSpellingCommands::DoSpellAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    checker_->WaitForCompletion = true;
    SetSpellCheckInProgress(true);
    try {
        if (!configured_) {
            ui::WaitCursor wait;
            checker_->LoadConfiguration();
            configured_ = true;
        }
        auto parser = std::make_unique<TSyntaxMemoSpellParser>(memo);
        if (memo->SelectionEnd() > memo->SelectionStart()) {
            parser->StartAtCaret();
            parser->LimitToSelection();
        }
        checker_->CheckParser(std::move(parser));
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "Spelling failed:" << e.what();
    }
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
        thesaurus.FileName = platform::Paths::ProgramFolder() + "ADDIC.Thr";
        thesaurus.UseAppDir = true;
        if (memo->CaretLine() == 1 && memo->CaretColumn() == 1) memo->CaretCharRight();
        // Qt keeps a selection visible while a dialog has the focus; nothing to switch.
        auto parser = std::make_unique<TSyntaxMemoSpellParser>(memo);
        parser->SetWordChars(TAddictSpell::LetterChars());
        thesaurus.LookupParser(std::move(parser));
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "Thesaurus failed:" << e.what();
    }
}

}  // namespace spelling
