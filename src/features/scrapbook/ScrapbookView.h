#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>

class QMimeData;
class QTreeWidgetItem;

namespace scrapbook {

class ScrapDragObject;
class TScrapPreview;
class TScrapTree;
class TTreeGuy;
class Tscrapbooks;

// The scrapbook page's controller: it owns the store and the tree manager and keeps the
// tree, the file and the preview in step. Store failures travel as platform::Error.
class TScrapbookView : public QObject {
    Q_OBJECT
public:
    TScrapbookView(TScrapTree* treeView, TScrapPreview* preview, QObject* parent = nullptr);
    ~TScrapbookView() override;

    Tscrapbooks& Store() const { return *store_; }
    TTreeGuy& Tree() const { return *tree_; }
    const QString& IniFileName() const { return iniFileName_; }

    void LoadFile(const QString& fileName);
    void Refresh();
    // Into Book, else the selected scrapbook, else "Default"; the preview shows the text.
    void AddScrapText(const QString& text, const QString& book = {});
    void NewScrapbook(const QString& baseName);
    // The selected scrapbook when none is named.
    void DeleteScrapbook(const QString& book = {});
    void DeleteSelectedScrap();
    void RenameSelected();
    void ShowSelectedScrap();
    QString GetPreviewText() const;
    bool CanPasteScrap() const;
    bool IsScrapSelected() const;
    bool IsRootSelected() const;
    QString SelectedScrapbook() const;
    void RepaintPreview();

    bool TreeEditing(QTreeWidgetItem* node) const;
    void TreeEdited(QTreeWidgetItem* node, QString& text);
    // Owned by the caller; none unless a scrap is selected.
    ScrapDragObject* TreeStartDrag() const;
    static bool TreeDragOver(const QMimeData* source);
    void TreeDragDrop(const QMimeData* source, const QPoint& at);

signals:
    // What the scrapbook commands depend on (selection, preview) may have changed.
    void StateChanged();

private:
    // Runs a change to the file; a failure is shown and the tree is read again.
    template <typename F>
    void Change(F&& change);

    QPointer<TScrapTree> treeView_;
    std::unique_ptr<Tscrapbooks> store_;
    std::unique_ptr<TTreeGuy> tree_;
    QString iniFileName_;
};

}  // namespace scrapbook
