#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace hive_detail {
class Tree;
struct Change;
}  // namespace hive_detail

enum RegType : quint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

// A value as the registry keeps it: raw data, strings as UTF-16LE with their NUL.
struct RegValue {
    QString name;  // "" is the key's default value
    quint32 type = REG_NONE;
    QByteArray data;

    static RegValue String(const QString& name, const QString& text, quint32 type = REG_SZ);
    static RegValue DWord(const QString& name, quint32 value);
    // The text up to its first NUL.
    QString ToString() const;
    // The little-endian 32-bit integer in the first four bytes (missing bytes read as 0).
    quint32 ToDWord() const;

    friend bool operator==(const RegValue&, const RegValue&) = default;
};

enum class RootKey { CurrentUser, ClassesRoot, LocalMachine };

// One registry hive kept in a plain-text ".reg" file. Key paths are "\"-separated and
// relative to the hive's root ("" is the root itself; one trailing "\" is ignored); key
// and value names compare without regard to case and keep their case; enumeration
// follows insertion order. The file is read once, on first use. Flush() merges this
// object's changes into the file as it is on disk at that moment, so writers in other
// processes keep their values.
class RegistryHive {
public:
    RegistryHive(QString filePath, QString rootName);
    ~RegistryHive();
    RegistryHive(const RegistryHive&) = delete;
    RegistryHive& operator=(const RegistryHive&) = delete;

    // The process-wide hives in Paths::HiveFolder(): "user.reg" (HKEY_CURRENT_USER) and
    // "machine.reg" (HKEY_LOCAL_MACHINE), one object per resolved file path.
    static RegistryHive& CurrentUser();
    static RegistryHive& LocalMachine();
    // The hive and the key prefix of a root; the classes root is the local machine's
    // "Software\Classes".
    static RegistryHive& ForRoot(RootKey root, QString* prefix);

    const QString& FilePath() const { return path_; }
    const QString& RootName() const { return rootName_; }

    bool KeyExists(const QString& key) const;
    // Creates the key and its missing parents; false for a name the file cannot hold.
    bool CreateKey(const QString& key);
    // Deletes the key with all its subkeys; the root cannot be deleted.
    bool DeleteKey(const QString& key);
    QStringList SubKeyNames(const QString& key) const;
    QStringList ValueNames(const QString& key) const;
    std::optional<RegValue> Value(const QString& key, const QString& name) const;
    // Sets the value, creating the key; false for a name the file cannot hold.
    bool SetValue(const QString& key, const RegValue& value);
    bool DeleteValue(const QString& key, const QString& name);

    // Whether this object holds changes not yet written.
    bool IsDirty() const;
    // Writes this object's changes merged into the file as it is now; does nothing when
    // there are none. Throws platform::Error on failure and keeps the changes.
    void Flush();

private:
    void ensureLoaded() const;
    void flushLocked(QString* notice);
    bool apply(const hive_detail::Change& change);

    QString path_;
    QString rootName_;
    mutable bool loaded_ = false;
    mutable std::unique_ptr<hive_detail::Tree> root_;
    std::vector<hive_detail::Change> pending_;
};

}  // namespace platform
