#include "app/TForm1.h"

#include "app/AppLog.h"
#include "app/Features.h"
#include "app/Session.h"
#include "app/StatusPanels.h"
#include "app/WindowKeys.h"
#include "documents/Backups.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MRUFileList.h"
#include "documents/TabStrip.h"
#include "documents/eSyntaxMemo.h"
#include "filetypes/FileAssoc.h"
#include "platform/Error.h"
#include "platform/LinePlace.h"
#include "platform/Paths.h"
#include "platform/StoredFile.h"
#include "platform/Termination.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/ActionRegistry.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/Progress.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace app {

using documents::TDocumentTabs;

TForm1::TForm1(TSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session), actions_(new ui::TActionRegistry(this)) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Scrivlet"));
    resize(839, 659);
    setMinimumSize(500, 282);
    CreateLayout();
    Documents()->SetWindow(this);
    // A stored file that could not be read is named once, in the status bar.
    platform::SetUnreadableHandler([this](const QString& text) {
        QMetaObject::invokeMethod(this, [this, text] { SetStatusMessage(text); });
    });
    new documents::TTabStrip(*Documents(), *pcMemo, this);

    Exit1 = actions_->Create("Exit1", tr("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4));
    Exit1->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    Exit1->setToolTip(tr("Exit"));
    Exit1->setStatusTip(tr("Exit"));
    actions_->Place(Exit1, ui::Place::FileMenu, 1000, true);
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    logPath_ = platform::Paths::ProgramFolder() + QStringLiteral("Scrivlet.log");
    backups_ = new documents::TBackups(*Documents(), *this, Settings(), logPath_, this);
    QAction* recoveryCopies = actions_->Create("RecoveryCopiesAction", tr("Recovery Cop&ies..."));
    recoveryCopies->setStatusTip(tr("Open the recovery copies that no document holds"));
    actions_->Place(recoveryCopies, ui::Place::FileMenu, 75);
    connect(recoveryCopies, &QAction::triggered, backups_,
            &documents::TBackups::OpenRecoveryCopies);
    RegisterFeatures(
        documents::TFeatureContext{*actions_, *Documents(), *this, session_.Settings()}, this);
    LayOutRegistered();
    new TWindowKeys(*this);
    FollowDocuments();

    UIRefresh = new QTimer(this);
    UIRefresh->setObjectName(QStringLiteral("UIRefresh"));
    connect(UIRefresh, &QTimer::timeout, this, &TForm1::UIRefreshTimer);
}

TForm1::~TForm1() { FormDestroy(); }

documents::TDocumentTabs* TForm1::Documents() const { return &session_.Documents(); }

filetypes::FileTypeAssociations* TForm1::FileTypes() const { return session_.FileTypes(); }

settings::TSettings& TForm1::Settings() { return session_.Settings(); }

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
    SplitterTodo->setStretchFactor(0, 1);
    mainLayout->addWidget(SplitterTodo, 1);

    Splitter1->setStretchFactor(1, 1);
    setCentralWidget(Splitter1);
    StatusBar1 = new TStatusPanels(this);
    setStatusBar(StatusBar1);
    // Long work anywhere in the program shows its progress here.
    ui::TProgress::SetHost(StatusBar1->MessagePanel());
}

// Menus, tool bar, pop-up menus and panes from what the subsystems registered.
void TForm1::LayOutRegistered() {
    for (QAction* action : actions_->Actions())
        if (actions_->IsWindowWide(action)) addAction(action);

    auto fill = [this](QWidget* target, ui::Place place) {
        auto* menu = qobject_cast<QMenu*>(target);
        for (const ui::PlacedItem& item : actions_->ItemsOf(place)) {
            if (item.separatorBefore && !target->actions().isEmpty()) {
                if (menu)
                    menu->addSeparator();
                else
                    ToolBar2->addSeparator();
            }
            if (item.menu && menu) {
                menu->addMenu(item.menu);
            } else if (item.action) {
                target->addAction(item.action);
                if (!item.buttonName.isEmpty() && target == ToolBar2)
                    ToolBar2->widgetForAction(item.action)->setObjectName(item.buttonName);
            }
        }
    };
    auto barMenu = [&](const QString& caption, const char* name, ui::Place place) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        fill(menu, place);
        // An empty menu stays out of the bar until its commands join it.
        menu->menuAction()->setVisible(!menu->isEmpty());
        return menu;
    };
    FileMenu = barMenu(tr("&File"), "File1", ui::Place::FileMenu);
    EditMenu = barMenu(tr("&Edit"), "Edit1", ui::Place::EditMenu);
    ViewMenu = barMenu(tr("&View"), "View1", ui::Place::ViewMenu);
    HelpMenu = barMenu(tr("&Help"), "Help1", ui::Place::HelpMenu);
    fill(ToolBar2, ui::Place::ToolBar);

    TabsPopup = new QMenu(this);
    TabsPopup->setObjectName(QStringLiteral("TabsPopup"));
    fill(TabsPopup, ui::Place::TabsPopup);
    DocPopup = new QMenu(this);
    DocPopup->setObjectName(QStringLiteral("DocPopup"));
    fill(DocPopup, ui::Place::DocPopup);
    for (const ui::PlacedItem& item : actions_->ItemsOf(ui::Place::BelowDocuments))
        if (item.widget) SplitterTodo->addWidget(item.widget);
    auto* mainLayout = static_cast<QVBoxLayout*>(PanelMain->layout());
    int above = mainLayout->indexOf(SplitterTodo);
    for (const ui::PlacedItem& item : actions_->ItemsOf(ui::Place::AboveDocuments))
        if (item.widget) mainLayout->insertWidget(above++, item.widget);
    for (const ui::PlacedItem& item : actions_->ItemsOf(ui::Place::StatusBar))
        if (item.widget) StatusBar1->addPermanentWidget(item.widget);
    // The organizer pane starts on the left; its subsystem moves it from there.
    for (const ui::PlacedItem& item : actions_->ItemsOf(ui::Place::SidePane)) {
        if (!item.widget) continue;
        Splitter1->insertWidget(0, item.widget);
        Splitter1->setStretchFactor(0, 0);
        Splitter1->setStretchFactor(1, 1);
    }

    // A right click makes the tab under the mouse current before its menu opens.
    connect(pcMemo->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                const int index = pcMemo->tabBar()->tabAt(pos);
                if (index < 0) return;
                ActivateDocument(index);
                TabsPopup->popup(pcMemo->tabBar()->mapToGlobal(pos));
            });
}

