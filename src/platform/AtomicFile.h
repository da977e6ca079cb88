#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace platform {

// Writes a file so that it is either wholly replaced or left as it was: a temporary
// file in the target's folder, flushed, given the target's permission bits and renamed
// over it. A symbolic link is followed and its target replaced. Where the folder is
// not writable but the file is, and for anything that is not a regular file (a
// device, a pipe), the file is written in place. Returns false with the system's
// reason on failure; *notCreated tells a file that could not be created or opened for
// writing at all (no access, a read-only file system, a path under a file) from one
// whose writing failed (a full disk, an I/O error), which may well work another time.
bool WriteFileAtomically(const QString& path, const std::vector<QByteArrayView>& pieces,
                         QString* reason = nullptr, bool* notCreated = nullptr);

inline bool WriteFileAtomically(const QString& path, QByteArrayView data,
                                QString* reason = nullptr, bool* notCreated = nullptr) {
    return WriteFileAtomically(path, std::vector<QByteArrayView>{data}, reason, notCreated);
}

}  // namespace platform
