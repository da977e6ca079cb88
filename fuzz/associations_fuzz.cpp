// The file-type association values: any stored values load without a crash, and what
// loads is saved and loads again as the same records.
// Input: one value a line, "name=text" for a string; "!tname=bytes" stores the bytes raw
// with the type t & 15 (a value of another program, or a damaged one).
#include "FuzzSupport.h"

#include "filetypes/Associations.h"
#include "platform/RegistryHive.h"
#include "settings/eRegistry.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <tuple>

namespace {

using Record = std::tuple<QString, QString, QString>;

QList<Record> Load() {
    filetypes::eTAssociations list;
    list.LoadAssociations();
    QList<Record> records;
    for (int i = 0; i < list.Count(); ++i) {
        const filetypes::eTAssociation& a = list.Items(i);
        // Names that differ only in case are saved as one value.
        records.append({a.EditAs.toCaseFolded(), a.Extension, a.Description});
    }
    std::sort(records.begin(), records.end());
    return records;
}

QString Describe(const QList<Record>& records) {
    QString out;
    for (const auto& [editAs, ext, description] : records)
        out += editAs + u'|' + ext + u'|' + description + u'\n';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "fuzz_associations";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    fuzz::Home();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::RegistryHive& hive = platform::RegistryHive::CurrentUser();
    const QString key = filetypes::AssociationsKey();
    hive.DeleteKey(key);
    hive.CreateKey(key);
    for (const QByteArray& line : fuzz::Bytes(data, size).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        platform::RegValue value;
        if (line.startsWith('!') && eq >= 2) {
            value = {QString::fromUtf8(line.mid(2, eq - 2)), quint32(line[1] & 15),
                     line.mid(eq + 1)};
        } else {
            value = platform::RegValue::String(QString::fromUtf8(line.left(eq)),
                                               QString::fromUtf8(line.mid(eq + 1)));
        }
        hive.SetValue(key, value);  // a name the hive cannot hold is refused: not stored
    }

    const QList<Record> loaded = Load();
    {
        filetypes::eTAssociations list;
        list.LoadAssociations();
        try {
            list.SaveAssociations();
        } catch (const settings::ERegistryException& e) {
            fuzz::Fail("associations that loaded cannot be saved", e.message());
        }
        if (list.Count() != 0) fuzz::Fail("saving left records in the list");
    }
    const QList<Record> again = Load();
    if (again != loaded)
        fuzz::Fail("saved associations load differently",
                   Describe(loaded) + "----\n" + Describe(again));
    return 0;
}
