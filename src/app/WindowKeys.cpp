/*
 * Adds four window-wide keys: F6 and Shift+F6 move the focus between the registered focus panes,
 * and Ctrl+PageDown and Ctrl+PageUp step tabs. Each action calls StepPane or StepTab with +1 or -1
 * through a member pointer. Here the current document's editor joins the focus panes. The panes
 * come from the form's action registry, read afresh at each key press.
 */
#include "app/WindowKeys.h"

#include "app/TForm1.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>

#include <utility>

namespace app {
namespace {}  // namespace

TWindowKeys::TWindowKeys(TForm1& form) : QObject(&form), form_(form) {
    ui::TActionRegistry& actions = form.Actions();
    struct Key {
        const char* name;
        const char* caption;
        QKeyCombination key;
        void (TWindowKeys::*step)(int);
        int by;
    };
    const Key keys[] = {
        {"NextPaneAction", "Next Pane", QKeyCombination(Qt::Key_F6), &TWindowKeys::StepPane, 1},
        {"PreviousPaneAction", "Previous Pane", Qt::SHIFT | Qt::Key_F6, &TWindowKeys::StepPane, -1},
        {"NextTabAction", "Next Tab", Qt::CTRL | Qt::Key_PageDown, &TWindowKeys::StepTab, 1},
        {"PreviousTabAction", "Previous Tab", Qt::CTRL | Qt::Key_PageUp, &TWindowKeys::StepTab, -1},
    };
    // The target is a function, so the editor is looked up at each press and follows the current
    // tab.
    actions.AddFocusPane({0, [&form] { return static_cast<QWidget*>(form.CurrentMemo()); }});
    for (const Key& key : keys) {
        QAction* action = actions.Create(key.name, tr(key.caption), QKeySequence(key.key));
        form.addAction(action);
        connect(action, &QAction::triggered, this,
                [this, step = key.step, by = key.by] { (this->*step)(by); });
    }
}

// Lists the panes whose target takes focus, in registration order, and sets *current to the index
// of the pane whose area (the target itself when it has none) holds the focus widget, or -1 when
// none does.
QList<QWidget*> TWindowKeys::Panes(int* current) const {
    QList<QWidget*> panes;
    *current = -1;
    const QWidget* focus = QApplication::focusWidget();
    for (const ui::FocusPane& pane : form_.Actions().FocusPanes()) {
        QWidget* target = pane.target ? pane.target() : nullptr;
        if (!ui::TakesFocus(target)) continue;
        const QWidget* area = pane.area ? pane.area : target;
        if (focus && (focus == area || area->isAncestorOf(focus))) *current = int(panes.size());
        panes << target;
    }
    return panes;
}

void TWindowKeys::StepPane(int step) {
    int current = -1;
    const QList<QWidget*> panes = Panes(&current);
    if (panes.isEmpty()) return;
    // With no pane focused, forward goes to the first pane and backward to the last; otherwise the
    // step wraps: with 3 panes, current 0 and step -1 give (0 - 1 + 3) % 3 = 2.
    const int next = current < 0 ? (step > 0 ? 0 : int(panes.size()) - 1)
                                 : (current + step + int(panes.size())) % int(panes.size());
    panes[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TWindowKeys::StepTab(int step) {
    const QWidget* focus = QApplication::focusWidget();
    // A tabbed pane that holds the focus and has at least two pages takes the step, and the key
    // goes no further; otherwise the document tabs step, wrapping the same way.
    for (const ui::FocusPane& pane : form_.Actions().FocusPanes()) {
        QTabWidget* pages = pane.pages;
        if (!pages || !focus || !pages->isAncestorOf(focus) || pages->count() < 2) continue;
        pages->setCurrentIndex((pages->currentIndex() + step + pages->count()) % pages->count());
        if (QWidget* target = pane.target ? pane.target() : nullptr) target->setFocus();
        return;
    }
    documents::TDocumentTabs* documents = form_.Documents();
    const int count = documents->Count();
    if (count < 2) return;
    documents->ActivateDocument((documents->CurrentIndex() + step + count) % count);
}

}  // namespace app
