/*
 * Converts between a document's bytes and the UTF-8 the editor works in. A TEncoding comes from a
 * fixed list built once, or from any name iconv converts both ways. For bytes of unknown encoding,
 * a byte-order mark, a UTF-8 check and uchardet's guess choose one in that order, with
 * Windows-1252 as the last resort. TDecoder and TEncoder own iconv descriptors and take text block
 * by block. The decoder returns how many bytes it used, so a cut character waits for the next
 * block. The encoder holds a cut UTF-8 character in carry_ until the next Encode, or fails on it
 * in Finish. Code-page decoding is checked by encoding the result back and comparing.
 */
#include "editor/TextCodec.h"

#include "editor/EditorLog.h"

#include <QStringDecoder>
#include <QtEndian>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <iconv.h>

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
    // Every byte becomes exactly one UTF-16 unit, so the string is sized once and filled in place
    // without growing.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        // Bytes below 0x80 and from 0xA0 up are the same code point as in Latin-1. Only 0x80..0x9F
        // go through the table, indexed from 0x80; for example, byte 0x85 reads entry 5.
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
        // ASCII and 0xA0..0xFF are their own byte. Anything else is looked up in the 32-entry
        // table. A unit not found there becomes '?', so a character outside the BMP, iterated as
        // two surrogate units, gives two.
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            bytes.append(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == u) {
                // Entry i stands for byte 0x80 + i, so the reverse lookup is a linear scan of the
                // table.
                mapped = char(0x80 + i);
                break;
            }
        }
        bytes.append(mapped);
    }
    return bytes;
}

// CRLF, lone LF and lone CR are counted apart. A CR followed directly by LF counts once as CRLF
// and never also as an LF or a CR.
LineBreakCounts CountLineBreaks(QByteArrayView bytes) {
    LineBreakCounts counts;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    // With no CR anywhere, every break is an LF, so the byte-by-byte loop below is skipped.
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
                // Steps over the pair's LF so it is not counted again as a lone LF.
                ++p;
            } else {
                ++counts.cr;
            }
        }
    }
    return counts;
}

QByteArray DominantLineBreak(const LineBreakCounts& c) {
    // A kind wins only when it outnumbers LF, and LF wins every tie with it: 3 CRLF and 3 LF give
    // LF. CRLF wins a tie with CR.
    if (c.crlf > c.lf && c.crlf >= c.cr) return "\r\n";
    if (c.cr > c.lf && c.cr > c.crlf) return "\r";
    return "\n";
}

// ---- encodings ----------------------------------------------------------------

