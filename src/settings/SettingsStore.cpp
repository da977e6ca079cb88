#include "settings/SettingsStore.h"

#include "settings/Settings.h"
#include "settings/WindowPlacement.h"
#include "settings/eRegistry.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace settings {
namespace {

const QString kVersionName = QStringLiteral("Version");

// The Boolean settings kept as bits of "OptionStates".
struct OptionBit {
    quint32 mask;
    bool TSettings::*field;
    bool byDefault;      // as ApplyDefaultSettings gives it
    bool clearedByLoad;  // false from the start of a load, so also when a read fails
};

constexpr OptionBit kOptionBits[] = {
    {0x2, &TSettings::pKeepUndos, false, false},
    {0x4, &TSettings::AutoSaveOn, false, true},
    {0x8, &TSettings::ExplorerShown, true, false},
    {0x10, &TSettings::AutoBackup, false, true},
    {0x20, &TSettings::TodoListShown, false, false},
    {0x80, &TSettings::ExplorerOnLeft, true, false},
    {0x100, &TSettings::pSaveWorkSpace, false, true},
    {0x400, &TSettings::ShowTipsAtStart, true, false},
};

quint32 DefaultOptionStates() {
    quint32 states = 0;
    for (const OptionBit& bit : kOptionBits)
        if (bit.byDefault) states |= bit.mask;
    return states;
}

// How a value is kept in the key.
enum class Kind { String, Integer, Bool };  // Bool: an integer, 1 or 0

// The settings as they are written, with the window's placement.
struct Source {
    const TSettings& settings;
    QString windowPosition{};
};

// The settings as a load or the defaults fill them in. The placement and the Boolean
// options wait until every value is in.
struct Target {
    TSettings& settings;
    QString windowPosition{};
    quint32 optionStates = 0;
};

// Where a value comes from when written and goes to when read.
struct Field {
    QVariant (*get)(const Source&) = nullptr;
    void (*set)(Target&, const QVariant&) = nullptr;
};

QVariant Stored(const QString& field) { return field; }
QVariant Stored(int field) { return field; }
QVariant Stored(quint32 field) { return int(field); }
QVariant Stored(bool field) { return int(field); }

void Take(QString& field, const QVariant& value) { field = value.toString(); }
void Take(int& field, const QVariant& value) { field = value.toInt(); }
void Take(quint32& field, const QVariant& value) { field = quint32(value.toInt()); }
void Take(bool& field, const QVariant& value) { field = value.toInt() > 0; }

// A plain field of TSettings.
template <auto member>
constexpr Field kMember = {
    [](const Source& from) { return Stored(from.settings.*member); },
    [](Target& to, const QVariant& value) { Take(to.settings.*member, value); },
};

constexpr Field kVersion = {
    [](const Source&) { return QVariant(kSettingsVersion); },
};
constexpr Field kWindowPosition = {
    [](const Source& from) { return QVariant(from.windowPosition); },
    [](Target& to, const QVariant& value) { to.windowPosition = value.toString(); },
};
constexpr Field kOptionStates = {
    [](const Source& from) { return QVariant(int(EncodeOptionStates(from.settings))); },
    [](Target& to, const QVariant& value) { to.optionStates = quint32(value.toInt()); },
};
constexpr Field kDefaultFolder = {
    [](const Source& from) { return QVariant(from.settings.pDefaultFolder()); },
    [](Target& to, const QVariant& value) { to.settings.SetDefaultFolder(value.toString()); },
};

// What ApplyDefaultSettings gives a setting.
struct Applied {
    enum How { Unchanged, Value, Itself } how = Unchanged;  // Itself: set anew to its own value
    QVariant value{};
};

// What WriteDefaultSettings writes. AsApplied: the default of ApplyDefaultSettings, which
// the setting takes in memory at once.
struct Written {
    enum How { Nothing, Value, AsApplied } how = Nothing;
    QVariant value{};
};

// One value of the settings key.
struct Entry {
    QString name{};
    Kind kind = Kind::Integer;
    Field field{};        // none for a value only ever written with its default
    bool saved = false;   // SaveSettings writes it, in the order of the table
    QVariant preset{};    // LoadSettings sets it first, so it stays when a later read fails
    QVariant fallback{};  // LoadSettings takes it when the value cannot be read
    Applied applied{};
    Written written{};
};

// Every value of the settings key, in the order SaveSettings writes them.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {.name = "WindowPosition",
         .kind = Kind::String,
         .field = kWindowPosition,
         .saved = true,
         .applied = {Applied::Value, kDefaultWindowPosition}},
        {.name = "OptionStates",
         .kind = Kind::Integer,
         .field = kOptionStates,
         .saved = true,
         .applied = {Applied::Value, int(DefaultOptionStates())}},
        {.name = "ExplorerWidth",
         .kind = Kind::Integer,
         .field = kMember<&TSettings::ExplorerWidth>,
         .saved = true,
         .applied = {Applied::Value, 185},
         .written = {Written::Value, 185}},
        {.name = "defaultFolder",
         .kind = Kind::String,
         .field = kDefaultFolder,
         .saved = true,
         .applied = {Applied::Itself},
         .written = {Written::AsApplied}},
        {.name = "defaultFileExt",
         .kind = Kind::String,
         .field = kMember<&TSettings::pDefaultFileExt>,
         .saved = true,
         .preset = QStringLiteral(".txt"),
         .applied = {Applied::Value, QStringLiteral(".txt")},
         .written = {Written::AsApplied}},
        {.name = "startOption",
         .kind = Kind::Integer,
         .field = kMember<&TSettings::pStartOption>,
         .saved = true,
         .applied = {Applied::Value, 0},
         .written = {Written::Value, 0}},
        {.name = "ExplorerViewStyle",
         .kind = Kind::Integer,
         .field = kMember<&TSettings::ExplorerViewStyle>,
         .saved = true,
         .applied = {Applied::Value, 2},
         .written = {Written::Value, 2}},
        {.name = "AutosaveInterval",
         .kind = Kind::Integer,
         .field = kMember<&TSettings::pBackUpInterval>,
         .saved = true,
         .preset = 20000},
        {.name = "BackupMax",
         .kind = Kind::Integer,
         .field = kMember<&TSettings::BackupMax>,
         .saved = true},
        {.name = kVersionName,
         .kind = Kind::String,
         .field = kVersion,
         .saved = true,
         .written = {Written::Value, kSettingsVersion}},
        // Nothing reads it.
        {.name = "defaultWorkSpace",
         .kind = Kind::String,
         .field = kMember<&TSettings::ExitWorkspace>,
         .saved = true},
        {.name = "AutoOpenWS",
         .kind = Kind::String,
         .field = kMember<&TSettings::AutoOpenWorkspace>,
         .saved = true,
         .applied = {Applied::Value, QString()},
         .written = {Written::Value, QString()}},
        {.name = "AutoSaveWS",
         .kind = Kind::String,
         .field = kMember<&TSettings::ExitWorkspace>,
         .saved = true,
         .applied = {Applied::Value, QStringLiteral("Default")},
         .written = {Written::Value, QString()}},
        // The right-margin values came later than the rest; a key without them still loads.
        {.name = "RightMarginOption",
         .kind = Kind::Bool,
         .field = kMember<&TSettings::RightMarginShown>,
         .saved = true,
         .fallback = true,
         .written = {Written::Value, true}},
        {.name = "RightMargin",
         .kind = Kind::Integer,
         .field = kMember<&TSettings::RightMarginColumn>,
         .saved = true,
         .fallback = 80,
         .written = {Written::Value, 80}},
        // Came later still; a key without it loads with the hidden files left out.
        {.name = "ExplorerShowHidden",
         .kind = Kind::Bool,
         .field = kMember<&TSettings::ExplorerShowHidden>,
         .saved = true,
         .fallback = false},
        // Written with the defaults only; nothing reads them.
        {.name = "ExplorerVisible", .kind = Kind::Bool, .written = {Written::Value, true}},
        {.name = "ExplorerPositionLeft", .kind = Kind::Bool, .written = {Written::Value, true}},
        {.name = "saveWorkSpace", .kind = Kind::Bool, .written = {Written::Value, false}},
        {.name = "keepUndos", .kind = Kind::Bool, .written = {Written::Value, false}},
    };
    return entries;
}

