#pragma once

#include "editor/CodeStore.h"
#include "editor/SyntaxMemoParser.h"
#include "editor/TextCodec.h"
#include "editor/TextMatcher.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QFlags>
#include <QKeySequence>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QFile;
class QsciLexer;
class QsciPrinter;

namespace ui {
class TProgress;
}

namespace editor {

class TFindDialog;

enum TSyntaxMemoOption {
    smoWordWrap = 0x01,
    smoShowGutter = 0x02,
    smoShowRMargin = 0x04,
    smoSyntaxHighlight = 0x08,
    smoTitleAsFilename = 0x10,
    smoProcessDroppedFiles = 0x20,
};
Q_DECLARE_FLAGS(TSyntaxMemoOptions, TSyntaxMemoOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSyntaxMemoOptions)

// The editor control: a QScintilla view that reads and writes files byte for byte,
// counts as modified exactly while its undo history holds entries, and carries
// bookmarks 0 to 9, a silent search, code templates and auto-replace.
class TSyntaxMemo : public QsciScintilla {
    Q_OBJECT
public:
    // Files above this open with word wrap and colouring off.
    static inline qint64 LargeFileThreshold = 64ll * 1024 * 1024;
    // Files above this open with word wrap off: wrapping lays out every line above the
    // one shown, about a second for 10 MiB.
    static inline qint64 WrapSizeLimit = 4ll * 1024 * 1024;
    // What the control can hold (measured, see README): positions in its interface are
    // 32-bit, and one line of 2 GiB ends the process inside the library; a line of
    // 1 GiB opened, at about 7 bytes of memory a byte.
    static constexpr qint64 MaxFileSize = 0x7fffffffll;
    static constexpr qint64 MaxLineLength = 1024ll * 1024 * 1024;
    // Each change to a line lays it out again, about 0.4 s a MiB (measured, see README):
    // longer lines stall the window for a second or more at each key.
    static inline qint64 SlowLineLength = 2ll * 1024 * 1024;
    // C and C++ code that the text's own #if lines leave out is greyed while it has at most
    // this many #define lines. The library's colouring rebuilds its table of the definitions
    // above a change each time it colours (measured, see README): a key typed below 1000 of
    // them cost 1.3 to 1.5 times one at the top, below 35 000 about 50 times.
    static inline int TrackedDefinesLimit = 500;
    static constexpr int kBookmarkCount = 10;
    static constexpr quint16 kWrappedLineMark = 0x1000;

    explicit TSyntaxMemo(QWidget* parent = nullptr);
    ~TSyntaxMemo() override;

    // The program's name for the document; loading and saving never change it unless
    // smoTitleAsFilename is on.
    const QString& Title() const { return title_; }
    // Also the name assistive technology gives the editor.
    void SetTitle(const QString& title);