namespace {

// Unicode entries come first, and Utf8Encoding depends on UTF-8 being the front entry. The marked
// UTF-8 and UTF-16 entries share their codec with an unmarked one, so only Name tells them apart.
std::vector<TEncoding> makeEncodings() {
    std::vector<TEncoding> list = {
        {QStringLiteral("UTF-8"), "UTF-8", {}},
        {QStringLiteral("UTF-8 with BOM"), "UTF-8", "\xEF\xBB\xBF"},
        {QStringLiteral("UTF-16 LE with BOM"), "UTF-16LE", "\xFF\xFE"},
        {QStringLiteral("UTF-16 BE with BOM"), "UTF-16BE", "\xFE\xFF"},
        {QStringLiteral("UTF-16 LE"), "UTF-16LE", {}},
        {QStringLiteral("UTF-16 BE"), "UTF-16BE", {}},
        {QStringLiteral("UTF-32 LE with BOM"), "UTF-32LE", QByteArray("\xFF\xFE\0\0", 4)},
        {QStringLiteral("UTF-32 BE with BOM"), "UTF-32BE", QByteArray("\0\0\xFE\xFF", 4)},
    };
    for (int cp = 1250; cp <= 1258; ++cp)
        list.push_back({QStringLiteral("Windows-%1").arg(cp), "CP" + QByteArray::number(cp), {}});
    for (int part = 1; part <= 16; ++part) {
        if (part == 12) continue;  // never published
        const QByteArray name = "ISO-8859-" + QByteArray::number(part);
        list.push_back({QString::fromLatin1(name), name, {}});
    }
    const std::pair<const char*, const char*> others[] = {
        {"KOI8-R", "KOI8-R"},       {"KOI8-U", "KOI8-U"},     {"IBM866", "CP866"},
        {"Shift-JIS", "SHIFT_JIS"}, {"Windows-932", "CP932"}, {"EUC-JP", "EUC-JP"},
        {"GB18030", "GB18030"},     {"Big5", "BIG5"},         {"EUC-KR", "EUC-KR"},
        {"TIS-620", "TIS-620"},
    };
    for (const auto& [name, codec] : others) list.push_back({QString::fromLatin1(name), codec, {}});
    return list;
}

// An iconv descriptor, or nullptr where glibc has no such conversion.
void* openIconv(const QByteArray& to, const QByteArray& from) {
    // iconv_open reports failure as iconv_t(-1). It is turned into nullptr so callers test a plain
    // pointer and IconvCloser can skip it.
    const iconv_t cd = iconv_open(to.constData(), from.constData());
    return cd == iconv_t(-1) ? nullptr : cd;
}

// Deleter for Iconv; TDecoder and TEncoder call it by hand on their raw descriptors, and it
// ignores null ones.
struct IconvCloser {
    void operator()(void* cd) const {
        if (cd) iconv_close(iconv_t(cd));
    }
};
using Iconv = std::unique_ptr<void, IconvCloser>;

// Converts in, appending to out. Returns the bytes of in taken: all of them, or fewer
// when in ends inside a character (EINVAL) or a byte fails (EILSEQ, *failed set).
qsizetype convert(void* cd, QByteArrayView in, QByteArray& out, bool* failed) {
    *failed = false;
    // iconv's input parameter is non-const but is only read. inPtr and inLeft advance as bytes are
    // consumed, so inLeft ends as what was not taken.
    auto* inPtr = const_cast<char*>(in.data());
    size_t inLeft = size_t(in.size());
    while (inLeft > 0) {
        const qsizetype used = out.size();
        // Output room is guessed at three bytes per input byte plus slack. When iconv still fills
        // it (E2BIG), the loop grows out again for the rest; for example, 10 bytes left adds 46
        // bytes of room.
        const qsizetype room = qsizetype(inLeft) * 3 + 16;
        out.resize(used + room);
        char* outPtr = out.data() + used;
        size_t outLeft = size_t(room);
        const size_t result = iconv(iconv_t(cd), &inPtr, &inLeft, &outPtr, &outLeft);
        // Shrinks out to what iconv actually wrote, dropping the unused room before the next round
        // or the return.
        out.resize(qsizetype(outPtr - out.data()));
        if (result != size_t(-1)) break;
        // E2BIG means the output filled while input remains, so another round converts the rest.
        if (errno == E2BIG) continue;
        if (errno == EILSEQ) *failed = true;
        break;  // EINVAL: an incomplete character at the end
    }
    return in.size() - qsizetype(inLeft);
}

// UTF-16 through Qt's converter, several times faster than iconv's: the text of a big
// document is saved in about the time its bytes take to write. False when the text is not
// valid UTF-8 (out is then as it was).
bool encodeUtf16(QByteArrayView utf8, bool bigEndian, QByteArray& out) {
    // A U+FEFF at the start is text here, not a mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype start = out.size();
    // requiredSpace counts QChar units of two bytes each, so the byte room is twice that.
    out.resize(start + 2 * decoder.requiredSpace(utf8.size()));
    char* at = out.data() + start;
    // The decoder writes char16_t straight into out's bytes, which needs two-byte alignment. At an
    // odd address out is restored and false is returned, so encodeWhole falls back to iconv.
    if (reinterpret_cast<quintptr>(at) % alignof(char16_t) != 0) {
        out.resize(start);
        return false;
    }
    char16_t* const first = reinterpret_cast<char16_t*>(at);
    const auto* const end = reinterpret_cast<const char16_t*>(
        decoder.appendToBuffer(reinterpret_cast<QChar*>(first), utf8));
    if (decoder.hasError()) {
        out.resize(start);
        return false;
    }
    const qsizetype units = end - first;
    // Qt writes units in host order; the conversion in place puts them in the file's byte order.
    if (bigEndian)
        qToBigEndian<char16_t>(first, units, first);
    else
        qToLittleEndian<char16_t>(first, units, first);
    // Trims the room estimate down to the units actually written.
    out.resize(start + 2 * units);
    return true;
}

}  // namespace

