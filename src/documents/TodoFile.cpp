#include "documents/TodoFile.h"

#include "documents/eSyntaxMemo.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QSet>

namespace documents {
namespace {

// A note is a key with the value "0". Where the key cannot hold the text as it is (empty,
// "=", a line break, blanks at either end, a leading ";" or "[", or a second note that
// equals an earlier one but for letter case, since keys compare without case) the key is
// the marker followed by the lower-case hex of the text's UTF-8 bytes: "~hex~" + "3d" for
// "=". A note that repeats an earlier one gets "~2", "~3", ... after that, so both stay.
// A text that itself starts with the marker is stored encoded too, so every key that
// starts with the marker is an encoded one.
const QString kMarker = QStringLiteral("~hex~");

// Sections name files, and two names that differ only in case are two files.
platform::IniFile todoIni() {
    return platform::IniFile(platform::Paths::ProgramFolder() + QStringLiteral("todo.ini"),
                             platform::IniFile::SectionNames::Exact);
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool plainHolds(const QString& text) {
    if (text.isEmpty() || isBlank(text.front()) || isBlank(text.back())) return false;
    if (text.front() == u';' || text.front() == u'[') return false;
    if (text.contains(u'=') || text.contains(u'\n') || text.contains(u'\r')) return false;
    return !text.startsWith(kMarker, Qt::CaseInsensitive);
}

QString encode(const QString& text) { return kMarker + QString::fromLatin1(text.toUtf8().toHex()); }

QString decode(const QString& key) {
    if (!key.startsWith(kMarker)) return key;
    QStringView hex = QStringView(key).sliced(kMarker.size());
    const qsizetype tilde = hex.indexOf(u'~');
    if (tilde >= 0) {
        bool ok = false;
        if (hex.sliced(tilde + 1).toUInt(&ok) < 2 || !ok) return key;
        hex = hex.first(tilde);
    }
    if (hex.size() % 2 != 0) return key;
    for (QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return key;
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // Not one of ours after all: a hand-written key that happens to look like it.
    if (!QByteArrayView(bytes).isValidUtf8()) return key;
    return QString::fromUtf8(bytes);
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
        list.append(ToDoListItem{decode(key), ini.ReadBool(section, key, false)});
}

void SaveTodoItems(eSyntaxMemo* document) {
    if (!document || !storable(document->FileName)) return;
    platform::IniFile ini = todoIni();
    const QString& section = document->FileName;
    platform::IniFile::Batch batch(ini);
    ini.EraseSection(section);
    if (document->HasTodoList()) {
        QSet<QString> used;  // case-folded keys written so far
        for (const ToDoListItem& item : document->TodoList()) {
            QString key = item.Text;
            if (!plainHolds(key) || used.contains(key.toCaseFolded())) {
                const QString encoded = encode(key);
                key = encoded;
                for (int n = 2; used.contains(key); ++n) key = encoded + u'~' + QString::number(n);
            }
            used.insert(key.toCaseFolded());
            ini.WriteBool(section, key, false);
        }
    }
    batch.Commit();
}

}  // namespace documents
