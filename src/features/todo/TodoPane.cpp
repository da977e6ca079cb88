#include "features/todo/TodoPane.h"

#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace todo {

using documents::TDocumentTabs;

TTodoPane::TTodoPane(const documents::TFeatureContext& context, QObject* parent)
    : QObject(parent), documents_(context.documents), settings_(context.settings) {
    pnlTodoList = new QWidget;
    pnlTodoList->setObjectName(QStringLiteral("pnlTodoList"));
    auto* layout = new QVBoxLayout(pnlTodoList);
    layout->setContentsMargins(1, 1, 1, 1);
    ListTodoView1 = new QTreeWidget(pnlTodoList);
    ListTodoView1->setObjectName(QStringLiteral("ListTodoView1"));
    ListTodoView1->setHeaderLabels({tr("Todo List")});
    ListTodoView1->setRootIsDecorated(false);
    ListTodoView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListTodoView1->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
    ListTodoView1->header()->setSectionsClickable(false);
    ListTodoView1->setMinimumHeight(70);
    layout->addWidget(ListTodoView1);
    pnlTodoList->hide();
    context.actions.PlaceWidget(pnlTodoList, ui::Place::BelowDocuments, 10);

    QAbstractItemModel* model = ListTodoView1->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &TTodoPane::WriteBack);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TTodoPane::WriteBack);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TTodoPane::WriteBack);
    connect(&documents_, &TDocumentTabs::CurrentChanged, this, &TTodoPane::Show);
    connect(&documents_, &TDocumentTabs::Closed, this, [this](documents::eSyntaxMemo* memo) {
        if (memo == shown_) Show(nullptr);
    });
}

TTodoPane::~TTodoPane() {
    if (pnlTodoList && !pnlTodoList->parent()) delete pnlTodoList;
}

void TTodoPane::Show(documents::eSyntaxMemo* memo) {
    shown_ = memo;
    filling_ = true;
    ListTodoView1->clear();
    if (memo && memo->HasTodoList()) {
        const QList<documents::ToDoListItem>& notes = memo->TodoList();
        for (qsizetype i = notes.size() - 1; i >= 0; --i) {
            auto* item = new QTreeWidgetItem(ListTodoView1, QStringList{notes.at(i).Text});
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    filling_ = false;
    pnlTodoList->setVisible(memo && settings_.TodoListShown);
}

// The view holds the newest note at the top; empty entries are no notes.
void TTodoPane::WriteBack() {
    if (filling_ || !shown_) return;
    QList<documents::ToDoListItem>& notes = shown_->TodoList();
    notes.clear();
    for (int i = ListTodoView1->topLevelItemCount() - 1; i >= 0; --i) {
        const QString text = ListTodoView1->topLevelItem(i)->text(0);
        if (!text.isEmpty()) notes.append(documents::ToDoListItem{text, false});
    }
}

}  // namespace todo
