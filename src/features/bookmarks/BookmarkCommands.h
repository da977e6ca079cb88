#pragma once

#include <QObject>

#include <memory>

class QAction;
class QMenu;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
class eSyntaxMemo;
}  // namespace documents

namespace bookmarks {

// The ten bookmarks of the current document (toggle, the Jump To menu, a key for each)
// and go to line.
class TBookmarkCommands : public QObject {
    Q_OBJECT
public:
    TBookmarkCommands(const documents::TFeatureContext& context, QObject* parent);
    ~TBookmarkCommands() override;

    void DoAddBookMark();
    // Shows exactly the items of the bookmarks that are set.
    void GotoBookmarkClick();
    // Jumps to the bookmark a menu item stands for; anything else does nothing.
    void GotoBookmark0(QObject* sender);
    // Jump To is enabled while the current document has a bookmark.
    void GotoBookMarkActionUpdate();
    void DoGotoLineNumber();
    // Sets bookmark n on the caret's line, or removes it when it is there.
    void SetBookmarkAtCaret(int index);

    QMenu* BookmarksPopup() const { return popup_.get(); }
    QMenu* BookMarksMenuItem() const { return submenu_.get(); }

private:
    void UpdateActions();

    documents::TDocumentTabs& documents_;
    QWidget* window_ = nullptr;
    std::unique_ptr<QMenu> popup_;
    std::unique_ptr<QMenu> submenu_;
    QAction* AddBookmarkAction = nullptr;
    QAction* GotoBookMarkAction = nullptr;
    QAction* GotoLineAction = nullptr;
};

}  // namespace bookmarks
