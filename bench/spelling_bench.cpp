// Spell-checking 1 MiB of correct English without dialogs, against `hunspell -l` on the
// same text in the same run; and the walker alone over 20 MiB.
#include "Timing.h"
#include "documents/eSyntaxMemo.h"
#include "features/spelling/AddictSpell.h"
#include "features/spelling/SyntaxMemoSpellParser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <time.h>
#include <algorithm>
#include <random>
#include <vector>

namespace {

// Lines of plain dictionary words (the stems, which the dictionary takes as they are).
QByteArray englishText(qint64 size) {
    QFile dic("/usr/share/hunspell/en_US.dic");
    if (!dic.open(QIODevice::ReadOnly)) return {};
    static const QRegularExpression plain("^([a-z]{2,12})(/[A-Zbmp]*)?$");
    QList<QByteArray> words;
    for (const QByteArray& line : dic.readAll().split('\n')) {
        const auto match = plain.match(QString::fromUtf8(line));
        if (match.hasMatch()) words << match.captured(1).toUtf8();
    }
    std::mt19937 random(7);
    QByteArray text;
    text.reserve(size + 100);
    int column = 0;
    while (text.size() < size) {
        const QByteArray& word = words[int(random() % words.size())];
        if (column + word.size() > 72) {
            text += '\n';
            column = 0;
        } else if (column) {
            text += ' ';
            ++column;
        }
        text += word;
        column += int(word.size());
    }
    text += '\n';
    return text;
}

void BM_SpellCheck1MiB(benchmark::State& state) {
    const QByteArray text = englishText(1 << 20);
    const QString file = QDir::tempPath() + "/scrivlet-bench-spell.txt";
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    out.close();

    std::vector<double> reference;
    int misspelled = 0;
    for (int i = 0; i < 3; ++i) {
        QProcess hunspell;
        hunspell.setStandardInputFile(file);
        QElapsedTimer t;
        t.start();
        hunspell.start("hunspell", {"-d", "/usr/share/hunspell/en_US", "-l"});
        hunspell.waitForFinished(-1);
        reference.push_back(seconds(t));
        misspelled = int(hunspell.readAllStandardOutput().count('\n'));
        if (hunspell.exitStatus() != QProcess::NormalExit || hunspell.exitCode() != 0) {
            state.SkipWithError("hunspell -l did not run (package hunspell)");
            return;
        }
    }

    documents::eSyntaxMemo memo(nullptr);
    memo.LoadFromFile(file);
    std::vector<double> runs;
    int stops = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        spelling::TAddictSpell checker;  // the dictionary is loaded as hunspell loads it
        checker.LoadConfiguration();
        spelling::TSpellCheck check(checker,
                                    std::make_unique<spelling::TSyntaxMemoSpellParser>(&memo));
        stops = 0;
        // Every stop is answered with Ignore; repeated words are not hunspell's business.
        while (check.Next()) stops += check.Kind() == spelling::TSpellCheck::NotFound;
        runs.push_back(seconds(t));
        state.SetIterationTime(runs.back());
    }
    if (stops != misspelled) state.SkipWithError("the checker and hunspell disagree");
    const double check = median(runs);
    state.counters["check_s"] = check;
    state.counters["hunspell_s"] = median(reference);
    state.counters["x_hunspell"] = check / median(reference);
    state.counters["stops"] = stops;
    QFile::remove(file);
}
BENCHMARK(BM_SpellCheck1MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Walker20MiB(benchmark::State& state) {
    const QByteArray text = englishText(20 << 20);
    const QString file = QDir::tempPath() + "/scrivlet-bench-walk.txt";
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    out.close();
    documents::eSyntaxMemo memo(nullptr);
    memo.LoadFromFile(file);
    QFile::remove(file);
    const QString chars = spelling::TAddictSpell::LetterChars();
    std::vector<double> runs;
    std::vector<double> cpu;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpuStart = cpuSeconds();
        spelling::TSyntaxMemoSpellParser parser(&memo);
        parser.SetWordChars(chars);
        QString word;
        qint64 words = 0;
        for (parser.GetNextWord(word); !parser.AtEnd; parser.GetNextWord(word)) ++words;
        runs.push_back(seconds(t));
        cpu.push_back(cpuSeconds() - cpuStart);
        state.SetIterationTime(runs.back());
        benchmark::DoNotOptimize(words);
    }
    state.counters["MiB_per_s"] = double(text.size()) / (1 << 20) / median(runs);
    state.counters["MiB_per_cpu_s"] = double(text.size()) / (1 << 20) / median(cpu);
}
BENCHMARK(BM_Walker20MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
