/*
 * Defines the file-type log category, on for warnings and above.
 */
#include "filetypes/FileTypesLog.h"

Q_LOGGING_CATEGORY(lcFileTypes, "scrivlet.filetypes", QtWarningMsg)
