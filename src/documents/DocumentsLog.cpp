/*
 * Defines both logging categories; only warnings and worse show by default.
 */
#include "documents/DocumentsLog.h"

Q_LOGGING_CATEGORY(lcDocuments, "scrivlet.documents", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFeatures, "scrivlet.features", QtWarningMsg)
