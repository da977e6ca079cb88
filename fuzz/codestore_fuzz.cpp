// Code-template and auto-replace files: any bytes read as a list of entries, and a list
// read from a file is written and read back as the same list.
#include "FuzzSupport.h"

#include "editor/CodeStore.h"

using editor::TCodeEntry;
using editor::TCodeStore;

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
    return 0;
}
