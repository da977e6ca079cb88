#pragma once

#include "documents/MainWindow.h"

#include <QMainWindow>
#include <QStringList>

#include <exception>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;

namespace documents {
class TBackups;
class TDocumentTabs;
class eSyntaxMemo;
}  // namespace documents
namespace filetypes {
class FileTypeAssociations;
}
namespace settings {
class TSettings;
}
namespace ui {
class TActionRegistry;
}

namespace app {

class TSession;
class TStatusPanels;

// The main window: builds the window, lets the subsystems register their actions and
// panes, and lays out menus, tool bar and pop-up menus from what they registered. The
// behaviour lives in the subsystems.
class TForm1 : public QMainWindow, public documents::IMainWindow {
    Q_OBJECT
public:
    // Only builds the window; FormCreate runs the start-up steps.
    explicit TForm1(TSession& session, QWidget* parent = nullptr);
    ~TForm1() override;

    // The start-up steps: settings, the command-line files, the panels. Files handed
    // over meanwhile (a start-up message box is open) are opened at the end.
    void FormCreate(const QStringList& commandLineFiles);
    // A second start handed these files over: come to the front and open them.
    void HandOver(const QStringList& files);
    // Closes every document with its prompt; false when the user refused.
    bool FormCloseQuery();
    // Asked to end by a signal (a desktop logging out): no prompt; the modified documents
    // go to their recovery copies for the next start, the settings are stored, and the
    // event loops, nested ones included, end.
    void EndBySignal();
    bool Ending() const { return ending_; }
    void ShowExceptionError(const std::exception& error);

    // documents::IMainWindow
    void SetStatusMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    void SelectExplorerFolder(const QString& path) override;
    QWidget* DialogParent() const override { return const_cast<TForm1*>(this); }
    QLabel* DragHandle() const override { return DragImage; }
    QMenu* DocumentPopup() const override { return DocPopup; }
    QWidget* DocumentArea() const override { return PanelMain; }
    bool StartingUp() const override { return starting_; }

    documents::eSyntaxMemo* CurrentMemo() const;
    bool OpenDocument(const QString& fileName);
    void ActivateDocument(int index);
    void UpdateStatusBar();

    documents::TDocumentTabs* Documents() const;
    filetypes::FileTypeAssociations* FileTypes() const;
    settings::TSettings& Settings();
    ui::TActionRegistry& Actions() const { return *actions_; }
    QString RecoveryLogPath() const { return logPath_; }
    documents::TBackups* Backups() const { return backups_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateLayout();
    void LayOutRegistered();
    void FollowDocuments();
    void ShowCurrentFile();
    void UIRefreshTimer();
    void StartUp(const QStringList& commandLineFiles);
    void InitPanels();
    void FormDestroy();

    // Found by their object names from outside, as a user's tools find them.
    QTabWidget* pcMemo = nullptr;
    QFrame* PanelFileName = nullptr;
    QLabel* EditFileName = nullptr;
    QLabel* DragImage = nullptr;
    QMenu* TabsPopup = nullptr;
    QMenu* DocPopup = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* PanelMain = nullptr;
    QSplitter* SplitterTodo = nullptr;
    TStatusPanels* StatusBar1 = nullptr;
    QTimer* UIRefresh = nullptr;

    TSession& session_;
    ui::TActionRegistry* actions_ = nullptr;
    QAction* Exit1 = nullptr;
    QString logPath_;
    documents::TBackups* backups_ = nullptr;
    bool starting_ = false;
    bool ending_ = false;
    bool closing_ = false;    // the close's prompts are open
    QStringList handedOver_;  // while starting or closing
};

}  // namespace app
