/*
 * Collects actions, placements and focus panes in lists that the main window reads back. Create
 * owns each action and records which ones are local; the Place functions append place and item
 * pairs in call order; ItemsOf and FocusPanes return stable-sorted copies. Only PlaceWidget also
 * signals, so a host can build itself as widgets arrive.
 */
#include "ui/ActionRegistry.h"

#include "ui/Pictures.h"

#include <QAction>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace ui {

TActionRegistry::TActionRegistry(QObject* parent) : QObject(parent) {}

QAction* TActionRegistry::Create(const char* name, const QString& caption, const QKeySequence& key,
                                 bool windowWide) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // An empty key sets no shortcut.
    if (!key.isEmpty()) action->setShortcut(key);
    // The picture is looked up by the object name just set.
    action->setIcon(ActionPicture(action->objectName()));
    actions_.append(action);
    if (!windowWide) local_.append(action);
    return action;
}

void TActionRegistry::Place(QAction* action, ui::Place place, int order, bool separatorBefore,
                            const QString& buttonName) {
    items_.append(
        {place, PlacedItem{action, nullptr, nullptr, order, separatorBefore, buttonName}});
}

void TActionRegistry::PlaceMenu(QMenu* menu, ui::Place place, int order, bool separatorBefore) {
    items_.append({place, PlacedItem{nullptr, menu, nullptr, order, separatorBefore, {}}});
}

void TActionRegistry::PlaceWidget(QWidget* widget, ui::Place place, int order) {
    items_.append({place, PlacedItem{nullptr, nullptr, widget, order, false, {}}});
    emit WidgetPlaced(widget, place, order);
}

QList<PlacedItem> TActionRegistry::ItemsOf(ui::Place place) const {
    QList<PlacedItem> items;
    for (const auto& [where, item] : items_)
        if (where == place) items.append(item);
    // Stable, so equal orders keep the order of the Place calls: two items at order 10 come out as
    // they were placed.
    std::stable_sort(items.begin(), items.end(),
                     [](const PlacedItem& a, const PlacedItem& b) { return a.order < b.order; });
    return items;
}

// StrongFocus includes the TabFocus bit, so strong-focus controls qualify and click-only ones do
// not.
bool TakesFocus(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

void TActionRegistry::AddFocusPane(FocusPane pane) { focusPanes_.append(std::move(pane)); }

QList<FocusPane> TActionRegistry::FocusPanes() const {
    // The stored list stays in registration order; only the copy is sorted.
    QList<FocusPane> panes = focusPanes_;
    std::stable_sort(panes.begin(), panes.end(),
                     [](const FocusPane& a, const FocusPane& b) { return a.order < b.order; });
    return panes;
}

}  // namespace ui
