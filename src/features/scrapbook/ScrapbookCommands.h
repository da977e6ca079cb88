#pragma once

#include "features/scrapbook/ScrapbookPage.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
}  // namespace documents

namespace scrapbook {

class TScrapbookView;

// The scrapbook page and its commands: Copy to Scrapbook and Paste From Scrapbook in the
// Edit menu and the document's menu, and the tree's pop-up menu.
class TScrapbookCommands : public QObject {
    Q_OBJECT
public:
    // The store is "scrapbook.ini" in the program folder.
    TScrapbookCommands(const documents::TFeatureContext& context, QObject* parent);
    // The page goes with the window that took it; one never placed goes with this.
    ~TScrapbookCommands() override;

    TScrapbookPage* Page() const { return page_; }
    TScrapbookView& View() const { return *view_; }
    QMenu* Popup() const { return PupupScrapbook; }

    void CopytoSBActionExecute();
    void PasteFromSBExecute();
    void SBmnuCopyClick();
    void SBmnuNewSBClick();
    void SBmnuDeleteSBClick();
    void SBmnuDeleteClick();
    void SBmnuRenameClick();
    // The pop-up menu's items for the node last pressed or selected.
    void SBNewSBActionUpdate();
    void CopytoSBActionUpdate();
    void PasteFromSBUpdate();

private:
    documents::TDocumentTabs& documents_;
    QPointer<TScrapbookPage> page_;
    TScrapbookView* view_;
    QAction* CopytoSBAction;
    QAction* PasteFromSB;
    QAction* SBNewSBAction;
    QMenu* PupupScrapbook;
    QAction* SBmnuCopy;
    QAction* SBmnuPaste;
    QAction* SBmnuDeleteSB;
    QAction* SBmnuDelete;
    QAction* SBSeperator;
    QAction* SBmnuRename;
    QAction* SBmnuRenameSB;
};

}  // namespace scrapbook
