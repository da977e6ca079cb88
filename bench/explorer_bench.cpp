// The explorer showing a folder of 100 000 files in the whole window: the time until the
// file list is complete (every file listed, sorted by name), against `ls -l` of the same
// folder in the same run, and the longest the window's event loop went without answering
// meanwhile and in the second after (the worst lateness of a 10 ms timer). Processor time of the
// process (all its threads), the wall clock beside it.
#include "BenchWindow.h"
#include "Timing.h"
#include "features/explorer/ExplorerPage.h"
#include "features/explorer/SystemListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <algorithm>

namespace {

constexpr int kFiles = 100000;

// Empty files with the extensions of a source tree, and some without one.
void writeFolder(const QString& folder) {
    const char* kinds[] = {".cpp", ".h", ".txt", ".md", ".json", ".png", "", ".o"};
    QDir().mkpath(folder);
    for (int i = 0; i < kFiles; ++i) {
        QFile f(folder + QStringLiteral("/file%1%2").arg(i, 6, 10, QChar('0')).arg(kinds[i % 8]));
        if (!f.open(QIODevice::WriteOnly)) std::abort();
    }
}

QString nameAt(QAbstractItemView* view, int row) {
    return view->model()->index(row, 0, view->rootIndex()).data().toString();
}

// Every file listed, in the order of their names.
bool complete(QAbstractItemView* view) {
    return view->model()->rowCount(view->rootIndex()) == kFiles &&
           nameAt(view, 0) == QLatin1String("file000000.cpp") &&
           nameAt(view, kFiles - 1) == QLatin1String("file099999.o");
}

double lsSeconds(const QString& folder) {
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    ls.start("ls", {"-l", folder});
    ls.waitForFinished(-1);
    return seconds(t);
}

void BM_ExplorerShowsAFolderOf100000Files(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const QString big = home.path() + "/big";
    writeFolder(big);
    QDir().mkpath(home.path() + "/start");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home.path() + "/start");  // the explorer's first folder: an empty one

    std::vector<double> walls, cpus, stalls, treeStalls, lsWalls;
    for (auto _ : state) {
        lsWalls.push_back(lsSeconds(big));
        TBenchWindow window;  // a fresh one each round: nothing of the folder kept
        auto* explorer = window.form.findChild<explorer::TExplorerPage*>();
        if (!explorer) std::abort();
        explorer->SetViewStyle(int(state.range(0)));
        QAbstractItemView* view = explorer->List()->CurrentView();

        double worst = 0;
        QElapsedTimer wall, gap;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, seconds(gap));
            gap.restart();
        });
        wall.start();
        gap.start();
        const double cpu = cpuSeconds();
        tick.start(10);
        explorer->SelectFolder(big);
        while (!complete(view) && wall.elapsed() < 60000) {
            QApplication::processEvents();
            QThread::usleep(200);
        }
        const double took = seconds(wall);
        cpus.push_back(cpuSeconds() - cpu);
        walls.push_back(took);
        // The views lay out what they have not yet, the timer still watching.
        for (QElapsedTimer after; !after.isValid() || after.elapsed() < 1000;) {
            if (!after.isValid()) after.start();
            QApplication::processEvents();
            QThread::usleep(200);
        }
        stalls.push_back(std::max(worst, seconds(gap)));
        if (!complete(view)) state.SkipWithError("the list was not complete within 60 s");

        worst = 0;
        bool read = false;
        auto* folders = static_cast<QFileSystemModel*>(explorer->Tree()->model());
        QObject::connect(folders, &QFileSystemModel::directoryLoaded,
                         [&](const QString& path) { read = read || QDir(path) == QDir(big); });
        explorer->Tree()->expand(explorer->Tree()->currentIndex());
        for (QElapsedTimer opened; !opened.isValid() || (!read && opened.elapsed() < 60000);) {
            if (!opened.isValid()) opened.start();
            QApplication::processEvents();
            QThread::usleep(200);
        }
        for (QElapsedTimer after; !after.isValid() || after.elapsed() < 500;) {
            if (!after.isValid()) after.start();
            QApplication::processEvents();
            QThread::usleep(200);
        }
        tick.stop();
        treeStalls.push_back(std::max(worst, seconds(gap)));
        if (!read) state.SkipWithError("the tree did not read the folder within 60 s");
        state.SetIterationTime(took);
    }
    const double wall = median(walls), ls = median(lsWalls);
    state.counters["complete_ms"] = wall * 1e3;
    state.counters["complete_cpu_ms"] = median(cpus) * 1e3;
    state.counters["worst_stall_ms"] = median(stalls) * 1e3;
    state.counters["tree_open_stall_ms"] = median(treeStalls) * 1e3;
    state.counters["ls_l_ms"] = ls * 1e3;
    state.counters["x_ls_l"] = wall / ls;
    QDir::setCurrent(previous);
    qunsetenv("SCRIVLET_HOME");
}
// In each view style: 0 large icons, 1 small icons, 2 list (a new profile's), 3 report.
BENCHMARK(BM_ExplorerShowsAFolderOf100000Files)
    ->ArgName("style")
    ->DenseRange(0, 3)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
