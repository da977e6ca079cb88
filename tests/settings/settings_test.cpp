/*
 * Tests for loading, saving and resetting the editor settings kept in the current-user hive, and
 * for turning a window's placement to and from its stored text record. Tests change the hive
 * directly through hive() to damage single values, and read the hive's backing file through
 * userHive() to pin the exact written layout. KnownSettings supplies values far from the defaults
 * so that ExpectSame exposes any field a round trip loses. loadError turns a thrown
 * platform::Error into its message, so a test can check both where a load stopped and what it had
 * already set.
 */
#include "settings/Settings.h"
#include "common/TestSupport.h"
#include "documents/MRUFileList.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/RegistryHive.h"
#include "settings/SettingsStore.h"
#include "settings/WindowPlacement.h"
#include "settings/eRegistry.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;
using platform::RegistryHive;
using platform::RegValue;

namespace {

// Path of the key every settings value is stored under; tests edit values in it directly to steer
// a load.
const QString kKey = "Software\\Tavrix\\Scrivlet";

// The file backing the current-user hive; comparing it as text pins the written layout, value
// order included.
QString userHive() { return platform::Paths::HiveFolder() + "user.reg"; }

RegistryHive& hive() { return RegistryHive::CurrentUser(); }

// A stand-in for the main window with its minimum size.
struct Window : QWidget {
    // The minimum size matters: the placement tests expect 500 x 282 wherever a stored rectangle
    // is reversed or smaller than that.
    Window() { setMinimumSize(500, 282); }
};

// Area of the primary screen that restored windows are kept inside, the bound the clamping tests
// check against.
QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Settings that differ from every default.
settings::TSettings KnownSettings() {
    // The folder is given without a trailing separator; stored and loaded, it gains one, as the
    // layout test shows with "/data/notes/".
    settings::TSettings s;
    s.SetDefaultFolder("/data/notes");
    s.pDefaultFileExt = ".md";
    s.pStartOption = 0x6;
    s.pSaveWorkSpace = true;
    s.ExitWorkspace = "Evening";
    s.AutoOpenWorkspace = "Morning";
    s.pKeepUndos = true;
    s.AutoSaveOn = true;
    s.pBackUpInterval = 60000;
    s.AutoBackup = true;
    s.BackupMax = 5;
    s.ExplorerShown = false;
    s.ExplorerOnLeft = false;
    s.ShowTipsAtStart = false;
    s.TodoListShown = true;
    s.RightMarginColumn = 72;
    s.RightMarginShown = false;
    s.ExplorerWidth = 240;
    s.ExplorerViewStyle = 3;
    s.ExplorerShowHidden = true;
    return s;
}

// Compares the twenty settings fields one at a time so a failure names the field; window geometry
// and HasDefaultFolder are left to the callers.
void ExpectSame(const settings::TSettings& a, const settings::TSettings& b) {
    EXPECT_EQ(a.pDefaultFolder(), b.pDefaultFolder());
    EXPECT_EQ(a.pDefaultFileExt, b.pDefaultFileExt);
    EXPECT_EQ(a.pStartOption, b.pStartOption);
    EXPECT_EQ(a.pSaveWorkSpace, b.pSaveWorkSpace);
    EXPECT_EQ(a.ExitWorkspace, b.ExitWorkspace);
    EXPECT_EQ(a.AutoOpenWorkspace, b.AutoOpenWorkspace);
    EXPECT_EQ(a.pKeepUndos, b.pKeepUndos);
    EXPECT_EQ(a.AutoSaveOn, b.AutoSaveOn);
    EXPECT_EQ(a.pBackUpInterval, b.pBackUpInterval);
    EXPECT_EQ(a.AutoBackup, b.AutoBackup);
    EXPECT_EQ(a.BackupMax, b.BackupMax);
    EXPECT_EQ(a.ExplorerShown, b.ExplorerShown);
    EXPECT_EQ(a.ExplorerOnLeft, b.ExplorerOnLeft);
    EXPECT_EQ(a.ShowTipsAtStart, b.ShowTipsAtStart);
    EXPECT_EQ(a.TodoListShown, b.TodoListShown);
    EXPECT_EQ(a.RightMarginColumn, b.RightMarginColumn);
    EXPECT_EQ(a.RightMarginShown, b.RightMarginShown);
    EXPECT_EQ(a.ExplorerWidth, b.ExplorerWidth);
    EXPECT_EQ(a.ExplorerViewStyle, b.ExplorerViewStyle);
    EXPECT_EQ(a.ExplorerShowHidden, b.ExplorerShowHidden);
}

// The defaults of ApplyDefaultSettings, on a window 700 x 500 at the top left; a new
// profile saves to recovery copies every minute.
void ExpectDefaults(const settings::TSettings& s, const QWidget& window, bool newProfile = false) {
    EXPECT_EQ(s.pDefaultFileExt, ".txt");
    EXPECT_EQ(s.pStartOption, 0u);
    EXPECT_FALSE(s.pSaveWorkSpace);
    EXPECT_EQ(s.ExitWorkspace, "Default");
    EXPECT_EQ(s.AutoOpenWorkspace, "");
    EXPECT_FALSE(s.pKeepUndos);
    // AutoSaveOn is expected on only for a new profile, and the interval is checked only in that
    // case.
    EXPECT_EQ(s.AutoSaveOn, newProfile);
    if (newProfile) {
        EXPECT_EQ(s.pBackUpInterval, 60000);
    }
    EXPECT_FALSE(s.AutoBackup);
    EXPECT_TRUE(s.ExplorerShown);
    EXPECT_TRUE(s.ExplorerOnLeft);
    EXPECT_TRUE(s.ShowTipsAtStart);
    EXPECT_FALSE(s.TodoListShown);
    EXPECT_EQ(s.ExplorerWidth, 185);
    EXPECT_EQ(s.ExplorerViewStyle, 2);
    // The active flag is masked off because it follows focus, not the settings; any maximized or
    // minimized state must be gone.
    EXPECT_EQ(window.windowState() & ~Qt::WindowActive, Qt::WindowNoState);
    if (!newProfile) {
        EXPECT_EQ(window.geometry(), QRect(0, 0, 700, 500));
        return;
    }
    // A new profile's window: two thirds of the screen, centred.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A tolerance of one pixel absorbs rounding; on a 1920 x 1080 area the window should be near
    // 1280 x 720 with the area's centre.
    EXPECT_NEAR(window.width(), area.width() * 2 / 3, 1);
    EXPECT_NEAR(window.height(), area.height() * 2 / 3, 1);
    EXPECT_NEAR(window.geometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(window.geometry().center().y(), area.center().y(), 1);
}

// Returns the thrown message, or a fixed text when the load succeeds, so an unexpected success
// shows as a mismatch in EXPECT_EQ instead of an uncaught exception.
QString loadError(settings::TSettings& s, QWidget& window) {
    try {
        settings::LoadSettings(s, window);
    } catch (const platform::Error& e) {
        return e.message();
    }
    return "(no error)";
}

}  // namespace

// Each flag has its own bit: 0x59A is 0x2 + 0x8 + 0x10 + 0x80 + 0x100 + 0x400, so those six flags
// come out set, the other two clear, and encoding gives the same word back.
TEST(SettingsStore, OptionStatesCarryEachFlagInItsBit) {
    settings::TSettings s;
    settings::DecodeOptionStates(0x59A, s);
    EXPECT_TRUE(s.pKeepUndos);
    EXPECT_TRUE(s.ExplorerShown);
    EXPECT_TRUE(s.AutoBackup);
    EXPECT_TRUE(s.ExplorerOnLeft);
    EXPECT_TRUE(s.pSaveWorkSpace);
    EXPECT_TRUE(s.ShowTipsAtStart);
    EXPECT_FALSE(s.AutoSaveOn);
    EXPECT_FALSE(s.TodoListShown);
    EXPECT_EQ(settings::EncodeOptionStates(s), 0x59Au);

    const std::vector<std::pair<quint32, bool settings::TSettings::*>> bits = {
        {0x2, &settings::TSettings::pKeepUndos},
        {0x4, &settings::TSettings::AutoSaveOn},
        {0x8, &settings::TSettings::ExplorerShown},
        {0x10, &settings::TSettings::AutoBackup},
        {0x20, &settings::TSettings::TodoListShown},
        {0x80, &settings::TSettings::ExplorerOnLeft},
        {0x100, &settings::TSettings::pSaveWorkSpace},
        {0x400, &settings::TSettings::ShowTipsAtStart},
    };
    // Per entry: decoding a word with only bits above 0x7FF clears every flag, then setting one
    // flag must encode to exactly its mask, and decoding that mask alone must set it again.
    for (const auto& [mask, field] : bits) {
        settings::DecodeOptionStates(0xFFFFFFFF & ~0x7FF, s);  // bits outside the table are ignored
        EXPECT_FALSE(s.*field) << mask;
        s.*field = true;
        EXPECT_EQ(settings::EncodeOptionStates(s), mask);
        settings::DecodeOptionStates(mask, s);
        EXPECT_TRUE(s.*field) << mask;
    }
}

TEST(SettingsStore, SavesThisExactLayoutAndLoadsItBack) {
    const settings::TSettings saved = KnownSettings();
    Window window;
    window.setGeometry(30, 40, 640, 480);
    // The rectangle is stored as left, top, right, bottom, so 30,40 with 640 x 480 gives right 670
    // and bottom 520; OptionStates 0x136 is 0x2 + 0x4 + 0x10 + 0x20 + 0x100, the five flags
    // KnownSettings turns on.
    settings::SaveSettings(saved, window);
    // Numbers are written as hexadecimal dwords in the registry export layout: 0xf0 is width 240,
    // 0xea60 the interval 60000 and 0x48 the margin 72; AutoSaveWS repeats the exit workspace.
    EXPECT_EQ(readFile(userHive()),
              "Windows Registry Editor Version 5.00\n"
              "\n[HKEY_CURRENT_USER\\Software]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Tavrix]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet]\n"
              "\"WindowPosition\"=\"44,0,1,-1,-1,-1,-1,30,40,670,520\"\n"
              "\"OptionStates\"=dword:00000136\n"
              "\"ExplorerWidth\"=dword:000000f0\n"
              "\"defaultFolder\"=\"/data/notes/\"\n"
              "\"defaultFileExt\"=\".md\"\n"
              "\"startOption\"=dword:00000006\n"
              "\"ExplorerViewStyle\"=dword:00000003\n"
              "\"AutosaveInterval\"=dword:0000ea60\n"
              "\"BackupMax\"=dword:00000005\n"
              "\"Version\"=\"Release 2.1.4\"\n"
              "\"defaultWorkSpace\"=\"Evening\"\n"
              "\"AutoOpenWS\"=\"Morning\"\n"
              "\"AutoSaveWS\"=\"Evening\"\n"
              "\"RightMarginOption\"=dword:00000000\n"
              "\"RightMargin\"=dword:00000048\n"
              "\"ExplorerShowHidden\"=dword:00000001\n");

    settings::TSettings loaded;
    Window other;
    // A fresh window shows that the load applies the stored placement rather than keeping the old
    // geometry.
    settings::LoadSettings(loaded, other);
    ExpectSame(loaded, saved);
    EXPECT_EQ(other.geometry(), QRect(30, 40, 640, 480));
}

TEST(SettingsStore, WritesTheDefaultsInThisExactLayout) {
    // A full save first, so the layout below proves that writing the defaults drops values such as
    // WindowPosition and OptionStates instead of leaving them beside the new ones.
    settings::SaveSettings(KnownSettings(), Window());
    settings::TSettings s = KnownSettings();
    settings::WriteDefaultSettings(s);
    // The folder is the only value taken from the object; the others are fixed, 0xb9 being width
    // 185 and 0x50 margin 80.
    EXPECT_EQ(readFile(userHive()),
              "Windows Registry Editor Version 5.00\n"
              "\n[HKEY_CURRENT_USER\\Software]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Tavrix]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet]\n"
              "\"Version\"=\"Release 2.1.4\"\n"
              "\"ExplorerVisible\"=dword:00000001\n"
              "\"ExplorerPositionLeft\"=dword:00000001\n"
              "\"ExplorerWidth\"=dword:000000b9\n"
              "\"startOption\"=dword:00000000\n"
              "\"defaultFileExt\"=\".txt\"\n"
              "\"defaultFolder\"=\"/data/notes/\"\n"
              "\"ExplorerViewStyle\"=dword:00000002\n"
              "\"RightMarginOption\"=dword:00000001\n"
              "\"RightMargin\"=dword:00000050\n"
              "\"saveWorkSpace\"=dword:00000000\n"
              "\"keepUndos\"=dword:00000000\n"
              "\"AutoOpenWS\"=\"\"\n"
              "\"AutoSaveWS\"=\"\"\n");
    // Only the extension is taken in memory at once; the rest waits for ApplyDefaultSettings.
    settings::TSettings expected = KnownSettings();
    expected.pDefaultFileExt = ".txt";
    ExpectSame(s, expected);
}

TEST(SettingsStore, ALoadReadsInThisOrderAndStopsAtTheFirstValueItCannotRead) {
    using S = settings::TSettings;
    // The values in the order of reading, with what each gives on top of KnownSettings'
    // layout; the right-margin values after them never stop a load.
    const std::vector<std::pair<QString, std::function<void(S&)>>> reads = {
        {"startOption", [](S& s) { s.pStartOption = 0x6; }},
        {"WindowPosition", [](S&) {}},
        {"OptionStates", [](S&) {}},
        {"defaultFolder", [](S& s) { s.SetDefaultFolder("/data/notes"); }},
        {"defaultFileExt", [](S& s) { s.pDefaultFileExt = ".md"; }},
        {"AutoOpenWS", [](S& s) { s.AutoOpenWorkspace = "Morning"; }},
        {"AutoSaveWS", [](S& s) { s.ExitWorkspace = "Evening"; }},
        {"ExplorerViewStyle", [](S& s) { s.ExplorerViewStyle = 3; }},
        {"ExplorerWidth", [](S& s) { s.ExplorerWidth = 240; }},
        {"AutosaveInterval", [](S& s) { s.pBackUpInterval = 60000; }},
        {"BackupMax", [](S& s) { s.BackupMax = 5; }},
    };
    // before holds values used neither by KnownSettings nor by the defaults, so each field of the
    // result shows whether the load reset it, read it or left it alone.
    S before;
    before.pDefaultFileExt = ".none";
    before.pBackUpInterval = 1;
    before.pSaveWorkSpace = before.AutoSaveOn = before.AutoBackup = before.pKeepUndos = true;
    before.RightMarginColumn = 3;
    // failing walks the read list; with failing = 3 (defaultFolder) only startOption's effect is
    // expected, since WindowPosition and OptionStates show no effect in the object before a load
    // ends.
    for (std::size_t failing = 0; failing < reads.size(); ++failing) {
        const QString& name = reads[failing].first;
        SCOPED_TRACE(name.toStdString());
        settings::SaveSettings(KnownSettings(), Window());
        // Text values are overwritten with a dword and dword values are deleted, which the load
        // reports with two different messages.
        const bool text = hive().Value(kKey, name)->type == platform::REG_SZ;
        if (text)
            hive().SetValue(kKey, RegValue::DWord(name, 1));
        else
            hive().DeleteValue(kKey, name);

        S expected = before;  // with what a load sets first, to stay when a read fails
        // A load first sets the extension to .txt, the interval to 20000 and three option flags
        // off; keep-undos and the margin column stay as they were.
        expected.pDefaultFileExt = ".txt";
        expected.pBackUpInterval = 20000;
        expected.pSaveWorkSpace = expected.AutoSaveOn = expected.AutoBackup = false;
        for (std::size_t i = 0; i < failing; ++i) reads[i].second(expected);

        S s = before;
        Window window;
        window.setGeometry(5, 6, 700, 500);
        const QString message = text ? "Invalid data type for '%1'" : "Failed to get data for '%1'";
        EXPECT_EQ(loadError(s, window), message.arg(name));
        ExpectSame(s, expected);
        // The window keeps its geometry in every case, so a stored placement is applied only after
        // all reads succeed.
        EXPECT_EQ(window.geometry(), QRect(5, 6, 700, 500));
    }
}

TEST(SettingsStore, TheFirstStartAndAKeyWithoutVersionGetTheDefaults) {
    {
        settings::TSettings s;
        // Cleared so that finding .txt afterwards proves the load set it.
        s.pDefaultFileExt.clear();
        Window window;
        window.setGeometry(50, 60, 600, 300);
        // With no hive file at all the load applies the new-profile defaults.
        settings::LoadSettings(s, window);
        ExpectDefaults(s, window, true);
        EXPECT_EQ(s.pDefaultFolder(), QDir::homePath() + "/");
        EXPECT_FALSE(QFile::exists(userHive()));  // loading writes nothing
    }
    // A key holding values but an empty Version is treated as a first start too.
    hive().SetValue(kKey, RegValue::DWord("OptionStates", 0));
    hive().SetValue(kKey, RegValue::String("Version", ""));
    settings::TSettings s = KnownSettings();
    Window window;
    window.setGeometry(50, 60, 600, 300);
    // Maximized beforehand so the defaults must also reset the window state.
    window.setWindowState(Qt::WindowMaximized);
    settings::LoadSettings(s, window);
    ExpectDefaults(s, window, true);
    // The folder and margin column in the object are not touched on this path.
    EXPECT_EQ(s.pDefaultFolder(), "/data/notes/");
    EXPECT_EQ(s.RightMarginColumn, 72);
}

TEST(SettingsStore, ALoadStopsAtTheFirstBadIntegerKeepingWhatItRead) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        QString message;
        int viewStyle;       // read just before "ExplorerWidth"
        int backUpInterval;  // read after it
    };
    // For a damaged width the view style read before it is kept, while the interval keeps the
    // 20000 a load starts with; a bad window position fails only after every value, so the
    // interval 60000 has been read by then.
    const std::vector<Case> cases = {
        {"text for a number",
         [] { hive().SetValue(kKey, RegValue::String("ExplorerWidth", "240")); },
         "Invalid data type for 'ExplorerWidth'", 3, 20000},
        {"a missing number", [] { hive().DeleteValue(kKey, "ExplorerWidth"); },
         "Failed to get data for 'ExplorerWidth'", 3, 20000},
        {"a bad window position",
         [] { hive().SetValue(kKey, RegValue::String("WindowPosition", "44,0,1,x")); },
         "'x' is not a valid integer value", 3, 60000},
    };
    for (const Case& c : cases) {
        settings::SaveSettings(KnownSettings(), Window());
        c.damage();
        settings::TSettings s;
        // Set to 1 so the result shows whether the interval came from the load's reset or from the
        // hive.
        s.pBackUpInterval = 1;
        Window window;
        window.setGeometry(5, 6, 700, 500);
        EXPECT_EQ(loadError(s, window), c.message) << c.what;
        EXPECT_EQ(s.pStartOption, 0x6u) << c.what;
        EXPECT_EQ(s.pDefaultFolder(), "/data/notes/") << c.what;
        EXPECT_EQ(s.ExplorerViewStyle, c.viewStyle) << c.what;
        EXPECT_EQ(s.pBackUpInterval, c.backUpInterval) << c.what;
        EXPECT_FALSE(s.pKeepUndos) << c.what;  // "OptionStates" is decoded only at the end
        EXPECT_EQ(window.geometry(), QRect(5, 6, 700, 500)) << c.what;
    }
}

