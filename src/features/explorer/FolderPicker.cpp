#include "features/explorer/FolderPicker.h"

#include "platform/Paths.h"
#include "ui/AccessibleNames.h"

#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace explorer {
namespace {

// The folders' names only. Hidden columns would still be offered to a screen reader, which
// then asks the view for cells it does not have.
class FolderModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;
    int columnCount(const QModelIndex& parent) const override {
        return parent.column() > 0 ? 0 : 1;
    }
};

// The model takes a picture and a kind of every entry of a folder it reads, files too, on
// the window's thread; the tree shows folders only, so the files get none (a folder of
// 100 000 files would otherwise hold the window for seconds when opened in the tree).
class FolderIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        return info.isDir() ? QFileIconProvider::icon(info) : QIcon();
    }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QFileIconProvider::type(info) : QString();
    }
};

}  // namespace

QFileSystemModel* NewFolderModel(QObject* parent) {
    auto* folders = new FolderModel(parent);
    // Shared and never destroyed: a model may ask it until its very end.
    static auto* icons = new FolderIcons;
    folders->setIconProvider(icons);
    return folders;
}

QTreeView* NewFolderTree(QWidget* parent, QFileSystemModel* folders) {
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders->setReadOnly(true);
    folders->setRootPath(QStringLiteral("/"));
    auto* tree = new QTreeView(parent);
    tree->setObjectName(QStringLiteral("SystemTreeView1"));
    tree->setModel(folders);
    tree->setHeaderHidden(true);
    tree->setIndentation(19);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

TFolderPickerDlg::TFolderPickerDlg(QWidget* owner, const QString& initialFolder)
    : QDialog(owner), folders_(NewFolderModel(this)), selected_(initialFolder) {
    setObjectName(QStringLiteral("FolderPickerDlg"));
    setWindowTitle(QStringLiteral("Folder Browser"));
    setFixedSize(304, 331);
    auto* StaticText1 = new QLabel(QStringLiteral("Select a folder"), this);
    StaticText1->setGeometry(21, 17, 260, 17);
    SystemTreeView1 = NewFolderTree(this, folders_);
    SystemTreeView1->setGeometry(22, 35, 259, 235);
    ui::NameByLabel(StaticText1, SystemTreeView1);
    auto* OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(122, 286, 75, 25);
    OKBtn->setDefault(true);
    auto* CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(206, 286, 75, 25);
    // The tree is read in the background: the selection comes into view as the folders
    // above it are read (and only then, so that other folders opened stay in view).
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        const QModelIndex current = SystemTreeView1->currentIndex();
        if (!current.isValid()) return;
        const QString selected = folders_->filePath(current);
        const QString above = path.endsWith(u'/') ? path : path + u'/';
        if (selected == path || selected.startsWith(above)) SystemTreeView1->scrollTo(current);
    });
    connect(OKBtn, &QPushButton::clicked, this, &TFolderPickerDlg::DoOkClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TFolderPickerDlg::SetSelected(const QString& folder) {
    selected_ = folder;
    const QModelIndex index = folders_->index(folder);
    if (!index.isValid()) return;
    SystemTreeView1->setCurrentIndex(index);
    SystemTreeView1->scrollTo(index);
}

void TFolderPickerDlg::DoOkClick() {
    const QModelIndex index = SystemTreeView1->currentIndex();
    if (index.isValid())
        selected_ = platform::Paths::IncludeTrailingSeparator(folders_->filePath(index));
    accept();
}

}  // namespace explorer
