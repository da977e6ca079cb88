#pragma once

#include <QString>

namespace platform {

// Where Scrivlet keeps its files. Every folder is created on demand and returned with
// a trailing "/".
namespace Paths {

// Workspaces, scrapbooks, todo notes, the recovery log, code templates and the
// auto-replace list: $SCRIVLET_HOME, else $XDG_DATA_HOME/scrivlet. Folders made here are
// private to the user (0700).
QString ProgramFolder();

// The registry hive files: $SCRIVLET_HOME/registry, else $XDG_CONFIG_HOME/scrivlet.
QString HiveFolder();

// The single-instance lock and socket: $SCRIVLET_HOME/run, else $XDG_RUNTIME_DIR/scrivlet,
// else scrivlet-<uid> in the temporary folder ($TMPDIR, else /tmp). Private to the user
// (0700); throws platform::Error when the folder exists but belongs to someone else or
// cannot be made private, saying what to do where another user may have made it.
QString RuntimeFolder();

// A private temporary folder for this run, removed when the program ends.
QString TempFolder();

// The folder part of a name, with its trailing "/" ("/a/b.txt" gives "/a/").
QString ExtractFilePath(const QString& fileName);
// The name without its folder.
QString ExtractFileName(const QString& fileName);
// The extension with its dot, from the name's last "." unless a "/" follows it ("" when
// there is none).
QString ExtractFileExt(const QString& fileName);
// A folder with exactly one trailing "/" (empty stays empty).
QString IncludeTrailingSeparator(const QString& folder);

// The canonical path (symlinks and ".." resolved) when the file exists, the absolute
// clean path otherwise.
QString LongPathName(const QString& fileName);

}  // namespace Paths
}  // namespace platform
