#pragma once

#include <QWidget>

class QFrame;
class QSplitter;

namespace scrapbook {

class TScrapPreview;
class TScrapTree;

// The scrapbook page of the organizer pane: the tree over the preview of a scrap.
class TScrapbookPage : public QWidget {
    Q_OBJECT
public:
    explicit TScrapbookPage(QWidget* parent = nullptr);

    TScrapTree* SBTreeView;
    QSplitter* Splitter2;
    QFrame* Panel4;
    TScrapPreview* SBTextView;
};

}  // namespace scrapbook
