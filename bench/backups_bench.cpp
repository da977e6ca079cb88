// One auto-save run over 20 modified documents of 50 MiB in all: the time the
// user-interface thread spends on it (the writing goes on elsewhere), against writing the
// same bytes to files with plain write(2) in the same run; and a run with no modified
// document.
#include "NullWindow.h"
#include "documents/Backups.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "settings/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Timing.h"
#include "WidgetBenchmarkMain.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kDocuments = 20;

// This thread's processor time: the writer thread and the neighbours on a busy machine
// stay out of it.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
constexpr qint64 kTotal = 50ll << 20;

// The same bytes with open/write/fsync/rename, one file after another.
double plainWriteSeconds(const QString& folder, const QList<QByteArray>& texts) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < texts.size(); ++i) {
        const QByteArray path = QFile::encodeName(folder + QString("/plain%1").arg(i));
        const QByteArray temp = path + ".tmp";
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::write(fd, texts[i].constData(), size_t(texts[i].size())) < 0) std::abort();
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.constData(), path.constData());
    }
    return seconds(t);
}

struct Fixture {
    QTemporaryDir home;
    NullWindow window;
    settings::TSettings settings;
    std::unique_ptr<documents::TDocumentTabs> tabs;
    std::unique_ptr<documents::TBackups> backups;
    QList<QByteArray> texts;

    explicit Fixture(int documents) {
        qputenv("SCRIVLET_HOME", home.path().toUtf8());
        settings.SetDefaultFolder(home.path());
        tabs = std::make_unique<documents::TDocumentTabs>(&window, &settings);
        backups = std::make_unique<documents::TBackups>(*tabs, window, settings,
                                                        home.path() + "/Scrivlet.log");
        const QByteArray line = "a line of a document that is being edited, some 64 bytes\n";
        for (int i = 0; i < documents; ++i) {
            QByteArray text;
            text.reserve(kTotal / kDocuments + line.size());
            while (text.size() < kTotal / kDocuments) text += line;
            texts << text;
            const QString path = home.path() + QString("/doc%1.txt").arg(i);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) std::abort();
            f.close();
            if (!tabs->OpenDocument(path)) std::abort();
        }
    }
    ~Fixture() {
        backups.reset();
        tabs.reset();
        qunsetenv("SCRIVLET_HOME");
    }
    void touchAll() {
        for (documents::eSyntaxMemo* memo : tabs->Documents()) memo->InsertText("x");
    }
};

void BM_AutoSaveRun(benchmark::State& state) {
    Fixture f(kDocuments);
    const double reference = plainWriteSeconds(f.home.path(), f.texts);
    std::vector<double> ui, uiCpu, whole;
    for (auto _ : state) {
        state.PauseTiming();
        f.touchAll();  // every document has news for its copy
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuSeconds();
        f.backups->AutoSaveDocuments();
        uiCpu.push_back(threadCpuSeconds() - cpu);
        ui.push_back(seconds(t));
        f.backups->WaitForWrites();
        whole.push_back(seconds(t));
    }
    state.counters["ui_ms"] = median(ui) * 1000;
    state.counters["ui_cpu_ms"] = median(uiCpu) * 1000;
    // The first run takes the memory its buffers keep for the later ones.
    state.counters["ui_cpu_first_ms"] = uiCpu.front() * 1000;
    state.counters["written_ms"] = median(whole) * 1000;
    state.counters["plain_write_ms"] = reference * 1000;
    state.counters["x_plain_write"] = median(whole) / reference;
}
BENCHMARK(BM_AutoSaveRun)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_AutoSaveRunNothingModified(benchmark::State& state) {
    Fixture f(kDocuments);
    for (documents::eSyntaxMemo* memo : f.tabs->Documents()) memo->SetModified(false);
    std::vector<double> ui, uiCpu;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuSeconds();
        f.backups->AutoSaveDocuments();
        uiCpu.push_back(threadCpuSeconds() - cpu);
        ui.push_back(seconds(t));
        state.PauseTiming();
        f.backups->WaitForWrites();
        state.ResumeTiming();
    }
    state.counters["ui_us"] = median(ui) * 1e6;
    state.counters["ui_cpu_us"] = median(uiCpu) * 1e6;
}
BENCHMARK(BM_AutoSaveRunNothingModified)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN();
