#pragma once

#include <QObject>
#include <QString>
#include <QTreeWidget>

#include <functional>

class QTreeWidgetItem;

namespace workspaces {

// The workspace tree: it hands its label edits and its drags to whoever manages it.
class TWorkSpaceTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TWorkSpaceTree(QWidget* parent = nullptr);

    // Decides the text an edit ends with (given the typed one).
    std::function<void(QTreeWidgetItem* node, QString& text)> OnEdited;
    std::function<void()> OnStartDrag;
    std::function<bool(const QMimeData* data)> OnDragOver;
    std::function<void(const QMimeData* data, const QPoint& at)> OnDragDrop;

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The tree's nodes: the root "Workspaces", a node per workspace under it and a node per
// document under each workspace; and what the last mouse press on a node selected.
class TTreeGuy : public QObject {
    Q_OBJECT
public:
    explicit TTreeGuy(TWorkSpaceTree* view, QObject* parent = nullptr);

    TWorkSpaceTree* View() const { return view_; }
    QTreeWidgetItem* Root() const { return root_; }
    QString SelectedDocument;
    QString SelectedWorkspace;

    QTreeWidgetItem* AddWorkSpaceNode(const QString& name);
    // None for the empty marker.
    QTreeWidgetItem* AddDocumentNode(const QString& document, QTreeWidgetItem* workSpaceNode);
    void ResetTree();
    void RemoveDocumentNode(const QString& document, const QString& workSpace);
    bool IsDocumentSelected() const;
    bool IsRootSelected() const;
    QTreeWidgetItem* FindNode(const QString& text) const;
    QTreeWidgetItem* SelectedNode() const;
    void TreeMouseDown(Qt::MouseButton button, const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRoot();

    TWorkSpaceTree* view_;
    QObject* viewport_ = nullptr;
    QTreeWidgetItem* root_ = nullptr;
};

}  // namespace workspaces
