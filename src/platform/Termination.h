#pragma once

#include <functional>

class QObject;

namespace platform {

// Runs the handler on the event loop (a nested one of an open dialog too) when the
// process is asked to end (SIGTERM, SIGHUP, SIGINT), so that it can put away what must
// survive and end without asking anyone: a desktop that logs out cannot answer. Should
// the event loop not come to it (the program is stuck), the process ends a few seconds
// after the first request by the default action of SIGALRM; further requests meanwhile
// change nothing. Once the handler runs the program is not stuck: the watchdog is off
// while it writes what must survive, however long that takes, until the handler arms it
// again for the rest (ArmTerminationWatchdog).
void OnTerminationRequest(QObject* context, std::function<void()> handler);
void ArmTerminationWatchdog();

}  // namespace platform
