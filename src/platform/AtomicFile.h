#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace platform {

// Writes a file so that it is either wholly replaced or left as it was: a temporary
// file in the target's folder, flushed, given the target's permission bits and renamed
// over it. A symbolic link is followed and its target replaced. Where the folder is
// not writable but the file is, and for anything that is not a regular file (a
// device, a pipe), the file is written in place. A file that may not be written (see
// IsWritableFile) is never replaced. The temporary is ".NAME.scrivlet-save.XXXXXX"; one
// that an interrupted save of the same target left is removed. Returns false with the
// system's reason on failure; *notCreated tells a file that could not be created or
// opened for writing at all (no access, a read-only file system, a path under a file)
// from one whose writing failed (a full disk, an I/O error), which may well work another
// time.
bool WriteFileAtomically(const QString& path, const std::vector<QByteArrayView>& pieces,
                         QString* reason = nullptr, bool* notCreated = nullptr);

inline bool WriteFileAtomically(const QString& path, QByteArrayView data, QString* reason = nullptr,
                                bool* notCreated = nullptr) {
    return WriteFileAtomically(path, std::vector<QByteArrayView>{data}, reason, notCreated);
}

// Whether a save may write the existing file at path (a symbolic link followed): this user
// may write it, and it is not marked read-only for everybody (which does not stop root).
bool IsWritableFile(const QString& path);

// Gives the regular file at existing a second name, replacing whatever stood there, in one
// step (a link made under a temporary name, then renamed). Returns false with the
// system's reason where the file system has no links, or the file is not a regular one.
bool LinkFileAtomically(const QString& existing, const QString& path, QString* reason = nullptr);

}  // namespace platform
