/*
 * Builds the explorer page as a vertical splitter. A folder tree backed by a file-system model
 * sits above a file list. A popup menu on the list offers Open and Show Hidden Files. Four
 * checkable view-style actions go on the toolbar, and a recent-folders menu goes in the File menu.
 * When the tree's current folder changes, the list shows that folder; activating a list item or
 * choosing Open opens the selected file as a document. The window's events drive the rest: folder
 * requests select a folder, PanelsReady sizes the splitter and applies saved settings, and Closing
 * saves the view style. The page also installs the window's folder-picker service.
 */
#include "features/explorer/ExplorerPage.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MRUFileList.h"
#include "documents/MainWindow.h"
#include "features/explorer/FolderPicker.h"
#include "features/explorer/SystemListView.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Pictures.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace explorer {

using ui::Place;

TExplorerPage::TExplorerPage(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      window_(context.window),
      settings_(context.settings) {
    // The page is created without a parent; the destructor deletes it only if no parent has
    // adopted it.
    pageExplorer = new QWidget;
    pageExplorer->setObjectName(QStringLiteral("pageExplorer"));
    pageExplorer->setWindowIcon(ui::Picture(42));
    pageExplorer->setWindowTitle(tr("Explorer"));
    auto* layout = new QVBoxLayout(pageExplorer);
    layout->setContentsMargins(1, 1, 1, 1);
    Splitter3 = new QSplitter(Qt::Vertical, pageExplorer);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(4);
    Splitter3->setChildrenCollapsible(false);
    layout->addWidget(Splitter3);

    folders_ = NewFolderModel(this);
    SystemTreeView1 = NewFolderTree(Splitter3, folders_);
    SystemTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    SystemTreeView1->setMinimumHeight(75);
    SystemTreeView1->setContextMenuPolicy(Qt::NoContextMenu);
    SystemListView1 = new TSystemListView(Splitter3);
    SystemListView1->setObjectName(QStringLiteral("SystemListView1"));
    SystemListView1->setMinimumHeight(50);
    // Stretch factor 1 on the list (index 1) gives it any extra height, so the tree stays nearer
    // its own size.
    Splitter3->setStretchFactor(1, 1);

    ui::TActionRegistry& actions = context.actions;
    OpenEditAction = actions.Create("OpenEditAction", tr("&Open"), {}, false);
    FileListViewPopup = new QMenu(pageExplorer);
    FileListViewPopup->setObjectName(QStringLiteral("FileListViewPopup"));
    FileListViewPopup->addAction(OpenEditAction);
    // Hidden files and folders (a leading ".") are left out until asked for.
    ShowHiddenAction = actions.Create("ShowHiddenAction", tr("Show &Hidden Files"), {}, false);
    ShowHiddenAction->setCheckable(true);
    FileListViewPopup->addSeparator();
    FileListViewPopup->addAction(ShowHiddenAction);
    // Each toggle updates the setting, the list and the tree's filter together. Shown adds
    // QDir::Hidden; hidden passes an empty Filters, leaving AllDirs | NoDotAndDotDot.
    connect(ShowHiddenAction, &QAction::toggled, this, [this](bool shown) {
        settings_.ExplorerShowHidden = shown;
        SystemListView1->SetShowHidden(shown);
        folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot |
                            (shown ? QDir::Hidden : QDir::Filters()));
    });
    // Both of the list view's widgets get the same popup, placed by mapping the click position
    // from the widget that was clicked.
    for (int i = 0; i < 2; ++i) {
        SystemListView1->widget(i)->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(SystemListView1->widget(i), &QWidget::customContextMenuRequested, this,
                [this, i](const QPoint& pos) {
                    FileListViewPopup->popup(SystemListView1->widget(i)->mapToGlobal(pos));
                });
    }

    // Each style has an action name, a caption that is passed through tr, and the name of its
    // toolbar button.
    struct Style {
        const char* action;
        const char* caption;
        const char* button;
    };
    const Style styles[] = {{"LargeIconAction", "Large Icons", "ToolIcon"},
                            {"SmallIconAction", "Small Icons", "ToolSmallIcon"},
                            {"ListAction", "List", "ToolList"},
                            {"ReportAction", "Report", "ToolReport"}};
    styles_ = new QActionGroup(this);
    // The loop index is both the style number given to SetViewStyle and the slot in styleActions_,
    // so UpdateUIState depends on this order.
    for (int i = 0; i < 4; ++i) {
        QAction* a = actions.Create(styles[i].action, tr(styles[i].caption));
        a->setCheckable(true);
        styles_->addAction(a);
        actions.Place(a, Place::ToolBar, 90 + i, i == 0, QString::fromLatin1(styles[i].button));
        connect(a, &QAction::triggered, this, [this, i] { SetViewStyle(i); });
        styleActions_[i] = a;
    }
    actions.PlaceWidget(pageExplorer, Place::OrganizerPage, 10);
    MRUFileList2 = new QMenu(tr("Recent Fol&ders"));
    MRUFileList2->setObjectName(QStringLiteral("MRUFileList2"));
    // The recent-folders list fills and handles this menu; the menu itself has no parent and is
    // deleted in the destructor.
    documents_.RecentFolders()->AttachMenu(MRUFileList2);
    actions.PlaceMenu(MRUFileList2, Place::FileMenu, 101);

    // Folders are read in the background: the selection comes into view once its
    // parents are read.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] {
        const QModelIndex current = SystemTreeView1->currentIndex();
        if (current.isValid()) SystemTreeView1->scrollTo(current);
    });
    // Changing the tree's current folder, including through SelectFolder, refills the list.
    connect(SystemTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TExplorerPage::ShowSelectedFolder);
    connect(SystemListView1, &TSystemListView::ItemActivated, this,
            &TExplorerPage::DoSystemListViewDblClick);
    connect(OpenEditAction, &QAction::triggered, this, &TExplorerPage::DoOpenEditAction);
    connect(&window_.Events(), &documents::TWindowEvents::ExplorerFolderRequested, this,
            &TExplorerPage::SelectFolder);
    connect(&window_.Events(), &documents::TWindowEvents::PanelsReady, this,
            &TExplorerPage::PanelsReady);
    connect(&window_.Events(), &documents::TWindowEvents::Closing, this,
            [this] { settings_.ExplorerViewStyle = SystemListView1->ViewStyle(); });
    // The saved style is applied now and again in PanelsReady.
    SetViewStyle(settings_.ExplorerViewStyle);
    // The picker opens modally, preset to the given folder, and the service returns whatever the
    // dialog reports as selected.
    window_.Services().PickFolder = [](QWidget* owner, const QString& folder) {
        TFolderPickerDlg picker(owner, folder);
        picker.SetSelected(folder);
        ui::Dialogs::instance().exec(picker);
        return picker.Selected();
    };
}

