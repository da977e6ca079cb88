#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

// Where a failure is not shown to the user it is logged here, so that someone starting
// the program from a terminal sees why ("QT_LOGGING_RULES=scrivlet.*=true" shows all).
// Each layer has its category beside it (settings/SettingsLog.h, editor/EditorLog.h, ...).
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace platform {

// A message for the user from a layer that has no windows (a damaged hive kept aside).
// The window layer installs the handler that shows it; until then it is logged.
using NoticeHandler = std::function<void(const QString&)>;
void SetNoticeHandler(NoticeHandler handler);
void Notice(const QString& text);

}  // namespace platform
