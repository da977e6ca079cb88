#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QActionGroup;
class QFileSystemModel;
class QMenu;
class QSplitter;
class QTreeView;
class QWidget;

namespace documents {
struct TFeatureContext;
class IMainWindow;
class TDocumentTabs;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace explorer {

class TSystemListView;

// The explorer page of the organizer pane: a folder tree over the file list of the
// selected folder. Files open by double click or the list's "Open"; the tree follows the
// documents the program opens (the window's requests to select a folder).
class TExplorerPage : public QObject {
    Q_OBJECT
public:
    TExplorerPage(const documents::TFeatureContext& context, QObject* parent);
    ~TExplorerPage() override;

    QWidget* Page() const { return pageExplorer; }
    QTreeView* Tree() const { return SystemTreeView1; }
    TSystemListView* List() const { return SystemListView1; }

    // Selects a folder, or the folder of a file, expanding the tree to it; a path that
    // names no folder changes nothing.
    void SelectFolder(const QString& path);
    // The selected folder with its trailing "/"; empty when none is.
    QString SelectedFolder() const;
    void SetViewStyle(int style);

    void DoSystemListViewDblClick();
    void DoOpenEditAction();

private:
    void ShowSelectedFolder();
    void UpdateUIState();
    void PanelsReady();

    documents::TDocumentTabs& documents_;
    documents::IMainWindow& window_;
    settings::TSettings& settings_;
    QPointer<QWidget> pageExplorer;  // the window takes it over
    QSplitter* Splitter3;
    QFileSystemModel* folders_;
    QTreeView* SystemTreeView1;
    TSystemListView* SystemListView1;
    QMenu* FileListViewPopup;
    QMenu* MRUFileList2;  // the recent folders; a click selects one in the tree
    QAction* OpenEditAction;
    QAction* ShowHiddenAction;
    QAction* styleActions_[4];
    QActionGroup* styles_;
};

}  // namespace explorer
