// Copy to Scrapbook of a 1 MiB selection with its preview painted, against writing the
// same megabyte atomically; and the scrapbook page reading a scrapbook.ini of 10 000
// scrapbooks, against the file's parse alone.
#include "NullWindow.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/scrapbook/ScrapWidgets.h"
#include "features/scrapbook/ScrapbookCommands.h"
#include "features/scrapbook/ScrapbookPage.h"
#include "features/scrapbook/ScrapbookView.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "WidgetBenchmarkMain.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Converts the steady clock's duration to milliseconds as a double, so that runs shorter than a
// millisecond still add their fractions to the totals.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A 1 MiB text of 80-column lines, with a capital U so that it takes the escaped form.
QString megabyte() {
    QString line = QStringLiteral("Up to eighty columns of text in a line of the selection ");
    // Each line is padded with x to 79 characters and then gets its newline, so it is 80 long. The
    // loop runs until the text reaches 1 << 20 = 1 048 576 characters, which takes 13 108 lines,
    // or 1 048 640 characters.
    line = line.leftJustified(79, u'x') + u'\n';
    QString text;
    while (text.size() < (1 << 20)) text += line;
    return text;
}

void BM_CopyToScrapbook(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    NullWindow window;
    settings::TSettings settings;
    ui::TActionRegistry registry;
    documents::TDocumentTabs tabs(&window, &settings);
    scrapbook::TScrapbookCommands commands(
        documents::TFeatureContext{registry, tabs, window, settings}, nullptr);
    commands.Page()->resize(250, 600);
    QImage canvas(250, 600, QImage::Format_ARGB32);
    tabs.NewDocument();
    documents::eSyntaxMemo* memo = tabs.CurrentMemo();
    const QString text = megabyte();
    memo->InsertTextAtCaret(text);
    const QByteArray bytes = text.toUtf8();
    const QString reference = home.path() + QStringLiteral("/reference.txt");

    double total = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this file, a round does not start with the scrapbooks that the previous round's
        // copy wrote.
        QFile::remove(platform::Paths::ProgramFolder() + QStringLiteral("scrapbook.ini"));
        commands.View().Refresh();
        // The whole of the memo is selected, and that is what the copy takes.
        memo->SelectRange(0, memo->length());
        // The reference write runs while timing is paused, so it stays out of the benchmark's own
        // time and goes only into referenceTotal.
        auto start = Clock::now();
        if (!platform::WriteFileAtomically(reference, bytes)) std::abort();
        referenceTotal += msSince(start);
        state.ResumeTiming();

        start = Clock::now();
        commands.CopytoSBActionExecute();
        // Rendering the preview into the offscreen canvas makes the cost of showing the copied
        // text count along with the copy.
        commands.Page()->SBTextView->render(&canvas);
        const double ms = msSince(start);
        total += ms;
        // SetIterationTime takes seconds, so the milliseconds are divided by 1000.
        state.SetIterationTime(ms / 1000);
    }
    // The preview has to hold the whole text, and the run aborts if it does not.
    if (commands.View().GetPreviewText() != text) std::abort();
    state.counters["ms"] = total / double(state.iterations());
    // Both totals cover the same iterations, so this ratio of sums is also the ratio of the means.
    state.counters["x_atomic_write"] = total / referenceTotal;
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_CopyToScrapbook)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadScrapbooks(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("SCRIVLET_HOME", home.path().toUtf8());
    const int books = int(state.range(0));
    const QString path = platform::Paths::ProgramFolder() + QStringLiteral("scrapbook.ini");
    NullWindow window;
    settings::TSettings settings;
    ui::TActionRegistry registry;
    documents::TDocumentTabs tabs(&window, &settings);
    scrapbook::TScrapbookCommands commands(
        documents::TFeatureContext{registry, tabs, window, settings}, nullptr);

    double total = 0;
    double referenceTotal = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new file each round, so that neither run finds it parsed already.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        // The round number goes into each section name, so no round writes the same names as an
        // earlier one.
        for (int i = 0; i < books; ++i)
            file.write(QStringLiteral("[Book %1 %2]\nItem0=Dear Sir,UUThank you.U\n"
                                      "Item1=See the attached file.U\n")
                           .arg(round)
                           .arg(i)
                           .toUtf8());
        file.close();
        auto start = Clock::now();
        // The reference parse has to find exactly the written books before the final section is
        // added.
        if (platform::IniFile(path).ReadSections().size() != books) std::abort();
        referenceTotal += msSince(start);
        // The [Last] section is appended after the reference parse, so the timed load reads one
        // section more: 10 001 for 10 000 books.
        file.open(QIODevice::Append);
        file.write("[Last]\nItem0=U\n");
        file.close();
        ++round;
        state.ResumeTiming();

        start = Clock::now();
        commands.View().LoadFile(path);
        const double ms = msSince(start);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    // The mean over the iterations that Google Benchmark chose, since no fixed count is set.
    state.counters["ms"] = total / double(state.iterations());
    state.counters["x_parse_only"] = total / referenceTotal;
    qunsetenv("SCRIVLET_HOME");
}
BENCHMARK(BM_LoadScrapbooks)
    ->Arg(10000)
    ->ArgName("scrapbooks")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

SCRIVLET_WIDGET_BENCHMARK_MAIN()