TEST(SettingsStore, MissingOrOddValuesFallBackAsStored) {
    settings::SaveSettings(KnownSettings(), Window());
    hive().DeleteValue(kKey, "RightMargin");
    // A missing margin gives column 80 and the option given as text "on" reads as shown; neither
    // stops the load, unlike the values in the read list.
    hive().SetValue(kKey, RegValue::String("RightMarginOption", "on"));
    hive().SetValue(kKey, RegValue::String("defaultFolder", "/data/plain"));
    // A missing workspace name reads as empty and a missing show-hidden flag as false, overriding
    // what the object held.
    hive().DeleteValue(kKey, "AutoOpenWS");
    hive().DeleteValue(kKey, "ExplorerShowHidden");
    settings::TSettings s;
    s.RightMarginShown = false;
    s.ExplorerShowHidden = true;
    Window window;
    settings::LoadSettings(s, window);
    EXPECT_EQ(s.RightMarginColumn, 80);
    EXPECT_TRUE(s.RightMarginShown);
    EXPECT_EQ(s.pDefaultFolder(), "/data/plain/");
    EXPECT_EQ(s.AutoOpenWorkspace, "");
    EXPECT_EQ(s.ExitWorkspace, "Evening");
    EXPECT_FALSE(s.ExplorerShowHidden);

    // An empty stored folder leaves the settings without a folder of their own, and pDefaultFolder
    // then answers with the program folder.
    hive().SetValue(kKey, RegValue::String("defaultFolder", ""));
    hive().SetValue(kKey, RegValue::DWord("RightMarginOption", 0));
    settings::LoadSettings(s, window);
    EXPECT_FALSE(s.HasDefaultFolder());
    EXPECT_EQ(s.pDefaultFolder(), platform::Paths::ProgramFolder());
    EXPECT_FALSE(s.RightMarginShown);
}

