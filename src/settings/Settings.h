#pragma once

#include <QString>

namespace settings {

// "startOption": a new document at start.
constexpr quint32 kStartNewDocument = 0x2;

// The user settings held by the main window while the program runs. The registry
// layout, the loading and the saving live in SettingsStore.
class TSettings {
public:
    // The default folder, always with its trailing "/"; the program folder when none is
    // stored.
    QString pDefaultFolder() const;
    // Stores the folder with a trailing "/"; an empty value leaves no folder stored.
    void SetDefaultFolder(const QString& folder);
    bool HasDefaultFolder() const { return !defaultFolder_.isEmpty(); }

    QString pDefaultFileExt = QStringLiteral(".txt");
    quint32 pStartOption = 0;  // 0x2 new document at start, 0x4 open AutoOpenWorkspace
    bool pSaveWorkSpace = false;
    QString ExitWorkspace = QStringLiteral("Default");
    QString AutoOpenWorkspace;
    bool pKeepUndos = false;
    bool AutoSaveOn = false;
    int pBackUpInterval = 20000;  // milliseconds
    bool AutoBackup = false;
    int BackupMax = 0;
    bool ExplorerShown = true;
    bool ExplorerOnLeft = true;
    bool ShowTipsAtStart = true;
    bool TodoListShown = false;  // the checked state of ToDoListAction
    int RightMarginColumn = 80;
    bool RightMarginShown = true;  // the checked state of MarginControl
    int ExplorerWidth = 185;       // width of panelExplorer
    int ExplorerViewStyle = 2;     // 0 large icons, 1 small icons, 2 list, 3 report
    // The explorer lists hidden files and folders (a leading ".").
    bool ExplorerShowHidden = false;

private:
    QString defaultFolder_;
};

}  // namespace settings
