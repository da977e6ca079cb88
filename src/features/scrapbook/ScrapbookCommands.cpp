/*
 * Creates the scrapbook page and its TScrapbookView, places the page in the organizer pane, and
 * registers the Edit menu, document menu and tree pop-up actions before loading the scrapbook file
 * from the program folder. The handlers are thin: they read the current memo or the view's state
 * and call into the view or the clipboard. Enablement is recomputed by three update methods. The
 * pop-up's items are updated just before it shows. Copy is updated on a change of current document
 * or of its state. Paste is updated on a document change or on the view's StateChanged.
 */
#include "features/scrapbook/ScrapbookCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/DocumentsLog.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/scrapbook/ScrapWidgets.h"
#include "features/scrapbook/ScrapbookPage.h"
#include "features/scrapbook/ScrapbookView.h"
#include "platform/Paths.h"
#include "ui/ActionRegistry.h"
#include "ui/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QRegularExpression>

namespace scrapbook {
namespace {

// Until the organizer pane offers a way to add a page, the page goes into the window's
// scrapbook tab, found by its name. Returns false when there is no such window.
// A pasted scrap takes the document's line break, as typed text does.
QString withLineBreak(const QString& text, const QByteArray& lineBreak) {
    // Matches \r\n before a lone \r or \n, so a Windows break counts once: with a line break of
    // "\n", "a\r\nb" becomes "a\nb". It is static so the pattern is compiled only once.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString out = text;
    // The line break's bytes are read as Latin-1.
    return out.replace(breaks, QString::fromLatin1(lineBreak));
}

}  // namespace

TScrapbookCommands::TScrapbookCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents) {
    // Made without a parent; the destructor deletes it only if it still has none, otherwise its
    // parent does.
    page_ = new TScrapbookPage;
    // The view is a child of this object and drives the page's tree and preview widgets.
    view_ = new TScrapbookView(page_->SBTreeView, page_->SBTextView, this);
    ui::TActionRegistry& actions = context.actions;
    page_->setObjectName(QStringLiteral("pageScrapBook"));
    page_->setWindowIcon(ui::Picture(41));
    page_->setWindowTitle(tr("Scrapbooks"));
    actions.PlaceWidget(page_, ui::Place::OrganizerPage, 30);
    CopytoSBAction = actions.Create("CopytoSBAction", tr("Cop&y to Scrapbook"));
    PasteFromSB = actions.Create("PasteFromSB", tr("Paste Fro&m Scrapbook"));
    SBNewSBAction = actions.Create("SBNewSBAction", tr("&New Scrapbook"), {}, false);
    actions.Place(CopytoSBAction, ui::Place::EditMenu, 60, true);
    actions.Place(PasteFromSB, ui::Place::EditMenu, 70);
    // The same action objects sit in both menus, so enabling one enables both places.
    actions.Place(CopytoSBAction, ui::Place::DocPopup, 60, true);
    actions.Place(PasteFromSB, ui::Place::DocPopup, 70);

    // The pop-up menu is a child of the tree widget, so it is deleted along with the page.
    PupupScrapbook = new QMenu(page_->SBTreeView);
    PupupScrapbook->setObjectName(QStringLiteral("PupupScrapbook"));
    // Makes a menu item owned by this object, names it and appends it, so the menu order is the
    // order of these calls.
    auto item = [this](const char* name, const QString& caption) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        PupupScrapbook->addAction(action);
        return action;
    };
    // New Scrapbook is the registry's action, not one made by the helper.
    PupupScrapbook->addAction(SBNewSBAction);
    SBmnuCopy = item("SBmnuCopy", tr("&Copy to Clipboard"));
    SBmnuPaste = item("SBmnuPaste", tr("&Paste into Document"));
    SBmnuDeleteSB = item("SBmnuDeleteSB", tr("&Delete Scrapbook"));
    SBmnuDelete = item("SBmnuDelete", tr("&Delete"));
    SBSeperator = PupupScrapbook->addSeparator();
    SBSeperator->setObjectName(QStringLiteral("SBSeperator"));
    SBmnuRename = item("SBmnuRename", tr("&Rename"));
    SBmnuRenameSB = item("SBmnuRenameSB", tr("&Rename Scrapbook"));

    connect(CopytoSBAction, &QAction::triggered, this, &TScrapbookCommands::CopytoSBActionExecute);
    connect(PasteFromSB, &QAction::triggered, this, &TScrapbookCommands::PasteFromSBExecute);
    connect(SBNewSBAction, &QAction::triggered, this, &TScrapbookCommands::SBmnuNewSBClick);
    connect(SBmnuCopy, &QAction::triggered, this, &TScrapbookCommands::SBmnuCopyClick);
    // The pop-up's Paste and the Edit menu's Paste From Scrapbook run the same handler.
    connect(SBmnuPaste, &QAction::triggered, this, &TScrapbookCommands::PasteFromSBExecute);
    connect(SBmnuDeleteSB, &QAction::triggered, this, &TScrapbookCommands::SBmnuDeleteSBClick);
    connect(SBmnuDelete, &QAction::triggered, this, &TScrapbookCommands::SBmnuDeleteClick);
    connect(SBmnuRename, &QAction::triggered, this, &TScrapbookCommands::SBmnuRenameClick);
    // Both rename items do the same thing: edit whichever node is current.
    connect(SBmnuRenameSB, &QAction::triggered, this, &TScrapbookCommands::SBmnuRenameClick);
    // Visibility is recomputed right before the menu opens, from the selection that the right
    // press just set through TreeMouseDown.
    connect(PupupScrapbook, &QMenu::aboutToShow, this, &TScrapbookCommands::SBNewSBActionUpdate);
    connect(page_->SBTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) {
                // The request gives viewport coordinates, so the point is mapped from the
                // viewport.
                PupupScrapbook->popup(page_->SBTreeView->viewport()->mapToGlobal(at));
            });

    // The view emits StateChanged after its changes and selections, so Paste follows the selected
    // scrap and its preview text.
    connect(view_, &TScrapbookView::StateChanged, this, &TScrapbookCommands::PasteFromSBUpdate);
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this, [this] {
        CopytoSBActionUpdate();
        PasteFromSBUpdate();
    });
    connect(&documents_, &documents::TDocumentTabs::CurrentStateChanged, this,
            &TScrapbookCommands::CopytoSBActionUpdate);

    // An std::exception from loading is only logged, and the tree then shows only the root that
    // TTreeGuy added.
    try {
        view_->LoadFile(platform::Paths::ProgramFolder() + QStringLiteral("scrapbook.ini"));
    } catch (const std::exception& e) {
        qCWarning(lcFeatures) << "scrapbooks not read:" << e.what();
    }
    // Sets each action's state once, since no signal has fired yet.
    SBNewSBActionUpdate();
    CopytoSBActionUpdate();
    PasteFromSBUpdate();
}

