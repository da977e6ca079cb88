// Editing at the end of a big document in the whole window (status bar, action enabling
// and every follower of the open documents), as a ratio to the same action at the top of
// the same document in the same run: a 100 MiB plain-text file and the system's C headers
// one after another (thousands of #define lines, as real code has them), coloured through
// their association. Times are the CPU time of the process, so that other
// work on the machine does not count. Each runs with spelling as you type off and on, so
// that what it costs shows as a ratio of the same run.
#include "BenchWindow.h"
#include "KeyTiming.h"
#include "RealHeaders.h"
#include "Timing.h"
#include "documents/eSyntaxMemo.h"
#include "editor/TSyntaxMemo.h"
#include "filetypes/Associations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kKeys = 60;   // keys typed, and undone, at each place
constexpr int kPages = 40;  // Page Up presses at each place
constexpr int kJumps = 7;   // Ctrl+End and Ctrl+Home pairs

struct TBenchFile {
    const char* name;
    qint64 size;  // 0: the system's headers
    QByteArray line;
};

const TBenchFile kFiles[] = {
    {"scrivlet-bench-100MiB-plain.txt", 100ll << 20,
     "    for (int index = 0; index < count; ++index) total += values[index]; // sum\n"},
    {"scrivlet-bench-edit-headers.h", 0, {}},
};

QString benchFile(const TBenchFile& kind) {
    const QString path = QDir::tempPath() + '/' + kind.name;
    if (kind.size == 0) return concatenatedHeaders(path);
    if (QFileInfo(path).size() == kind.size) return path;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray block;
    while (block.size() < (1 << 20)) block += kind.line;
    for (qint64 left = kind.size; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
    return path;
}

void gotoLine(editor::TSyntaxMemo& memo, long line) {
    memo.SendScintilla(QsciScintilla::SCI_GOTOLINE, line);
    QApplication::processEvents();
}

struct TFigures {
    double type = 0, undo = 0, pageUp = 0;
};

// Typing (each key its own undo step), undoing it, and paging up from a line.
TFigures editAt(editor::TSyntaxMemo& memo, long line) {
    TFigures f;
    gotoLine(memo, line);
    std::vector<double> keys, undos, pages;
    for (int i = 0; i < kKeys; ++i) {
        keys.push_back(timed([&] { press(memo, Qt::Key_X, Qt::NoModifier, "x"); }));
        press(memo, Qt::Key_Left);  // the next key is not merged into this undo step
    }
    for (int i = 0; i < kKeys; ++i) undos.push_back(timed([&] { memo.Undo(); }));
    gotoLine(memo, line);
    for (int i = 0; i < kPages; ++i) pages.push_back(timed([&] { press(memo, Qt::Key_PageUp); }));
    f.type = median(keys);
    f.undo = median(undos);
    f.pageUp = median(pages);
    return f;
}

void BM_EditAtTheEnd(benchmark::State& state) {
    const TBenchFile& kind = kFiles[state.range(0)];
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const bool spelling = state.range(1) != 0;
    if (!spelling) {
        QFile config(home.path() + "/ADDICT.CFG");
        config.open(QIODevice::WriteOnly);
        config.write("[addict]\nAsYouType=0\n");
    }
    const QString file = benchFile(kind);
    {
        // C headers are coloured through the user's association list.
        filetypes::eTAssociations list;
        list.Add({".cpp  (C++)", ".h", "C/C++ header file"});
        list.SaveAssociations();
    }

    TBenchWindow window({file});
    app::TForm1& form = window.form;
    editor::TSyntaxMemo& memo = *form.CurrentMemo();
    if (kind.size < editor::TSyntaxMemo::LargeFileThreshold && !memo.lexer())
        state.SkipWithError("the headers are not coloured");
    const long lastLine = memo.LineCount() - 1;

    TFigures top, end;
    double firstEnd = 0;
    std::vector<double> ends, homes;
    for (auto _ : state) {
        gotoLine(memo, 0);
        // The first jump colours the whole file.
        firstEnd = timed([&] { press(memo, Qt::Key_End, Qt::ControlModifier); });
        if (memo.CaretLine() != lastLine + 1) state.SkipWithError("Ctrl+End did not reach the end");
        if (memo.lexer() && memo.SendScintilla(QsciScintilla::SCI_GETENDSTYLED) <
                                memo.SendScintilla(QsciScintilla::SCI_GETLENGTH))
            state.SkipWithError("not coloured to the last line");
        for (int i = 0; i < kJumps; ++i) {
            homes.push_back(timed([&] { press(memo, Qt::Key_Home, Qt::ControlModifier); }));
            ends.push_back(timed([&] { press(memo, Qt::Key_End, Qt::ControlModifier); }));
        }
        top = editAt(memo, 2000);
        end = editAt(memo, lastLine);
        state.SetIterationTime(end.type);
    }
    state.counters["type_us"] = end.type * 1e6;
    state.counters["type_x_top"] = end.type / top.type;
    state.counters["undo_us"] = end.undo * 1e6;
    state.counters["undo_x_top"] = end.undo / top.undo;
    state.counters["pgup_us"] = end.pageUp * 1e6;
    state.counters["pgup_x_top"] = end.pageUp / top.pageUp;
    state.counters["ctrlend_ms"] = median(ends) * 1e3;
    state.counters["ctrlend_x_home"] = median(ends) / median(homes);
    state.counters["first_ctrlend_ms"] = firstEnd * 1e3;
    memo.SetModified(false);  // no save prompt at the end
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_EditAtTheEnd)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"headers", "spelling"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
