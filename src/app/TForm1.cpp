#include "app/TForm1.h"

#include "ui/Pictures.h"
#include "settings/SettingsStore.h"
#include "app/StatusPanels.h"
#include "documents/DocumentTabs.h"
#include "documents/MRUFileList.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"
#include "filetypes/FileAssoc.h"
#include "features/edit/EditCommands.h"
#include "features/output/OutputCommands.h"
#include "features/view/ViewCommands.h"
#include "ui/MessageBoxes.h"
#include "platform/Paths.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

TForm1::TForm1(const QStringList& commandLineFiles, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Scrivlet"));
    resize(839, 659);
    setMinimumSize(500, 282);
    CreateActions();
    CreateLayout();
    documents_ = new documents::TDocumentTabs(this, &settings_, pcMemo, ListTodoView1,
                                              EditFileName, this);
    viewCommands_ = new view::TViewCommands(this, GutterAction, RMarginAction, WordWrapAction, this);
    outputCommands_ = new output::TOutputCommands(this, documents_, &settings_, this);
    connect(FilePrintAction, &QAction::triggered, outputCommands_, &output::TOutputCommands::DoPrintAction);
    connect(PreviewAction, &QAction::triggered, outputCommands_, &output::TOutputCommands::DoPreviewAction);
    connect(SendEMailAction, &QAction::triggered, outputCommands_,
            &output::TOutputCommands::SendEMailActionExecute);
    editCommands_ = new edit::TEditCommands(this, UndoAction, CutAction, CopyAction, PasteAction,
                                             SelectAllAction, this);
    GutterAction->setChecked(true);
    WordWrapAction->setChecked(true);
    RMarginAction->setChecked(true);
    CreateMenus();
    connect(documents_, &documents::TDocumentTabs::DocumentsChanged, this, &TForm1::UpdateActions);
    FormCreate(commandLineFiles);
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::CreateActions() {
    auto make = [this](const char* name, const QString& text, const QKeySequence& key = {}) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) action->setShortcut(key);
        action->setIcon(ui::ActionPicture(action->objectName()));
        addAction(action);
        return action;
    };
    FileNewAction = make("FileNewAction", tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    FileOpenAction = make("FileOpenAction", tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    FileCloseAction = make("FileCloseAction", tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    CloseAllAction = make("CloseAllAction", tr("C&lose All"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    FileSaveAction = make("FileSaveAction", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAsAction = make("FileSaveAsAction", tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    FileNewAction->setToolTip(tr("New"));
    FileOpenAction->setToolTip(tr("Open"));
    FileSaveAction->setToolTip(tr("Save"));
    RevertAction = make("RevertAction", tr("Revert"));
    RevertAction->setEnabled(false);
    Exit1 = make("Exit1", tr("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4));
    Exit1->setToolTip(tr("Exit"));
    FilePrintAction = make("FilePrintAction", tr("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    FilePrintAction->setToolTip(tr("Print"));
    PreviewAction = make("PreviewAction", tr("Pre&view"));
    SendEMailAction = make("SendEMailAction", tr("Send as &Email..."));
    SendEMailAction->setToolTip(tr("Send as EMail"));
    UndoAction = make("UndoAction", tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    UndoAction->setToolTip(tr("Undo"));
    CutAction = make("CutAction", tr("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    CutAction->setToolTip(tr("Cut"));
    CopyAction = make("CopyAction", tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    CopyAction->setToolTip(tr("Copy"));
    PasteAction = make("PasteAction", tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    PasteAction->setToolTip(tr("Paste"));
    SelectAllAction = make("SelectAllAction", tr("Se&lect All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    SelectAllAction->setToolTip(tr("Select All"));
    // Ctrl+A belongs to Save As in the window; inside an editor the editor takes it
    // itself, so this one is shown in the menu but never competes.
    SelectAllAction->setShortcutContext(Qt::WidgetShortcut);
    removeAction(SelectAllAction);
    GutterAction = make("GutterAction", tr("Gutter"));
    GutterAction->setToolTip(tr("Toggle Gutter"));
    RMarginAction = make("RMarginAction", tr("Right Margin"));
    RMarginAction->setToolTip(tr("Toggle Right Margin"));
    WordWrapAction = make("WordWrapAction", tr("Word Wrap"));
    WordWrapAction->setToolTip(tr("Toggle Word Wrap"));
    ViewOptionsAction = make("ViewOptionsAction", tr("&Customize..."));
    ViewOptionsAction->setToolTip(tr("Customize"));
    ViewOptionsAction->setStatusTip(tr("Customize Document"));
    PageSetupAction = make("PageSetupAction", tr("Page &Setup..."));
    Exit1->setStatusTip(tr("Exit"));
}

void TForm1::CreateLayout() {
    ToolBar2 = new QToolBar(tr("Tool bar"), this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, ToolBar2);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    CreateExplorerPane();

    PanelMain = new QWidget(Splitter1);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelMain->setMinimumWidth(100);
    auto* mainLayout = new QVBoxLayout(PanelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    PanelFileName = new QFrame(PanelMain);
    PanelFileName->setObjectName(QStringLiteral("PanelFileName"));
    PanelFileName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelFileName->setFixedHeight(23);
    auto* strip = new QHBoxLayout(PanelFileName);
    strip->setContentsMargins(4, 0, 4, 0);
    DragImage = new QLabel(PanelFileName);
    DragImage->setObjectName(QStringLiteral("DragImage"));
    DragImage->setFixedSize(16, 16);
    DragImage->setPixmap(ui::Picture(27).pixmap(16, 16));
    DragImage->setToolTip(tr("Drag document to desktop"));
    DragImage->setEnabled(false);
    DragImage->hide();
    EditFileName = new QLabel(QStringLiteral(" "), PanelFileName);
    EditFileName->setObjectName(QStringLiteral("EditFileName"));
    EditFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    strip->addWidget(DragImage);
    strip->addWidget(EditFileName, 1);
    mainLayout->addWidget(PanelFileName);

    SplitterTodo = new QSplitter(Qt::Vertical, PanelMain);
    SplitterTodo->setObjectName(QStringLiteral("SplitterTodo"));
    SplitterTodo->setHandleWidth(4);
    SplitterTodo->setChildrenCollapsible(false);
    pcMemo = new QTabWidget(SplitterTodo);
    pcMemo->setObjectName(QStringLiteral("pcMemo"));
    pcMemo->setTabPosition(QTabWidget::South);
    pcMemo->setDocumentMode(true);
    pcMemo->setUsesScrollButtons(true);
    pcMemo->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);

    pnlTodoList = new QWidget(SplitterTodo);
    pnlTodoList->setObjectName(QStringLiteral("pnlTodoList"));
    auto* todoLayout = new QVBoxLayout(pnlTodoList);
    todoLayout->setContentsMargins(1, 1, 1, 1);
    ListTodoView1 = new QTreeWidget(pnlTodoList);
    ListTodoView1->setObjectName(QStringLiteral("ListTodoView1"));
    ListTodoView1->setHeaderLabels({tr("Todo List")});
    ListTodoView1->setRootIsDecorated(false);
    ListTodoView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListTodoView1->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
    ListTodoView1->header()->setSectionsClickable(false);
    ListTodoView1->setMinimumHeight(70);
    todoLayout->addWidget(ListTodoView1);
    pnlTodoList->hide();
    SplitterTodo->setStretchFactor(0, 1);
    mainLayout->addWidget(SplitterTodo, 1);

    Splitter1->setStretchFactor(1, 1);
    setCentralWidget(Splitter1);
    StatusBar1 = new TStatusPanels(this);
    setStatusBar(StatusBar1);
}

// The organizer pane: a header with a close button over the explorer, workspace and
// scrapbook pages, whose contents come with their own features.
void TForm1::CreateExplorerPane() {
    panelExplorer = new QWidget(Splitter1);
    panelExplorer->setObjectName(QStringLiteral("panelExplorer"));
    panelExplorer->setMinimumWidth(100);
    auto* layout = new QVBoxLayout(panelExplorer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QFrame(panelExplorer);
    header->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 2, 0);
    headerLayout->addWidget(new QLabel(QStringLiteral("  Explorer"), header), 1);
    auto* closeButton = new QToolButton(header);
    closeButton->setObjectName(QStringLiteral("ExplorerCloseButton"));
    closeButton->setAutoRaise(true);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton->setIconSize(QSize(10, 10));
    closeButton->setToolTip(tr("Close"));
    connect(closeButton, &QToolButton::clicked, this, [this] {
        panelExplorer->setVisible(!panelExplorer->isVisible());
        UpdateUIState();
    });
    headerLayout->addWidget(closeButton);
    layout->addWidget(header);

    PageControl1 = new QTabWidget(panelExplorer);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    PageControl1->setIconSize(QSize(16, 16));
    PageControl1->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: 30px; height: 20px; padding: 0px; margin: 0px; }"));
    auto page = [this](const char* name, int picture, const QString& tip) {
        auto* w = new QWidget(PageControl1);
        w->setObjectName(QString::fromLatin1(name));
        const int index = PageControl1->addTab(w, ui::Picture(picture), QString());
        PageControl1->setTabToolTip(index, tip);
        return w;
    };
    pageExplorer = page("pageExplorer", 42, tr("Explorer"));
    pageWorkSpaces = page("pageWorkSpaces", 36, tr("Workspaces"));
    pageScrapBook = page("pageScrapBook", 41, tr("Scrapbooks"));
    layout->addWidget(PageControl1, 1);
    panelExplorer->hide();
}

void TForm1::PlaceExplorer(bool left) {
    Splitter1->insertWidget(left ? 0 : 1, panelExplorer);
    Splitter1->setStretchFactor(left ? 1 : 0, 1);
    Splitter1->setStretchFactor(left ? 0 : 1, 0);
}

void TForm1::CreateMenus() {
    FileMenu = menuBar()->addMenu(tr("&File"));
    FileMenu->setObjectName(QStringLiteral("File1"));
    FileMenu->addAction(FileNewAction);
    FileMenu->addAction(FileOpenAction);
    FileMenu->addAction(FileCloseAction);
    FileMenu->addAction(CloseAllAction);
    FileMenu->addSeparator();
    FileMenu->addAction(FileSaveAction);
    FileMenu->addAction(FileSaveAsAction);
    FileMenu->addAction(RevertAction);
    FileMenu->addSeparator();
    RecentFilesMenu = FileMenu->addMenu(tr("Recent &Files"));
    RecentFilesMenu->setObjectName(QStringLiteral("MRUFileList1"));
    FileMenu->addAction(Exit1);
    FileMenu->insertAction(Exit1, PreviewAction);
    FileMenu->insertAction(Exit1, FilePrintAction);
    FileMenu->insertAction(Exit1, SendEMailAction);
    FileMenu->insertSeparator(Exit1);
    documents_->RecentFiles()->AttachMenu(RecentFilesMenu);

    // The commands of these menus join them with their features; an empty menu stays
    // out of the bar.
    EditMenu = menuBar()->addMenu(tr("&Edit"));
    EditMenu->setObjectName(QStringLiteral("Edit1"));
    for (QAction* a : {UndoAction, CutAction, CopyAction, PasteAction, SelectAllAction})
        EditMenu->addAction(a);
    ViewMenu = menuBar()->addMenu(tr("&View"));
    ViewMenu->setObjectName(QStringLiteral("View1"));
    ViewMenu->addAction(GutterAction);
    ViewMenu->addAction(RMarginAction);
    ViewMenu->addAction(WordWrapAction);
    ViewMenu->addSeparator();
    ViewMenu->addAction(ViewOptionsAction);
    HelpMenu = menuBar()->addMenu(tr("&Help"));
    HelpMenu->setObjectName(QStringLiteral("Help1"));
    for (QMenu* menu : {FileMenu, EditMenu, ViewMenu, HelpMenu}) {
        menu->menuAction()->setVisible(!menu->isEmpty());
        connect(menu, &QMenu::aboutToShow, this, &TForm1::UpdateActions);
    }

    ToolBar2->addAction(FileNewAction);
    ToolBar2->addAction(FileOpenAction);
    ToolBar2->addAction(FileSaveAction);
    ToolBar2->addSeparator();
    ToolBar2->addAction(SendEMailAction);
    ToolBar2->addAction(FilePrintAction);
    ToolBar2->addSeparator();
    ToolBar2->addAction(CutAction);
    ToolBar2->addAction(CopyAction);
    ToolBar2->addAction(PasteAction);
    ToolBar2->addSeparator();
    for (QAction* toggle : {GutterAction, RMarginAction, WordWrapAction}) {
        ToolBar2->addAction(toggle);
        ToolBar2->widgetForAction(toggle)->setObjectName(
            toggle == GutterAction ? QStringLiteral("buttonGutter")
            : toggle == RMarginAction ? QStringLiteral("buttonRMargin")
                                      : QStringLiteral("buttonWordWrap"));
    }
    ToolBar2->addAction(PreviewAction);
    ToolBar2->widgetForAction(PreviewAction)->setObjectName(QStringLiteral("tbPreview"));

    TabsPopup = new QMenu(this);
    TabsPopup->setObjectName(QStringLiteral("TabsPopup"));
    TabsPopup->addAction(FileSaveAction);
    TabsPopup->addAction(FileSaveAsAction);
    TabsPopup->addAction(FileCloseAction);
    TabsPopup->addSeparator();
    TabsPopup->addAction(FilePrintAction);
    TabsPopup->addAction(PreviewAction);
    connect(TabsPopup, &QMenu::aboutToShow, this, &TForm1::UpdateActions);

    DocPopup = new QMenu(this);
    DocPopup->setObjectName(QStringLiteral("DocPopup"));
    for (QAction* a : {UndoAction, CutAction, CopyAction, PasteAction, SelectAllAction})
        DocPopup->addAction(a);
    DocPopup->addSeparator();
    DocPopup->addAction(ViewOptionsAction);
    connect(DocPopup, &QMenu::aboutToShow, this, &TForm1::UpdateActions);
    // A right click makes the tab under the mouse current before its menu opens.
    connect(pcMemo->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int index = pcMemo->tabBar()->tabAt(pos);
        if (index < 0) return;
        pcMemo->setCurrentIndex(index);
        TabsPopup->popup(pcMemo->tabBar()->mapToGlobal(pos));
    });

    using documents::TDocumentTabs;
    connect(FileNewAction, &QAction::triggered, documents_, &TDocumentTabs::New1Click);
    connect(FileOpenAction, &QAction::triggered, documents_, &TDocumentTabs::Open1Click);
    connect(FileSaveAction, &QAction::triggered, documents_, &TDocumentTabs::Save1Click);
    connect(FileSaveAsAction, &QAction::triggered, documents_, &TDocumentTabs::Saveas1Click);
    connect(FileCloseAction, &QAction::triggered, documents_, &TDocumentTabs::Close1Click);
    connect(CloseAllAction, &QAction::triggered, documents_, &TDocumentTabs::DoCloseAll);
    connect(RevertAction, &QAction::triggered, this, [this] { documents_->DoRevertAction(RevertAction); });
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ViewOptionsAction, &QAction::triggered, viewCommands_, &view::TViewCommands::DoCustomize);
    connect(PageSetupAction, &QAction::triggered, viewCommands_, &view::TViewCommands::DoCustomize);
}

// ---- creation and start-up ----------------------------------------------------------

void TForm1::FormCreate(const QStringList& commandLineFiles) {
    try {
        fileTypes_ = std::make_unique<filetypes::FileTypeAssociations>();
        documents_->SetFileTypes(fileTypes_.get());
    } catch (const std::exception& e) {
        ShowExceptionError(e);
    }
    logPath_ = platform::Paths::ProgramFolder() + QStringLiteral("Scrivlet.log");
    documents_->RecentFiles()->Restore();
    documents_->RecentFolders()->Restore();
    ListTodoView1->setFixedHeight(70);
    ListTodoView1->setMinimumHeight(70);
    ListTodoView1->setMaximumHeight(QWIDGETSIZE_MAX);
    pnlTodoList->hide();
    setGeometry(0, 0, 700, 500);
    StartUp(commandLineFiles);

    UIRefresh = new QTimer(this);
    UIRefresh->setObjectName(QStringLiteral("UIRefresh"));
    connect(UIRefresh, &QTimer::timeout, this, &TForm1::UIRefreshTimer);
    UIRefresh->start(1000);

    // The action update handlers run while the program is idle.
    auto* idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("ActionUpdates"));
    connect(idle, &QTimer::timeout, this, &TForm1::UpdateActions);
    idle->start(250);
}

void TForm1::StartUp(const QStringList& commandLineFiles) {
    // A settings error ends the settings load and skips the command-line files; the rest
    // of the start-up still runs and the error is reported at its end.
    QString settingsError;
    {
        ui::WaitCursor wait;
        try {
            settings::LoadSettings(settings_, *this);
            RMarginAction->setChecked(settings_.RightMarginShown);
            PlaceExplorer(settings_.ExplorerOnLeft);
            try {
                for (const QString& arg : commandLineFiles)
                    documents_->OpenOrActivate(documents::TDocumentTabs::LongPathName(arg));
            } catch (const std::exception&) {
                ui::ShowError(QStringLiteral(
                    "An error occurred while trying to open one or more documents"));
            }
        } catch (const platform::Error& e) {
            settingsError = e.message();
        }
        InitPanels();
    }
    UpdateUIState();
    UpdateStatusBar();
    if (!settingsError.isEmpty()) ui::ShowError(settingsError);
}

// The organizer pane and the working folder, from the settings.
void TForm1::InitPanels() {
    // The default folder becomes the working folder; the program folder when it cannot.
    if (!QDir::setCurrent(settings_.pDefaultFolder())) {
        QDir::setCurrent(platform::Paths::ProgramFolder());
        settings_.SetDefaultFolder(platform::Paths::ProgramFolder());
    }
    // Before the first show the splitter has no size of its own yet: the window's counts.
    const int total = qMax(Splitter1->width(), width());
    const int pane = qBound(100, settings_.ExplorerWidth, qMax(100, total - 100));
    Splitter1->setSizes(settings_.ExplorerOnLeft ? QList<int>{pane, total - pane}
                                                 : QList<int>{total - pane, pane});
    panelExplorer->setVisible(settings_.ExplorerShown);
    if (auto* memo = CurrentMemo()) memo->setFocus();
}

bool TForm1::FormCloseQuery() {
    if (!documents_->CloseAllDocuments()) return false;
    // The settings that follow the widgets.
    settings_.RightMarginShown = RMarginAction->isChecked();
    settings_.ExplorerShown = panelExplorer->isVisible();
    if (panelExplorer->isVisible()) settings_.ExplorerWidth = panelExplorer->width();
    try {
        settings::SaveSettings(settings_, *this);
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
        return false;
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TForm1::FormDestroy() {
    // A missing log at the next start marks this end as normal.
    if (QFile::exists(logPath_)) QFile::remove(logPath_);
    documents_->RecentFiles()->Store();
    documents_->RecentFolders()->Store();
    for (int i = pcMemo->count() - 1; i >= 0; --i) delete pcMemo->widget(i);
}

void TForm1::HandOver(const QStringList& files) {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    for (const QString& file : files) OpenDocument(file);
}

// ---- IMainWindow ----------------------------------------------------------------------

documents::eSyntaxMemo* TForm1::CurrentMemo() const { return documents_->CurrentMemo(); }

bool TForm1::OpenDocument(const QString& fileName) { return documents_->OpenDocument(fileName); }

void TForm1::ActivateDocument(int index) { documents_->ActivateDocument(index); }

bool TForm1::DoSave() { return documents_->DoSave(); }

void TForm1::UpdateUIState() {
    documents::eSyntaxMemo* memo = CurrentMemo();
    const bool d = memo != nullptr;
    DragImage->setVisible(d);
    DragImage->setEnabled(d);
    if (d) EditFileName->setText(memo->FileName);
    for (QAction* action : {CloseAllAction, FileCloseAction, FileSaveAsAction, GutterAction,
                            RMarginAction, WordWrapAction, SelectAllAction, FilePrintAction,
                            SendEMailAction, ViewOptionsAction, PageSetupAction})
        action->setEnabled(d);
    FileNewAction->setEnabled(true);
    FileOpenAction->setEnabled(true);
    const bool todo = d && settings_.TodoListShown;
    pnlTodoList->setVisible(todo);
    UpdateActions();  // undo, clipboard and the other update handlers
}

void TForm1::UpdateActions() {
    documents_->FileSaveActionUpdate(FileSaveAction);
    documents_->RevertActionUpdate(RevertAction);
    viewCommands_->WordWrapActionUpdate();
    editCommands_->UpdateUndo();
    editCommands_->UpdateClipboardActions();
    outputCommands_->PreviewActionUpdate(PreviewAction);
    // New documents take the right margin that the toggle shows.
    settings_.RightMarginShown = RMarginAction->isChecked();
}

void TForm1::UpdateStatusBar() {
    documents::eSyntaxMemo* memo = CurrentMemo();
    if (!memo) {
        StatusBar1->ShowNoDocument();
        return;
    }
    StatusBar1->ShowCaret(memo->CaretLine(), memo->LineCount(), memo->CaretColumn(),
                          memo->InsertMode());
}

void TForm1::UpdateClipboardActions() { editCommands_->UpdateClipboardActions(); }

void TForm1::SyncViewActions() {
    viewCommands_->SyncViewActions();
    UpdateStatusBar();
}

void TForm1::SetStatusMessage(const QString& text) {
    StatusBar1->SetPanelText(3, text);
    StatusBar1->repaint();
}

void TForm1::ShowError(const QString& text) { ui::ShowError(text); }

void TForm1::ShowExceptionError(const std::exception& error) {
    if (auto* e = dynamic_cast<const platform::Error*>(&error))
        ui::ShowError(e->message());
    else
        ui::ShowError(QString::fromLocal8Bit(error.what()));
}

// Once a second: the margin last set in any document becomes the setting.
void TForm1::UIRefreshTimer() {
    if (documents::eSyntaxMemo* memo = CurrentMemo()) settings_.RightMarginColumn = memo->RightMargin();
}

void TForm1::SelectExplorerFolder(const QString&) {}

}  // namespace app
