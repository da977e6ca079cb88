// What the settings readers cost for a file of a given size at its worst: time and memory
// (peak and kept) per byte of the file, for the shapes that make the most of each byte.
// Each case runs in a child process of its own so that its peak memory is its own.
//   settings_cost_bench [MIB=1]
#include "Memory.h"
#include "platform/IniFile.h"
#include "platform/RegistryHive.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

// Repeats the line, with its number in place of "#", to the size.
QByteArray fill(const QByteArray& head, const QByteArray& line, qint64 bytes) {
    QByteArray out = head;
    out.reserve(bytes + line.size() + 16);
    for (qint64 i = 0; out.size() < bytes; ++i) {
        QByteArray l = line;
        out += l.replace("#", QByteArray::number(i));
    }
    return out;
}

struct Case {
    const char* name;
    QByteArray bytes;
    std::function<qint64(const QString&)> read;  // reads the file, returns what it found
};

void measure(const Case& c, const QString& folder) {
    const QString path = folder + "/" + c.name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(c.bytes) != c.bytes.size()) return;
    file.close();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const long before = statusKiB("VmRSS:");
        // Processor time: on a busy machine the wall clock says more of the load than of us.
        const std::clock_t started = std::clock();
        const qint64 found = c.read(path);
        const double ns = double(std::clock() - started) * 1e9 / CLOCKS_PER_SEC;
        const long peak = statusKiB("VmHWM:") - before;
        const long kept = statusKiB("VmRSS:") - before;
        const double size = double(c.bytes.size());
        std::printf(
            "%-26s %8.1f MiB  %9lld found  %7.1f ms cpu  %6.1f ns/byte  peak %6.1f x  kept %6.1f "
            "x\n",
            c.name, size / (1 << 20), qlonglong(found), ns / 1e6, ns / size, peak * 1024.0 / size,
            kept * 1024.0 / size);
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) std::printf("%-26s ended by signal %d\n", c.name, WTERMSIG(status));
}

qint64 hiveKeys(const QString& path) {
    platform::RegistryHive hive(path, QStringLiteral("HKEY_CURRENT_USER"));
    return hive.SubKeyNames(QString()).size() + hive.ValueNames(QString()).size();
}

qint64 iniSections(const QString& path) {
    platform::IniFile ini(path);
    qint64 n = 0;
    for (const auto& [section, keys] : ini.ReadAllSections()) n += 1 + keys.size();
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A size in MiB, else 1 (scripts/bench.sh passes Google Benchmark's flags to every one).
    bool given = false;
    const double mib = argc > 1 ? QByteArray(argv[1]).toDouble(&given) : 0;
    const qint64 bytes = qint64((given && mib > 0 ? mib : 1) * (1 << 20));
    QTemporaryDir folder;
    const QByteArray reg = "REGEDIT4\n\n";
    QByteArray deep = "[HKEY_CURRENT_USER\\#";
    for (int i = 0; i < 500; ++i) deep += "\\a";
    deep += "]\n";
    const std::vector<Case> cases = {
        {"hive: sibling keys", fill(reg, "[HKEY_CURRENT_USER\\#]\n", bytes), hiveKeys},
        {"hive: nested keys", fill(reg, deep, bytes), hiveKeys},
        {"hive: values", fill(reg + "[HKEY_CURRENT_USER]\n", "\"#\"=\"\"\n", bytes), hiveKeys},
        {"hive: empty lines", fill(reg, "\n", bytes), hiveKeys},
        {"ini: sections", fill({}, "[#]\n", bytes), iniSections},
        {"ini: keys", fill("[s]\n", "#=\n", bytes), iniSections},
        {"ini: empty lines", fill("[s]\n", "\n", bytes), iniSections},
    };
    for (const Case& c : cases) measure(c, folder.path());
    return 0;
}
