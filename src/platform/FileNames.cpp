/*
 * Checks whether a file name's bytes survive Qt's decode and re-encode round trip. For names that
 * do not, it builds the message the user sees, with the raw bytes made printable. LocalFilesOf
 * applies this check to the local URLs of a drop.
 */
#include "platform/FileNames.h"

#include <QFile>
#include <QUrl>

namespace platform {
namespace {

// The bytes of a name for the user: valid UTF-8 as it is, any other byte as \xNN.
QString printable(QByteArrayView bytes) {
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The length comes from the lead byte alone: 0xC3 gives 2, 0xE2 gives 3, and a stray
        // continuation byte such as 0x80 gives 2, then fails the lead check below.
        const qsizetype length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        const QByteArrayView sequence = bytes.sliced(i, qMin(length, bytes.size() - i));
        const QString decoded = QString::fromUtf8(sequence);
        // A sequence is kept whole only if it has a valid lead, is not cut off by the end and
        // re-encodes to the same bytes; otherwise one byte is consumed and the next pass starts at
        // the following byte.
        if (lead >= 0xc2 && lead <= 0xf4 && sequence.size() == length &&
            QFile::encodeName(decoded) == sequence) {
            out += decoded;
            i += length;
        } else if (lead < 0x80) {
            out += QChar(lead);
            ++i;
        } else {
            out += QStringLiteral("\\x") + QString::number(lead, 16).toUpper();
            ++i;
        }
    }
    return out;
}

}  // namespace

bool NameIsCarried(const QByteArray& native) {
    return QFile::encodeName(QFile::decodeName(native)) == native;
}

QString NameNotCarried(const QByteArray& native) {
    return QStringLiteral(
               "File '%1' cannot be opened: its name is not valid UTF-8, and "
               "Scrivlet opens only files whose names are. Rename it (or its "
               "folder) to open it.")
        .arg(printable(native));
}

QStringList LocalFilesOf(const QList<QUrl>& urls, QStringList* refused) {
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        // The path's own bytes: toLocalFile() would decode them as UTF-8 whatever they are.
        const QByteArray native =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (NameIsCarried(native))
            files << url.toLocalFile();
        else if (refused)
            *refused << NameNotCarried(native);
    }
    return files;
}

}  // namespace platform
