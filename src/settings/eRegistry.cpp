/*
 * Implements eRegistry over the platform::RegistryHive of its root: each call turns the caller's
 * key name into a hive path with HivePath, and the open key is held twice, as currentPath_ in the
 * caller's naming and as hivePath_ in the hive. Writes pass through Writable and then Changed,
 * which remembers the last name changed. Commit flushes the hive only after a change and turns a
 * failed flush into ERegistryException naming that name. A relative key under a read-only open key
 * can be neither created nor deleted.
 */
#include "settings/eRegistry.h"

#include "settings/SettingsLog.h"

namespace settings {

using platform::RegistryHive;
using platform::RegValue;

namespace {

bool IsRelative(const QString& key) { return !key.startsWith(u'\\'); }

[[noreturn]] void Raise(const char* format, const QString& name) {
    throw ERegistryException(QString::fromLatin1(format).arg(name));
}

}  // namespace

eRegistry::~eRegistry() {
    try {
        CloseKey();
    } catch (const platform::Error& e) {
        // The hive keeps the changes; its next flush writes them.
        qCWarning(lcSettings).noquote() << "settings not written yet:" << e.message();
    }
}

// The same root keeps the open key; a different root first closes it, which commits any pending
// change.
void eRegistry::SetRootKey(platform::RootKey root) {
    if (root == root_) return;
    CloseKey();
    root_ = root;
}

RegistryHive& eRegistry::Hive() const { return RegistryHive::ForRoot(root_, nullptr); }

// Example: with "Software\X" open, "Sub" names "Software\X\Sub" and maps to hivePath_ plus "\Sub",
// while "\Sub" starts again from the root's base.
QString eRegistry::HivePath(const QString& key, QString* named) const {
    QString name = key;
    const bool fromCurrent = open_ && IsRelative(key);
    // An absolute key loses its leading backslash, so it is also reported without one by
    // CurrentPath.
    if (!IsRelative(key)) name.remove(0, 1);
    if (named) *named = fromCurrent ? currentPath_ + u'\\' + name : name;
    QString base;
    if (fromCurrent) {
        base = hivePath_;
    } else {
        // ForRoot writes the root's base path into base; when that base is empty the key name
        // alone is the path.
        RegistryHive::ForRoot(root_, &base);
    }
    if (base.isEmpty()) return name;
    // An empty name yields the base itself, so no doubled or trailing separator is added.
    if (name.isEmpty()) return base;
    return base + u'\\' + name;
}

// Keys are opened for reading, setting values and creating subkeys, never with full
// access; a read-only key allows neither writes nor new keys beneath it.
bool eRegistry::Open(const QString& key, bool canCreate, bool readOnly) {
    QString named;
    QString path = HivePath(key, &named);
    RegistryHive& hive = Hive();
    bool found = hive.KeyExists(path);
    // Only creation is blocked under a read-only key; a key that already exists opens either way,
    // and an absolute key may still be created.
    const bool underReadOnly = open_ && readOnly_ && IsRelative(key);
    if (!found && canCreate && !underReadOnly && hive.CreateKey(path)) {
        found = true;
        // Creation is recorded but not flushed here; the next Commit writes it.
        Changed(named);
    }
    if (!found) return false;
    // A trailing separator is dropped so that value paths and relative keys append to a clean
    // path.
    if (path.endsWith(u'\\')) path.chop(1);
    // The new key replaces the old one without a Commit, so pending changes stay pending until
    // CloseKey.
    open_ = true;
    readOnly_ = readOnly;
    currentPath_ = named;
    hivePath_ = path;
    return true;
}

bool eRegistry::OpenKey(const QString& key, bool canCreate) { return Open(key, canCreate, false); }

bool eRegistry::OpenKeyReadOnly(const QString& key) { return Open(key, false, true); }

// Returns true or throws: an existing key needs no write, and a new one is flushed at once, so a
// failing flush throws here rather than at CloseKey.
bool eRegistry::CreateKey(const QString& key) {
    const QString path = HivePath(key);
    RegistryHive& hive = Hive();
    if (hive.KeyExists(path)) return true;
    if ((open_ && readOnly_ && IsRelative(key)) || !hive.CreateKey(path))
        Raise("Failed to create key %1", key);
    Changed(key);
    Commit();
    return true;
}

// Unlike CreateKey, a refused or failed delete returns false; only a failed flush throws.
bool eRegistry::DeleteKey(const QString& key) {
    if (open_ && readOnly_ && IsRelative(key)) return false;
    if (!Hive().DeleteKey(HivePath(key))) return false;
    Changed(key);
    Commit();
    return true;
}

void eRegistry::CloseKey() {
    // The key is forgotten before the flush, so it stays closed even when Commit throws.
    open_ = false;
    readOnly_ = false;
    currentPath_.clear();
    hivePath_.clear();
    Commit();
}

bool eRegistry::KeyExists(const QString& key) const { return Hive().KeyExists(HivePath(key)); }

bool eRegistry::ValueExists(const QString& name) const {
    return open_ && Hive().Value(hivePath_, name).has_value();
}

QString eRegistry::ReadString(const QString& name) const {
    if (!open_) return {};
    const std::optional<RegValue> value = Hive().Value(hivePath_, name);
    // A missing value and one with empty data both read as empty before the type is checked, so
    // empty data of any type passes.
    if (!value || value->data.isEmpty()) return {};
    if (value->type != platform::REG_SZ && value->type != platform::REG_EXPAND_SZ)
        Raise("Invalid data type for '%1'", name);
    return value->ToString();
}

int eRegistry::ReadInteger(const QString& name) const {
    const std::optional<RegValue> value =
        open_ ? Hive().Value(hivePath_, name) : std::optional<RegValue>();
    if (!value) Raise("Failed to get data for '%1'", name);
    // Exactly four bytes of REG_DWORD; the unsigned number is cast to int, so 0xFFFFFFFF reads as
    // -1, matching how WriteInteger stores -1.
    if (value->type != platform::REG_DWORD || value->data.size() != 4)
        Raise("Invalid data type for '%1'", name);
    return int(value->ToDWord());
}

bool eRegistry::Writable() const {
    // A key deleted while open takes no more values, as on the system.
    return open_ && !readOnly_ && Hive().KeyExists(hivePath_);
}

void eRegistry::WriteValue(const RegValue& value) {
    if (!Writable() || !Hive().SetValue(hivePath_, value))
        Raise("Failed to set data for '%1'", value.name);
    // Recorded only after the hive accepted the value; the file sees it at the next Commit.
    Changed(value.name);
}

void eRegistry::WriteString(const QString& name, const QString& value) {
    WriteValue(RegValue::String(name, value));
}

void eRegistry::WriteInteger(const QString& name, int value) {
    WriteValue(RegValue::DWord(name, quint32(value)));
}

void eRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void eRegistry::GetKeyNames(QStringList& list) const {
    list.clear();
    if (open_) list = Hive().SubKeyNames(hivePath_);
}

void eRegistry::GetValueNames(QStringList& list) const {
    list.clear();
    if (open_) list = Hive().ValueNames(hivePath_);
}

bool eRegistry::DeleteValue(const QString& name) {
    // A read-only key or a missing value gives false rather than an exception.
    if (!Writable() || !Hive().DeleteValue(hivePath_, name)) return false;
    Changed(name);
    return true;
}

void eRegistry::Changed(const QString& name) {
    changed_ = true;
    // Only the latest name is kept, so after several writes a failed flush names just the last
    // one.
    lastChanged_ = name;
}

void eRegistry::Commit() {
    if (!changed_) return;
    // Cleared before flushing, so a failed flush is reported once and not retried until something
    // changes again.
    changed_ = false;
    try {
        Hive().Flush();
    } catch (const platform::Error&) {
        Raise("Failed to set data for '%1'", lastChanged_);
    }
}

}  // namespace settings