TScrapbookCommands::~TScrapbookCommands() {
    // page_ is a QPointer, so it is null if a parent has already deleted the page.
    if (page_ && !page_->parent()) delete page_;
}

void TScrapbookCommands::CopytoSBActionExecute() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // An empty selection, where the end is at or before the start, copies nothing.
    if (!memo || memo->SelectionEnd() <= memo->SelectionStart()) return;
    view_->AddScrapText(memo->SelectedText());
}

void TScrapbookCommands::PasteFromSBExecute() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    // Inserts the preview text, not a fresh read of the scrap, after converting its line breaks to
    // the memo's.
    memo->InsertText(withLineBreak(view_->GetPreviewText(), memo->LineBreak()));
}

void TScrapbookCommands::SBmnuCopyClick() {
    // The clipboard gets the text with its own line breaks, unconverted.
    QApplication::clipboard()->setText(view_->GetPreviewText());
}

// If the name is taken, NewScrapbook tries "New Scrapbook1", "New Scrapbook2" and so on.
void TScrapbookCommands::SBmnuNewSBClick() { view_->NewScrapbook(QStringLiteral("New Scrapbook")); }

void TScrapbookCommands::SBmnuDeleteSBClick() {
    // With a scrap selected, SelectedScrapbook is that scrap's book; the pop-up shows this item
    // only when a scrapbook is selected.
    if (!view_->SelectedScrapbook().isEmpty()) view_->DeleteScrapbook();
}

void TScrapbookCommands::SBmnuDeleteClick() { view_->DeleteSelectedScrap(); }

void TScrapbookCommands::SBmnuRenameClick() { view_->RenameSelected(); }

// Three cases come from the selection strings: the root when both are empty, a scrap when both are
// set, otherwise a scrapbook. A selected scrapbook, for example, shows Delete Scrapbook, Rename
// Scrapbook and the separator, and hides New Scrapbook and the scrap items.
void TScrapbookCommands::SBNewSBActionUpdate() {
    const bool root = view_->IsRootSelected();
    const bool scrap = view_->IsScrapSelected();
    const bool book = !root && !scrap;
    SBNewSBAction->setVisible(root);
    SBNewSBAction->setEnabled(root);
    SBmnuDeleteSB->setVisible(book);
    SBmnuRenameSB->setVisible(book);
    SBSeperator->setVisible(!root);
    SBmnuCopy->setVisible(scrap);
    SBmnuDelete->setVisible(scrap);
    SBmnuRename->setVisible(scrap);
    // Paste into Document also needs an open document.
    SBmnuPaste->setVisible(scrap && documents_.CurrentMemo());
}

// As Copy: a document with a selection.
void TScrapbookCommands::CopytoSBActionUpdate() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    CopytoSBAction->setEnabled(memo && memo->SelectionEnd() > memo->SelectionStart());
}

void TScrapbookCommands::PasteFromSBUpdate() {
    // Needs a selected scrap with non-empty preview text and an open document.
    PasteFromSB->setEnabled(view_->CanPasteScrap() && documents_.CurrentMemo());
}

}  // namespace scrapbook
