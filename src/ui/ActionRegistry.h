#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTabWidget;
class QWidget;

namespace ui {

// Where a registered action or menu appears.
enum class Place {
    FileMenu,
    EditMenu,
    ViewMenu,
    HelpMenu,
    ToolBar,
    TabsPopup,
    DocPopup,
    BelowDocuments,  // a pane under the documents (widgets only)
    AboveDocuments,  // a bar between the file-name strip and the documents (widgets only)
    StatusBar,       // at the right end of the status bar (widgets only)
    SidePane,        // the pane beside the documents (one widget)
    // A page of the organizer pane (widgets only): its tab shows the widget's window icon,
    // with its window title as the tip.
    OrganizerPage,
};

// One entry of a place: an action or a submenu, at an order number (lower first), with a
// separator before it when asked. A tool button may carry an object name of its own.
struct PlacedItem {
    QAction* action = nullptr;
    QMenu* menu = nullptr;
    QWidget* widget = nullptr;
    int order = 0;
    bool separatorBefore = false;
    QString buttonName;
};

// A pane that F6 and Shift+F6 step to, at an order number (lower first): the control that
// takes the focus (asked at each step, as it may change; none when it cannot now), the area
// that counts as the pane when the focus is anywhere in it, and the pages that Ctrl+PgUp and
// Ctrl+PgDn step through while the focus is in the pane (none: they step the documents).
struct FocusPane {
    int order = 0;
    std::function<QWidget*()> target;
    QWidget* area = nullptr;
    QTabWidget* pages = nullptr;
};

// Whether F6 may give the widget the focus now.
bool TakesFocus(const QWidget* widget);

// The subsystems create their actions here and say where they go; the main window lays
// out its menus, tool bar and pop-up menus from what is registered.
class TActionRegistry : public QObject {
    Q_OBJECT
public:
    explicit TActionRegistry(QObject* parent = nullptr);

    // An action named as the program names it, with its picture (by that name). Owned
    // by the registry; shortcuts work in the whole window unless windowWide is false.
    QAction* Create(const char* name, const QString& caption, const QKeySequence& key = {},
                    bool windowWide = true);
    void Place(QAction* action, ui::Place place, int order, bool separatorBefore = false,
               const QString& buttonName = {});
    void PlaceMenu(QMenu* menu, ui::Place place, int order, bool separatorBefore = false);
    // A pane; the window takes it over.
    void PlaceWidget(QWidget* widget, ui::Place place, int order);

    void AddFocusPane(FocusPane pane);
    // In their order (registration order among equals).
    QList<FocusPane> FocusPanes() const;

    const QList<QAction*>& Actions() const { return actions_; }
    bool IsWindowWide(const QAction* action) const { return !local_.contains(action); }
    // The entries of a place in their order (registration order among equals).
    QList<PlacedItem> ItemsOf(ui::Place place) const;

signals:
    // For a host that fills itself as widgets arrive, in any registration order.
    void WidgetPlaced(QWidget* widget, ui::Place place, int order);

private:
    QList<QAction*> actions_;
    QList<const QAction*> local_;
    QList<std::pair<ui::Place, PlacedItem>> items_;
    QList<FocusPane> focusPanes_;
};

}  // namespace ui
