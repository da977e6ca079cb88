#include "common/TestSupport.h"
#include "editor/FindDialog.h"
#include "editor/MemoAccessible.h"
#include "editor/TSyntaxMemo.h"
#include "platform/Error.h"
#include "ui/Colours.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciprinter.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using editor::TSyntaxMemo;
using namespace testsupport;

namespace {

void pressKey(TSyntaxMemo& memo, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&memo, &press);
}

QColor styleColour(const TSyntaxMemo& memo, int message, int style) {
    const long bgr = memo.SendScintilla(message, style);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

}  // namespace

// The view's own colours (gutter, caret, the text when uncoloured) read on a dark desktop,
// and follow a change of palette while the document is open, colouring included.
TEST(TSyntaxMemo, ViewColoursFollowTheDesktopPalette) {
    using B = QsciScintillaBase;
    auto check = [](const TSyntaxMemo& memo, bool dark) {
        const QColor paper = styleColour(memo, B::SCI_STYLEGETBACK, B::STYLE_DEFAULT);
        const QColor text = styleColour(memo, B::SCI_STYLEGETFORE, 0);
        const QColor gutter = styleColour(memo, B::SCI_STYLEGETBACK, B::STYLE_LINENUMBER);
        const QColor number = styleColour(memo, B::SCI_STYLEGETFORE, B::STYLE_LINENUMBER);
        const long caret = memo.SendScintilla(B::SCI_GETCARETFORE);
        EXPECT_EQ(paper.lightness() < 128, dark) << paper.name().toStdString();
        EXPECT_EQ(gutter.lightness() < 128, dark) << gutter.name().toStdString();
        const QColor back = styleColour(memo, B::SCI_STYLEGETBACK, 0);
        EXPECT_GE(ui::ContrastRatio(text, back), 4.5)
            << text.name().toStdString() << " on " << back.name().toStdString();
        EXPECT_GE(ui::ContrastRatio(number, gutter), 4.5);
        const QColor caretColour(int(caret & 0xFF), int((caret >> 8) & 0xFF),
                                 int((caret >> 16) & 0xFF));
        EXPECT_GE(ui::ContrastRatio(caretColour, paper), 4.5);
    };
    testsupport::PaletteScope dark(true);
    TSyntaxMemo plain;
    check(plain, true);
    editor::TSyntaxMemoParser scheme(std::make_unique<QsciLexerCPP>(), QStringLiteral("C++"));
    TSyntaxMemo coloured;
    coloured.SetParser(&scheme);
    check(coloured, true);
    {
        testsupport::PaletteScope light(false);
        SCOPED_TRACE("switched to light");
        check(plain, false);
        check(coloured, false);
    }
    SCOPED_TRACE("back to dark");
    check(coloured, true);
}

TEST(TSyntaxMemo, SavesExactlyTheBytesItLoaded) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool utf8;
        QByteArray lineBreak;
    };
    const Case cases[] = {
        {"mixed endings, invalid UTF-8, NUL, no final newline",
         raw("one\r\ntwo\nth\xE9ree\r\nf\0our\r\nlast"), false, "\r\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F dich\n\xE2\x82\xAC\n", true, "\n"},
        {"old Mac endings", "a\rb\rc", true, "\r"},
        {"empty file", "", true, "\n"},
        {"lone BOM", "\xEF\xBB\xBF", true, "\n"},
        {"truncated UTF-8 sequence at the end", "ok \xE2\x82", false, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSyntaxMemo memo;
        memo.LoadFromFile(writeFile(home() + "in.txt", c.bytes));
        EXPECT_EQ(memo.IsUtf8(), c.utf8);
        EXPECT_EQ(memo.LineBreak(), c.lineBreak);
        EXPECT_FALSE(memo.Modified());
        // An edit undone by hand must leave no trace.
        memo.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        memo.InsertTextAtCaret("x");
        pressKey(memo, Qt::Key_Backspace);
        memo.SaveToFile(home() + "out.txt");
        EXPECT_EQ(readFile(home() + "out.txt"), c.bytes);
        EXPECT_EQ(memo.Bytes(), c.bytes);
    }
}

