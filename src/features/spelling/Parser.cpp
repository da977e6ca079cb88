#include "features/spelling/Parser.h"

namespace spelling {

TParser::TParser(QObject* control) : Control(control) {}

void TParser::SetRange(int start, int end) {
    RangeStart = start;
    WordPos = start;
    RangeEnd = end;
    MoveToWordStart();
}

void TParser::ReplaceWord(const QString& text) {
    RangeEnd += int(text.size()) - WordLen;
    RecordReplacement(text);
}

// The replacement itself moves the end of the range; moving it here as well would
// shorten the range by one more character for each space removed or put back, and the
// last words of the text would go unchecked.
bool TParser::DeleteSpaceAtWord() {
    WordLen = 1;
    Replacing = true;
    SelectWord();
    ReplaceWord(QString());
    Replacing = false;
    return true;
}

void TParser::InsertSpaceAtWord() {
    WordLen = 1;
    Replacing = true;
    SelectWord();
    QString selected;
    GetSelectedText(selected);
    ReplaceWord(QLatin1Char(' ') + selected);
    Replacing = false;
}

bool TParser::BlankSince(int, int) const { return true; }

void TParser::SetLastUndoKind(int kind) {
    if (!UndoList.isEmpty()) UndoList.last().Kind = kind;
}

void TParser::RecordReplacement(const QString& text) {
    if (Replacing || UndoList.isEmpty()) return;
    TUndoEntry& entry = UndoList.last();
    entry.OldText = CurWord;
    entry.NewText = text;
    entry.HasNewText = true;
}

void TParser::PushUndo() {
    TUndoEntry entry;
    entry.Col = Col;
    entry.WordLen = WordLen;
    entry.WordPos = WordPos;
    entry.Line = Line;
    entry.CurWord = CurWord;
    UndoList.append(entry);
    while (UndoList.size() > MaxUndo) UndoList.removeFirst();
}

TUndoEntry TParser::PopUndo() {
    if (!CanUndo()) return {};
    UndoList.removeLast();
    TUndoEntry entry = UndoList.takeLast();
    Col = entry.Col;
    Line = entry.Line;
    WordPos = entry.WordPos;
    WordLen = 0;
    AtEnd = false;
    if (entry.Kind == 5) InsertSpaceAtWord();
    if (entry.Kind == 105) {
        InsertSpaceAtWord();
        InsertSpaceAtWord();
    }
    if (entry.HasNewText) {
        WordLen = int(entry.NewText.size());
        Replacing = true;
        BeforeUndoReplace(entry);
        SelectWord();
        ReplaceWord(entry.OldText);
        Replacing = false;
        WordLen = 0;
    }
    return entry;
}

}  // namespace spelling
