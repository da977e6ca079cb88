/*
 * Tests the single-document find and replace commands: the search box with Enter, the Find Next
 * and Find Previous actions, the toolbar button, the editor's find dialog, the replace dialog, and
 * the match marks with their counter. A fixture opens text in a new tab and reuses one replace
 * dialog, resetting its fields on each call. Wrap-around and not-found prompts are answered
 * through expected messages queued before the step that raises them. Most tests trace a table of
 * cases one match at a time. They check the selection start, the document text and the status
 * message, and that each replace all undoes in a single step.
 */
#include "common/FakeMainWindow.h"
#include "common/FeatureHost.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "editor/FindDialog.h"
#include "features/find/FindCommands.h"
#include "features/find/MatchMarks.h"
#include "features/find/ReplaceDialog.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using testsupport::expectMessage;

using testsupport::waitUntil;

namespace {

// Asked when a downward search passes the end; kStartQuestion is the upward counterpart.
const QString kEndQuestion =
    "Scrivlet has reached the end of the document.  Continue searching from the top?";
const QString kStartQuestion =
    "Scrivlet has reached the start of the document.  Continue searching from the bottom?";
// The end prompt's first sentence on its own, shown as information when a replace wraps and then
// finds nothing left.
const QString kEnd = "Scrivlet has reached the end of the document.  ";

class Find : public ::testing::Test, protected FeatureHost {
protected:
    // Each call opens a new tab, so cases share no text or selection; the caret ends at 0 with
    // nothing selected.
    documents::eSyntaxMemo* open(const char* text) {
        tabs.NewDocument();
        documents::eSyntaxMemo* memo = tabs.CurrentMemo();
        memo->setText(QString::fromUtf8(text));
        memo->SelectRange(0, 0);
        return memo;
    }
    documents::eSyntaxMemo* memo() const { return tabs.CurrentMemo(); }
    QString selected() const { return memo()->SelectedText(); }
    // The start of the selection, which is where a found match begins.
    int at() const { return memo()->SelectionStart(); }
    // Setting the edit text alone runs nothing; the Return key press sent to the combo box starts
    // the search and adds the text to its history.
    void enterInSearchBox(const QString& text) {
        QComboBox* box = commands.cbFindText();
        box->setEditText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    }
    // Sets the find and replace text, case, whole word and direction on the one shared dialog. The
    // regex and selection-only boxes are left alone, so they keep whatever an earlier step set.
    find::TReplaceDialog& dialog(const QString& find, const QString& replace = {},
                                 bool matchCase = false, bool wholeWord = false, bool down = true) {
        find::TReplaceDialog& d = *commands.ReplaceDialog1();
        d.FindEdit()->setText(find);
        d.ReplaceEdit()->setText(replace);
        d.MatchCaseBox()->setChecked(matchCase);
        d.WholeWordBox()->setChecked(wholeWord);
        (down ? d.DownButton() : d.UpButton())->setChecked(true);
        return d;
    }

    // Built after the FeatureHost base, so context() already refers to its registry, tabs and
    // window.
    find::TFindCommands commands{context(), nullptr};
};

}  // namespace

