#include "editor/TSyntaxMemo.h"

#include "editor/CustomizeDialog.h"
#include "editor/FindDialog.h"
#include "editor/MemoAccessible.h"
#include "editor/SchemeSettings.h"
#include "editor/SyntaxMemoParser.h"
#include "editor/TextCodec.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/FileNames.h"
#include "platform/Log.h"
#include "platform/StoredFile.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/Progress.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciprinter.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <future>
#include <iterator>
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

constexpr int kLineNumberMargin = 0;
constexpr int kBookmarkMargin = 1;
constexpr int kBookmarkMask = (1 << TSyntaxMemo::kBookmarkCount) - 1;
constexpr int kBookmarkMarginWidth = 16;
constexpr int kTemplateListId = 7301;
constexpr std::size_t kLoadBlock = 1024 * 1024;
// Room past the text, so that reading the buffer whole does not move it.
constexpr qint64 kBufferSlack = 64 * 1024;
// Writing this much takes long enough to be worth a word in the status bar.
constexpr qint64 kSayWhileSaving = 32ll * 1024 * 1024;
const QByteArray kBom("\xEF\xBB\xBF");

// Whether a drag carries local files (their names taken or not).
bool carriesFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return false;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return true;
    return false;
}

}  // namespace

TSyntaxMemo::TSyntaxMemo(QWidget* parent)
    : QsciScintilla(parent),
      codeTemplates_(std::make_shared<TCodeStore>()),
      autoReplace_(std::make_shared<TCodeStore>()) {
    TMemoAccessible::Install();
    options_ = smoWordWrap | smoShowGutter | smoSyntaxHighlight;
    // Columns (the right margin, "Pos:") mean something only in a fixed-pitch font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(fixed);
    setMarginsFont(fixed);
    setUtf8(true);
    setEolMode(EolUnix);
    setTabWidth(8);
    setCaretLineVisible(false);
    setMarginType(kLineNumberMargin, NumberMargin);
    setMarginLineNumbers(kLineNumberMargin, true);
    setMarginSensitivity(kLineNumberMargin, true);
    setMarginMarkerMask(kLineNumberMargin, 0);
    setMarginType(kBookmarkMargin, SymbolMargin);
    setMarginSensitivity(kBookmarkMargin, true);
    setMarginMarkerMask(kBookmarkMargin, kBookmarkMask);
    setEdgeColor(QColor(0xC0, 0xC0, 0xC0));
    ConfigureBookmarkMargin();
    ApplyOptions();
    for (QsciCommand* command : standardCommands()->commands()) {
        for (int key : kWindowKeys) {
            if (command->key() == key) command->setKey(0);
            if (command->alternateKey() == key) command->setAlternateKey(0);
        }
    }

    connect(this, &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { emit GutterClicked(line + 1); });
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &TSyntaxMemo::OnCharAdded);
    // The library answers every insertion and deletion notification by counting the
    // characters from the start of the text (for its accessibility support), so that a
    // key typed at the end of a big file took a walk over the whole file. The view
    // reports only the moment before a change; the state follows once the change is
    // complete, and TMemoAccessible serves assistive technology in the library's place.
    Send(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_CHANGEFOLD);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                OnTextChanging(position, type, length);
            });
    // Leaving and reaching the unmodified text come at once, in the middle of the change.
    connect(this, &QsciScintilla::modificationChanged, this, &TSyntaxMemo::NotifyState);
    // These two come with the next paint; the moves made here notify at once.
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this] {
        NotifyState();
        AnnounceCaret();
    });
    // Stands in for QScintilla's handler while a long line is shown (see ApplyLongLineView).
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (!longLineView_ || !(updated & SC_UPDATE_SELECTION)) return;
        NotifyState();
        AnnounceCaret();
    });
    caretPeriod_ = int(Send(SCI_GETCARETPERIOD));
    connect(this, &QsciScintilla::selectionChanged, this, [this] {
        NotifyState();
        AnnounceCaret();
    });
    connect(this, &QsciScintilla::userListActivated, this, [this](int id, const QString& name) {
        if (id != kTemplateListId) return;
        if (const TCodeEntry* entry = codeTemplates_->Find(name, Qt::CaseSensitive))
            InsertTemplate(*entry, int(Send(SCI_WORDSTARTPOSITION, CaretPosition(), 1)));
    });
}

void TSyntaxMemo::NotifyState() {
    const bool modified = Modified();
    if (modified != notifiedModified_) {
        notifiedModified_ = modified;
        emit ModifiedChanged(modified);
    }
    emit StateChanged();
}

// Called before each insertion and deletion; the state is sent once the text has changed,
// at the end of the key or click that changed it, else from the event loop.
void TSyntaxMemo::OnTextChanging(int position, int type, int length) {
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))) return;
    emit TextChanging();
    if (QAccessible::isActive()) {
        TAccessibleChange change;
        change.inserted = type & SC_MOD_BEFOREINSERT;
        change.position = position;
        change.length = length;
        change.offset = TextOffset(position);
        if (!change.inserted) change.removed = TextRange(position, position + length);
        accessibleChanges_.push_back(std::move(change));
    }
    if (changePending_) return;
    changePending_ = true;
    QMetaObject::invokeMethod(this, &TSyntaxMemo::ReportTextChange, Qt::QueuedConnection);
}

