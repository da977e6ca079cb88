#include "settings/SettingsStore.h"

#include "settings/Settings.h"
#include "settings/WindowPlacement.h"
#include "settings/eRegistry.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace settings {
namespace {

constexpr quint32 kKeepUndos = 0x2;
constexpr quint32 kAutoSave = 0x4;
constexpr quint32 kExplorerShown = 0x8;
constexpr quint32 kAutoBackup = 0x10;
constexpr quint32 kTodoList = 0x20;
constexpr quint32 kExplorerOnLeft = 0x80;
constexpr quint32 kSaveWorkSpace = 0x100;
constexpr quint32 kShowTips = 0x400;

// The right-margin values came later than the rest; a key without them still loads.
int ReadIntegerOr(const eRegistry& reg, const QString& name, int fallback) {
    try {
        return reg.ReadInteger(name);
    } catch (const ERegistryException&) {
        return fallback;
    }
}

}  // namespace

quint32 EncodeOptionStates(const TSettings& s) {
    quint32 states = 0;
    if (s.pKeepUndos) states |= kKeepUndos;
    if (s.AutoSaveOn) states |= kAutoSave;
    if (s.ExplorerShown) states |= kExplorerShown;
    if (s.AutoBackup) states |= kAutoBackup;
    if (s.TodoListShown) states |= kTodoList;
    if (s.ExplorerOnLeft) states |= kExplorerOnLeft;
    if (s.pSaveWorkSpace) states |= kSaveWorkSpace;
    if (s.ShowTipsAtStart) states |= kShowTips;
    return states;
}

void DecodeOptionStates(quint32 states, TSettings& s) {
    s.pKeepUndos = states & kKeepUndos;
    s.AutoSaveOn = states & kAutoSave;
    s.ExplorerShown = states & kExplorerShown;
    s.AutoBackup = states & kAutoBackup;
    s.TodoListShown = states & kTodoList;
    s.ExplorerOnLeft = states & kExplorerOnLeft;
    s.pSaveWorkSpace = states & kSaveWorkSpace;
    s.ShowTipsAtStart = states & kShowTips;
}

void LoadSettings(TSettings& s, QWidget& window) {
    eRegistry reg;
    if (!reg.OpenKeyReadOnly(kSettingsKey)) {
        // The very first start: the defaults, so that new documents get ".txt".
        ApplyDefaultSettings(s, window);
        return;
    }
    if (reg.ReadString(QStringLiteral("Version")).isEmpty()) {
        reg.CloseKey();
        ApplyDefaultSettings(s, window);
        return;
    }
    // These stay when a later read fails.
    s.pDefaultFileExt = QStringLiteral(".txt");
    s.pSaveWorkSpace = false;
    s.pBackUpInterval = 20000;
    s.AutoSaveOn = false;
    s.AutoBackup = false;

    s.pStartOption = quint32(reg.ReadInteger(QStringLiteral("startOption")));
    const QString position = reg.ReadString(QStringLiteral("WindowPosition"));
    const quint32 states = quint32(reg.ReadInteger(QStringLiteral("OptionStates")));
    s.SetDefaultFolder(reg.ReadString(QStringLiteral("defaultFolder")));
    s.pDefaultFileExt = reg.ReadString(QStringLiteral("defaultFileExt"));
    s.pStartOption = quint32(reg.ReadInteger(QStringLiteral("startOption")));
    s.AutoOpenWorkspace = reg.ReadString(QStringLiteral("AutoOpenWS"));
    s.ExitWorkspace = reg.ReadString(QStringLiteral("AutoSaveWS"));
    s.ExplorerViewStyle = reg.ReadInteger(QStringLiteral("ExplorerViewStyle"));
    s.ExplorerWidth = reg.ReadInteger(QStringLiteral("ExplorerWidth"));
    s.pBackUpInterval = reg.ReadInteger(QStringLiteral("AutosaveInterval"));
    s.BackupMax = reg.ReadInteger(QStringLiteral("BackupMax"));

    s.RightMarginShown = ReadIntegerOr(reg, QStringLiteral("RightMarginOption"), 1) > 0;
    s.RightMarginColumn = ReadIntegerOr(reg, QStringLiteral("RightMargin"), 80);

    reg.CloseKey();
    ApplyWindowPosition(window, position);
    DecodeOptionStates(states, s);
}

