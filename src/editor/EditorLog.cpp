/*
 * Defines the editor's logging category, showing warnings and above by default.
 */
#include "editor/EditorLog.h"

Q_LOGGING_CATEGORY(lcEditor, "scrivlet.editor", QtWarningMsg)
