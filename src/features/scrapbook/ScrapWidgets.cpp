/*
 * Implements the scrapbook tree widget, its node ordering and the preview panel. The tree only
 * reports presses, rename requests, drag starts and drops through its std::function hooks and
 * leaves their meaning to whoever sets them. Renames pass through a private delegate that asks
 * OnEditing before opening an editor, and it lets OnEdited rewrite the typed text before the model
 * gets it. Only ScrapDragObject data is accepted at drag enter, move and drop. The preview lays
 * its text out line by line with QTextLayout and stops once the panel is full.
 */
#include "features/scrapbook/ScrapWidgets.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace scrapbook {
namespace {

// qobject_cast checks the object's own class, so plain QMimeData from any other source fails even
// if it carries the same formats.
bool isScrap(const QMimeData* data) { return qobject_cast<const ScrapDragObject*>(data); }

// Hands the typed name to the tree's handler before it becomes the node's text.
class RenameDelegate : public QStyledItemDelegate {
public:
    explicit RenameDelegate(TScrapTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QTreeWidgetItem* item = tree_->itemFromIndex(index);
        // Returning null opens no editor. With no OnEditing hook, every node with the editable
        // flag can be renamed.
        if (!item || (tree_->OnEditing && !tree_->OnEditing(item))) return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // A message box shown from here takes the focus, which commits once more.
        if (committing_) return;
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = tree_->itemFromIndex(index);
        if (!line || !item) return;
        // The handler gets this copy by reference and may change it, for example trim it or set it
        // back to the old name.
        QString text = line->text();
        committing_ = true;
        if (tree_->OnEdited) tree_->OnEdited(item, text);
        committing_ = false;
        // The model is written only if the handler left a text that differs from the node's. A
        // refused rename, set back to the old name, writes nothing, and neither does one the
        // handler already wrote to the node.
        if (text != item->text(0)) model->setData(index, text, Qt::EditRole);
    }

private:
    TScrapTree* tree_;
    // It is mutable because setModelData is const.
    mutable bool committing_ = false;
};

}  // namespace

TScrapTree::TScrapTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(19);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Renaming starts with the platform's edit key or a click on the already selected node; a
    // double click does not start it.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // startDrag and dropEvent are overridden below, so QTreeWidget's own item moving is not used.
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new RenameDelegate(this));
    sortByColumn(0, Qt::AscendingOrder);
    // With sorting on, TScrapNode's operator< keeps children in locale order as they are added or
    // renamed.
    setSortingEnabled(true);
}

void TScrapTree::mousePressEvent(QMouseEvent* event) {
    // The hook runs before the base class, so it sees the press before selection and editing act
    // on it.
    if (OnMouseDown) OnMouseDown(event->button(), event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
}

// The offered actions are ignored; only a move is ever requested.
void TScrapTree::startDrag(Qt::DropActions) {
    ScrapDragObject* data = OnStartDrag ? OnStartDrag() : nullptr;
    if (!data) return;
    // The QDrag is a child of the tree, and setMimeData gives it ownership of the data.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (QTreeWidgetItem* item = currentItem()) drag->setPixmap(item->icon(0).pixmap(16, 16));
    // exec runs until the drag ends; a drop on this tree reaches dropEvent while it runs.
    drag->exec(Qt::MoveAction);
}

void TScrapTree::dragEnterEvent(QDragEnterEvent* event) {
    // Accepting on enter and on each move lets the cursor show that only scraps may land here.
    event->setAccepted(isScrap(event->mimeData()));
}

void TScrapTree::dragMoveEvent(QDragMoveEvent* event) {
    event->setAccepted(isScrap(event->mimeData()));
}

void TScrapTree::dropEvent(QDropEvent* event) {
    if (!isScrap(event->mimeData())) {
        event->ignore();
        return;
    }
    // Forced to a move to match startDrag; the hook then does the real moving.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (OnDragDrop) OnDragDrop(event->mimeData(), event->position().toPoint());
}

bool TScrapNode::operator<(const QTreeWidgetItem& other) const {
    // In a typical English locale this puts "apple" before "Banana", where a plain code-point
    // compare would put "Banana" first.
    return text(0).localeAwareCompare(other.text(0)) < 0;
}

TScrapPreview::TScrapPreview(QWidget* parent) : QWidget(parent) {
    // A typewriter face ("Courier New" where it is installed) of 11 pixels.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    // If the family resolves to a proportional face, the system's fixed font is used instead, and
    // it is also set to 11 pixels.
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    setFont(font);
    setMinimumHeight(50);
    // The panel starts with a single blank, which does not count as empty text.
    SetText(QStringLiteral(" "));
}

void TScrapPreview::SetText(const QString& text) {
    text_ = text;
    update();
}

// Lines wrap at the panel's width; painting stops where the panel ends.
void TScrapPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    // Four pixels are kept for the 2-pixel margin on each side; the width is at least 1 so that a
    // tiny panel still lays out.
    const qreal width = qMax<qreal>(1, this->width() - 4);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tabs stop every eight blank widths.
    option.setTabStopDistance(metrics.horizontalAdvance(QLatin1Char(' ')) * 8);
    qreal y = 2;
    qsizetype from = 0;
    // from may equal the size, so a text that ends in a newline, or an empty text, still gets one
    // last empty line. For "a\n", the line "a" is drawn, then an empty line at from 2, and the
    // loop ends when from reaches 3.
    while (from <= text_.size() && y < height()) {
        qsizetype end = text_.indexOf(u'\n', from);
        // next points past the newline; with no newline it is size+1, which ends the loop after
        // this line.
        const qsizetype next = end < 0 ? text_.size() + 1 : end + 1;
        if (end < 0) end = text_.size();
        qsizetype stop = end;
        // A CRLF ending loses its \r, so "ab\r\n" shows "ab".
        if (stop > from && text_[stop - 1] == u'\r') --stop;
        // A line longer than the panel could ever show is cut before it is laid out.
        const qsizetype shown = qMin<qsizetype>(stop - from, 4096);
        QTextLayout layout(text_.mid(from, shown), font());
        layout.setTextOption(option);
        layout.beginLayout();
        // Each wrapped row goes below the previous one at y, the running height of all rows drawn
        // so far across source lines.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            // Once y reaches the bottom, no more rows are made, and the outer loop stops as well.
            if (y >= height()) break;
        }
        layout.endLayout();
        // The rows already carry their y, so only the 2-pixel left margin is added.
        layout.draw(&painter, QPointF(2, 0));
        from = next;
    }
}

}  // namespace scrapbook
