/*
 * Wires the current document's bookmark and go-to-line commands into the window's menus, toolbar
 * and keys. The constructor makes one Jump To item per bookmark index, plus a Ctrl+n jump key and
 * a Ctrl+Shift+n set key for each; jumps go through GotoBookmark0, which reads the index back from
 * the item's object name. Enabled states follow the current memo: UpdateActions runs on tab
 * changes, GotoBookMarkActionUpdate after bookmark edits and gutter clicks, and GotoBookmarkClick
 * hides unset items each time the list opens. Go to line runs TGotoLineNoDlg and clamps its answer
 * to the document's lines.
 */
#include "features/bookmarks/BookmarkCommands.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "features/bookmarks/GotoLineDlg.h"
#include "platform/Error.h"
#include "ui/ActionRegistry.h"
#include "ui/MessageBoxes.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace bookmarks {
namespace {

// Sets how many items and key pairs the constructor makes, and so which indices GotoBookmarkClick
// and GotoBookmark0 can meet.
constexpr int kBookmarkCount = editor::TSyntaxMemo::kBookmarkCount;
const QString kItemPrefix = QStringLiteral("Bookmark");

}  // namespace

TBookmarkCommands::TBookmarkCommands(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent),
      documents_(context.documents),
      window_(context.window.DialogParent()),
      popup_(std::make_unique<QMenu>(tr("&Jump To"))),
      submenu_(std::make_unique<QMenu>(tr("&Bookmarks"))) {
    ui::TActionRegistry& actions = context.actions;
    AddBookmarkAction = actions.Create("AddBookmarkAction", tr("&Add/Toggle"));
    AddBookmarkAction->setToolTip(tr("Add Bookmark"));
    GotoBookMarkAction = actions.Create("GotoBookMarkAction", tr("Bookmark"));
    GotoBookMarkAction->setToolTip(tr("Goto Bookmark"));
    GotoLineAction =
        actions.Create("GotoLineAction", tr("&Goto Line..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    GotoLineAction->setToolTip(tr("Goto"));

    popup_->setObjectName(QStringLiteral("BookmarksPopup"));
    // Items are added in index order, so the item at position n of popup_->actions() stands for
    // bookmark n; GotoBookmarkClick relies on this.
    for (int n = 0; n < kBookmarkCount; ++n) {
        QAction* item = popup_->addAction(tr("Bookmark &%1").arg(n));
        // The digit right after the prefix is the index: item 3 is named "Bookmark31", and
        // GotoBookmark0 takes mid(8, 1) = "3".
        item->setObjectName(kItemPrefix + QString::number(n) + QLatin1Char('1'));
        // Both the menu item and its key pass the menu item, so a key press meets the same name
        // lookup and popup membership check as a click.
        connect(item, &QAction::triggered, this, [this, item] { GotoBookmark0(item); });
        // The keys: Ctrl+n jumps to bookmark n, Ctrl+Shift+n sets or removes it.
        QAction* jump = actions.Create(qPrintable(QStringLiteral("GotoBookmarkKey%1").arg(n)),
                                       item->text(), QKeySequence(Qt::CTRL | (Qt::Key_0 + n)));
        connect(jump, &QAction::triggered, this, [this, item] { GotoBookmark0(item); });
        QAction* set = actions.Create(qPrintable(QStringLiteral("SetBookmarkKey%1").arg(n)),
                                      tr("Set Bookmark %1").arg(n),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | (Qt::Key_0 + n)));
        connect(set, &QAction::triggered, this, [this, n] { SetBookmarkAtCaret(n); });
    }
    submenu_->setObjectName(QStringLiteral("BookMarksMenuItem"));
    submenu_->addAction(AddBookmarkAction);
    submenu_->addMenu(popup_.get());
    // Stays disabled until GotoBookMarkActionUpdate finds a bookmark in the current memo.
    popup_->menuAction()->setEnabled(false);

    // The drop-down button: its arrow opens the list; the button itself does nothing.
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("buttonGotoBookMark"));
    button->setDefaultAction(GotoBookMarkAction);
    button->setMenu(popup_.get());
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    // The QWidgetAction takes the button as its default widget and is owned by this object, so the
    // toolbar gets a widget and not a plain action.
    auto* jumpButton = new QWidgetAction(this);
    jumpButton->setDefaultWidget(button);

    actions.Place(GotoLineAction, ui::Place::ViewMenu, 80, true);
    actions.PlaceMenu(submenu_.get(), ui::Place::ViewMenu, 85);
    actions.Place(AddBookmarkAction, ui::Place::ToolBar, 97, true);
    actions.Place(jumpButton, ui::Place::ToolBar, 98);

    connect(AddBookmarkAction, &QAction::triggered, this, &TBookmarkCommands::DoAddBookMark);
    connect(GotoLineAction, &QAction::triggered, this, &TBookmarkCommands::DoGotoLineNumber);
    connect(popup_.get(), &QMenu::aboutToShow, this, &TBookmarkCommands::GotoBookmarkClick);
    connect(submenu_.get(), &QMenu::aboutToShow, this,
            &TBookmarkCommands::GotoBookMarkActionUpdate);
    connect(&documents_, &documents::TDocumentTabs::CurrentChanged, this,
            &TBookmarkCommands::UpdateActions);
    // A click in the gutter toggles a bookmark; the document has done so by now.
    connect(&documents_, &documents::TDocumentTabs::Opened, this,
            [this](documents::eSyntaxMemo* memo) {
                connect(memo, &editor::TSyntaxMemo::GutterClicked, this,
                        &TBookmarkCommands::GotoBookMarkActionUpdate);
            });
    // Runs once so the actions match whether a document is already open when the commands are
    // built.
    UpdateActions();
}

