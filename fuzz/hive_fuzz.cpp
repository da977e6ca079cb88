// Hive files: whatever the file holds, reading it never crashes; a file that reads is kept
// exactly through a change and a rewrite, and one that does not is moved aside. One that is
// no regular file, or far too large, is refused with its reason and left alone.
#include "FuzzSupport.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/RegistryHive.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
// What the hive reader takes at most.
constexpr qint64 kLimit = 4 * 1024 * 1024;

// Every key with its values, depth first.
void Snapshot(const platform::RegistryHive& hive, const QString& key, QStringList& out) {
    out << u'[' + key + u']';
    for (const QString& name : hive.ValueNames(key)) {
        const std::optional<platform::RegValue> value = hive.Value(key, name);
        if (!value) fuzz::Fail("a listed value does not read", key + u'\\' + name);
        out << name + u'=' + QString::number(value->type) + u':' +
                   QString::fromLatin1(value->data.toHex());
    }
    for (const QString& child : hive.SubKeyNames(key)) {
        const QString path = key.isEmpty() ? child : key + u'\\' + child;
        if (!hive.KeyExists(path)) fuzz::Fail("a listed key does not exist", path);
        Snapshot(hive, path, out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "fuzz_hive";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    fuzz::Home();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QString notice;
    platform::SetNoticeHandler([](const QString& text) { notice = text; });
    notice.clear();
    const QString path = fuzz::Home() + QStringLiteral("/fuzz.reg");
    const QString aside = path + QStringLiteral(".corrupt");
    const fuzz::Placed placed = fuzz::PlaceFile(path, fuzz::Bytes(data, size), kLimit);

    if (!placed.reason.isEmpty()) {
        // Not a hive at all: refused with its reason, reads empty, and is never replaced.
        platform::RegistryHive hive(path, kRoot);
        QStringList seen;
        Snapshot(hive, QString(), seen);
        if (notice != QStringLiteral("Unable to read %1: %2").arg(path, placed.reason))
            fuzz::Fail("a file that is not a hive was not refused", notice);
        if (seen != QStringList{QStringLiteral("[]")}) fuzz::Fail("a refused hive is not empty");
        hive.SetValue(QStringLiteral("Software\\Fuzz"), platform::RegValue::DWord("n", 7));
        bool thrown = false;
        try {
            hive.Flush();
        } catch (const platform::Error&) {
            thrown = true;
        }
        if (!thrown || !fuzz::StillPlaced(path, placed, kLimit))
            fuzz::Fail("a refused hive was written over", path);
        return 0;
    }

    QStringList before;
    {
        platform::RegistryHive hive(path, kRoot);
        Snapshot(hive, QString(), before);
        if (!notice.isEmpty()) {
            // Damaged: kept aside byte for byte, and the hive reads empty.
            if (QFile::exists(path) || fuzz::ReadFile(aside) != placed.bytes)
                fuzz::Fail("a damaged hive was not kept aside", notice);
            if (before != QStringList{QStringLiteral("[]")})
                fuzz::Fail("a damaged hive did not read empty", before.join(u'\n'));
            QFile::remove(aside);
            return 0;
        }
        if (!hive.SetValue(QStringLiteral("Software\\Fuzz"), platform::RegValue::DWord("n", 7)))
            fuzz::Fail("a plain value was refused");
        before.clear();
        Snapshot(hive, QString(), before);
        hive.Flush();
    }
    platform::RegistryHive again(path, kRoot);
    QStringList after;
    Snapshot(again, QString(), after);
    if (!notice.isEmpty()) fuzz::Fail("a rewritten hive does not read", notice);
    if (after != before)
        fuzz::Fail("a rewritten hive differs", before.join(u'\n') + "\n----\n" + after.join(u'\n'));
    return 0;
}
