/*
 * Creates the File actions through the shared registry, places them in the File menu, the toolbar
 * and the tabs' popup, and connects each to a handler that passes the work to the document tabs,
 * the file dialogs or the main window. Enabling follows the documents: the tabs' current, modified
 * and renamed signals rerun UpdateActions, which enables Close, Close All and Save As whenever a
 * document is current, Save only for a modified writable one, and Revert as RevertActionUpdate
 * decides. Clicks in the two recent lists arrive through their ItemClicked signals.
 */
#include "features/file/FileCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/FeatureContext.h"
#include "documents/MRUFileList.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "features/file/FileDialogs.h"
#include "platform/Paths.h"
#include "ui/ActionRegistry.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QMenu>

namespace file {

using documents::TDocumentTabs;
using ui::Place;

TFileCommands::TFileCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      window_(context.window),
      dialogs_(new TFileDialogs(context.documents, context.settings, this)) {
    ui::TActionRegistry& actions = context.actions;
    FileNewAction = actions.Create("FileNewAction", tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    FileOpenAction =
        actions.Create("FileOpenAction", tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    FileCloseAction =
        actions.Create("FileCloseAction", tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    CloseAllAction = actions.Create("CloseAllAction", tr("C&lose All"),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    FileSaveAction =
        actions.Create("FileSaveAction", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAsAction =
        actions.Create("FileSaveAsAction", tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    RevertAction = actions.Create("RevertAction", tr("&Revert"));
    // The keys every Linux editor knows, beside the program's own.
    FileCloseAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
    FileSaveAsAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    FileNewAction->setToolTip(tr("New"));
    FileOpenAction->setToolTip(tr("Open"));
    FileSaveAction->setToolTip(tr("Save"));

    MRUFileList1 = new QMenu(tr("Recent &Files"));
    MRUFileList1->setObjectName(QStringLiteral("MRUFileList1"));
    documents_.RecentFiles()->AttachMenu(MRUFileList1);

    actions.Place(FileNewAction, Place::FileMenu, 10);
    actions.Place(FileOpenAction, Place::FileMenu, 20);
    actions.Place(FileCloseAction, Place::FileMenu, 30);
    actions.Place(CloseAllAction, Place::FileMenu, 40);
    actions.Place(FileSaveAction, Place::FileMenu, 50, true);
    actions.Place(FileSaveAsAction, Place::FileMenu, 60);
    actions.Place(RevertAction, Place::FileMenu, 70);
    actions.PlaceMenu(MRUFileList1, Place::FileMenu, 100, true);
    actions.Place(FileNewAction, Place::ToolBar, 10);
    actions.Place(FileOpenAction, Place::ToolBar, 20);
    actions.Place(FileSaveAction, Place::ToolBar, 30);
    actions.Place(FileSaveAction, Place::TabsPopup, 10);
    actions.Place(FileSaveAsAction, Place::TabsPopup, 20);
    actions.Place(FileCloseAction, Place::TabsPopup, 30);

    connect(FileNewAction, &QAction::triggered, this, &TFileCommands::New1Click);
    connect(FileOpenAction, &QAction::triggered, this, &TFileCommands::Open1Click);
    connect(FileSaveAction, &QAction::triggered, this, &TFileCommands::Save1Click);
    connect(FileSaveAsAction, &QAction::triggered, this, &TFileCommands::Saveas1Click);
    connect(FileCloseAction, &QAction::triggered, this, &TFileCommands::Close1Click);
    connect(CloseAllAction, &QAction::triggered, this, &TFileCommands::DoCloseAll);
    // A lambda, since DoRevertAction takes the action it turns off.
    connect(RevertAction, &QAction::triggered, this, [this] { DoRevertAction(RevertAction); });
    connect(documents_.RecentFiles(), &documents::TMRUFileList::ItemClicked, this,
            &TFileCommands::MRUFileList1MRUItemClick);
    connect(documents_.RecentFolders(), &documents::TMRUFileList::ItemClicked, this,
            &TFileCommands::MRUFileList2MRUItemClick);

    // Each of these can change what the current document allows, so all rerun UpdateActions.
    for (auto signal :
         {&TDocumentTabs::CurrentChanged, &TDocumentTabs::ModifiedChanged, &TDocumentTabs::Renamed})
        connect(&documents_, signal, this, &TFileCommands::UpdateActions);
    // A new action starts enabled, and RevertActionUpdate leaves the action as it finds it for an
    // unmodified document, so Revert is turned off here first.
    RevertAction->setEnabled(false);
    UpdateActions();
}

// The recent-files menu was made without a parent, so it is deleted here.
TFileCommands::~TFileCommands() { delete MRUFileList1; }

void TFileCommands::UpdateActions() {
    const bool d = documents_.CurrentMemo() != nullptr;
    for (QAction* action : {FileCloseAction, CloseAllAction, FileSaveAsAction})
        action->setEnabled(d);
    FileSaveActionUpdate(FileSaveAction);
    RevertActionUpdate(RevertAction);
}

void TFileCommands::New1Click() { documents_.NewDocument(); }

void TFileCommands::Open1Click() {
    // A cancelled dialog gives an empty list and opens nothing; several chosen files open one
    // after another.
    for (const QString& file : dialogs_->ExecuteOpenDialog()) documents_.OpenDocument(file);
}

void TFileCommands::MRUFileList1MRUItemClick(const QString& fileName) {
    QString why;
    // Nothing is said, and the entry stays in the list, when the file opened or failed without a
    // reason; otherwise the reason and a notice are shown and the entry is dropped from the recent
    // files.
    if (documents_.OpenDocument(fileName, &why) || why.isEmpty()) return;
    ui::ShowError(why);
    ui::Inform(
        QStringLiteral("File \"%1\" could not be opened. The file could be corrupted or missing.")
            .arg(fileName));
    documents_.RecentFiles()->Remove(fileName);
}

void TFileCommands::MRUFileList2MRUItemClick(const QString& fileName) {
    try {
        // The folder part of the entry is added to the recent folders before the explorer shows
        // it; an exception from either is only logged.
        documents_.RecentFolders()->Add(platform::Paths::ExtractFilePath(fileName));
        window_.SelectExplorerFolder(fileName);
    } catch (const std::exception& e) {
        qCWarning(lcDocuments) << "recent folder" << fileName << "not shown:" << e.what();
    }
}

void TFileCommands::Save1Click() { TDocumentTabs::ReportSaveFailure(documents_.SaveCurrent()); }

void TFileCommands::Saveas1Click() { TDocumentTabs::ReportSaveFailure(documents_.SaveCurrentAs()); }

void TFileCommands::Close1Click() {
    // Close acts on the current tab's index, and only when it holds a document.
    if (documents_.CurrentMemo()) documents_.CloseDocument(documents_.CurrentIndex());
}

void TFileCommands::DoCloseAll() {
    // The wait cursor lasts until the return, while every document is closed.
    ui::WaitCursor wait;
    documents_.CloseAllDocuments();
}

void TFileCommands::DoRevertAction(QAction* revert) {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    try {
        memo->Revert();
        // After a revert the document is unmodified, so Revert stays off until it is modified
        // again; on failure it stays on.
        revert->setEnabled(false);
        documents_.SayWhatLoadingSwitchedOff(memo);
    } catch (const std::exception& e) {
        qCWarning(lcDocuments) << "revert of" << memo->FileName << "failed:" << e.what();
        ui::ShowError(QStringLiteral("Revert Failed"));
    }
}

void TFileCommands::FileSaveActionUpdate(QAction* save) {
    const documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // A modified document that is read-only still leaves Save disabled.
    save->setEnabled(memo && memo->Modified() && !memo->ReadOnly);
}

void TFileCommands::RevertActionUpdate(QAction* revert) {
    const documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // No document disables Revert and a modified one enables it; an unmodified one leaves it as it
    // was, which is how a revert's disabling lasts.
    if (!memo) {
        revert->setEnabled(false);
    } else if (memo->Modified()) {
        revert->setEnabled(true);
    }
}

}  // namespace file