TBookmarkCommands::~TBookmarkCommands() = default;

void TBookmarkCommands::UpdateActions() {
    const bool open = documents_.CurrentMemo() != nullptr;
    AddBookmarkAction->setEnabled(open);
    GotoLineAction->setEnabled(open);
    submenu_->menuAction()->setEnabled(open);
    // Refreshes the Jump To states too, since a newly current document has its own bookmarks.
    GotoBookMarkActionUpdate();
}

void TBookmarkCommands::GotoBookMarkActionUpdate() {
    const documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    const bool any = memo && memo->HasBookmarks();
    GotoBookMarkAction->setEnabled(any);
    popup_->menuAction()->setEnabled(any);
}

void TBookmarkCommands::DoAddBookMark() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // An empty document gets no bookmark.
    if (!memo || memo->LineCount() < 1) return;
    memo->ToggleBookmarkAt(-1);
    // Refresh right away, because adding the first bookmark or removing the last one changes
    // whether Jump To is enabled.
    GotoBookMarkActionUpdate();
}

void TBookmarkCommands::SetBookmarkAtCaret(int index) {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    memo->SetBookmark(index, memo->CaretLine(), memo->CaretColumn());
    GotoBookMarkActionUpdate();
}

void TBookmarkCommands::GotoBookmarkClick() {
    const documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    const QList<QAction*> items = popup_->actions();
    // With no current memo every item is hidden.
    for (int n = 0; n < items.size(); ++n) items[n]->setVisible(memo && memo->IsBookmarkSet(n));
}

void TBookmarkCommands::GotoBookmark0(QObject* sender) {
    const auto* item = qobject_cast<const QAction*>(sender);
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    // Anything not among the popup's own items is ignored, so only names built in the constructor
    // are parsed.
    if (!item || !memo || !popup_->actions().contains(item)) return;
    const QString name = item->objectName();
    memo->GotoBookmark(name.mid(kItemPrefix.size(), 1).toInt());
}

void TBookmarkCommands::DoGotoLineNumber() {
    documents::eSyntaxMemo* memo = documents_.CurrentMemo();
    if (!memo) return;
    TGotoLineNoDlg dialog(window_);
    // Limit and LineNo both come from the memo, so the field opens on the caret's line.
    dialog.Limit = memo->LineCount();
    dialog.LineNo = memo->CaretLine();
    try {
        if (dialog.ShowModal() != QDialog::Accepted) return;
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
        return;
    }
    memo->CaretToLine(qBound(1, dialog.LineNo, qMax(1, dialog.Limit)));
    // Focus goes back to the text after the dialog has closed.
    memo->setFocus();
}

}  // namespace bookmarks