TEST(SettingsStore, RestoreDefaultsThenAnAbnormalEndStopsTheNextLoadAtOptionStates) {
    settings::TSettings s = KnownSettings();
    Window window;
    settings::SaveSettings(s, window);
    // A recent-files list under the key, plus a deeper key beneath it, shows what RestoreDefaults
    // keeps.
    documents::TMRUFileList files(4, "MRU1Items");
    files.Add("/data/a.txt");
    files.Store();
    hive().SetValue(kKey + "\\MRU1Items\\Deeper", RegValue::String("kept", "yes"));
    window.setGeometry(20, 20, 600, 400);
    window.setWindowState(Qt::WindowMaximized);

    // The window goes back to 0,0 at 700 x 500 in normal state, and the folder is kept.
    settings::RestoreDefaults(s, window);
    ExpectDefaults(s, window);
    EXPECT_EQ(s.pDefaultFolder(), "/data/notes/");

    // What reached the file is what the next start sees.
    RegistryHive disk(userHive(), "HKEY_CURRENT_USER");
    EXPECT_EQ(disk.ValueNames(kKey),
              (QStringList{"Version", "ExplorerVisible", "ExplorerPositionLeft", "ExplorerWidth",
                           "startOption", "defaultFileExt", "defaultFolder", "ExplorerViewStyle",
                           "RightMarginOption", "RightMargin", "saveWorkSpace", "keepUndos",
                           "AutoOpenWS", "AutoSaveWS"}));
    EXPECT_EQ(disk.Value(kKey, "Version")->ToString(), "Release 2.1.4");
    EXPECT_EQ(disk.Value(kKey, "defaultFolder")->ToString(), "/data/notes/");
    // The list's key survives with its values removed, while its own subkey keeps its value.
    EXPECT_TRUE(disk.KeyExists(kKey + "\\MRU1Items"));
    EXPECT_TRUE(disk.ValueNames(kKey + "\\MRU1Items").isEmpty());
    EXPECT_EQ(disk.ValueNames(kKey + "\\MRU1Items\\Deeper"), QStringList{"kept"});

    // The defaults hold no OptionStates, so a load before the next save stops there; startOption,
    // read earlier, is already 0 and the extension is the .txt a load sets before reading.
    settings::TSettings next;
    next.pStartOption = 9;
    Window nextWindow;
    EXPECT_EQ(loadError(next, nextWindow), "Failed to get data for 'OptionStates'");
    EXPECT_EQ(next.pStartOption, 0u);
    EXPECT_EQ(next.pDefaultFileExt, ".txt");
}

