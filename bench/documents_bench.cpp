// Opening a document when todo.ini already holds the notes of 10 000 files, against an
// empty todo.ini, in the same run.
#include "documents/MainWindow.h"
#include "documents/TabStrip.h"
#include "settings/Settings.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

namespace {

class Window : public documents::IMainWindow {
public:
    void SetStatusMessage(const QString&) override {}
    void ShowError(const QString&) override {}
    void SelectExplorerFolder(const QString&) override {}
};

void BM_OpenDocument(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const int sections = int(state.range(0));
    QFile todo(platform::Paths::ProgramFolder() + "todo.ini");
    todo.open(QIODevice::WriteOnly);
    for (int i = 0; i < sections; ++i)
        todo.write(QStringLiteral("[/home/ann/project/src/file%1.cpp]\nCheck the loop=0\nWrite tests=0\n")
                       .arg(i).toUtf8());
    todo.close();
    const QString doc = home.path() + "/doc.txt";
    QFile f(doc);
    f.open(QIODevice::WriteOnly);
    f.write("a small document\n");
    f.close();

    Window window;
    settings::TSettings settings;
    QTabWidget pcMemo;
    documents::TDocumentTabs tabs(&window, &settings);
    documents::TTabStrip strip(tabs, pcMemo);
    for (auto _ : state) {
        tabs.OpenDocument(doc);
        state.PauseTiming();
        tabs.DiscardDocument(tabs.CurrentMemo());
        state.ResumeTiming();
    }
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_OpenDocument)->Arg(0)->Arg(10000)->ArgName("todo_sections")->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
