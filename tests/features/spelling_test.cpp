/*
 * Tests the spelling feature from the word walk up to the menu commands, with Google Test driving
 * Qt widgets in the same process. Text sits in an eSyntaxMemo, a TSyntaxMemoSpellParser walks its
 * words, and a TSpellCheck runs that walk against a TAddictSpell checker while keeping an undo
 * list. TSpellingCommands connects the check, the thesaurus and live underlining to actions and
 * dialogs. Dialogs and message boxes are answered by callbacks queued beforehand with
 * dialogs().expect and expectMessage, so each answer must be queued before the action that opens
 * the dialog. Dictionary and settings files live under home(), and static knobs such as progress
 * delays, the help hook and the thesaurus file list are changed for one test and then restored.
 */
#include "common/FakeMainWindow.h"
#include "common/FeatureHost.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/spelling/AddictSpell.h"
#include "features/spelling/LiveSpelling.h"
#include "features/spelling/SpellDialog.h"
#include "features/spelling/SpellingCommands.h"
#include "features/spelling/SyntaxMemoSpellParser.h"
#include "features/spelling/Thesaurus.h"
#include "features/spelling/WordScan.h"
#include "filetypes/Lexers.h"
#include "filetypes/ParserModule.h"
#include "platform/Error.h"
#include "platform/StoredFile.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Help.h"
#include "ui/Progress.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

using documents::eSyntaxMemo;
using spelling::TAddictSpell;
using spelling::TSpellCheck;
using spelling::TSyntaxMemoSpellParser;
using namespace testsupport;

using testsupport::waitUntil;

namespace {

// Reads the document back from its stored bytes, decoded as UTF-8, so expectations compare what
// the memo holds after edits.
QString textOf(const eSyntaxMemo& memo) { return QString::fromUtf8(memo.Bytes()); }

// Builds a memo parented to owner and filled with text; callers declare owner before the pointer,
// so the memo is destroyed first.
std::unique_ptr<eSyntaxMemo> memoWith(FakeMainWindow& owner, const QString& text) {
    auto memo = std::make_unique<eSyntaxMemo>(&owner);
    memo->setText(text);
    return memo;
}

// The walk as tokens: "+" marks an accepted address, "^" a token without the repeat test.
QStringList walk(TSyntaxMemoSpellParser& parser) {
    QStringList tokens;
    QString word;
    // The guard of 1000 rounds turns a walk that never reports AtEnd into a test failure instead
    // of a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        parser.GetNextWord(word);
        // The end is reported together with an empty word; a non-empty word there fails the test.
        if (parser.AtEnd) {
            EXPECT_TRUE(word.isEmpty());
            return tokens;
        }
        tokens << QString(parser.AcceptToken ? "+" : parser.NoRepeatCheck ? "^" : "") + word;
    }
    ADD_FAILURE() << "the walk does not end";
    return tokens;
}

// One row of the walk table: the text, the range to walk, the two skip switches and the tokens
// expected in walk order.
struct WalkCase {
    const char* name;
    QString text;
    int selStart;  // -1: whole document
    // Read only when selStart is zero or more; the range then covers selLength characters from
    // selStart.
    int selLength;
    bool skipInternet;
    bool skipHTML;
    QStringList tokens;
};

class Walker : public testing::TestWithParam<WalkCase> {};

}  // namespace

TEST_P(Walker, FindsTheWordsOfItsRange) {
    const WalkCase& c = GetParam();
    FakeMainWindow owner;
    auto memo = memoWith(owner, c.text);
    // Parking the caret at the end first shows that a walk without a selection still starts at the
    // top of the document.
    memo->SelectRange(memo->text().size(), 0);  // the caret at the end
    TSyntaxMemoSpellParser parser(memo.get());
    parser.SetWordChars(TAddictSpell::LetterChars());  // as the checker does
    parser.SkipInternet = c.skipInternet;
    parser.SetSkipHTML(c.skipHTML);
    // The selection is made before StartAtCaret, which starts from it, and LimitToSelection then
    // stops the walk at its end; words the selection cuts are taken whole.
    if (c.selStart >= 0) {
        memo->SelectRange(c.selStart, c.selLength);
        parser.StartAtCaret();
        parser.LimitToSelection();
    }
    EXPECT_EQ(walk(parser), c.tokens);
}

