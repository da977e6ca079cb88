/*
 * Opens the options dialog from the Options action and, when it is accepted, copies its values
 * back into the settings and passes the changes on. The settings are copied into the dialog's
 * properties before it is shown. After OK, a changed default folder is signalled and a changed
 * right margin is pushed to each open document. Auto-save listeners are then signalled, the
 * file-type associations are reloaded and the desktop is notified. Restore Defaults and Clear
 * History reach the settings and the recent-file lists through callbacks that the dialog calls
 * while it is open.
 */
#include "features/options/OptionsCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MRUFileList.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "features/options/OptionsDialog.h"
#include "features/options/PreferencesPage.h"
#include "features/options/ShellRegistration.h"
#include "features/workspaces/WorkSpaces.h"
#include "filetypes/Associations.h"
#include "filetypes/FileAssoc.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/ActionRegistry.h"
#include "ui/MessageBoxes.h"

#include <QAction>
#include <QDialog>
#include <QWidget>

#include <cmath>

namespace options {

// A fresh store opens the program's workspace file on every call, so the dialog lists the names as
// they are saved at that moment.
QStringList ReadWorkSpaceNames() {
    workspaces::TWorkSpaces store;
    store.OpenFile(workspaces::TWorkSpaces::ProgramFile());
    QStringList names;
    store.GetWorkSpaceNames(names);
    return names;
}

TOptionsCommands::TOptionsCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      GetWorkSpaceNames(ReadWorkSpaceNames),
      documents_(context.documents),
      window_(context.window),
      settings_(context.settings) {
    RegisterDocumentType();
    OptionsAction = context.actions.Create("OptionsAction", tr("Optio&ns..."));
    OptionsAction->setToolTip(tr("Set Scrivlet Options"));
    OptionsAction->setStatusTip(tr("Set Scrivlet Options"));
    context.actions.Place(OptionsAction, ui::Place::ViewMenu, 110);
    context.actions.Place(OptionsAction, ui::Place::DocPopup, 110);
    connect(OptionsAction, &QAction::triggered, this, &TOptionsCommands::DoShowOptions);
}

// This is null when the parent is not a widget; Restore Defaults checks for that before it uses
// the window.
QWidget* TOptionsCommands::Window() const { return qobject_cast<QWidget*>(parent()); }

void TOptionsCommands::DoShowOptions() {
    TFormOptions dialog(Window());
    dialog.setExtOpt(settings_.pDefaultFileExt);
    dialog.setStartOpt(settings_.pStartOption);
    dialog.setAutoOpenWS(settings_.AutoOpenWorkspace);
    dialog.setDefFolder(settings_.pDefaultFolder());
    dialog.setSaveWS(settings_.pSaveWorkSpace);
    dialog.setSaveWSName(settings_.ExitWorkspace);
    dialog.setAutoSave(settings_.AutoSaveOn);
    // Whole minutes, a half going to the even neighbour.
    dialog.setAutoSaveInterval(int(std::nearbyint(settings_.pBackUpInterval / 60000.0)));
    dialog.setAutoBackup(settings_.AutoBackup);
    dialog.setVersions(settings_.BackupMax);
    dialog.setKeepUndos(settings_.pKeepUndos);
    dialog.setRightMarginColumn(settings_.RightMarginColumn);
    dialog.OnClearHistory = [this] {
        documents::ClearHistory(*documents_.RecentFiles(), *documents_.RecentFolders());
    };
    dialog.OnRestoreDefaults = [this] {
        // A failure in either step is shown as an error, and the dialog stays open.
        try {
            if (QWidget* window = Window()) settings::RestoreDefaults(settings_, *window);
            // The settings key held the association list too: a new profile's list again.
            filetypes::StoreUsualAssociations();
        } catch (const platform::Error& e) {
            ui::ShowError(e.message());
        }
    };
    dialog.DefaultsTab->PickFolder = window_.Services().PickFolder;
    // With no workspace-name provider, both workspace lists stay empty.
    dialog.setWorkSpaces(GetWorkSpaceNames ? GetWorkSpaceNames() : QStringList());
    if (OnDialogFilled) OnDialogFilled(dialog);

    // On Cancel no setting is written back, and nothing below runs.
    if (dialog.ShowModal() != QDialog::Accepted) return;

    const QString folder = dialog.defFolder();
    // The dialog's folder carries a trailing "/" unless it is empty. The signal sends the value as
    // the settings return it after SetDefaultFolder.
    if (folder != settings_.pDefaultFolder()) {
        settings_.SetDefaultFolder(folder);
        emit documents_.DefaultFolderChanged(settings_.pDefaultFolder());
    }
    settings_.pDefaultFileExt = dialog.extOpt();
    settings_.pStartOption = dialog.startOpt();
    settings_.pSaveWorkSpace = dialog.saveWS();
    settings_.pKeepUndos = dialog.KeepUndos();
    // Minutes go back to milliseconds, so 2 becomes 120000. A stored 90000 therefore comes back as
    // 120000 after OK, even if the field was never touched.
    settings_.pBackUpInterval = dialog.AutoSaveInterval() * 60000;
    settings_.AutoSaveOn = dialog.AutoSave();
    settings_.AutoBackup = dialog.AutoBackup();
    settings_.ExitWorkspace = dialog.saveWSName();
    settings_.AutoOpenWorkspace = dialog.AutoOpenWS();
    settings_.BackupMax = dialog.Versions();
    // Only a changed column is pushed to the open documents; an unchanged one leaves them as they
    // are.
    if (dialog.rightMarginColumn() != settings_.RightMarginColumn) {
        settings_.RightMarginColumn = dialog.rightMarginColumn();
        for (documents::eSyntaxMemo* memo : documents_.Documents())
            memo->SetRightMargin(settings_.RightMarginColumn);
    }
    emit documents_.AutoSaveSettingsChanged();
    // With no file-type table the reload is skipped. A reload error is shown, but the settings
    // above are already stored.
    if (filetypes::FileTypeAssociations* types = documents_.FileTypes()) {
        try {
            types->ReloadAssociations();
        } catch (const platform::Error& e) {
            ui::ShowError(e.message());
        }
    }
    // The desktop is notified even when the reload failed or was skipped.
    desktop::NotifyAssociationsChanged();
}

}  // namespace options
