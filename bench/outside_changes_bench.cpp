// Typing while 200 open documents are watched for changes by other programs, in a folder
// of 100 000 files one of which another process writes all the time, as a ratio to the
// same typing with nothing watched, in the same run and the same window. Times are the
// processor time of the process, notifications read included.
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
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kDocuments = 200;
constexpr int kFolderFiles = 100000;
constexpr int kKeys = 300;  // keys typed in one round
constexpr int kRounds = 5;  // rounds of each kind, taken in turn

double typeKeys(documents::eSyntaxMemo& memo) {
    const double start = cpuSeconds();
    for (int i = 0; i < kKeys; ++i) {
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
    // Another program writing a file of the folder all along.
    QProcess writer;
    writer.start("/bin/sh",
                 {"-c", QStringLiteral("while :; do echo line >> '%1noise.log'; done").arg(dir)});
    writer.waitForStarted();

    TBenchWindow window(files);
    auto* commands = window.form.findChild<changes::TChangeCommands*>();
    platform::TFolderWatcher& watcher = commands->Changes().Watcher();
    documents::eSyntaxMemo& memo = *window.form.CurrentMemo();
    if (window.form.Documents()->Count() != kDocuments || !watcher.IsWatched(dir))
        state.SkipWithError("the documents are not all open and watched");

    std::vector<double> watched, none;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            watched.push_back(typeKeys(memo));
            for (int i = 0; i < kDocuments; ++i) watcher.Unwatch(dir);
            if (watcher.IsWatched(dir)) state.SkipWithError("still watched");
            none.push_back(typeKeys(memo));
            for (int i = 0; i < kDocuments; ++i) watcher.Watch(dir);
        }
        state.SetIterationTime(median(watched));
    }
    writer.kill();
    writer.waitForFinished();
    state.counters["keys_per_s_watched"] = kKeys / median(watched);
    state.counters["keys_per_s_none"] = kKeys / median(none);
    state.counters["watched_x_none"] = median(watched) / median(none);
    memo.SetModified(false);  // no save prompt at the end
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_TypingWhileWatched)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