// LoadSettings reads in this order, after "Version".
const char* const kLoadOrder[] = {
    "startOption",       "WindowPosition", "OptionStates",       "defaultFolder",
    "defaultFileExt",    "startOption",    "AutoOpenWS",         "AutoSaveWS",
    "ExplorerViewStyle", "ExplorerWidth",  "AutosaveInterval",   "BackupMax",
    "RightMarginOption", "RightMargin",    "ExplorerShowHidden",
};

// WriteDefaultSettings writes in this order.
const char* const kDefaultsOrder[] = {
    "Version",        "ExplorerVisible", "ExplorerPositionLeft", "ExplorerWidth",     "startOption",
    "defaultFileExt", "defaultFolder",   "ExplorerViewStyle",    "RightMarginOption", "RightMargin",
    "saveWorkSpace",  "keepUndos",       "AutoOpenWS",           "AutoSaveWS",
};

const Entry& Find(const char* name) {
    for (const Entry& e : Entries())
        if (e.name == QLatin1String(name)) return e;
    qFatal("No settings value \"%s\"", name);
}

QVariant Read(const eRegistry& reg, const Entry& e) {
    if (e.kind == Kind::String) return reg.ReadString(e.name);
    if (!e.fallback.isValid()) return reg.ReadInteger(e.name);
    try {
        return reg.ReadInteger(e.name);
    } catch (const ERegistryException&) {
        return e.fallback;
    }
}

