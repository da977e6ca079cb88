/*
 * Keeps the workspace tree in step with the TWorkSpaces store it owns. Whole rebuilds go through
 * Refresh, which reads every section and its documents back from the file; smaller changes, such
 * as removing or dropping a document, write to the store first and then add or remove single
 * nodes. The tree's edit, drag and drop hooks are set in the constructor, and the drag data is a
 * WSDragObject carrying a document and its workspace, with "*" standing for a whole workspace.
 */
#include "features/workspaces/WorkSpaceView.h"

#include "documents/DragObjects.h"
#include "features/workspaces/WorkSpaces.h"
#include "features/workspaces/WorkspaceTree.h"
#include "ui/MessageBoxes.h"

#include <QDrag>
#include <QMimeData>
#include <QTreeWidgetItem>

namespace workspaces {

TWorkSpaceView::TWorkSpaceView(TWorkSpaceTree* treeView, QObject* parent)
    : QObject(parent),
      store_(std::make_unique<TWorkSpaces>()),
      tree_(new TTreeGuy(treeView, this)) {
    // Sorting stays on so that workspaces and documents appear alphabetically; Refresh turns it
    // off only while it rebuilds.
    treeView->setSortingEnabled(true);
    treeView->sortByColumn(0, Qt::AscendingOrder);
    treeView->OnEdited = [this](QTreeWidgetItem* node, QString& text) { TreeEdited(node, text); };
    treeView->OnStartDrag = [this] { TreeStartDrag(); };
    // Only data that parses as a workspace drag is accepted, so other dragged data is refused.
    treeView->OnDragOver = [](const QMimeData* data) {
        return documents::WSDragObject::From(data).has_value();
    };
    treeView->OnDragDrop = [this](const QMimeData* data, const QPoint& at) {
        TreeDragDrop(data, at);
    };
}

TWorkSpaceView::~TWorkSpaceView() = default;

void TWorkSpaceView::LoadFile(const QString& fileName) {
    iniFileName_ = fileName;
    // The store must be opened before any other call, since every store method goes through its
    // INI file.
    store_->OpenFile(fileName);
    Refresh();
}

bool TWorkSpaceView::SaveWorkSpace(const QString& name, const QStringList& documents) {
    const bool saved = store_->WriteWorkSpace(name, documents);
    // WriteWorkSpace returns true whenever it does not throw, so a failure skips the rebuild and
    // reaches the caller.
    if (saved) Refresh();
    return saved;
}

void TWorkSpaceView::DeleteWorkSpace(const QString& name) {
    store_->EraseWorkSpace(name);
    Refresh();
}

void TWorkSpaceView::RemoveFromWorkSpace(const QString& workSpace, const QString& document) {
    // Store first: if the delete throws, the tree still matches the file.
    store_->RemoveDocument(workSpace, document);
    tree_->RemoveDocumentNode(document, workSpace);
}

void TWorkSpaceView::NewWorkSpace(const QString& baseName) {
    QString name = baseName;
    // Tries the base name, then appends 1, 2 and so on: with "New Workspace" and "New Workspace1"
    // taken, the result is "New Workspace2".
    for (int n = 1; !store_->CreateWorkSpace(name); ++n) name = baseName + QString::number(n);
    QTreeWidgetItem* node = tree_->AddWorkSpaceNode(name);
    node->setText(0, name);
    emit Changed();
    tree_->View()->setCurrentItem(node);
    // The new node goes straight into label editing, whose end is handled by TreeEdited.
    tree_->View()->editItem(node);
}

void TWorkSpaceView::RenameSelected() {
    // Nodes without the editable flag are left alone.
    if (QTreeWidgetItem* node = tree_->SelectedNode())
        if (node->flags() & Qt::ItemIsEditable) tree_->View()->editItem(node);
}

void TWorkSpaceView::Refresh() {
    TWorkSpaceTree* view = tree_->View();
    // One sort at the end instead of one per node.
    view->setUpdatesEnabled(false);
    view->setSortingEnabled(false);
    // Restores sorting and painting on every exit, including one by an exception from the store;
    // turning sorting back on sorts the whole tree once.
    struct Restore {
        TWorkSpaceTree* view;
        ~Restore() {
            view->setSortingEnabled(true);
            view->setUpdatesEnabled(true);
        }
    } restore{view};
    tree_->ResetTree();
    for (const QString& name : GetWorkSpaceNames()) {
        QTreeWidgetItem* node = tree_->AddWorkSpaceNode(name);
        for (const QString& document : GetDocuments(name)) tree_->AddDocumentNode(document, node);
    }
    emit Changed();
}

QStringList TWorkSpaceView::GetWorkSpaceNames() const {
    QStringList names;
    store_->GetWorkSpaceNames(names);
    return names;
}

QStringList TWorkSpaceView::GetDocuments(const QString& name) const {
    QStringList documents;
    store_->GetDocuments(name, documents);
    return documents;
}

bool TWorkSpaceView::IsDocumentSelected() const { return tree_->IsDocumentSelected(); }
bool TWorkSpaceView::IsRootSelected() const { return tree_->IsRootSelected(); }
QString TWorkSpaceView::SelectedDocument() const { return tree_->SelectedDocument; }
QString TWorkSpaceView::SelectedWorkspace() const { return tree_->SelectedWorkspace; }

bool TWorkSpaceView::IsWorkSpaceEmpty(const QString& name) const {
    // Checks the tree, not the file: a workspace with no node counts as empty.
    const QTreeWidgetItem* node = tree_->FindNode(name);
    return !node || node->childCount() == 0;
}

bool TWorkSpaceView::HasWorkSpaces() const { return tree_->Root()->childCount() > 0; }

void TWorkSpaceView::TreeEdited(QTreeWidgetItem* node, QString& text) {
    const QString old = node->text(0);
    // Unchanged text needs no write.
    if (text == old) return;
    // An empty section name cannot be stored.
    if (text.trimmed().isEmpty()) {
        ui::ShowError(QStringLiteral("A workspace needs a name."));
        text = old;
        return;
    }
    // Because workspace names compare without regard to case, a rename that changes only the case
    // is refused here.
    if (store_->WorkSpaceExists(text)) {
        ui::ShowError(QStringLiteral("A workspace with that name already exists."));
        text = old;
        return;
    }
    try {
        // A rename is an erase followed by a write of the same document list under the new name.
        const QStringList documents = GetDocuments(old);
        store_->EraseWorkSpace(old);
        store_->WriteWorkSpace(text, documents);
    } catch (const std::exception& e) {
        ui::ShowError(QString::fromUtf8(e.what()));
        text = old;
        // The tree is rebuilt from the file, since the erase may already have happened.
        Refresh();
        return;
    }
    node->setText(0, text);
    // Keeps the remembered selection pointing at the renamed workspace.
    if (tree_->SelectedWorkspace == old) tree_->SelectedWorkspace = text;
}

void TWorkSpaceView::TreeStartDrag() {
    // The root cannot be dragged.
    if (tree_->IsRootSelected()) return;
    auto* data = new QMimeData;
    const QString document = tree_->SelectedDocument;
    // A workspace node has no selected document, so "*" marks the whole workspace.
    documents::WSDragObject{document.isEmpty() ? QStringLiteral("*") : document,
                            tree_->SelectedWorkspace}
        .Store(*data);
    auto* drag = new QDrag(tree_->View());
    drag->setMimeData(data);
    // Copy is the default action.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void TWorkSpaceView::TreeDragDrop(const QMimeData* data, const QPoint& at) {
    const auto drag = documents::WSDragObject::From(data);
    if (!drag) return;
    QTreeWidgetItem* target = tree_->View()->itemAt(at);
    if (!target || target == tree_->Root()) return;
    // Dropping on a document node targets its workspace.
    if (target->parent() != tree_->Root()) target = target->parent();
    // A whole workspace cannot be dropped into another.
    if (drag->Document == QLatin1String("*")) return;
    try {
        // The document moves: it is added to the target, then removed from the source; dropped on
        // its own workspace it is found already there, and the user is only informed.
        if (store_->AddDocument(target->text(0), drag->Document)) {
            store_->RemoveDocument(drag->Workspace, drag->Document);
            tree_->AddDocumentNode(drag->Document, target);
            tree_->RemoveDocumentNode(drag->Document, drag->Workspace);
        } else {
            ui::Inform(QStringLiteral("%1 is already in %2").arg(drag->Document, target->text(0)));
        }
    } catch (const std::exception& e) {
        ui::ShowError(QString::fromUtf8(e.what()));
    }
}

}  // namespace workspaces
