/*
 * Tests eSyntaxMemo, the document editor, through its defaults, find messages, state signals, load
 * and save errors, revert copies (.ebk), auto-save recovery copies (.~bk), the auto-replace and
 * template stores, bookmarks and insertion helpers. The fixture parents every memo to a
 * FakeMainWindow. make builds a titled memo, open writes bytes to a path, loads them and sets
 * FileName, and type appends at the document's end. Many tests end a memo's life by reset or scope
 * to check which files its destruction removes and which it leaves.
 */
#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/eSyntaxMemo.h"
#include "editor/FindDialog.h"
#include "editor/TextMatcher.h"
#include "platform/Error.h"

#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTimeZone>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using documents::eSyntaxMemo;
using namespace testsupport;

namespace {

class Memo : public testing::Test {
protected:
    // The title is set even when empty, so every memo starts from the same state.
    std::unique_ptr<eSyntaxMemo> make(const QString& title = {}) {
        auto memo = std::make_unique<eSyntaxMemo>(&owner);
        memo->SetTitle(title);
        return memo;
    }
    // A document opened from a file and edited.
    std::unique_ptr<eSyntaxMemo> open(const QString& path, const QByteArray& bytes) {
        // The title is the path's file name; FileName is assigned here after the load, and the
        // revert and auto-save names are built from it.
        auto memo = make(QFileInfo(path).fileName());
        memo->LoadDocument(writeFile(path, bytes));
        memo->FileName = path;
        return memo;
    }
    static QByteArray textOf(const eSyntaxMemo& memo) { return memo.Bytes(); }
    static void type(eSyntaxMemo& memo, const QString& text) {
        // Moving the caret to the end first makes every call append, whatever the caret position
        // was.
        memo.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        memo.InsertTextAtCaret(text);
    }

    FakeMainWindow owner;
};

}  // namespace

// ---- construction and events -------------------------------------------------

TEST_F(Memo, StartsWithWrapOnAndDropsAndTitleFromNameOff) {
    auto memo = make();
    EXPECT_TRUE(memo->Options() & editor::smoWordWrap);
    EXPECT_FALSE(memo->Options() & editor::smoProcessDroppedFiles);
    EXPECT_FALSE(memo->Options() & editor::smoTitleAsFilename);
    // No revert copy and no recovery path exist until a save asks for one or SetAutoSavePath is
    // called.
    EXPECT_TRUE(memo->BackupFile().isEmpty());
    EXPECT_TRUE(memo->AutoSavePath().isEmpty());
    EXPECT_FALSE(memo->HasTodoList());
}

TEST_F(Memo, FailedSearchSaysWhichEndIsReached) {
    auto memo = make();
    type(*memo, "one two");
    memo->ShowFindDialog("three");
    // The dialog is looked up as the memo's child; FindNext is emitted on it directly rather than
    // clicked.
    auto* dialog = memo->findChild<editor::TFindDialog*>();
    ASSERT_NE(dialog, nullptr);
    for (const bool down : {true, false}) {
        // Each message is queued before the emit, once per direction; the texts end in two blanks.
        expectMessage("Information", down ? "Scrivlet has reached the end of the document.  "
                                          : "Scrivlet has reached the start of the document.  ");
        emit dialog->FindNext("three", editor::TSearchOptions{}, down);
    }
}

TEST_F(Memo, KeysAndClicksSayTheStateChanged) {
    auto memo = make();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    int changes = 0;
    QObject::connect(memo.get(), &editor::TSyntaxMemo::StateChanged, [&] { ++changes; });
    QApplication::sendEvent(memo.get(), &key);
    // The memo's own key handling runs first, so the typed character is in the text before
    // StateChanged is counted.
    EXPECT_EQ(textOf(*memo), "a") << "the control's own handler runs first";
    EXPECT_GT(changes, 0);

    const int afterKey = changes;
    const QPointF at(5, 5);
    QMouseEvent release(QEvent::MouseButtonRelease, at, memo->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &release);
    EXPECT_GT(changes, afterKey);

    // A memo without a parent still handles keys; this checks that nothing depends on a main
    // window being there.
    eSyntaxMemo orphan(nullptr);  // no main window: nothing to refresh, nothing breaks
    QApplication::sendEvent(&orphan, &key);
    EXPECT_EQ(orphan.Bytes(), "a");
}

