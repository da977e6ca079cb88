#pragma once

#include <QLoggingCategory>

// What this layer handled without showing it, and what the features built on it did.
Q_DECLARE_LOGGING_CATEGORY(lcDocuments)
Q_DECLARE_LOGGING_CATEGORY(lcFeatures)
