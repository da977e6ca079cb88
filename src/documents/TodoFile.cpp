#include "documents/TodoFile.h"

#include "documents/eSyntaxMemo.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/Paths.h"

namespace documents {
namespace {

// A note is a key with the value "0"; texts a key cannot hold as they are, and notes
// that repeat an earlier one, are stored encoded (IniKeys).

// Sections name files, and two names that differ only in case are two files.
platform::IniFile todoIni() {
    return platform::IniFile(platform::Paths::ProgramFolder() + QStringLiteral("todo.ini"),
                             platform::IniFile::SectionNames::Exact);
}

// A section name the profile file cannot hold: such a file keeps no notes.
bool storable(const QString& fileName) {
    return !fileName.isEmpty() && !fileName.contains(u'\n') && !fileName.contains(u'\r');
}

}  // namespace

void LoadTodoItems(eSyntaxMemo* document) {
    if (!document || !storable(document->FileName)) return;
    const platform::IniFile ini = todoIni();
    const QString& section = document->FileName;
    // One section is looked up, not the whole list: the file holds every file ever opened.
    const QStringList keys = ini.ReadSection(section);
    QList<ToDoListItem>& list = document->TodoList();
    for (const QString& key : keys)
        list.append(
            ToDoListItem{platform::IniKeys::Decode(key), ini.ReadBool(section, key, false)});
}

void SaveTodoItems(eSyntaxMemo* document) {
    if (!document || !storable(document->FileName)) return;
    platform::IniFile ini = todoIni();
    const QString& section = document->FileName;
    platform::IniFile::Batch batch(ini);
    ini.EraseSection(section);
    if (document->HasTodoList()) {
        platform::IniKeys keys;
        for (const ToDoListItem& item : document->TodoList()) {
            const QString key = keys.KeyFor(item.Text);
            ini.WriteBool(section, key, false);
        }
    }
    batch.Commit();
}

}  // namespace documents