    // Files, byte for byte. Load replaces the text and empties the undo history.
    // Plain: the cheapest way the control shows text (no colouring, no wrap, see
    // ApplyLongLineView), for lines long enough to stall the window. The encoding is the
    // one named, else found (see Encoding). Throws platform::EFOpenError, or ui::ECancelled
    // when the progress was cancelled (the text is then as it was).
    void LoadFromFile(const QString& fileName, ui::TProgress* progress = nullptr,
                      bool plain = false, const QString& encoding = {});
    // Throws platform::EFCreateError, or EFWriteError when the file opened but failed, or
    // platform::Error when the encoding cannot hold a character of the text (nothing is
    // written then). A copy of the text (utf8WhenUnencodable) is written in UTF-8 instead.
    // With a mode, the file gets those permission bits (platform::WriteFileAtomically).
    void SaveToFile(const QString& fileName, int mode = -1, bool utf8WhenUnencodable = false);
    // At the caret, as InsertBytes, converted to the text's own form; throws
    // platform::EFOpenError, or what InsertBytes does.
    void InsertFromFile(const QString& fileName);
    // Puts bytes in at the caret in place of the selection, as a paste or an inserted file:
    // what opening a file of that size would do holds here too. Word wrap goes off past
    // WrapSizeLimit, colouring past LargeFileThreshold; the progress shows in the status
    // bar, and Cancel leaves the text as it was (ui::ECancelled). Text that would make the
    // document too large to open again (MaxFileSize, MaxLineLength) is refused with
    // platform::Error and nothing changes.
    void InsertBytes(QByteArrayView bytes, const QString& doing);
    // Large text from the clipboard goes in through InsertBytes; a failure is shown.
    void paste() override;
    // The file as a save would write it (in UTF-8 when the encoding cannot hold the text).
    QByteArray Bytes() const;
    // The same into a buffer that keeps its memory from one call to the next; false when
    // the text went in UTF-8, the encoding not holding it.
    bool BytesInto(QByteArray& bytes) const;
    // Whether the control holds UTF-8; otherwise it holds the file's bytes as they are.
    bool IsUtf8() const;
    bool HasBom() const { return !mark_.isEmpty(); }
    // The file's encoding: the mark's, else UTF-8 for valid UTF-8, else uchardet's guess,
    // else Windows-1252; or the one the file was loaded with. Bytes that are not valid in
    // it are kept as they are (KeepsBytes), shown as Windows-1252.
    const TEncoding& Encoding() const { return encoding_; }
    bool KeepsBytes() const { return raw_; }
    // The encoding of the next save, which the document now needs (Modified); the text stays
    // as it is (text kept as bytes becomes the characters it shows, past the reach of Undo).
    void SetEncoding(const TEncoding& encoding);
    // The byte position of the first character the encoding cannot hold, or -1.
    long FirstUnencodable() const;
    // "The encoding cannot hold the character ..." for the character at position.
    QString UnencodableMessage(long position) const;
    QByteArray LineBreak() const;
    // Every line break becomes lineBreak, as one undo step, and new ones follow it.
    void SetLineBreaks(const QByteArray& lineBreak);
    bool LargeFileMode() const { return large_; }
    // Whether the last load was plain for its long lines.
    bool LongLineMode() const { return longLines_; }
    // Whether the last load switched word wrap off for the file's size.
    bool WrapLimited() const { return wrapLimited_; }

    // Modified while the text differs from the save point (set by a load, a save that
    // empties the history, and MarkSaved), or when forced; a read-only text (a save in
    // progress) stays as modified as it was.
    bool Modified() const;
    void SetModified(bool modified);
    // The text as it stands is what the file holds: the history stays, and undoing past
    // this point makes the document modified again.
    void MarkSaved();
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    // While detached (calls nest), saves leave the undo history as it is.
    void DetachUndoHistory() { ++undoDetached_; }
    void AttachUndoHistory() { --undoDetached_; }

    TSyntaxMemoOptions Options() const { return options_; }
    void SetOptions(TSyntaxMemoOptions options);
    void SetOption(TSyntaxMemoOption option, bool on);
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int column);
    // The colouring used while smoSyntaxHighlight is on; not owned.
    void SetHighlighter(QsciLexer* lexer);
    QsciLexer* Highlighter() const { return highlighter_; }
    // The scheme: its colouring becomes the highlighter and its keys are bound here.
    // Not owned; nullptr detaches.
    void SetParser(TSyntaxMemoParser* parser);
    TSyntaxMemoParser* Parser() const { return parser_; }
    bool InsertMode() const { return !overwriteMode(); }
    void SetInsertMode(bool insert) {
        setOverwriteMode(!insert);
        emit StateChanged();
    }
    void selectAll(bool select = true) override;
    int CaretLine() const;    // 1-based
    int CaretColumn() const;  // 1-based, in characters
    int LineCount() const;

    // Bookmarks 0..9; lines and columns 1-based. Setting a bookmark on the line that
    // holds it removes it; a line holds at most one. Other numbers raise
    // "Bookmark index range error".
    void SetBookmark(int index, int line, int column);
    void GotoBookmark(int index);
    bool IsBookmarkSet(int index) const;
    int BookmarkLine(int index) const;  // 0 when not set
    // Bits 0..9 flag the bookmarks on the line; 0 for a line that does not exist.
    quint16 LineMarks(int line) const;
    void ClearLineMarks(int line);