TEST(SettingsStore, ClearingAMissingKeySaysSoAndStillWritesTheVersion) {
    // The missing key raises a box, scripted here; clearing still leaves an empty Version, which
    // also reaches the file.
    expectMessage("Scrivlet", "Error opening key");
    settings::ClearSettingsKey();
    ASSERT_TRUE(hive().Value(kKey, "Version").has_value());
    EXPECT_EQ(hive().Value(kKey, "Version")->ToString(), "");
    EXPECT_TRUE(readFile(userHive()).contains("\"Version\"=\"\""));

    // Restore Defaults on a hive without the key says so too, and writes the defaults.
    ASSERT_TRUE(hive().DeleteKey("Software\\Tavrix"));
    expectMessage("Scrivlet", "Error opening key");
    settings::TSettings s;
    // An object without a folder gets the program folder written and afterwards reports having
    // one.
    settings::WriteDefaultSettings(s);
    EXPECT_EQ(hive().Value(kKey, "Version")->ToString(), "Release 2.1.4");
    EXPECT_EQ(hive().Value(kKey, "defaultFolder")->ToString(), platform::Paths::ProgramFolder());
    EXPECT_TRUE(s.HasDefaultFolder());
}

TEST(SettingsStore, ClearHistoryEmptiesBothRecentLists) {
    documents::TMRUFileList files(4, "MRU1Items");
    documents::TMRUFileList folders(4, "MRU2Items");
    files.Add("/a.txt");
    folders.Add("/b/");
    // Both lists are emptied in memory by the one call.
    documents::ClearHistory(files, folders);
    EXPECT_TRUE(files.Items().isEmpty());
    EXPECT_TRUE(folders.Items().isEmpty());
}

