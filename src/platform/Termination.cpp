/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call on the event loop through a socket pair: the signal
 * handler writes one byte to one end, and a QSocketNotifier on the other end runs the handler. The
 * first signal also arms a SIGALRM watchdog, which the notifier cancels and ArmTerminationWatchdog
 * arms again.
 */
#include "platform/Termination.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace platform {
namespace {

// Time the event loop gets to end the program once asked.
constexpr unsigned kWatchdogSeconds = 3;

int g_signalPipe[2] = {-1, -1};
volatile sig_atomic_t g_requested = 0;

void onSignal(int) {
    // g_requested is never reset, so only the first signal arms the alarm and writes its single
    // byte; later signals cannot push the alarm back.
    if (g_requested) return;
    g_requested = 1;
    ::alarm(kWatchdogSeconds);
    const char byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
}

}  // namespace

void OnTerminationRequest(QObject* context, std::function<void()> handler) {
    if (g_signalPipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler] {
        char buffer[16];
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], buffer, sizeof buffer);
        ::alarm(0);
        handler();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
    ::signal(SIGALRM, SIG_DFL);
}

void ArmTerminationWatchdog() {
    if (g_requested) ::alarm(kWatchdogSeconds);
}

}  // namespace platform
