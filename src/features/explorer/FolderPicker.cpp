#include "features/explorer/FolderPicker.h"

#include "platform/Paths.h"
#include "ui/AccessibleNames.h"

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

}  // namespace

QFileSystemModel* NewFolderModel(QObject* parent) { return new FolderModel(parent); }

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