void TSyntaxMemo::ReportTextChange() {
    if (!changePending_) return;
    FlushTextChange();
    NotifyState();
}

// Tells assistive technology of the changes made since the last report.
void TSyntaxMemo::FlushTextChange() {
    if (!changePending_) return;
    changePending_ = false;
    const std::vector<TAccessibleChange> changes = std::exchange(accessibleChanges_, {});
    if (QAccessible::isActive()) {
        for (const TAccessibleChange& change : changes) {
            if (change.inserted) {
                const long end = qMin(change.position + change.length, Send(SCI_GETLENGTH));
                QAccessibleTextInsertEvent event(this, change.offset,
                                                 TextRange(change.position, end));
                QAccessible::updateAccessibility(&event);
            } else {
                QAccessibleTextRemoveEvent event(this, change.offset, change.removed);
                QAccessible::updateAccessibility(&event);
            }
        }
        AnnounceCaret();
    }
}

void TSyntaxMemo::AnnounceCaret() {
    if (!QAccessible::isActive()) return;
    QAccessibleTextCursorEvent event(this, TextOffset(CaretPosition()));
    QAccessible::updateAccessibility(&event);
}

TSyntaxMemo::~TSyntaxMemo() {
    if (parser_) parser_->Detach(this);
}

long TSyntaxMemo::Send(unsigned int msg, unsigned long w, long l) const {
    return SendScintilla(msg, w, l);
}

// ---- files ----------------------------------------------------------------

void TSyntaxMemo::LoadFromFile(const QString& fileName, ui::TProgress* progress, bool plain) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw platform::EFOpenError::ForFile(fileName);

    const qint64 size = file.size();
    const bool large = size > LargeFileThreshold || plain;
    // The text goes into a detached document sized for the file, so the view sees one
    // change instead of one per block; very large files carry no styling bytes.
    const long docOptions =
        SC_DOCUMENTOPTION_TEXT_LARGE | (large ? SC_DOCUMENTOPTION_STYLES_NONE : 0);
    auto* loader = reinterpret_cast<ILoader*>(
        Send(SCI_CREATELOADER, static_cast<unsigned long>(size + kBufferSlack), docOptions));
    if (!loader)
        throw platform::EFOpenError(QStringLiteral("Not enough memory to open '%1'").arg(fileName));

    std::vector<char> block(kLoadBlock);
    bool bom = false;
    bool first = true;
    qint64 done = 0;
    for (;;) {
        if (progress && !progress->Step(done)) {
            loader->Release();
            throw ui::ECancelled();
        }
        const qint64 n = file.read(block.data(), qint64(block.size()));
        if (n < 0) {
            loader->Release();
            throw platform::EFOpenError::ForFile(fileName);
        }
        if (n == 0) break;
        qint64 skip = 0;
        if (first && QByteArrayView(block.data(), n).startsWith(kBom)) {
            bom = true;
            skip = kBom.size();
        }
        first = false;
        done += n;
        if (loader->AddData(block.data() + skip, n - skip) != SC_STATUS_OK) {
            loader->Release();
            throw platform::EFOpenError(
                QStringLiteral("Not enough memory to open '%1'").arg(fileName));
        }
    }
    void* doc = loader->ConvertToDocument();
    // Set without wrapping: wrapping the whole text at once would take seconds; switched
    // on afterwards it is laid out as lines are shown.
    if (large) options_ &= ~smoSyntaxHighlight;
    const bool wrapLimited = (large || size > WrapSizeLimit) && (options_ & smoWordWrap);
    if (wrapLimited) options_ &= ~smoWordWrap;
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETDOCPOINTER, 0ul, doc);
    SendScintilla(SCI_RELEASEDOCUMENT, 0ul, doc);

    bom_ = bom;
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
    if (options_ & smoTitleAsFilename) title_ = QFileInfo(fileName).fileName();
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

// Settings that Scintilla keeps per document, derived from the bytes just loaded.
void TSyntaxMemo::ApplyDocumentSettings() {
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    const QByteArrayView bytes(text, Send(SCI_GETLENGTH));
    setUtf8(IsValidUtf8(bytes));
    const QByteArray lineBreak = DominantLineBreak(CountLineBreaks(bytes));
    setEolMode(lineBreak == "\r\n" ? EolWindows : lineBreak == "\r" ? EolMac : EolUnix);
    lexerKnown_ = false;
}

