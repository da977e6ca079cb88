#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>
#include <functional>

namespace platform {

constexpr qint64 kMiB = 1024 * 1024;

// A file the program keeps for itself (settings, lists, templates, the recovery log) as it
// was read. Such a file may have been replaced by anything: only a regular file is read
// (a pipe never makes the reader wait, a device is never read), and only up to a stated
// size, so that neither a link to /dev/zero nor a huge file can exhaust the program.
struct StoredFile {
    enum Status { Read, Missing, Refused };
    Status status = Missing;
    QByteArray bytes;
    QString reason;       // why it was refused, for the user ("Not a regular file: a pipe")
    struct stat info {};  // the file read (Read) or found (a refused regular file)

    bool ok() const { return status == Read; }
};

// Reads the file at path (a symbolic link followed): Missing when nothing is there,
// Refused with the reason when it is not a regular file, is larger than maxBytes or cannot
// be read.
StoredFile ReadStoredFile(const QString& path, qint64 maxBytes);

// Opens an existing regular file for reading without waiting (a pipe or device is refused
// with its reason). Returns the descriptor, or -1 with *reason (and errno ENOENT where there
// is no file). info receives what fstat said of the open file.
int OpenStoredFile(const QString& path, struct stat* info, QString* reason);

// Adds the bytes at the end of the regular file at path, made private (0600) where it is
// missing; a pipe, socket or device is refused (nothing would ever take the bytes). Returns
// false with the reason.
bool AppendToFile(const QString& path, QByteArrayView bytes, QString* reason);

// "Not a regular file: a pipe", for a file of that mode; empty for a regular file.
QString NotRegularReason(mode_t mode);

// A stored file that could not be read, for the user: logged each time, and shown once per
// run and file in the status bar (the window installs the handler); never a box.
void ReportUnreadable(const QString& path, const QString& reason);
using UnreadableHandler = std::function<void(const QString& text)>;
void SetUnreadableHandler(UnreadableHandler handler);

}  // namespace platform
