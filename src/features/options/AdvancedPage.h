#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace options {

// The options dialog's "Advanced" page: three one-shot tools. Create Shortcut writes the
// launchers at once; Restore Defaults and Clear History ask, then say so to the dialog.
class TAdvancedPage : public QWidget {
    Q_OBJECT
public:
    explicit TAdvancedPage(QWidget* parent = nullptr);

    // Writes the desktop shortcut, and the menu entry when asked, and says where.
    void CreateShortcuts(bool addToStartMenu);
    // The menu tick as the desktop has it, and the menu as ticked (at OK).
    void ShowMenuTick();
    void FollowMenuTick();

    // The controls, named as the program names them.
    QPushButton* bCreateShortcut = nullptr;
    QCheckBox* cbAddToStartMenu = nullptr;
    QPushButton* bRestoreDefaults = nullptr;
    QPushButton* bClearHistory = nullptr;

    // The handlers, for the controls and for tests.
    void bCreateShortcutClick();
    void bRestoreDefaultsClick();
    void bClearHistoryClick();

signals:
    // The user confirmed: the dialog does it.
    void RestoreDefaultsConfirmed();
    void ClearHistoryConfirmed();
};

}  // namespace options