// In SelectionFromMidWordToMidWord, start 8 and length 9 cover characters 8 to 16 of "one hello
// world again", from the "o" of hello to the "g" of again, and the walk widens this to hello,
// world, again. With SkipInternet an address or URL is one accepted token, while "http" without a
// colon stays a word. With SkipHTML a tag spanning a line break is passed over and the next word
// carries "^". An unclosed tag ends the walk, and an empty document yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Walker,
    testing::Values(
        WalkCase{"WholeDocumentWhateverTheCaret",
                 "alpha beta\n\ngamma's",
                 -1,
                 0,
                 true,
                 false,
                 {"alpha", "beta", "gamma's"}},
        WalkCase{"SelectionFromMidWordToMidWord",
                 "one hello world again",
                 8,
                 9,
                 true,
                 false,
                 {"hello", "world", "again"}},
        WalkCase{"SelectionAtALineStart", "first\nsecond third", 6, 3, true, false, {"second"}},
        WalkCase{"AddressIsOneAcceptedToken",
                 "mail ann@example.com, now",
                 -1,
                 0,
                 true,
                 false,
                 {"mail", "+ann@example.com", "now"}},
        WalkCase{"AddressWithoutSkipInternet",
                 "mail ann@example.com now",
                 -1,
                 0,
                 false,
                 false,
                 {"mail", "ann", "example", "com", "now"}},
        WalkCase{"HttpWithColon",
                 "see http://x.org/a?b=1 (now)",
                 -1,
                 0,
                 true,
                 false,
                 {"see", "+http://x.org/a?b=1", "now"}},
        WalkCase{"HttpWithoutColon",
                 "the http protocol",
                 -1,
                 0,
                 true,
                 false,
                 {"the", "http", "protocol"}},
        WalkCase{"TagOverTwoLines", "<a\nhref=x>word more", -1, 0, true, true, {"^word", "more"}},
        WalkCase{"TagsKeptWithoutSkipHTML", "<b>bold</b>", -1, 0, true, false, {"b", "bold", "b"}},
        WalkCase{"UnclosedTagEndsTheWalk", "text <open\nmore", -1, 0, true, true, {"text"}},
        WalkCase{"NoLinesAtAll", "", -1, 0, true, false, {}},
        WalkCase{"NonAsciiLettersAndOffsets",
                 "caf\u00e9 na\u00efve \u03bb\u03cc\u03b3\u03bf\u03c2 end",
                 -1,
                 0,
                 true,
                 false,
                 {"caf\u00e9", "na\u00efve", "\u03bb\u03cc\u03b3\u03bf\u03c2", "end"}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// SkipQuoted alone skips nothing here: with QuoteChars cleared, the "> quoted" line is walked like
// any other.
TEST(Walker, QuotedLinesNeedQuoteCharacters) {
    FakeMainWindow owner;
    auto memo = memoWith(owner, "> quoted\nplain");
    TSyntaxMemoSpellParser parser(memo.get());
    parser.SkipQuoted = true;
    parser.QuoteChars.clear();  // as configured: no quote characters
    EXPECT_EQ(walk(parser), QStringList({"quoted", "plain"}));

    // A fresh parser keeps its default QuoteChars, which cover ">", so only the unquoted line is
    // walked.
    TSyntaxMemoSpellParser quoting(memo.get());
    quoting.SkipQuoted = true;
    EXPECT_EQ(walk(quoting), QStringList({"plain"}));
}

// Each é takes two bytes in UTF-8, so "teh" starts at character 4 but at byte 6; SelectWord and
// ReplaceWord must still land on the word.
TEST(Walker, SelectsAndReplacesTheWordInAUtf8Document) {
    FakeMainWindow owner;
    auto memo = memoWith(owner, "\u00e9t\u00e9 teh end");
    TSyntaxMemoSpellParser parser(memo.get());
    QString word;
    parser.GetNextWord(word);
    parser.GetNextWord(word);
    ASSERT_EQ(word, "teh");
    parser.SelectWord();
    EXPECT_EQ(memo->SelectedText(), "teh");
    parser.ReplaceWord("the");
    EXPECT_EQ(textOf(*memo), "\u00e9t\u00e9 the end");
    // The walk resumes after the replaced word instead of restarting or skipping ahead.
    parser.GetNextWord(word);
    EXPECT_EQ(word, "end");
}

// ---- the check and its undo rule ---------------------------------------------------

namespace {

// Builds one checker per test from the stored configuration and stops the test without a main
// dictionary, printing the load error.
class Check : public testing::Test {
protected:
    void SetUp() override {
        checker.LoadConfiguration();
        ASSERT_TRUE(checker.HasMainDictionary()) << checker.LoadError().toStdString();
    }
    // Each call replaces the memo the new parser points into, so a check must be finished before
    // the next start; the check owns its parser and uses the shared checker.
    TSpellCheck start(const QString& text) {
        memo = memoWith(owner, text);
        return TSpellCheck(checker, std::make_unique<TSyntaxMemoSpellParser>(memo.get()));
    }
    FakeMainWindow owner;
    TAddictSpell checker;
    std::unique_ptr<eSyntaxMemo> memo;
};

}  // namespace

TEST_F(Check, StopsAtMisspellingsAndUndoesAChange) {
    TSpellCheck check = start("Ths is teh text, 'tset's NASA.");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "Ths");
    // Nothing can be undone before the first change.
    EXPECT_FALSE(check.CanUndo());
    check.Change("This");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "teh");
    EXPECT_TRUE(check.CanUndo());
    // Undo restores the text and rewinds the walk to the undone word.
    check.UndoLast();
    EXPECT_EQ(textOf(*memo), "Ths is teh text, 'tset's NASA.");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "Ths") << "the undone word is offered again";
    check.Change("This");
    ASSERT_TRUE(check.Next());
    check.Change("the");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "tset") << "prefix and suffix are not the word's";
    check.Change("test");
    // NASA and the other words pass, so the walk ends with all three fixes in place.
    EXPECT_FALSE(check.Next());
    EXPECT_EQ(textOf(*memo), "This is the text, 'test's NASA.");
}

// The rows differ in what follows the repeat: a blank leaves one separator, a line break keeps the
// blank before it, and the test pins each row's undo Kind by value; "the" and "The" count as a
// repeat.
TEST_F(Check, DeletesARepeatedWordAndUndoesTheDeletion) {
    struct {
        QString text;
        QString deleted;
        int kind;
    } cases[] = {
        {"So the the cat xqz", "So the cat xqz", 105},
        {"So the The\nxqz", "So the \nxqz", 5},
    };
    for (const auto& c : cases) {
        TSpellCheck check = start(c.text);
        ASSERT_TRUE(check.Next());
        EXPECT_EQ(check.Kind(), TSpellCheck::Repeated);
        check.Delete();
        EXPECT_EQ(textOf(*memo), c.deleted);
        // The deletion's entry is the newest on the parser's undo list.
        EXPECT_EQ(check.Parser().UndoList.last().Kind, c.kind);
        ASSERT_TRUE(check.Next());
        EXPECT_EQ(check.Word(), "xqz");
        // Undoing while "xqz" is offered puts the deleted copy back and returns the walk to the
        // repeat, which is offered again.
        check.UndoLast();
        EXPECT_EQ(textOf(*memo), c.text);
        ASSERT_TRUE(check.Next());
        EXPECT_EQ(check.Kind(), TSpellCheck::Repeated);
    }
}

// Four copies give three repeat stops, each deleting one copy, which leaves a single "the".
TEST_F(Check, DeletionsKeepTheLastWordInRange) {
    TSpellCheck check = start("the the the the xqz");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(check.Next());
        ASSERT_EQ(check.Kind(), TSpellCheck::Repeated);
        check.Delete();
    }
    EXPECT_EQ(textOf(*memo), "the xqz");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "xqz");
}

// With soHTML on, "it, it" is no repeat because a comma stands between them, and "good</b> good"
// is none because a tag does. "so\nso" is a repeat: the second "so" starts at 17, after the 16
// characters of "Say it, it is so" and the line break.
TEST_F(Check, RepeatsOnlyAcrossBlanksAndNotAfterMarkup) {
    checker.SetOptions(checker.Options() | spelling::soHTML);
    TSpellCheck check = start("Say it, it is so\nso <b>good</b> good.");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Kind(), TSpellCheck::Repeated);
    EXPECT_EQ(memo->SelectedText(), "so");
    EXPECT_EQ(memo->SelectionStart(), 17) << "across the line break";
    EXPECT_FALSE(check.Next()) << "not after a comma, not after a tag";
}