void SaveSettings(const TSettings& s, const QWidget& window) {
    const QString position = FormatWindowPosition(window);
    eRegistry reg;
    reg.OpenKey(kSettingsKey, true);
    reg.WriteString(QStringLiteral("WindowPosition"), position);
    reg.WriteInteger(QStringLiteral("OptionStates"), int(EncodeOptionStates(s)));
    reg.WriteInteger(QStringLiteral("ExplorerWidth"), s.ExplorerWidth);
    reg.WriteString(QStringLiteral("defaultFolder"), s.pDefaultFolder());
    reg.WriteString(QStringLiteral("defaultFileExt"), s.pDefaultFileExt);
    reg.WriteInteger(QStringLiteral("startOption"), int(s.pStartOption));
    reg.WriteInteger(QStringLiteral("ExplorerViewStyle"), s.ExplorerViewStyle);
    reg.WriteInteger(QStringLiteral("AutosaveInterval"), s.pBackUpInterval);
    reg.WriteInteger(QStringLiteral("BackupMax"), s.BackupMax);
    reg.WriteString(QStringLiteral("Version"), kSettingsVersion);
    reg.WriteString(QStringLiteral("defaultWorkSpace"), s.ExitWorkspace);
    reg.WriteString(QStringLiteral("AutoOpenWS"), s.AutoOpenWorkspace);
    reg.WriteString(QStringLiteral("AutoSaveWS"), s.ExitWorkspace);
    reg.WriteBool(QStringLiteral("RightMarginOption"), s.RightMarginShown);
    reg.WriteInteger(QStringLiteral("RightMargin"), s.RightMarginColumn);
    reg.CloseKey();
}

void ApplyDefaultSettings(TSettings& s, QWidget& window) {
    window.setWindowState(window.windowState() &
                          ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    s.ExplorerShown = true;
    s.ExplorerOnLeft = true;
    s.pStartOption = 0;
    s.pDefaultFileExt = QStringLiteral(".txt");
    s.SetDefaultFolder(s.pDefaultFolder());
    s.pSaveWorkSpace = false;
    s.ExplorerWidth = 185;
    s.ExplorerViewStyle = 2;
    s.pKeepUndos = false;
    s.ShowTipsAtStart = true;
    s.ExitWorkspace = QStringLiteral("Default");
    s.AutoOpenWorkspace.clear();
    s.AutoBackup = false;
    s.AutoSaveOn = false;
    ApplyWindowPosition(window, kDefaultWindowPosition);
    s.TodoListShown = false;
}

void ClearSettingsKey() {
    eRegistry reg;
    QString version;
    if (!reg.OpenKey(kSettingsKey, false)) {
        ui::ShowMessage(QStringLiteral("Error opening key"));
    } else {
        version = reg.ReadString(QStringLiteral("Version"));
        QStringList keys;
        reg.GetKeyNames(keys);
        keys.append(QString());  // the settings key itself
        reg.CloseKey();
        // Only the values go: the keys stay, and deeper subkeys are left alone.
        for (const QString& key : keys) {
            if (!reg.OpenKey(kSettingsKey + key, false)) continue;
            QStringList values;
            reg.GetValueNames(values);
            for (const QString& value : values) reg.DeleteValue(value);
            reg.CloseKey();
        }
    }
    reg.OpenKey(kSettingsKey, true);
    reg.WriteString(QStringLiteral("Version"), version);
    reg.CloseKey();
}

void WriteDefaultSettings(TSettings& s) {
    ClearSettingsKey();
    s.pDefaultFileExt = QStringLiteral(".txt");
    s.SetDefaultFolder(s.pDefaultFolder());
    eRegistry reg;
    reg.OpenKey(kSettingsKey, true);
    reg.WriteString(QStringLiteral("Version"), kSettingsVersion);
    reg.WriteInteger(QStringLiteral("ExplorerVisible"), 1);
    reg.WriteInteger(QStringLiteral("ExplorerPositionLeft"), 1);
    reg.WriteInteger(QStringLiteral("ExplorerWidth"), 185);
    reg.WriteInteger(QStringLiteral("startOption"), 0);
    reg.WriteString(QStringLiteral("defaultFileExt"), QStringLiteral(".txt"));
    reg.WriteString(QStringLiteral("defaultFolder"), s.pDefaultFolder());
    reg.WriteInteger(QStringLiteral("ExplorerViewStyle"), 2);
    reg.WriteInteger(QStringLiteral("RightMarginOption"), 1);
    reg.WriteInteger(QStringLiteral("RightMargin"), 80);
    reg.WriteInteger(QStringLiteral("saveWorkSpace"), 0);
    reg.WriteInteger(QStringLiteral("keepUndos"), 0);
    reg.WriteString(QStringLiteral("AutoOpenWS"), QString());
    reg.WriteString(QStringLiteral("AutoSaveWS"), QString());
    reg.CloseKey();
}

void RestoreDefaults(TSettings& s, QWidget& window) {
    WriteDefaultSettings(s);
    ApplyDefaultSettings(s, window);
    QApplication::beep();
}

}  // namespace settings
