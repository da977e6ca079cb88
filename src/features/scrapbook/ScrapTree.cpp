/*
 * Builds and keeps the scrapbook tree's nodes over a TScrapTree, and tracks the selection as two
 * strings, SelectedScrapbook and SelectedScrap, which the rest of the feature reads instead of
 * tree items. The constructor adds the root and hooks both the view's press callback and its
 * currentItemChanged signal. Both paths end in TakeSelection, and a change onto a scrap node also
 * calls OnScrapSelected. Nodes are found by their text: a scrapbook by scanning the root's
 * children, a scrap by scanning its book's children. The preview is reached only through the
 * preview methods, which do nothing without a preview.
 */
#include "features/scrapbook/ScrapTree.h"

#include "features/scrapbook/ScrapWidgets.h"
#include "ui/Pictures.h"

namespace scrapbook {
namespace {

// Made once: each QIcon made from a file reads its picture again.
const QIcon& BookPicture() {
    // Built on first use and then shared by the root and every scrapbook node.
    static const QIcon picture = ui::Picture(37);
    return picture;
}

// Same as BookPicture, for scrap nodes.
const QIcon& ScrapPicture() {
    static const QIcon picture = ui::Picture(35);
    return picture;
}

}  // namespace

// With a null view nothing is set up and View and Root stay null, so the other methods, which use
// both, expect a real tree.
TTreeGuy::TTreeGuy(TScrapTree* view, TScrapPreview* preview) {
    if (!view) return;
    View = view;
    // viewAlive_ is a QPointer, so the destructor can tell whether the tree widget was already
    // destroyed before it clears OnMouseDown.
    viewAlive_ = view;
    Preview = preview;
    AddRoot();
    // The lambda captures this, which is why the destructor clears the hook.
    View->OnMouseDown = [this](Qt::MouseButton button, QPoint at) { TreeMouseDown(button, at); };
    // The connection's context object is View, so Qt drops it when the tree goes; changed_ is kept
    // so the destructor can cut it when this object goes first.
    changed_ = QObject::connect(View, &QTreeWidget::currentItemChanged, View,
                                [this](QTreeWidgetItem* node) { TreeChange(node); });
}

TTreeGuy::~TTreeGuy() {
    QObject::disconnect(changed_);
    if (viewAlive_) viewAlive_->OnMouseDown = nullptr;
}

// The root's parent is the tree widget, so View->clear() in ResetTree deletes it. Its editable
// flag is removed, and TreeEditing refuses it as well.
void TTreeGuy::AddRoot() {
    Root = new TScrapNode(View, QStringList{QStringLiteral("ScrapBooks")});
    Root->setIcon(0, BookPicture());
    Root->setFlags(Root->flags() & ~Qt::ItemIsEditable);
    Root->setExpanded(true);
}

// The new node goes straight under the root, so a sorted tree places it at once; the root is
// expanded again so the node can be seen.
QTreeWidgetItem* TTreeGuy::AddScrapbookNode(const QString& book) {
    auto* node = new TScrapNode(Root, QStringList{book});
    node->setIcon(0, BookPicture());
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    Root->setExpanded(true);
    return node;
}

void TTreeGuy::AddScrapbooks(const QList<std::pair<QString, QStringList>>& books) {
    // Built apart from the tree and added in one step: a node changed inside the tree
    // tells the view of each change.
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(books.size());
    for (const auto& [book, scraps] : books) {
        auto* node = new TScrapNode(QStringList{book});
        node->setIcon(0, BookPicture());
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        // Scrap nodes go under the still detached book node. AddScrapNode skips the name "EMPTY",
        // so a book listed only with that name gets no children.
        for (const QString& scrap : scraps) AddScrapNode(scrap, node);
        nodes << node;
    }
    // One addChildren call inserts every book at once.
    Root->addChildren(nodes);
    Root->setExpanded(true);
}

// Returns null for the name "EMPTY" or a null book; AddScrapToBook passes that null on to its
// caller.
QTreeWidgetItem* TTreeGuy::AddScrapNode(const QString& name, QTreeWidgetItem* bookNode) {
    if (name == QLatin1String("EMPTY") || !bookNode) return nullptr;
    auto* node = new TScrapNode(bookNode, QStringList{name});
    node->setIcon(0, ScrapPicture());
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

// Returns the first child whose text matches exactly, so the match is case sensitive.
QTreeWidgetItem* TTreeGuy::FindScrapbookNode(const QString& book) const {
    for (int i = 0; i < Root->childCount(); ++i)
        if (Root->child(i)->text(0) == book) return Root->child(i);
    return nullptr;
}

// A book missing from the tree is created: AddScrapToBook("a", "Notes") on a tree without Notes
// adds the Notes node and then its scrap.
QTreeWidgetItem* TTreeGuy::AddScrapToBook(const QString& name, const QString& book) {
    QTreeWidgetItem* bookNode = FindScrapbookNode(book);
    if (!bookNode) bookNode = AddScrapbookNode(book);
    // The scrap just stored or moved is in sight.
    bookNode->setExpanded(true);
    return AddScrapNode(name, bookNode);
}

// Only the first scrap with that name is removed; nothing happens if the book or the scrap is not
// found. Deleting a QTreeWidgetItem takes it out of its parent.
void TTreeGuy::RemoveScrapNode(const QString& name, const QString& book) {
    QTreeWidgetItem* bookNode = FindScrapbookNode(book);
    if (!bookNode) return;
    for (int i = 0; i < bookNode->childCount(); ++i) {
        if (bookNode->child(i)->text(0) == name) {
            delete bookNode->child(i);
            return;
        }
    }
}

// The nodes the fields named are gone with the tree.
void TTreeGuy::ResetTree() {
    // Signals are blocked so that clearing emits no currentItemChanged into TreeChange; the
    // selection strings are reset by hand instead.
    const QSignalBlocker quiet(View);
    View->clear();
    SelectedScrap.clear();
    SelectedScrapbook.clear();
    AddRoot();
}

// A scrap is selected only when both strings are set. A scrapbook alone leaves SelectedScrap
// empty.
bool TTreeGuy::IsScrapSelected() const {
    return !SelectedScrap.isEmpty() && !SelectedScrapbook.isEmpty();
}

// Both strings empty counts as the root, which is also the state right after ResetTree.
bool TTreeGuy::IsRootSelected() const {
    return SelectedScrap.isEmpty() && SelectedScrapbook.isEmpty();
}

// A selected scrap whose preview text is empty cannot be pasted.
bool TTreeGuy::CanPasteScrap() const {
    return !SelectedScrap.isEmpty() && !GetPreviewText().isEmpty();
}

QString TTreeGuy::GetPreviewText() const { return Preview ? Preview->Text() : QString(); }

void TTreeGuy::SetPreviewText(const QString& text) {
    if (Preview) Preview->SetText(text);
}

void TTreeGuy::ClearPreview() { SetPreviewText(QString()); }

// A right press selects the node under the mouse, so its menu acts on it.
void TTreeGuy::TreeMouseDown(Qt::MouseButton button, const QPoint& at) {
    QTreeWidgetItem* node = View->itemAt(at);
    if (!node) return;
    // TakeSelection runs for any button, before the base class handles the press, so the fields
    // follow the pressed node even when the current item stays the same.
    if (button == Qt::RightButton) View->setCurrentItem(node);
    TakeSelection(node);
}

void TTreeGuy::TreeChange(QTreeWidgetItem* node) {
    if (!node) return;
    TakeSelection(node);
    // Only a node below a scrapbook, that is a scrap, calls OnScrapSelected, which the view uses
    // to load that scrap's text into the preview.
    if (node->parent() && node->parent() != Root && OnScrapSelected) OnScrapSelected();
}

void TTreeGuy::TakeSelection(QTreeWidgetItem* node) {
    if (!node || node == Root) {
        SelectedScrap.clear();
        SelectedScrapbook.clear();
    } else if (node->parent() == Root) {
        SelectedScrapbook = node->text(0);
        SelectedScrap.clear();
    } else {
        SelectedScrap = node->text(0);
        SelectedScrapbook = node->parent() ? node->parent()->text(0) : QString();
    }
}

}  // namespace scrapbook