TEST(TSyntaxMemo, LoadingAMissingFileRaisesTheOpenError) {
    TSyntaxMemo memo;
    memo.InsertTextAtCaret("kept");
    const QString missing = home() + "nope.txt";
    try {
        memo.LoadFromFile(missing);
        FAIL() << "no error";
    } catch (const platform::EFOpenError& e) {
        EXPECT_EQ(e.message(), "File '" + missing + "' cannot be opened for reading");
    }
    EXPECT_THROW(memo.LoadFromFile(home()), platform::EFOpenError) << "a folder is no file";
    EXPECT_EQ(memo.Bytes(), "kept");
}

TEST(TSyntaxMemo, SaveFailureNamesFileAndReasonAndKeepsHistory) {
    TSyntaxMemo memo;
    memo.InsertTextAtCaret("text");
    const QString bad = writeFile(home() + "plain", "x") + "/sub.txt";
    try {
        memo.SaveToFile(bad);
        FAIL() << "no error";
    } catch (const platform::EFCreateError& e) {
        EXPECT_EQ(e.message(), "Cannot create file \"" + bad + "\". Not a directory");
    }
    EXPECT_TRUE(memo.Modified());
    EXPECT_THROW(memo.SaveToFile("/dev/full"), platform::EFCreateError);
}

TEST(TSyntaxMemo, TitleBelongsToTheProgram) {
    TSyntaxMemo memo;
    memo.SetTitle("~untitled1.txt");
    const QString file = writeFile(home() + "a.txt", "abc");
    memo.LoadFromFile(file);
    memo.SaveToFile(home() + "b.txt");
    EXPECT_EQ(memo.Title(), "~untitled1.txt");
    memo.SetOption(editor::smoTitleAsFilename, true);
    memo.LoadFromFile(file);
    EXPECT_EQ(memo.Title(), "a.txt");
}

TEST(TSyntaxMemo, ModifiedFollowsTheUndoHistory) {
    TSyntaxMemo memo;
    const QString file = writeFile(home() + "a.txt", "abc");
    memo.LoadFromFile(file);
    EXPECT_FALSE(memo.Modified());
    memo.InsertTextAtCaret("1");
    EXPECT_TRUE(memo.Modified());
    memo.Undo();
    EXPECT_FALSE(memo.Modified());
    EXPECT_TRUE(memo.CanRedo());
    memo.Redo();
    EXPECT_TRUE(memo.Modified());

    // A save with the history detached leaves it: still modified, still undoable.
    memo.DetachUndoHistory();
    memo.SaveToFile(file);
    memo.AttachUndoHistory();
    EXPECT_EQ(readFile(file), "1abc");
    EXPECT_TRUE(memo.Modified());
    memo.Undo();
    EXPECT_EQ(memo.Bytes(), "abc");

    memo.InsertTextAtCaret("2");
    memo.SaveToFile(file);
    EXPECT_FALSE(memo.Modified());
    EXPECT_FALSE(memo.CanUndo());

    memo.InsertTextAtCaret("3");
    memo.SetModified(false);
    EXPECT_FALSE(memo.CanUndo());
    memo.SetModified(true);
    EXPECT_TRUE(memo.Modified());
    memo.LoadFromFile(file);
    EXPECT_FALSE(memo.Modified());
}

// The library hears of no insertion or deletion (it would count the characters from the
// start of the text for each one); the modified state still follows at once and the rest
// of the state once the change is complete.
TEST(TSyntaxMemo, StateFollowsChangesTheLibraryIsNotToldOf) {
    TSyntaxMemo memo;
    memo.LoadFromFile(writeFile(home() + "a.txt", "abc\n"));
    const long mask = memo.SendScintilla(QsciScintilla::SCI_GETMODEVENTMASK);
    EXPECT_EQ(mask & (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT |
                      QsciScintilla::SC_PERFORMED_USER | QsciScintilla::SC_PERFORMED_UNDO |
                      QsciScintilla::SC_PERFORMED_REDO),
              0);
    std::vector<bool> modified;
    int states = 0;
    QObject::connect(&memo, &TSyntaxMemo::ModifiedChanged, [&](bool m) { modified.push_back(m); });
    QObject::connect(&memo, &TSyntaxMemo::StateChanged, [&] { ++states; });

    memo.SendScintilla(QsciScintilla::SCI_APPENDTEXT, 2ul, "x\n");
    EXPECT_EQ(modified, std::vector<bool>{true}) << "at once";
    states = 0;
    memo.SendScintilla(QsciScintilla::SCI_APPENDTEXT, 2ul, "y\n");
    memo.SendScintilla(QsciScintilla::SCI_APPENDTEXT, 2ul, "z\n");
    EXPECT_EQ(states, 0);
    QApplication::processEvents();
    EXPECT_EQ(states, 1) << "one report for the changes of one turn";
    EXPECT_EQ(memo.LineCount(), 5);

    memo.Undo();
    memo.Undo();
    memo.Undo();
    EXPECT_EQ(modified, (std::vector<bool>{true, false}));
    EXPECT_EQ(memo.Bytes(), "abc\n");
    pressKey(memo, Qt::Key_Backspace);
    EXPECT_EQ(modified, (std::vector<bool>{true, false, true}));
}

