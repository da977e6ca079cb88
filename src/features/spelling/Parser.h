#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class QObject;

namespace spelling {

// One step of the check that Undo Last can take back: where the word stood, what it
// was, and what replaced it. Kind 5 or 105 marks a repeated word deleted together with
// one or two spaces. The checker keeps its own notes beside (what Ignore All added).
struct TUndoEntry {
    int Col = 0;
    int WordLen = 0;
    int WordPos = 0;
    int Line = 0;
    QString CurWord;
    QString OldText;
    QString NewText;
    bool HasNewText = false;
    int Kind = 0;
    QString IgnoredAll;
    QString ChangedAll;
    // Auto-Correct took this word into the auto-correct list, where it replaced this
    // entry (none: there was none).
    QString AutoCorrected;
    std::optional<QString> AutoCorrectBefore;
    // The word before this one, for the repeated-word test when the walk comes back.
    QString Previous;
    int PreviousLine = -1;
    int PreviousEnd = 0;
};

// The walker the checker drives through a text: it finds the words, selects and
// replaces them and says where they are on the screen. The base does the bookkeeping
// (range, undo); a subclass reads its own kind of control.
class TParser {
public:
    static constexpr const char* kDefaultWordChars =
        "abcdefghijklmnopqrstuvwxyz'ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890&";

    explicit TParser(QObject* control);
    virtual ~TParser() = default;
    TParser(const TParser&) = delete;
    TParser& operator=(const TParser&) = delete;

    virtual void SetSkipHTML(bool value) { SkipHTML = value; }
    virtual void SetWordChars(const QString& chars) { WordChars = chars; }
    // Start and End are offsets counted from 0.
    virtual void SetRange(int start, int end);
    void SetRangeEx(int start, int end, int, int) { TParser::SetRange(start, end); }
    virtual void StartAtCaret() {}
    virtual void LimitToSelection() {}
    virtual void GetNextWord(QString& word) { word.clear(); }
    virtual void SelectWord() {}
    virtual void ReplaceWord(const QString& text);
    // Screen rectangles; an invalid rectangle when there is none.
    virtual void GetControlRect(QRect& r) { r = QRect(); }
    virtual void GetSelectionRect(QRect& r) { r = QRect(); }
    virtual void ScrollToSelection() {}
    virtual void MoveToWordStart() {}
    virtual void BeginCheck() {}
    // Removes the space at the word; false when there is none.
    virtual bool DeleteSpaceAtWord();
    void InsertSpaceAtWord();
    virtual void GetSelectedText(QString& text) { text = CurWord; }
    // Whether only blanks and line breaks stand between the end of an earlier word
    // (line, column after it) and the current word.
    virtual bool BlankSince(int line, int col) const;

    void SetLastUndoKind(int kind);
    void RecordReplacement(const QString& text);
    virtual void BeforeUndoReplace(TUndoEntry&) {}
    void PushUndo();
    // Takes back the last step: the walk stands again on the word before the current one,
    // with its replacement undone. Returns the entry taken off (empty when none).
    TUndoEntry PopUndo();
    bool CanUndo() const { return UndoList.size() > 1; }
    TUndoEntry* NewestUndo() { return UndoList.isEmpty() ? nullptr : &UndoList.last(); }

    QObject* Control;
    int Col = 1;
    int Line = 1;
    int WordPos = 0;
    int WordLen = 0;
    int RangeStart = 0;
    int RangeEnd = 0;
    QString CurWord;
    bool AtEnd = false;
    QString WordChars = QString::fromLatin1(kDefaultWordChars);
    QList<TUndoEntry> UndoList;
    int MaxUndo = 20;
    bool Replacing = false;
    bool AcceptToken = false;
    bool NoRepeatCheck = false;
    bool SkipHTML = false;
    bool SkipInternet = true;
    bool SkipQuoted = false;
    QString QuoteChars = QStringLiteral(">");
};

}  // namespace spelling
