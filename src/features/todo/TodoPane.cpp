#include "features/todo/TodoPane.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/TodoFile.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Error.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/MessageBoxes.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace todo {
namespace {

// A strip under the documents: it asks for a few lines, the documents keep the rest.
class TodoPanel : public QWidget {
public:
    // Keeps the width the layout computes and asks for 78 px, room for the list's 70-px minimum
    // plus its 1-px margins.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), 78}; }
};

}  // namespace

using documents::TDocumentTabs;

TTodoPane::TTodoPane(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents), settings_(context.settings) {
    // The list must exist before the actions, because the local lambda attaches each action to it,
    // and every action must exist before the closing UpdateUIState.
    pnlTodoList = new TodoPanel;
    pnlTodoList->setObjectName(QStringLiteral("pnlTodoList"));
    auto* layout = new QVBoxLayout(pnlTodoList);
    layout->setContentsMargins(1, 1, 1, 1);
    ListTodoView1 = new QTreeWidget(pnlTodoList);
    ListTodoView1->setObjectName(QStringLiteral("ListTodoView1"));
    ListTodoView1->setHeaderLabels({tr("Todo List")});
    ListTodoView1->setRootIsDecorated(false);
    ListTodoView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListTodoView1->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked |
                                   QAbstractItemView::DoubleClicked);
    ListTodoView1->header()->setSectionsClickable(false);
    ListTodoView1->setMinimumHeight(70);
    ListTodoView1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(ListTodoView1);
    // Stays hidden until UpdateUIState weighs the document and the setting.
    pnlTodoList->hide();
    context.actions.AddFocusPane({30, [view = ListTodoView1] { return view; }});
    context.actions.PlaceWidget(pnlTodoList, ui::Place::BelowDocuments, 10);

    ui::TActionRegistry& actions = context.actions;
    ToDoListAction =
        actions.Create("ToDoListAction", tr("T&odo List"), QKeySequence(Qt::CTRL | Qt::Key_T));
    ToDoListAction->setCheckable(true);
    actions.Place(ToDoListAction, ui::Place::ViewMenu, 60);
    // The document's menu names it its own way; it is the same command.
    ViewTodoList1 = actions.Create("ViewTodoList1", tr("&View Todo List"), {}, false);
    ViewTodoList1->setCheckable(true);
    actions.Place(ViewTodoList1, ui::Place::DocPopup, 900, true);
    // Triggering a checkable action flips its check and emits triggered, so this runs
    // DoTodoListShowAction, which then resets both checks from the setting.
    connect(ViewTodoList1, &QAction::triggered, ToDoListAction, &QAction::trigger);

    // The pane's own commands work inside the list only.
    auto local = [&](const char* name, const QString& caption, const QKeySequence& key) {
        QAction* action = actions.Create(name, caption, key, false);
        action->setShortcutContext(Qt::WidgetShortcut);
        ListTodoView1->addAction(action);
        return action;
    };
    InsertTodoAction = local("InsertTodoAction", tr("&Insert Todo"), QKeySequence(Qt::Key_Insert));
    DeleteTodoAction = local("DeleteTodoAction", tr("&Selected"), QKeySequence::Delete);
    DeleteTodoAction->setToolTip(tr("Delete"));
    RemoveAllAction = local("RemoveAllAction", tr("&All Todos"), {});
    // Not in the registry, so it appears only in this popup.
    CloseTodoList1 = new QAction(tr("&Close Todo List"), this);
    CloseTodoList1->setObjectName(QStringLiteral("CloseTodoList1"));

    PopupTodoMenu1 = new QMenu(ListTodoView1);
    PopupTodoMenu1->setObjectName(QStringLiteral("PopupTodoMenu1"));
    PopupTodoMenu1->addAction(InsertTodoAction);
    PopupTodoMenu1->addSeparator();
    QMenu* deleteSub = PopupTodoMenu1->addMenu(tr("&Delete"));
    deleteSub->setObjectName(QStringLiteral("TodoDeleteSub"));
    deleteSub->addAction(DeleteTodoAction);
    deleteSub->addAction(RemoveAllAction);
    PopupTodoMenu1->addSeparator();
    PopupTodoMenu1->addAction(CloseTodoList1);
    // Refreshes the enabled states just before either menu opens.
    connect(PopupTodoMenu1, &QMenu::aboutToShow, this, &TTodoPane::TodoActionsUpdate);
    connect(deleteSub, &QMenu::aboutToShow, this, &TTodoPane::TodoActionsUpdate);
    connect(ListTodoView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The request comes in viewport coordinates, so the popup is mapped from the viewport.
        PopupTodoMenu1->popup(ListTodoView1->viewport()->mapToGlobal(at));
    });

    connect(ToDoListAction, &QAction::triggered, this, &TTodoPane::DoTodoListShowAction);
    connect(CloseTodoList1, &QAction::triggered, this, &TTodoPane::DoTodoListShowAction);
    connect(InsertTodoAction, &QAction::triggered, this, &TTodoPane::InsertTodo1Click);
    connect(DeleteTodoAction, &QAction::triggered, this, &TTodoPane::DeleteTodoClick);
    connect(RemoveAllAction, &QAction::triggered, this, &TTodoPane::RemoveAllActionExecute);
    connect(ListTodoView1, &QTreeWidget::itemSelectionChanged, this, &TTodoPane::TodoActionsUpdate);

    QAbstractItemModel* model = ListTodoView1->model();
    // dataChanged covers in-place edits, rowsInserted and rowsRemoved cover single inserts and
    // deletes; a whole clear is not reported here.
    connect(model, &QAbstractItemModel::dataChanged, this, &TTodoPane::WriteBack);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TTodoPane::WriteBack);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TTodoPane::WriteBack);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TTodoPane::TodoActionsUpdate);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TTodoPane::TodoActionsUpdate);
    connect(&documents_, &TDocumentTabs::CurrentChanged, this, &TTodoPane::Show);
    // shown_ is a QPointer, so it also becomes null if the memo is destroyed; closing the shown
    // document empties the pane.
    connect(&documents_, &TDocumentTabs::Closed, this, [this](documents::eSyntaxMemo* memo) {
        if (memo == shown_) Show(nullptr);
    });
    UpdateUIState();
    TodoActionsUpdate();
}

