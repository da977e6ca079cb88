// Spell-checking 1 MiB of correct English without dialogs, and underlining it as the
// user types, against `hunspell -l` on the same text in the same run; and the walker alone
// over 20 MiB.
#include "NullWindow.h"
#include "Timing.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "features/spelling/AddictSpell.h"
#include "features/spelling/LiveSpelling.h"
#include "features/spelling/SyntaxMemoSpellParser.h"
#include "settings/Settings.h"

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

// `hunspell -l` of a file: its median time over three runs and how many words it lists.
bool hunspellList(benchmark::State& state, const QString& file, double& time, int& misspelled) {
    std::vector<double> reference;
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
            return false;
        }
    }
    time = median(reference);
    return true;
}

QString writeText(const QString& name, const QByteArray& text) {
    const QString file = QDir::tempPath() + '/' + name;
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    return file;
}

void BM_SpellCheck1MiB(benchmark::State& state) {
    const QString file = writeText("scrivlet-bench-spell.txt", englishText(1 << 20));
    double reference = 0;
    int misspelled = 0;
    if (!hunspellList(state, file, reference, misspelled)) return;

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
    state.counters["hunspell_s"] = reference;
    state.counters["x_hunspell"] = check / reference;
    state.counters["stops"] = stops;
    QFile::remove(file);
}
BENCHMARK(BM_SpellCheck1MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Underlining a whole 1 MiB document as the user types would (the dictionary loaded, the
// visible part, then the worker through the rest), against `hunspell -l`. The words come
// at random from the whole dictionary, so that the text does not repeat a few words.
void BM_Underline1MiB(benchmark::State& state) {
    QByteArray text = englishText(1 << 20);
    // Some misspellings to underline: every 50th word loses its second letter.
    int words = 0;
    for (qsizetype i = 1; i + 3 < text.size(); ++i) {
        if ((text[i - 1] == ' ' || text[i - 1] == '\n') && ++words % 50 == 0 &&
            QChar(text[i + 2]).isLetter())
            text.remove(i + 1, 1);
    }
    const QString file = writeText("scrivlet-bench-underline.txt", text);
    double reference = 0;
    int misspelled = 0;
    if (!hunspellList(state, file, reference, misspelled)) return;

    NullWindow window;
    settings::TSettings settings;
    std::vector<double> runs;
    size_t underlined = 0;
    for (auto _ : state) {
        documents::TDocumentTabs tabs(&window, &settings);
        tabs.OpenDocument(file);
        documents::eSyntaxMemo& memo = *tabs.CurrentMemo();
        QElapsedTimer t;
        t.start();
        spelling::TAddictSpell checker;
        spelling::TLiveSpelling live(checker, tabs, [&] {
            checker.LoadConfiguration();
            return checker.HasMainDictionary();
        });
        live.CheckNow(memo);
        runs.push_back(seconds(t));
        state.SetIterationTime(runs.back());
        underlined = live.Underlined(memo).size();
    }
    if (underlined == 0 || int(underlined) > misspelled)
        state.SkipWithError("the underlines and hunspell disagree");
    state.counters["underline_s"] = median(runs);
    state.counters["hunspell_s"] = reference;
    state.counters["x_hunspell"] = median(runs) / reference;
    state.counters["underlined"] = double(underlined);
    state.counters["hunspell_words"] = misspelled;
    QFile::remove(file);
}
BENCHMARK(BM_Underline1MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
