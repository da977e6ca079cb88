#pragma once

#include "platform/Error.h"
#include "platform/RegistryHive.h"

#include <QString>
#include <QStringList>

namespace settings {

// Raised by eRegistry with one of its four texts.
class ERegistryException : public platform::Error {
public:
    using Error::Error;
};

// The program's registry access: one object per use, with a root, at most one open key
// and lazy writing. Changes live in the hive at once and reach its file when a key is
// closed after them (CloseKey, the destructor), or at once for CreateKey and DeleteKey.
// A failed write to the file raises "Failed to set data for '%s'" naming the last value
// written, or the key for key operations.
class eRegistry {
public:
    eRegistry() = default;
    // Closes the current key; a failure to write it out is left for the next flush of
    // the hive, since a destructor cannot report it. Call CloseKey to hear of it.
    ~eRegistry();
    eRegistry(const eRegistry&) = delete;
    eRegistry& operator=(const eRegistry&) = delete;

    platform::RootKey RootKey() const { return root_; }
    // A different root closes the current key.
    void SetRootKey(platform::RootKey root);

    bool HasCurrentKey() const { return open_; }
    // The path as the caller named it: relative opens append "\" and the key.
    const QString& CurrentPath() const { return currentPath_; }

    // A key starting with "\" is taken from the root, any other from the current key
    // when one is open. On success the key becomes current.
    bool OpenKey(const QString& key, bool canCreate);
    // As OpenKey, never creating; the key then refuses every write.
    bool OpenKeyReadOnly(const QString& key);
    bool CreateKey(const QString& key);
    // Deletes the key with all its subkeys.
    bool DeleteKey(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key) const;

    bool ValueExists(const QString& name) const;
    // Empty when the value is missing or holds no data.
    QString ReadString(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    int ReadInteger(const QString& name) const;
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void GetKeyNames(QStringList& list) const;
    void GetValueNames(QStringList& list) const;
    bool DeleteValue(const QString& name);

private:
    platform::RegistryHive& Hive() const;
    // The hive path of a key named as the caller names it; relative keys start at the
    // current key when one is open.
    QString HivePath(const QString& key, QString* named = nullptr) const;
    bool Open(const QString& key, bool canCreate, bool readOnly);
    bool Writable() const;
    void WriteValue(const platform::RegValue& value);
    void Changed(const QString& name);
    void Commit();

    platform::RootKey root_ = platform::RootKey::CurrentUser;
    bool open_ = false;
    bool readOnly_ = false;
    QString currentPath_;
    QString hivePath_;
    bool changed_ = false;
    QString lastChanged_;
};

}  // namespace settings