void TSyntaxMemo::SaveToFile(const QString& fileName, int mode) {
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    const QByteArrayView content(text, Send(SCI_GETLENGTH));
    ui::TProgress progress(QStringLiteral("Saving %1").arg(QFileInfo(fileName).fileName()), 0);
    if (content.size() > kSayWhileSaving) progress.ShowNow();
    std::vector<QByteArrayView> pieces;
    if (bom_) pieces.emplace_back(kBom);
    pieces.push_back(content);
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
            return platform::WriteFileAtomically(fileName, pieces, &reason, &notCreated, mode);
        });
        const auto pause = std::chrono::milliseconds(qMax(1, ui::TProgress::PumpInterval));
        while (write.wait_for(pause) != std::future_status::ready) progress.Step(0);
        written = write.get();
    }
    if (!written) {
        if (notCreated) throw platform::EFCreateError::ForFile(fileName, reason);
        throw platform::EFWriteError::ForFile(fileName, reason);
    }
    if (undoDetached_ == 0) EmptyUndoHistory();
    if (options_ & smoTitleAsFilename) title_ = QFileInfo(fileName).fileName();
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
    if (bytes.startsWith(kBom)) bytes.remove(0, kBom.size());
    // A UTF-8 document stays valid UTF-8; an 8-bit one takes the bytes as they are.
    if (IsUtf8() && !IsValidUtf8(bytes)) bytes = DecodeCp1252(bytes).toUtf8();
    InsertBytes(bytes, QStringLiteral("Inserting %1").arg(QFileInfo(fileName).fileName()));
}

namespace {

// Text up to this size goes in at once; more goes in by blocks, with progress.
constexpr qsizetype kInsertBlock = 4 * 1024 * 1024;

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
    if (bytes.size() + before + after > MaxLineLength &&
        LongestLineAfterInsert(bytes, before, after) > MaxLineLength)
        throw platform::Error(
            QStringLiteral("The text was not inserted: a line would be longer than %1 MiB")
                .arg(MaxLineLength >> 20));

    // As an open of a file of that size would: wrapping or colouring all of it would hold
    // the window for minutes.
    bool reapply = false;
    if (grown > LargeFileThreshold && !large_) {
        large_ = true;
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
}

void TSyntaxMemo::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QString text = mime && !isReadOnly() ? mime->text() : QString();
    // Small text goes the control's own way (a rectangular one included).
    if (text.size() < kInsertBlock) {
        QsciScintilla::paste();
        return;
    }
    if (Send(SCI_GETPASTECONVERTENDINGS)) {
        // Line breaks take the document's own, as the control's paste makes them.
        const int mode = int(Send(SCI_GETEOLMODE));
        const QString lineBreak = mode == SC_EOL_CRLF ? QStringLiteral("\r\n")
                                  : mode == SC_EOL_CR ? QStringLiteral("\r")
                                                      : QStringLiteral("\n");
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        if (lineBreak != QLatin1String("\n")) text.replace(u'\n', lineBreak);
    }
    const QByteArray bytes = IsUtf8() ? text.toUtf8() : text.toLatin1();
    text = QString();
    try {
        InsertBytes(bytes, QStringLiteral("Pasting"));
    } catch (const ui::ECancelled&) {
        // The user's own choice: the text is as it was.
        qCInfo(lcEditor) << "paste cancelled";
    } catch (const platform::Error& e) {
        ui::ShowError(e.message());
    }
}

QByteArray TSyntaxMemo::Bytes() const {
    QByteArray bytes;
    BytesInto(bytes);
    return bytes;
}

void TSyntaxMemo::BytesInto(QByteArray& bytes) const {
    // Copied from both sides of the buffer's gap: closing the gap would move the text
    // after it, and the next key typed would move it back.
    const long length = Send(SCI_GETLENGTH);
    const long gap = std::clamp(Send(SCI_GETGAPPOSITION), 0L, length);
    bytes.resize(qsizetype(bom_ ? kBom.size() : 0) + length);
    char* out = bytes.data();
    if (bom_) out = std::copy(kBom.cbegin(), kBom.cend(), out);
    auto copyRange = [&](long from, long count) {
        if (count <= 0) return;
        const long pointer = Send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), count);
        const auto* text = reinterpret_cast<const char*>(static_cast<intptr_t>(pointer));
        out = std::copy(text, text + count, out);
    };
    copyRange(0, gap);
    copyRange(gap, length - gap);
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

// ---- undo model -------------------------------------------------------------

void TSyntaxMemo::EmptyUndoHistory() {
    Send(SCI_EMPTYUNDOBUFFER);
    Send(SCI_SETSAVEPOINT);
    forcedModified_ = false;
    NotifyState();
}

bool TSyntaxMemo::Modified() const { return forcedModified_ || Send(SCI_GETMODIFY) != 0; }

void TSyntaxMemo::MarkSaved() {
    Send(SCI_SETSAVEPOINT);
    forcedModified_ = false;
    NotifyState();
}

void TSyntaxMemo::SetModified(bool modified) {
    if (modified) {
        forcedModified_ = true;
        NotifyState();
    } else {
        EmptyUndoHistory();
    }
}

bool TSyntaxMemo::CanUndo() const { return Send(SCI_CANUNDO) != 0; }
bool TSyntaxMemo::CanRedo() const { return Send(SCI_CANREDO) != 0; }
void TSyntaxMemo::Undo() {
    Send(SCI_UNDO);
    FlushTextChange();
    NotifyState();
}

void TSyntaxMemo::Redo() {
    Send(SCI_REDO);
    FlushTextChange();
    NotifyState();
}

