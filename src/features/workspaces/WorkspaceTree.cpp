/*
 * Shows workspaces and their documents as a three-level tree and reports what the user does with
 * it. TWorkSpaceTree, the widget, hands label edits and drags to callbacks its manager sets.
 * TTreeGuy builds the root, workspace and document nodes. Through an event filter on the tree's
 * viewport, it also records which workspace and document the last mouse press picked. TTreeGuy
 * needs a view at construction, and after the tree is cleared the root must be rebuilt (ResetTree
 * does both), since AddWorkSpaceNode hangs nodes under root_.
 */
#include "features/workspaces/WorkspaceTree.h"

#include "ui/Pictures.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace workspaces {
namespace {

// Nodes stand in the locale's case-sensitive order of their text.
class TNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        return QString::localeAwareCompare(text(0), other.text(0)) < 0;
    }
};

// A label edit ends with the text the tree's manager decides.
class TEditDelegate : public QStyledItemDelegate {
public:
    explicit TEditDelegate(TWorkSpaceTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        QString text = editor->property("text").toString();
        QTreeWidgetItem* node = tree_->itemFromIndex(index);
        // OnEdited may rewrite the text through its reference. The model is written only when the
        // final text differs from the label, so an edit that ends unchanged, or that OnEdited
        // turned back to the old name, sets no data. Example: typing "Docs" over "Notes" with
        // OnEdited leaving it alone calls setData with "Docs".
        if (tree_->OnEdited && node) tree_->OnEdited(node, text);
        if (node && node->text(0) != text) model->setData(index, text, Qt::EditRole);
    }

private:
    TWorkSpaceTree* tree_;
};

// Made once: a tree of hundreds of nodes shares three pictures.
const QIcon& Icon(int picture) {
    // These are built on the first call and kept for the run; 36 returns the root picture, 38 the
    // workspace picture, and any other number the document picture.
    static const QIcon root = ui::Picture(36), workspace = ui::Picture(38),
                       document = ui::Picture(39);
    return picture == 36 ? root : picture == 38 ? workspace : document;
}

}  // namespace

TWorkSpaceTree::TWorkSpaceTree(QWidget* parent) : QTreeWidget(parent) {
    setItemDelegate(new TEditDelegate(this));
}

// This replaces the built-in drag entirely: nothing is dragged unless OnStartDrag starts a drag
// itself, and with no OnStartDrag set the gesture does nothing.
void TWorkSpaceTree::startDrag(Qt::DropActions) {
    if (OnStartDrag) OnStartDrag();
}

void TWorkSpaceTree::dragEnterEvent(QDragEnterEvent* event) {
    if (OnDragOver && OnDragOver(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TWorkSpaceTree::dragMoveEvent(QDragMoveEvent* event) {
    if (OnDragOver && OnDragOver(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TWorkSpaceTree::dropEvent(QDropEvent* event) {
    // The data is checked once more at drop time. Both callbacks must be set, and a drop that
    // OnDragOver would refuse is ignored.
    if (!OnDragDrop || !OnDragOver || !OnDragOver(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnDragDrop(event->mimeData(), event->position().toPoint());
}

TTreeGuy::TTreeGuy(TWorkSpaceTree* view, QObject* parent) : QObject(parent), view_(view) {
    if (!view_) return;
    // A document node shows the whole path: in a narrow pane its end, the file's name,
    // is what must stay in sight.
    view_->setTextElideMode(Qt::ElideLeft);
    AddRoot();
    // Mouse presses land on the viewport, not on the tree widget itself, so the filter goes there;
    // it sees each press before the tree handles it.
    viewport_ = view_->viewport();
    viewport_->installEventFilter(this);
}

void TTreeGuy::AddRoot() {
    root_ = new TNode(QStringList{QStringLiteral("Workspaces")});
    root_->setIcon(0, Icon(36));
    root_->setFlags(root_->flags() & ~Qt::ItemIsEditable);
    view_->addTopLevelItem(root_);
    root_->setExpanded(true);
}

QTreeWidgetItem* TTreeGuy::AddWorkSpaceNode(const QString& name) {
    auto* node = new TNode(root_, QStringList{name});
    node->setIcon(0, Icon(38));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    root_->setIcon(0, Icon(36));
    root_->setExpanded(true);
    return node;
}

QTreeWidgetItem* TTreeGuy::AddDocumentNode(const QString& document,
                                           QTreeWidgetItem* workSpaceNode) {
    // The literal "EMPTY" makes no node, and neither does a null workspace node; callers get
    // nullptr for both.
    if (document == QLatin1String("EMPTY") || !workSpaceNode) return nullptr;
    auto* node = new TNode(workSpaceNode, QStringList{document});
    node->setToolTip(0, document);
    node->setIcon(0, Icon(39));
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    return node;
}

void TTreeGuy::ResetTree() {
    // clear() deletes every node, the old root included, so root_ is rebuilt at once; pointers to
    // earlier nodes are invalid after this.
    view_->clear();
    AddRoot();
}

void TTreeGuy::RemoveDocumentNode(const QString& document, const QString& workSpace) {
    // Walks the whole tree and deletes only the first match. The parent test keeps workspace nodes
    // (whose parent is the root) and the root itself out of reach. Example: removing ("a.txt",
    // "Proj") leaves an a.txt under any other workspace alone.
    for (QTreeWidgetItemIterator it(view_); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node->text(0) == document && node->parent() && node->parent() != root_ &&
            node->parent()->text(0) == workSpace) {
            delete node;
            return;
        }
    }
}

bool TTreeGuy::IsDocumentSelected() const {
    // Both texts are set for a document, only SelectedWorkspace for a workspace, and neither for
    // the root; a workspace selection makes both checks false.
    return !SelectedDocument.isEmpty() && !SelectedWorkspace.isEmpty();
}

bool TTreeGuy::IsRootSelected() const {
    return SelectedDocument.isEmpty() && SelectedWorkspace.isEmpty();
}

QTreeWidgetItem* TTreeGuy::FindNode(const QString& text) const {
    for (QTreeWidgetItemIterator it(view_); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

QTreeWidgetItem* TTreeGuy::SelectedNode() const { return view_->currentItem(); }

void TTreeGuy::TreeMouseDown(Qt::MouseButton button, const QPoint& at) {
    QTreeWidgetItem* node = view_->itemAt(at);
    // A press on empty space keeps the previous selection.
    if (!node) return;
    if (button == Qt::RightButton) view_->setCurrentItem(node);
    if (node == root_) {
        SelectedDocument.clear();
        SelectedWorkspace.clear();
    } else if (node->parent() == root_) {
        SelectedWorkspace = node->text(0);
        SelectedDocument.clear();
    } else {
        // Any node deeper than a workspace counts as a document, with its parent's label as the
        // workspace. Example: a press on "a.txt" under "Proj" gives SelectedDocument "a.txt" and
        // SelectedWorkspace "Proj".
        SelectedDocument = node->text(0);
        SelectedWorkspace = node->parent() ? node->parent()->text(0) : QString();
    }
}

bool TTreeGuy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == viewport_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        TreeMouseDown(mouse->button(), mouse->position().toPoint());
    }
    // Every event is passed on, so the press still reaches the tree.
    return QObject::eventFilter(watched, event);
}

}  // namespace workspaces