// Screen readers get the text in characters, through our interface, with multi-byte
// characters, surrogate pairs and NUL where they are.
TEST(TSyntaxMemo, AssistiveTechnologySeesCharacters) {
    TSyntaxMemo memo;
    const QByteArray bytes = raw("ab\xC3\xA9\n\xE2\x82\xAC\xF0\x9F\x98\x80z\n\0end");
    memo.LoadFromFile(writeFile(home() + "u.txt", bytes));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&memo);
    ASSERT_NE(face, nullptr);
    EXPECT_NE(dynamic_cast<editor::TMemoAccessible*>(face), nullptr) << "not the library's";
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    const QString all = QString::fromUtf8(bytes);
    EXPECT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(0, all.size()), all);
    EXPECT_EQ(text->text(4, 7), all.mid(4, 3)) << "the euro sign and the surrogate pair";

    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(6, QAccessible::LineBoundary, &start, &end), all.mid(4, 5));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 9);
    EXPECT_EQ(text->textAfterOffset(6, QAccessible::LineBoundary, &start, &end), all.mid(9));
    EXPECT_EQ(text->textBeforeOffset(6, QAccessible::LineBoundary, &start, &end), all.left(4));

    text->setCursorPosition(7);
    EXPECT_EQ(memo.CaretPosition(), 12) << "after the four bytes of the emoji";
    EXPECT_EQ(text->cursorPosition(), 7);
    text->setSelection(0, 2, 5);
    EXPECT_EQ(memo.SelectedText(), all.mid(2, 3));
    face->editableTextInterface()->replaceText(2, 3, QStringLiteral("e"));
    EXPECT_EQ(memo.Bytes(), raw("abe\n\xE2\x82\xAC\xF0\x9F\x98\x80z\n\0end"));

    TSyntaxMemo eightBit;
    eightBit.LoadFromFile(writeFile(home() + "l.txt", raw("caf\xE9\n")));
    QAccessibleTextInterface* latin =
        QAccessible::queryAccessibleInterface(&eightBit)->textInterface();
    EXPECT_EQ(latin->characterCount(), 5);
    EXPECT_EQ(latin->text(3, 4), QString(QChar(0xE9)));
}

namespace {

// What a screen reader hears, as the platform bridge receives it.
struct HeardEvent {
    QAccessible::Event type;
    int a = -1, b = -1;  // caret; or the selection; or the text's offset
    bool operator==(const HeardEvent&) const = default;
};
std::vector<HeardEvent>* heard = nullptr;

void Hear(QAccessibleEvent* event) {
    if (!heard) return;
    HeardEvent e{event->type()};
    if (event->type() == QAccessible::TextCaretMoved)
        e.a = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
    if (event->type() == QAccessible::TextSelectionChanged) {
        e.a = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionStart();
        e.b = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionEnd();
    }
    if (event->type() == QAccessible::TextInserted)
        e.a = static_cast<QAccessibleTextInsertEvent*>(event)->changePosition();
    heard->push_back(e);
}

// A screen reader listening while the test runs.
struct Listening {
    Listening() {
        editor::SetAccessibleListener(Hear);
        heard = &events;
    }
    ~Listening() {
        heard = nullptr;
        editor::SetAccessibleListener(nullptr);
    }
    std::vector<HeardEvent> Take() { return std::exchange(events, {}); }
    std::vector<HeardEvent> events;
};

}  // namespace

