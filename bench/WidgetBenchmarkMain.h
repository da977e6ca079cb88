#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The main of a benchmark that needs widgets: an offscreen QApplication around Google
// Benchmark's own run. The desktop's folders are its own, so that the desktop entries and
// file types the window registers never reach the user's desktop.
#define SCRIVLET_WIDGET_BENCHMARK_MAIN()                                           \
    int main(int argc, char** argv) {                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                               \
        QTemporaryDir desktop;                                                     \
        qputenv("XDG_DATA_HOME", QFile::encodeName(desktop.path() + "/data"));     \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(desktop.path() + "/config")); \
        QApplication app(argc, argv);                                              \
        benchmark::Initialize(&argc, argv);                                        \
        benchmark::RunSpecifiedBenchmarks();                                       \
        benchmark::Shutdown();                                                     \
        return 0;                                                                  \
    }
