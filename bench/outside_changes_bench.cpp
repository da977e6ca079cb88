// Typing while 200 open documents are watched for changes by other programs, in a folder
// of 100 000 files one of which another process appends a line to every millisecond, as a
// ratio to the same typing with nothing watched, in the same run and the same window.
// Times are the processor time of the process, notifications read included; the rounds
// of both kinds take turns, so that a drift of the machine falls on both alike.
#include "BenchWindow.h"
#include "KeyTiming.h"
#include "Timing.h"
#include "app/TForm1.h"
#include "documents/DocumentTabs.h"
#include "documents/OutsideChanges.h"
#include "documents/eSyntaxMemo.h"
#include "features/changes/ChangeCommands.h"
#include "platform/FolderWatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kDocuments = 200;
constexpr int kFolderFiles = 100000;
constexpr int kKeys = 1000;  // keys typed in one round
constexpr int kRounds = 15;  // rounds of each kind, taken in turn

// Another program appending a line to the file every millisecond, as a log is written: a
// child process at a steady pace (a shell loop would take a whole core, and the load it
// puts on the machine would swing the figures more than the watching does).
pid_t startWriter(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // Only calls that are safe in the child of a process with threads; it ends with us.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    timespec next{};
    ::clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (::write(fd, "line\n", 5) < 0) ::_exit(1);
            ::close(fd);
        }
        next.tv_nsec += 1000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
    }
}

// What the last round left queued (notifications of the writer's lines, the watcher's
// replies) is handled before the next one starts, so that no round pays for another.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        ::usleep(40000);
    }
    QApplication::processEvents();
}

// Keys typed on lines of their own of at most kLineKeys: a line that grew all run long
// would make each round dearer than the last (the control lays out the caret's line).
constexpr int kLineKeys = 60;

double typeKeys(documents::eSyntaxMemo& memo) {
    settle();
    const double start = cpuSeconds();
    for (int i = 0; i < kKeys; ++i) {
        if (i % kLineKeys == 0)
            press(memo, Qt::Key_Return, Qt::NoModifier, "\r");
        else
            press(memo, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::processEvents();
    }
    return cpuSeconds() - start;
}

void BM_TypingWhileWatched(benchmark::State& state) {
    QTemporaryDir home;
    QTemporaryDir folder;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const QString dir = folder.path() + '/';
    for (int i = 0; i < kFolderFiles; ++i) {
        const int fd = ::open(QFile::encodeName(dir + QStringLiteral("f%1.dat").arg(i)).constData(),
                              O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    QStringList files;
    for (int i = 0; i < kDocuments; ++i) {
        const QString name = dir + QStringLiteral("doc%1.txt").arg(i);
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write("some text of a document\nand a second line\n");
        files << name;
    }
    const pid_t writer = startWriter(dir + QStringLiteral("noise.log"));

    TBenchWindow window(files);
    auto* commands = window.form.findChild<changes::TChangeCommands*>();
    platform::TFolderWatcher& watcher = commands->Changes().Watcher();
    documents::eSyntaxMemo& memo = *window.form.CurrentMemo();
    if (window.form.Documents()->Count() != kDocuments || !watcher.IsWatched(dir))
        state.SkipWithError("the documents are not all open and watched");

    std::vector<double> watched, none;
    for (auto _ : state) {
        for (int round = 0; round < 2 * kRounds; ++round) {
            // Watched, none, none, watched, ...: neither kind always goes first.
            const bool watching = (round + round / 2) % 2 == 0;
            if (!watching) {
                for (const QString& file : files) watcher.UnwatchFile(file);
                if (watcher.IsWatched(dir)) state.SkipWithError("still watched");
            }
            (watching ? watched : none).push_back(typeKeys(memo));
            if (!watching)
                for (const QString& file : files) watcher.WatchFile(file);
        }
        state.SetIterationTime(median(watched));
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    state.counters["keys_per_s_watched"] = kKeys / median(watched);
    state.counters["keys_per_s_none"] = kKeys / median(none);
    state.counters["watched_x_none"] = median(watched) / median(none);
    // The least disturbed rounds, and the noise of the machine: the rounds with nothing
    // watched, one half against the other (1.0 on a quiet machine).
    state.counters["watched_x_none_min"] = *std::min_element(watched.begin(), watched.end()) /
                                           *std::min_element(none.begin(), none.end());
    // Two views of it: the rounds that follow a watched round against those that follow
    // one with nothing watched (what one round leaves the next), and the later half of the
    // run against the earlier (a drift).
    std::vector<double> half[2];
    for (size_t i = 0; i < none.size(); ++i) half[i % 2].push_back(none[i]);
    state.counters["none_x_none"] = median(half[0]) / median(half[1]);
    const auto middle = none.begin() + std::ptrdiff_t(none.size() / 2);
    state.counters["later_x_earlier"] = median(std::vector<double>(middle, none.end())) /
                                        median(std::vector<double>(none.begin(), middle));
    memo.SetModified(false);  // no save prompt at the end
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_TypingWhileWatched)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