// ---- load and save -----------------------------------------------------------

TEST_F(Memo, LoadingAMissingFileNamesIt) {
    auto memo = make();
    const QString missing = home() + "gone.txt";
    try {
        memo->LoadDocument(missing);
        FAIL() << "no error";
    } catch (const platform::EFOpenError& e) {
        // The message carries the full path of the file that was asked for.
        EXPECT_EQ(e.message(), "File '" + missing + "' cannot be opened for reading");
    }
}

TEST_F(Memo, SaveWithoutAnyNameIsRefused) {
    auto memo = make();
    type(*memo, "text");
    try {
        // An empty name on a memo that has no FileName throws, and the document stays modified.
        memo->SaveDocument({}, false, true);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "No Filename Specified");
    }
    EXPECT_TRUE(memo->Modified());
}

TEST_F(Memo, KeepUndosKeepsTheHistoryAndMarksTheSave) {
    const QString path = home() + "doc.txt";
    auto memo = open(path, "one\n");
    type(*memo, "two\n");
    // The second argument keeps the undo history: the save marks the text as unmodified, and
    // undoing one step past it makes it modified again.
    memo->SaveDocument(path, true, false);
    EXPECT_EQ(readFile(path), "one\ntwo\n");
    EXPECT_FALSE(memo->Modified()) << "the text is what the file holds";
    memo->Undo();
    EXPECT_EQ(textOf(*memo), "one\n");
    EXPECT_TRUE(memo->Modified()) << "undone past the save";

    type(*memo, "three\n");
    // With false the history is emptied, so nothing is left to undo.
    memo->SaveDocument(path, false, false);
    EXPECT_FALSE(memo->Modified()) << "a plain save empties the history";
    EXPECT_FALSE(memo->CanUndo());
}

