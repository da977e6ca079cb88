// Profile (INI) files: whatever the file holds, reading never crashes, and a change keeps
// every other value as it read before, on disk as in the cache. One that is no regular file,
// or far too large, reads empty and is never written over.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// What the profile reader takes at most.
constexpr qint64 kLimit = 16 * 1024 * 1024;

// Every section with its keys and values. A file read within the clock's last tick is read
// again on each call, so the other readings are tried only on a settled file (thorough).
QStringList Snapshot(const platform::IniFile& ini, bool thorough = false) {
    QStringList out;
    for (const QString& section : ini.ReadSections()) {
        out << u'[' + section + u']';
        for (const QString& key : ini.ReadSection(section)) {
            const QString value = ini.ReadString(section, key, QStringLiteral("\x01"));
            if (thorough) {
                if (!ini.ValueExists(section, key)) fuzz::Fail("a listed key does not exist", key);
                int number = 0;
                const bool isNumber = platform::IniFile::ParseInteger(value, &number);
                if (isNumber && ini.ReadInteger(section, key, number + 1) != number)
                    fuzz::Fail("a number reads differently", value);
                ini.ReadBool(section, key, false);
            }
            out << key + u'=' + value;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "fuzz_ini";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    fuzz::Home();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::Home() + QStringLiteral("/fuzz.ini");
    const QString copy = fuzz::Home() + QStringLiteral("/copy.ini");
    // The first byte picks how section names compare.
    const auto names = size > 0 && data[0] & 1 ? platform::IniFile::SectionNames::Exact
                                               : platform::IniFile::SectionNames::Folded;
    const fuzz::Placed placed = fuzz::PlaceFile(path, fuzz::Bytes(data, size), kLimit);
    platform::IniFile ini(path, names);
    if (!placed.reason.isEmpty()) {
        // Not a profile one may read: reads empty and is never written over.
        if (!Snapshot(ini, true).isEmpty()) fuzz::Fail("a refused file is not empty");
        bool thrown = false;
        try {
            ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("FuzzKey"), QStringLiteral("v"));
        } catch (const platform::IniWriteError&) {
            thrown = true;
        }
        if (!thrown || !fuzz::StillPlaced(path, placed, kLimit))
            fuzz::Fail("a refused file was written over", path);
        return 0;
    }
    const QStringList before = Snapshot(ini, true);

    // A new key in the file's first section (or a new one) and a rewrite of the file.
    const QStringList sections = ini.ReadSections();
    const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
    const QString key = QStringLiteral("FuzzKey");
    const bool existed = ini.ValueExists(section, key);
    try {
        ini.WriteString(section, key, QStringLiteral("fuzz value"));
    } catch (const platform::IniWriteError& e) {
        fuzz::Fail("the file cannot be rewritten", e.message());
    } catch (const platform::Error&) {
        return 0;  // a section name that no line can hold (a carriage return inside)
    }
    if (ini.ReadString(section, key, {}) != QStringLiteral("fuzz value"))
        fuzz::Fail("a written value does not read back");
    const QStringList cached = Snapshot(ini);

    fuzz::WriteFile(copy, fuzz::ReadFile(path));
    const platform::IniFile reread(copy, names);
    const QStringList onDisk = Snapshot(reread, true);
    if (onDisk != cached)
        fuzz::Fail("the file reads differently from the cache",
                   cached.join(u'\n') + "\n----\n" + onDisk.join(u'\n'));

    // Apart from the written key, nothing changed.
    if (!existed) {
        QStringList expected = cached;
        expected.removeOne(key + QStringLiteral("=fuzz value"));
        if (sections.isEmpty()) expected.removeOne(QStringLiteral("[Fuzz]"));
        if (expected != before)
            fuzz::Fail("a change altered other values",
                       before.join(u'\n') + "\n----\n" + expected.join(u'\n'));
    }
    return 0;
}
