/*
 * Remembers files with the non-UTF-8 encoding each was last used with, in a tab-separated list
 * file. The file is read whole on every lookup and rewritten atomically on every change.
 * RememberedEncoding scans it newest first. RememberEncoding moves a file's entry to the end, or
 * drops it for UTF-8, and trims the oldest entries past the cap.
 */
#include "documents/EncodingMemory.h"

#include "documents/DocumentsLog.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/StoredFile.h"

#include <QFile>
#include <QList>
#include <QPair>

#include <algorithm>

namespace documents {
namespace {

constexpr qsizetype kKept = 500;
// A list file larger than this is refused by ReadStoredFile and reported as unreadable.
constexpr qint64 kMaxListBytes = 4 * platform::kMiB;

QString memoryPath() { return platform::Paths::ProgramFolder() + QStringLiteral("encodings.lst"); }

using Entries = QList<QPair<QString, QString>>;  // file, encoding; the latest last

Entries readEntries() {
    Entries entries;
    const platform::StoredFile file = platform::ReadStoredFile(memoryPath(), kMaxListBytes);
    if (file.status == platform::StoredFile::Refused)
        platform::ReportUnreadable(memoryPath(), file.reason);
    for (const QByteArray& line : file.bytes.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        // tab > 0 skips lines without a tab or with an empty encoding name, including the empty
        // piece after the final newline.
        if (tab > 0)
            entries.append(
                {QFile::decodeName(line.mid(tab + 1)), QString::fromUtf8(line.left(tab))});
    }
    return entries;
}

}  // namespace

QString RememberedEncoding(const QString& fileName) {
    const Entries entries = readEntries();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (it->first == fileName) return it->second;
    return {};
}

void RememberEncoding(const QString& fileName, const QString& encoding) {
    if (fileName.isEmpty()) return;
    Entries entries = readEntries();
    const bool forget = encoding == QLatin1String("UTF-8");
    const auto known = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const auto& entry) { return entry.first == fileName; });
    // Nothing is written when forgetting a file that is not listed, or when the file is already
    // listed with the same encoding, which also leaves its place in the list unchanged.
    if (known == entries.cend() ? forget : !forget && known->second == encoding) return;
    entries.removeIf([&](const auto& entry) { return entry.first == fileName; });
    if (!forget) entries.append({fileName, encoding});
    // Past kKept (500) entries, the oldest ones at the front are dropped: with 502 entries, the
    // first 2 go.
    if (entries.size() > kKept) entries.remove(0, entries.size() - kKept);
    QByteArray text;
    for (const auto& [file, name] : entries)
        text += name.toUtf8() + '\t' + QFile::encodeName(file) + '\n';
    QString reason;
    if (!platform::WriteFileAtomically(memoryPath(), text, &reason))
        qCWarning(lcDocuments) << "the encodings of files were not stored:" << reason;
}

}  // namespace documents
