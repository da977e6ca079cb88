// A 100 MiB UTF-16 LE file (with its mark) against the same text in UTF-8, in the same run:
// opening it to idle and its peak memory against the file's size; saving it.
#include "Memory.h"
#include "Timing.h"
#include "editor/TSyntaxMemo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// The UTF-16 file's target size in bytes; the text holds half as many UTF-16 code units, since
// each code unit takes 2 bytes.
constexpr qint64 kUtf16Size = 100ll * 1024 * 1024;

// Source-like lines, now and then with a character outside ASCII.
QString benchText() {
    const QString line = QString::fromUtf8(
        "    for (int index = 0; index < count; ++index) total += values[index]; // "
        "\xC3\xA9t\xC3\xA9\r\n");
    QString text;
    text.reserve(kUtf16Size / 2);
    while (text.size() + line.size() < kUtf16Size / 2 - 1) text += line;
    return text;
}

void files(QString* utf16, QString* utf8) {
    *utf16 = QDir::tempPath() + "/scrivlet-bench-utf16.txt";
    *utf8 = QDir::tempPath() + "/scrivlet-bench-utf16-as-utf8.txt";
    // Files from an earlier run are reused. Because the last line falls short of the target by far
    // less than 1024 bytes, a complete UTF-16 file always passes this size test.
    if (QFileInfo(*utf16).size() >= kUtf16Size - 1024 && QFileInfo::exists(*utf8)) return;
    const QString text = benchText();
    QFile a(*utf16);
    a.open(QIODevice::WriteOnly);
    // FF FE is the UTF-16 little-endian byte-order mark; the UTF-8 copy gets none.
    a.write("\xFF\xFE");
    a.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);  // little-endian
    QFile b(*utf8);
    b.open(QIODevice::WriteOnly);
    b.write(text.toUtf8());
}

// The two files opened in turn in each round, to idle (the first paint done).
void BM_OpenUtf16(benchmark::State& state) {
    QString utf16, utf8;
    files(&utf16, &utf8);
    std::vector<double> opens[2], cpus[2];
    double peakMiB = 0;
    for (auto _ : state) {
        for (int which = 0; which < 2; ++which) {
            // A fresh memo for each open, so one file's load does not reuse what the other left
            // behind.
            auto memo = std::make_unique<editor::TSyntaxMemo>();
            memo->resize(800, 600);
            memo->show();
            QApplication::processEvents();
            // The peak is reset and the resident size read just before the load, so peak_MiB
            // counts only what loading the UTF-16 file adds.
            resetPeakMemory();
            const long before = statusKiB("VmRSS:");
            QElapsedTimer t;
            t.start();
            const double cpu = cpuSeconds();
            memo->LoadFromFile(which ? utf16 : utf8);
            QApplication::processEvents();
            opens[which].push_back(seconds(t));
            cpus[which].push_back(cpuSeconds() - cpu);
            // which == 1 is the UTF-16 file: only its open sets the manual iteration time and the
            // peak, and its encoding is checked.
            if (which) {
                peakMiB = std::max(peakMiB, (statusKiB("VmHWM:") - before) / 1024.0);
                state.SetIterationTime(opens[which].back());
                if (memo->Encoding().Name != "UTF-16 LE with BOM" || memo->KeepsBytes())
                    state.SkipWithError("not read as UTF-16 LE");
            }
        }
    }
    state.counters["utf8_s"] = median(opens[0]);
    state.counters["utf16_s"] = median(opens[1]);
    state.counters["x_utf8"] = median(opens[1]) / median(opens[0]);
    state.counters["x_utf8_cpu"] = median(cpus[1]) / median(cpus[0]);
    state.counters["peak_MiB"] = peakMiB;
    // For example, a 250 MiB peak for the 100 MiB file gives 2.5.
    state.counters["peak_x_file"] = peakMiB * 1024 * 1024 / double(QFileInfo(utf16).size());
}
BENCHMARK(BM_OpenUtf16)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Saved to disk (0), and to memory (1, /dev/shm) where the disk's own pace does not hide
// what the program costs.
void BM_SaveUtf16(benchmark::State& state) {
    QString utf16, utf8;
    files(&utf16, &utf8);
    const QString folder = state.range(0) ? QStringLiteral("/dev/shm") : QDir::tempPath();
    if (!QFileInfo(folder).isDir()) {
        state.SkipWithError("no such folder");
        return;
    }
    const QString out = folder + "/scrivlet-bench-utf16-saved.txt";
    // Both memos load once, outside the timed rounds; each round then adds one "x", so every save
    // writes a modified document.
    editor::TSyntaxMemo memos[2];
    memos[0].LoadFromFile(utf8);
    memos[1].LoadFromFile(utf16);
    std::vector<double> saves[2];
    for (auto _ : state) {
        for (int which = 0; which < 2; ++which) {
            memos[which].InsertTextAtCaret("x");
            QElapsedTimer t;
            t.start();
            memos[which].SaveToFile(out);
            saves[which].push_back(seconds(t));
        }
        state.SetIterationTime(saves[1].back());
    }
    // The UTF-16 memo saves last in each round, and each of its "x" adds 2 bytes. After 5 rounds
    // the output must be the source size plus 10.
    if (QFileInfo(out).size() != QFileInfo(utf16).size() + 2 * state.iterations())
        state.SkipWithError("wrong size saved");
    state.counters["utf8_s"] = median(saves[0]);
    state.counters["utf16_s"] = median(saves[1]);
    state.counters["x_utf8"] = median(saves[1]) / median(saves[0]);
    QFile::remove(out);
}
BENCHMARK(BM_SaveUtf16)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