    // Forward search from the start of the selection; moves nothing. Stores the text
    // as LastSearchText and returns whether it matched and where (byte position).
    bool SearchSilent(const QString& text, bool matchCase, bool wholeWord, int* matchStart);
    // Searches from `from` towards `to` (backwards when to < from: the match nearest to
    // `from` that ends at or before it); moves nothing. Stores the text as LastSearchText
    // and gives the match's byte range, which may differ in length from the text when case
    // folds. An empty match at `from` is passed over when notEmptyAtFrom.
    bool SearchRange(const QString& text, const TSearchOptions& options, int from, int to,
                     int* matchStart, int* matchEnd, bool notEmptyAtFrom = false);
    bool SearchRange(const QString& text, bool matchCase, bool wholeWord, int from, int to,
                     int* matchStart, int* matchEnd) {
        return SearchRange(text, {matchCase, wholeWord, false}, from, to, matchStart, matchEnd);
    }
    // Replaces every match between `from` and `to` as one undo step (a pattern's groups
    // and escapes expanded). The caret keeps its place in the text and the selection is
    // dropped; bookmarks stay on their lines. Returns how many were replaced.
    int ReplaceAll(const QString& text, const QString& replacement, const TSearchOptions& options,
                   int from, int to);
    // The text as the control holds it (UTF-8, or single bytes in an 8-bit document),
    // valid until the next change.
    const char* CharacterPointer() const;
    // Opens this document's own modeless Find dialog preset with the text.
    void ShowFindDialog(const QString& text);
    TFindDialog* FindDialog() const;
    const QString& LastSearchText() const { return lastSearchText_; }
    void SetLastSearchText(const QString& text) { lastSearchText_ = text; }
    const TSearchOptions& LastSearchOptions() const { return lastSearchOptions_; }

    // Caret moves; each leaves an empty selection.
    void CaretCharRight();
    void CaretWordRight();
    void CaretWordLeft();
    void CaretDocumentStart();
    // To the first column of a 1-based line; 0 and lines past the end go to the nearest.
    void CaretToLine(int line);
    int CaretPosition() const;
    int SelectionStart() const;
    int SelectionEnd() const;
    void SelectRange(int start, int length);  // caret at the end
    QString SelectedText() const;
    void ReplaceSelection(const QString& text);
    // Inserts at the caret and leaves the caret after the text, nothing selected.
    void InsertTextAtCaret(const QString& text);

    // Text in this document's encoding.
    QByteArray Encode(const QString& text) const;
    QString Decode(QByteArrayView bytes) const;

    TCodeStore& CodeTemplates() { return *codeTemplates_; }
    TCodeStore& AutoReplace() { return *autoReplace_; }
    // Lets documents share one list, so that what one of them customises all of them use
    // and none writes back a stale copy.
    void ShareStores(std::shared_ptr<TCodeStore> codeTemplates,
                     std::shared_ptr<TCodeStore> autoReplace);
    void SetCodeTemplateKeys(const QKeySequence& key, const QKeySequence& alternate) {
        templateKeys_[0] = key;
        templateKeys_[1] = alternate;
    }
    // Replaces the word before the caret by the template of that name, or offers the
    // templates that start with it. Returns whether a template was inserted.
    bool ExpandCodeTemplate();

    // The customise dialog for the scheme's colours and keys and for the code templates
    // and auto-replace entries; "No active parser" without a scheme. Returns whether the
    // user confirmed. Throws platform::Error when the scheme's settings cannot be stored.
    bool ShowCustomizeDialog();

    // Prints the whole document; returns false when nothing could be printed.
    bool Print(QsciPrinter& printer);

