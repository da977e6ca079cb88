#include "platform/Termination.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

// In a child of its own (the watchdog ends the whole process): asked to end by SIGTERM,
// the handler runs `work` seconds of writing, then arms the watchdog again and waits
// `after` seconds. What ended the child: its exit code, or 128 + the signal.
int EndOfChild(unsigned work, unsigned after) {
    const pid_t child = ::fork();
    if (child == 0) {
        QObject context;
        platform::OnTerminationRequest(&context, [work, after] {
            ::sleep(work);  // writing the recovery copies
            platform::ArmTerminationWatchdog();
            ::sleep(after);
            ::_exit(0);
        });
        ::raise(SIGTERM);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ::_exit(3);  // the handler never ran
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The watchdog is for an event loop that never comes to the request; copies that take
// longer than it to write are progress and are not cut off, while a stall after them
// still ends the program.
TEST(Termination, TheWatchdogSparesTheWritingAndEndsAStallAfterIt) {
    EXPECT_EQ(EndOfChild(4, 0), 0) << "the writing was cut off";
    EXPECT_EQ(EndOfChild(0, 5), 128 + SIGALRM) << "a stall after the writing went on";
}

}  // namespace
