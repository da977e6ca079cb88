/*
 * Tests the parser that TSyntaxMemo editors share. Style and key changes made through the parser
 * must reach every attached editor, and SaveSettings and LoadSettings must carry them through the
 * current user's registry hive to a fresh parser. The static tests check the text forms read by
 * DecodeStyles and DecodeKeys and written by EncodeKeys, and the built-in default key table. The
 * helpers build a C++ parser, read a stored value back by name, find a key entry by command, and
 * ask an editor's standard command set which command holds a key.
 */
#include "common/TestSupport.h"
#include "editor/CustomizeDialog.h"
#include "editor/SyntaxMemoParser.h"
#include "editor/TSyntaxMemo.h"
#include "platform/RegistryHive.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using editor::TKeyEntry;
using editor::TStyleEntry;
using editor::TSyntaxMemo;
using editor::TSyntaxMemoParser;
using namespace testsupport;

namespace {

// Registry path under which stored() looks up the values the parser saved.
const QString kKey = "Software\\Tavrix\\Scrivlet";
// Key codes in the form QsciCommand uses: modifier bits ORed with the key. Ctrl+J is checked below
// as the default code template key.
const int kCtrlL = int(Qt::CTRL) | int(Qt::Key_L);
const int kCtrlJ = int(Qt::CTRL) | int(Qt::Key_J);

// Each call gives a parser with its own new lexer, so a second parser starts from the lexer's
// defaults and shows only what LoadSettings reads.
std::unique_ptr<TSyntaxMemoParser> cppParser() {
    return std::make_unique<TSyntaxMemoParser>(std::make_unique<QsciLexerCPP>(), "C++");
}

QString stored(const QString& name) {
    const auto value = platform::RegistryHive::CurrentUser().Value(kKey, name);
    return value ? value->ToString() : QString("<none>");
}

// Returns a reference, so assignments through it change the list later handed to SetKeys. It
// throws rather than returning a dummy, so a command missing from the list fails the test.
TKeyEntry& entryFor(QList<TKeyEntry>& keys, int command) {
    for (TKeyEntry& e : keys)
        if (e.Command == command) return e;
    throw std::logic_error("no such command");
}

QsciCommand* boundTo(TSyntaxMemo& memo, int key) { return memo.standardCommands()->boundTo(key); }

}  // namespace

TEST(SyntaxMemoParser, StylesRoundTripThroughTheHiveAndColourEveryAttachedEditor) {
    TSyntaxMemo one, two, three;
    {
        auto parser = cppParser();
        one.SetParser(parser.get());
        two.SetParser(parser.get());
        three.SetParser(parser.get());
        one.SetParser(parser.get());  // attached once only
        EXPECT_EQ(parser->Editors().size(), 3);

        // Styles() is edited as a copy; no editor changes until SetStyles applies it.
        QList<TStyleEntry> styles = parser->Styles();
        ASSERT_FALSE(styles.isEmpty());
        for (TStyleEntry& s : styles) {
            if (s.Style != QsciLexerCPP::Comment) continue;
            s.Look.Fore = QColor("#aa0000");
            s.Look.Bold = true;
        }
        parser->SetStyles(styles);
        for (TSyntaxMemo* memo : {&one, &two}) {
            // The raw colour is masked to its low 24 bits; #aa0000 set through the parser
            // therefore reads back as 0x0000aa.
            EXPECT_EQ(QColor(int(memo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE,
                                                     QsciLexerCPP::Comment)) &
                             0xFFFFFF),
                      QColor(0x0000aa))  // Scintilla keeps BGR
                << "every editor of the scheme redraws";
        }
        parser->SaveSettings();
        // One style is stored as "style:fore:paper:flags" with "b" for bold. The paper is taken
        // from the lexer itself, so this line is the whole stored value.
        EXPECT_EQ(stored("Highlighting - C++"),
                  QString("%1:#aa0000:%2:b")
                      .arg(QsciLexerCPP::Comment)
                      .arg(parser->Lexer()->paper(QsciLexerCPP::Comment).name()))
            << "only what differs from the scheme's defaults";
        // Key assignments were not touched, so nothing is stored for them.
        EXPECT_EQ(stored("Key Assignments - C++"), "<none>");
    }
    // The parser was destroyed at the end of the block above, including for the third editor that
    // no test step used.
    for (TSyntaxMemo* memo : {&one, &two, &three}) {
        EXPECT_EQ(memo->lexer(), nullptr) << "a parser that goes away lets go of every editor";
        EXPECT_EQ(memo->SendScintilla(QsciScintillaBase::SCI_GETLEXER), 0);
    }

    // A new parser with default styles picks up the change only from the hive.
    auto again = cppParser();
    again->LoadSettings();
    EXPECT_EQ(again->Lexer()->color(QsciLexerCPP::Comment), QColor("#aa0000"));
    EXPECT_TRUE(again->Lexer()->font(QsciLexerCPP::Comment).bold());

    // Back to the defaults: nothing stays stored.
    QList<TStyleEntry> styles = again->Styles();
    // With every Look equal to its Default, SaveSettings removes the stored value instead of
    // writing an empty one.
    for (TStyleEntry& s : styles) s.Look = s.Default;
    again->SetStyles(styles);
    again->SaveSettings();
    EXPECT_EQ(stored("Highlighting - C++"), "<none>");
}

