#include "editor/CodeStore.h"

#include "editor/TextCodec.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"

#include <QFile>

namespace editor {

const QList<TCodeEntry>& TCodeStore::Entries() const {
    static const QList<TCodeEntry> none;
    return entries_ ? *entries_ : none;
}

QList<TCodeEntry>& TCodeStore::Entries() {
    if (!entries_) entries_.emplace();
    return *entries_;
}

void TCodeStore::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw platform::EFOpenError::ForFile(fileName);
    entries_ = Parse(file.readAll());
}

void TCodeStore::SaveToFile(const QString& fileName) const {
    if (!entries_) return;
    QString reason;
    if (!platform::WriteFileAtomically(fileName, Serialize(*entries_), &reason))
        throw platform::EFCreateError::ForFile(fileName, reason);
}

const TCodeEntry* TCodeStore::Find(const QString& name, Qt::CaseSensitivity cs) const {
    for (const TCodeEntry& e : Entries())
        if (e.Name.compare(name, cs) == 0) return &e;
    return nullptr;
}

QList<TCodeEntry> TCodeStore::Parse(const QByteArray& bytes) {
    const QString text = IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeCp1252(bytes);
    QList<TCodeEntry> entries;
    QStringList body;
    auto finish = [&] {
        if (!entries.isEmpty()) entries.last().Text = body.join('\n');
        body.clear();
    };
    // A line ends at "\r\n", "\n" or a lone "\r", as the writer turns each into "\n": a
    // lone "\r" kept inside a line would be written as a break and read back as two lines.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The split leaves an empty piece after a final line break.
        if (i == lines.size() - 1 && line.isEmpty()) break;
        const qsizetype bar = line.indexOf(QLatin1String(" | "));
        if (line.startsWith('[') && line.endsWith(']') && bar > 0) {
            finish();
            entries.append({line.mid(1, bar - 1), line.mid(bar + 3, line.size() - bar - 4), {}});
        } else if (!entries.isEmpty()) {
            body.append(line);
        }
    }
    finish();
    return entries;
}

QByteArray TCodeStore::Serialize(const QList<TCodeEntry>& entries) {
    QString out;
    for (const TCodeEntry& e : entries) {
        out += '[' + e.Name + QLatin1String(" | ") + e.Description + QLatin1String("]\n");
        QString text = e.Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
        // Every line of the text on a line of its own, so a text that ends in a line
        // break keeps it (its last line is empty).
        if (!text.isEmpty()) out += text + '\n';
    }
    return out.toUtf8();
}

}  // namespace editor