// Find Next of the replace dialog, click after click, until the wrap prompt (answered No).
TEST_F(Find, SearchStepsNeverPassOverAMatch) {
    // matches lists the expected selection starts, in click order, before the wrap prompt comes.
    struct Case {
        const char* name;
        const char* text;
        QString find;
        bool matchCase;
        bool wholeWord;
        bool down;
        int caret;
        QList<int> matches;
    };
    // In "overlapping" the next search starts at the end of the match found, so "aaaa" gives 0 and
    // 2 but not 1. In "whole word" the "cat" inside "concat" is skipped. In "upwards" the caret at
    // 8 leads to 6, 3 and then 0.
    const Case cases[] = {
        {"adjacent", "abab", "ab", false, false, true, 0, {0, 2}},
        {"overlapping", "aaaa", "aa", false, false, true, 0, {0, 2}},
        {"right after the caret", "x ab ab", "ab", false, false, true, 2, {2, 5}},
        {"upwards", "ab ab ab", "ab", false, false, false, 8, {6, 3, 0}},
        {"whole word", "cat concat cat", "cat", false, true, true, 0, {0, 11}},
        {"match case", "Cat cat CAT", "cat", true, false, true, 0, {4}},
        {"case folded", "Cat cat CAT", "cat", false, false, true, 0, {0, 4, 8}},
        {"no match", "one two", "three", false, false, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.text)->SelectRange(c.caret, 0);
        find::TReplaceDialog& d = dialog(c.find, {}, c.matchCase, c.wholeWord, c.down);
        d.show();
        // For "no match" the list is empty, so the first click already raises the wrap prompt.
        for (int match : c.matches) {
            d.FindNextButton()->click();
            EXPECT_EQ(at(), match);
            // The selection is compared lowercased because the case-folded cases select "Cat" or
            // "CAT".
            EXPECT_EQ(selected().toLower(), c.find.toLower());
        }
        const int before = at();
        // The answer is queued before the click, since the prompt appears during that click.
        expectMessage("Confirm", c.down ? kEndQuestion : kStartQuestion, QMessageBox::No);
        d.FindNextButton()->click();
        EXPECT_EQ(at(), before) << "No leaves the selection as it was";
        EXPECT_FALSE(d.isVisible()) << "No closes the dialog";
    }
}

// A text not searched before is looked for in the selection too, either way: the selected
// match itself is found first.
TEST_F(Find, ANewSearchIncludesTheSelection) {
    for (bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        // The selection (start 2, length 2) is already "ab"; both directions select that same
        // match rather than the one at 5 or a wrap.
        open("x ab ab")->SelectRange(2, 2);
        find::TReplaceDialog& d = dialog("ab", {}, false, false, down);
        d.show();
        d.FindNextButton()->click();
        EXPECT_EQ(at(), 2);
        EXPECT_EQ(selected(), "ab");
        d.close();
    }
}

TEST_F(Find, SearchBoxEnterAndF3GoThroughEveryMatchAndWrap) {
    open("ab ab abab");
    // In "ab ab abab" the matches start at 0, 3, 6 and 8. The first Enter selects the match at the
    // caret (0), and the second goes on from its end to 3.
    for (int i = 0; i < 2; ++i) enterInSearchBox("ab");
    EXPECT_EQ(at(), 3) << "Enter again goes on after the first match";
    EXPECT_EQ(memo()->LastSearchText(), "ab");
    action("FindNextAction")->trigger();
    EXPECT_EQ(at(), 6);
    action("FindNextAction")->trigger();
    // 8 starts exactly where the match at 6 ends, so an adjacent match is not skipped.
    EXPECT_EQ(at(), 8) << "the adjacent match";
    expectMessage("Confirm", kEndQuestion, QMessageBox::Yes);
    action("FindNextAction")->trigger();
    EXPECT_EQ(at(), 0) << "a match at the very first character, after wrapping";
    EXPECT_EQ(selected(), "ab");

    QComboBox* box = commands.cbFindText();
    ASSERT_EQ(box->count(), 2);
    // Each Enter added an item, and the second "ab" is kept next to the first.
    EXPECT_EQ(box->itemText(1), "ab") << "duplicates kept";

    // After Yes, nothing anywhere: the text in quotes is reported.
    expectMessage("Confirm", kEndQuestion, QMessageBox::Yes);
    // The messages are queued in the order they appear: the wrap prompt, then the not-found notice
    // once the search from the top fails too.
    expectMessage("Information", "\"zz\" was not found");
    enterInSearchBox("zz");
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(selected(), "ab") << "the selection stays";
}

TEST_F(Find, FindPreviousSearchesUpwardsAndWrapsFromTheBottom) {
    open("ab ab ab");
    // Start 6 and length 2 cover the last "ab"; the upward search goes on from its start.
    memo()->SelectRange(6, 2);
    memo()->SetLastSearchText("ab");
    action("FindPreviousAction")->trigger();
    EXPECT_EQ(at(), 3);
    action("FindPreviousAction")->trigger();
    EXPECT_EQ(at(), 0);
    expectMessage("Confirm", kStartQuestion, QMessageBox::Yes);
    action("FindPreviousAction")->trigger();
    EXPECT_EQ(at(), 6);
    EXPECT_EQ(selected(), "ab");
}

