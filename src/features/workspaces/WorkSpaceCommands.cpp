/*
 * Builds the workspaces organizer page and the actions that act on it, and routes each command to
 * the TWorkSpaceView that owns the store and the tree. Window events drive the lifetime:
 * PanelsReady loads the program's workspace file, Started may open the auto-open workspace, and
 * Closing saves the open files into the exit workspace. Store calls run through Guarded, so an
 * error thrown by a command becomes a message in the main window instead of propagating further.
 * UpdateActions recomputes the two File-menu actions whenever the tree or the current document
 * changes.
 */
#include "features/workspaces/WorkSpaceCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "features/workspaces/WorkSpaceDialogs.h"
#include "features/workspaces/WorkSpaceView.h"
#include "features/workspaces/WorkSpaces.h"
#include "features/workspaces/WorkspaceTree.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/Progress.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QVBoxLayout>

namespace workspaces {

using documents::TDocumentTabs;
using ui::Place;

namespace {

// Prefers the message a platform::Error carries; any other exception falls back to its what()
// text, read as UTF-8.
QString Reason(const std::exception& e) {
    if (auto* error = dynamic_cast<const platform::Error*>(&e)) return error->message();
    return QString::fromUtf8(e.what());
}

}  // namespace

TWorkSpaceCommands::TWorkSpaceCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      window_(context.window),
      settings_(context.settings) {
    // Created without a parent: PlaceWidget below hands it to the window, and the destructor
    // deletes it only if that never happened.
    pageWorkSpaces = new QWidget;
    pageWorkSpaces->setObjectName(QStringLiteral("pageWorkSpaces"));
    pageWorkSpaces->setWindowIcon(ui::Picture(36));
    pageWorkSpaces->setWindowTitle(tr("Workspaces"));
    auto* layout = new QVBoxLayout(pageWorkSpaces);
    layout->setContentsMargins(1, 1, 1, 1);
    tree_ = new TWorkSpaceTree(pageWorkSpaces);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    tree_->setIndentation(19);
    tree_->setRootIsDecorated(true);
    tree_->setDragEnabled(true);
    tree_->setAcceptDrops(true);
    tree_->setDropIndicatorShown(false);
    tree_->setDragDropMode(QAbstractItemView::DragDrop);
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree_->setExpandsOnDoubleClick(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tree_);
    // The view owns the store and hooks itself into the tree's edit and drag callbacks, so it must
    // exist before the signals below are connected.
    view_ = new TWorkSpaceView(tree_, this);

    // These seven actions live only in the tree's pop-up menu; WSTreePopupPopup decides which of
    // them show for the pressed node.
    ui::TActionRegistry& actions = context.actions;
    auto local = [&](const char* name, const QString& caption) {
        return actions.Create(name, caption, {}, false);
    };
    WSmnuNewWS = local("WSmnuNewWS", tr("&New Workspace"));
    WSOpenWSAction = local("WSOpenWSAction", tr("&Open Workspace"));
    WSDeleteWSAction = local("WSDeleteWSAction", tr("&Delete Workspace"));
    WSOpenDocAction = local("WSOpenDocAction", tr("O&pen"));
    WSRenameWSAction = local("WSRenameWSAction", tr("&Rename"));
    WSRefreshAction = local("WSRefreshAction", tr("Re&fresh"));
    WSRemoveFromWSAction = local("WSRemoveFromWSAction", tr("Re&move"));
    WSRemoveFromWSAction->setToolTip(tr("Remove from Workspace"));
    WSTreePopup = new QMenu(pageWorkSpaces);
    WSTreePopup->setObjectName(QStringLiteral("WSTreePopup"));
    WSTreePopup->addAction(WSmnuNewWS);
    WSTreePopup->addAction(WSOpenWSAction);
    WSTreePopup->addAction(WSDeleteWSAction);
    WSTreePopup->addAction(WSOpenDocAction);
    WSSeperator = WSTreePopup->addSeparator();
    WSTreePopup->addAction(WSRenameWSAction);
    WSTreePopup->addAction(WSRefreshAction);
    WSTreePopup->addAction(WSRemoveFromWSAction);

    SaveWorkspaceAction = actions.Create("SaveWorkspaceAction", tr("Save &Workspace..."));
    SaveWorkspaceAction->setToolTip(tr("Save Workspace"));
    RestoreWorkspaceAction = actions.Create("RestoreWorkspaceAction", tr("Open Wor&kspace..."));
    RestoreWorkspaceAction->setToolTip(tr("Restore Workspace"));
    actions.Place(SaveWorkspaceAction, Place::FileMenu, 80, true);
    actions.Place(RestoreWorkspaceAction, Place::FileMenu, 90);
    actions.PlaceWidget(pageWorkSpaces, Place::OrganizerPage, 20);

    connect(WSmnuNewWS, &QAction::triggered, this, &TWorkSpaceCommands::WSmnuNewWSClick);
    connect(WSOpenWSAction, &QAction::triggered, this, &TWorkSpaceCommands::DoWSOpenWS);
    connect(WSDeleteWSAction, &QAction::triggered, this, &TWorkSpaceCommands::DoWSDeleteWS);
    connect(WSOpenDocAction, &QAction::triggered, this, &TWorkSpaceCommands::DoWSOpenDoc);
    connect(WSRenameWSAction, &QAction::triggered, this, &TWorkSpaceCommands::DoRenameWorkSpace);
    connect(WSRefreshAction, &QAction::triggered, this,
            &TWorkSpaceCommands::WSRefreshActionExecute);
    connect(WSRemoveFromWSAction, &QAction::triggered, this, &TWorkSpaceCommands::DoWSRemovefromWS);
    connect(SaveWorkspaceAction, &QAction::triggered, this, &TWorkSpaceCommands::DoSaveWorkspace);
    connect(RestoreWorkspaceAction, &QAction::triggered, this,
            &TWorkSpaceCommands::DoRestoreWorkspace);
    // Visibility is set for the selected node before the menu opens; the position arrives in
    // viewport coordinates, hence the mapping through viewport().
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        WSTreePopupPopup();
        WSTreePopup->popup(tree_->viewport()->mapToGlobal(pos));
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &TWorkSpaceCommands::TreeView1DblClick);
    // Both sources change what the File-menu actions depend on: whether workspaces exist and
    // whether a document is current.
    connect(view_, &TWorkSpaceView::Changed, this, &TWorkSpaceCommands::UpdateActions);
    connect(&documents_, &TDocumentTabs::CurrentChanged, this, &TWorkSpaceCommands::UpdateActions);
    connect(&window_.Events(), &documents::TWindowEvents::PanelsReady, this,
            &TWorkSpaceCommands::PanelsReady);
    connect(&window_.Events(), &documents::TWindowEvents::Started, this,
            &TWorkSpaceCommands::Started);
    connect(&window_.Events(), &documents::TWindowEvents::Closing, this,
            &TWorkSpaceCommands::Closing);
    connect(&window_.Events(), &documents::TWindowEvents::OpenWorkSpaceRequested, this,
            &TWorkSpaceCommands::OpenWorkSpace);
    // Sets the initial enabled state; it is recomputed once PanelsReady's load rebuilds the tree
    // and emits Changed.
    UpdateActions();
}

