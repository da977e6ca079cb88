#include "features/explorer/SystemListView.h"

#include "documents/DragObjects.h"

#include <QDrag>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QMimeData>
#include <QTreeView>

namespace explorer {
namespace {

// The drag starts with the in-program document object instead of the model's own data.
template <class View>
class TDragView : public View {
public:
    using View::View;

protected:
    void startDrag(Qt::DropActions) override {
        const QModelIndex index = this->currentIndex();
        const auto* model = qobject_cast<const QFileSystemModel*>(this->model());
        if (!index.isValid() || !model) return;
        auto* data = new QMimeData;
        documents::DocDragObject{model->filePath(index)}.Store(*data);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(model->fileIcon(index).pixmap(16, 16));
        drag->exec(Qt::CopyAction);
    }
};

}  // namespace

TSystemListView::TSystemListView(QWidget* parent)
    : QStackedWidget(parent), model_(new QFileSystemModel(this)) {
    model_->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    model_->setOption(QFileSystemModel::DontWatchForChanges, false);
    list_ = new TDragView<QListView>(this);
    report_ = new TDragView<QTreeView>(this);
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setSortingEnabled(true);
    report_->sortByColumn(0, Qt::AscendingOrder);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)}) {
        view->setModel(model_);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        addWidget(view);
        connect(view, &QAbstractItemView::doubleClicked, this, &TSystemListView::ItemActivated);
    }
    // The two views share one selection, so a style change keeps the selected file.
    report_->setSelectionModel(list_->selectionModel());
    model_->sort(0, Qt::AscendingOrder);
    SetViewStyle(2);
}

void TSystemListView::SetViewStyle(int style) {
    if (style < 0 || style > 3) return;
    style_ = style;
    if (style == 3) {
        setCurrentWidget(report_);
        return;
    }
    const bool large = style == 0;
    list_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    list_->setFlow(style == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    list_->setGridSize(large ? QSize(80, 64) : QSize());
    list_->setWordWrap(large);
    // A static list turns dragging off; files still drag out to the documents.
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    setCurrentWidget(list_);
}

void TSystemListView::SetFolder(const QString& folder) {
    const QModelIndex root = model_->setRootPath(folder);
    list_->setRootIndex(root);
    report_->setRootIndex(root);
}

void TSystemListView::SetShowHidden(bool shown) {
    model_->setFilter(QDir::Files | QDir::NoDotAndDotDot |
                      (shown ? QDir::Hidden : QDir::Filters()));
}

QString TSystemListView::Folder() const { return model_->rootPath(); }

QAbstractItemView* TSystemListView::CurrentView() const {
    return qobject_cast<QAbstractItemView*>(currentWidget());
}

QString TSystemListView::SelectedPath() const {
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    return model_->filePath(selected.first());
}

bool TSystemListView::SelectPath(const QString& path) {
    const QModelIndex index = model_->index(path);
    if (!index.isValid() || index.parent() != list_->rootIndex()) return false;
    list_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

}  // namespace explorer
