#include "app/TForm1.h"

#include "documents/DocumentTabs.h"
#include "documents/MRUFileList.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/WaitCursor.h"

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
#include <QTabWidget>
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
    RevertAction = make("RevertAction", tr("Revert"));
    RevertAction->setEnabled(false);
    Exit1 = make("Exit1", tr("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4));
    Exit1->setToolTip(tr("Exit"));
    Exit1->setStatusTip(tr("Exit"));
}

void TForm1::CreateLayout() {
    auto* panelMain = new QWidget(this);
    panelMain->setObjectName(QStringLiteral("PanelMain"));
    auto* mainLayout = new QVBoxLayout(panelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    PanelFileName = new QFrame(panelMain);
    PanelFileName->setObjectName(QStringLiteral("PanelFileName"));
    PanelFileName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelFileName->setFixedHeight(23);
    auto* strip = new QHBoxLayout(PanelFileName);
    strip->setContentsMargins(4, 0, 4, 0);
    DragImage = new QLabel(PanelFileName);
    DragImage->setObjectName(QStringLiteral("DragImage"));
    DragImage->setFixedSize(16, 16);
    DragImage->setToolTip(tr("Drag document to desktop"));
    DragImage->hide();
    EditFileName = new QLabel(QStringLiteral(" "), PanelFileName);
    EditFileName->setObjectName(QStringLiteral("EditFileName"));
    EditFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    strip->addWidget(DragImage);
    strip->addWidget(EditFileName, 1);
    mainLayout->addWidget(PanelFileName);

    auto* splitterTodo = new QSplitter(Qt::Vertical, panelMain);
    splitterTodo->setObjectName(QStringLiteral("SplitterTodo"));
    splitterTodo->setHandleWidth(4);
    splitterTodo->setChildrenCollapsible(false);
    pcMemo = new QTabWidget(splitterTodo);
    pcMemo->setObjectName(QStringLiteral("pcMemo"));
    pcMemo->setTabPosition(QTabWidget::South);
    pcMemo->setDocumentMode(true);
    pcMemo->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);

    pnlTodoList = new QWidget(splitterTodo);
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
    splitterTodo->setStretchFactor(0, 1);
    mainLayout->addWidget(splitterTodo, 1);
    setCentralWidget(panelMain);
    statusBar();
}

void TForm1::CreateMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(FileNewAction);
    file->addAction(FileOpenAction);
    file->addAction(FileCloseAction);
    file->addAction(CloseAllAction);
    file->addSeparator();
    file->addAction(FileSaveAction);
    file->addAction(FileSaveAsAction);
    file->addAction(RevertAction);
    file->addSeparator();
    RecentFilesMenu = file->addMenu(tr("Recent &Files"));
    RecentFilesMenu->setObjectName(QStringLiteral("MRUFileList1"));
    file->addSeparator();
    file->addAction(Exit1);
    connect(file, &QMenu::aboutToShow, this, &TForm1::UpdateActions);
    documents_->RecentFiles()->AttachMenu(RecentFilesMenu);

    TabsPopup = new QMenu(this);
    TabsPopup->setObjectName(QStringLiteral("TabsPopup"));
    TabsPopup->addAction(FileSaveAction);
    TabsPopup->addAction(FileSaveAsAction);
    TabsPopup->addAction(FileCloseAction);
    connect(TabsPopup, &QMenu::aboutToShow, this, &TForm1::UpdateActions);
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
}

// ---- creation and start-up ----------------------------------------------------------

void TForm1::FormCreate(const QStringList& commandLineFiles) {
    logPath_ = platform::Paths::ProgramFolder() + QStringLiteral("Scrivlet.log");
    documents_->RecentFiles()->Restore();
    documents_->RecentFolders()->Restore();
    ListTodoView1->setFixedHeight(70);
    ListTodoView1->setMinimumHeight(70);
    ListTodoView1->setMaximumHeight(QWIDGETSIZE_MAX);
    pnlTodoList->hide();
    StartUp(commandLineFiles);

    // The action update handlers run while the program is idle.
    auto* idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("ActionUpdates"));
    connect(idle, &QTimer::timeout, this, &TForm1::UpdateActions);
    idle->start(250);
}

void TForm1::StartUp(const QStringList& commandLineFiles) {
    {
        platform::WaitCursor wait;
        try {
            for (const QString& arg : commandLineFiles)
                documents_->OpenOrActivate(documents::TDocumentTabs::LongPathName(arg));
        } catch (const std::exception&) {
            platform::ShowError(
                QStringLiteral("An error occurred while trying to open one or more documents"));
        }
        // The default folder becomes the working folder; the program folder when it cannot.
        if (!QDir::setCurrent(settings_.pDefaultFolder())) {
            QDir::setCurrent(platform::Paths::ProgramFolder());
            settings_.SetDefaultFolder(platform::Paths::ProgramFolder());
        }
        if (auto* memo = CurrentMemo()) memo->setFocus();
    }
    UpdateUIState();
}

bool TForm1::FormCloseQuery() {
    if (!documents_->CloseAllDocuments()) return false;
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
    const bool d = CurrentMemo() != nullptr;
    DragImage->setVisible(d);
    DragImage->setEnabled(d);
    if (d) EditFileName->setText(CurrentMemo()->FileName);
    for (QAction* action : {CloseAllAction, FileCloseAction, FileSaveAsAction}) action->setEnabled(d);
    FileNewAction->setEnabled(true);
    FileOpenAction->setEnabled(true);
    if (!d) pnlTodoList->hide();
    UpdateActions();
}

void TForm1::UpdateActions() {
    documents_->FileSaveActionUpdate(FileSaveAction);
    documents_->RevertActionUpdate(RevertAction);
}

void TForm1::UpdateStatusBar() {}

void TForm1::UpdateClipboardActions() {}

void TForm1::SyncViewActions() {}

void TForm1::SetStatusMessage(const QString& text) { statusBar()->showMessage(text); }

void TForm1::ShowError(const QString& text) { platform::ShowError(text); }

void TForm1::SelectExplorerFolder(const QString&) {}

}  // namespace app
