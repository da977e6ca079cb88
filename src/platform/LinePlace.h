#pragma once

#include <QString>

#include <optional>

namespace platform {

// "+LINE" or "+LINE:COLUMN" (both 1-based) before a file name on the command line: where
// the file opens. It travels with the names it stands before, also to a running instance.
struct TLinePlace {
    int line = 1;
    int column = 1;
};

// The place an argument names; nothing when it is no such argument.
std::optional<TLinePlace> ParseLinePlace(const QString& argument);

}  // namespace platform