// Each key tells the screen reader once where the caret went, and selecting with Shift tells
// it of the selection; the editor is named after its document, and the empty line after
// the last line break is a line.
TEST(TSyntaxMemo, ScreenReaderHearsEachMoveOnce) {
    using E = HeardEvent;
    TSyntaxMemo memo;
    memo.LoadFromFile(writeFile(home() + "notes.txt", "one\ntwo\n"));
    Listening listening;
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::vector<HeardEvent> expected;
    } keys[] = {
        {"Shift+Right",
         Qt::Key_Right,
         Qt::ShiftModifier,
         {},
         {E{QAccessible::TextSelectionChanged, 0, 1}, E{QAccessible::TextCaretMoved, 1}}},
        {"Shift+Right again",
         Qt::Key_Right,
         Qt::ShiftModifier,
         {},
         {E{QAccessible::TextSelectionChanged, 0, 2}, E{QAccessible::TextCaretMoved, 2}}},
        {"Home",
         Qt::Key_Home,
         Qt::NoModifier,
         {},
         {E{QAccessible::TextSelectionChanged, -1, -1}, E{QAccessible::TextCaretMoved, 0}}},
        {"Down", Qt::Key_Down, Qt::NoModifier, {}, {E{QAccessible::TextCaretMoved, 4}}},
        {"typing",
         Qt::Key_X,
         Qt::NoModifier,
         QStringLiteral("x"),
         {E{QAccessible::TextInserted, 4}, E{QAccessible::TextCaretMoved, 5}}},
        {"Home again", Qt::Key_Home, Qt::NoModifier, {}, {E{QAccessible::TextCaretMoved, 4}}},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
        QApplication::sendEvent(&memo, &press);
        QApplication::processEvents();
        EXPECT_EQ(listening.Take(), k.expected);
    }

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&memo);
    memo.SetTitle(QStringLiteral("notes.txt"));
    EXPECT_EQ(face->text(QAccessible::Name), "notes.txt");
    listening.Take();
    memo.SetTitle(QStringLiteral("notes.txt"));
    EXPECT_EQ(listening.Take(), std::vector<HeardEvent>()) << "no change, no event";
    memo.SetTitle(QStringLiteral("other.txt"));
    EXPECT_EQ(face->text(QAccessible::Name), "other.txt");
    EXPECT_EQ(listening.Take(), std::vector<HeardEvent>{E{QAccessible::NameChanged}});

    QAccessibleTextInterface* text = face->textInterface();
    const int end = text->characterCount();  // "one\nxtwo\n"
    int start = 0, stop = 0;
    EXPECT_EQ(text->textAtOffset(end, QAccessible::LineBoundary, &start, &stop), "");
    EXPECT_EQ(std::pair(start, stop), std::pair(end, end)) << "the empty last line";
    EXPECT_EQ(text->textBeforeOffset(end, QAccessible::LineBoundary, &start, &stop), "xtwo\n");
    EXPECT_EQ(std::pair(start, stop), std::pair(4, end));
    EXPECT_EQ(text->textAfterOffset(end, QAccessible::LineBoundary, &start, &stop), "");
    EXPECT_EQ(std::pair(start, stop), std::pair(-1, -1)) << "nothing after the end";
    TSyntaxMemo open;
    open.setText(QStringLiteral("abc"));
    QAccessibleTextInterface* last = QAccessible::queryAccessibleInterface(&open)->textInterface();
    EXPECT_EQ(last->textAtOffset(3, QAccessible::LineBoundary, &start, &stop), "abc");
    EXPECT_EQ(std::pair(start, stop), std::pair(0, 3)) << "a last line without a break";
    EXPECT_EQ(last->textAfterOffset(1, QAccessible::LineBoundary, &start, &stop), "");
    EXPECT_EQ(std::pair(start, stop), std::pair(-1, -1));
}

TEST(TSyntaxMemo, OptionsAtConstructionAndTheirEffects) {
    TSyntaxMemo memo;
    EXPECT_TRUE(memo.Options() & editor::smoWordWrap);
    EXPECT_FALSE(memo.Options() & editor::smoTitleAsFilename);
    EXPECT_FALSE(memo.Options() & editor::smoProcessDroppedFiles);
    EXPECT_EQ(memo.wrapMode(), QsciScintilla::WrapWord);
    memo.SetOption(editor::smoWordWrap, false);
    EXPECT_EQ(memo.wrapMode(), QsciScintilla::WrapNone);
    memo.SetOption(editor::smoShowRMargin, true);
    memo.SetRightMargin(72);
    EXPECT_EQ(memo.edgeMode(), QsciScintilla::EdgeLine);
    EXPECT_EQ(memo.edgeColumn(), 72);
    memo.SetOption(editor::smoShowGutter, false);
    EXPECT_EQ(memo.marginWidth(0) + memo.marginWidth(1), 0);

    QsciLexerCPP cpp;
    memo.SetHighlighter(&cpp);
    EXPECT_EQ(memo.lexer(), &cpp);
    memo.SetOption(editor::smoSyntaxHighlight, false);
    EXPECT_EQ(memo.lexer(), nullptr);
    memo.SetOption(editor::smoSyntaxHighlight, true);
    memo.LoadFromFile(writeFile(home() + "a.cpp", "int main() {}\n"));
    EXPECT_EQ(memo.lexer(), &cpp) << "a load keeps the colouring";

    memo.SetInsertMode(false);
    EXPECT_FALSE(memo.InsertMode());
}

