/*
 * Creates the gutter, right-margin and word-wrap toggles and the customise commands, placing them
 * in the View menu, the toolbar and the document popup. Each toggle handler reads the current
 * document's option and sets its opposite through SetOption. SyncViewActions re-reads all three
 * options whenever the current document or its state changes. The right-margin toggle also writes
 * RightMarginShown on every change of its check; that setting is what new documents get and what
 * the toggle shows with no document open.
 */
#include "features/view/ViewCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>

namespace view {

using documents::TDocumentTabs;
using editor::smoShowGutter;
using editor::smoShowRMargin;
using editor::smoWordWrap;
using ui::Place;

TViewCommands::TViewCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      window_(context.window),
      settings_(context.settings) {
    ui::TActionRegistry& actions = context.actions;
    GutterAction = actions.Create("GutterAction", tr("G&utter"));
    GutterAction->setToolTip(tr("Toggle Gutter"));
    RMarginAction = actions.Create("RMarginAction", tr("&Right Margin"));
    RMarginAction->setToolTip(tr("Toggle Right Margin"));
    WordWrapAction = actions.Create("WordWrapAction", tr("&Word Wrap"));
    WordWrapAction->setToolTip(tr("Toggle Word Wrap"));
    ViewOptionsAction = actions.Create("ViewOptionsAction", tr("Customi&ze..."));
    ViewOptionsAction->setToolTip(tr("Customize"));
    ViewOptionsAction->setStatusTip(tr("Customize Document"));
    PageSetupAction = actions.Create("PageSetupAction", tr("Page &Setup..."));
    // All three start checked; the closing UpdateActions replaces this with the current document's
    // state.
    for (QAction* a : {GutterAction, RMarginAction, WordWrapAction}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    actions.Place(GutterAction, Place::ViewMenu, 10);
    actions.Place(RMarginAction, Place::ViewMenu, 20);
    actions.Place(WordWrapAction, Place::ViewMenu, 30);
    actions.Place(ViewOptionsAction, Place::ViewMenu, 100, true);
    actions.Place(GutterAction, Place::ToolBar, 100, false, QStringLiteral("buttonGutter"));
    actions.Place(RMarginAction, Place::ToolBar, 110, false, QStringLiteral("buttonRMargin"));
    actions.Place(WordWrapAction, Place::ToolBar, 120, false, QStringLiteral("buttonWordWrap"));
    actions.Place(ViewOptionsAction, Place::DocPopup, 100, true);

    connect(GutterAction, &QAction::triggered, this, &TViewCommands::GutterActionExecute);
    connect(RMarginAction, &QAction::triggered, this, &TViewCommands::DoRMarginAction);
    connect(WordWrapAction, &QAction::triggered, this, &TViewCommands::WordWrap1Click);
    connect(ViewOptionsAction, &QAction::triggered, this, &TViewCommands::DoCustomize);
    // Page Setup opens the same customise dialog; it is created here but placed nowhere.
    connect(PageSetupAction, &QAction::triggered, this, &TViewCommands::DoCustomize);
    // New documents take the right margin that the toggle shows.
    connect(RMarginAction, &QAction::toggled, this,
            [this](bool shown) { settings_.RightMarginShown = shown; });
    connect(&documents_, &TDocumentTabs::CurrentChanged, this, &TViewCommands::UpdateActions);
    connect(&documents_, &TDocumentTabs::CurrentStateChanged, this,
            &TViewCommands::SyncViewActions);
    UpdateActions();
}

void TViewCommands::UpdateActions() {
    const bool d = documents_.CurrentMemo() != nullptr;
    for (QAction* a :
         {GutterAction, RMarginAction, WordWrapAction, ViewOptionsAction, PageSetupAction})
        a->setEnabled(d);
    SyncViewActions();
}

void TViewCommands::GutterActionExecute() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // With no document the toggle is simply left checked.
    bool wasHidden = true;
    if (memo) {
        wasHidden = !(memo->Options() & smoShowGutter);
        try {
            memo->SetOption(smoShowGutter, wasHidden);
        } catch (const platform::Error& e) {
            window_.ShowError(e.message());
        }
    }
    // The check follows the requested state whether or not SetOption threw.
    GutterAction->setChecked(wasHidden);
}

void TViewCommands::DoRMarginAction() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    // Works from the document's option rather than the action's check, which the trigger has
    // already flipped.
    const bool shown = !(memo->Options() & smoShowRMargin);
    RMarginAction->setChecked(shown);
    memo->SetOption(smoShowRMargin, shown);
}

void TViewCommands::WordWrap1Click() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    // The check is left as the trigger flipped it; SyncViewActions sets it again on the next state
    // change.
    memo->SetOption(smoWordWrap, !(memo->Options() & smoWordWrap));
}

void TViewCommands::DoCustomize() {
    try {
        if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) memo->Customize();
        // Re-reads the options because the dialog may have changed any of them; any std::exception
        // is only logged.
        SyncViewActions();
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "customise failed:" << e.what();
    }
}

void TViewCommands::SyncViewActions() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) {
        // Without a document the margin toggle shows what new documents will get.
        RMarginAction->setChecked(settings_.RightMarginShown);
        return;
    }
    // Each masked option converts to bool for setChecked.
    RMarginAction->setChecked(memo->Options() & smoShowRMargin);
    GutterAction->setChecked(memo->Options() & smoShowGutter);
    WordWrapAction->setChecked(memo->Options() & smoWordWrap);
}

}  // namespace view
