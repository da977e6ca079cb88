/*
 * Keeps the default folder with a trailing separator and falls back to the program folder when
 * none is stored.
 */
#include "settings/Settings.h"

#include "platform/Paths.h"

namespace settings {

QString TSettings::pDefaultFolder() const {
    if (defaultFolder_.isEmpty()) return platform::Paths::ProgramFolder();
    return platform::Paths::IncludeTrailingSeparator(defaultFolder_);
}

void TSettings::SetDefaultFolder(const QString& folder) {
    defaultFolder_ = platform::Paths::IncludeTrailingSeparator(folder);
}

}  // namespace settings
