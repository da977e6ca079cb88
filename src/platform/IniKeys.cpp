/*
 * Turns any text into an INI key name that reads back as written and is not yet taken, and turns
 * such names back into text. Text that cannot stand as a plain key, or whose case-folded form is
 * already used, becomes the marker plus the lowercase hex of its UTF-8 bytes, with "~2", "~3"…
 * added while that is taken. Decode reverses only names of exactly that shape and returns any
 * other name unchanged.
 */
#include "platform/IniKeys.h"

namespace platform {
namespace {

const QString kMarker = QStringLiteral("~hex~");

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool plainHolds(const QString& text) {
    if (text.isEmpty() || isBlank(text.front()) || isBlank(text.back())) return false;
    if (text.front() == u';' || text.front() == u'[') return false;
    if (text.contains(u'=') || text.contains(u'\n') || text.contains(u'\r')) return false;
    // Plain text starting with the marker in any case is encoded too, so no plain key begins with
    // it.
    return !text.startsWith(kMarker, Qt::CaseInsensitive);
}

// For example, "a=b" becomes "~hex~613d62"; toHex writes lowercase digits, the only ones Decode
// accepts.
QString encode(const QString& text) { return kMarker + QString::fromLatin1(text.toUtf8().toHex()); }

}  // namespace

QString IniKeys::KeyFor(const QString& text) {
    QString key = text;
    if (!plainHolds(key) || used_.contains(key.toCaseFolded())) {
        const QString encoded = encode(text);
        key = encoded;
        // Numbering starts at 2, matching Decode, which returns a name with a suffix below 2
        // unchanged.
        for (int n = 2; used_.contains(key); ++n) key = encoded + u'~' + QString::number(n);
    }
    Take(key);
    return key;
}

QString IniKeys::Decode(const QString& key) {
    if (!key.startsWith(kMarker)) return key;
    QStringView hex = QStringView(key).sliced(kMarker.size());
    const qsizetype tilde = hex.indexOf(u'~');
    if (tilde >= 0) {
        bool ok = false;
        // For example, "~hex~61~1" or "~hex~61~x" is returned as it is.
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

}  // namespace platform
