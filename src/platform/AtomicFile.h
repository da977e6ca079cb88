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
// reason on failure.
bool WriteFileAtomically(const QString& path, const std::vector<QByteArrayView>& pieces,
                         QString* reason = nullptr);

inline bool WriteFileAtomically(const QString& path, QByteArrayView data,
                                QString* reason = nullptr) {
    return WriteFileAtomically(path, std::vector<QByteArrayView>{data}, reason);
}

// Gives the regular file at existing a second name, replacing whatever stood there, in one
// step (a link made under a temporary name, then renamed). Returns false with the
// system's reason where the file system has no links, or the file is not a regular one.
bool LinkFileAtomically(const QString& existing, const QString& path, QString* reason = nullptr);

}  // namespace platform
