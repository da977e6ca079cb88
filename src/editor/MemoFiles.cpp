// The document's bytes: loading from a file, saving, encodings and inserting large text.
#include "editor/EditorLog.h"
#include "editor/MemoInternal.h"
#include "editor/TSyntaxMemo.h"
#include "editor/TextCodec.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/StoredFile.h"
#include "ui/Progress.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <utility>
#include <vector>

// Scintilla's public interface for filling a document away from the view
// (SCI_CREATELOADER); QScintilla does not ship its header.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

namespace editor {

namespace {

using memo::kInsertBlock;
constexpr std::size_t kLoadBlock = 1024 * 1024;
// Room past the text, so that reading the buffer whole does not move it.
constexpr qint64 kBufferSlack = 64 * 1024;
// Writing this much takes long enough to be worth a word in the status bar.
constexpr qint64 kSayWhileSaving = 32ll * 1024 * 1024;
// The text is written, and encoded, this much at a time.
constexpr qsizetype kSavePiece = 1024 * 1024;
const QByteArray kBom("\xEF\xBB\xBF");

struct LoaderReleaser {
    void operator()(ILoader* loader) const {
        if (loader) loader->Release();
    }
};
using LoaderPtr = std::unique_ptr<ILoader, LoaderReleaser>;

}  // namespace

// Fills a detached document from the file, through the decoder when there is one; false
// when the bytes do not convert cleanly.
bool TSyntaxMemo::FillLoader(void* loaderPtr, QFile& file, const QString& fileName,
                             ui::TProgress* progress, qsizetype skip, TDecoder* decoder) {
    auto* loader = static_cast<ILoader*>(loaderPtr);
    auto add = [&](const char* data, qsizetype length) {
        if (loader->AddData(data, length) != SC_STATUS_OK)
            throw platform::EFOpenError(
                QStringLiteral("Not enough memory to open '%1'").arg(fileName));
    };
    std::vector<char> block(kLoadBlock);
    QByteArray pending;
    QByteArray converted;
    qint64 done = 0;
    for (;;) {
        if (progress && !progress->Step(done)) throw ui::ECancelled();
        const qint64 n = file.read(block.data(), qint64(block.size()));
        if (n < 0) throw platform::EFOpenError::ForFile(fileName);
        if (n == 0) break;
        done += n;
        QByteArrayView data(block.data(), n);
        data = data.sliced(std::exchange(skip, 0));
        if (!decoder) {
            add(data.data(), data.size());
            continue;
        }
        // A character may go on in the next block.
        pending.append(data);
        converted.clear();
        const qsizetype taken = decoder->Decode(pending, converted);
        if (taken < 0) return false;
        add(converted.constData(), converted.size());
        pending.remove(0, taken);
    }
    return pending.isEmpty();
}

void TSyntaxMemo::LoadFromFile(const QString& fileName, ui::TProgress* progress, bool plain,
                               const QString& encodingName) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw platform::EFOpenError::ForFile(fileName);
    std::optional<TEncoding> chosen;
    if (!encodingName.isEmpty()) {
        chosen = EncodingNamed(encodingName);
        if (!chosen)
            throw platform::EFOpenError(QStringLiteral("Unknown encoding '%1'").arg(encodingName));
    }
    const qint64 size = file.size();
    const QByteArray head = file.peek(8);
    if (!chosen) chosen = EncodingByMark(head);
    QByteArray mark;
    if (chosen && head.startsWith(chosen->Mark)) mark = chosen->Mark;

