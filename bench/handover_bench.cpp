// A second start of the real program handing a file to the running one, measured from
// the start of the second process to its end.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>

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
    for (auto _ : state) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(SCRIVLET_BINARY, {doc});
        second.waitForFinished(10000);
        if (second.exitCode() != 0) state.SkipWithError("the second start failed");
    }
    ::kill(pid_t(first.processId()), SIGTERM);
    first.waitForFinished(10000);
}
// The median of the repetitions is the figure to read.
BENCHMARK(BM_SecondStartHandsOver)->Repetitions(9)->Iterations(1)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
