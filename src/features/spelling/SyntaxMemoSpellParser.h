#pragma once

#include "features/spelling/Parser.h"
#include "features/spelling/WordScan.h"

#include <QByteArray>
#include <QMetaObject>

namespace documents {
class eSyntaxMemo;
}

namespace spelling {

// Walks a document for the checker. Offsets count the characters of the document's
// text (UTF-16 units of a UTF-8 document, bytes of an 8-bit one), line breaks included;
// columns count from 1 in the text of a line without its line break.
class TSyntaxMemoSpellParser : public TParser {
public:
    explicit TSyntaxMemoSpellParser(documents::eSyntaxMemo* editor);
    ~TSyntaxMemoSpellParser() override;

    void SetWordChars(const QString& chars) override;
    void SetRange(int start, int end) override;
    void StartAtCaret() override;
    void LimitToSelection() override;
    void GetNextWord(QString& word) override;
    void SelectWord() override;
    void ReplaceWord(const QString& text) override;
    void GetControlRect(QRect& r) override;
    void GetSelectionRect(QRect& r) override;
    void ScrollToSelection() override;
    void MoveToWordStart() override;
    bool DeleteSpaceAtWord() override;
    void GetSelectedText(QString& text) override;
    bool BlankSince(int line, int col) const override;

    bool IsWordChar(QChar c) const { return WordCharTable.Contains(c); }
    // Only the text in these styles is walked (comments and strings of code); none walks
    // everything.
    void SetProseStyles(TProseStyles prose);

    documents::eSyntaxMemo* Editor;
    int LineHeight = 1;
    int HalfPage = 0;
    // The 8-bit codes by table; beyond them letters of any script and the set's own.
    TWordChars WordCharTable;

    // The editor seen as lines of text with character offsets.
    int LineCount() const;
    const QString& LineText(int line) const;
    int LineOffset(int line) const;
    int LineOfOffset(int offset) const;
    int OffsetOfPosition(long position) const;
    long PositionOfOffset(int offset) const;
    int TextLength() const;

private:
    // Whether the character at a column (from 1) of the cached line is prose.
    bool IsProse(int col) const;
    long Send(unsigned int msg, unsigned long w = 0, long l = 0) const;
    int LineOffsetOf(int line) const;

    bool utf8_ = false;
    // The line last read. The walk asks for the same line once per word, so it is kept
    // until the line index changes or the text does.
    mutable int cachedLine_ = -1;
    mutable QString cachedText_;
    mutable int cachedOffset_ = -1;
    mutable int lineCount_ = -1;
    TProseStyles prose_;
    mutable int stylesLine_ = -1;
    mutable QByteArray styles_;  // one style a UTF-16 unit of the line
    QMetaObject::Connection textChanged_;
};

}  // namespace spelling
