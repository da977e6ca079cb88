// Replace All of a million occurrences in a 20 MiB file through the window's replace
// dialog, against `sed` doing the same replacement in the same run; and F3 to the next
// match at the end of that file.
#include "BenchWindow.h"
#include "Timing.h"
#include "documents/eSyntaxMemo.h"
#include "features/find/ReplaceDialog.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One occurrence a line: 21 MB in all (SCRIVLET_BENCH_LINES for a smaller trial).
const int kLines = qEnvironmentVariableIntValue("SCRIVLET_BENCH_LINES")
                       ? qEnvironmentVariableIntValue("SCRIVLET_BENCH_LINES")
                       : 1'000'000;

QString writeFile(const QString& folder) {
    const QString path = folder + "/big.txt";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray chunk;
    for (int i = 0; i < 1000; ++i) chunk += "value = alpha + beta\n";
    for (int i = 0; i < kLines / 1000; ++i) f.write(chunk);
    return path;
}

// Every box is answered with OK (or Yes).
class AnswerAll : public ui::Dialogs {
public:
    int exec(QDialog&) override { return QDialog::Accepted; }
};

double sedSeconds(const QString& file, const QString& folder) {
    QProcess sed;
    sed.setStandardOutputFile(folder + "/sed.out");
    QElapsedTimer t;
    t.start();
    sed.start("sed", {"s/alpha/omega/gI", file});
    sed.waitForFinished(-1);
    return seconds(t);
}

struct Window : TBenchWindow {
    explicit Window(const QString& file) : TBenchWindow({file}) {}
    ~Window() { form.CurrentMemo()->SetModified(false); }  // no save prompt at the end
};

QAction* action(const app::TForm1& form, const char* name) {
    return form.findChild<QAction*>(QString::fromLatin1(name));
}

void BM_ReplaceAllInBigFile(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    auto previous = ui::Dialogs::install(std::make_unique<AnswerAll>());
    const QString file = writeFile(home.path());
    Window window(file);
    documents::eSyntaxMemo* memo = window.form.CurrentMemo();
    action(window.form, "ReplaceAction")->trigger();
    auto* dialog = window.form.findChild<find::TReplaceDialog*>("ReplaceDialog1");
    dialog->FindEdit()->setText("alpha");
    dialog->ReplaceEdit()->setText("omega");

    double replace = 0, sed = 0;
    int replaced = 0;
    for (auto _ : state) {
        memo->SelectRange(0, 0);
        QElapsedTimer t;
        t.start();
        dialog->ReplaceAllButton()->click();
        QApplication::processEvents();  // the repaint that follows
        replace = seconds(t);
        replaced = int(memo->Bytes().count("omega"));
        sed = sedSeconds(file, home.path());
        memo->Undo();
        state.SetIterationTime(replace);
    }
    state.counters["replaced"] = replaced;
    state.counters["ms_replace_all"] = replace * 1e3;
    state.counters["ms_sed"] = sed * 1e3;
    state.counters["x_sed"] = replace / sed;
    ui::Dialogs::install(std::move(previous));
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_ReplaceAllInBigFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// F3 from a match near the end to the next one, with the repaint it causes, against F3 at
// the top of the same document in the same run. CPU time of the process (the machine may
// be shared), the wall clock beside it.
void BM_FindNextAtTheEnd(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    Window window(writeFile(home.path()));
    documents::eSyntaxMemo* memo = window.form.CurrentMemo();
    QAction* findNext = action(window.form, "FindNextAction");
    // The CPU and wall medians of 100 presses of F3 from `from` on.
    auto presses = [&](int from) {
        memo->SetLastSearchText("alpha");
        memo->SelectRange(from, 0);
        QApplication::processEvents();
        std::vector<double> cpus, walls;
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer t;
            t.start();
            const double cpu = cpuSeconds();
            findNext->trigger();
            QApplication::processEvents();
            cpus.push_back(cpuSeconds() - cpu);
            walls.push_back(seconds(t));
        }
        return std::pair{median(cpus), median(walls)};
    };
    std::pair<double, double> top, end;
    for (auto _ : state) {
        top = presses(0);
        end = presses(memo->length() - 200 * 21);
        state.SetIterationTime(end.first);
    }
    state.counters["ms_cpu"] = end.first * 1e3;
    state.counters["ms_wall"] = end.second * 1e3;
    state.counters["x_top"] = end.first / top.first;
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_FindNextAtTheEnd)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