// ---- options ----------------------------------------------------------------

void TSyntaxMemo::SetOptions(TSyntaxMemoOptions options) {
    options_ = options;
    ApplyOptions();
    emit StateChanged();
}

void TSyntaxMemo::SetOption(TSyntaxMemoOption option, bool on) {
    options_.setFlag(option, on);
    ApplyOptions();
    emit StateChanged();
}

void TSyntaxMemo::SetRightMargin(int column) {
    rightMargin_ = column;
    ApplyOptions();
}

void TSyntaxMemo::SetHighlighter(QsciLexer* lexer) {
    highlighter_ = lexer;
    ApplyOptions();
}

void TSyntaxMemo::SetParser(TSyntaxMemoParser* parser) {
    if (parser_ == parser) return;
    if (parser_) parser_->Detach(this);
    parser_ = parser;
    if (parser) {
        parser->Attach(this);
        parser->ApplyKeys(*this);
    }
    SetHighlighter(parser ? parser->Lexer() : nullptr);
}

void TSyntaxMemo::ShareStores(std::shared_ptr<TCodeStore> codeTemplates,
                              std::shared_ptr<TCodeStore> autoReplace) {
    if (codeTemplates) codeTemplates_ = std::move(codeTemplates);
    if (autoReplace) autoReplace_ = std::move(autoReplace);
}

bool TSyntaxMemo::ShowCustomizeDialog() {
    if (!parser_) {
        ui::Inform(QStringLiteral("No active parser"));
        return false;
    }
    TCustomizeDialog dialog(
        {parser_->SchemeName(), parser_->Styles(), parser_->Keys(),
         std::as_const(*codeTemplates_).Entries(), std::as_const(*autoReplace_).Entries()},
        this);
    if (ui::Dialogs::instance().exec(dialog) != QDialog::Accepted) return false;
    const TCustomizeData result = dialog.Result();
    parser_->SetStyles(result.Styles);
    parser_->SetKeys(result.Keys);
    codeTemplates_->Entries() = result.CodeTemplates;
    autoReplace_->Entries() = result.AutoReplace;
    parser_->SaveSettings();
    return true;
}

void TSyntaxMemo::ApplyOptions() {
    const bool gutter = options_ & smoShowGutter;
    const int digits = QString::number(qMax(LineCount(), 999)).size() + 1;
    setMarginWidth(kLineNumberMargin, gutter ? QString(digits, '9') : QString());
    if (!gutter) setMarginWidth(kLineNumberMargin, 0);
    setMarginWidth(kBookmarkMargin, gutter ? kBookmarkMarginWidth : 0);
    // Each of these lays out every line shown again, even when it changes nothing.
    const EdgeMode edge = options_ & smoShowRMargin ? EdgeLine : EdgeNone;
    if (edge != edgeMode()) setEdgeMode(edge);
    if (rightMargin_ != edgeColumn()) setEdgeColumn(rightMargin_);
    QsciLexer* wanted = (options_ & smoSyntaxHighlight) && !large_ ? highlighter_.data() : nullptr;
    // Scintilla keeps the lexer per document, so a load attaches it again.
    if (wanted != lexerAttached_ || !lexerKnown_) {
        QsciScintilla::setLexer(nullptr);
        if (wanted) {
            // The library switches folding on for every lexer it attaches. There is no
            // fold margin to use the levels, and a level set near the end of the text
            // makes Scintilla give up a partial paint and repaint the whole view: each
            // key typed there cost a full repaint. The lexer announces its properties
            // after the library's setting and before the first colouring, so folding
            // goes off there, without colouring the text twice.
            connect(wanted, &QsciLexer::propertyChanged, this, &TSyntaxMemo::KeepFoldingOff,
                    Qt::UniqueConnection);
            QsciScintilla::setLexer(wanted);
        } else {
            // The detach puts every style back to the proportional default; the text keeps
            // its old style numbers, so all of them take the fixed-pitch font again.
            setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            Send(SCI_STYLECLEARALL);
        }
        lexerAttached_ = wanted;
        lexerKnown_ = true;
        ConfigureBookmarkMargin();
    }
    // Last: with wrapping on, every style change above would lay out the text again.
    const WrapMode wrap = options_ & smoWordWrap ? WrapWord : WrapNone;
    if (wrap != wrapMode()) setWrapMode(wrap);
    // QScintilla's setWrapMode also chooses which line layouts the control keeps: without
    // wrap, one line's, which each other line shown takes over. A long line is kept while
    // it is on screen.
    if (longLineView_ && wrap == WrapNone) Send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
}

void TSyntaxMemo::KeepFoldingOff() { SendScintilla(SCI_SETPROPERTY, "fold", "0"); }

