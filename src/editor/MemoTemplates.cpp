// Code templates and auto-replace, as the user types.
#include "editor/CodeStore.h"
#include "editor/MemoInternal.h"
#include "editor/TSyntaxMemo.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace editor {

using memo::kTemplateListId;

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

}  // namespace editor