    const bool large = size > LargeFileThreshold || plain;
    // The text goes into a detached document sized for the file, so the view sees one
    // change instead of one per block; very large files carry no styling bytes.
    const long docOptions =
        SC_DOCUMENTOPTION_TEXT_LARGE | (large ? SC_DOCUMENTOPTION_STYLES_NONE : 0);
    auto newLoader = [&] {
        LoaderPtr loader(reinterpret_cast<ILoader*>(
            Send(SCI_CREATELOADER, static_cast<unsigned long>(size + kBufferSlack), docOptions)));
        if (!loader)
            throw platform::EFOpenError(
                QStringLiteral("Not enough memory to open '%1'").arg(fileName));
        return loader;
    };
    LoaderPtr loader = newLoader();
    bool raw = false;
    if (chosen && !chosen->IsUtf8()) {
        TDecoder decoder(*chosen);
        if (!FillLoader(loader.get(), file, fileName, progress, mark.size(), &decoder)) {
            // Kept byte for byte instead.
            qCInfo(lcEditor) << fileName << "is not valid" << chosen->Name << "- bytes kept";
            raw = true;
            loader = newLoader();
            file.seek(0);
            FillLoader(loader.get(), file, fileName, progress, mark.size(), nullptr);
        }
    } else {
        FillLoader(loader.get(), file, fileName, progress, mark.size(), nullptr);
    }
    void* doc = loader.release()->ConvertToDocument();
    // Set without wrapping: wrapping the whole text at once would take seconds; switched
    // on afterwards it is laid out as lines are shown.
    if (large) options_ &= ~smoSyntaxHighlight;
    const bool wrapLimited = (large || size > WrapSizeLimit) && (options_ & smoWordWrap);
    if (wrapLimited) options_ &= ~smoWordWrap;
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETDOCPOINTER, 0ul, doc);
    SendScintilla(SCI_RELEASEDOCUMENT, 0ul, doc);
    SetLoadedEncoding(chosen, mark, raw, docOptions);

    large_ = large;
    longLines_ = plain;
    wrapLimited_ = wrapLimited;
    Send(SCI_SETUNDOCOLLECTION, 1);
    forcedModified_ = false;
    for (int& column : bookmarkColumn_) column = 0;
    ApplyDocumentSettings();
    ApplyLongLineView();
    ApplyOptions();
    EmptyUndoHistory();
    if (longLines_) {
        // Going to the caret lays its line out at once, and until the control next paints
        // or idles it still breaks lines at the width that word wrap last used: a line of
        // many MiB would be cut into sub-lines one by one (minutes for 48 MiB). The first
        // paint lays it out unwrapped.
        Send(SCI_SETEMPTYSELECTION, 0);
        Send(SCI_SETFIRSTVISIBLELINE, 0);
        Send(SCI_SETXOFFSET, 0);
    } else {
        Send(SCI_GOTOPOS, 0);
    }
    if (options_ & smoTitleAsFilename) SetTitle(QFileInfo(fileName).fileName());
}

// A line long enough to stall the window is laid out whole (each character measured by the
// text engine) whenever it changes, and walked from its start at each paint. So that this
// happens no more often than that: its layout is kept while it is on screen, not only while
// the caret is on it (ApplyOptions); it is drawn in one pass, not two; the caret does not
// blink (each blink paints the line again); and QScintilla's caret handler, which asks for
// the caret's column (a count from the start of the line) at each move, is replaced by
// one that does not.
void TSyntaxMemo::ApplyLongLineView() {
    if (longLines_ == longLineView_) return;
    longLineView_ = longLines_;
    Send(SCI_SETPHASESDRAW, longLines_ ? SC_PHASES_ONE : SC_PHASES_TWO);
    Send(SCI_SETCARETPERIOD, longLines_ ? 0 : caretPeriod_);
    const bool ok =
        longLines_ ? disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)))
                   : bool(connect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)),
                                  Qt::UniqueConnection));
    if (!ok) qCWarning(lcEditor) << "QScintilla's caret handler could not be switched";
}