void TSyntaxMemo::ConfigureBookmarkMargin() {
    // The control clips a character marker to a width measured in another font, leaving
    // a sliver of the digit: each bookmark is drawn here as a box the height of a line.
    const int height = qMax(8, int(Send(SCI_TEXTHEIGHT, 0)));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    font.setPixelSize(qMax(7, height - 4));
    for (int n = 0; n < kBookmarkCount; ++n) {
        QImage image(kBookmarkMarginWidth - 2, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1F, 0x5F, 0xAF));
        painter.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter.setPen(Qt::white);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
        painter.end();
        markerDefine(image, n);
        // With the gutter hidden the control would paint a bookmarked line in the
        // marker's colour, as if it were selected: a transparent marker leaves it alone.
        Send(SCI_MARKERSETALPHA, n, 0);
    }
}

int TSyntaxMemo::CaretLine() const { return int(Send(SCI_LINEFROMPOSITION, CaretPosition())) + 1; }

int TSyntaxMemo::CaretColumn() const {
    const long pos = CaretPosition();
    const long start = Send(SCI_POSITIONFROMLINE, Send(SCI_LINEFROMPOSITION, pos));
    if (longLineView_) return int(CountText(start, pos, false)) + 1;
    return int(Send(SCI_COUNTCHARACTERS, start, pos)) + 1;
}

int TSyntaxMemo::LineCount() const { return int(Send(SCI_GETLINECOUNT)); }

int TSyntaxMemo::TextOffset(long position) const {
    if (!IsUtf8()) return int(position);
    // Scintilla keeps the index per document, from the first request on.
    if (!(Send(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16))
        Send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    const long line = Send(SCI_LINEFROMPOSITION, position);
    const long lineStart = Send(SCI_POSITIONFROMLINE, line);
    return int(Send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16) +
               (longLineView_ ? CountText(lineStart, position, true)
                              : Send(SCI_COUNTCODEUNITS, lineStart, position)));
}

long TSyntaxMemo::PositionAtOffset(int offset) const {
    const long length = Send(SCI_GETLENGTH);
    if (offset <= 0) return 0;
    if (!IsUtf8()) return qMin<long>(offset, length);
    if (offset >= TextOffset(length)) return length;  // also allocates the index
    const long line = Send(SCI_LINEFROMINDEXPOSITION, offset, SC_LINECHARACTERINDEX_UTF16);
    const long lineStart = Send(SCI_POSITIONFROMLINE, line);
    long within = offset - Send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
    // Scintilla answers 0 for an offset inside a surrogate pair: that is its character.
    for (; within > 0; --within) {
        const long position = Send(SCI_POSITIONRELATIVECODEUNITS, lineStart, within);
        if (position > 0) return position;
    }
    return lineStart;
}

QString TSyntaxMemo::TextRange(long start, long end) const {
    QByteArray bytes(qMax(0l, end - start), Qt::Uninitialized);
    if (!bytes.isEmpty()) SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
    return Decode(bytes);
}

// ---- bookmarks --------------------------------------------------------------

void TSyntaxMemo::CheckIndex(int index) const {
    if (index < 0 || index >= kBookmarkCount) throw platform::Error("Bookmark index range error");
}

void TSyntaxMemo::SetBookmark(int index, int line, int column) {
    CheckIndex(index);
    if (line < 1 || line > LineCount()) return;
    const unsigned long l = line - 1;
    if (Send(SCI_MARKERGET, l) & (1 << index)) {
        Send(SCI_MARKERDELETE, l, index);
        return;
    }
    Send(SCI_MARKERDELETEALL, index);
    for (int n = 0; n < kBookmarkCount; ++n)
        if (Send(SCI_MARKERGET, l) & (1 << n)) Send(SCI_MARKERDELETE, l, n);
    Send(SCI_MARKERADD, l, index);
    bookmarkColumn_[index] = qMax(column, 1);
}

void TSyntaxMemo::GotoBookmark(int index) {
    CheckIndex(index);
    const long line = Send(SCI_MARKERNEXT, 0, 1 << index);
    if (line < 0) return;
    const long pos = Send(SCI_FINDCOLUMN, line, bookmarkColumn_[index] - 1);
    Send(SCI_GOTOPOS, pos);
    setFocus();
    NotifyState();
}

bool TSyntaxMemo::IsBookmarkSet(int index) const {
    CheckIndex(index);
    return Send(SCI_MARKERNEXT, 0, 1 << index) >= 0;
}

int TSyntaxMemo::BookmarkLine(int index) const {
    CheckIndex(index);
    return int(Send(SCI_MARKERNEXT, 0, 1 << index)) + 1;
}

quint16 TSyntaxMemo::LineMarks(int line) const {
    if (line == 0) line = 1;
    if (line < 1 || line > LineCount()) return 0;
    return quint16(Send(SCI_MARKERGET, line - 1) & kBookmarkMask);
}

void TSyntaxMemo::ClearLineMarks(int line) {
    if (line == 0) line = 1;
    if (line < 1 || line > LineCount()) return;
    for (int n = 0; n < kBookmarkCount; ++n) Send(SCI_MARKERDELETE, line - 1, n);
}

// ---- search and caret -------------------------------------------------------

const char* TSyntaxMemo::CharacterPointer() const {
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return text ? text : "";
}

bool TSyntaxMemo::SearchSilent(const QString& text, bool matchCase, bool wholeWord,
                               int* matchStart) {
    return SearchRange(text, matchCase, wholeWord, SelectionStart(), int(Send(SCI_GETLENGTH)),
                       matchStart, nullptr);
}

