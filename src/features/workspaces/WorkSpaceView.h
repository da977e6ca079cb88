#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMimeData;
class QPoint;
class QTreeWidgetItem;

namespace workspaces {

class TTreeGuy;
class TWorkSpaces;
class TWorkSpaceTree;

// Joins the workspace store and its tree: every change goes to the file at once, and the
// tree is rebuilt from the file or adjusted node by node. Store errors (a file that cannot
// be written) reach the caller.
class TWorkSpaceView : public QObject {
    Q_OBJECT
public:
    explicit TWorkSpaceView(TWorkSpaceTree* treeView, QObject* parent = nullptr);
    ~TWorkSpaceView() override;

    void LoadFile(const QString& fileName);
    const QString& IniFileName() const { return iniFileName_; }
    bool SaveWorkSpace(const QString& name, const QStringList& documents);
    void DeleteWorkSpace(const QString& name);
    void RemoveFromWorkSpace(const QString& workSpace, const QString& document);
    void NewWorkSpace(const QString& baseName);
    void RenameSelected();
    void Refresh();
    QStringList GetWorkSpaceNames() const;
    QStringList GetDocuments(const QString& name) const;
    bool IsDocumentSelected() const;
    bool IsRootSelected() const;
    QString SelectedDocument() const;
    QString SelectedWorkspace() const;
    bool IsWorkSpaceEmpty(const QString& name) const;
    bool HasWorkSpaces() const;
    TTreeGuy& Tree() const { return *tree_; }

    // The tree's label edit of a workspace ended with text: renames it, or keeps the old
    // name (text is set back) when the name is taken or empty.
    void TreeEdited(QTreeWidgetItem* node, QString& text);
    void TreeDragDrop(const QMimeData* data, const QPoint& at);

signals:
    // The tree gained or lost workspaces.
    void Changed();

private:
    void TreeStartDrag();

    std::unique_ptr<TWorkSpaces> store_;
    TTreeGuy* tree_;
    QString iniFileName_;
};

}  // namespace workspaces
