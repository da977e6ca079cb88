// Working on one long line in the whole window, as a ratio to the same action on a file of
// the same size in lines of ordinary length, in the same run: opening until the window is
// idle, a key typed at the end of the line, caret moves there, Page Down from its start,
// one paint with the caret on the line and one with the caret on the next line (the long
// line still shown). The line is opened plain (plain:1: it asks, and the answer is Yes) or
// as a document of ordinary lines is (plain:0), which is what the question is for. Times
// are the CPU time of the process, so that other work on the machine does not count.
#include "BenchWindow.h"
#include "KeyTiming.h"
#include "Timing.h"
#include "documents/eSyntaxMemo.h"
#include "editor/TSyntaxMemo.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kTimes = 5;  // of each action; the median counts

// Words, so that the control may break the line where it likes.
const QByteArray kWords =
    "for (int index = 0; index < count; ++index) total += values[index]; // sum of the row ";

const QByteArray kLast = "\nthe last line\n";

// A first line of `mib` MiB and a short second one, or lines of ordinary length.
QString benchFile(int mib, bool oneLine) {
    const qint64 size = qint64(mib) << 20;
    const QString path =
        QDir::tempPath() + QStringLiteral("/scrivlet-bench-%1-%2MiB.txt")
                               .arg(oneLine ? QStringLiteral("line") : QStringLiteral("lines"))
                               .arg(mib);
    if (QFileInfo(path).size() == size) return path;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QByteArray line = oneLine ? kWords : kWords.left(kWords.size() - 1) + '\n';
    QByteArray block;
    while (block.size() < (1 << 20)) block += line;
    const qint64 body = oneLine ? size - kLast.size() : size;
    for (qint64 left = body; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
    if (oneLine) f.write(kLast);
    return path;
}

double medianOf(const std::function<void()>& before, const std::function<void()>& action) {
    std::vector<double> times;
    for (int i = 0; i < kTimes; ++i) {
        before();
        QApplication::processEvents();
        times.push_back(timed(action));
    }
    return median(times);
}

struct TFigures {
    double open = 0, type = 0, left = 0, right = 0, home = 0, end = 0, pageDown = 0, paint = 0,
           paintOther = 0;
};

TFigures measure(const QString& file, benchmark::State& state, bool plain) {
    TFigures f;
    std::unique_ptr<TBenchWindow> window;
    f.open = timed([&] { window = std::make_unique<TBenchWindow>(QStringList{file}); });
    documents::eSyntaxMemo* memo = window->form.CurrentMemo();
    if (!memo || memo->LongLineMode() != plain) {
        state.SkipWithError("the file did not open as it should");
        return f;
    }
    auto top = [&] { press(*memo, Qt::Key_Home, Qt::ControlModifier); };
    auto lineEnd = [&] { top(), press(*memo, Qt::Key_End); };
    f.type = medianOf(lineEnd, [&] { press(*memo, Qt::Key_X, Qt::NoModifier, "x"); });
    f.left = medianOf(lineEnd, [&] { press(*memo, Qt::Key_Left); });
    f.right = medianOf([&] { lineEnd(), press(*memo, Qt::Key_Left); },
                       [&] { press(*memo, Qt::Key_Right); });
    f.home = medianOf(lineEnd, [&] { press(*memo, Qt::Key_Home); });
    f.end = medianOf(top, [&] { press(*memo, Qt::Key_End); });
    f.pageDown = medianOf(top, [&] { press(*memo, Qt::Key_PageDown); });
    f.paint = medianOf(lineEnd, [&] { memo->viewport()->repaint(); });
    f.paintOther =
        medianOf([&] { top(), press(*memo, Qt::Key_Down); }, [&] { memo->viewport()->repaint(); });
    memo->SetModified(false);  // no save prompt at the end
    return f;
}

void BM_LongLine(benchmark::State& state) {
    const int mib = int(state.range(0));
    const bool plain = state.range(1) != 0;
    const qint64 slowLine = editor::TSyntaxMemo::SlowLineLength;
    editor::TSyntaxMemo::SlowLineLength = plain ? 1 << 20 : editor::TSyntaxMemo::MaxLineLength;
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    auto dialogs = std::make_unique<ui::ScriptedDialogs>();
    ui::ScriptedDialogs& script = *dialogs;
    script.onUnexpected = [&](const QString& what) {
        state.SkipWithError(("unexpected dialog: " + what).toUtf8().constData());
    };
    std::unique_ptr<ui::Dialogs> previous = ui::Dialogs::install(std::move(dialogs));

    TFigures line, lines;
    for (auto _ : state) {
        if (plain) script.expect([](QDialog&) { return int(QMessageBox::Yes); });
        line = measure(benchFile(mib, true), state, plain);
        lines = measure(benchFile(mib, false), state, false);
        state.SetIterationTime(line.type);
    }
    auto report = [&](const char* name, double TFigures::*figure) {
        state.counters[std::string(name) + "_ms"] = line.*figure * 1e3;
        state.counters[std::string(name) + "_x"] = line.*figure / (lines.*figure);
    };
    report("open", &TFigures::open);
    report("type", &TFigures::type);
    report("left", &TFigures::left);
    report("right", &TFigures::right);
    report("home", &TFigures::home);
    report("end", &TFigures::end);
    report("pgdn", &TFigures::pageDown);
    report("paint", &TFigures::paint);
    report("paint_other", &TFigures::paintOther);
    ui::Dialogs::install(std::move(previous));
    editor::TSyntaxMemo::SlowLineLength = slowLine;
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_LongLine)
    ->ArgNames({"MiB", "plain"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
