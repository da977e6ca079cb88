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

// What a stored file may have been replaced by. An input whose first byte is 0xF8 or more
// (never the start of UTF-8 text) names one of the kinds below, the rest of it being the
// bytes; any other input is a regular file of all its bytes.
enum class FileKind { Regular, Pipe, Device, Folder, Oversized, LinkToRegular };
struct Placed {
    FileKind kind = FileKind::Regular;
    QByteArray bytes;  // of the regular file (or of the one the link leads to)
    QString reason;    // why a reader refuses it ("" when it reads)
};
// Puts a file of the kind the input names at path, in place of whatever stood there; a
// reader with that limit refuses Oversized.
Placed PlaceFile(const QString& path, QByteArrayView input, qint64 limit);
// Whether the file at path is still what PlaceFile put there (a refused one untouched).
bool StillPlaced(const QString& path, const Placed& placed, qint64 limit);

// Reports a broken property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const QString& detail = {});

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace fuzz
