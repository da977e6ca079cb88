#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class QByteArrayView;

namespace fuzz {

// A private SCRIVLET_HOME for this run (removed at exit), set before anything reads it.
QString Home();

// Writes the bytes as the file at path, replacing it by a rename so that readers that cache
// by inode and time stamps always see a new file; its time stamp lies in the past.
void WriteFile(const QString& path, QByteArrayView bytes);
QByteArray ReadFile(const QString& path);

// Reports a broken property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const QString& detail = {});

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace fuzz