// No fold margin is shown; fold levels kept by the lexer made Scintilla repaint the whole
// view for each key typed near the end of a coloured text.
TEST(TSyntaxMemo, ColouringKeepsNoFoldLevels) {
    QsciLexerCPP cpp;
    TSyntaxMemo memo;
    memo.SetHighlighter(&cpp);
    memo.LoadFromFile(writeFile(home() + "a.cpp", "int f() {\n    return 1;\n}\n"));
    ASSERT_EQ(memo.lexer(), &cpp);
    EXPECT_EQ(memo.SendScintilla(QsciScintilla::SCI_GETENDSTYLED),
              memo.SendScintilla(QsciScintilla::SCI_GETLENGTH))
        << "the text is coloured when it opens";
    EXPECT_NE(memo.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 0), 0) << "int is a keyword";
    for (long line : {0, 1, 2})
        EXPECT_EQ(memo.SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line),
                  QsciScintilla::SC_FOLDLEVELBASE)
            << "line " << line;
    cpp.setFoldComments(true);  // a lexer property set later keeps folding off too
    memo.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(memo.SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, 0),
              QsciScintilla::SC_FOLDLEVELBASE);
}

TEST(TSyntaxMemo, CaretLineColumnAndLineCount) {
    TSyntaxMemo memo;
    memo.LoadFromFile(writeFile(home() + "a.txt",
                                "first\r\nsecond line\r\n\xC3\xBC"
                                "ber"));
    memo.SendScintilla(QsciScintilla::SCI_GOTOPOS, 22ul);  // after the two bytes of the u-umlaut
    EXPECT_EQ(memo.CaretLine(), 3);
    EXPECT_EQ(memo.CaretColumn(), 2) << "columns count characters, not bytes";
    EXPECT_EQ(memo.LineCount(), 3);
}

// Opened plain for its long lines, a document keeps the layout of every line shown (not
// only the caret's), draws in one pass and does not blink, whatever options follow; a
// normal file loaded after it gets the usual view back.
TEST(TSyntaxMemo, LongLinesAreShownTheCheapestWay) {
    using S = QsciScintilla;
    TSyntaxMemo memo;
    memo.SetOption(editor::smoWordWrap, false);
    const QString shortLines = writeFile(home() + "short.txt", "a\nb\n");
    memo.LoadFromFile(shortLines);
    const long cache = memo.SendScintilla(S::SCI_GETLAYOUTCACHE);
    const long phases = memo.SendScintilla(S::SCI_GETPHASESDRAW);
    const long period = memo.SendScintilla(S::SCI_GETCARETPERIOD);
    EXPECT_NE(period, 0);

    memo.LoadFromFile(writeFile(home() + "long.txt", "a\n" + QByteArray(5000, 'x')), nullptr, true);
    memo.SetOption(editor::smoShowRMargin, true);
    memo.SetRightMargin(100);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETLAYOUTCACHE), S::SC_CACHE_PAGE);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETPHASESDRAW), S::SC_PHASES_ONE);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETCARETPERIOD), 0);

    memo.LoadFromFile(shortLines);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETLAYOUTCACHE), cache);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETPHASESDRAW), phases);
    EXPECT_EQ(memo.SendScintilla(S::SCI_GETCARETPERIOD), period);
}

