#pragma once

#include <QLoggingCategory>

// What this layer handled without showing it (see platform/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
