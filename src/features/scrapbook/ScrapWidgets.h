#pragma once

#include <QMimeData>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

namespace scrapbook {

// What a scrap carries while it is dragged in the tree; no other control takes it.
class ScrapDragObject : public QMimeData {
    Q_OBJECT
public:
    ScrapDragObject(QString scrap, QString scrapbook)
        : Scrap(std::move(scrap)), Scrapbook(std::move(scrapbook)) {}
    QString Scrap;
    QString Scrapbook;
};

// The scrapbook tree: nodes in the order of their text, renamed in place, scraps dragged
// between scrapbooks. What the presses, edits and drags mean is the controller's.
class TScrapTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TScrapTree(QWidget* parent = nullptr);

    // Before the tree acts on a press.
    std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;
    // May this node be renamed?
    std::function<bool(QTreeWidgetItem*)> OnEditing;
    // A rename ended with this text; the handler may change it (back).
    std::function<void(QTreeWidgetItem*, QString&)> OnEdited;
    // What a drag from the selected node carries; none: no drag.
    std::function<ScrapDragObject*()> OnStartDrag;
    std::function<void(const QMimeData*, QPoint)> OnDragDrop;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// A tree node, ordered by its text as the system's locale compares texts.
class TScrapNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// A static text: as many lines of the scrap as the panel shows, in a fixed-pitch font.
// Only those lines are laid out, so a long scrap costs no more than a short one.
class TScrapPreview : public QWidget {
    Q_OBJECT
public:
    explicit TScrapPreview(QWidget* parent = nullptr);
    const QString& Text() const { return text_; }
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace scrapbook