const std::vector<TEncoding>& KnownEncodings() {
    // Built on the first call and never changed afterwards, so references returned here stay
    // valid.
    static const std::vector<TEncoding> list = makeEncodings();
    return list;
}

TEncoding Utf8Encoding() { return KnownEncodings().front(); }

// Windows-1252 is always built into the list by makeEncodings, so the optional is dereferenced
// without a check.
TEncoding Cp1252Encoding() { return *EncodingNamed(QStringLiteral("Windows-1252")); }

std::optional<TEncoding> EncodingNamed(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    for (const TEncoding& e : KnownEncodings())
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0) return e;
    // Falls back to the iconv name, but only among unmarked entries. "CP1251" thus finds
    // Windows-1251, and "UTF-16LE" finds the plain UTF-16 LE entry rather than the marked one.
    for (const TEncoding& e : KnownEncodings())
        if (e.Mark.isEmpty() &&
            QString::fromLatin1(e.Codec).compare(name, Qt::CaseInsensitive) == 0)
            return e;
    // Any other name is accepted only if iconv converts both to and from UTF-8. Each probe
    // descriptor is closed at once by its temporary Iconv. The name given becomes both Name and
    // codec.
    const QByteArray codec = name.toLatin1();
    if (!Iconv(openIconv("UTF-8", codec)) || !Iconv(openIconv(codec, "UTF-8"))) return std::nullopt;
    return TEncoding{name, codec, {}};
}

std::optional<TEncoding> EncodingByMark(QByteArrayView head) {
    // Longest first: a UTF-32 LE mark begins like the UTF-16 LE one.
    for (const char* name : {"UTF-32 LE with BOM", "UTF-32 BE with BOM", "UTF-8 with BOM",
                             "UTF-16 LE with BOM", "UTF-16 BE with BOM"}) {
        // Every name in the list is a known encoding, so e always holds a value here.
        const auto e = EncodingNamed(QString::fromLatin1(name));
        if (head.startsWith(e->Mark)) return e;
    }
    return std::nullopt;
}

TEncoding GuessEncoding(QByteArrayView bytes) {
    // A few MiB tell as much as the whole file.
    constexpr qsizetype kEnough = 4 * 1024 * 1024;
    // uchardet_new may return null; guess then stays empty and Windows-1252 is returned.
    const std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    QByteArray guess;
    if (detector && uchardet_handle_data(detector.get(), bytes.data(),
                                         size_t(qMin(bytes.size(), kEnough))) == 0) {
        uchardet_data_end(detector.get());
        // An empty charset name leaves guess empty, which falls through to Windows-1252.
        guess = uchardet_get_charset(detector.get());
    }
    // Not UTF-8 (checked before), and Unicode without a mark is too rare to believe.
    // Latin-1 text is read as Windows-1252, as browsers do: its codes 0x80..0x9F are
    // controls nobody writes, and Windows-1252's characters.
    if (!guess.isEmpty() && !guess.startsWith("UTF") && guess != "ASCII" && guess != "ISO-8859-1") {
        // Resolved through EncodingNamed, so a charset outside the list still works when iconv
        // knows it.
        if (auto e = EncodingNamed(QString::fromLatin1(guess))) return *e;
        qCInfo(lcEditor) << "uchardet's guess" << guess << "has no conversion";
    }
    return Cp1252Encoding();
}

// ---- conversion -------------------------------------------------------------