// On a long line the caret's column and the offsets for assistive technology are counted
// over the bytes; they agree with the control's own count everywhere, on both sides of the
// buffer's gap, and the status follows the caret however it moved.
TEST(TSyntaxMemo, ColumnsOnALongLineAgreeWithTheControl) {
    using S = QsciScintilla;
    const QByteArray text = raw("ab\xC3\xA9\n\xE2\x82\xAC \xF0\x9F\x98\x80z\xC3\xBC end\r\nlast");
    const QString file = writeFile(home() + "u.txt", text);
    for (const char* eightBit : {"", "\xE9"}) {
        SCOPED_TRACE(eightBit);
        TSyntaxMemo normal, plain;
        normal.LoadFromFile(writeFile(home() + "u.txt", text + eightBit));
        plain.LoadFromFile(writeFile(home() + "u.txt", text + eightBit), nullptr, true);
        // The gap inside the second line, in both.
        for (TSyntaxMemo* memo : {&normal, &plain}) {
            memo->SendScintilla(S::SCI_INSERTTEXT, 13, "\xC3\xA4");
            ASSERT_EQ(memo->SendScintilla(S::SCI_GETGAPPOSITION), 15);
        }
        const long length = normal.SendScintilla(S::SCI_GETLENGTH);
        for (long pos = 0; pos <= length; pos = normal.SendScintilla(S::SCI_POSITIONAFTER, pos)) {
            SCOPED_TRACE(pos);
            normal.SendScintilla(S::SCI_GOTOPOS, pos);
            plain.SendScintilla(S::SCI_GOTOPOS, pos);
            EXPECT_EQ(plain.CaretColumn(), normal.CaretColumn());
            EXPECT_EQ(plain.TextOffset(pos), normal.TextOffset(pos));
            if (pos == length) break;
        }
        EXPECT_EQ(plain.SendScintilla(S::SCI_GETGAPPOSITION), 15) << "the gap stays";
    }

    TSyntaxMemo memo;
    memo.resize(300, 200);
    memo.show();
    memo.LoadFromFile(file, nullptr, true);
    QApplication::processEvents();
    int states = 0;
    QObject::connect(&memo, &TSyntaxMemo::StateChanged, [&] { ++states; });
    memo.SendScintilla(S::SCI_GOTOPOS, 9);
    memo.repaint();
    QApplication::processEvents();
    EXPECT_GT(states, 0) << "a move the control was told of directly";
}

TEST(TSyntaxMemo, BigFilesOpenWithoutWrapAndLargeOnesWithoutColouring) {
    struct Case {
        qint64 largeAt, wrapAt;
        bool large, wrapped, coloured;
    };
    const Case cases[] = {
        {1000, 1'000'000, true, false, false},
        {1'000'000, 1000, false, false, true},
        {1'000'000, 1'000'000, false, true, true},
    };
    QsciLexerCPP cpp;
    for (const Case& c : cases) {
        TSyntaxMemo::LargeFileThreshold = c.largeAt;
        TSyntaxMemo::WrapSizeLimit = c.wrapAt;
        TSyntaxMemo memo;
        memo.SetHighlighter(&cpp);
        memo.LoadFromFile(writeFile(home() + "big.txt", QByteArray(2000, 'a')));
        EXPECT_EQ(memo.LargeFileMode(), c.large);
        EXPECT_EQ(memo.WrapLimited(), !c.wrapped);
        EXPECT_EQ(memo.wrapMode(), c.wrapped ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        EXPECT_EQ(memo.Options().testFlag(editor::smoWordWrap), c.wrapped);
        EXPECT_EQ(memo.lexer() != nullptr, c.coloured);
        EXPECT_EQ(memo.Bytes(), QByteArray(2000, 'a'));
    }
}

TEST(TSyntaxMemo, TextStaysFixedPitchWithoutColouring) {
    QsciLexerCPP cpp;
    TSyntaxMemo memo;
    memo.SetHighlighter(&cpp);
    memo.setText("int x; // note\n");
    memo.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    memo.SetOption(editor::smoSyntaxHighlight, false);
    // The text keeps the style numbers the colouring gave it; each of them, and the
    // default, must now draw in the fixed-pitch font (printing shows it).
    for (long style :
         {long(QsciScintilla::STYLE_DEFAULT), memo.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 0),
          memo.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 8)}) {
        const QByteArray family(256, '\0');
        memo.SendScintilla(QsciScintilla::SCI_STYLEGETFONT, style,
                           const_cast<char*>(family.constData()));
        EXPECT_EQ(QString::fromUtf8(family.constData()),
                  QFontDatabase::systemFont(QFontDatabase::FixedFont).family())
            << "style " << style;
    }
}