// Characters, or UTF-16 code units, of the text from `from` to `to` (byte positions),
// counted over the bytes on both sides of the buffer's gap without moving it: the control
// counts them one step at a time, which takes a noticeable time on a line of many MiB.
// The text is valid UTF-8 in a UTF-8 document (it is checked at loading, and what is put
// in comes encoded), so each byte that does not continue a character starts one.
long TSyntaxMemo::CountText(long from, long to, bool codeUnits) const {
    if (to <= from) return 0;
    if (!IsUtf8()) return to - from;
    const long gap = std::clamp(Send(SCI_GETGAPPOSITION), from, to);
    long count = 0;
    auto countRange = [&](long start, long end) {
        if (end <= start) return;
        const long pointer =
            Send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start);
        const auto* text = reinterpret_cast<const unsigned char*>(static_cast<intptr_t>(pointer));
        for (long i = 0; i < end - start; ++i) {
            count += (text[i] & 0xC0) != 0x80;
            if (codeUnits) count += text[i] >= 0xF0;  // outside the BMP: a surrogate pair
        }
    };
    countRange(from, gap);
    countRange(gap, to);
    return count;
}

// The encoding of the text just loaded: the one chosen or marked when the bytes were valid
// in it; else UTF-8 when they are valid UTF-8; else the guess, converted here; else the
// bytes as they are.
void TSyntaxMemo::SetLoadedEncoding(const std::optional<TEncoding>& chosen, const QByteArray& mark,
                                    bool raw, long docOptions) {
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    const QByteArrayView bytes(text, Send(SCI_GETLENGTH));
    encoding_ = chosen.value_or(Utf8Encoding());
    mark_ = raw ? mark : encoding_.Mark;
    raw_ = raw;
    if (!encoding_.IsUtf8() || IsValidUtf8(bytes)) return;
    mark_ = mark;
    raw_ = true;
    if (chosen) return;  // UTF-8 was asked for: the bytes stay as they are
    encoding_ = Cp1252Encoding();
    std::optional<QByteArray> converted;
    for (const TEncoding& e : {GuessEncoding(bytes), encoding_}) {
        if ((converted = DecodeExactly(bytes, e))) {
            encoding_ = e;
            break;
        }
    }
    if (!converted) return;
    LoaderPtr loader(reinterpret_cast<ILoader*>(
        Send(SCI_CREATELOADER, static_cast<unsigned long>(converted->size() + kBufferSlack),
             docOptions)));
    if (!loader || loader->AddData(converted->constData(), converted->size()) != SC_STATUS_OK) {
        qCWarning(lcEditor) << "no memory to convert from" << encoding_.Name << "- bytes kept";
        encoding_ = Cp1252Encoding();
        return;
    }
    void* doc = loader.release()->ConvertToDocument();
    SendScintilla(SCI_SETDOCPOINTER, 0ul, doc);
    SendScintilla(SCI_RELEASEDOCUMENT, 0ul, doc);
    mark_ = encoding_.Mark;
    raw_ = false;
}

// Settings that Scintilla keeps per document, derived from the text just loaded.
void TSyntaxMemo::ApplyDocumentSettings() {
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    const QByteArrayView bytes(text, Send(SCI_GETLENGTH));
    setUtf8(!raw_);
    const QByteArray lineBreak = DominantLineBreak(CountLineBreaks(bytes));
    setEolMode(lineBreak == "\r\n" ? EolWindows : lineBreak == "\r" ? EolMac : EolUnix);
    lexerKnown_ = false;
}