// The file-name strip and the status bar follow the open documents.
void TForm1::FollowDocuments() {
    TDocumentTabs* documents = Documents();
    connect(documents, &TDocumentTabs::CurrentChanged, this, &TForm1::ShowCurrentFile);
    connect(documents, &TDocumentTabs::Renamed, this, &TForm1::ShowCurrentFile);
    connect(documents, &TDocumentTabs::CurrentChanged, this, &TForm1::UpdateStatusBar);
    // What loading switched off is said of its document: the note comes and goes with it,
    // over no other message.
    connect(documents, &TDocumentTabs::CurrentChanged, this, [this](documents::eSyntaxMemo* memo) {
        const QString shown = StatusBar1->PanelText(3);
        if (shown.isEmpty() || TDocumentTabs::IsLoadingNote(shown))
            SetStatusMessage(memo ? TDocumentTabs::LoadingNote(memo) : QString());
    });
    connect(documents, &TDocumentTabs::CurrentStateChanged, this, &TForm1::UpdateStatusBar);
    connect(documents, &TDocumentTabs::ModifiedChanged, this, [this](documents::eSyntaxMemo* memo) {
        if (memo == CurrentMemo()) setWindowModified(memo->Modified());
    });
    ShowCurrentFile();
    UpdateStatusBar();
}

void TForm1::ShowCurrentFile() {
    documents::eSyntaxMemo* memo = CurrentMemo();
    DragImage->setVisible(memo != nullptr);
    DragImage->setEnabled(memo != nullptr);
    EditFileName->setText(memo ? memo->FileName : QStringLiteral(" "));
    // Window lists and task bars tell the windows apart by the document; the desktop
    // draws the modified mark where "[*]" stands.
    if (memo) {
        QString name = memo->Title();
        name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
        setWindowTitle(name + QStringLiteral("[*] \u2014 Scrivlet"));
        setWindowModified(memo->Modified());
    } else {
        setWindowTitle(QStringLiteral("Scrivlet"));
        setWindowModified(false);
    }
}

// ---- creation and start-up ----------------------------------------------------------

void TForm1::FormCreate(const QStringList& commandLineFiles) {
    starting_ = true;
    try {
        session_.CreateFileTypes();
    } catch (const std::exception& e) {
        ShowExceptionError(e);
    }
    Documents()->RecentFiles()->Restore();
    Documents()->RecentFolders()->Restore();
    setGeometry(0, 0, 700, 500);
    StartUp(commandLineFiles);
    // The log of a run that did not end normally: its copies are offered back before
    // this run's timer writes a log of its own.
    if (QFileInfo::exists(logPath_)) backups_->RecoverDocuments(logPath_);
    backups_->ArmTimer();
    UIRefresh->start(1000);
    starting_ = false;
    Documents()->OpenDocuments(std::exchange(handedOver_, {}));
    Events().StartUpEnded();
}

