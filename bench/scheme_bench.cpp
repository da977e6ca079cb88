// Opening a 10 MiB C++ file in the C++ scheme and showing its last line coloured, with
// word wrap off and on (on, the file is over the wrap size limit and opens unwrapped).
#include "editor/TSyntaxMemo.h"
#include "filetypes/Lexers.h"

#include <Qsci/qscilexer.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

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

void BM_OpenCppAndShowLastLineColoured(benchmark::State& state) {
    const QString file = benchFile();
    const auto lexer = filetypes::CreateLexer(filetypes::skCpp);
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
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        const long length = memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const long styled = memo->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        if (styled < length) state.SkipWithError("the last line was not coloured");
    }
}
BENCHMARK(BM_OpenCppAndShowLastLineColoured)->Arg(0)->Arg(1)->ArgName("wrap")->UseManualTime()
    ->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
