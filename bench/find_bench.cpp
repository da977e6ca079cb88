// Replace All of a million occurrences in a 20 MiB file through the window's replace
// dialog, plain and with a pattern, against `sed` doing the same replacement in the same
// run; F3 to the next match at the end of that file; F3 and counting every match in
// 100 MiB against `grep -c`; Find in Files over a copy of /usr/include against `grep -rn`.
#include "BenchWindow.h"
#include "Timing.h"
#include "documents/eSyntaxMemo.h"
#include "features/find/FindCommands.h"
#include "features/find/FindInFiles.h"
#include "features/find/MatchMarks.h"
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
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// One occurrence a line: 21 MB in all (SCRIVLET_BENCH_LINES for a smaller trial).
const int kLines = qEnvironmentVariableIntValue("SCRIVLET_BENCH_LINES")
                       ? qEnvironmentVariableIntValue("SCRIVLET_BENCH_LINES")
                       : 1'000'000;

QString writeFile(const QString& folder, int lines = kLines, const QByteArray& last = {}) {
    const QString path = folder + "/big.txt";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray chunk;
    for (int i = 0; i < 1000; ++i) chunk += "value = alpha + beta\n";
    for (int i = 0; i < lines / 1000; ++i) f.write(chunk);
    f.write(last);
    return path;
}

// Seconds of a command's run, its output kept.
double runSeconds(const QString& program, const QStringList& arguments,
                  QByteArray* output = nullptr, const QString& folder = {}) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    p.waitForFinished(-1);
    const double s = seconds(t);
    if (output) *output = p.readAllStandardOutput();
    return s;
}

// Every box is answered with OK (or Yes).
class AnswerAll : public ui::Dialogs {
public:
    int exec(QDialog&) override { return QDialog::Accepted; }
};