void TForm1::StartUp(const QStringList& commandLineFiles) {
    settings::TSettings& settings = Settings();
    // A settings error ends the settings load and skips the command-line files; the rest
    // of the start-up still runs and the error is reported at its end.
    QString settingsError;
    {
        ui::WaitCursor wait;
        try {
            settings::LoadSettings(settings, *this);
        } catch (const platform::Error& e) {
            settingsError = e.message();
        }
        // Settings that could not all be read still leave defaults to open the files with.
        try {
            // A file that takes long shows its progress: the window comes up for it.
            const QScopedValueRollback raise(ui::TProgress::RaiseHostWindow, true);
            std::optional<platform::TLinePlace> place;  // "+LINE[:COLUMN]" before a file
            for (const QString& arg : commandLineFiles) {
                if (const auto named = platform::ParseLinePlace(arg)) {
                    place = named;
                    continue;
                }
                const documents::TOpenResult opened =
                    Documents()->Open(TDocumentTabs::LongPathName(arg));
                if (opened.status == documents::TOpenResult::Status::Failed)
                    ui::ShowError(opened.reason);
                else if (opened.Done() && place)
                    TDocumentTabs::PlaceCaret(Documents()->MemoAt(opened.index), place->line,
                                              place->column);
                place.reset();
            }
        } catch (const std::exception& e) {
            qCWarning(lcApp) << "command-line files:" << e.what();
            ui::ShowError(
                QStringLiteral("An error occurred while trying to open one or more documents"));
        }
        InitPanels();
        if (settings.pStartOption & settings::kStartNewDocument) Documents()->NewDocument();
    }
    if (!settingsError.isEmpty()) ui::ShowError(settingsError);
    Events().Started();
}

// The organizer pane and the working folder, from the settings.
void TForm1::InitPanels() {
    settings::TSettings& settings = Settings();
    // The default folder becomes the working folder; the program folder when it cannot.
    if (!QDir::setCurrent(settings.pDefaultFolder())) {
        QDir::setCurrent(platform::Paths::ProgramFolder());
        settings.SetDefaultFolder(platform::Paths::ProgramFolder());
    }
    Events().PanelsReady();
    if (auto* memo = CurrentMemo()) memo->setFocus();
}

bool TForm1::FormCloseQuery() {
    backups_->StopTimer();
    QStringList openFiles;
    for (const documents::eSyntaxMemo* memo : Documents()->Documents()) openFiles << memo->FileName;
    bool closed = false;
    {
        // Files handed over during the prompts wait: they open if the close is refused.
        const QScopedValueRollback closing(closing_, true);
        closed = Documents()->CloseAllDocuments();
    }
    if (!closed) {
        backups_->ArmTimer();  // back to editing: the documents left are protected again
        Documents()->OpenDocuments(std::exchange(handedOver_, {}));
        return false;
    }
    if (!handedOver_.isEmpty())
        qCInfo(lcApp) << "not opened, the program was closing:" << std::exchange(handedOver_, {});
    // The panels store what they hold and bring the settings that follow them up to date.
    Events().Closing(openFiles);
    settings::TSettings& settings = Settings();
    try {
        settings::SaveSettings(settings, *this);
    } catch (const platform::Error& e) {
        // The documents are closed already: keeping the window would only trap the user.
        ui::ShowError(e.message());
    }
    return true;
}

void TForm1::EndBySignal() {
    if (ending_) return;
    ending_ = true;
    // The copies first, however long they take; then the rest, under the watchdog.
    backups_->SaveForEnd();
    platform::ArmTerminationWatchdog();
    // Every event loop ends, those of open message boxes too, and none opens from here on:
    // nobody is there to answer.
    QCoreApplication::exit(0);
    QStringList openFiles;
    for (const documents::eSyntaxMemo* memo : Documents()->Documents()) openFiles << memo->FileName;
    // The panels store what they hold (the pane's place, the exit workspace) as at a close.
    Events().Closing(openFiles);
    try {
        settings::SaveSettings(Settings(), *this);
    } catch (const platform::Error& e) {
        qCWarning(lcApp).noquote() << "settings not stored at the end:" << e.message();
    }
    // The window goes without asking (FormDestroy keeps the log and the copies SaveForEnd
    // listed).
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (ending_ || FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TForm1::FormDestroy() {
    platform::SetUnreadableHandler(nullptr);
    // A missing log at the next start marks this end as normal. Documents still open (the
    // window went without its close) are never freed without a recovery copy.
    backups_->SaveForEnd();
    Documents()->RecentFiles()->Store();
    Documents()->RecentFolders()->Store();
    // Documents still open go with the window that shows them.
    Documents()->FreeAll();
    Documents()->SetWindow(nullptr);
}

void TForm1::HandOver(const QStringList& files) {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    if (starting_ || closing_) {
        handedOver_ += files;
        return;
    }
    Documents()->OpenDocuments(files);
}

// ---- operations ------------------------------------------------------------------------

documents::eSyntaxMemo* TForm1::CurrentMemo() const { return Documents()->CurrentMemo(); }

bool TForm1::OpenDocument(const QString& fileName) { return Documents()->OpenDocument(fileName); }

void TForm1::ActivateDocument(int index) { Documents()->ActivateDocument(index); }

void TForm1::UpdateStatusBar() {
    documents::eSyntaxMemo* memo = CurrentMemo();
    if (!memo) {
        StatusBar1->ShowNoDocument();
        return;
    }
    StatusBar1->ShowCaret(memo->CaretLine(), memo->LineCount(), memo->CaretColumn(),
                          memo->InsertMode());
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
    if (documents::eSyntaxMemo* memo = CurrentMemo())
        Settings().RightMarginColumn = memo->RightMargin();
}

void TForm1::SelectExplorerFolder(const QString& path) { Events().ExplorerFolderRequested(path); }

}  // namespace app
