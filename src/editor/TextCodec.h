#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace editor {

// Bytes that do not convert cleanly in a document's encoding are edited as they are, as
// 8-bit text shown as Windows-1252 (the five codes it leaves undefined map to themselves).
bool IsValidUtf8(QByteArrayView bytes);
QString DecodeCp1252(QByteArrayView bytes);
// Characters Windows-1252 cannot hold become "?".
QByteArray EncodeCp1252(const QString& text);

// Line breaks found in a document.
struct LineBreakCounts {
    qsizetype crlf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
};
LineBreakCounts CountLineBreaks(QByteArrayView bytes);

// The dominant line break ("\n" when there is none).
QByteArray DominantLineBreak(const LineBreakCounts& counts);

// A document's encoding: how its characters become the bytes of its file.
struct TEncoding {
    QString Name;      // as shown and stored: "UTF-8", "UTF-16 LE with BOM", "KOI8-R"
    QByteArray Codec;  // glibc iconv's name
    QByteArray Mark;   // the byte-order mark the file starts with

    bool IsUtf8() const { return Codec == "UTF-8"; }
    bool operator==(const TEncoding& other) const { return Name == other.Name; }
};

// The encodings offered, Unicode first.
const std::vector<TEncoding>& KnownEncodings();
TEncoding Utf8Encoding();
TEncoding Cp1252Encoding();
// A known name (case aside), or any encoding iconv has; nullopt otherwise.
std::optional<TEncoding> EncodingNamed(const QString& name);
// The encoding whose mark starts the bytes.
std::optional<TEncoding> EncodingByMark(QByteArrayView head);
// What uchardet takes text that is not UTF-8 for; Windows-1252 when it has no answer or
// one iconv cannot convert.
TEncoding GuessEncoding(QByteArrayView bytes);

// Decodes a file's bytes block by block into UTF-8, refusing bytes that are not valid in
// the encoding or that would not come back unchanged from the encoder.
class TDecoder {
public:
    explicit TDecoder(const TEncoding& encoding);
    ~TDecoder();
    TDecoder(const TDecoder&) = delete;
    TDecoder& operator=(const TDecoder&) = delete;

    // Appends the UTF-8 of the whole characters at the start of in to out; returns how
    // many bytes of in it took (the rest begins a character that goes on in the next
    // block), or -1 when the bytes do not convert cleanly.
    qsizetype Decode(QByteArrayView in, QByteArray& out);

private:
    void* toUtf8_;
    void* back_ = nullptr;  // the check, for encodings that are not Unicode
    QByteArray again_;
};

// Encodes UTF-8 text handed over block by block into an encoding (without its mark): a
// character cut between two blocks is carried over to the next.
class TEncoder {
public:
    explicit TEncoder(const TEncoding& encoding);
    ~TEncoder();
    TEncoder(const TEncoder&) = delete;
    TEncoder& operator=(const TEncoder&) = delete;

    // Appends the encoding of the whole characters that in completes to out. False when a
    // character cannot be held (see FailedAt); out then holds what went before it.
    bool Encode(QByteArrayView in, QByteArray& out);
    // Ends the text: a character left cut fails, and a stateful encoding returns to its
    // initial state.
    bool Finish(QByteArray& out);
    // The byte offset, in all the text handed over, of the character that failed.
    qsizetype FailedAt() const { return failedAt_; }

private:
    bool encodeWhole(QByteArrayView in, QByteArray& out);

    TEncoding encoding_;
    void* toEncoding_ = nullptr;  // opened when first needed
    QByteArray carry_;            // the start of a cut character
    qsizetype done_ = 0;          // bytes of the text encoded so far
    qsizetype failedAt_ = -1;
};

// The UTF-8 text in the encoding, appended to out without its mark. False when a
// character cannot be held: *failedAt is then its byte offset in text.
bool EncodeText(QByteArrayView utf8, const TEncoding& encoding, QByteArray& out,
                qsizetype* failedAt = nullptr);
// The UTF-8 text in the encoding, mark included; nullopt when a character cannot be held.
std::optional<QByteArray> EncodeExactly(QByteArrayView utf8, const TEncoding& encoding);
// The bytes (mark excluded) as UTF-8; nullopt when they do not convert cleanly.
std::optional<QByteArray> DecodeExactly(QByteArrayView bytes, const TEncoding& encoding);
// Text of unknown encoding as UTF-8, found as a file's is (a mark, valid UTF-8, the guess,
// Windows-1252); the mark is dropped.
QByteArray DecodeToUtf8(QByteArrayView bytes);

}  // namespace editor
