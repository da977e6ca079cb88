#pragma once

#include <QString>

class QWidget;

namespace settings {

class TSettings;

// The settings key under the current user.
inline const QString kSettingsKey = QStringLiteral("Software\\Tavrix\\Scrivlet\\");
inline const QString kSettingsVersion = QStringLiteral("Release 2.1.4");

// "OptionStates": the Boolean settings as bits (0x2 keep undos, 0x4 auto-save, 0x8 explorer
// shown, 0x10 numbered backups, 0x20 todo list, 0x80 explorer on the left, 0x100 save the
// workspace on exit, 0x400 tips at start). Other bits are written as 0 and ignored.
quint32 EncodeOptionStates(const TSettings& settings);
void DecodeOptionStates(quint32 states, TSettings& settings);

// Reads the settings key into settings and places the window. With no key at all (the
// very first start) the defaults of ApplyDefaultSettings apply, as they do for a key
// without "Version". A missing integer throws ERegistryException ("Failed to get data for
// '%s'") and a bad "WindowPosition" throws platform::Error; what was read before stays.
// Placing the explorer pane and the other widgets is the caller's part.
void LoadSettings(TSettings& settings, QWidget& window);

// Writes every setting and the window's placement. The caller first brings the fields
// that follow widgets up to date (ExplorerShown from the pane's visibility, ExplorerWidth,
// ExplorerViewStyle, TodoListShown, RightMarginShown, RightMarginColumn). Throws
// ERegistryException when the hive cannot be written.
void SaveSettings(const TSettings& settings, const QWidget& window);

// The defaults, in memory only: normal 700 x 500 window at the top left among them.
void ApplyDefaultSettings(TSettings& settings, QWidget& window);

// Empties the settings key and writes the default values.
void WriteDefaultSettings(TSettings& settings);

// Deletes every value of the settings key and of its direct subkeys, keeping "Version".
// Without a settings key shows "Error opening key" and writes an empty "Version".
void ClearSettingsKey();

// The options dialog's Restore Defaults: write, apply, beep.
void RestoreDefaults(TSettings& settings, QWidget& window);

}  // namespace settings
