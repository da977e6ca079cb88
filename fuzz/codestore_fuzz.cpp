// Code-template and auto-replace files: any bytes read as a list of entries, and a list
// read from a file is written and read back as the same list. The file is written only for a
// change; one that is no regular file, or far too large, is refused and left alone.
#include "FuzzSupport.h"

#include "editor/CodeStore.h"
#include "platform/Error.h"

#include <QCoreApplication>

using editor::TCodeEntry;
using editor::TCodeStore;

namespace {

// The store as a file: read, left alone without a change, written with one.
void ThroughTheFile(const QByteArray& input) {
    const QString path = fuzz::Home() + QStringLiteral("/fuzz.ect");
    const fuzz::Placed placed = fuzz::PlaceFile(path, input, TCodeStore::MaxFileBytes);
    TCodeStore store;
    try {
        store.LoadFromFile(path);
    } catch (const platform::EFOpenError& e) {
        if (placed.reason.isEmpty() || !e.message().endsWith(placed.reason))
            fuzz::Fail("a file was refused, or for another reason", e.message());
        store.Entries().append({QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("t")});
        try {
            store.SaveToFile(path);
            fuzz::Fail("a refused file was written");
        } catch (const platform::EFCreateError&) {
        }
        if (!fuzz::StillPlaced(path, placed, TCodeStore::MaxFileBytes))
            fuzz::Fail("a refused file was touched", path);
        return;
    }
    if (!placed.reason.isEmpty()) fuzz::Fail("a file that should be refused was read", path);
    store.SaveToFile(path);
    if (!fuzz::StillPlaced(path, placed, TCodeStore::MaxFileBytes))
        fuzz::Fail("an unchanged list was written", path);
    store.Entries().append({QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("t")});
    const QList<TCodeEntry> written = store.Entries();
    store.SaveToFile(path);
    TCodeStore back;
    back.LoadFromFile(path);
    if (TCodeStore::Parse(TCodeStore::Serialize(written)) != back.Entries())
        fuzz::Fail("a changed list does not read back as written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "fuzz_codestore";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    fuzz::Home();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<TCodeEntry> entries = TCodeStore::Parse(fuzz::Bytes(data, size));
    // Writing keeps line breaks only as "\n".
    QList<TCodeEntry> expected = entries;
    for (TCodeEntry& e : expected)
        e.Text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QList<TCodeEntry> again = TCodeStore::Parse(TCodeStore::Serialize(entries));
    if (again != expected) {
        QString detail;
        for (const TCodeEntry& e : again)
            detail += e.Name + u'|' + e.Description + u'|' + e.Text + u'\n';
        fuzz::Fail("a list does not read back as written", detail);
    }
    TCodeStore store;
    store.Entries() = entries;
    for (const TCodeEntry& e : entries) {
        if (!store.Find(e.Name, Qt::CaseSensitive)) fuzz::Fail("an entry is not found", e.Name);
    }
    ThroughTheFile(fuzz::Bytes(data, size));
    return 0;
}
