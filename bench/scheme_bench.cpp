// Opening a 10 MiB C++ file in the C++ scheme and showing its last line coloured, with
// word wrap off and on (on, the file is over the wrap size limit and opens unwrapped),
// against reading the file. The same open in the whole window through the association
// list, against reading the file and against opening the same bytes uncoloured.
// Colouring a 10 MiB mail message: a screenful, against the same screenful of a message
// that holds no more; and all of it, against Scintilla's own C++ lexer over the same bytes.
#include "BenchWindow.h"
#include "Timing.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "editor/TSyntaxMemo.h"
#include "filetypes/Associations.h"
#include "filetypes/Lexers.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 kFileSize = 10ll * 1024 * 1024;

QString benchFile() {
    const QString path = QDir::tempPath() + "/scrivlet-bench-10MiB.cpp";
    if (QFileInfo(path).size() >= kFileSize) return path;
    const QByteArray unit =
        "// Sums the values of one row.\n"
        "static int rowTotal(const std::vector<int>& values, int count) {\n"
        "    int total = 0;  /* running sum */\n"
        "    for (int index = 0; index < count; ++index) total += values[index];\n"
        "    if (total > 0x7fff) std::puts(\"large total\\n\");\n"
        "    return total;\n"
        "}\n\n";
    QByteArray out;
    out.reserve(kFileSize + unit.size());
    while (out.size() < kFileSize) out += unit;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(out);
    return path;
}

// The reference of the opens: reading the file's bytes (the median of five).
double readSeconds(const QString& file) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.readAll().size() != f.size()) std::abort();
        runs.push_back(seconds(t));
    }
    return median(runs);
}

void BM_OpenCppAndShowLastLineColoured(benchmark::State& state) {
    const QString file = benchFile();
    const auto lexer = filetypes::CreateLexer(filetypes::skCpp);
    std::vector<double> runs;
    const double read = readSeconds(file);
    for (auto _ : state) {
        auto memo = std::make_unique<editor::TSyntaxMemo>();
        memo->SetOption(editor::smoWordWrap, state.range(0) != 0);
        memo->resize(900, 700);
        memo->show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        memo->SetHighlighter(lexer.get());
        memo->LoadFromFile(file);
        memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        memo->repaint();
        runs.push_back(seconds(t));
        state.SetIterationTime(runs.back());
        const long length = memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const long styled = memo->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        if (styled < length) state.SkipWithError("the last line was not coloured");
    }
    state.counters["open_ms"] = median(runs) * 1e3;
    state.counters["read_ms"] = read * 1e3;
    state.counters["x_read"] = median(runs) / read;
}
BENCHMARK(BM_OpenCppAndShowLastLineColoured)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("wrap")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

using B = QsciScintillaBase;

// Opening the 10 MiB C++ file in the window as a user does (the scheme comes from the
// association list), then Ctrl+End and the paint that shows its last line coloured.
// References from the same run: reading the file, and the same open and Ctrl+End of the
// same bytes under a name that no association colours. CPU time of the process beside
// the wall clock, as the machine may be shared.
void BM_OpenCppWithItsAssociation(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const QString file = benchFile();
    const QString plain = home.path() + QStringLiteral("/same-bytes.plain");
    if (!QFile::copy(file, plain)) std::abort();
    {
        filetypes::eTAssociations list;
        list.Add({".cpp  (C++)", ".cpp", "C++ source"});
        list.SaveAssociations();
    }
    TBenchWindow window;
    documents::TDocumentTabs& tabs = *window.form.Documents();

    struct TRun {
        double wall = 0, cpu = 0;
        bool coloured = false;
    };
    auto openToTheEnd = [&](const QString& path) {
        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        if (!tabs.OpenDocument(path)) std::abort();
        documents::eSyntaxMemo* memo = tabs.CurrentMemo();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(memo, &end);
        memo->repaint();
        TRun run{seconds(t), cpuSeconds() - cpu, false};
        run.coloured = memo->lexer() && memo->SendScintilla(B::SCI_GETENDSTYLED) >=
                                            memo->SendScintilla(B::SCI_GETLENGTH);
        memo->SetModified(false);
        tabs.DiscardDocument(memo);
        QApplication::processEvents();
        return run;
    };
    std::vector<double> walls, cpus, plainWalls, plainCpus;
    const double read = readSeconds(file);
    for (auto _ : state) {
        const TRun plainRun = openToTheEnd(plain);
        plainWalls.push_back(plainRun.wall);
        plainCpus.push_back(plainRun.cpu);
        const TRun run = openToTheEnd(file);
        if (!run.coloured) state.SkipWithError("the last line was not coloured");
        walls.push_back(run.wall);
        cpus.push_back(run.cpu);
        state.SetIterationTime(run.wall);
    }
    state.counters["open_ms"] = median(walls) * 1e3;
    state.counters["open_cpu_ms"] = median(cpus) * 1e3;
    state.counters["read_ms"] = read * 1e3;
    state.counters["x_read"] = median(walls) / read;
    state.counters["plain_open_cpu_ms"] = median(plainCpus) * 1e3;
    state.counters["x_plain_open"] = median(cpus) / median(plainCpus);
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_OpenCppWithItsAssociation)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

constexpr long kScreenful = 4000;

QByteArray mailMessage(qint64 size) {
    QByteArray text = "From: a@example.org\nSubject: big\n\n";
    const QByteArray body = "Some body text for the message, line after line.\n> a quote\n";
    text.reserve(size + body.size());
    while (text.size() < size) text += body;
    return text;
}

// Seconds that colouring text up to `end` takes in a fresh editor (-1: all of it).
template <typename Lexer>
double colourSeconds(const QByteArray& text, long end) {
    Lexer lexer;
    QsciScintilla editor;
    editor.setLexer(&lexer);
    editor.SendScintilla(B::SCI_SETTEXT, text.constData());
    QElapsedTimer t;
    t.start();
    editor.SendScintilla(B::SCI_COLOURISE, 0, end);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    const long styled = editor.SendScintilla(B::SCI_GETENDSTYLED);
    if (end < 0 ? styled < text.size() : styled < end) std::abort();
    return seconds;
}

// Only what is asked is styled: x_short_message stays near 1 however long the message.
void BM_EMailColouriseScreenful(benchmark::State& state) {
    const QByteArray text = mailMessage(kFileSize);
    const QByteArray shortText = text.left(kScreenful + 200);
    std::vector<double> reference;
    for (int i = 0; i < 21; ++i)
        reference.push_back(colourSeconds<filetypes::TEMailLexer>(shortText, kScreenful));
    std::vector<double> runs;
    for (auto _ : state) {
        runs.push_back(colourSeconds<filetypes::TEMailLexer>(text, kScreenful));
        state.SetIterationTime(runs.back());
    }
    state.counters["x_short_message"] = median(runs) / median(reference);
}
BENCHMARK(BM_EMailColouriseScreenful)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMicrosecond);

// The whole message in one pass, against Scintilla's C++ lexer over the same bytes.
void BM_EMailColouriseWhole(benchmark::State& state) {
    const QByteArray text = mailMessage(kFileSize);
    std::vector<double> reference;
    for (int i = 0; i < 3; ++i) reference.push_back(colourSeconds<QsciLexerCPP>(text, -1));
    std::vector<double> runs;
    for (auto _ : state) {
        runs.push_back(colourSeconds<filetypes::TEMailLexer>(text, -1));
        state.SetIterationTime(runs.back());
    }
    state.counters["x_cpp_lexer"] = median(runs) / median(reference);
}
BENCHMARK(BM_EMailColouriseWhole)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
