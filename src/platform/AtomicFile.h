#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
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
// time. A pipe that nothing reads from is refused at once, never waited for. With a mode
// (0 to 07777), the file replaced or created gets exactly those permission bits; without
// one (-1) a replaced file keeps its own and a new one gets 0666 less the umask.
bool WriteFileAtomically(const QString& path, const std::vector<QByteArrayView>& pieces,
                         QString* reason = nullptr, bool* notCreated = nullptr, int mode = -1);

// Takes the next piece of a file's content and writes it; false when the writing failed.
using PieceSink = std::function<bool(QByteArrayView piece)>;
// Makes a file's content piece by piece as it is written, so that a big file never has to
// be whole in memory: hands each piece to the sink in turn, and returns false when the sink
// failed or the content could not be made. The file is then left as it was.
using ContentSource = std::function<bool(const PieceSink& write)>;

// As above, with the content made while it is written. A failure of the source itself
// gives the reason "Operation canceled".
bool WriteFileAtomically(const QString& path, const ContentSource& content,
                         QString* reason = nullptr, bool* notCreated = nullptr, int mode = -1);

inline bool WriteFileAtomically(const QString& path, QByteArrayView data, QString* reason = nullptr,
                                bool* notCreated = nullptr, int mode = -1) {
    return WriteFileAtomically(path, std::vector<QByteArrayView>{data}, reason, notCreated, mode);
}

// The permission bits of the program's own copy of a document (a recovery copy, a numbered
// version): the document's for its group and others, never more, and read and write for the
// owner; 0600, private, for a document without a file.
int CopyMode(const QString& documentPath);

// The mode for a private file of the program (lists of files, notes, scraps) at path: 0600
// where it is still to be created, -1 (its own) where it exists.
int PrivateFileMode(const QString& path);

// Whether a save may write the existing file at path (a symbolic link followed): this user
// may write it, and it is not marked read-only for everybody (which does not stop root).
bool IsWritableFile(const QString& path);

// Gives the regular file at existing a second name, replacing whatever stood there, in one
// step (a link made under a temporary name, then renamed). Returns false with the
// system's reason where the file system has no links, or the file is not a regular one.
bool LinkFileAtomically(const QString& existing, const QString& path, QString* reason = nullptr);

}  // namespace platform