TEST(WindowPlacement, FormatsAndAppliesTheStoredRecord) {
    struct Case {
        QString text;
        QRect normal;
        Qt::WindowStates state;
    };
    // The third field picks the state: 1 normal, 2 and 6 minimized, 3 maximized, and 7 with a
    // second field of 2 both flags; an unreadable first field does not stop the record.
    // "10,20,590" gives right and bottom 590, so 580 x 570.
    const std::vector<Case> cases = {
        {"44,0,1,-1,-1,-1,-1,10,20,610,420", {10, 20, 600, 400}, Qt::WindowNoState},
        // Fewer than eleven numbers: the last one stands for the missing ones.
        {"44,0,1,-1,-1,-1,-1,10,20,590", {10, 20, 580, 570}, Qt::WindowNoState},
        {"bad,0,3,-1,-1,-1,-1,10,20,610,420", {10, 20, 600, 400}, Qt::WindowMaximized},
        {"44,0,2,-1,-1,-1,-1,10,20,610,420", {10, 20, 600, 400}, Qt::WindowMinimized},
        {"44,2,7,-1,-1,-1,-1,10,20,610,420",
         {10, 20, 600, 400},
         Qt::WindowMinimized | Qt::WindowMaximized},
        {"44,0,6,-1,-1,-1,-1,10,20,610,420", {10, 20, 600, 400}, Qt::WindowMinimized},
    };
    for (const Case& c : cases) {
        Window window;
        settings::ApplyWindowPosition(window, c.text);
        EXPECT_EQ(window.windowState() & ~Qt::WindowActive, c.state) << c.text.toStdString();
        EXPECT_EQ(window.normalGeometry(), c.normal) << c.text.toStdString();
        // Formatting, applying that text to a new window and formatting again must give the same
        // text.
        const QString written = settings::FormatWindowPosition(window);
        Window again;
        settings::ApplyWindowPosition(again, written);
        EXPECT_EQ(settings::FormatWindowPosition(again), written) << c.text.toStdString();
    }
    // A show command of a normal window leaves the state, and still sets the restore size.
    Window maximized;
    maximized.setWindowState(Qt::WindowMaximized);
    settings::ApplyWindowPosition(maximized, "44,0,1,-1,-1,-1,-1,10,20,610,420");
    EXPECT_TRUE(maximized.isMaximized());
    EXPECT_EQ(maximized.normalGeometry(), QRect(10, 20, 600, 400));

    Window window;
    window.setGeometry(1, 2, 600, 300);
    // An empty record changes nothing; formatting then gives right 1 + 600 = 601 and bottom 2 +
    // 300 = 302, with 1 for a normal window and 3 once maximized.
    settings::ApplyWindowPosition(window, "");
    EXPECT_EQ(window.geometry(), QRect(1, 2, 600, 300));
    EXPECT_EQ(settings::FormatWindowPosition(window), "44,0,1,-1,-1,-1,-1,1,2,601,302");
    window.setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(settings::FormatWindowPosition(window), "44,0,3,-1,-1,-1,-1,1,2,601,302");
}

