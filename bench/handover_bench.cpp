// A second start of the real program handing a file to the running one, measured from
// the start of the second process to its end, against starting /bin/true the same way in
// the same run (each hand-over paired with a start of /bin/true).
#include "Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <vector>

namespace {

void BM_SecondStartHandsOver(benchmark::State& state) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SCRIVLET_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString doc = home.path() + "/doc.txt";
    QFile f(doc);
    f.open(QIODevice::WriteOnly);
    f.write("text\n");
    f.close();

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(SCRIVLET_BINARY, {});
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(home.path() + "/run/scrivletOpenDoc") && waited.elapsed() < 20000)
        QThread::msleep(10);
    // Seconds from the start of a process to its end.
    auto run = [&](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        process.start(program, arguments);
        process.waitForFinished(10000);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            state.SkipWithError("a start failed");
        return seconds(t);
    };
    std::vector<double> handovers, trues;
    for (auto _ : state) {
        for (int i = 0; i < 15; ++i) {
            handovers.push_back(run(SCRIVLET_BINARY, {doc}));
            trues.push_back(run(QStringLiteral("/bin/true"), {}));
        }
        state.SetIterationTime(median(handovers));
    }
    ::kill(pid_t(first.processId()), SIGTERM);
    first.waitForFinished(10000);
    state.counters["handover_ms"] = median(handovers) * 1e3;
    state.counters["true_ms"] = median(trues) * 1e3;
    state.counters["x_true"] = median(handovers) / median(trues);
}
BENCHMARK(BM_SecondStartHandsOver)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