TEST_F(Check, IgnoreAllChangeAllAddAndTheirUndo) {
    TSpellCheck check = start("qwv zork qwv zork qwv blarg");
    ASSERT_TRUE(check.Next());
    // Ignore All covers every later "qwv" in this check, so the next stop is "zork".
    check.IgnoreAllOf();
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "zork");
    // Change All rewrites this "zork", and the later one too when the walk reaches it.
    check.ChangeAllTo("fork");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "blarg");
    EXPECT_EQ(textOf(*memo), "qwv fork qwv fork qwv blarg");
    // Undoing Change All restores only the occurrence where it was chosen and drops the "zork"
    // rule, while the later occurrence keeps "fork".
    check.UndoLast();
    EXPECT_EQ(textOf(*memo), "qwv zork qwv fork qwv blarg");
    EXPECT_FALSE(checker.ChangeAll.contains("zork"));
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "zork");
    // The next undo takes back Ignore All, and the walk returns to the first "qwv".
    check.UndoLast();
    EXPECT_FALSE(checker.IgnoreAll.contains("qwv"));
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "qwv");
    // Add appends the word to the user dictionary file; the remaining "qwv" are then accepted, so
    // the next stop is the "zork" that was restored.
    check.Add();
    EXPECT_EQ(readFile(home() + "default.udt"), "qwv\n");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "zork");

    // A second checker loading the same configuration sees the added word, and its suggestions for
    // "teh" number at most 50 and include "the".
    TAddictSpell later;
    later.LoadConfiguration();
    EXPECT_TRUE(later.IsCorrect("qwv")) << "the user dictionary is read back";
    EXPECT_LE(later.Suggest("teh").size(), 50);
    EXPECT_TRUE(later.Suggest("teh").contains("the"));
}

TEST_F(Check, UndoKeepsTwentySteps) {
    QString text;
    for (int i = 0; i < 25; ++i) text += "qwv ";
    TSpellCheck check = start(text);
    int undos = 0;
    // Twenty-five ignores are more steps than the undo list holds.
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(check.Next());
        check.Ignore();
    }
    ASSERT_FALSE(check.Next());
    // The 20 newest entries remain: 19 steps back from the last word.
    while (check.CanUndo()) {
        // Each undo must be followed by a successful Next that offers the word again before the
        // next undo.
        check.UndoLast();
        ASSERT_TRUE(check.Next());
        ++undos;
    }
    EXPECT_EQ(undos, 19);
}

TEST_F(Check, AutoCorrectChangesAllAndItsUndoGivesTheListBack) {
    QHash<QString, QString> list{{"zork", "old"}};
    // The hook stores text under the word, or removes the word when text is empty, and returns the
    // entry it replaced; undoing hands that returned value back.
    checker.AutoCorrect = [&](const QString& word, const std::optional<QString>& text) {
        std::optional<QString> before;
        if (list.contains(word)) before = list.value(word);
        if (text)
            list.insert(word, *text);
        else
            list.remove(word);
        return before;
    };
    TSpellCheck check = start("qwv zork qwv zork blarg");
    ASSERT_TRUE(check.Next());
    // Auto-Correct changes every "qwv" in the check, not only this one.
    check.AutoCorrectTo("fox");
    ASSERT_TRUE(check.Next());
    check.AutoCorrectTo("fork");
    ASSERT_TRUE(check.Next());
    EXPECT_EQ(check.Word(), "blarg");
    EXPECT_EQ(textOf(*memo), "fox fork fox fork blarg");
    EXPECT_EQ(list, (QHash<QString, QString>{{"qwv", "fox"}, {"zork", "fork"}}));
    // Undoing the "zork" correction writes back "old", the value the hook returned when "fork"
    // went in.
    check.UndoLast();
    EXPECT_EQ(list, (QHash<QString, QString>{{"qwv", "fox"}, {"zork", "old"}}))
        << "the entry it replaced is back";
    ASSERT_TRUE(check.Next());
    // "qwv" had no entry before, so undoing its correction removes the pair, and no Change All
    // rule is left behind.
    check.UndoLast();
    EXPECT_EQ(list, (QHash<QString, QString>{{"zork", "old"}}));
    EXPECT_FALSE(checker.ChangeAll.contains("qwv"));
}

// Each missing main dictionary is named once after the list was read; the others work.
TEST_F(Check, AMissingDictionaryIsNamedAndMarked) {
    const QString gone = home() + "gone.dic";
    // Only the second of the two main dictionaries does not exist, so only it is listed.
    checker.SetDictionaries({"American.dct", gone}, {"default.udt"}, "default.udt");
    EXPECT_EQ(checker.MissingDictionaries(), QStringList{gone});
    const QString notLocated =
        "This dictionary file could not be\nlocated.  It needs to be moved\nto the "
        "specified directory or\nthis entry should be removed.";
    // Messages are answered in order: the missing file first, then the completion report of the
    // first check.
    expectMessage("Spell Check", "Unable to find dictionary file:\n" + gone + "\n\n" + notLocated);
    expectMessage("Spell Check", "Spell Check Complete");
    memo = memoWith(owner, "A fine text.");
    // CheckParser returns false here, on a text where it has nothing to stop at.
    EXPECT_FALSE(checker.CheckParser(std::make_unique<TSyntaxMemoSpellParser>(memo.get())));
    expectMessage("Spell Check", "Spell Check Complete");
    // The second check gets the completion report alone, since the missing file is named only
    // once.
    checker.CheckParser(std::make_unique<TSyntaxMemoSpellParser>(memo.get()));
    EXPECT_EQ(dialogs().pendingCount(), 0u);

    // The configuration dialog lists both main dictionaries; the missing one carries the
    // not-located text as its tooltip and an icon, and the found one has no tooltip.
    spelling::TSpellConfigDialog config(checker, nullptr);
    ASSERT_EQ(config.MainList->count(), 2);
    EXPECT_TRUE(config.MainList->item(0)->toolTip().isEmpty());
    EXPECT_EQ(config.MainList->item(1)->toolTip(), notLocated);
    EXPECT_FALSE(config.MainList->item(1)->icon().isNull());
}

