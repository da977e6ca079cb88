#pragma once

#include <QString>

namespace app {

// The user settings held by the main window while the program runs.
class TSettings {
public:
    // The default folder, always with its trailing "/"; the program folder when none is
    // stored.
    QString pDefaultFolder() const;
    // Stores the folder with a trailing "/"; an empty value leaves no folder stored.
    void SetDefaultFolder(const QString& folder);
    bool HasDefaultFolder() const { return !defaultFolder_.isEmpty(); }

    QString pDefaultFileExt = QStringLiteral(".txt");
    bool pKeepUndos = false;
    bool AutoBackup = false;
    int RightMarginColumn = 80;
    bool RightMarginShown = true;  // the checked state of the right-margin action

private:
    QString defaultFolder_;
};

}  // namespace app