bool TSyntaxMemo::SearchRange(const QString& text, const TSearchOptions& options, int from, int to,
                              int* matchStart, int* matchEnd, bool notEmptyAtFrom) {
    lastSearchText_ = text;
    lastSearchOptions_ = options;
    emit Searched();
    const auto matcher = TTextMatcher::Cached(text, options, IsUtf8());
    if (!matcher->IsValid()) return false;
    const std::size_t length = std::size_t(Send(SCI_GETLENGTH));
    const char* subject = CharacterPointer();
    TMatch match;
    if (to < from) {
        if (!matcher->FindLast(subject, length, std::size_t(qMax(0, to)), std::size_t(from),
                               &match))
            return false;
    } else if (!matcher->Find(subject, length, std::size_t(from), &match, notEmptyAtFrom) ||
               match.end > std::size_t(to)) {
        return false;
    }
    if (matchStart) *matchStart = int(match.start);
    if (matchEnd) *matchEnd = int(match.end);
    return true;
}

int TSyntaxMemo::ReplaceAll(const QString& text, const QString& replacement,
                            const TSearchOptions& options, int from, int to) {
    lastSearchText_ = text;
    lastSearchOptions_ = options;
    emit Searched();
    const auto matcher = TTextMatcher::Cached(text, options, IsUtf8());
    if (!matcher->IsValid()) return 0;
    const QByteArray with = Encode(replacement);
    const QByteArray lineBreak = LineBreak();
    // The matches are found here and the new text between the first and the last is built
    // in one pass and put in as one change. A change per match costs the control time in
    // proportion to the whole text, each time.
    struct TPiece {
        long at;
        long end;
        long shift;  // how far what follows this match moves
        long replacedLength;
    };
    std::vector<TPiece> matches;
    QByteArray replaced;
    const char* old = CharacterPointer();
    {
        ui::TProgress progress(QStringLiteral("Replacing"), to - from);
        long copied = from;
        long shift = 0;
        matcher->ForEach(old, std::size_t(to), std::size_t(from), [&](const TMatch& m) {
            progress.Step(long(m.start) - from);
            const long at = long(m.start);
            const long end = long(m.end);
            if (matches.empty()) copied = at;
            replaced.append(old + copied, at - copied);
            const QByteArray piece = matcher->Expand(with, old, m, lineBreak);
            replaced.append(piece);
            shift += qsizetype(piece.size()) - (end - at);
            matches.push_back({at, end, shift, long(piece.size())});
            copied = end;
            return true;
        });
    }
    if (matches.empty()) {
        Send(SCI_SETEMPTYSELECTION, CaretPosition());
        NotifyState();
        return 0;
    }
    const long first = matches.front().at;
    const long last = matches.back().end;
    // Where a place in the old text stands afterwards; inside a match, after its
    // replacement.
    auto moved = [&](long p) {
        const auto after = std::upper_bound(matches.begin(), matches.end(), p,
                                            [](long q, const TPiece& m) { return q < m.end; });
        const long before = after == matches.begin() ? 0 : std::prev(after)->shift;
        if (after != matches.end() && p > after->at)
            return after->at + before + after->replacedLength;
        return p + before;
    };
    const long caret = moved(CaretPosition());
    // The change would gather the bookmarks in its range on its first line.
    long bookmarkAt[kBookmarkCount];
    for (int n = 0; n < kBookmarkCount; ++n) {
        const long line = Send(SCI_MARKERNEXT, 0, 1 << n);
        bookmarkAt[n] = line < 0 ? -1 : Send(SCI_POSITIONFROMLINE, line);
    }
    Send(SCI_BEGINUNDOACTION);
    Send(SCI_SETTARGETRANGE, first, last);
    SendScintilla(SCI_REPLACETARGET, uintptr_t(replaced.size()), replaced.constData());
    Send(SCI_ENDUNDOACTION);
    for (int n = 0; n < kBookmarkCount; ++n) {
        if (bookmarkAt[n] < 0) continue;
        Send(SCI_MARKERDELETEALL, n);
        Send(SCI_MARKERADD, Send(SCI_LINEFROMPOSITION, moved(bookmarkAt[n])), n);
    }
    Send(SCI_SETEMPTYSELECTION, caret);
    NotifyState();
    return int(matches.size());
}

void TSyntaxMemo::ShowFindDialog(const QString& text) {
    if (!findDialog_) {
        findDialog_ = new TFindDialog(this);
        connect(findDialog_, &TFindDialog::FindNext, this,
                [this](const QString& what, const TSearchOptions& options, bool down) {
                    int start = 0;
                    int end = 0;
                    // An empty match where the caret stands is the one found last.
                    const bool found =
                        down ? SearchRange(what, options, SelectionEnd(), int(Send(SCI_GETLENGTH)),
                                           &start, &end, true)
                             : SearchRange(what, options, SelectionStart(), 0, &start, &end);
                    if (!found) {
                        emit SearchFailed(down);
                        return;
                    }
                    SelectRange(start, end - start);
                });
    }
    findDialog_->SetFindText(text);
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
}

