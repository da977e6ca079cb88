/*
 * Defines the settings logging category, showing warnings and above by default.
 */
#include "settings/SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "scrivlet.settings", QtWarningMsg)