TEST_F(Find, ToolBarButtonTakesTheSearchBoxText) {
    open("abab");
    commands.cbFindText()->setEditText("ab");
    QAction* button = nullptr;
    // Finds the toolbar button by its name among the items the registry places on the toolbar.
    for (const ui::PlacedItem& item : registry.ItemsOf(ui::Place::ToolBar))
        if (item.buttonName == "buttonFindNext") button = item.action;
    ASSERT_NE(button, nullptr);
    button->trigger();
    EXPECT_EQ(at(), 0) << "a match right at the caret is not jumped over";
    button->trigger();
    EXPECT_EQ(at(), 2);
    // setEditText() changes only the combo box's edit text and adds no item.
    EXPECT_EQ(commands.cbFindText()->count(), 0) << "only Enter adds to the history";
}

TEST_F(Find, EmptyTextAndNoDocument) {
    enterInSearchBox("word");
    EXPECT_EQ(commands.cbFindText()->count(), 1) << "without a document only the list grows";
    // Without a document there is nothing to search, so no message is queued.
    action("FindPreviousAction")->trigger();  // does nothing, and asks nothing
    for (const char* name : {"FindAction", "FindNextAction", "ReplaceAction"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_TRUE(action("FindPreviousAction")->isEnabled());

    open("some text");
    EXPECT_TRUE(action("FindNextAction")->isEnabled());
    // An empty text is still searched: it is added to the history (count 2), reported as not found
    // in quotes, and the caret stays at 0.
    expectMessage("Information", "\"\" was not found");
    enterInSearchBox("");
    EXPECT_EQ(commands.cbFindText()->count(), 2);
    EXPECT_EQ(memo()->CaretPosition(), 0);
    // The dialog keeps its buttons disabled while its find text is empty.
    EXPECT_FALSE(dialog("").FindNextButton()->isEnabled()) << "nothing to find";
    EXPECT_FALSE(dialog("").ReplaceAllButton()->isEnabled());
}

TEST_F(Find, FindPresetsTheEditorsDialogAndMovesToTheStart) {
    struct Case {
        QString selection;
        QString last;
        QString box;
        QString expected;
    };
    // The preset text comes from the selection first, then the last search text, then the search
    // box, and is a single space when all three are empty.
    const Case cases[] = {
        {"two", "one", "box", "two"},
        {"", "one", "box", "one"},
        {"", "", "box", "box"},
        {"", "", "", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        documents::eSyntaxMemo* m = open("one two three");
        // Start 4 and length 3 select "two" in "one two three".
        if (!c.selection.isEmpty()) m->SelectRange(4, 3);
        m->SetLastSearchText(c.last);
        commands.cbFindText()->setEditText(c.box);
        action("FindAction")->trigger();
        ASSERT_NE(m->FindDialog(), nullptr);
        EXPECT_EQ(m->FindDialog()->FindText(), c.expected);
        // Opening the dialog drops the selection and moves the caret to the start of the document.
        EXPECT_EQ(m->CaretPosition(), 0);
        EXPECT_EQ(m->SelectionEnd(), 0);
        m->FindDialog()->hide();
    }
}

TEST_F(Find, ReplaceChangesOnlyMatchesAndGoesOn) {
    open("a x a");
    memo()->SelectRange(1, 0);
    find::TReplaceDialog& d = dialog("a", "bb");
    // With no selection, at 1, Replace puts nothing in and only finds the next match, at 4.
    d.ReplaceButton()->click();
    EXPECT_EQ(memo()->text(), "a x a") << "nothing selected: nothing put in";
    EXPECT_EQ(at(), 4);
    memo()->SelectRange(2, 1);  // a selection that is no match stays
    d.ReplaceButton()->click();
    EXPECT_EQ(memo()->text(), "a x a");
    EXPECT_EQ(at(), 4);
    expectMessage("Confirm", kEndQuestion, QMessageBox::Yes);
    // Now the selection is the match at 4, so it becomes "bb". The search goes on past the end and
    // asks to wrap, and Yes selects the match at 0.
    d.ReplaceButton()->click();
    EXPECT_EQ(memo()->text(), "a x bb");
    EXPECT_EQ(at(), 0) << "wrapped to the first one";
    expectMessage("Confirm", kEndQuestion, QMessageBox::Yes);
    // The match at 0 is replaced; the wrapped search finds no "a" left, so the end notice is
    // shown.
    expectMessage("Information", kEnd);
    d.ReplaceButton()->click();
    EXPECT_EQ(memo()->text(), "bb x bb");

    // Upwards, the text just put in is not searched again.
    open("a a");
    memo()->SelectRange(2, 1);
    find::TReplaceDialog& up = dialog("a", "aa", false, false, false);
    // The second "a" becomes "aa"; searching up from where it began finds 0, so the inserted "aa"
    // is not matched again.
    up.ReplaceButton()->click();
    EXPECT_EQ(memo()->text(), "a aa");
    EXPECT_EQ(at(), 0);
}

TEST_F(Find, ReplaceAllCoversTheWholeDocumentAsOneUndoStep) {
    struct Case {
        const char* name;
        const char* text;
        QString find;
        QString replace;
        // The fields are, in order, match case, whole word and regex, as the cases below use them.
        editor::TSearchOptions options;
        int caret;
        const char* expected;
        int caretAfter;
        int count;
    };
    const editor::TSearchOptions plain;
    // caretAfter follows the caret through the edits. In "above the caret too" the caret at 3
    // stands after "a a", and the two matches before it grow by one each, so it ends at 5. In
    // "empty matches" the "> " put in at 0 pushes it to 2. In "replacement holds the text" the
    // inserted text is not searched again, so the count stays 2.
    const Case cases[] = {
        {"every one", "aaaa", "a", "b", plain, 0, "bbbb", 0, 4},
        {"above the caret too", "a a a a", "a", "bc", plain, 3, "bc bc bc bc", 5, 4},
        {"whole words", "a aa a", "a", "b", {false, true, false}, 0, "b aa b", 0, 2},
        {"match case", "Aa aA", "a", "x", {true, false, false}, 0, "Ax xA", 0, 2},
        {"any script folds", "Ärger ärger ÄRGER", "ärger", "x", plain, 0, "x x x", 0, 3},
        {"replacement holds the text", "abab", "ab", "abab", plain, 0, "abababab", 0, 2},
        {"plain replacement is literal", "a", "a", "\\1\\n", plain, 0, "\\1\\n", 0, 1},
        {"pattern groups",
         "ann@host, bob@web",
         "(\\w+)@(\\w+)",
         "\\2 at \\1",
         {false, false, true},
         0,
         "host at ann, web at bob",
         0,
         2},
        {"pattern line breaks", "a,b", ",", "\\n\\t", {false, false, true}, 0, "a\n\tb", 0, 1},
        {"empty matches", "ab\ncd", "^", "> ", {false, false, true}, 0, "> ab\n> cd", 2, 2},
        {"none", "xyz", "a", "b", plain, 1, "xyz", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.text)->SelectRange(c.caret, 0);
        find::TReplaceDialog& d =
            dialog(c.find, c.replace, c.options.matchCase, c.options.wholeWord);
        // dialog() leaves the regex box alone, so each case sets it.
        d.RegexBox()->setChecked(c.options.regex);
        d.ReplaceAllButton()->click();
        EXPECT_EQ(memo()->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(memo()->CaretPosition(), c.caretAfter) << "the caret keeps its place";
        EXPECT_EQ(memo()->SelectionStart(), memo()->SelectionEnd());
        EXPECT_EQ(window.statusMessage, QString("Replaced %1 occurrences.").arg(c.count));
        memo()->Undo();
        EXPECT_EQ(memo()->text(), QString::fromUtf8(c.text)) << "one undo step";
    }
    EXPECT_TRUE(window.errors.isEmpty());
}

TEST_F(Find, ReplaceAllAfterFindNextTakesTheSelectedMatchToo) {
    open("a a a");
    find::TReplaceDialog& d = dialog("a", "b");
    // Find Next selects the match at 0, and Replace All still includes it, so all three are
    // replaced.
    d.FindNextButton()->click();
    EXPECT_EQ(at(), 0);
    d.ReplaceAllButton()->click();
    EXPECT_EQ(memo()->text(), "b b b");
    EXPECT_TRUE(memo()->Modified());
}

TEST_F(Find, ReplaceAllInTheSelectionWhenItSpansLines) {
    open("a\na\na\na");
    find::TReplaceDialog& d = dialog("a", "bb");
    d.SelectionOnlyBox()->setChecked(true);
    // Start 2 and length 3 give "a\na".
    memo()->SelectRange(2, 3);  // the second and third lines
    d.ReplaceAllButton()->click();
    EXPECT_EQ(memo()->text(), "a\nbb\nbb\na");
    EXPECT_EQ(selected(), "bb\nbb") << "the selection holds what it held";
    EXPECT_EQ(window.statusMessage, "Replaced 2 occurrences.");
    // A selection within one line does not restrict Replace All, so the whole document changes.
    memo()->SelectRange(0, 1);  // one line: the whole document
    d.ReplaceAllButton()->click();
    EXPECT_EQ(memo()->text(), "bb\nbb\nbb\nbb");
}

TEST_F(Find, PatternsInTheReplaceDialog) {
    open("x1 y22 z333");
    find::TReplaceDialog& d = dialog("\\d+");
    // The dialog starts as a plain-text search, so nothing is invalid yet.
    EXPECT_FALSE(d.ErrorLabel()->isVisibleTo(&d));
    d.RegexBox()->setChecked(true);
    d.FindNextButton()->click();
    EXPECT_EQ(selected(), "1");
    d.FindNextButton()->click();
    EXPECT_EQ(selected(), "22");
    // \0 stands for the whole match.
    d.ReplaceEdit()->setText("<\\0>");
    d.ReplaceButton()->click();
    EXPECT_EQ(memo()->text(), "x1 y<22> z333");
    EXPECT_EQ(selected(), "333") << "the next match, past the text put in";

    d.FindEdit()->setText("(\\d");
    EXPECT_TRUE(d.ErrorLabel()->isVisibleTo(&d));
    // An invalid pattern shows its error and disables Find Next and Replace All.
    EXPECT_EQ(d.ErrorLabel()->text(), "missing closing parenthesis (at character 4)");
    EXPECT_FALSE(d.FindNextButton()->isEnabled());
    EXPECT_FALSE(d.ReplaceAllButton()->isEnabled());
    d.RegexBox()->setChecked(false);
    EXPECT_FALSE(d.ErrorLabel()->isVisibleTo(&d)) << "as plain text it is fine";
    EXPECT_TRUE(d.FindNextButton()->isEnabled());

    // Empty matches step on instead of staying put.
    open("ab\ncd\nef");
    find::TReplaceDialog& lines = dialog("^");
    lines.RegexBox()->setChecked(true);
    // The empty "^" matches at the line starts 0, 3 and 6 are each found once, and every click
    // moves on to the next line.
    for (int start : {0, 3, 6}) {
        lines.FindNextButton()->click();
        EXPECT_EQ(at(), start);
    }
}

TEST_F(Find, CaseFoldsInEveryScript) {
    open("Ärger ärger ÄRGER");
    enterInSearchBox(QString::fromUtf8("ärger"));
    // Positions count UTF-8 bytes. "Ärger " takes 7 bytes because Ä needs two, so the matches
    // start at 0, 7 and 14. Enter already selected the one at 0.
    for (int start : {7, 14}) {
        action("FindNextAction")->trigger();
        EXPECT_EQ(at(), start);
    }
    EXPECT_EQ(selected(), QString::fromUtf8("ÄRGER"));
}

TEST_F(Find, ReplaceAllKeepsBookmarksOnTheirLines) {
    open("a\na\na\nz");
    memo()->SetBookmark(2, 3, 1);
    memo()->SetBookmark(5, 4, 1);
    dialog("a", "b\nb").ReplaceAllButton()->click();
    EXPECT_EQ(memo()->text(), "b\nb\nb\nb\nb\nb\nz");
    EXPECT_EQ(memo()->BookmarkLine(2), 5);
    EXPECT_EQ(memo()->BookmarkLine(5), 7);
}

TEST_F(Find, EveryMatchInSightIsMarkedAndCounted) {
    open("ab x ab x ab");
    enterInSearchBox("ab");
    find::TMatchMarks& marks = *commands.MatchMarks();
    // Matches are counted after a delay, so the test waits until the count is in.
    ASSERT_TRUE(waitUntil([&] { return marks.Counted(); }));
    EXPECT_EQ(window.statusMessage, "1 of 3");
    const int indicator = find::TMatchMarks::Indicator(memo());
    auto marked = [&](int position) {
        return memo()->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, indicator, position) != 0;
    };
    QApplication::processEvents();
    // Matches start at 0, 5 and 10 and are two characters long; the spaces and "x" between them
    // are not marked.
    for (int position : {0, 1, 5, 10, 11}) EXPECT_TRUE(marked(position)) << position;
    for (int position : {2, 3, 4, 7}) EXPECT_FALSE(marked(position)) << position;
    action("FindNextAction")->trigger();
    EXPECT_EQ(window.statusMessage, "2 of 3");

    // Typing counts again once it pauses; the caret is on no match then.
    memo()->SelectRange(0, 0);
    memo()->insert("ab ");
    // After "ab " is put in at 0 there are four matches, and the caret at the one at 0 makes it
    // the first.
    ASSERT_TRUE(waitUntil([&] { return marks.Counted(); }));
    EXPECT_EQ(window.statusMessage, "1 of 4") << "the caret stands at the first one";
    memo()->SelectRange(1, 0);
    // The caret at 1 lies inside a match rather than at a match's start, so the position is shown
    // as "?".
    EXPECT_EQ(window.statusMessage, "? of 4");
    QApplication::processEvents();
    EXPECT_TRUE(marked(0));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape sent to the editor clears the marks and the status message.
    QApplication::sendEvent(memo(), &escape);
    EXPECT_FALSE(marks.Active());
    EXPECT_FALSE(marked(0)) << "Escape takes the marks away";
    EXPECT_EQ(window.statusMessage, "");
    action("FindNextAction")->trigger();
    EXPECT_TRUE(marks.Active()) << "until the next search";
}

TEST_F(Find, CountingInStepsCountsEveryMatchOnce) {
    // Steps of a few bytes, cut at line starts, give the count of one run.
    const std::size_t step = find::TMatchMarks::StepBytes;
    // Five-byte steps split the text in many places, so matches near step boundaries and line
    // starts get checked.
    find::TMatchMarks::StepBytes = 5;
    struct Case {
        QString find;
        editor::TSearchOptions options;
        int count;  // -1: as one run over the whole text counts
    };
    const editor::TSearchOptions regex{false, false, true};
    // In the text below, "ab" occurs 2+1+0+3+1+2 = 9 times over six lines. "$" and "^" match once
    // per line, 6 times. "b\n" matches 4 times, since the empty line and the last line, which has
    // no line break, give none.
    const Case cases[] = {
        {"ab", {}, 9},      {"$", regex, 6},   {"^", regex, 6},
        {"b\\n", regex, 4}, {"a*", regex, -1}, {"\\s*", regex, -1},
    };
    const char* text = "ab ab\nab\n\nab ab ab\nab\nab ab";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find.toStdString());
        open(text);
        // whole receives the count of a single Count() over the entire text.
        editor::TTextMatcher::TCursor whole;
        editor::TTextMatcher(c.find, c.options).Count(text, std::strlen(text), whole, 1000);
        // Starting a search in the memo sets off the stepped count in the match marks.
        memo()->SearchRange(c.find, c.options, 0, 0, nullptr, nullptr);
        ASSERT_TRUE(waitUntil([&] { return commands.MatchMarks()->Counted(); }));
        EXPECT_EQ(commands.MatchMarks()->Count(), c.count < 0 ? whole.count : c.count);
        // Also checks that the single run itself agrees with the fixed counts.
        EXPECT_EQ(whole.count, commands.MatchMarks()->Count());
    }
    // Restores the static step size so later tests use the usual value.
    find::TMatchMarks::StepBytes = step;
}