void Write(eRegistry& reg, const Entry& e, const QVariant& value) {
    switch (e.kind) {
        case Kind::String:
            reg.WriteString(e.name, value.toString());
            return;
        case Kind::Integer:
            reg.WriteInteger(e.name, value.toInt());
            return;
        case Kind::Bool:
            reg.WriteBool(e.name, value.toBool());
            return;
    }
}

void ApplyDefault(const Entry& e, Target& to) {
    switch (e.applied.how) {
        case Applied::Unchanged:
            return;
        case Applied::Value:
            e.field.set(to, e.applied.value);
            return;
        case Applied::Itself:
            e.field.set(to, e.field.get({to.settings}));
            return;
    }
}

// The placement and the Boolean options, once every value is in.
void Finish(const Target& to, QWidget& window) {
    ApplyWindowPosition(window, to.windowPosition);
    DecodeOptionStates(to.optionStates, to.settings);
}

}  // namespace

quint32 EncodeOptionStates(const TSettings& s) {
    quint32 states = 0;
    for (const OptionBit& bit : kOptionBits)
        if (s.*bit.field) states |= bit.mask;
    return states;
}

void DecodeOptionStates(quint32 states, TSettings& s) {
    for (const OptionBit& bit : kOptionBits) s.*bit.field = states & bit.mask;
}

namespace {

// A new profile: the defaults, so that new documents get an extension; the user's home as
// the default folder; a window of two thirds of the screen; and the work saved to recovery
// copies every minute, so that a crash or a power cut costs a minute at most.
void StartNewProfile(TSettings& s, QWidget& window) {
    if (!s.HasDefaultFolder()) s.SetDefaultFolder(QDir::homePath());
    ApplyDefaultSettings(s, window);
    PlaceFirstWindow(window);
    s.AutoSaveOn = true;
    s.pBackUpInterval = 60000;
}

}  // namespace

void LoadSettings(TSettings& s, QWidget& window) {
    eRegistry reg;
    if (!reg.OpenKeyReadOnly(kSettingsKey)) {
        StartNewProfile(s, window);
        return;
    }
    if (reg.ReadString(kVersionName).isEmpty()) {
        reg.CloseKey();
        StartNewProfile(s, window);
        return;
    }
    // Set first, so they stay when a later read fails.
    Target to{s};
    for (const Entry& e : Entries())
        if (e.preset.isValid()) e.field.set(to, e.preset);
    for (const OptionBit& bit : kOptionBits)
        if (bit.clearedByLoad) s.*bit.field = false;

    for (const char* name : kLoadOrder) {
        const Entry& e = Find(name);
        e.field.set(to, Read(reg, e));
    }
    reg.CloseKey();
    Finish(to, window);
}

void SaveSettings(const TSettings& s, const QWidget& window) {
    const Source from{s, FormatWindowPosition(window)};
    eRegistry reg;
    reg.OpenKey(kSettingsKey, true);
    for (const Entry& e : Entries())
        if (e.saved) Write(reg, e, e.field.get(from));
    reg.CloseKey();
}

void ApplyDefaultSettings(TSettings& s, QWidget& window) {
    window.setWindowState(window.windowState() &
                          ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    Target to{s};
    for (const Entry& e : Entries()) ApplyDefault(e, to);
    Finish(to, window);
}

void ClearSettingsKey() {
    eRegistry reg;
    QString version;
    if (!reg.OpenKey(kSettingsKey, false)) {
        ui::ShowMessage(QStringLiteral("Error opening key"));
    } else {
        version = reg.ReadString(kVersionName);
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
    reg.WriteString(kVersionName, version);
    reg.CloseKey();
}

void WriteDefaultSettings(TSettings& s) {
    ClearSettingsKey();
    Target to{s};
    for (const Entry& e : Entries())
        if (e.written.how == Written::AsApplied) ApplyDefault(e, to);

    const Source from{s};
    eRegistry reg;
    reg.OpenKey(kSettingsKey, true);
    for (const char* name : kDefaultsOrder) {
        const Entry& e = Find(name);
        Q_ASSERT(e.written.how != Written::Nothing);
        Write(reg, e, e.written.how == Written::AsApplied ? e.field.get(from) : e.written.value);
    }
    reg.CloseKey();
}

void RestoreDefaults(TSettings& s, QWidget& window) {
    WriteDefaultSettings(s);
    ApplyDefaultSettings(s, window);
    QApplication::beep();
}

}  // namespace settings
