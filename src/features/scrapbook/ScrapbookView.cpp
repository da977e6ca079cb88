/*
 * Binds the scrapbook store, Tscrapbooks, to the tree, a TTreeGuy over a TScrapTree. User actions
 * change the store and mirror the change in the tree, or rebuild the whole tree from the store.
 * Changes run through Change, which turns a platform::Error into a message and a full Refresh,
 * then emits StateChanged so the commands can update Paste. The tree's rename, drag and drop hooks
 * are set here and cleared in the destructor. The selection strings kept by TTreeGuy name the
 * scrap and scrapbook each command works on.
 */
#include "features/scrapbook/ScrapbookView.h"

#include "features/scrapbook/ScrapTree.h"
#include "features/scrapbook/ScrapWidgets.h"
#include "features/scrapbook/Scrapbooks.h"
#include "platform/Error.h"
#include "ui/MessageBoxes.h"

#include <QScopeGuard>
#include <QSignalBlocker>

namespace scrapbook {

// store_ and tree_ are owned here; the TTreeGuy constructor adds the root before any store is
// read.
TScrapbookView::TScrapbookView(TScrapTree* treeView, TScrapPreview* preview, QObject* parent)
    : QObject(parent),
      treeView_(treeView),
      store_(std::make_unique<Tscrapbooks>()),
      tree_(std::make_unique<TTreeGuy>(treeView, preview)) {
    // Selecting a scrap node reads its text from the store into the preview.
    tree_->OnScrapSelected = [this] { ShowSelectedScrap(); };
    treeView->OnEditing = [this](QTreeWidgetItem* node) { return TreeEditing(node); };
    treeView->OnEdited = [this](QTreeWidgetItem* node, QString& text) { TreeEdited(node, text); };
    treeView->OnStartDrag = [this] { return TreeStartDrag(); };
    treeView->OnDragDrop = [this](const QMimeData* source, QPoint at) { TreeDragDrop(source, at); };
    // This is connected after TTreeGuy's own connection, so the selection strings are already
    // updated when StateChanged reaches the commands.
    connect(treeView, &QTreeWidget::currentItemChanged, this, &TScrapbookView::StateChanged);
}

// The tree widget may outlive this object, so its hooks, which capture this, are cleared.
// OnMouseDown is cleared by TTreeGuy's destructor.
TScrapbookView::~TScrapbookView() {
    if (treeView_) {
        treeView_->OnEditing = nullptr;
        treeView_->OnEdited = nullptr;
        treeView_->OnStartDrag = nullptr;
        treeView_->OnDragDrop = nullptr;
    }
    tree_.reset();
    store_.reset();
}

template <typename F>
void TScrapbookView::Change(F&& change) {
    // Only platform::Error is caught; any other exception passes through and skips StateChanged.
    try {
        change();
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
        // What the tree shows may have gone ahead of the file.
        Refresh();
    }
    emit StateChanged();
}

void TScrapbookView::LoadFile(const QString& fileName) {
    // The name is kept even if opening throws; the exception reaches the caller, and the tree is
    // not refreshed.
    iniFileName_ = fileName;
    store_->OpenFile(fileName);
    Refresh();
}

void TScrapbookView::Refresh() {
    TScrapTree* view = tree_->View;
    // Painting is off so that the rebuild paints only once.
    view->setUpdatesEnabled(false);
    // Sorted once at the end: a sorted tree places each new node by comparing it with
    // others, which for thousands of scrapbooks costs far more than one sort.
    view->setSortingEnabled(false);
    {
        // The guard turns sorting and painting back on even if building throws; turning sorting on
        // sorts the whole tree in one pass.
        const auto restore = qScopeGuard([view] {
            view->setSortingEnabled(true);
            view->setUpdatesEnabled(true);
        });
        // ResetTree leaves only the root and clears the selection strings.
        tree_->ResetTree();
        tree_->AddScrapbooks(store_->GetScrapbooks());
    }
    emit StateChanged();
}

void TScrapbookView::AddScrapText(const QString& text, const QString& book) {
    Change([&] {
        // The target is the given book, else the selected scrapbook, else "Default". The store
        // picks the scrap's name, and AddScrapToBook adds the book node if the tree has none.
        QString target = book;
        if (target.isEmpty()) target = tree_->SelectedScrapbook;
        if (target.isEmpty()) target = QStringLiteral("Default");
        const QString name = store_->AddScrap(text, target);
        tree_->AddScrapToBook(name, target);
        // The preview shows the copied text at once, without reading the store.
        tree_->SetPreviewText(text);
    });
}

void TScrapbookView::NewScrapbook(const QString& baseName) {
    Change([&] {
        QString name = baseName;
        // Names are tried as baseName, baseName1, baseName2 and so on until CreateScrapbook
        // accepts one.
        for (int n = 1; !store_->CreateScrapbook(name); ++n) name = baseName + QString::number(n);
        QTreeWidgetItem* node = tree_->AddScrapbookNode(name);
        node->setText(0, name);
        // The new scrapbook is the one the next copy goes to, and its name is typed now.
        tree_->View->setCurrentItem(node);
        tree_->View->scrollToItem(node);
        // editItem opens the editor at once, and the typed name goes through TreeEdited like any
        // other rename.
        tree_->View->editItem(node);
    });
}

void TScrapbookView::DeleteScrapbook(const QString& book) {
    Change([&] {
        // Refresh rebuilds the tree from the store and clears the selection, and then the preview
        // is emptied.
        store_->EraseScrapbook(book.isEmpty() ? tree_->SelectedScrapbook : book);
        Refresh();
        tree_->ClearPreview();
    });
}

void TScrapbookView::DeleteSelectedScrap() {
    // The check is outside Change, so nothing is emitted when no scrap is selected.
    if (!tree_->IsScrapSelected()) return;
    Change([&] {
        const QString book = tree_->SelectedScrapbook;
        const QString scrap = tree_->SelectedScrap;
        // The store changes first; if it throws, the node stays and Change rebuilds the tree.
        store_->DeleteScrap(book, scrap);
        tree_->RemoveScrapNode(scrap, book);
        // The node that takes its place, if any, is the selected one now.
        tree_->TakeSelection(tree_->View->currentItem());
    });
}

void TScrapbookView::RenameSelected() {
    // Editing still goes through TreeEditing, which refuses the root.
    if (QTreeWidgetItem* node = tree_->View->currentItem()) tree_->View->editItem(node);
}

void TScrapbookView::ShowSelectedScrap() {
    // Reads the store on each scrap selection; on a read error the message is shown and the
    // preview keeps its previous text.
    try {
        tree_->SetPreviewText(
            store_->ReadScrapText(tree_->SelectedScrapbook, tree_->SelectedScrap));
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
    emit StateChanged();
}

QString TScrapbookView::GetPreviewText() const { return tree_->GetPreviewText(); }
bool TScrapbookView::CanPasteScrap() const { return tree_->CanPasteScrap(); }
bool TScrapbookView::IsScrapSelected() const { return tree_->IsScrapSelected(); }
bool TScrapbookView::IsRootSelected() const { return tree_->IsRootSelected(); }
QString TScrapbookView::SelectedScrapbook() const { return tree_->SelectedScrapbook; }
// Only repaints; the text stays as it is.
void TScrapbookView::RepaintPreview() {
    if (tree_->Preview) tree_->Preview->update();
}

bool TScrapbookView::TreeEditing(QTreeWidgetItem* node) const {
    // The root cannot be renamed; any scrapbook or scrap can.
    return node && node != tree_->Root;
}

void TScrapbookView::TreeEdited(QTreeWidgetItem* node, QString& text) {
    // The file keeps names without their outer blanks; the node shows what it keeps.
    text = text.trimmed();
    const QString old = node->text(0);
    if (text == old) return;
    QTreeWidgetItem* parent = node->parent();
    // A node with no parent is the root, which is refused here too.
    if (!parent) {
        text = old;
        return;
    }
    // An empty or all-blank name is refused without a message, and the old name stays.
    if (text.isEmpty()) {
        text = old;
        return;
    }
    try {
        // A child of a book is a scrap; a child of the root is a scrapbook.
        if (parent != tree_->Root) {
            const QString book = parent->text(0);
            // The check covers only this book, so the same scrap name may exist in another book.
            if (store_->ScrapExists(book, text)) {
                ui::ShowError(QStringLiteral("A scrap item with that name already exists."));
                text = old;
                return;
            }
            store_->RenameScrap(book, old, text);
        } else {
            if (store_->ScrapbookExists(text)) {
                ui::ShowError(QStringLiteral("A Scrapbook with that name already exists."));
                text = old;
                return;
            }
            store_->RenameScrapbook(old, text);
            // The book node is renamed right away, and the preview is emptied.
            node->setText(0, text);
            tree_->ClearPreview();
        }
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
        text = old;
        return;
    }
    // The fields name the node as it is called now.
    const QSignalBlocker quiet(tree_->View);
    node->setText(0, text);
    tree_->TakeSelection(tree_->View->currentItem());
    // setModelData then finds the node already holding the text and writes nothing more.
    emit StateChanged();
}

ScrapDragObject* TScrapbookView::TreeStartDrag() const {
    // Only a scrap can be dragged; a scrapbook or the root gives no drag.
    if (tree_->SelectedScrap.isEmpty()) return nullptr;
    return new ScrapDragObject(tree_->SelectedScrap, tree_->SelectedScrapbook);
}

bool TScrapbookView::TreeDragOver(const QMimeData* source) {
    // Same test the tree uses in its drag events.
    return qobject_cast<const ScrapDragObject*>(source) != nullptr;
}

void TScrapbookView::TreeDragDrop(const QMimeData* source, const QPoint& at) {
    const auto* drag = qobject_cast<const ScrapDragObject*>(source);
    if (!drag) return;
    QTreeWidgetItem* node = tree_->View->itemAt(at);
    // A drop on the root, on empty space or on a node with the scrap's own name does nothing.
    if (!node || node->text(0) == drag->Scrap || node == tree_->Root) return;
    QTreeWidgetItem* target = node->parent() == tree_->Root ? node : node->parent();
    // A drop inside the scrap's own book is ignored.
    if (!target || target->text(0) == drag->Scrapbook) return;
    Change([&] {
        const QString book = target->text(0);
        QString scrap = drag->Scrap;
        // The node is removed before the store moves the scrap; if the move throws, Change
        // rebuilds the tree from the store.
        tree_->RemoveScrapNode(scrap, drag->Scrapbook);
        store_->MoveScrap(drag->Scrapbook, book, scrap);
        // The scrap goes under the target book, which is expanded to show it.
        tree_->AddScrapToBook(scrap, book);
        tree_->TakeSelection(tree_->View->currentItem());
    });
}

}  // namespace scrapbook