    // Character offsets (UTF-16 code units, as Qt counts them) of byte positions and
    // back, through the document's line character index, so that no conversion walks
    // the text from its start.
    int TextOffset(long position) const;
    long PositionAtOffset(int offset) const;
    QString TextRange(long start, long end) const;  // byte positions

signals:
    // The caret, the selection, the text, the insert mode or the options changed: what a
    // status bar or a command's enabled state follows. Sent at once, not at the next paint.
    void StateChanged();
    void ModifiedChanged(bool modified);
    // Just before each insertion or deletion, whoever makes it: for caches of the text.
    void TextChanging();
    void SearchFailed(bool down);  // the search went down, or up, to the text's end
    // A search or Replace All ran, with LastSearchText and LastSearchOptions.
    void Searched();
    void GutterClicked(int line);  // 1-based
    void FilesDropped(const QStringList& fileNames);
    void Refused(const QString& why);  // a key typed was not taken: why, for the status bar

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A change reported to assistive technology once it is complete.
    struct TAccessibleChange {
        bool inserted = false;
        long position = 0;
        long length = 0;
        int offset = 0;
        QString removed;
    };

    void NotifyState();
    void OnTextChanging(int position, int type, int length);
    void ReportTextChange();
    void FlushTextChange();
    // Tells assistive technology where the caret and the selection are now, once per move.
    void AnnounceCaret();
    long Send(unsigned int msg, unsigned long w = 0, long l = 0) const;
    void ApplyOptions();
    void ApplyWrap();
    bool FillLoader(void* loader, QFile& file, const QString& fileName, ui::TProgress* progress,
                    qsizetype skip, TDecoder* decoder);
    void SetLoadedEncoding(const std::optional<TEncoding>& chosen, const QByteArray& mark, bool raw,
                           long docOptions);
    QByteArray TextBytes() const;  // as the control holds them
    void ApplyDocumentSettings();
    void ApplyLongLineView();
    long CountText(long from, long to, bool codeUnits) const;
    void ConfigureBookmarkMargin();
    // The colours of the view itself (gutter, caret, selection, edge, and the text when
    // nothing colours it), light or dark as the application's palette is.
    void ApplyViewColours();
    // The colouring's settings of this document: no folding, the #if tracking it can afford.
    void ApplyLexerProperties();
    // Stops greying left-out code once the text has too many #define lines for it.
    void ReviewDefineTracking();
    void EmptyUndoHistory();
    static qsizetype CaretMark(const QString& text);
    void InsertTemplate(const TCodeEntry& entry, int wordStart);
    void OnCharAdded(int ch);
    void CheckIndex(int index) const;
    bool IsCodeTemplateKey(const QKeyEvent& event) const;

    QString title_;
    QString lastSearchText_;
    TSearchOptions lastSearchOptions_;
    TSyntaxMemoOptions options_;
    int rightMargin_ = 80;
    TEncoding encoding_ = Utf8Encoding();
    QByteArray mark_;
    bool raw_ = false;
    bool large_ = false;
    bool longLines_ = false;
    bool longLineView_ = false;
    int caretPeriod_ = 0;
    bool wrapLimited_ = false;
    bool forcedModified_ = false;
    bool notifiedModified_ = false;
    int undoDetached_ = 0;
    int bookmarkColumn_[kBookmarkCount] = {};
    QPointer<QsciLexer> highlighter_;
    QsciLexer* lexerAttached_ = nullptr;
    bool lexerKnown_ = false;
    bool trackDefines_ = true;
    QPointer<TSyntaxMemoParser> parser_;
    std::shared_ptr<TCodeStore> codeTemplates_;
    std::shared_ptr<TCodeStore> autoReplace_;
    QKeySequence templateKeys_[2] = {QKeySequence(Qt::CTRL | Qt::Key_J), QKeySequence()};
    QPointer<TFindDialog> findDialog_;
    bool replacing_ = false;
    bool changePending_ = false;
    std::vector<TAccessibleChange> accessibleChanges_;
    int announcedCaret_ = -1;
    int announcedSelection_[2] = {-1, -1};
};

}  // namespace editor