TFindDialog* TSyntaxMemo::FindDialog() const { return findDialog_.data(); }

int TSyntaxMemo::CaretPosition() const { return int(Send(SCI_GETCURRENTPOS)); }
int TSyntaxMemo::SelectionStart() const { return int(Send(SCI_GETSELECTIONSTART)); }
int TSyntaxMemo::SelectionEnd() const { return int(Send(SCI_GETSELECTIONEND)); }

void TSyntaxMemo::CaretCharRight() {
    Send(SCI_GOTOPOS, Send(SCI_POSITIONAFTER, CaretPosition()));
    NotifyState();
}

void TSyntaxMemo::CaretWordRight() {
    Send(SCI_SETEMPTYSELECTION, CaretPosition());
    Send(SCI_WORDRIGHT);
    NotifyState();
}

void TSyntaxMemo::CaretWordLeft() {
    Send(SCI_SETEMPTYSELECTION, CaretPosition());
    Send(SCI_WORDLEFT);
    NotifyState();
}

void TSyntaxMemo::CaretDocumentStart() {
    Send(SCI_DOCUMENTSTART);
    NotifyState();
}

void TSyntaxMemo::CaretToLine(int line) {
    Send(SCI_GOTOLINE, qBound(1, line, LineCount()) - 1);
    NotifyState();
}

void TSyntaxMemo::selectAll(bool select) {
    QsciScintilla::selectAll(select);
    NotifyState();
}

void TSyntaxMemo::SelectRange(int start, int length) {
    Send(SCI_SETSEL, start, start + length);
    NotifyState();
}

QString TSyntaxMemo::SelectedText() const { return TextRange(SelectionStart(), SelectionEnd()); }

