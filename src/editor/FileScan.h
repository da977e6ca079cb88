#pragma once

#include <QString>

namespace ui {
class TProgress;
}

namespace editor {

// What a file holds, for deciding before it is loaded whether the editor can take it.
struct TFileScan {
    qint64 size = 0;
    // Bytes of the longest line, its line break not counted; a line ends at LF, CR or
    // CR LF, as the editor counts lines.
    qint64 longestLine = 0;
    // The scan stopped at the first line longer than it was asked to look for.
    bool stoppedEarly = false;
};

// Streams through the file once (holes of a sparse file are skipped, not read), never
// holding more than a block of it. Stops as soon as a line passes stopAt. Returns false
// when the progress was cancelled. Throws platform::EFOpenError.
bool ScanFile(const QString& fileName, qint64 stopAt, TFileScan* scan,
              ui::TProgress* progress = nullptr);

}  // namespace editor