TEST(WindowPlacement, AnAbsurdRectangleStillGivesAUsableWindowOnScreen) {
    const QRect a = available();
    // The screen must fit 700 x 500, or the expected rectangles below could not lie inside it.
    ASSERT_GE(a.width(), 700);
    ASSERT_GE(a.height(), 500);
    struct Case {
        QString rect;  // left,top,right,bottom
        QRect expected;
    };
    // A rectangle off one side moves back against that edge keeping its size, so
    // "5000,5000,5700,5500" ends 700 x 500 with its right edge at a.right(); one larger than the
    // screen is cut to the screen; a reversed one gets the minimum size, also at the int limits.
    const std::vector<Case> cases = {
        {"5000,5000,5700,5500", {a.right() + 1 - 700, a.bottom() + 1 - 500, 700, 500}},
        {"-900,-800,-200,-300", {a.x(), a.y(), 700, 500}},
        {"-300,-200,400,300", {a.x(), a.y(), 700, 500}},
        {"100,100,50,50", {100, 100, 500, 282}},  // negative size: the minimum
        {"0,0,1000000000,1000000000", a},
        {"-2147483648,-2147483648,2147483647,2147483647", a},
        {"2147483647,2147483647,-2147483648,-2147483648",
         {a.right() + 1 - 500, a.bottom() + 1 - 282, 500, 282}},
    };
    for (const Case& c : cases) {
        Window window;
        settings::ApplyWindowPosition(window, "44,0,1,-1,-1,-1,-1," + c.rect);
        EXPECT_EQ(window.geometry(), c.expected) << c.rect.toStdString();
        EXPECT_TRUE(a.contains(window.geometry())) << c.rect.toStdString();
    }

    // Without a minimum of its own a window is never smaller than 100 x 50.
    QWidget bare;
    settings::ApplyWindowPosition(bare, "44,0,1,-1,-1,-1,-1,10,10,10,10");
    EXPECT_EQ(bare.geometry(), QRect(10, 10, 100, 50));
}
