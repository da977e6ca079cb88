// Workspaces in the whole window: opening a workspace of 200 real C headers, coloured
// through their association, against the documents' own load (the same 200 files read into
// editors of their own) in the same run, with the memory each takes;
// saving the 200 open documents as a workspace; and the workspace tree built from a
// workspaces.ini of 500 workspaces, against the file's parse alone. Times are the CPU
// time of the process (the machine is shared), with the wall clock beside them.
#include "BenchWindow.h"
#include "Memory.h"
#include "RealHeaders.h"
#include "Timing.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "features/workspaces/WorkSpaceCommands.h"
#include "features/workspaces/WorkSpaceView.h"
#include "features/workspaces/WorkspaceTree.h"
#include "filetypes/Associations.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

constexpr int kDocuments = 200;

struct TTimes {
    double cpu = 0, wall = 0;
    double peakMiB = 0;  // resident memory at the peak, over what was resident before
};

template <class F>
TTimes measure(F&& work) {
    malloc_trim(0);  // what earlier rounds freed is not there to be used again
    resetPeakMemory();
    const long before = statusKiB("VmRSS:");
    QElapsedTimer wall;
    wall.start();
    const double cpu = cpuSeconds();
    work();
    QApplication::processEvents();  // the repaint and the queued reports that follow
    return {cpuSeconds() - cpu, seconds(wall), double(statusKiB("VmHWM:") - before) / 1024};
}

void BM_WorkSpaceOf200Documents(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const QStringList files = copyHeaders(home.path(), kDocuments);
    {
        filetypes::eTAssociations list;
        list.Add({".cpp  (C++)", ".h", "C/C++ header file"});
        list.SaveAssociations();
    }

    TBenchWindow window;
    auto* commands = window.form.findChild<workspaces::TWorkSpaceCommands*>();
    documents::TDocumentTabs& tabs = *window.form.Documents();
    if (!commands) std::abort();

    std::vector<double> opens, openWalls, openMemory, loads, loadMemory, saves;
    for (auto _ : state) {
        // The reference: the documents' own load, each in an editor of its own.
        const TTimes load = measure([&] {
            std::vector<std::unique_ptr<documents::eSyntaxMemo>> memos;
            for (const QString& file : files) {
                memos.push_back(std::make_unique<documents::eSyntaxMemo>(nullptr));
                memos.back()->LoadDocument(file);
            }
        });
        loads.push_back(load.cpu);
        loadMemory.push_back(load.peakMiB);

        for (const QString& file : files) tabs.OpenDocument(file);
        QApplication::processEvents();
        if (tabs.Count() != kDocuments) state.SkipWithError("not every document opened");
        saves.push_back(
            measure([&] { commands->View().SaveWorkSpace(QStringLiteral("Big"), files); }).cpu);
        while (tabs.Count() > 0) tabs.DiscardDocument(tabs.MemoAt(tabs.Count() - 1));
        QApplication::processEvents();

        const TTimes open = measure([&] { commands->OpenWorkSpace(QStringLiteral("Big")); });
        opens.push_back(open.cpu);
        openWalls.push_back(open.wall);
        openMemory.push_back(open.peakMiB);
        state.SetIterationTime(open.cpu);
        if (tabs.Count() != kDocuments || tabs.CurrentIndex() != kDocuments - 1)
            state.SkipWithError("the workspace did not open whole");
        while (tabs.Count() > 0) tabs.DiscardDocument(tabs.MemoAt(tabs.Count() - 1));
        QApplication::processEvents();
    }
    const double open = median(opens), load = median(loads);
    state.counters["open_ms"] = open * 1e3;
    state.counters["open_wall_ms"] = median(openWalls) * 1e3;
    state.counters["own_load_ms"] = load * 1e3;
    state.counters["open_minus_load_ms"] = (open - load) * 1e3;
    state.counters["x_own_load"] = open / load;
    state.counters["open_peak_MiB"] = median(openMemory);
    state.counters["own_load_peak_MiB"] = median(loadMemory);
    state.counters["save_ms"] = median(saves) * 1e3;
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_WorkSpaceOf200Documents)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 500 workspaces of 10 documents each.
void writeWorkSpaces(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    for (int w = 0; w < 500; ++w) {
        f.write(QStringLiteral("[Project %1]\n").arg(w).toUtf8());
        for (int d = 0; d < 10; ++d)
            f.write(QStringLiteral("/home/ann/project%1/src/file%2.cpp=\n").arg(w).arg(d).toUtf8());
    }
}

// The workspace page reading a workspaces.ini of 500 workspaces. Each round reads new
// files, so that neither the tree nor the reference finds them parsed already.
void BM_WorkSpaceTreeOf500(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    TBenchWindow window;
    auto* commands = window.form.findChild<workspaces::TWorkSpaceCommands*>();
    if (!commands) std::abort();
    std::vector<double> builds, parses;
    int round = 0;
    for (auto _ : state) {
        const QString reference = home.path() + QStringLiteral("/parse%1.ini").arg(round);
        const QString tree = home.path() + QStringLiteral("/tree%1.ini").arg(round++);
        writeWorkSpaces(reference);
        writeWorkSpaces(tree);
        parses.push_back(measure([&] {
                             if (platform::IniFile(reference).ReadSections().size() != 500)
                                 std::abort();
                         }).cpu);
        const TTimes build = measure([&] { commands->View().LoadFile(tree); });
        builds.push_back(build.cpu);
        state.SetIterationTime(build.cpu);
    }
    if (commands->View().GetWorkSpaceNames().size() != 500) state.SkipWithError("not all read");
    state.counters["tree_ms"] = median(builds) * 1e3;
    state.counters["parse_ms"] = median(parses) * 1e3;
    state.counters["x_parse_only"] = median(builds) / median(parses);
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_WorkSpaceTreeOf500)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