void TSyntaxMemo::SaveToFile(const QString& fileName, int mode, bool utf8WhenUnencodable) {
    // Read in place with its gap closed, so that nothing the window does while the save
    // runs (a range read across the gap) moves the text under the writer.
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    const QByteArrayView content(text, Send(SCI_GETLENGTH));
    ui::TProgress progress(QStringLiteral("Saving %1").arg(QFileInfo(fileName).fileName()),
                           content.size());
    if (content.size() > kSayWhileSaving) progress.ShowNow();
    std::atomic<qint64> taken{0};
    qsizetype failedAt = -1;
    QString reason;
    bool notCreated = false;
    bool written = false;
    {
        // The write goes on in a thread of its own while this one keeps the windows
        // painting. It reads the text in place: nothing may change or move the text
        // until it is done (input is held back, and the text is read-only meanwhile).
        const bool readOnly = Send(SCI_GETREADONLY) != 0;
        Send(SCI_SETREADONLY, true);
        const auto restore = qScopeGuard([&] { Send(SCI_SETREADONLY, readOnly); });
        auto write = std::async(std::launch::async, [&] {
            // The file is made a piece at a time, encoded on the way, never whole in memory:
            // a big buffer of new pages costs more than the writing itself.
            QByteArray piece;
            auto writeAs = [&](QByteArrayView mark, TEncoder* encoder) {
                const platform::ContentSource source = [&](const platform::PieceSink& write) {
                    if (!mark.isEmpty() && !write(mark)) return false;
                    for (qsizetype at = 0; at < content.size(); at += kSavePiece) {
                        const QByteArrayView block =
                            content.sliced(at, std::min(kSavePiece, content.size() - at));
                        taken = at;
                        if (!encoder) {
                            if (!write(block)) return false;
                            continue;
                        }
                        piece.resize(0);
                        if (!encoder->Encode(block, piece) || !write(piece)) return false;
                    }
                    taken = content.size();
                    piece.resize(0);
                    return !encoder || (encoder->Finish(piece) && write(piece));
                };
                return platform::WriteFileAtomically(fileName, source, &reason, &notCreated, mode);
            };
            if (raw_ || encoding_.IsUtf8()) return writeAs(mark_, nullptr);
            TEncoder encoder(encoding_);
            piece.reserve(4 * kSavePiece + 64);
            if (writeAs(mark_, &encoder)) return true;
            failedAt = encoder.FailedAt();
            // A copy of the text must hold all of it: UTF-8 does.
            return failedAt >= 0 && utf8WhenUnencodable && writeAs({}, nullptr);
        });
        const auto pause = std::chrono::milliseconds(qMax(1, ui::TProgress::PumpInterval));
        while (write.wait_for(pause) != std::future_status::ready) progress.Step(taken);
        written = write.get();
    }
    if (!written && failedAt >= 0 && !utf8WhenUnencodable)
        throw platform::Error(UnencodableMessage(long(failedAt)));
    if (!written) {
        if (notCreated) throw platform::EFCreateError::ForFile(fileName, reason);
        throw platform::EFWriteError::ForFile(fileName, reason);
    }
    if (undoDetached_ == 0) EmptyUndoHistory();
    if (options_ & smoTitleAsFilename) SetTitle(QFileInfo(fileName).fileName());
}

QString TSyntaxMemo::UnencodableMessage(long position) const {
    const QString character = TextRange(position, Send(SCI_POSITIONAFTER, position));
    return QStringLiteral("%1 cannot hold the character \"%2\" (line %3)")
        .arg(encoding_.Name, character)
        .arg(Send(SCI_LINEFROMPOSITION, position) + 1);
}

long TSyntaxMemo::FirstUnencodable() const {
    // Unicode holds every character.
    if (raw_ || encoding_.Codec.startsWith("UTF")) return -1;
    QByteArray scratch;
    qsizetype failedAt = -1;
    if (EncodeText(TextBytes(), encoding_, scratch, &failedAt)) return -1;
    return long(failedAt);
}

void TSyntaxMemo::SetEncoding(const TEncoding& encoding) {
    // Not saved in it yet: the document differs from its file.
    if (!(encoding == encoding_) || raw_) forcedModified_ = true;
    if (raw_) {
        // The bytes as shown become characters, so that any encoding can hold them. The
        // edits so far cannot be undone past this: they were edits of bytes.
        const QByteArray bytes = TextBytes();
        const QByteArray utf8 = DecodeCp1252(bytes).toUtf8();
        const long caret = long(DecodeCp1252(bytes.left(CaretPosition())).toUtf8().size());
        const long firstLine = Send(SCI_GETFIRSTVISIBLELINE);
        const bool readOnly = Send(SCI_GETREADONLY) != 0;
        Send(SCI_SETREADONLY, false);
        Send(SCI_SETUNDOCOLLECTION, 0);
        setUtf8(true);
        Send(SCI_CLEARALL);
        SendScintilla(SCI_ADDTEXT, uintptr_t(utf8.size()), utf8.constData());
        Send(SCI_EMPTYUNDOBUFFER);
        Send(SCI_SETUNDOCOLLECTION, 1);
        Send(SCI_SETREADONLY, readOnly);
        Send(SCI_GOTOPOS, caret);
        Send(SCI_SETFIRSTVISIBLELINE, firstLine);
        raw_ = false;
    }
    encoding_ = encoding;
    mark_ = encoding.Mark;
    NotifyState();
}