// A crafted configuration naming /dev/zero as a dictionary took the memory of the machine,
// and a user dictionary that is a pipe hung the window. Neither is read: each is named once,
// in the status bar, and adding a word to the pipe says why it failed.
TEST_F(Check, DictionariesThatAreNotFilesAreNeverRead) {
    std::vector<QString> said;
    // The handler captures the local vector by reference, so it is cleared as soon as loading is
    // done.
    platform::SetUnreadableHandler([&](const QString& text) { said.push_back(text); });
    const QString zero = home() + "zero";
    // The .aff file beside the link makes the zero entry look like a dictionary pair, while the
    // .dic itself is a symbolic link to a device.
    writeFile(zero + ".aff", "SET UTF-8\n");
    ASSERT_TRUE(QFile::link("/dev/zero", zero + ".dic"));
    const QString pipe = home() + "pipe.udt";
    // mkfifo makes pipe.udt a named pipe readable and writable by its owner; the test cannot go on
    // if that fails.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The configuration names a real main dictionary and the device link, and uses the pipe both
    // as a user dictionary and as the file that new words go to.
    writeFile(home() + checker.ConfigFileName,
              ("[" + checker.ConfigKey + "]\nMain1=American.dct\nMain2=" + zero +
               ".dic\nUser1=pipe.udt\nAddTo=pipe.udt\n")
                  .toUtf8());
    checker.LoadConfiguration();
    platform::SetUnreadableHandler(nullptr);
    EXPECT_TRUE(checker.HasMainDictionary()) << "the sound one is used";
    // Only the device, a main dictionary, becomes the load error; the pipe is reported just
    // through the handler.
    EXPECT_EQ(checker.LoadError(),
              "Unable to find dictionary file: " + zero + ".dic: Not a regular file: a device");
    EXPECT_EQ(said, (std::vector<QString>{
                        "Scrivlet could not read " + zero + ".dic: Not a regular file: a device",
                        "Scrivlet could not read " + pipe + ": Not a regular file: a pipe"}));
    // Adding a word must throw a platform::Error naming the pipe instead of writing into it.
    try {
        checker.AddWord("Scrivlet");
        ADD_FAILURE() << "a word went into a pipe";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + pipe + ": Not a regular file: a pipe");
    }
}

// The configuration shows the options that are visible, the user options among them.
TEST_F(Check, TheUserOptionsShowWhenVisibleAndAreKept) {
    // Collects the labels of the option boxes that are not hidden, in dialog order.
    auto boxes = [](spelling::TSpellConfigDialog& config) {
        QStringList shown;
        for (QCheckBox* box : config.OptionBoxes)
            if (!box->isHidden()) shown << box->text();
        return shown;
    };
    {
        spelling::TSpellConfigDialog config(checker, nullptr);
        EXPECT_EQ(boxes(config),
                  QStringList({"Words in &UPPERCASE", "Words Containing &Numbers", "&HTML Tags",
                               "UR&Ls and E-mail Addresses", "Re-check Replaced Words"}));
    }
    // Showing only the four user options hides the five default boxes.
    checker.VisibleOptions =
        spelling::soUser1 | spelling::soUser2 | spelling::soUser3 | spelling::soUser4;
    spelling::TSpellConfigDialog config(checker, nullptr);
    EXPECT_EQ(boxes(config),
              QStringList({"User Option 1", "User Option 2", "User Option 3", "User Option 4"}));
    for (QCheckBox* box : config.OptionBoxes)
        if (box->text() == "User Option 3") box->setChecked(true);
    // accept saves the options, so a new checker that loads the configuration finds soUser3 set
    // and soUser1 not.
    config.accept();
    TAddictSpell later;
    later.LoadConfiguration();
    EXPECT_TRUE(later.Options().testFlag(spelling::soUser3));
    EXPECT_FALSE(later.Options().testFlag(spelling::soUser1));
}

// The English text table has 65 entries and starts with the completion report; Text looks entries
// up by id and keeps their line breaks.
TEST(SpellTexts, TheListStandsInOrderWithLineBreaks) {
    const QStringList& texts = TAddictSpell::EnglishUS();
    EXPECT_EQ(texts.size(), 65);
    EXPECT_EQ(texts.first(), "Spell Check Complete");
    EXPECT_EQ(texts.last(), "@@@");
    EXPECT_EQ(
        TAddictSpell::Text(spelling::stNoMainDictionary),
        "A main dictionary has yet to be\nset for this configuration.\n\nEdit configuration?");
    EXPECT_EQ(TAddictSpell::Text(spelling::stExitUnsaved), "Exit without saving configuration?");
    EXPECT_EQ(TAddictSpell::Text(spelling::stOptDualCaps), "Prompt on &DUal CAps");
}

// ---- the commands --------------------------------------------------------------

namespace {

// Each test gets a TSpellingCommands built on the host's context; calling SetUp again after a
// reset rebuilds it from the saved choices.
class Commands : public testing::Test, protected FeatureHost {
protected:
    void SetUp() override {
        commands = std::make_unique<spelling::TSpellingCommands>(context(), nullptr);
    }
    std::unique_ptr<spelling::TSpellingCommands> commands;
};

}  // namespace

TEST_F(Commands, SpellingStopsAtTheMisspellingsOnly) {
    {
        // A short-lived checker saves the HTML option so that the commands' own checker loads it.
        TAddictSpell setup;
        setup.LoadConfiguration();
        setup.SetOptions(setup.Options() | spelling::soHTML);
        setup.SaveConfiguration();
    }
    QAction* spell = action("SpellAction");
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->shortcut(), QKeySequence(Qt::Key_F7));
    // The action stays disabled until a document is open.
    EXPECT_FALSE(spell->isEnabled());
    tabs.NewDocument();
    EXPECT_TRUE(spell->isEnabled());
    eSyntaxMemo* memo = tabs.CurrentMemo();
    memo->setText(
        "Thiss note has a tset, see http://example.com/pagez or "
        "mail ann@exampel.org, <div class=\"xyzzy\">fine</div>");
    // The caret at 20 lies inside "tset", yet the walk starts with "Thiss" at the top.
    memo->SelectRange(20, 0);
    QStringList seen;
    // One dialog serves the whole check: Change moves it on to the next stop, and Ignore on the
    // last stop lets the check finish.
    dialogs().expect([&](QDialog& d) {
        auto* dialog = qobject_cast<spelling::TSpellDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        EXPECT_EQ(d.windowTitle(), "Spell Check");
        EXPECT_EQ(dialog->ProblemLabel->text(), "Not Found:");
        seen << dialog->WordEdit->text();
        EXPECT_TRUE(dialog->SuggestionList->count() > 0);
        dialog->ReplaceEdit->setText("This");
        dialog->ChangeButton->click();
        seen << dialog->WordEdit->text();
        EXPECT_TRUE(spelling::SpellCheckInProgress());
        dialog->IgnoreButton->click();
        return dialog->result();
    });
    // The URL, the misspelled address and the class value inside the tag are passed over, so only
    // two words stop the check.
    expectMessage("Spell Check", "Spell Check Complete");
    spell->trigger();
    EXPECT_EQ(seen, QStringList({"Thiss", "tset"}));
    EXPECT_TRUE(textOf(*memo).startsWith("This note has a tset,"));
    EXPECT_FALSE(spelling::SpellCheckInProgress());
    EXPECT_EQ(dialogs().pendingCount(), 0u);
}

