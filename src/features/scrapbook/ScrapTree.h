#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QPoint;
class QTreeWidgetItem;

namespace scrapbook {

class TScrapPreview;
class TScrapTree;

// Keeps the scrapbook tree: the root "ScrapBooks", a node per scrapbook and under it a
// node per scrap, and which scrap and scrapbook the user last pressed or selected.
class TTreeGuy {
public:
    TTreeGuy(TScrapTree* view, TScrapPreview* preview);
    ~TTreeGuy();
    TTreeGuy(const TTreeGuy&) = delete;
    TTreeGuy& operator=(const TTreeGuy&) = delete;

    TScrapTree* View = nullptr;
    TScrapPreview* Preview = nullptr;
    QTreeWidgetItem* Root = nullptr;
    QString SelectedScrap;
    QString SelectedScrapbook;
    std::function<void()> OnScrapSelected;

    QTreeWidgetItem* AddScrapbookNode(const QString& book);
    // Scrapbooks with their scraps, added to the tree at once.
    void AddScrapbooks(const QList<std::pair<QString, QStringList>>& books);
    // None for the empty marker.
    QTreeWidgetItem* AddScrapNode(const QString& name, QTreeWidgetItem* bookNode);
    QTreeWidgetItem* AddScrapToBook(const QString& name, const QString& book);
    void RemoveScrapNode(const QString& name, const QString& book);
    QTreeWidgetItem* FindScrapbookNode(const QString& book) const;
    void ResetTree();

    bool IsScrapSelected() const;
    bool IsRootSelected() const;
    bool CanPasteScrap() const;
    QString GetPreviewText() const;
    void SetPreviewText(const QString& text);
    void ClearPreview();

    void TreeMouseDown(Qt::MouseButton button, const QPoint& at);
    void TreeChange(QTreeWidgetItem* node);
    // The fields from this node (none: the root's).
    void TakeSelection(QTreeWidgetItem* node);

private:
    void AddRoot();

    QMetaObject::Connection changed_;
    QPointer<TScrapTree> viewAlive_;  // the tree may go first
};

}  // namespace scrapbook