void TSyntaxMemo::SetLineBreaks(const QByteArray& lineBreak) {
    const int mode = lineBreak == "\r\n" ? SC_EOL_CRLF : lineBreak == "\r" ? SC_EOL_CR : SC_EOL_LF;
    Send(SCI_BEGINUNDOACTION);
    Send(SCI_CONVERTEOLS, mode);
    Send(SCI_ENDUNDOACTION);
    Send(SCI_SETEOLMODE, mode);
    FlushTextChange();
    NotifyState();
}

void TSyntaxMemo::InsertFromFile(const QString& fileName) {
    // Only a regular file: a pipe would never end, a device never stop.
    const platform::StoredFile file = platform::ReadStoredFile(fileName, MaxFileSize);
    if (file.status == platform::StoredFile::Missing)
        throw platform::EFOpenError::ForFile(fileName);
    if (!file.ok())
        throw platform::EFOpenError(QStringLiteral("File '%1' cannot be opened for reading: %2")
                                        .arg(fileName, file.reason));
    QByteArray bytes = file.bytes;
    // A document held as UTF-8 stays valid UTF-8; an 8-bit one takes the bytes as they are.
    if (IsUtf8())
        bytes = DecodeToUtf8(bytes);
    else if (bytes.startsWith(kBom))
        bytes.remove(0, kBom.size());
    InsertBytes(bytes, QStringLiteral("Inserting %1").arg(QFileInfo(fileName).fileName()));
}

namespace {

// The longest line the text makes where it goes in: its first line continues the line
// before it, its last line the one after.
qint64 LongestLineAfterInsert(QByteArrayView bytes, qint64 before, qint64 after) {
    qint64 longest = 0;
    qint64 start = 0;
    bool first = true;
    for (;;) {
        const char* p = static_cast<const char*>(
            std::memchr(bytes.data() + start, '\n', size_t(bytes.size() - start)));
        const qint64 end = p ? p - bytes.data() : bytes.size();
        qint64 length = end - start + (first ? before : 0) + (p ? 0 : after);
        longest = std::max(longest, length);
        if (!p) return longest;
        first = false;
        start = end + 1;
    }
}

}  // namespace

