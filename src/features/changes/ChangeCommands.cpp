/*
 * Builds the window side of outside-change handling: it owns a TOutsideChanges, places a
 * TChangeBar above the documents, and adds an Undo Reload button to the status bar plus a
 * checkable View menu action for AskBeforeReload. The setting is read from the registry at Key()
 * before anything else uses it, and StoreAsking writes it back on each toggle. ShowUndo shows the
 * undo button only while the current memo can undo a reload, and runs after each reload and each
 * tab change.
 */
#include "features/changes/ChangeCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/OutsideChanges.h"
#include "documents/eSyntaxMemo.h"
#include "features/changes/ChangeBar.h"
#include "settings/SettingsStore.h"
#include "settings/eRegistry.h"
#include "ui/ActionRegistry.h"
#include "ui/MessageBoxes.h"

#include <QAction>
#include <QToolButton>

namespace changes {

namespace {

const char* const kAskValue = "AskBeforeReload";

}  // namespace

// The key is a backslash, then the common settings key, then "OutsideChanges".
QString TChangeCommands::Key() {
    return QStringLiteral("\\") + settings::kSettingsKey + QStringLiteral("OutsideChanges");
}

TChangeCommands::TChangeCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      changes_(new documents::TOutsideChanges(context.documents, context.window, this)) {
    {
        settings::eRegistry reg;
        // When the value is absent, the default that TOutsideChanges sets stays.
        if (reg.OpenKeyReadOnly(Key()) && reg.ValueExists(QLatin1String(kAskValue)))
            changes_->AskBeforeReload = reg.ReadInteger(QLatin1String(kAskValue)) != 0;
    }
    bar_ = new TChangeBar(documents_, *changes_);
    context.actions.PlaceWidget(bar_, ui::Place::AboveDocuments, 10);

    undoReload_ = new QToolButton;
    undoReload_->setObjectName(QStringLiteral("UndoReloadButton"));
    undoReload_->setText(tr("Undo Reload"));
    undoReload_->setToolTip(tr("Bring back the text as it was before the file was reloaded"));
    undoReload_->setAutoRaise(true);
    undoReload_->setFocusPolicy(Qt::NoFocus);
    // Hidden until ShowUndo finds a reload to undo in the current document.
    undoReload_->hide();
    context.actions.PlaceWidget(undoReload_, ui::Place::StatusBar, 10);
    connect(undoReload_, &QToolButton::clicked, this, [this] {
        if (documents::eSyntaxMemo* memo = documents_.CurrentMemo()) changes_->UndoReload(memo);
    });
    connect(changes_, &documents::TOutsideChanges::Reloaded, this, &TChangeCommands::ShowUndo);
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this,
            &TChangeCommands::ShowUndo);

    AskBeforeReloadAction =
        context.actions.Create("AskBeforeReloadAction", tr("&Ask Before Reloading Changed Files"));
    AskBeforeReloadAction->setCheckable(true);
    // Checked before toggled is connected, so setting the first state writes nothing back to the
    // registry.
    AskBeforeReloadAction->setChecked(changes_->AskBeforeReload);
    AskBeforeReloadAction->setStatusTip(
        tr("A document without edits whose file another program changed is asked about, "
           "not reloaded at once"));
    context.actions.Place(AskBeforeReloadAction, ui::Place::ViewMenu, 67);
    connect(AskBeforeReloadAction, &QAction::toggled, this, &TChangeCommands::StoreAsking);
}

void TChangeCommands::ShowUndo() {
    const documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    undoReload_->setVisible(memo && changes_->CanUndoReload(memo));
}

void TChangeCommands::StoreAsking(bool ask) {
    // Takes effect before storing, so the choice holds for this session even if the registry write
    // fails.
    changes_->AskBeforeReload = ask;
    try {
        settings::eRegistry reg;
        if (!reg.OpenKey(Key(), true)) throw settings::ERegistryException("Error opening key");
        reg.WriteBool(QLatin1String(kAskValue), ask);
        reg.CloseKey();
    } catch (const platform::Error& e) {
        // Errors that surface as platform::Error show a box; the action stays checked as the user
        // left it.
        ui::ShowError(tr("The setting could not be stored"), e.message());
    }
}

}  // namespace changes
