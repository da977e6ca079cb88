// Opening a document when todo.ini already holds the notes of 10 000 files, against the
// same open with an empty todo.ini, in the same run; and loading one document's notes
// from such a file, against a todo.ini that holds one file's notes.
#include "NullWindow.h"
#include "Timing.h"
#include "documents/DocumentTabs.h"
#include "documents/TabStrip.h"
#include "documents/TodoFile.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Paths.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <chrono>

namespace {

// A folder for SCRIVLET_HOME whose todo.ini holds the notes of `sections` files, and a
// small document in it.
QString prepareHome(const QString& folder, int sections) {
    QFile todo(folder + "/todo.ini");
    if (!todo.open(QIODevice::WriteOnly)) std::abort();
    for (int i = 0; i < sections; ++i)
        todo.write(
            QStringLiteral("[/home/ann/project/src/file%1.cpp]\nCheck the loop=0\nWrite tests=0\n")
                .arg(i)
                .toUtf8());
    todo.close();
    const QString doc = folder + "/doc.txt";
    QFile f(doc);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write("a small document\n");
    return doc;
}

// Seconds of one open of the document into the list (closing it is not counted).
double openSeconds(documents::TDocumentTabs& tabs, const QString& doc) {
    const auto start = std::chrono::steady_clock::now();
    if (!tabs.OpenDocument(doc)) std::abort();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    tabs.DiscardDocument(tabs.CurrentMemo());
    return elapsed.count();
}

void BM_OpenDocument(benchmark::State& state) {
    QTemporaryDir empty, full;
    const QString emptyDoc = prepareHome(empty.path(), 0);
    const QString fullDoc = prepareHome(full.path(), int(state.range(0)));

    NullWindow window;
    settings::TSettings settings;
    QTabWidget pcMemo;
    documents::TDocumentTabs tabs(&window, &settings);
    documents::TTabStrip strip(tabs, pcMemo);
    // The reference: the same open with an empty todo.ini, in this run.
    qputenv("SCRIVLET_HOME", empty.path().toUtf8());
    openSeconds(tabs, emptyDoc);
    std::vector<double> reference;
    for (int i = 0; i < 200; ++i) reference.push_back(openSeconds(tabs, emptyDoc));

    qputenv("SCRIVLET_HOME", full.path().toUtf8());
    std::vector<double> runs;
    for (auto _ : state) {
        runs.push_back(openSeconds(tabs, fullDoc));
        state.SetIterationTime(runs.back());
    }
    state.counters["us"] = median(runs) * 1e6;
    state.counters["empty_todo_us"] = median(reference) * 1e6;
    state.counters["x_empty_todo"] = median(runs) / median(reference);
    qunsetenv("SCRIVLET_HOME");
}
// The first open parses the big todo.ini once; the median is the open a user repeats.
BENCHMARK(BM_OpenDocument)
    ->Arg(10000)
    ->ArgName("todo_sections")
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

QString todoSection(int i) { return QStringLiteral("/docs/file%1.txt").arg(i); }

// A todo.ini with the notes of `sections` files and an old time stamp of its own, so
// that the cache takes it for a settled file.
void writeTodo(const QString& path, int sections) {
    QFile todo(path);
    if (!todo.open(QIODevice::WriteOnly)) std::abort();
    for (int i = 0; i < sections; ++i)
        todo.write(
            ('[' + todoSection(i) + "]\nnote " + QString::number(i) + "=0\nsecond=0\n").toUtf8());
    todo.close();
    const timespec times[2] = {{1'000'000'000 + sections, 0}, {1'000'000'000 + sections, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// One LoadTodoItems of the memo's notes, in nanoseconds.
double loadTodoNs(documents::eSyntaxMemo& memo) {
    memo.TodoList().clear();
    const auto start = std::chrono::steady_clock::now();
    documents::LoadTodoItems(&memo);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (memo.TodoList().size() != 2) std::abort();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

// Each load is a look-up of one section, so the notes of 10 000 files cost about what
// those of one file do: x_one_section stays near 1.
void BM_LoadTodoItems(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const QString path = platform::Paths::ProgramFolder() + "todo.ini";
    documents::eSyntaxMemo memo(nullptr);

    writeTodo(path, 1);
    memo.FileName = todoSection(0);
    loadTodoNs(memo);  // parses the file once
    constexpr int referenceRuns = 2000;
    double referenceNs = 0;
    for (int i = 0; i < referenceRuns; ++i) referenceNs += loadTodoNs(memo);
    referenceNs /= referenceRuns;

    const int sections = int(state.range(0));
    writeTodo(path, sections);
    memo.FileName = todoSection(sections - 1);
    loadTodoNs(memo);
    double total = 0;
    for (auto _ : state) {
        const double ns = loadTodoNs(memo);
        total += ns;
        state.SetIterationTime(ns / 1e9);
    }
    const double perCall = total / double(state.iterations());
    state.counters["us"] = perCall / 1000;
    state.counters["x_one_section"] = perCall / referenceNs;
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_LoadTodoItems)
    ->Arg(10000)
    ->ArgName("todo_sections")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