// Auto-Correct puts the pair into the documents' auto-replace list, stored at once beside
// what it held; Help asks for the dialog's topic.
TEST_F(Commands, AutoCorrectFeedsTheAutoReplaceListAndHelpAsksForItsTopic) {
    const QString list = filetypes::TBaseParser::ARFileName();
    writeFile(list, "[kept | mine]\nkept text\n");
    QList<int> topics;
    // The hook records topic numbers, and the previous hook is put back after the command.
    const ui::HelpHook previous = ui::SetHelpHook([&](int topic) { topics << topic; });
    tabs.NewDocument();
    eSyntaxMemo* memo = tabs.CurrentMemo();
    memo->setText("teh cat saw teh dog");
    memo->AutoRepStorage = list;  // named, not read yet: read before it is written
    dialogs().expect([&](QDialog& d) {
        auto& dialog = static_cast<spelling::TSpellDialog&>(d);
        EXPECT_EQ(dialog.AutoCorrectButton->text(), "Au&to-Correct");
        EXPECT_FALSE(dialog.AutoCorrectButton->isHidden());
        EXPECT_EQ(dialog.HelpButton->text(), "Hel&p");
        dialog.HelpButton->click();
        dialog.ReplaceEdit->setText("the");
        // Auto-Correct changes both "teh", appends the pair to the list file beside the kept
        // entry, and adds it to the memo's auto-replace list.
        dialog.AutoCorrectButton->click();
        return dialog.result();
    });
    expectMessage("Spell Check", "Spell Check Complete");
    commands->DoSpellAction();
    ui::SetHelpHook(previous);
    // One Help click gives one request, for topic 400.
    EXPECT_EQ(topics, QList<int>{400});
    EXPECT_EQ(textOf(*memo), "the cat saw the dog");
    const QByteArray stored = readFile(list);
    EXPECT_TRUE(stored.contains("[kept | mine]\nkept text")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("[teh | Auto-Correct]\nthe")) << stored.toStdString();
    EXPECT_NE(memo->AutoReplace().Find("teh", Qt::CaseSensitive), nullptr);
}

TEST_F(Commands, SpellingASelectionAndCancelling) {
    tabs.NewDocument();
    eSyntaxMemo* memo = tabs.CurrentMemo();
    memo->setText("xqa xqb xqc xqd");
    memo->SelectRange(5, 4);  // "qb x"
    QStringList seen;
    // The selection "qb x" widens to xqb and xqc, so the walk starts at xqb, not xqa, and Cancel
    // at xqc ends the check.
    dialogs().expect([&](QDialog& d) {
        auto& dialog = static_cast<spelling::TSpellDialog&>(d);
        seen << dialog.WordEdit->text();
        dialog.IgnoreButton->click();
        seen << dialog.WordEdit->text();
        dialog.CancelButton->click();
        return dialog.result();
    });
    commands->DoSpellAction();  // no completion report after Cancel
    EXPECT_EQ(seen, QStringList({"xqb", "xqc"}));
}

// A long walk shows how far it got while the window paints; Escape ends the check as the
// dialog's Cancel does: no report, the text as it was.
TEST_F(Commands, ALongWalkShowsItsProgressAndEscapeStopsIt) {
    // With no delay and no pump interval, the watcher sees every progress step.
    QScopedValueRollback delay(ui::TProgress::ShowDelay, 0);
    QScopedValueRollback pumps(ui::TProgress::PumpInterval, 0);
    tabs.NewDocument();
    eSyntaxMemo* memo = tabs.CurrentMemo();
    // 4000 lines of 24 characters plus "teh end" make 96007 characters, the Total that the
    // progress reports.
    const QString text = QString("The cat sat on the mat.\n").repeated(4000) + "teh end";
    memo->setText(text);
    QList<qint64> done;
    qint64 total = 0;
    bool escape = false;
    // The watcher checks the progress text and that it can be cancelled, records each Done value,
    // and in the second run presses Escape in the memo once Done passes half of Total.
    ui::TProgress::Watcher = [&](ui::TProgress& progress) {
        EXPECT_EQ(progress.Text(), "Checking spelling");
        EXPECT_TRUE(progress.Cancellable());
        done << progress.Done();
        total = progress.Total();
        if (escape && progress.Done() > total / 2) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(memo, &key);
        }
    };
    QString stopped;
    dialogs().expect([&](QDialog& d) {
        auto& dialog = static_cast<spelling::TSpellDialog&>(d);
        stopped = dialog.WordEdit->text();
        dialog.IgnoreButton->click();
        return dialog.result();
    });
    expectMessage("Spell Check", "Spell Check Complete");
    commands->DoSpellAction();
    EXPECT_EQ(stopped, "teh");
    EXPECT_EQ(total, text.size());
    // More than 1000 rising reports, the last within 10 of the end, show that the progress
    // followed the walk to the misspelling near the end.
    ASSERT_GT(done.size(), 1000);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_GT(done.last(), total - 10);

    escape = true;
    done.clear();
    memo->SelectRange(0, 0);  // the whole text again, not the word the check selected
    const int before = dialogs().shownCount();
    commands->DoSpellAction();
    ui::TProgress::Watcher = nullptr;
    // Escape leaves no dialog shown: no stop at "teh" and no completion report.
    EXPECT_EQ(dialogs().shownCount(), before) << "neither the word nor the report";
    EXPECT_LT(done.last(), total - 10);
    EXPECT_EQ(textOf(*memo), text);
    EXPECT_FALSE(spelling::SpellCheckInProgress());
    // No progress object remains once the command returns.
    EXPECT_EQ(ui::TProgress::Current(), nullptr);
}

