#pragma once

#include <functional>

class QObject;

namespace platform {

// Runs the handler on the event loop when the process is asked to end (SIGTERM, SIGHUP,
// SIGINT), so that it can close as the user would: documents are asked about and the
// settings stored.
void OnTerminationRequest(QObject* context, std::function<void()> handler);

}  // namespace platform