TTodoPane::~TTodoPane() {
    // A placed pane has a parent that owns it, and a deleted one leaves the QPointer null, so only
    // a pane never placed is deleted here.
    if (pnlTodoList && !pnlTodoList->parent()) delete pnlTodoList;
}

void TTodoPane::Show(documents::eSyntaxMemo* memo) {
    shown_ = memo;
    // Suppresses WriteBack for the clear and the rows added below.
    filling_ = true;
    ListTodoView1->clear();
    if (memo && memo->HasTodoList()) {
        const QList<documents::ToDoListItem>& notes = memo->TodoList();
        // Notes are added last to first, so the view shows the document's list in reverse order.
        for (qsizetype i = notes.size() - 1; i >= 0; --i) {
            auto* item = new QTreeWidgetItem(ListTodoView1, QStringList{notes.at(i).Text});
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    filling_ = false;
    UpdateUIState();
    TodoActionsUpdate();
}

// The action is usable with a document; the pane shows while it is checked and usable.
// The settings hold the checked state, so it outlives the documents and the run.
void TTodoPane::UpdateUIState() {
    const bool document = documents_.CurrentMemo() != nullptr;
    for (QAction* a : {ToDoListAction, ViewTodoList1}) {
        a->setEnabled(document);
        a->setChecked(settings_.TodoListShown);
    }
    pnlTodoList->setVisible(document && settings_.TodoListShown);
}

void TTodoPane::DoTodoListShowAction() {
    if (!documents_.CurrentMemo()) return;
    // Reads the pane's visibility, not the stored setting, to decide the new state.
    settings_.TodoListShown = pnlTodoList->isHidden();
    UpdateUIState();
}

void TTodoPane::InsertTodo1Click() {
    if (!shown_) return;
    // The row goes at the bottom of the view and therefore first in the document's list; its empty
    // text is skipped by WriteBack, so nothing is saved until text is committed.
    auto* item = new QTreeWidgetItem(ListTodoView1, QStringList{QString()});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    ListTodoView1->setFocus();
    ListTodoView1->setCurrentItem(item);
    ListTodoView1->editItem(item);
}

void TTodoPane::DeleteTodoClick() {
    // Walks backwards so deleting a row does not shift rows still to be visited; each deletion
    // fires rowsRemoved, so WriteBack runs once per removed row.
    for (int i = ListTodoView1->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = ListTodoView1->topLevelItem(i);
        if (item->isSelected()) delete item;
    }
}

void TTodoPane::RemoveAllActionExecute() {
    // An empty list needs no confirmation.
    if (ListTodoView1->topLevelItemCount() == 0) return;
    if (ui::Confirm(tr("Remove all items from Todo list?"), ui::ConfirmButtons::OkCancel) !=
        QMessageBox::Ok)
        return;
    ListTodoView1->clear();
    // Clearing the list says nothing row by row.
    WriteBack();
    TodoActionsUpdate();
}

void TTodoPane::TodoActionsUpdate() {
    const bool items = ListTodoView1->topLevelItemCount() > 0;
    RemoveAllAction->setEnabled(items);
    DeleteTodoAction->setEnabled(!ListTodoView1->selectedItems().isEmpty());
    // Insert needs a shown document, delete needs a selection.
    InsertTodoAction->setEnabled(shown_ != nullptr);
}

// The view holds the newest note at the top; empty entries are no notes.
// A change goes to the file at once, so that a crash cannot take a note typed before it.
void TTodoPane::WriteBack() {
    // Rebuilds the document's notes from the view, bottom row first, dropping empty texts and
    // giving each note a second member of false. It saves only when the texts differ, so an
    // inserted empty row writes nothing; a save error is shown to the user instead of leaving the
    // slot.
    if (filling_ || !shown_) return;
    QList<documents::ToDoListItem>& notes = shown_->TodoList();
    QStringList before;
    for (const documents::ToDoListItem& note : notes) before << note.Text;
    QStringList after;
    notes.clear();
    for (int i = ListTodoView1->topLevelItemCount() - 1; i >= 0; --i) {
        const QString text = ListTodoView1->topLevelItem(i)->text(0);
        if (text.isEmpty()) continue;
        notes.append(documents::ToDoListItem{text, false});
        after << text;
    }
    if (after == before) return;
    try {
        documents::SaveTodoItems(shown_);
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
}

}  // namespace todo