TWorkSpaceCommands::~TWorkSpaceCommands() {
    // A page the window adopted has a parent and is deleted with it, and QPointer is null if the
    // page is already gone, so neither case deletes it twice.
    if (pageWorkSpaces && !pageWorkSpaces->parent()) delete pageWorkSpaces;
}

template <class F>
void TWorkSpaceCommands::Guarded(F&& command) {
    // Only std::exception is caught; the error is shown and the rest of the command is skipped,
    // while anything else passes through.
    try {
        command();
    } catch (const std::exception& e) {
        window_.ShowError(Reason(e));
    }
}

void TWorkSpaceCommands::UpdateActions() {
    // Saving needs a current document; restoring needs at least one workspace node in the tree.
    SaveWorkspaceAction->setEnabled(documents_.CurrentMemo() != nullptr);
    RestoreWorkspaceAction->setEnabled(view_->HasWorkSpaces());
}

void TWorkSpaceCommands::PanelsReady() {
    // Loading rebuilds the tree and emits Changed, which enables Restore when the file holds
    // workspaces.
    Guarded([this] { view_->LoadFile(TWorkSpaces::ProgramFile()); });
}

void TWorkSpaceCommands::Started() {
    // Opens the configured workspace only when bit 0x4 of pStartOption is set and a name is
    // configured.
    if ((settings_.pStartOption & 0x4) && !settings_.AutoOpenWorkspace.isEmpty())
        OpenWorkSpace(settings_.AutoOpenWorkspace);
}

