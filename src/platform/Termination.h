#pragma once

#include <functional>

class QObject;

namespace platform {

// Runs the handler on the event loop (a nested one of an open dialog too) when the
// process is asked to end (SIGTERM, SIGHUP, SIGINT), so that it can put away what must
// survive and end without asking anyone: a desktop that logs out cannot answer. Should
// the event loop not come to it (the program is stuck), the process ends a few seconds
// after the first request by the default action of SIGALRM; further requests meanwhile
// change nothing.
void OnTerminationRequest(QObject* context, std::function<void()> handler);

}  // namespace platform
