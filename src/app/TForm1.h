#pragma once

#include "documents/MainWindow.h"
#include "settings/Settings.h"

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace documents {
class TDocumentTabs;
}
namespace edit {
class TEditCommands;
}
namespace output {
class TOutputCommands;
}
namespace view {
class TViewCommands;
}
namespace filetypes {
class FileTypeAssociations;
}

namespace app {

class TStatusPanels;

// The main window: builds the window, owns the actions and the controllers, and wires
// them. The behaviour lives in the controllers.
class TForm1 : public QMainWindow, public documents::IMainWindow {
    Q_OBJECT
public:
    // Runs the creation handler, which opens the command-line files.
    explicit TForm1(const QStringList& commandLineFiles = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // IMainWindow
    documents::eSyntaxMemo* CurrentMemo() const override;
    bool OpenDocument(const QString& fileName) override;
    void ActivateDocument(int index) override;
    bool DoSave() override;
    void UpdateUIState() override;
    void UpdateStatusBar() override;
    void UpdateClipboardActions() override;
    void SyncViewActions() override;
    void SetStatusMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    void SelectExplorerFolder(const QString& path) override;
    QMenu* DocumentPopup() const override { return DocPopup; }

    // A second start handed these files over: come to the front and open them.
    void HandOver(const QStringList& files);
    // Closes every document with its prompt; false when the user refused.
    bool FormCloseQuery();
    // Runs the update handlers of the actions.
    void UpdateActions();
    void ShowExceptionError(const std::exception& error);
    // The organizer pane on the left or on the right of the documents.
    void PlaceExplorer(bool left);

    documents::TDocumentTabs* Documents() const { return documents_; }
    filetypes::FileTypeAssociations* FileTypes() const { return fileTypes_.get(); }
    settings::TSettings& Settings() { return settings_; }
    QString RecoveryLogPath() const { return logPath_; }

    // The actions, by their names.
    QAction* FileNewAction = nullptr;
    QAction* FileOpenAction = nullptr;
    QAction* FileSaveAction = nullptr;
    QAction* FileSaveAsAction = nullptr;
    QAction* FileCloseAction = nullptr;
    QAction* CloseAllAction = nullptr;
    QAction* RevertAction = nullptr;
    QAction* Exit1 = nullptr;
    QAction* FilePrintAction = nullptr;
    QAction* PreviewAction = nullptr;
    QAction* SendEMailAction = nullptr;
    QAction* UndoAction = nullptr;
    QAction* CutAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* SelectAllAction = nullptr;
    QAction* GutterAction = nullptr;
    QAction* RMarginAction = nullptr;
    QAction* WordWrapAction = nullptr;
    QAction* ViewOptionsAction = nullptr;
    QAction* PageSetupAction = nullptr;
    // The view toggles by their published names.
    QAction* GutterControl() const { return GutterAction; }
    QAction* MarginControl() const { return RMarginAction; }
    QAction* WrapControl() const { return WordWrapAction; }

    QTabWidget* pcMemo = nullptr;
    QTreeWidget* ListTodoView1 = nullptr;
    QWidget* pnlTodoList = nullptr;
    QFrame* PanelFileName = nullptr;
    QLabel* EditFileName = nullptr;
    QLabel* DragImage = nullptr;
    QMenu* RecentFilesMenu = nullptr;
    QMenu* TabsPopup = nullptr;
    QMenu* DocPopup = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QWidget* panelExplorer = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* pageExplorer = nullptr;
    QWidget* pageWorkSpaces = nullptr;
    QWidget* pageScrapBook = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* PanelMain = nullptr;
    QSplitter* SplitterTodo = nullptr;
    TStatusPanels* StatusBar1 = nullptr;
    QTimer* UIRefresh = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateLayout();
    void CreateMenus();
    void CreateExplorerPane();
    void UIRefreshTimer();
    void FormCreate(const QStringList& commandLineFiles);
    void StartUp(const QStringList& commandLineFiles);
    void InitPanels();
    void FormDestroy();

    settings::TSettings settings_;
    // Declared first among the owned objects: documents use its colourings to the end.
    std::unique_ptr<filetypes::FileTypeAssociations> fileTypes_;
    documents::TDocumentTabs* documents_ = nullptr;
    view::TViewCommands* viewCommands_ = nullptr;
    edit::TEditCommands* editCommands_ = nullptr;
    output::TOutputCommands* outputCommands_ = nullptr;
    QString logPath_;
};

}  // namespace app
