#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

// Where a failure is not shown to the user it is logged here, so that someone starting
// the program from a terminal sees why ("QT_LOGGING_RULES=scrivlet.*=true" shows all).
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcEditor)
Q_DECLARE_LOGGING_CATEGORY(lcFileTypes)
Q_DECLARE_LOGGING_CATEGORY(lcDocuments)
Q_DECLARE_LOGGING_CATEGORY(lcFeatures)
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace platform {

// A message for the user from a layer that has no windows (a damaged hive kept aside).
// The window layer installs the handler that shows it; until then it is logged.
using NoticeHandler = std::function<void(const QString&)>;
void SetNoticeHandler(NoticeHandler handler);
void Notice(const QString& text);

}  // namespace platform
