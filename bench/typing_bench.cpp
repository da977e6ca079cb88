// Typing in a 20 MiB file inside the whole window (status bar, action enabling and every
// follower of the open documents), at the top and at the end, against typing in a bare
// editor control in the same run.
#include "app/Session.h"
#include "app/TForm1.h"
#include "documents/eSyntaxMemo.h"
#include "editor/TSyntaxMemo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kLines = 400'000;
constexpr int kKeys = 200;

QString writeBigFile(const QString& folder) {
    const QString path = folder + "/big.txt";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QByteArray line = "    total += values[index]; // one line of a big source file\n";
    QByteArray chunk;
    for (int i = 0; i < 1000; ++i) chunk += line;
    for (int i = 0; i < kLines / 1000; ++i) f.write(chunk);
    return path;
}

// Median time of one key typed into the editor (with the paint it causes).
double perKey(QsciScintilla& memo, bool atEnd) {
    memo.SendScintilla(atEnd ? QsciScintilla::SCI_DOCUMENTEND : QsciScintilla::SCI_DOCUMENTSTART);
    std::vector<double> times;
    for (int i = 0; i < kKeys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(&memo, &press);
        QApplication::processEvents();
        times.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_TypeInBigFile(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const QString file = writeBigFile(home.path());
    const bool atEnd = state.range(0) != 0;

    editor::TSyntaxMemo bare;
    bare.LoadFromFile(file);
    bare.resize(800, 600);
    bare.show();
    app::TSession session;
    app::TForm1 form(session);
    form.FormCreate({file});
    form.show();
    QApplication::processEvents();

    double window = 0, reference = 0;
    for (auto _ : state) {
        window = perKey(*form.CurrentMemo(), atEnd);
        reference = perKey(bare, atEnd);
        state.SetIterationTime(window);
    }
    state.counters["us_per_key"] = window * 1e6;
    state.counters["x_bare_control"] = window / reference;
    form.CurrentMemo()->SetModified(false);  // no save prompt at the end
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_TypeInBigFile)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("at_end")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