TDecoder::TDecoder(const TEncoding& encoding) : toUtf8_(openIconv("UTF-8", encoding.Codec)) {
    // Unicode comes back as it went; a code page may not (two codes for one character).
    if (!encoding.Codec.startsWith("UTF")) back_ = openIconv(encoding.Codec, "UTF-8");
    // Only warns. Decode itself returns -1 when toUtf8_ is null, and a code page without back_
    // just skips the round-trip check.
    if (!toUtf8_ || (!back_ && !encoding.Codec.startsWith("UTF")))
        qCWarning(lcEditor) << "iconv cannot convert" << encoding.Codec;
}

// The decoder owns both raw descriptors; IconvCloser skips the null ones.
TDecoder::~TDecoder() {
    IconvCloser()(toUtf8_);
    IconvCloser()(back_);
}

qsizetype TDecoder::Decode(QByteArrayView in, QByteArray& out) {
    if (!toUtf8_) return -1;
    const qsizetype start = out.size();
    bool failed = false;
    const qsizetype taken = convert(toUtf8_, in, out, &failed);
    if (failed) return -1;
    // Without back_, as for Unicode codecs, the output is returned without the round trip.
    if (!back_) return taken;
    // again_ is a member, reused across blocks so its buffer is not reallocated on each call.
    again_.clear();
    // Only what this call appended is checked. For example, if out held 100 bytes and gained 40,
    // the view covers just those 40.
    const QByteArrayView produced(out.constData() + start, out.size() - start);
    // Re-encoding must use every produced byte and give back exactly the input bytes taken. A code
    // page with two codes for one character fails here, because saving would change the file.
    if (convert(back_, produced, again_, &failed) != produced.size() || failed ||
        again_ != in.first(taken))
        return -1;
    return taken;
}

namespace {

// The length of the UTF-8 sequence that byte starts (1 for a byte that starts none).
qsizetype sequenceLength(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    // Only the lead byte's high bits are read: 0xE2 gives 3, 0xC3 gives 2, and a continuation or
    // ASCII byte gives 1.
    return b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

// How much of the UTF-8 bytes is whole characters: all but a character cut at the end.
qsizetype wholeCharacters(QByteArrayView bytes) {
    // Walks back over at most the last four bytes to the last non-continuation byte; if its
    // sequence runs past the end, the cut starts there. For example, 'a' followed by 0xE2 0x82 has
    // size 3; i stops at 1, and 1 + 3 > 3, so 1 is returned.
    for (qsizetype i = bytes.size() - 1; i >= 0 && i >= bytes.size() - 4; --i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) continue;
        return i + sequenceLength(bytes[i]) > bytes.size() ? i : bytes.size();
    }
    // Empty input, or four continuation bytes in a row, holds nothing back.
    return bytes.size();
}

}  // namespace

TEncoder::TEncoder(const TEncoding& encoding) : encoding_(encoding) {}

TEncoder::~TEncoder() { IconvCloser()(toEncoding_); }

bool TEncoder::Encode(QByteArrayView in, QByteArray& out) {
    if (encoding_.IsUtf8()) return encodeWhole(in, out);  // as it is, valid or not
    // A character cut at the end of the last block is completed first, from the start of in.
    if (!carry_.isEmpty()) {
        const qsizetype length = sequenceLength(carry_[0]);
        // take is what the cut character still needs, capped by in. For example, carry_ holding
        // 0xE2 (length 3) with 5 bytes in gives take 2.
        const qsizetype take = std::min(length - carry_.size(), in.size());
        carry_.append(in.first(take));
        in = in.sliced(take);
        // Still incomplete, so all of in went to it; wait for the next block.
        if (carry_.size() < length) return true;
        const QByteArray character = std::exchange(carry_, {});
        if (!encodeWhole(character, out)) return false;
    }
    // Encodes only whole characters and keeps the cut tail, at most three bytes, in carry_ for the
    // next call.
    const qsizetype whole = wholeCharacters(in);
    if (!encodeWhole(in.first(whole), out)) return false;
    carry_ = in.sliced(whole).toByteArray();
    return true;
}

