/*
 * Builds the scrapbook page: a vertical splitter with the scrap tree above a sunken frame in the
 * base colour that holds the preview. The widgets are public fields, so TScrapbookCommands can
 * hand the tree and the preview to its view.
 */
#include "features/scrapbook/ScrapbookPage.h"

#include "features/scrapbook/ScrapWidgets.h"

#include <QFrame>
#include <QSplitter>
#include <QVBoxLayout>

namespace scrapbook {

TScrapbookPage::TScrapbookPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ScrapbookPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(4);
    // Neither pane can be collapsed to nothing; each keeps its 70-pixel minimum height.
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2);

    SBTreeView = new TScrapTree(Splitter2);
    SBTreeView->setObjectName(QStringLiteral("SBTreeView"));
    SBTreeView->setMinimumHeight(70);

    Panel4 = new QFrame(Splitter2);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The frame fills itself with the base colour, so the preview sits on the text background.
    Panel4->setBackgroundRole(QPalette::Base);
    Panel4->setAutoFillBackground(true);
    Panel4->setMinimumHeight(70);
    auto* panelLayout = new QVBoxLayout(Panel4);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    SBTextView = new TScrapPreview(Panel4);
    SBTextView->setObjectName(QStringLiteral("SBTextView"));
    panelLayout->addWidget(SBTextView);

    // Extra height on a resize goes to the preview frame; both panes start at 200 pixels.
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({200, 200});
}

}  // namespace scrapbook