TEST(SyntaxMemoParser, KeysMoveBetweenCommandsInEveryAttachedEditor) {
    auto parser = cppParser();
    TSyntaxMemo memo;
    memo.SetParser(parser.get());
    // Only checked to be non-null: Ctrl+L must already belong to some command before it is moved.
    QsciCommand* before = boundTo(memo, kCtrlL);
    ASSERT_NE(before, nullptr) << "Ctrl+L has a command of its own in a new editor";

    QList<TKeyEntry> keys = parser->Keys();
    // Ctrl+L goes to LineDuplicate while its first owner still lists it, so SetKeys must clear it
    // there.
    entryFor(keys, QsciCommand::LineDuplicate).Key = kCtrlL;  // still held by another too
    entryFor(keys, editor::kCodeTemplateCommand).Key = int(Qt::CTRL) | int(Qt::Key_Space);
    // Plain Qt::Key_Enter as the alternate template key; the keypad test at the end relies on it.
    entryFor(keys, editor::kCodeTemplateCommand).AlternateKey = Qt::Key_Enter;
    parser->SetKeys(keys);
    // Counts Ctrl+L in both slots of every entry. Exactly one means SetKeys took it from its
    // previous holder.
    int holders = 0;
    for (const TKeyEntry& e : parser->Keys())
        holders += (e.Key == kCtrlL) + (e.AlternateKey == kCtrlL);
    EXPECT_EQ(holders, 1) << "a key belongs to one command";
    ASSERT_NE(boundTo(memo, kCtrlL), nullptr);
    EXPECT_EQ(boundTo(memo, kCtrlL)->command(), QsciCommand::LineDuplicate);

    parser->SaveSettings();
    auto again = cppParser();
    again->LoadSettings();
    QList<TKeyEntry> loaded = again->Keys();
    EXPECT_EQ(entryFor(loaded, QsciCommand::LineDuplicate).Key, kCtrlL);

    // The code template key follows the scheme too.
    memo.setText("fori");
    // The caret at the end puts the word "fori" right before it, which is what template expansion
    // reads.
    memo.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    memo.CodeTemplates().Entries() = {{"fori", "", "for (;;)"}};
    // Ctrl+J was the template key before the reassignment, so it must no longer expand.
    QKeyEvent oldKey(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier);
    QApplication::sendEvent(&memo, &oldKey);
    EXPECT_EQ(memo.text(), "fori");
    // It comes before the window's shortcuts, like the editor's own keys.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Space, Qt::ControlModifier);
    // An accepted ShortcutOverride means the editor claims Ctrl+Space before any window shortcut
    // can take it.
    QApplication::sendEvent(&memo, &override);
    EXPECT_TRUE(override.isAccepted());
    QKeyEvent newKey(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier);
    QApplication::sendEvent(&memo, &newKey);
    EXPECT_EQ(memo.text(), "for (;;)");
    memo.setText("fori");
    memo.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // The event carries KeypadModifier, and the alternate key was stored without it; the expansion
    // shows the modifier does not stop the match.
    QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(&memo, &keypadEnter);
    EXPECT_EQ(memo.text(), "for (;;)") << "the keypad's Enter is Enter";
}

