// Loading a 100 MiB, 2-million-line file into the editor control, against `cat` of
// the same file in the same run; opening it as the program does (the check of its
// longest line, progress reported), against the bare load; saving it with its revert
// copy, against `cp`.
#include "Memory.h"
#include "Timing.h"
#include "documents/eSyntaxMemo.h"
#include "editor/FileScan.h"
#include "editor/TSyntaxMemo.h"
#include "filetypes/Lexers.h"
#include "ui/Progress.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr qint64 kFileSize = 100ll * 1024 * 1024;
constexpr int kLines = 2'000'000;

QString benchFile() {
    const QString path = QDir::tempPath() + "/scrivlet-bench-100MiB.txt";
    if (QFileInfo(path).size() == kFileSize) return path;
    // Lines of source-like text whose lengths vary around the mean that gives the size.
    const qint64 body = kFileSize - kLines;  // one "\n" per line
    QByteArray pattern =
        "    for (int index = 0; index < count; ++index) total += values[index]; // sum ";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray out;
    out.reserve(8 << 20);
    qint64 written = 0;
    for (int i = 0; i < kLines; ++i) {
        const qint64 remaining = body - written;
        const int left = kLines - i;
        int len = int(remaining / left) + (i % 7) - 3;
        if (i == kLines - 1) len = int(remaining);
        len = std::clamp(len, 0, int(remaining));
        for (int k = 0; k < len; ++k) out.append(pattern[(i + k) % pattern.size()]);
        out.append('\n');
        written += len;
        if (out.size() > (4 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    return path;
}

double catSeconds(const QString& file) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        cat.start("cat", {file});
        cat.waitForFinished(-1);
        runs.push_back(seconds(t));
    }
    return median(runs);
}

void BM_LoadIntoControl(benchmark::State& state) {
    const QString file = benchFile();
    const double cat = catSeconds(file);
    const auto lexer = filetypes::CreateLexer(filetypes::skCpp);
    std::vector<double> runs, cpus;
    double peakMiB = 0;
    for (auto _ : state) {
        auto memo = std::make_unique<editor::TSyntaxMemo>();
        memo->SetHighlighter(lexer.get());  // a large file opens uncoloured all the same
        memo->resize(800, 600);
        memo->show();
        QApplication::processEvents();
        resetPeakMemory();
        const long before = statusKiB("VmRSS:");
        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        memo->LoadFromFile(file);
        if (state.range(0)) QApplication::processEvents();  // first paint
        runs.push_back(seconds(t));
        cpus.push_back(cpuSeconds() - cpu);
        peakMiB = std::max(peakMiB, (statusKiB("VmHWM:") - before) / 1024.0);
        state.SetIterationTime(runs.back());
        benchmark::DoNotOptimize(memo->LineCount());
        if (memo->LineCount() != kLines + 1) state.SkipWithError("wrong line count");
        if (!memo->LargeFileMode() || memo->lexer()) state.SkipWithError("not in large-file mode");
    }
    const double load = median(runs);
    state.counters["load_s"] = load;
    state.counters["load_cpu_s"] = median(cpus);
    state.counters["cat_s"] = cat;
    state.counters["x_cat"] = load / cat;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["peak_x_size"] = peakMiB * 1024 * 1024 / double(kFileSize);
}
BENCHMARK(BM_LoadIntoControl)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("paint")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The open path's own cost: the streaming check for long lines and the progress steps,
// as processor time against the bare load, the two taken in turn.
void BM_OpenChecked(benchmark::State& state) {
    const QString file = benchFile();
    std::vector<double> bare;
    std::vector<double> checked;
    for (auto _ : state) {
        for (const bool check : {false, true}) {
            auto memo = std::make_unique<editor::TSyntaxMemo>();
            const double start = cpuSeconds();
            if (check) {
                ui::TProgress progress(QStringLiteral("Opening"), kFileSize, true);
                editor::TFileScan scan;
                editor::ScanFile(file, editor::TSyntaxMemo::MaxLineLength, &scan, &progress);
                if (scan.longestLine > editor::TSyntaxMemo::SlowLineLength)
                    state.SkipWithError("long line found");
                memo->LoadFromFile(file, &progress);
            } else {
                memo->LoadFromFile(file);
            }
            (check ? checked : bare).push_back(cpuSeconds() - start);
        }
        state.SetIterationTime(checked.back());
    }
    state.counters["bare_cpu_s"] = median(bare);
    state.counters["open_cpu_s"] = median(checked);
    state.counters["x_bare"] = median(checked) / median(bare);
}
BENCHMARK(BM_OpenChecked)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A save of the document with its revert copy, against `cp` of the same file. A save
// flushes the new file to the disk before it replaces the old one (and the folder after),
// which `cp` does not; so `cp` followed by `sync` of the copy is the second reference.
// The three are taken in turn in each round, so that the disk's own pace weighs on all.
void BM_SaveDocument(benchmark::State& state) {
    const QString file = benchFile();
    const QString folder = QDir::tempPath() + "/scrivlet-bench-save";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString out = folder + "/saved.txt";
    const QString copy = folder + "/copied.txt";
    auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) std::abort();
    };
    documents::eSyntaxMemo memo(nullptr);
    memo.LoadDocument(file);
    std::vector<double> runs, cps, syncedCps;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        run("cp", {file, copy});
        cps.push_back(seconds(t));
        QFile::remove(copy);
        t.restart();
        run("cp", {file, copy});
        run("sync", {copy});
        syncedCps.push_back(seconds(t));
        QFile::remove(copy);

        memo.InsertTextAtCaret("x");
        t.restart();
        memo.SaveDocument(out, false, true);
        runs.push_back(seconds(t));
        state.SetIterationTime(runs.back());
    }
    if (memo.BackupFile().isEmpty()) state.SkipWithError("no revert copy");
    state.counters["save_s"] = median(runs);
    state.counters["cp_s"] = median(cps);
    state.counters["x_cp"] = median(runs) / median(cps);
    state.counters["cp_sync_s"] = median(syncedCps);
    state.counters["x_cp_sync"] = median(runs) / median(syncedCps);
    memo.SetModified(false);
    QFile::remove(out);
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_SaveDocument)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