TEST(Thesaurus, LooksUpReplacesAndCapitalises) {
    FakeMainWindow owner;
    for (const char* text : {"Happy days", "happy days"}) {
        auto memo = memoWith(owner, text);
        // The caret at 2 stands inside the first word, which the dialog shows in lower case for
        // both spellings.
        memo->SelectRange(2, 0);
        spelling::TThesaurus thesaurus;
        thesaurus.DialogCaption = "Thesaurus Lookup:";
        dialogs().expect([](QDialog& d) {
            auto& dialog = static_cast<spelling::TThesaurusDialog&>(d);
            EXPECT_EQ(d.windowTitle(), "Thesaurus Lookup:");
            EXPECT_EQ(dialog.WordEdit->text(), "happy");
            EXPECT_TRUE(dialog.MeaningList->count() > 0);
            dialog.MeaningList->setCurrentRow(0);
            // Meanings are tried in order until one lists a synonym starting with "glad"; choosing
            // that synonym fills ReplaceEdit.
            for (int row = 0; row < dialog.MeaningList->count(); ++row) {
                dialog.MeaningList->setCurrentRow(row);
                const auto glad = dialog.SynonymList->findItems("glad", Qt::MatchStartsWith);
                if (!glad.isEmpty()) {
                    dialog.SynonymList->setCurrentItem(glad.first());
                    break;
                }
            }
            EXPECT_EQ(dialog.ReplaceEdit->text(), "glad");
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(thesaurus.LookupParser(std::make_unique<TSyntaxMemoSpellParser>(memo.get())));
        // The replacement takes the capital of the original word.
        EXPECT_EQ(textOf(*memo), text[0] == 'H' ? "Glad days" : "glad days");
    }
}

// Inflected forms find the entry of their base word, so the first meaning's definition must match;
// an unknown word gives no meanings.
TEST(Thesaurus, FindsInflectedWordsThroughTheirStems) {
    spelling::TThesaurus thesaurus;
    ASSERT_FALSE(thesaurus.Lookup("car").isEmpty());
    struct Case {
        const char* word;
        const char* base;
    };
    for (const Case& c : {Case{"cars", "car"}, Case{"walked", "walk"}, Case{"Houses", "house"}}) {
        SCOPED_TRACE(c.word);
        const auto meanings = thesaurus.Lookup(c.word);
        ASSERT_FALSE(meanings.isEmpty());
        EXPECT_EQ(meanings.first().Definition, thesaurus.Lookup(c.base).first().Definition);
    }
    EXPECT_TRUE(thesaurus.Lookup("qzxv").isEmpty());
}

// The note in parentheses and the blank before it are dropped; the capital is copied only when the
// original starts with A to Z, so "Élan" gives "élan".
TEST(Thesaurus, ReplacementDropsNotesAndCapitalisesAfterAToZOnly) {
    EXPECT_EQ(spelling::TThesaurus::Replacement("glad (related term)", "Happy"), "Glad");
    EXPECT_EQ(spelling::TThesaurus::Replacement("glad", "happy"), "glad");
    EXPECT_EQ(spelling::TThesaurus::Replacement("\u00e9lan", "\u00c9lan"), "\u00e9lan");
}

TEST_F(Commands, ThesaurusWithoutItsFileSaysSo) {
    const QStringList saved = spelling::TThesaurus::SystemFiles;
    // Pointing the file list at a missing path makes the lookup fail; the saved list is put back
    // afterwards.
    spelling::TThesaurus::SystemFiles = {home() + "missing"};
    tabs.NewDocument();
    tabs.CurrentMemo()->setText("happy");
    expectMessage("Thesaurus Lookup:", "Unable to load thesaurus file.");
    action("ThesaurusAction")->trigger();
    spelling::TThesaurus::SystemFiles = saved;
    EXPECT_EQ(dialogs().pendingCount(), 0u);
    EXPECT_EQ(action("ThesaurusAction")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F7));
}

// ---- what is checked, and what is flagged ------------------------------------------

namespace {

// One row of the prose table: the file type whose lexer is applied, the text, and what the walk,
// the check and live spelling must find.
struct ProseCase {
    const char* name;
    filetypes::SchemeKind kind;
    QString text;
    QStringList checked;  // the words the check looks at, in order
    QStringList flagged;  // those it stops at and underlines
};

class Prose : public testing::TestWithParam<ProseCase> {};

// Turns each range pair into the text it spans, so underline positions can be compared as words.
QStringList wordsAt(const eSyntaxMemo& memo, const std::vector<std::pair<long, long>>& ranges) {
    QStringList words;
    for (const auto& [from, to] : ranges) words << memo.TextRange(from, to);
    return words;
}

}  // namespace

TEST_P(Prose, ChecksTheProseOfEachKindAndFlagsItsMisspellings) {
    const ProseCase& c = GetParam();
    TAddictSpell checker;
    checker.LoadConfiguration();
    FakeMainWindow owner;
    auto memo = memoWith(owner, c.text);
    const std::unique_ptr<QsciLexer> lexer = filetypes::CreateLexer(c.kind);
    memo->SetHighlighter(lexer.get());
    // The lexer and highlighting are set before the parsers are made, since the prose styles are
    // taken from memo->lexer().
    memo->SetOption(editor::smoSyntaxHighlight, true);

    // The walk of the Spelling command.
    auto parser = std::make_unique<TSyntaxMemoSpellParser>(memo.get());
    parser->SetWordChars(checker.WordChars());
    parser->SetProseStyles(spelling::ProseStylesOf(memo->lexer()));
    QStringList checked;
    // Accepted tokens such as addresses are dropped from the list of checked words.
    for (const QString& token : walk(*parser))
        if (!token.startsWith('+')) checked << token;
    EXPECT_EQ(checked, c.checked);

    QStringList stops;
    {
        // The check's parser gets the same prose styles, so the check's stops can be compared with
        // the walk.
        auto check = std::make_unique<TSyntaxMemoSpellParser>(memo.get());
        check->SetProseStyles(spelling::ProseStylesOf(memo->lexer()));
        TSpellCheck spell(checker, std::move(check));
        while (spell.Next()) stops << spell.Word();
    }
    EXPECT_EQ(stops, c.flagged);

    // The underlines as you type agree.
    FakeMainWindow window;
    settings::TSettings settings;
    documents::TDocumentTabs tabs(&window, &settings);
    spelling::TLiveSpelling live(checker, tabs, [] {});
    tabs.NewDocument();
    eSyntaxMemo* doc = tabs.CurrentMemo();
    doc->setText(c.text);
    doc->SetHighlighter(lexer.get());
    doc->SetOption(editor::smoSyntaxHighlight, true);
    live.CheckNow(*doc);
    EXPECT_EQ(wordsAt(*doc, live.Underlined(*doc)), c.flagged);
    // The document is marked unmodified before the tabs holding it are destroyed.
    doc->SetModified(false);
}

// A typographic apostrophe inside or after a word stays part of it, while the opening quote before
// "quoted" is dropped. Non-English words in other scripts are all flagged by the English
// dictionary. In C++ only comments and strings are checked, while plain text checks and flags code
// words. In the web page, attribute values and alt text are skipped; in mail the address is
// accepted but the header and the quoted line are checked.
INSTANTIATE_TEST_SUITE_P(
    Table, Prose,
    testing::Values(
        ProseCase{"Apostrophes",
                  filetypes::skPlain,
                  "It isn\u2019t wrong, it's the dogs\u2019 bowls, \u2018quoted\u2019 O'Neil "
                  "dosn\u2019t",
                  {"It", "isn\u2019t", "wrong", "it's", "the", "dogs\u2019", "bowls",
                   "quoted\u2019", "O'Neil", "dosn\u2019t"},
                  {"dosn\u2019t"}},
        ProseCase{"Scripts",
                  filetypes::skPlain,
                  "Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 p\u0159\u00edli\u0161 "
                  "\u03bb\u03cc\u03b3\u03bf\u03c2 \u0441\u043b\u043e\u0432\u043e "
                  "\u0939\u093f\u0928\u094d\u0926\u0940 word",
                  {"Za\u017c\u00f3\u0142\u0107", "g\u0119\u015bl\u0105", "p\u0159\u00edli\u0161",
                   "\u03bb\u03cc\u03b3\u03bf\u03c2", "\u0441\u043b\u043e\u0432\u043e",
                   "\u0939\u093f\u0928\u094d\u0926\u0940", "word"},
                  {"Za\u017c\u00f3\u0142\u0107", "g\u0119\u015bl\u0105", "p\u0159\u00edli\u0161",
                   "\u03bb\u03cc\u03b3\u03bf\u03c2", "\u0441\u043b\u043e\u0432\u043e",
                   "\u0939\u093f\u0928\u094d\u0926\u0940"}},
        ProseCase{"CodeCommentsAndStrings",
                  filetypes::skCpp,
                  "#include <vectr>\n// retuns the sum\nconst int nullptrz = fooBar(\"a wrold\");\n"
                  "/* teh end */ return qux;\n",
                  {"retuns", "the", "sum", "a", "wrold", "teh", "end"},
                  {"retuns", "wrold", "teh"}},
        ProseCase{"CodeWordsInPlainText",
                  filetypes::skPlain,
                  "const nullptrz retuns",
                  {"const", "nullptrz", "retuns"},
                  {"const", "nullptrz", "retuns"}},
        ProseCase{"WebPageTextAndComments",
                  filetypes::skHTML,
                  "<p class=\"xyzzy\">Helo wrld</p><!-- a commnt --><img alt=\"nyce\">",
                  {"Helo", "wrld", "a", "commnt"},
                  {"Helo", "wrld", "commnt"}},
        ProseCase{"MailWhole",
                  filetypes::skEMail,
                  "Subject: Helo\n\n> quoted wrld, mail ann@exampel.org",
                  {"Subject", "Helo", "quoted", "wrld", "mail"},
                  {"Helo", "wrld"}}),
    [](const testing::TestParamInfo<ProseCase>& info) { return std::string(info.param.name); });

// ---- as you type ----------------------------------------------------------------

// Typed words are underlined after the pause; the rest of a text larger than the
// worker's pieces is underlined too; a right click offers suggestions, Ignore All and
// Add; the View toggle clears the underlines and is kept.
TEST_F(Commands, UnderlinesAsYouTypeAndOffersTheWordsOnARightClick) {
    // A 20 ms pause and 64-byte pieces mean that the 40 lines of 21 characters take more than a
    // dozen pieces.
    QScopedValueRollback pause(spelling::TLiveSpelling::PauseMs, 20);
    QScopedValueRollback piece(spelling::TLiveSpelling::ChunkBytes, 64L);
    spelling::TLiveSpelling& live = commands->LiveSpelling();
    tabs.NewDocument();
    eSyntaxMemo* memo = tabs.CurrentMemo();
    memo->setText(QString("A fine line of text.\n").repeated(40) + "and a qzxv here\n");
    live.CheckNow(*memo);
    EXPECT_EQ(wordsAt(*memo, live.Underlined(*memo)), QStringList{"qzxv"});

    // The caret goes to the end so that the typed word follows "here\n".
    memo->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    for (const QChar c : QString("retuns ")) {
        // Only lower-case letters and the space are typed, so Key_A plus the letter's offset gives
        // the key, and the event also carries the character.
        const int key = c == ' ' ? int(Qt::Key_Space) : Qt::Key_A + (c.unicode() - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(memo, &press);
    }
    ASSERT_TRUE(textOf(*memo).endsWith("here\nretuns ")) << textOf(*memo).right(30).toStdString();
    // waitUntil polls until the pause has passed and the typed word is underlined as well.
    EXPECT_TRUE(waitUntil([&] { return live.Underlined(*memo).size() == 2; }));
    EXPECT_EQ(wordsAt(*memo, live.Underlined(*memo)), QStringList({"qzxv", "retuns"}));

    // Two characters into the last underline lands inside "retuns"; at 3, inside "fine", no menu
    // is made.
    const long at = live.Underlined(*memo).back().first + 2;
    std::unique_ptr<QMenu> menu(live.SpellMenu(*memo, at, nullptr));
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* a : menu->actions()) items << a->text();
    ASSERT_TRUE(items.contains("returns")) << items.join('|').toStdString();
    EXPECT_TRUE(items.contains("&Ignore All"));
    EXPECT_TRUE(items.contains("Add to &Dictionary"));
    EXPECT_EQ(live.SpellMenu(*memo, 3, nullptr), nullptr) << "no menu of its own on a fine word";
    // Choosing "returns" replaces the word, and its underline goes away.
    for (QAction* a : menu->actions())
        if (a->text() == "returns") a->trigger();
    EXPECT_TRUE(textOf(*memo).endsWith("and a qzxv here\nreturns "));
    EXPECT_TRUE(waitUntil([&] { return live.Underlined(*memo).size() == 1; }));

    // Add to Dictionary on "qzxv" writes it to the user file and removes the last underline.
    menu.reset(live.SpellMenu(*memo, live.Underlined(*memo).front().first, nullptr));
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
        if (a->text() == "Add to &Dictionary") a->trigger();
    EXPECT_EQ(readFile(home() + "default.udt"), "qzxv\n");
    EXPECT_TRUE(waitUntil([&] { return live.Underlined(*memo).empty(); }));

    // A new misspelling is underlined again, and switching the view toggle off clears it at once.
    memo->append("blorf\n");
    EXPECT_TRUE(waitUntil([&] { return live.Underlined(*memo).size() == 1; }));
    QAction* toggle = action("SpellAsYouTypeAction");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(live.Underlined(*memo).empty());
    memo->SetModified(false);

    // Rebuilding the commands from the settings shows the toggle off and live spelling disabled.
    commands.reset();
    SetUp();
    EXPECT_FALSE(action("SpellAsYouTypeAction")->isChecked()) << "the choice is kept";
    EXPECT_FALSE(commands->LiveSpelling().Enabled());
}

// In code only comments and strings are checked, by the Spelling command as well: it stops
// at "retuns" in the comment only, with "returns" ready, and Enter takes it.
TEST_F(Commands, InCodeTheCheckStopsInCommentsOnlyAndEnterTakesTheFirstSuggestion) {
    tabs.NewDocument();
    eSyntaxMemo* memo = tabs.CurrentMemo();
    memo->setText("// retuns the total\nint retuns(int valu) { return valu; }\n");
    const std::unique_ptr<QsciLexer> lexer = filetypes::CreateLexer(filetypes::skCpp);
    memo->SetHighlighter(lexer.get());
    memo->SetOption(editor::smoSyntaxHighlight, true);
    // Live spelling underlines only the comment's "retuns", at offset 3 after "// "; the function
    // name and "valu" are code.
    commands->LiveSpelling().CheckNow(*memo);
    const auto underlined = commands->LiveSpelling().Underlined(*memo);
    ASSERT_EQ(underlined.size(), 1u);
    EXPECT_EQ(underlined.front().first, 3);

    QStringList seen;
    dialogs().expect([&](QDialog& d) {
        auto& dialog = static_cast<spelling::TSpellDialog&>(d);
        seen << dialog.WordEdit->text();
        EXPECT_EQ(dialog.ReplaceEdit->text(), "returns");
        // Change is the default button, and ReplaceEdit already holds the first suggestion.
        EXPECT_TRUE(dialog.ChangeButton->isDefault());
        d.show();  // the default button answers Enter only when shown
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter in ReplaceEdit presses the default button and changes the comment's word; the walk
        // then ends without stopping in the code.
        QApplication::sendEvent(dialog.ReplaceEdit, &enter);
        return dialog.result();
    });
    expectMessage("Spell Check", "Spell Check Complete");
    commands->DoSpellAction();
    EXPECT_EQ(seen, QStringList{"retuns"});
    EXPECT_EQ(textOf(*memo), "// returns the total\nint retuns(int valu) { return valu; }\n");
    memo->SetModified(false);
}

// Change with the word as it stands is Ignore; Change All holds for its own check only,
// an auto-correction for every later one.
TEST_F(Commands, ChangeAllHoldsForItsCheckAndAnUnchangedWordIsIgnored) {
    tabs.NewDocument();
    eSyntaxMemo* memo = tabs.CurrentMemo();
    memo->setText("qwv zork qwv zork");
    dialogs().expect([&](QDialog& d) {
        auto& dialog = static_cast<spelling::TSpellDialog&>(d);
        EXPECT_EQ(dialog.WordEdit->text(), "qwv");
        // Changing a word to itself acts as Ignore.
        dialog.ReplaceEdit->setText("qwv");
        dialog.ChangeButton->click();
        EXPECT_EQ(dialog.WordEdit->text(), "zork") << "taken as Ignore";
        dialog.ReplaceEdit->setText("fork");
        // Change All turns both "zork" into "fork" for this check; the next stop is the second
        // "qwv", since the first was ignored.
        dialog.ChangeAllButton->click();
        EXPECT_EQ(dialog.WordEdit->text(), "qwv");
        dialog.ReplaceEdit->setText("fox");
        // Auto-Correct changes that "qwv" and stores the pair for later checks.
        dialog.AutoCorrectButton->click();
        return dialog.result();
    });
    expectMessage("Spell Check", "Spell Check Complete");
    commands->DoSpellAction();
    EXPECT_EQ(textOf(*memo), "qwv fork fox fork");

    tabs.NewDocument();
    eSyntaxMemo* other = tabs.CurrentMemo();
    other->setText("zork qwv");
    QStringList seen;
    // In the new document "zork" is asked about again, while "qwv" becomes "fox" without a stop.
    dialogs().expect([&](QDialog& d) {
        auto& dialog = static_cast<spelling::TSpellDialog&>(d);
        seen << dialog.WordEdit->text();
        dialog.IgnoreButton->click();
        return dialog.result();
    });
    expectMessage("Spell Check", "Spell Check Complete");
    commands->DoSpellAction();
    EXPECT_EQ(seen, QStringList{"zork"}) << "asked again, not changed in silence";
    EXPECT_EQ(textOf(*other), "zork fox") << "the auto-correction holds on";
    memo->SetModified(false);
    other->SetModified(false);
}

// The options offer the installed dictionaries by language and the user's words to edit.
TEST_F(Commands, TheOptionsOfferLanguagesAndTheUsersWords) {
    // The user file holds zork before qwv, and the dialog lists its words sorted.
    writeFile(home() + "default.udt", "zork\nqwv\n");
    dialogs().expect([&](QDialog& d) {
        auto& config = static_cast<spelling::TSpellConfigDialog&>(d);
        // The installed American dictionary is found by its language label and is the current
        // entry.
        const int english = config.LanguageBox->findText("English (United States) - en_US");
        EXPECT_GE(english, 0);
        EXPECT_EQ(config.LanguageBox->currentIndex(), english);
        EXPECT_EQ(config.LanguageBox->itemData(english).toString(), "American.dct");
        QStringList words;
        for (int i = 0; i < config.WordList->count(); ++i)
            words << config.WordList->item(i)->text();
        EXPECT_EQ(words, QStringList({"qwv", "zork"}));
        // Row 1 is "zork" in the sorted list; removing it and adding "blorf" is saved on accept,
        // sorted again.
        config.WordList->setCurrentRow(1);
        config.RemoveWordButton->click();
        config.NewWord->setText("blorf");
        config.AddWordButton->click();
        config.accept();
        return int(QDialog::Accepted);
    });
    action("SpellOptionsAction")->trigger();
    EXPECT_EQ(readFile(home() + "default.udt"), "blorf\nqwv\n");
    // The commands' checker uses the edited word list at once.
    EXPECT_TRUE(commands->AddictSpell1().IsCorrect("blorf"));
    EXPECT_FALSE(commands->AddictSpell1().IsCorrect("zork")) << "taken out of the dictionary";
}