TExplorerPage::~TExplorerPage() {
    delete MRUFileList2;
    if (pageExplorer && !pageExplorer->parent()) delete pageExplorer;
}

void TExplorerPage::SelectFolder(const QString& path) {
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    // A file path gives its folder and a folder path stays itself, e.g. "/tmp/notes.txt" becomes
    // "/tmp".
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    // The folder of a file path may not exist, so it is checked before the model is asked for it.
    if (!QFileInfo(folder).isDir()) return;
    const QModelIndex index = folders_->index(folder);
    if (!index.isValid()) return;
    // Each ancestor is expanded so the folder's row can be shown.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        SystemTreeView1->expand(up);
    SystemTreeView1->setCurrentIndex(index);
    SystemTreeView1->scrollTo(index);
}

QString TExplorerPage::SelectedFolder() const {
    const QModelIndex index = SystemTreeView1->currentIndex();
    if (!index.isValid()) return {};
    // The trailing separator lets callers append a file name directly.
    return platform::Paths::IncludeTrailingSeparator(folders_->filePath(index));
}

void TExplorerPage::ShowSelectedFolder() {
    const QString folder = SelectedFolder();
    if (!folder.isEmpty()) SystemListView1->SetFolder(folder);
}

void TExplorerPage::SetViewStyle(int style) {
    SystemListView1->SetViewStyle(style);
    // The check follows the style the list reports, not the value requested.
    UpdateUIState();
}

void TExplorerPage::UpdateUIState() {
    const int style = SystemListView1->ViewStyle();
    // A style outside 0 to 3 leaves the checked action as it was.
    if (style >= 0 && style < 4) styleActions_[style]->setChecked(true);
}

void TExplorerPage::DoSystemListViewDblClick() {
    const QString path = SystemListView1->SelectedPath();
    if (!path.isEmpty()) documents_.OpenDocument(path);
}

// The Open action shares the double-click path, so both open the same selected file.
void TExplorerPage::DoOpenEditAction() { DoSystemListViewDblClick(); }

// The tree takes 40 % of the page and starts at the default folder (already the working
// folder).
void TExplorerPage::PanelsReady() {
    // Before the first show the page has no height of its own: the window's, less its bars.
    const int height = qMax(Splitter3->height(), pageExplorer->window()->height() - 100);
    // With a height of 600 the tree gets 240 and the list 360.
    const int tree = int(height * 0.4);
    Splitter3->setSizes({tree, qMax(0, height - tree)});
    SetViewStyle(settings_.ExplorerViewStyle);
    // toggled is emitted only when the checked state changes, so an unchanged false leaves the
    // tree's filter as the model set it.
    ShowHiddenAction->setChecked(settings_.ExplorerShowHidden);
    // Selecting the working folder also fills the list through the tree's current-change signal.
    SelectFolder(QDir::currentPath());
}

}  // namespace explorer
