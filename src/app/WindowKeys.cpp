#include "app/WindowKeys.h"

#include "app/TForm1.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "ui/ActionRegistry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include <utility>

namespace app {
namespace {

bool CanTakeFocus(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

// A page of the organizer takes the focus in its first view that can.
QWidget* FocusTarget(QWidget* page) {
    if (!page) return nullptr;
    for (auto* view : page->findChildren<QAbstractItemView*>())
        if (CanTakeFocus(view)) return view;
    return nullptr;
}

}  // namespace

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
    for (const Key& key : keys) {
        QAction* action = actions.Create(key.name, tr(key.caption), QKeySequence(key.key));
        form.addAction(action);
        connect(action, &QAction::triggered, this,
                [this, step = key.step, by = key.by] { (this->*step)(by); });
    }
}

QList<QWidget*> TWindowKeys::Panes(int* current) const {
    // Each pane: the control that takes the focus, and the area that counts as the pane
    // (the organizer is one pane, whichever of its controls has the focus).
    QWidget* organizer = form_.PageControl1;
    const std::pair<QWidget*, QWidget*> candidates[] = {
        {form_.CurrentMemo(), form_.CurrentMemo()},
        {form_.findChild<QComboBox*>(QStringLiteral("cbFindText")), nullptr},
        {organizer ? FocusTarget(form_.PageControl1->currentWidget()) : nullptr, organizer},
        {form_.findChild<QWidget*>(QStringLiteral("ListTodoView1")), nullptr},
    };
    QList<QWidget*> panes;
    *current = -1;
    const QWidget* focus = QApplication::focusWidget();
    for (auto [target, area] : candidates) {
        if (!CanTakeFocus(target)) continue;
        if (!area) area = target;
        if (focus && (focus == area || area->isAncestorOf(focus))) *current = int(panes.size());
        panes << target;
    }
    return panes;
}

void TWindowKeys::StepPane(int step) {
    int current = -1;
    const QList<QWidget*> panes = Panes(&current);
    if (panes.isEmpty()) return;
    const int next = current < 0 ? (step > 0 ? 0 : int(panes.size()) - 1)
                                 : (current + step + int(panes.size())) % int(panes.size());
    panes[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TWindowKeys::StepTab(int step) {
    QTabWidget* pages = form_.PageControl1;
    const QWidget* focus = QApplication::focusWidget();
    if (pages && focus && pages->isAncestorOf(focus) && pages->count() > 1) {
        pages->setCurrentIndex((pages->currentIndex() + step + pages->count()) % pages->count());
        if (QWidget* target = FocusTarget(pages->currentWidget())) target->setFocus();
        return;
    }
    documents::TDocumentTabs* documents = form_.Documents();
    const int count = documents->Count();
    if (count < 2) return;
    documents->ActivateDocument((documents->CurrentIndex() + step + count) % count);
}

}  // namespace app
