#pragma once

#include <QString>

namespace ui {
class TProgress;
}

namespace documents {

// Whether a file may be loaded, decided before any of it is.
enum class TFileFit {
    Open,
    // Its lines are long enough to stall the window and the user chose to open it anyway:
    // without colouring and word wrap.
    OpenPlain,
    // More than the editor can hold; the reason names the limit.
    Refused,
    // The user declined or cancelled.
    NotOpened,
};

// Looks at the file's size and, where it could matter, its longest line (one streaming
// pass, reported through the progress), and asks before opening lines long enough to
// stall the window (unless it may not ask: then such a file is NotOpened). Throws
// platform::EFOpenError.
TFileFit CheckFileFits(const QString& fileName, ui::TProgress& progress, QString* reason,
                       bool mayAsk = true);

}  // namespace documents