void TSyntaxMemo::InsertBytes(QByteArrayView bytes, const QString& doing) {
    const long from = Send(SCI_GETSELECTIONSTART);
    const long to = Send(SCI_GETSELECTIONEND);
    const qint64 grown = qint64(Send(SCI_GETLENGTH)) - (to - from) + bytes.size();
    if (grown > MaxFileSize)
        throw platform::Error(
            QStringLiteral("The text was not inserted: the document would be larger than %1 MiB")
                .arg((MaxFileSize + 1) >> 20));
    const long before = from - Send(SCI_POSITIONFROMLINE, Send(SCI_LINEFROMPOSITION, from));
    const long after = Send(SCI_GETLINEENDPOSITION, Send(SCI_LINEFROMPOSITION, to)) - to;
    const qint64 longest = bytes.size() + before + after > SlowLineLength
                               ? LongestLineAfterInsert(bytes, before, after)
                               : 0;
    if (longest > MaxLineLength)
        throw platform::Error(
            QStringLiteral("The text was not inserted: a line would be longer than %1 MiB")
                .arg(MaxLineLength >> 20));

    // As an open of a file of that size, or with such a line, would: wrapping or colouring
    // all of it would hold the window for minutes.
    bool reapply = false;
    if ((grown > LargeFileThreshold || longest > SlowLineLength) && !large_) {
        large_ = true;
        reapply = true;
    }
    if (longest > SlowLineLength && !longLines_) {
        longLines_ = true;
        ApplyLongLineView();
        reapply = true;
    }
    if ((grown > WrapSizeLimit || large_) && (options_ & smoWordWrap)) {
        options_ &= ~smoWordWrap;
        wrapLimited_ = true;
        reapply = true;
    }
    if (reapply) {
        setWrapMode(WrapNone);
        ApplyOptions();
        // Heard by the window, which says what was switched off.
        NotifyState();
    }

    ui::TProgress progress(doing, bytes.size(), true);
    Send(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_REPLACESEL, 0ul, "");
    qsizetype done = 0;
    bool cancelled = false;
    while (done < bytes.size()) {
        if (bytes.size() > kInsertBlock && !progress.Step(done)) {
            cancelled = true;
            break;
        }
        const qsizetype n = std::min(kInsertBlock, bytes.size() - done);
        SendScintilla(SCI_ADDTEXT, uintptr_t(n), bytes.data() + done);
        done += n;
    }
    Send(SCI_ENDUNDOACTION);
    if (cancelled) {
        // The part in already goes again, and the selection with it: as it was.
        Send(SCI_UNDO);
        throw ui::ECancelled();
    }
    ReviewDefineTracking();
}

QByteArray TSyntaxMemo::Bytes() const {
    QByteArray bytes;
    BytesInto(bytes);
    return bytes;
}

bool TSyntaxMemo::BytesInto(QByteArray& bytes) const {
    if (!raw_ && !encoding_.IsUtf8()) {
        const QByteArray utf8 = TextBytes();
        bytes = mark_;
        // What a save would write; a text the encoding cannot hold is kept whole in UTF-8.
        if (EncodeText(utf8, encoding_, bytes)) return true;
        bytes = utf8;
        return false;
    }
    // Copied from both sides of the buffer's gap: closing the gap would move the text
    // after it, and the next key typed would move it back.
    const long length = Send(SCI_GETLENGTH);
    const long gap = std::clamp(Send(SCI_GETGAPPOSITION), 0L, length);
    bytes.resize(mark_.size() + length);
    char* out = std::copy(mark_.cbegin(), mark_.cend(), bytes.data());
    auto copyRange = [&](long from, long count) {
        if (count <= 0) return;
        const long pointer = Send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), count);
        const auto* text = reinterpret_cast<const char*>(static_cast<intptr_t>(pointer));
        out = std::copy(text, text + count, out);
    };
    copyRange(0, gap);
    copyRange(gap, length - gap);
    return true;
}

QByteArray TSyntaxMemo::TextBytes() const {
    const long length = Send(SCI_GETLENGTH);
    QByteArray bytes(length, Qt::Uninitialized);
    if (length > 0) SendScintilla(SCI_GETTEXTRANGE, 0, length, bytes.data());
    return bytes;
}

bool TSyntaxMemo::IsUtf8() const { return Send(SCI_GETCODEPAGE) == SC_CP_UTF8; }

QByteArray TSyntaxMemo::LineBreak() const {
    switch (Send(SCI_GETEOLMODE)) {
        case SC_EOL_CRLF:
            return "\r\n";
        case SC_EOL_CR:
            return "\r";
        default:
            return "\n";
    }
}

QByteArray TSyntaxMemo::Encode(const QString& text) const {
    return IsUtf8() ? text.toUtf8() : EncodeCp1252(text);
}

QString TSyntaxMemo::Decode(QByteArrayView bytes) const {
    return IsUtf8() ? QString::fromUtf8(bytes) : DecodeCp1252(bytes);
}

}  // namespace editor
