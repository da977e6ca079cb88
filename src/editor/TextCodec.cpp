#include "editor/TextCodec.h"

#include <cstring>

namespace editor {
namespace {

// Windows-1252 at 0x80..0x9F; the five undefined codes map to themselves, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool IsValidUtf8(QByteArrayView bytes) { return QUtf8StringView(bytes).isValidUtf8(); }

QString DecodeCp1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray EncodeCp1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            bytes.append(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == u) {
                mapped = char(0x80 + i);
                break;
            }
        }
        bytes.append(mapped);
    }
    return bytes;
}

LineBreakCounts CountLineBreaks(QByteArrayView bytes) {
    LineBreakCounts counts;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    if (!std::memchr(p, '\r', size_t(bytes.size()))) {
        // The common case: LF only, counted at memchr speed.
        for (const char* q = p;
             (q = static_cast<const char*>(std::memchr(q, '\n', size_t(end - q)))); ++q)
            ++counts.lf;
        return counts;
    }
    for (; p < end; ++p) {
        if (*p == '\n') {
            ++counts.lf;
        } else if (*p == '\r') {
            if (p + 1 < end && p[1] == '\n') {
                ++counts.crlf;
                ++p;
            } else {
                ++counts.cr;
            }
        }
    }
    return counts;
}

QByteArray DominantLineBreak(const LineBreakCounts& c) {
    if (c.crlf > c.lf && c.crlf >= c.cr) return "\r\n";
    if (c.cr > c.lf && c.cr > c.crlf) return "\r";
    return "\n";
}

}  // namespace editor
