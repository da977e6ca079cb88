/*
 * Shows the files of one TFileListModel in two views stacked in this widget: a list for styles 0
 * to 2, behind a proxy that offers the name column only, and a sortable tree for the report style.
 * SetViewStyle switches to and sets up the view for a style, carrying the selected file over by
 * its path, since each view keeps its own selection model. Both views share their selection, drag
 * and double-click setup, and a drag carries the file's path as a document drag object.
 */
#include "features/explorer/SystemListView.h"

#include "documents/DragObjects.h"
#include "features/explorer/FileListModel.h"

#include <QDrag>
#include <QIdentityProxyModel>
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
        // The drag follows the current cell, which in the report may be in any column; the path
        // and picture are read from the name column.
        const QModelIndex index = this->currentIndex().siblingAtColumn(0);
        if (!index.isValid()) return;
        auto* data = new QMimeData;
        documents::DocDragObject{index.data(TFileListModel::PathRole).toString()}.Store(*data);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
        // Only a copy is offered, whatever actions the view allows, so a drop never moves the
        // file.
        drag->exec(Qt::CopyAction);
    }
};

// The names alone, for the list styles: a screen reader asks a list for every column its
// model has, and a list shows only the first.
class TNamesOnly : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Rows have no children, so a valid parent gets no columns.
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
};

}  // namespace

TSystemListView::TSystemListView(QWidget* parent)
    : QStackedWidget(parent), model_(new TFileListModel(this)) {
    list_ = new TDragView<QListView>(this);
    auto* names = new TNamesOnly(list_);
    names->setSourceModel(model_);
    list_->setModel(names);
    // Thousands of files are laid out a batch at a time, the window answering between.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(1000);
    report_ = new TDragView<QTreeView>(this);
    report_->setModel(model_);
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setSortingEnabled(true);
    // Puts the header's sort indicator on the name, ascending, and has the model sort to match.
    report_->sortByColumn(0, Qt::AscendingOrder);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)}) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        addWidget(view);
        connect(view, &QAbstractItemView::doubleClicked, this, &TSystemListView::ItemActivated);
    }
    // Starts in the list style; style_ is still -1 here, so no selection is read from a view yet.
    SetViewStyle(2);
}

void TSystemListView::SetViewStyle(int style) {
    if (style < 0 || style > 3) return;
    // The selected file stays selected in the other style.
    const QString selected = style_ < 0 ? QString() : SelectedPath();
    style_ = style;
    if (style == 3) {
        setCurrentWidget(report_);
        SelectPath(selected);
        return;
    }
    // Style 0 gives 32-pixel icons in an 80 by 64 grid, wrapped left to right; 1 gives 16-pixel
    // icons left to right; 2 a list filled top to bottom in columns.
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
    SelectPath(selected);
}

void TSystemListView::SetFolder(const QString& folder) { model_->SetFolder(folder); }

void TSystemListView::SetShowHidden(bool shown) { model_->SetShowHidden(shown); }

QString TSystemListView::Folder() const { return model_->Folder(); }

QAbstractItemView* TSystemListView::CurrentView() const {
    return qobject_cast<QAbstractItemView*>(currentWidget());
}

QString TSystemListView::SelectedPath() const {
    const QModelIndexList selected = CurrentView()->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    return selected.first().data(TFileListModel::PathRole).toString();
}

bool TSystemListView::SelectPath(const QString& path) {
    // An empty path or an unlisted file changes nothing.
    const int row = path.isEmpty() ? -1 : model_->RowOf(path);
    if (row < 0) return false;
    QAbstractItemView* view = CurrentView();
    // The model's row serves the list's proxy too, as an identity proxy keeps rows; the current
    // index is set as well because a drag starts from it.
    view->selectionModel()->setCurrentIndex(
        view->model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

}  // namespace explorer