void TWorkSpaceCommands::Closing(const QStringList& openFiles) {
    // Nothing is written when saving at exit is off, no exit workspace is named, or no files are
    // open, so an existing exit workspace is not replaced by an empty one.
    if (!settings_.pSaveWorkSpace || settings_.ExitWorkspace.isEmpty() || openFiles.isEmpty())
        return;
    Guarded([&] { view_->SaveWorkSpace(settings_.ExitWorkspace, openFiles); });
}

void TWorkSpaceCommands::OpenWorkSpace(const QString& name) {
    // GetDocuments yields nothing for a workspace that does not exist, so a missing name gets the
    // same "empty" message.
    const QStringList documents = view_->GetDocuments(name);
    if (documents.isEmpty()) {
        ui::Inform(QStringLiteral("Workspace \"%1\" is empty").arg(name));
        return;
    }
    {
        // The wait cursor lives only for the loading block and is gone before the activation
        // below.
        ui::WaitCursor wait;
        try {
            // A document that cannot be opened says so itself; the others still open.
            ui::TProgress progress(QStringLiteral("Opening workspace %1").arg(name),
                                   documents.size(), true);
            // Only the document shown at the end is laid out now; the others when shown.
            documents::TDocumentTabs::TActivationHold hold(documents_);
            // Opens in stored order and stops early once progress.Step returns false; documents
            // opened before that stay open.
            for (qsizetype i = 0; i < documents.size() && progress.Step(i); ++i)
                documents_.OpenDocument(documents[i]);
        } catch (const std::exception& e) {
            // An error escaping the loop ends the loading, but the activation below still runs for
            // whatever tabs exist.
            window_.ShowError(Reason(e));
        }
    }
    // Activates the rightmost tab, then selects the explorer folder for its file when it has a
    // memo.
    if (documents_.Count() > 0) {
        documents_.ActivateDocument(documents_.Count() - 1);
        if (const documents::eSyntaxMemo* memo = documents_.CurrentMemo())
            window_.SelectExplorerFolder(memo->FileName);
    }
    UpdateActions();
}

// The items that fit the node last pressed.
void TWorkSpaceCommands::WSTreePopupPopup() {
    // Three cases: the root, a document node, or otherwise a workspace node; each shows only its
    // own actions.
    const bool root = view_->IsRootSelected();
    const bool document = view_->IsDocumentSelected();
    const bool workspace = !root && !document;
    WSmnuNewWS->setVisible(root);
    WSRefreshAction->setVisible(root);
    WSOpenWSAction->setVisible(workspace);
    WSDeleteWSAction->setVisible(workspace);
    WSRenameWSAction->setVisible(workspace);
    WSOpenDocAction->setVisible(document);
    WSRemoveFromWSAction->setVisible(document);
    WSSeperator->setVisible(true);
    // IsWorkSpaceEmpty counts the workspace node's children and is true for a name with no node,
    // so Open is disabled for empty or unknown workspaces.
    WSOpenWSAction->setEnabled(!view_->IsWorkSpaceEmpty(view_->SelectedWorkspace()));
}

void TWorkSpaceCommands::WSmnuNewWSClick() {
    // The view picks a free name from this base and starts a label edit on the new node; a write
    // failure is shown by Guarded.
    Guarded([this] { view_->NewWorkSpace(QStringLiteral("New Workspace")); });
}