TEST(SyntaxMemoParser, StoredFormsSkipWhatTheyCannotRead) {
    // One style, number 5, black on white with no flags. Each bad text below must leave it
    // unchanged.
    QList<TStyleEntry> styles{{5, "Comment", {}, {}}};
    styles[0].Look = styles[0].Default = {Qt::black, Qt::white, false, false, false};
    // The texts are: empty, separators only, a lone number, a colour that cannot be read, a style
    // that is not a number, a missing flags field, and a style number no entry has.
    const QString bad[] = {
        "", ";;", "5", "5:#zz:#fff:b", "x:#000:#fff:", "5:#000:#fff", "999:#010203:#ffffff:i"};
    for (const QString& text : bad) {
        QList<TStyleEntry> copy = styles;
        TSyntaxMemoParser::DecodeStyles(text, copy);
        EXPECT_EQ(copy, styles) << text.toStdString();
    }
    // The unreadable "junk" item is skipped and decoding goes on after the ";". The flags "iu" set
    // the last two fields of the look.
    TSyntaxMemoParser::DecodeStyles("junk;5:#010203:#ffffff:iu", styles);
    EXPECT_EQ(styles[0].Look, (editor::TStyleLook{QColor(1, 2, 3), Qt::white, false, true, true}));

    // Command 1 holds Ctrl+L and command 2 holds nothing, so a decode that gives command 2 Ctrl+L
    // must take it from command 1.
    QList<TKeyEntry> keys{{1, "a", kCtrlL, 0, kCtrlL, 0}, {2, "b", 0, 0, 0, 0}};
    // The texts are: missing fields, a key that is not a number, too many fields, a command not in
    // the list, and a negative key.
    const QString badKeys[] = {"2", "2:x:0", "2:1:2:3", "3:76:0", "2:-5:0"};
    for (const QString& text : badKeys) {
        QList<TKeyEntry> copy = keys;
        TSyntaxMemoParser::DecodeKeys(text, copy);
        EXPECT_EQ(copy, keys) << text.toStdString();
    }
    // Both slots of command 2 name Ctrl+L. It lands in the main slot only, and the alternate slot
    // stays 0.
    TSyntaxMemoParser::DecodeKeys(QString("2:%1:%1").arg(kCtrlL), keys);
    EXPECT_EQ(keys[0].Key, 0) << "a key is taken from the command that held it";
    EXPECT_EQ(keys[1].Key, kCtrlL);
    EXPECT_EQ(keys[1].AlternateKey, 0);
    // EncodeKeys writes "command:key:alternate" for the entries in list order, joined by ";".
    EXPECT_EQ(TSyntaxMemoParser::EncodeKeys(keys), QString("1:0:0;2:%1:0").arg(kCtrlL));
}

TEST(SyntaxMemoParser, DefaultKeysListEveryCommandAndTheTemplateKey) {
    const QList<TKeyEntry>& keys = TSyntaxMemoParser::DefaultKeys();
    // More than 50 entries. The template command comes first with Ctrl+J, and each entry carries a
    // description.
    ASSERT_GT(keys.size(), 50);
    EXPECT_EQ(keys.first().Command, editor::kCodeTemplateCommand);
    EXPECT_EQ(keys.first().Key, kCtrlJ);
    for (const TKeyEntry& e : keys) EXPECT_FALSE(e.Description.isEmpty());
}
