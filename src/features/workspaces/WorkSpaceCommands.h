#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class QWidget;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace workspaces {

class TWorkSpaceTree;
class TWorkSpaceView;

// The workspaces page of the organizer pane with its tree and pop-up menu, the File
// menu's "Save Workspace..." and "Open Workspace...", the workspace opened at start and
// the one saved at exit.
class TWorkSpaceCommands : public QObject {
    Q_OBJECT
public:
    TWorkSpaceCommands(const documents::TFeatureContext& context, QObject* parent);
    ~TWorkSpaceCommands() override;

    TWorkSpaceView& View() const { return *view_; }
    TWorkSpaceTree* TreeView1() const { return tree_; }
    QMenu* Popup() const { return WSTreePopup; }

    // Opens every document of the workspace and leaves the rightmost tab active.
    void OpenWorkSpace(const QString& name);
    void WSTreePopupPopup();
    void WSmnuNewWSClick();
    void DoRenameWorkSpace();
    void WSRefreshActionExecute();
    void DoWSOpenWS();
    void DoWSOpenDoc();
    void TreeView1DblClick();
    void DoWSDeleteWS();
    void DoWSRemovefromWS();
    void DoSaveWorkspace();
    void DoRestoreWorkspace();

private:
    void UpdateActions();
    void PanelsReady();
    void Started();
    void Closing(const QStringList& openFiles);
    // Runs a command; a store failure is shown and ends it.
    template <class F>
    void Guarded(F&& command);

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    settings::TSettings& settings_;
    QPointer<QWidget> pageWorkSpaces;  // the window takes it over
    TWorkSpaceTree* tree_;
    TWorkSpaceView* view_;
    QMenu* WSTreePopup;
    QAction* WSmnuNewWS;
    QAction* WSOpenWSAction;
    QAction* WSDeleteWSAction;
    QAction* WSOpenDocAction;
    QAction* WSSeperator;
    QAction* WSRenameWSAction;
    QAction* WSRefreshAction;
    QAction* WSRemoveFromWSAction;
    QAction* SaveWorkspaceAction;
    QAction* RestoreWorkspaceAction;
};

}  // namespace workspaces