double sedSeconds(const QString& file, const QString& folder,
                  const QString& expression = "s/alpha/omega/gI") {
    QProcess sed;
    sed.setStandardOutputFile(folder + "/sed.out");
    QElapsedTimer t;
    t.start();
    sed.start("sed", {"-E", expression, file});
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

// The same with a pattern and its groups: `(al)(pha)` to `\2\1`, against `sed -E`.
void BM_RegexReplaceAllInBigFile(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    auto previous = ui::Dialogs::install(std::make_unique<AnswerAll>());
    const QString file = writeFile(home.path());
    Window window(file);
    documents::eSyntaxMemo* memo = window.form.CurrentMemo();
    action(window.form, "ReplaceAction")->trigger();
    auto* dialog = window.form.findChild<find::TReplaceDialog*>("ReplaceDialog1");
    dialog->RegexBox()->setChecked(true);
    dialog->FindEdit()->setText("(al)(pha)");
    dialog->ReplaceEdit()->setText("\\2\\1");
    double replace = 0, sed = 0;
    int replaced = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        dialog->ReplaceAllButton()->click();
        QApplication::processEvents();
        replace = seconds(t);
        replaced = int(memo->Bytes().count("phaal"));
        sed = sedSeconds(file, home.path(), "s/(al)(pha)/\\2\\1/gI");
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
BENCHMARK(BM_RegexReplaceAllInBigFile)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// In 100 MiB: F3 from the top to the one match on the last line, and counting every one
// of five million matches (in the steps that keep the window answering), each against
// `grep -c` (and `grep -ci`, for the folding) of the same text in the same run.
void BM_FindAndCountIn100MiB(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    auto previous = ui::Dialogs::install(std::make_unique<AnswerAll>());
    const QString file = writeFile(home.path(), 5'000'000, "the needle\n");
    Window window(file);
    documents::eSyntaxMemo* memo = window.form.CurrentMemo();
    auto* marks = window.form.findChild<find::TMatchMarks*>();
    double find = 0, count = 0, grepFind = 0, grepFindI = 0, grepCount = 0, grepCountI = 0;
    qint64 counted = 0;
    for (auto _ : state) {
        memo->SelectRange(0, 0);
        memo->SetLastSearchText("needle");
        QElapsedTimer t;
        t.start();
        action(window.form, "FindNextAction")->trigger();
        find = seconds(t);
        if (memo->SelectedText() != "needle") state.SkipWithError("needle not found");
        memo->SelectRange(0, 0);
        t.restart();
        memo->SearchRange("alpha", editor::TSearchOptions{}, 0, 0, nullptr, nullptr);
        while (!marks->Counted()) QApplication::processEvents();
        count = seconds(t);
        counted = marks->Count();
        grepFind = runSeconds("grep", {"-c", "needle", file});
        grepFindI = runSeconds("grep", {"-ci", "needle", file});
        grepCount = runSeconds("grep", {"-c", "alpha", file});
        grepCountI = runSeconds("grep", {"-ci", "alpha", file});
        state.SetIterationTime(find + count);
    }
    state.counters["counted"] = double(counted);
    state.counters["ms_find"] = find * 1e3;
    state.counters["ms_count"] = count * 1e3;
    state.counters["ms_grep_c"] = grepCount * 1e3;
    state.counters["x_find_grep"] = find / grepFind;
    state.counters["x_find_grep_i"] = find / grepFindI;
    state.counters["x_count_grep"] = count / grepCount;
    state.counters["x_count_grep_i"] = count / grepCountI;
    ui::Dialogs::install(std::move(previous));
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_FindAndCountIn100MiB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Find in Files over a copy of /usr/include against `grep -rn` of the same word in the
// same run: the time, whether both found the same lines, and the longest the window
// went without answering meanwhile.
void BM_FindInFilesOverUsrInclude(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const QString copy = home.path() + "/include";
    QProcess::execute("cp", {"-r", "/usr/include", copy});
    TBenchWindow window;
    auto* files = window.form.findChild<find::TFindInFiles*>();
    find::TFindInFilesDialog& d = *files->Dialog();
    d.FindEdit()->setText("static");
    d.MatchCaseBox()->setChecked(true);
    d.FolderButton()->setChecked(true);
    d.FolderEdit()->setText(copy);
    d.FileNamesEdit()->setText("*");
    double search = 0, grep = 0, longestGap = 0;
    bool same = false;
    qint64 lines = 0;
    for (auto _ : state) {
        QElapsedTimer t, gap;
        t.start();
        gap.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, seconds(gap));
            gap.restart();
        });
        tick.start(5);
        files->Start(d, false);
        while (files->Search().Running()) {
            QApplication::processEvents();
            QThread::usleep(200);
        }
        search = seconds(t);
        tick.stop();
        QByteArray out;
        // Bytes as they are, as the search takes them: no locale makes a file binary.
        grep = runSeconds("env", {"LC_ALL=C", "grep", "-rn", "static", "."}, &out, copy);
        std::set<std::pair<QString, int>> ours, theirs;
        for (const find::TFileHit& hit : files->Results().Hits())
            ours.emplace(QDir(copy).relativeFilePath(hit.file), hit.line);
        for (const QByteArray& line : out.split('\n')) {
            const int first = line.indexOf(':');
            const int second = line.indexOf(':', first + 1);
            if (first > 2 && second > first)
                theirs.emplace(QString::fromUtf8(line.mid(2, first - 2)),
                               line.mid(first + 1, second - first - 1).toInt());
        }
        same = ours == theirs;
        lines = qint64(ours.size());
        if (!same)
            state.SkipWithError(QString("%1 lines found, grep found %2")
                                    .arg(ours.size())
                                    .arg(theirs.size())
                                    .toStdString()
                                    .c_str());
        state.SetIterationTime(search);
    }
    state.counters["lines"] = double(lines);
    state.counters["same_as_grep"] = same;
    state.counters["ms_search"] = search * 1e3;
    state.counters["ms_grep"] = grep * 1e3;
    state.counters["x_grep"] = search / grep;
    state.counters["ms_longest_gap"] = longestGap * 1e3;
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_FindInFilesOverUsrInclude)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