TEST_F(Memo, FailedSaveThrowsWithFileAndReasonAndKeepsEverything) {
    // A plain file used as a folder makes the first target fail with "Not a directory".
    const QString blocker = writeFile(home() + "plain.txt", "mine");
    struct Case {
        QString target;
        QString reason;
        bool revertCopy;  // never asked for under /dev: root could write a copy there
        bool readOnly;    // only a file that cannot be created makes the document read-only
    };
    const Case cases[] = {
        {blocker + "/doc.txt", "Not a directory", true, true},
        {"/dev/full", "No space left on device", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        auto memo = make("doc.txt");
        type(*memo, "unsaved work");
        try {
            // Both targets throw EFCreateError as Cannot create file "<target>". <reason>;
            // /dev/full fails on the write with "No space left on device".
            memo->SaveDocument(c.target, false, c.revertCopy);
            FAIL() << "no error";
        } catch (const platform::EFCreateError& e) {
            EXPECT_EQ(e.message(), "Cannot create file \"" + c.target + "\". " + c.reason);
        }
        EXPECT_EQ(memo->ReadOnly, c.readOnly);
        EXPECT_TRUE(memo->Modified());
        EXPECT_EQ(textOf(*memo), "unsaved work");
        EXPECT_TRUE(memo->BackupFile().isEmpty());
        // The failed save leaves the blocking file's bytes as they were.
        EXPECT_EQ(readFile(blocker), "mine");

        // A successful save to a plain path afterwards clears ReadOnly again.
        memo->SaveDocument(home() + "doc.txt", false, false);
        EXPECT_FALSE(memo->ReadOnly) << "every save starts writable";
    }
}

// ---- revert copies -------------------------------------------------------------

TEST_F(Memo, RevertWithoutACopyDoesNothing) {
    auto memo = open(home() + "a.txt", "disk\n");
    type(*memo, "edit");
    // No save with a revert copy came before, so Revert leaves the text and the modified flag as
    // they are.
    memo->Revert();
    EXPECT_EQ(textOf(*memo), "disk\nedit");
    EXPECT_TRUE(memo->Modified());
}

TEST_F(Memo, RevertCopyCutsTheNameAtTheFirstDotAndRevertRestoresIt) {
    const QString path = home() + "a/b.c.txt";
    // The copy's name is the file name cut at its first dot plus .ebk, in the same folder: b.c.txt
    // gives b.ebk.
    const QString copy = home() + "a/b.ebk";
    {
        auto memo = open(path, "old\n");
        type(*memo, "saved\n");
        // The copy holds the text as saved, the same bytes the document file now has.
        memo->SaveDocument(path, false, true);
        EXPECT_EQ(memo->BackupFile(), copy);
        EXPECT_EQ(readFile(copy), "old\nsaved\n");

        type(*memo, "later");
        // Revert loads the copy over the later edit and marks the text unmodified.
        memo->Revert();
        EXPECT_EQ(textOf(*memo), "old\nsaved\n");
        EXPECT_FALSE(memo->Modified());
    }
    // Leaving the scope destroys the memo, which deletes its copy but not the document.
    EXPECT_FALSE(QFileInfo::exists(copy)) << "the copy ends with its document";
    EXPECT_EQ(readFile(path), "old\nsaved\n");
}

TEST_F(Memo, DocumentsSharingANameBeforeTheDotGetTheirOwnCopies) {
    auto txt = open(home() + "notes.txt", "");
    // notes.txt already holds notes.ebk, so notes.htm falls back to its full name plus .ebk.
    auto htm = open(home() + "notes.htm", "");
    type(*txt, "text");
    type(*htm, "<p>");
    txt->SaveDocument(txt->FileName, false, true);
    htm->SaveDocument(htm->FileName, false, true);
    EXPECT_EQ(txt->BackupFile(), home() + "notes.ebk");
    EXPECT_EQ(htm->BackupFile(), home() + "notes.htm.ebk");
    EXPECT_EQ(readFile(txt->BackupFile()), "text");
    EXPECT_EQ(readFile(htm->BackupFile()), "<p>");

    type(*txt, " more");
    txt->SaveDocument(txt->FileName, false, true);
    // A second save keeps the name the memo already owns instead of picking a new one.
    EXPECT_EQ(txt->BackupFile(), home() + "notes.ebk") << "its own copy stays where it is";
    // Destroying htm removes only its own copy; notes.ebk still holds txt's latest save.
    htm.reset();
    EXPECT_EQ(readFile(home() + "notes.ebk"), "text more");
}

TEST_F(Memo, AUsersOwnEbkFileIsNeverOverwrittenNorDeleted) {
    // A notes.ebk that exists before the first save is the user's, so notes.txt takes
    // notes.txt.ebk.
    const QString users = writeFile(home() + "notes.ebk", "the user's own notes");
    {
        auto memo = open(home() + "notes.txt", "");
        type(*memo, "v1");
        memo->SaveDocument(memo->FileName, false, true);
        EXPECT_EQ(memo->BackupFile(), home() + "notes.txt.ebk");
        EXPECT_EQ(readFile(memo->BackupFile()), "v1");

        // The user puts a file of their own where our copy was: it is theirs now.
        writeFile(memo->BackupFile(), "replaced by hand");
        type(*memo, "v2");
        // The copy's bytes no longer match what this memo wrote, so Revert leaves the text
        // unchanged.
        memo->Revert();
        EXPECT_EQ(textOf(*memo), "v1v2") << "a copy that is not ours is not loaded";
        memo->SaveDocument(memo->FileName, false, true);
        // The taken name is skipped with a counter before .ebk: notes.txt.1.ebk.
        EXPECT_EQ(memo->BackupFile(), home() + "notes.txt.1.ebk");
    }
    // On destruction only the memo's own copy (.1.ebk) goes; both files that belong to the user
    // stay.
    EXPECT_EQ(readFile(users), "the user's own notes");
    EXPECT_EQ(readFile(home() + "notes.txt.ebk"), "replaced by hand");
    EXPECT_FALSE(QFileInfo::exists(home() + "notes.txt.1.ebk"));
}

TEST_F(Memo, ARevertCopyNeverLandsOnTheDocumentItself) {
    // Saving notes.ebk would name its copy notes.ebk: the file itself.
    auto memo = open(home() + "notes.ebk", "x");
    type(*memo, "y");
    memo->SaveDocument(memo->FileName, false, true);
    // The cut name would be notes.ebk itself, so the full name plus .ebk is used.
    EXPECT_EQ(memo->BackupFile(), home() + "notes.ebk.ebk");
    memo.reset();
    // Destroying the memo removes its copy and leaves the document with its saved "xy".
    EXPECT_EQ(readFile(home() + "notes.ebk"), "xy");
}

// ---- auto-save -----------------------------------------------------------------

TEST_F(Memo, AutoSaveWithoutAPathIsRefused) {
    auto memo = make("a.txt");
    try {
        // AutoSave before any SetAutoSavePath throws EFCreateError instead of writing anywhere.
        memo->AutoSave();
        FAIL() << "no error";
    } catch (const platform::EFCreateError& e) {
        EXPECT_EQ(e.message(), "AutoSaveFile name not set");
    }
}

TEST_F(Memo, AutoSaveLeavesTheDocumentAsItWas) {
    const QString path = home() + "docs/readme.txt";
    auto memo = open(path, "one\n");
    type(*memo, "two\n");
    memo->SetOption(editor::smoTitleAsFilename, true);
    memo->SetAutoSavePath(home() + "backup");
    // The recovery path is the folder, the file name and .~bk; it is computed before the folder
    // exists.
    EXPECT_EQ(memo->AutoSavePath(), home() + "backup/readme.txt.~bk");
    QDir().mkpath(home() + "backup");
    memo->AutoSave();
    EXPECT_EQ(readFile(memo->AutoSavePath()), "one\ntwo\n");
    EXPECT_FALSE(memo->Options() & editor::smoTitleAsFilename);
    // AutoSave writes the current text to the recovery copy but keeps the title, FileName,
    // modified flag, undo history and the real file untouched.
    EXPECT_EQ(memo->Title(), "readme.txt");
    EXPECT_EQ(memo->FileName, path);
    EXPECT_TRUE(memo->Modified());
    memo->Undo();
    EXPECT_EQ(textOf(*memo), "one\n");
    EXPECT_EQ(readFile(path), "one\n");
}

TEST_F(Memo, SameFileNamesInDifferentFoldersGetTheirOwnRecoveryCopies) {
    const QString folder = home() + "backup/";
    QDir().mkpath(folder);
    auto first = open(home() + "a/readme.txt", "");
    auto second = open(home() + "b/readme.txt", "");
    type(*first, "first");
    type(*second, "second");
    // The second run sets the path again; each memo must keep the name it took in the first run.
    for (int run = 0; run < 2; ++run) {  // every auto-save run sets the path again
        first->SetAutoSavePath(folder);
        second->SetAutoSavePath(folder);
        first->AutoSave();
        second->AutoSave();
    }
    EXPECT_EQ(first->AutoSavePath(), folder + "readme.txt.~bk");
    // Both memos share readme.txt, so the second takes the counter name .1.~bk.
    EXPECT_EQ(second->AutoSavePath(), folder + "readme.txt.1.~bk");
    EXPECT_EQ(readFile(first->AutoSavePath()), "first");
    EXPECT_EQ(readFile(second->AutoSavePath()), "second");
    // Destroying the first memo removes only its own recovery copy.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(folder + "readme.txt.~bk"));
    EXPECT_EQ(readFile(folder + "readme.txt.1.~bk"), "second");
}

TEST_F(Memo, ACrashedRunsRecoveryCopyIsLeftAlone) {
    const QString folder = home() + "backup/";
    // This file exists before the memo, as a crashed run would leave it, so it is not this memo's.
    const QString leftover = writeFile(folder + "readme.txt.~bk", "rescued text");
    {
        auto memo = open(home() + "readme.txt", "");
        type(*memo, "new work");
        memo->SetAutoSavePath(folder);
        memo->AutoSave();
        // The taken name makes the memo use the counter name.
        EXPECT_EQ(memo->AutoSavePath(), folder + "readme.txt.1.~bk");
        EXPECT_EQ(readFile(memo->AutoSavePath()), "new work");
    }
    // The leftover survives the memo, and the memo's own copy does not.
    EXPECT_EQ(readFile(leftover), "rescued text");
    EXPECT_FALSE(QFileInfo::exists(folder + "readme.txt.1.~bk"));

    // A file that appears at the chosen name before the first auto-save is not ours either.
    auto late = open(home() + "late.txt", "");
    type(*late, "late work");
    late->SetAutoSavePath(folder);
    // The file appears after SetAutoSavePath, so the name is checked again when the copy is
    // written.
    writeFile(folder + "late.txt.~bk", "appeared meanwhile");
    late->AutoSave();
    EXPECT_EQ(late->AutoSavePath(), folder + "late.txt.1.~bk");
    EXPECT_EQ(readFile(late->AutoSavePath()), "late work");
    EXPECT_EQ(readFile(folder + "late.txt.~bk"), "appeared meanwhile");
}

TEST_F(Memo, ANewFolderTakesTheRecoveryCopyAlong) {
    QDir().mkpath(home() + "old");
    QDir().mkpath(home() + "new");
    auto memo = open(home() + "readme.txt", "");
    type(*memo, "work");
    // The folder is given once without a trailing slash and once with one; both give the same form
    // of path.
    memo->SetAutoSavePath(home() + "old");
    memo->AutoSave();
    memo->SetAutoSavePath(home() + "new/");
    // Changing the folder moves the existing copy to the new name and deletes the old one.
    EXPECT_EQ(memo->AutoSavePath(), home() + "new/readme.txt.~bk");
    EXPECT_EQ(readFile(memo->AutoSavePath()), "work");
    EXPECT_FALSE(QFileInfo::exists(home() + "old/readme.txt.~bk"));
    memo.reset();
    // Destruction removes the copy wherever it has moved to.
    EXPECT_FALSE(QFileInfo::exists(home() + "new/readme.txt.~bk"));
}

// ---- stores ----------------------------------------------------------------------

TEST_F(Memo, CustomizeWritesBothStoresAndSaysWhenThereIsNoParser) {
    const QList<editor::TCodeEntry> replace{{"teh", "typo", "the"}};
    const QList<editor::TCodeEntry> templates{{"fori", "loop", "for (;;) {\n}"}};
    // A parser around a C++ lexer named "C++"; UseRegistry is off for the test.
    editor::TSyntaxMemoParser parser(std::make_unique<QsciLexerCPP>(), "C++");
    parser.UseRegistry = false;
    struct Case {
        editor::TSyntaxMemoParser* parser;
        int answer;  // -1: no dialog but the notice
    };
    for (const Case& c :
         {Case{nullptr, -1}, Case{&parser, QDialog::Rejected}, Case{&parser, QDialog::Accepted}}) {
        auto memo = make();
        memo->AutoRepStorage = home() + "eAutoRep.esy";
        memo->CodeStorage = home() + "cpp.ect";
        memo->AutoReplace().Entries() = replace;
        memo->CodeTemplates().Entries() = templates;
        memo->SetParser(c.parser);
        // With no parser only the notice appears; with one, the Customize dialog titled after the
        // parser is answered Rejected or Accepted.
        if (c.answer == -1)
            expectMessage("Information", "No active parser");
        else
            dialogs().expect([&](QDialog& d) {
                EXPECT_EQ(d.windowTitle(), "Customize - C++");
                return c.answer;
            });
        memo->Customize();
        // Both stores are written in every case, whatever the dialog answer, even with no parser.
        EXPECT_EQ(readFile(memo->AutoRepStorage), editor::TCodeStore::Serialize(replace));
        EXPECT_EQ(readFile(memo->CodeStorage), editor::TCodeStore::Serialize(templates));
        // The files are removed so that the next case starts with none.
        QFile::remove(memo->AutoRepStorage);
        QFile::remove(memo->CodeStorage);
    }
}

TEST_F(Memo, ClosingWritesTheStoresThatHaveEntries) {
    const QList<editor::TCodeEntry> replace{{"adn", "", "and"}};
    {
        auto memo = make();
        memo->AutoRepStorage = home() + "eAutoRep.esy";
        memo->CodeStorage = home() + "none.ect";  // a store never loaded writes nothing
        memo->AutoReplace().Entries() = replace;
    }
    // Closing writes the store that has entries, and the one never loaded is not written.
    EXPECT_EQ(readFile(home() + "eAutoRep.esy"), editor::TCodeStore::Serialize(replace));
    EXPECT_FALSE(QFileInfo::exists(home() + "none.ect"));
    {
        auto memo = make();
        memo->AutoRepStorage = home() + "plain.txt/eAutoRep.esy";  // cannot be written
        // The destructor must get through a store that cannot be written; nothing is checked after
        // it.
        memo->AutoReplace().Entries() = replace;
    }
}

// ---- bookmarks ---------------------------------------------------------------------

TEST_F(Memo, GutterClickTogglesBookmarks) {
    auto memo = make();
    type(*memo, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
    memo->SetBookmark(3, 2, 1);
    // A gutter click on a line with a bookmark removes it and leaves the line without marks.
    emit memo->GutterClicked(2);
    EXPECT_FALSE(memo->IsBookmarkSet(3));
    EXPECT_EQ(memo->GetLineMarks(2), 0);

    emit memo->GutterClicked(5);
    // Clicking a line with no bookmark takes the lowest free number, 0 here.
    EXPECT_EQ(memo->BookmarkLine(0), 5) << "an empty line takes the lowest free number";
}

TEST_F(Memo, AllBookmarksInUseSaysSo) {
    auto memo = make();
    type(*memo, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
    for (int n = 0; n < 10; ++n) memo->ToggleBookmarkAt(n + 1);
    EXPECT_EQ(memo->FirstFreeBookmark(), -1);
    expectMessage("Information", "All bookmarks are in use");
    emit memo->GutterClicked(11);
    EXPECT_EQ(memo->GetLineMarks(11), 0);
}

TEST_F(Memo, TogglingALineThatJoinedTwoBookmarksRemovesBothAndLeavesTheRest) {
    auto memo = make();
    type(*memo, "1\n2\n3\n4\n5\n6\n7");
    memo->SetBookmark(1, 4, 1);
    memo->SetBookmark(2, 5, 1);
    memo->SetBookmark(3, 6, 1);
    memo->SendScintilla(QsciScintilla::SCI_GOTOLINE, 3);  // line 4: End, Delete joins 4 and 5
    memo->SendScintilla(QsciScintilla::SCI_LINEEND);
    // Press and release both go through the memo's key handling, as a real keystroke would.
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent del(type, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(memo.get(), &del);
    }
    // Marks form a bit mask by bookmark number: bookmarks 1 and 2 give 0b110, that is 6.
    ASSERT_EQ(memo->GetLineMarks(4), (1 << 1) | (1 << 2));

    memo->ToggleBookmarkAt(-1);
    EXPECT_FALSE(memo->IsBookmarkSet(1));
    EXPECT_FALSE(memo->IsBookmarkSet(2));
    EXPECT_EQ(memo->BookmarkLine(3), 5) << "bookmark 3 stays on its line, now line 5";
    EXPECT_EQ(memo->GetLineMarks(4), 0);
}

TEST_F(Memo, BookmarkQueriesAndCaretLine) {
    auto memo = make();
    type(*memo, "a\nb\nc");
    EXPECT_FALSE(memo->HasBookmarks());
    EXPECT_EQ(memo->GetLineMarks(0), 0);
    // Unmarked lines and lines past the end both give 0.
    EXPECT_EQ(memo->GetLineMarks(99), 0);
    memo->SetBookmark(0, 1, 1);
    memo->SetBookmark(7, 2, 1);
    EXPECT_TRUE(memo->HasBookmarks());
    // With 0 and 7 in use, the lowest free number is 1.
    EXPECT_EQ(memo->FirstFreeBookmark(), 1);
    EXPECT_EQ(memo->GetLineMarks(0), 1) << "line 0 means the first line";
    EXPECT_EQ(memo->GetLineMarks(2), 1 << 7);

    // Toggling on an unmarked line takes the lowest free number, 1.
    memo->ToggleBookmarkAt(-1);  // the caret is on line 3
    EXPECT_EQ(memo->BookmarkLine(1), 3);
    memo->ClearLineMarks(2);
    EXPECT_FALSE(memo->IsBookmarkSet(7));

    memo->GotoBookmark(0);
    EXPECT_EQ(memo->CaretLine(), 1);
    memo->GotoBookmark(10);  // out of range: nothing happens
    EXPECT_EQ(memo->CaretLine(), 1);
}

// ---- insertions ------------------------------------------------------------------------

TEST_F(Memo, InsertionsLineUpAtTheCaret) {
    // The file ends in CRLF, and the inserted lines take that line end.
    auto memo = open(home() + "crlf.txt", "top\r\n");
    memo->SetTitle("crlf.txt");
    memo->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    memo->InsertText("a");
    memo->InsertLines({"b", "c"});
    memo->InsertTitle();
    memo->InsertFile(writeFile(home() + "part.txt", "[file]"));
    // Traced: "top\r\n", then "a", then "b\r\nc\r\n", then the title, then the inserted file's
    // bytes.
    EXPECT_EQ(textOf(*memo), "top\r\nab\r\nc\r\ncrlf.txt[file]");
    // Every insertion leaves the caret after its text with nothing selected.
    EXPECT_EQ(memo->SelectionStart(), memo->SelectionEnd());
    // A missing file throws EFOpenError, as loading one does.
    EXPECT_THROW(memo->InsertFile(home() + "missing.txt"), platform::EFOpenError);
}

TEST_F(Memo, InsertTimeDateWritesTheLocalesTimeAndDateWithoutTheZone) {
    // A fixed UTC instant, so each locale has one known short time and short date.
    const QDateTime when(QDate(2026, 12, 15), QTime(21, 27, 43), QTimeZone::utc());
    struct Case {
        const char* locale;
        QString expected;
    };
    const Case cases[] = {
        {"en_US", "9:27:43\u202fPM 12/15/26"},
        {"de_DE", "21:27:43 15.12.26"},
        {"ja_JP", "21時27分43秒 2026/12/15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QString expected = c.expected;
        // Older locale data puts a plain blank before the day period.
        const QString got = eSyntaxMemo::TimeDateText(when, QLocale(c.locale));
        // replace changes expected in place; || tries the original text first and only then the
        // plain-blank form.
        EXPECT_TRUE(got == expected || got == expected.replace(u'\u202f', u' '))
            << got.toStdString();
        // The zone name is never part of the text.
        EXPECT_FALSE(got.contains("UTC"));
    }
    auto memo = make();
    memo->InsertTimeDate();
    // The current time varies, so only a non-empty insertion is checked.
    EXPECT_FALSE(memo->Bytes().isEmpty());
}

TEST_F(Memo, InsertHTMLColorInsertsTheChoiceOrNothing) {
    auto memo = make();
    dialogs().expect([](QDialog& d) {
        auto* colors = qobject_cast<QColorDialog*>(&d);
        EXPECT_NE(colors, nullptr);
        if (!colors) return int(QDialog::Rejected);
        // The dialog opens on black; red accepted inserts uppercase hex "#FF0000".
        EXPECT_EQ(colors->currentColor(), QColor(Qt::black));
        colors->setCurrentColor(QColor(255, 0, 0));
        return int(QDialog::Accepted);
    });
    memo->InsertHTMLColor();
    EXPECT_EQ(textOf(*memo), "#FF0000");

    dialogs().expect([](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x0A, 0xBC, 0x01));
        return int(QDialog::Rejected);
    });
    // A rejected dialog inserts nothing, whatever colour was picked in it.
    memo->InsertHTMLColor();
    EXPECT_EQ(textOf(*memo), "#FF0000");

    dialogs().expect([](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x0A, 0xBC, 0x01));
        return int(QDialog::Accepted);
    });
    memo->InsertHTMLColor();
    // Accepting appends at the caret with two digits for each channel, so 0x0A, 0xBC, 0x01 give
    // #0ABC01.
    EXPECT_EQ(textOf(*memo), "#FF0000#0ABC01");
}
