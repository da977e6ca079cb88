#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark that needs widgets: an offscreen QApplication around Google
// Benchmark's own run.
#define SCRIVLET_WIDGET_BENCHMARK_MAIN()                    \
    int main(int argc, char** argv) {                       \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) \
            qputenv("QT_QPA_PLATFORM", "offscreen");        \
        QApplication app(argc, argv);                       \
        benchmark::Initialize(&argc, argv);                 \
        benchmark::RunSpecifiedBenchmarks();                \
        benchmark::Shutdown();                              \
        return 0;                                           \
    }