bool TEncoder::Finish(QByteArray& out) {
    if (!carry_.isEmpty()) {
        // A cut character at the end fails at its first byte. Since carry_ was never encoded,
        // done_ already stands at that offset.
        failedAt_ = done_;
        return false;
    }
    // toEncoding_ is open only if some block went through iconv, and only iconv can carry shift
    // state.
    if (toEncoding_) {
        // Stateful encodings end in their initial state.
        QByteArray tail(16, Qt::Uninitialized);
        char* outPtr = tail.data();
        size_t outLeft = size_t(tail.size());
        // A call with null input writes the reset sequence. If that call fails, nothing is
        // appended and true is still returned.
        if (iconv(iconv_t(toEncoding_), nullptr, nullptr, &outPtr, &outLeft) != size_t(-1))
            out.append(tail.constData(), tail.size() - qsizetype(outLeft));
    }
    return true;
}

bool TEncoder::encodeWhole(QByteArrayView in, QByteArray& out) {
    if (in.isEmpty()) return true;
    // UTF-8 is copied unchanged, whether valid or not.
    if (encoding_.IsUtf8()) {
        out.append(in);
    } else if (!((encoding_.Codec == "UTF-16LE" || encoding_.Codec == "UTF-16BE") &&
                 encodeUtf16(in, encoding_.Codec == "UTF-16BE", out))) {
        // UTF-16 tries Qt's converter first. If it refuses (odd address or invalid UTF-8), or for
        // any other codec, iconv is opened on first need and kept for later blocks.
        if (!toEncoding_) toEncoding_ = openIconv(encoding_.Codec, "UTF-8");
        bool failed = !toEncoding_;
        const qsizetype taken = toEncoding_ ? convert(toEncoding_, in, out, &failed) : 0;
        if (failed || taken != in.size()) {
            // Counts from the start of all the text handed over: done_ bytes of earlier blocks,
            // plus what iconv took of this one before the failing character.
            failedAt_ = done_ + taken;
            return false;
        }
    }
    // done_ advances only on success, so every failure offset is relative to the whole text.
    done_ += in.size();
    return true;
}

bool EncodeText(QByteArrayView utf8, const TEncoding& encoding, QByteArray& out,
                qsizetype* failedAt) {
    TEncoder encoder(encoding);
    // The whole text is one block, so a character cut at its end is caught by Finish.
    if (encoder.Encode(utf8, out) && encoder.Finish(out)) return true;
    if (failedAt) *failedAt = encoder.FailedAt();
    return false;
}

std::optional<QByteArray> EncodeExactly(QByteArrayView utf8, const TEncoding& encoding) {
    // The mark goes first; EncodeText appends the encoded text after it.
    QByteArray out = encoding.Mark;
    out.reserve(out.size() + utf8.size());
    if (!EncodeText(utf8, encoding, out)) return std::nullopt;
    return out;
}

std::optional<QByteArray> DecodeExactly(QByteArrayView bytes, const TEncoding& encoding) {
    // UTF-8 only needs validating, and the bytes are then copied unchanged.
    if (encoding.IsUtf8()) {
        if (!IsValidUtf8(bytes)) return std::nullopt;
        return bytes.toByteArray();
    }
    TDecoder decoder(encoding);
    QByteArray out;
    out.reserve(bytes.size());
    // One Decode over the whole buffer. Taking fewer bytes than given means the text ended inside
    // a character, which fails here like an invalid byte.
    if (decoder.Decode(bytes, out) != bytes.size()) return std::nullopt;
    return out;
}

QByteArray DecodeToUtf8(QByteArrayView bytes) {
    // Marked text that does not decode under its mark goes straight to Windows-1252, skipping the
    // UTF-8 check and the guess.
    if (const auto marked = EncodingByMark(bytes)) {
        if (auto text = DecodeExactly(bytes.sliced(marked->Mark.size()), *marked)) return *text;
    } else if (IsValidUtf8(bytes)) {
        return bytes.toByteArray();
    } else if (auto text = DecodeExactly(bytes, GuessEncoding(bytes))) {
        return *text;
    }
    // DecodeCp1252 maps every byte, so this last step always yields text.
    return DecodeCp1252(bytes).toUtf8();
}

}  // namespace editor