void TWorkSpaceCommands::DoRenameWorkSpace() { view_->RenameSelected(); }

void TWorkSpaceCommands::WSRefreshActionExecute() { view_->Refresh(); }

void TWorkSpaceCommands::DoWSOpenWS() {
    // The name is empty when no workspace node is selected, and then the action does nothing.
    if (!view_->SelectedWorkspace().isEmpty()) OpenWorkSpace(view_->SelectedWorkspace());
}

void TWorkSpaceCommands::DoWSOpenDoc() {
    if (!view_->SelectedDocument().isEmpty()) documents_.OpenDocument(view_->SelectedDocument());
}

void TWorkSpaceCommands::TreeView1DblClick() {
    // Only document nodes open here; a double-click on a workspace node just expands or collapses
    // it, as set in the constructor.
    if (view_->IsDocumentSelected()) documents_.OpenDocument(view_->SelectedDocument());
}

void TWorkSpaceCommands::DoWSDeleteWS() {
    // The confirmation comes before the store is touched; Cancel leaves the workspace as it is.
    const QString name = view_->SelectedWorkspace();
    if (name.isEmpty()) return;
    if (ui::Confirm(QStringLiteral("Delete workspace \"%1\"?").arg(name),
                    ui::ConfirmButtons::OkCancel) != QMessageBox::Ok)
        return;
    Guarded([&] { view_->DeleteWorkSpace(name); });
}

void TWorkSpaceCommands::DoWSRemovefromWS() {
    const QString document = view_->SelectedDocument();
    const QString workspace = view_->SelectedWorkspace();
    // Both names are needed: the document's key is removed from that workspace's section and its
    // node from the tree.
    if (document.isEmpty() || workspace.isEmpty()) return;
    Guarded([&] { view_->RemoveFromWorkSpace(workspace, document); });
}

void TWorkSpaceCommands::DoSaveWorkspace() {
    TSaveWSDlg dialog(pageWorkSpaces->window());
    // Names are shown in file order, unlike the sorted Open dialog, with the first preselected;
    // value(0) gives an empty edit text when there are none.
    const QStringList names = view_->GetWorkSpaceNames();
    dialog.cbWorkSpace->addItems(names);
    dialog.cbWorkSpace->setCurrentIndex(names.isEmpty() ? -1 : 0);
    dialog.cbWorkSpace->setEditText(names.value(0));
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return;
    const QString name = dialog.WorkSpace;
    // Cancel and an empty name both end here; the dialog itself refuses an empty name on Save.
    if (name.isEmpty()) return;
    // Tab by tab, left to right; an untitled document is offered Save As first.
    QStringList list;
    // Named documents are taken as they are, without saving; only untitled ones are activated and
    // put through Save, and one still untitled afterwards is left out.
    for (int i = 0; i < documents_.Count(); ++i) {
        documents::eSyntaxMemo* memo = documents_.MemoAt(i);
        if (!memo->FileName.isEmpty()) {
            list << memo->FileName;
            continue;
        }
        documents_.ActivateDocument(i);
        // Saved() alone is not enough: the file name must also be set before the path is added.
        if (documents_.SaveCurrent().Saved() && !memo->FileName.isEmpty()) list << memo->FileName;
    }
    // WriteWorkSpace drops duplicates, so two tabs on one file store it once; an empty list stores
    // the empty marker.
    Guarded([&] { view_->SaveWorkSpace(name, list); });
}

void TWorkSpaceCommands::DoRestoreWorkspace() {
    // Its list is sorted case-insensitively and not editable, so the choice is one of the existing
    // names or empty.
    TOpenWSDlg dialog(pageWorkSpaces->window());
    dialog.SetWorkSpaces(view_->GetWorkSpaceNames());
    if (dialog.Execute() != QDialog::Accepted) return;
    const QString name = dialog.GetWorkSpace();
    // An empty name means no workspace was chosen, as when the list was empty.
    if (!name.isEmpty()) OpenWorkSpace(name);
}

}  // namespace workspaces