void TSyntaxMemo::ReplaceSelection(const QString& text) {
    const QByteArray bytes = Encode(text);
    Send(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
    Send(SCI_GOTOPOS, Send(SCI_GETTARGETEND));
}

void TSyntaxMemo::InsertTextAtCaret(const QString& text) {
    const QByteArray bytes = Encode(text);
    Send(SCI_SETEMPTYSELECTION, CaretPosition());
    SendScintilla(SCI_ADDTEXT, uintptr_t(bytes.size()), bytes.constData());
}

// ---- code templates and auto-replace ---------------------------------------

bool TSyntaxMemo::ExpandCodeTemplate() {
    const int caret = CaretPosition();
    const int wordStart = int(Send(SCI_WORDSTARTPOSITION, caret, 1));
    QByteArray word(caret - wordStart, Qt::Uninitialized);
    if (!word.isEmpty()) SendScintilla(SCI_GETTEXTRANGE, wordStart, caret, word.data());
    const QString name = Decode(word);
    if (const TCodeEntry* entry = codeTemplates_->Find(name, Qt::CaseInsensitive);
        entry && !name.isEmpty()) {
        InsertTemplate(*entry, wordStart);
        return true;
    }
    QStringList names;
    for (const TCodeEntry& e : codeTemplates_->Entries())
        if (e.Name.startsWith(name, Qt::CaseInsensitive)) names << e.Name;
    if (names.isEmpty()) return false;
    Send(SCI_AUTOCSETSEPARATOR, '\n');
    SendScintilla(SCI_USERLISTSHOW, uintptr_t(kTemplateListId),
                  names.join('\n').toUtf8().constData());
    return false;
}

// The first single "|" of a template marks the caret; a doubled one ("||") is text.
qsizetype TSyntaxMemo::CaretMark(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'|') continue;
        if (i + 1 < text.size() && text[i + 1] == u'|') {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// The template replaces the word; its lines take the current line's indentation and
// a "|" in it marks where the caret goes.
void TSyntaxMemo::InsertTemplate(const TCodeEntry& entry, int wordStart) {
    const int caret = CaretPosition();
    const long line = Send(SCI_LINEFROMPOSITION, wordStart);
    const long lineStart = Send(SCI_POSITIONFROMLINE, line);
    const long indentEnd = Send(SCI_GETLINEINDENTPOSITION, line);
    QByteArray indentBytes(indentEnd - lineStart, Qt::Uninitialized);
    if (!indentBytes.isEmpty())
        SendScintilla(SCI_GETTEXTRANGE, lineStart, indentEnd, indentBytes.data());
    const QString indent = Decode(indentBytes);

    QString text = entry.Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    text.replace('\n', QString::fromLatin1(LineBreak()) + indent);
    const qsizetype bar = CaretMark(text);
    if (bar >= 0) text.remove(bar, 1);
    const QByteArray bytes = Encode(text);
    const int caretOffset = bar >= 0 ? int(Encode(text.left(bar)).size()) : int(bytes.size());

    Send(SCI_BEGINUNDOACTION);
    Send(SCI_SETTARGETSTART, wordStart);
    Send(SCI_SETTARGETEND, caret);
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
    Send(SCI_ENDUNDOACTION);
    Send(SCI_GOTOPOS, wordStart + caretOffset);
}

void TSyntaxMemo::OnCharAdded(int ch) {
    if (replacing_ || !autoReplace_->HasList() || ch == 0) return;
    const QChar typed(ch);
    if (typed.isLetterOrNumber() || typed == '_' || ch >= 0x80) return;
    // Enter in a CR LF document reports both characters; the line break counts once.
    if (ch == '\r' && LineBreak() == "\r\n") return;
    const int typedEnd = CaretPosition();
    // The position before the caret steps over a CR LF as one.
    const int end = int(Send(SCI_POSITIONBEFORE, typedEnd));
    // Only as much of the line as the longest name and the character before it: the line
    // may be many MiB long.
    qsizetype longest = 0;
    for (const TCodeEntry& entry : autoReplace_->Entries())
        longest = qMax(longest, entry.Name.size());
    const long lineStart = qMax(Send(SCI_POSITIONFROMLINE, Send(SCI_LINEFROMPOSITION, end)),
                                Send(SCI_POSITIONRELATIVE, end, -long(longest + 1)));
    QByteArray before(end - lineStart, Qt::Uninitialized);
    if (before.isEmpty()) return;
    SendScintilla(SCI_GETTEXTRANGE, lineStart, end, before.data());
    const QString lineText = Decode(before);
    for (const TCodeEntry& entry : autoReplace_->Entries()) {
        if (entry.Name.isEmpty() || !lineText.endsWith(entry.Name)) continue;
        const qsizetype at = lineText.size() - entry.Name.size();
        // Only whole words: the name must not continue a longer word.
        if (at > 0 && (lineText[at - 1].isLetterOrNumber() || lineText[at - 1] == '_') &&
            (entry.Name[0].isLetterOrNumber() || entry.Name[0] == '_'))
            continue;
        const int start = end - int(Encode(entry.Name).size());
        const QByteArray bytes = Encode(entry.Text);
        replacing_ = true;
        Send(SCI_BEGINUNDOACTION);
        Send(SCI_SETTARGETSTART, start);
        Send(SCI_SETTARGETEND, end);
        SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
        Send(SCI_ENDUNDOACTION);
        Send(SCI_GOTOPOS, typedEnd - (end - start) + bytes.size());
        replacing_ = false;
        return;
    }
}

bool TSyntaxMemo::IsCodeTemplateKey(const QKeyEvent& event) const {
    // Keys are recorded without the keypad flag; Enter on the keypad is Enter.
    const QKeySequence pressed(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    return std::any_of(std::begin(templateKeys_), std::end(templateKeys_),
                       [&](const QKeySequence& key) { return !key.isEmpty() && key == pressed; });
}

// Ctrl+A selects all inside the editor, though the window gives it to Save As elsewhere;
// the code template key, too, comes before the window's shortcuts.
bool TSyntaxMemo::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_A) ||
            IsCodeTemplateKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QsciScintilla::event(event);
}

void TSyntaxMemo::keyPressEvent(QKeyEvent* event) {
    // The control's own key would paste past the rules for large text.
    if (event->matches(QKeySequence::Paste)) {
        paste();
        FlushTextChange();
        event->accept();
        return;
    }
    if (IsCodeTemplateKey(*event)) {
        ExpandCodeTemplate();
        FlushTextChange();
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
    FlushTextChange();
    NotifyState();  // Insert switches the mode without a notification of its own
}

void TSyntaxMemo::inputMethodEvent(QInputMethodEvent* event) {
    QsciScintilla::inputMethodEvent(event);
    ReportTextChange();
}

void TSyntaxMemo::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    FlushTextChange();
    NotifyState();
}

// ---- drops and printing -----------------------------------------------------

void TSyntaxMemo::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesFiles(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void TSyntaxMemo::dragMoveEvent(QDragMoveEvent* event) {
    if (carriesFiles(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void TSyntaxMemo::dropEvent(QDropEvent* event) {
    if (!carriesFiles(event->mimeData())) {
        QsciScintilla::dropEvent(event);
        ReportTextChange();
        return;
    }
    event->acceptProposedAction();
    QStringList refused;
    const QStringList files = platform::LocalFilesOf(event->mimeData()->urls(), &refused);
    for (const QString& why : refused) ui::ShowError(why);
    if (options_ & smoProcessDroppedFiles) {
        for (const QString& f : files) {
            try {
                InsertFromFile(f);
            } catch (const ui::ECancelled&) {
                return;
            } catch (const platform::Error& e) {
                ui::ShowError(e.message());
            }
        }
    } else {
        emit FilesDropped(files);
    }
}

bool TSyntaxMemo::Print(QsciPrinter& printer) {
    // The right-margin line guides typing; it has no place on paper.
    const EdgeMode edge = edgeMode();
    setEdgeMode(EdgeNone);
    // QScintilla would paint on a printer that never opened (a PDF in a folder that
    // cannot be written) and call that printed.
    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        printed = printer.printRange(this, painter) > 0;
        printed = painter.end() && printed && printer.printerState() != QPrinter::Error;
    }
    setEdgeMode(edge);
    return printed;
}

}  // namespace editor
