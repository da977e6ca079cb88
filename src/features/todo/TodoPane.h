#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QTreeWidget;

namespace documents {
struct TFeatureContext;
class TDocumentTabs;
class eSyntaxMemo;
}  // namespace documents
namespace settings {
class TSettings;
}

namespace todo {

// The todo pane under the documents: it shows the current document's notes in the order
// they were added (a new one goes to the bottom), and writes every edit back into that
// document at once. Ctrl+T shows and hides it; its context menu inserts and deletes notes.
class TTodoPane : public QObject {
    Q_OBJECT
public:
    TTodoPane(const documents::TFeatureContext& context, QObject* parent);
    // The pane goes with the window that took it; one never placed goes with this.
    ~TTodoPane() override;

    QWidget* Pane() const { return pnlTodoList; }
    QTreeWidget* View() const { return ListTodoView1; }
    QMenu* Popup() const { return PopupTodoMenu1; }

    // Shows the pane when hidden and hides it when shown; the choice is kept.
    void DoTodoListShowAction();
    // An empty note at the end, its text being edited.
    void InsertTodo1Click();
    void DeleteTodoClick();
    // Asks first.
    void RemoveAllActionExecute();
    void TodoActionsUpdate();

private:
    void Show(documents::eSyntaxMemo* memo);
    void UpdateUIState();
    void WriteBack();

    documents::TDocumentTabs& documents_;
    settings::TSettings& settings_;
    QPointer<QWidget> pnlTodoList;
    QTreeWidget* ListTodoView1;
    QMenu* PopupTodoMenu1;
    QAction* ToDoListAction;
    QAction* ViewTodoList1;
    QAction* InsertTodoAction;
    QAction* DeleteTodoAction;
    QAction* RemoveAllAction;
    QAction* CloseTodoList1;
    QPointer<documents::eSyntaxMemo> shown_;
    bool filling_ = false;
};

}  // namespace todo
