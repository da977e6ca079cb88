// The INI layer on a todo.ini that has seen 10 000 files: the first parse, the lookups
// that every file open makes once the file is cached, and one write. And a registry hive
// with one huge line, sound or damaged. Each reports its time against reading the same
// bytes from disk, measured in the same run.
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/RegistryHive.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <chrono>

namespace {

constexpr int kSections = 10000;

QString sectionName(int i) {
    return QStringLiteral("/home/ann/projects/src/folder%1/file%2.cpp").arg(i % 97).arg(i);
}

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.path() + "/todo.ini";
    double readBytesNs = 0;  // the reference: reading the file's bytes

    Fixture() {
        QByteArray text;
        for (int i = 0; i < kSections; ++i) {
            text += '[' + sectionName(i).toUtf8() + "]\n";
            text += "Check the links of page " + QByteArray::number(i) + "=0\n";
            text += "Write the summary=0\n";
            text += "Ask Bob about the =-sign handling=0\n";
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) std::abort();
        f.close();
        age(0);
        auto readBytes = [&] {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly)) std::abort();
            benchmark::DoNotOptimize(in.readAll());
        };
        for (int i = 0; i < 10; ++i) readBytes();  // warm the page cache
        constexpr int runs = 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) readBytes();
        readBytesNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count()) /
                      runs;
    }

    // Gives the file an old, distinct time stamp: the cache sees a changed, settled file.
    void age(int n) const {
        const timespec times[2] = {{1'000'000'000 + n, 0}, {1'000'000'000 + n, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

template <typename Body, typename Prepare = void (*)()>
void timed(
    benchmark::State& state, Body body, Prepare prepare = [] {}) {
    double total = 0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        total += double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
        state.SetIterationTime(
            std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count());
    }
    const double perCall = total / double(state.iterations());
    state.counters["us"] = perCall / 1000;
    state.counters["x_read_bytes"] = perCall / fixture().readBytesNs;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const Fixture& f = fixture();
    timed(state, [&] {
        QFile in(f.path);
        if (!in.open(QIODevice::ReadOnly)) std::abort();
        benchmark::DoNotOptimize(in.readAll());
    });
}

void BM_FirstParse(benchmark::State& state) {
    const Fixture& f = fixture();
    int n = 0;
    timed(
        state,
        [&] {
            platform::IniFile ini(f.path);
            benchmark::DoNotOptimize(ini.SectionExists(sectionName(1)));
        },
        [&] { f.age(++n); });
}

// What opening a file costs: a new IniFile, then the section's keys and their flags.
void BM_LoadTodoItemsCached(benchmark::State& state) {
    Fixture& f = fixture();
    f.age(-1);
    { platform::IniFile(f.path).ReadSections(); }
    const QString name = sectionName(kSections / 2);
    timed(state, [&] {
        platform::IniFile ini(f.path);
        if (!ini.SectionExists(name)) std::abort();
        for (const QString& key : ini.ReadSection(name))
            benchmark::DoNotOptimize(ini.ReadBool(name, key, false));
    });
}

void BM_ReadSectionCached(benchmark::State& state) {
    Fixture& f = fixture();
    f.age(-2);
    { platform::IniFile(f.path).ReadSections(); }
    const QString name = sectionName(kSections - 1);
    timed(state, [&] {
        platform::IniFile ini(f.path);
        benchmark::DoNotOptimize(ini.ReadSection(name));
    });
}

// What a save costs: the section replaced in one batch, the whole file written and synced.
void BM_SaveTodoItems(benchmark::State& state) {
    Fixture& f = fixture();
    int n = 0;
    const QString name = sectionName(7);
    timed(state, [&] {
        platform::IniFile ini(f.path);
        platform::IniFile::Batch batch(ini);
        ini.EraseSection(name);
        ini.WriteBool(name, "Note " + QString::number(++n), false);
        batch.Commit();
    });
}

// Reading a hive whose one line is 1 or 10 MiB long: the work grows with the line and no
// faster, so x_read_bytes is about the same at both sizes.
void BM_HiveHugeLine(benchmark::State& state) {
    const QByteArray header = "Windows Registry Editor Version 5.00\n";
    const QByteArray huge(state.range(1) * 1024 * 1024, 'a');
    const QByteArray cases[] = {
        header + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"" + huge + "\"\n",
        header + "[HKEY_CURRENT_USER\\A]\n" + huge + "\n",
        header + "[HKEY_CURRENT_USER\\" + QByteArray(huge).replace("aa", "a\\") + "]\n",
        header + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:" + QByteArray(huge).replace("aaa", "0a,") +
            "0g\n",
    };
    const QByteArray& bytes = cases[state.range(0)];
    QTemporaryDir dir;
    const QString path = dir.path() + "/user.reg";
    const auto write = [&] {
        QFile::remove(path + ".corrupt");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
    };
    write();
    double readBytesNs = 1e18;  // the fastest of a few reads, from the page cache
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) std::abort();
        benchmark::DoNotOptimize(in.readAll());
        const auto elapsed = std::chrono::steady_clock::now() - start;
        readBytesNs =
            std::min(readBytesNs,
                     double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
    }
    platform::SetNoticeHandler([](const QString&) {});  // a damaged file is expected here
    double total = 0;
    for (auto _ : state) {
        write();
        const auto start = std::chrono::steady_clock::now();
        platform::RegistryHive hive(path, "HKEY_CURRENT_USER");
        const QStringList keys = hive.SubKeyNames("");
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (keys.size() != (state.range(0) == 0 ? 1 : 0)) state.SkipWithError("wrong keys");
        total += double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
        state.SetIterationTime(
            std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count());
    }
    platform::SetNoticeHandler({});
    const double perCall = total / double(state.iterations());
    state.counters["ms"] = perCall / 1e6;
    state.counters["x_read_bytes"] = perCall / readBytesNs;
}

}  // namespace

BENCHMARK(BM_ReadFileBytes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstParse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTodoItemsCached)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSectionCached)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTodoItems)->UseManualTime()->Unit(benchmark::kMillisecond);
// Case 0 sound; damaged by 1 an unrecognised line, 2 a key name, 3 a hex byte, at its end.
BENCHMARK(BM_HiveHugeLine)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 3}})
    ->ArgNames({"case", "MiB"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
