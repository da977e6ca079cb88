/*
 * Tests the TSyntaxMemo editor's tools and TCodeStore, which holds entries in a "[name |
 * description]" text list. Most tests load a small document with memoWith, then drive the editor
 * through its methods, Scintilla messages or key events sent with QApplication::sendEvent. They
 * check the resulting bytes, caret and selection. Bookmarks, silent and dialog search, caret
 * moves, insertion into UTF-8 and 8-bit documents, large pastes with progress, template expansion,
 * auto-replace and printing to PDF are covered. The code store tests check its file format and
 * when it refuses to read or write a file.
 */
#include "common/TestSupport.h"
#include "editor/CodeStore.h"
#include "editor/FindDialog.h"
#include "editor/TSyntaxMemo.h"
#include "platform/Error.h"
#include "ui/Progress.h"

#include <Qsci/qsciprinter.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <gtest/gtest.h>

#include <sys/stat.h>

using editor::TCodeEntry;
using editor::TCodeStore;
using editor::TSyntaxMemo;
using namespace testsupport;

namespace {

// Each character becomes one key press carrying it as text. A newline is sent as Return with "\r"
// and a space as Key_Space, so the editor's line break and word-end handling run; other characters
// use Key_unknown and rely on the text alone.
void typeText(TSyntaxMemo& memo, const QString& text) {
    for (QChar ch : text) {
        const int key = ch == '\n' ? Qt::Key_Return : ch == ' ' ? Qt::Key_Space : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        ch == '\n' ? QString("\r") : QString(ch));
        QApplication::sendEvent(&memo, &press);
    }
}

// Loads through LoadFromFile, so encoding is detected as for an opened file. Each call overwrites
// doc.txt and returns a new editor.
std::unique_ptr<TSyntaxMemo> memoWith(const QByteArray& bytes) {
    auto memo = std::make_unique<TSyntaxMemo>();
    memo->LoadFromFile(writeFile(home() + "doc.txt", bytes));
    return memo;
}

}  // namespace

TEST(Bookmarks, SetToggleReplaceAndGoTo) {
    auto memo = memoWith("zero\none\ntwo\nthree\n");
    memo->SetBookmark(3, 2, 3);
    EXPECT_EQ(memo->LineMarks(2), 1 << 3);
    EXPECT_TRUE(memo->IsBookmarkSet(3));

    // A bookmark lives on one line only; a line holds one bookmark only.
    memo->SetBookmark(3, 4, 1);
    EXPECT_EQ(memo->LineMarks(2), 0);
    EXPECT_EQ(memo->BookmarkLine(3), 4);
    memo->SetBookmark(5, 4, 1);
    EXPECT_EQ(memo->LineMarks(4), 1 << 5);
    EXPECT_FALSE(memo->IsBookmarkSet(3));

    memo->SetBookmark(1, 2, 3);
    memo->GotoBookmark(1);
    EXPECT_EQ(memo->CaretLine(), 2);
    EXPECT_EQ(memo->CaretColumn(), 3);

    memo->SetBookmark(1, 2, 1);  // the line that holds it: removed
    EXPECT_FALSE(memo->IsBookmarkSet(1));

    // Line 0 counts as the first line; lines past the end have no marks.
    memo->SetBookmark(0, 1, 1);
    EXPECT_EQ(memo->LineMarks(0), 1);
    EXPECT_EQ(memo->LineMarks(99), 0);
    memo->ClearLineMarks(1);
    EXPECT_EQ(memo->LineMarks(1), 0);

    // Bookmarks travel with their line when text is inserted above.
    memo->SetBookmark(7, 3, 1);
    memo->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0ul);
    memo->InsertTextAtCaret("new\n");
    EXPECT_EQ(memo->BookmarkLine(7), 4);
}

TEST(Bookmarks, TheGutterShowsTheWholeDigitAndAHiddenGutterPaintsNoLine) {
    auto memo = memoWith("zero\none\ntwo\nthree\n");
    memo->resize(400, 200);
    memo->show();
    memo->SetBookmark(3, 2, 1);
    // A loose colour test, so anti-aliased edge pixels of the box still count.
    const auto blue = [](QRgb c) { return qBlue(c) > 140 && qRed(c) < 90; };
    const auto lineRow = [&](const QImage& shot) {
        const long pos = memo->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 1ul);
        const int y = int(memo->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0ul, pos));
        const int height = int(memo->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 1ul));
        return shot.copy(0, y, shot.width(), height);
    };

    // The box is as wide as the margin allows, with the digit in white inside it.
    const QImage row = lineRow(memo->viewport()->grab().toImage());
    // The box is looked for in the 16 pixels right of margin 0. Each pixel row is counted on its
    // own, so widest is the widest blue run across one row.
    const int numbers = int(memo->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 0ul));
    int widest = 0, white = 0;
    for (int y = 0; y < row.height(); ++y) {
        int inRow = 0;
        for (int x = numbers; x < numbers + 16; ++x) {
            inRow += blue(row.pixel(x, y));
            white += qGray(row.pixel(x, y)) > 200;
        }
        widest = std::max(widest, inRow);
    }
    // At least 12 blue pixels in one row, and at least 6 bright pixels for the digit.
    EXPECT_GE(widest, 12);
    EXPECT_GE(white, 6);

    // Without the gutter the bookmarked line looks like every other line.
    memo->SetOptions(memo->Options() & ~editor::smoShowGutter);
    // With smoShowGutter cleared, the whole row is scanned and no blue pixel may remain anywhere.
    const QImage plain = lineRow(memo->viewport()->grab().toImage());
    int painted = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) painted += blue(plain.pixel(x, y));
    EXPECT_EQ(painted, 0);
}

TEST(Bookmarks, NumbersOutsideTheRangeRaise) {
    auto memo = memoWith("a\n");
    // Both -1 and 10 are rejected by SetBookmark with the same message, and GotoBookmark raises as
    // well.
    for (int bad : {-1, 10}) {
        try {
            memo->SetBookmark(bad, 1, 1);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), "Bookmark index range error");
        }
        EXPECT_THROW(memo->GotoBookmark(bad), platform::Error);
    }
}

TEST(Bookmarks, GutterClickReportsTheLine) {
    auto memo = memoWith("a\nb\nc\n");
    int clicked = 0;
    QObject::connect(memo.get(), &TSyntaxMemo::GutterClicked, [&](int line) { clicked = line; });
    emit memo->marginClicked(1, 2, Qt::NoModifier);
    EXPECT_EQ(clicked, 3);
}

TEST(Search, SilentSearchFromTheSelectionStart) {
    struct Case {
        QString text;
        bool matchCase;
        bool wholeWord;
        int from;
        int expected;  // -1: no match
    };
    // "Cat cat concat cat" : 0 Cat, 4 cat, 11 cat (inside concat), 15 cat
    const Case cases[] = {
        {"cat", false, false, 0, 0}, {"cat", true, false, 0, 4},   {"cat", true, true, 5, 15},
        {"cat", true, false, 5, 11}, {"dog", false, false, 0, -1}, {"CAT", true, false, 0, -1},
        {"", false, false, 0, -1},
    };
    // The text has "Cat" at 0, "cat" at 4, "cat" inside "concat" at 11 and "cat" at 15. Without
    // case matching the search from 0 finds 0, with it 4. Whole word from 5 skips 11 and finds 15,
    // and the empty text finds nothing.
    auto memo = memoWith("Cat cat concat cat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " from " + std::to_string(c.from));
        // The search starts at the selection start: from 5 it reaches 11, not 4. SearchSilent
        // leaves the two-character selection where it was.
        memo->SelectRange(c.from, 2);
        int at = -1;
        const bool found = memo->SearchSilent(c.text, c.matchCase, c.wholeWord, &at);
        EXPECT_EQ(found, c.expected >= 0);
        if (found) {
            EXPECT_EQ(at, c.expected);
        }
        EXPECT_EQ(memo->LastSearchText(), c.text) << "stored whether or not it matched";
        EXPECT_EQ(memo->SelectionStart(), c.from) << "the selection stays";
        EXPECT_EQ(memo->SelectionEnd(), c.from + 2);
    }
}

TEST(Search, EightBitDocumentsSearchTheirOwnEncoding) {
    // The high bytes are not valid UTF-8, so the document loads as 8-bit.
    auto memo = memoWith("price: 5\x80 or 6\x80");
    ASSERT_FALSE(memo->IsUtf8());
    int at = -1;
    // The search text is converted to the document's encoding, so its last character matches a
    // single byte. The offset counts bytes: "price: 5" is 8 bytes, the high byte sits at 8, " or "
    // runs to 12, and "6" is at 13.
    ASSERT_TRUE(memo->SearchSilent(QString::fromUtf8("6\xE2\x82\xAC"), true, false, &at));
    EXPECT_EQ(at, 13);
}

TEST(Search, CaretMovesDropTheSelection) {
    auto memo = memoWith("one two three");
    // With "two" selected (4 to 7), moving right puts the caret at 8, one past the selection end,
    // and the selection collapses.
    memo->SelectRange(4, 3);
    memo->CaretCharRight();
    EXPECT_EQ(memo->CaretPosition(), 8);
    EXPECT_EQ(memo->SelectionStart(), memo->SelectionEnd());
    // From 8, the start of "three", a word left reaches 4 and a word right returns to 8.
    memo->CaretWordLeft();
    EXPECT_EQ(memo->CaretPosition(), 4);
    memo->CaretWordRight();
    EXPECT_EQ(memo->CaretPosition(), 8);
    memo->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    memo->CaretCharRight();
    EXPECT_EQ(memo->CaretPosition(), 13) << "at the end the caret stays";
    memo->CaretDocumentStart();
    EXPECT_EQ(memo->CaretPosition(), 0);
}

TEST(Search, FindDialogFindsAndReportsTheEnd) {
    auto memo = memoWith("alpha beta alpha");
    int failures = 0;
    QObject::connect(memo.get(), &TSyntaxMemo::SearchFailed, [&] { ++failures; });
    // Opens a non-modal dialog with its search field filled in.
    memo->ShowFindDialog("alpha");
    editor::TFindDialog* dialog = memo->FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->TextEdit()->text(), "alpha");
    // The first click finds 0 and the second 11. The third finds nothing past 11 and emits
    // SearchFailed once instead of wrapping.
    dialog->FindNextButton()->click();
    EXPECT_EQ(memo->SelectionStart(), 0);
    dialog->FindNextButton()->click();
    EXPECT_EQ(memo->SelectionStart(), 11);
    EXPECT_EQ(memo->LastSearchText(), "alpha");
    dialog->FindNextButton()->click();
    EXPECT_EQ(failures, 1);
    // Searching upward from the last match at 11 finds the first one at 0.
    dialog->UpButton()->setChecked(true);
    dialog->FindNextButton()->click();
    EXPECT_EQ(memo->SelectionStart(), 0);

    // A second call reuses the open dialog and only replaces its text.
    memo->ShowFindDialog("beta");
    EXPECT_EQ(memo->FindDialog(), dialog) << "one dialog per document";
    EXPECT_EQ(dialog->TextEdit()->text(), "beta");
}

TEST(Insertions, TextLandsAtTheCaretInTheDocumentsEncoding) {
    auto memo = memoWith("ab");
    // Length 0 leaves the caret between "a" and "b".
    memo->SelectRange(1, 0);
    // In a UTF-8 document the character is stored as its three UTF-8 bytes. The caret moves past
    // all of them, so "x" follows it.
    memo->InsertTextAtCaret(QString::fromUtf8("\xE2\x82\xAC"));
    memo->InsertTextAtCaret("x");
    EXPECT_EQ(memo->Bytes(),
              "a\xE2\x82\xAC"
              "xb")
        << "successive insertions line up";

    // A lone 0xFF byte is not valid UTF-8, so this document is 8-bit.
    auto eightBit = memoWith("\xFF");
    eightBit->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    // Each of the two characters becomes one byte in the document's 8-bit encoding.
    eightBit->InsertTextAtCaret(QString::fromUtf8("\xE2\x82\xAC\xE2\x84\xA2"));
    EXPECT_EQ(eightBit->Bytes(), "\xFF\x80\x99");

    // After the replacement the caret sits right behind the new text, at 1.
    eightBit->SelectRange(0, 1);
    eightBit->ReplaceSelection("y");
    EXPECT_EQ(eightBit->Bytes(), "y\x80\x99");
    EXPECT_EQ(eightBit->CaretPosition(), 1);
}

TEST(Insertions, WholeFilesAtTheCaret) {
    auto memo = memoWith("[]");
    memo->SelectRange(1, 0);
    // The file starts with a UTF-8 byte order mark and holds a NUL and a CRLF. The expected bytes
    // show the mark dropped while the NUL and CRLF stay.
    memo->InsertFromFile(writeFile(home() + "part.txt", raw("\xEF\xBB\xBFin\0side\r\n")));
    EXPECT_EQ(memo->Bytes(), raw("[in\0side\r\n]"));
    // 8-bit text inserted into a UTF-8 document is converted, keeping it valid.
    memo->InsertFromFile(writeFile(home() + "latin.txt", "\xE9"));
    EXPECT_TRUE(memo->Bytes().contains("\xC3\xA9"));
    // A missing file raises EFOpenError rather than inserting nothing.
    EXPECT_THROW(memo->InsertFromFile(home() + "missing"), platform::EFOpenError);
}

TEST(CodeStore, FileFormatRoundTrips) {
    TCodeStore store;
    // Covers a multi-line body, a body ending in a line break, an empty description and body, and
    // a one-line body.
    store.Entries() = {
        {"fori", "for loop", "for (int i = 0; i < |; ++i) {\n}"},
        {"sig", "signature", "Regards,\nAnn\n"},
        {"empty", "", ""},
        {"teh", "typo", "the"},
    };
    const QString file = home() + "TCppParser.ect";
    store.SaveToFile(file);
    // Each entry is written as its "[name | description]" header, then its body and a line break.
    // An empty body writes only the header, and a body ending in "\n" leaves an empty line before
    // the next header.
    EXPECT_EQ(readFile(file),
              "[fori | for loop]\nfor (int i = 0; i < |; ++i) {\n}\n"
              "[sig | signature]\nRegards,\nAnn\n\n"
              "[empty | ]\n"
              "[teh | typo]\nthe\n");
    TCodeStore back;
    back.LoadFromFile(file);
    ASSERT_EQ(back.Entries().size(), 4);
    EXPECT_EQ(back.Entries()[0], store.Entries()[0]);
    EXPECT_EQ(back.Entries(), store.Entries()) << "a closing line break is a last, empty line";

    // Windows line endings and stray lines before the first entry read too.
    back.LoadFromFile(writeFile(home() + "crlf.ect", "junk\r\n[a | b]\r\nx\r\ny\r\n"));
    // Lines before the first header are ignored, CRLF reads as a line break, and the last line
    // break ends the body.
    ASSERT_EQ(back.Entries().size(), 1);
    EXPECT_EQ(back.Entries()[0], (TCodeEntry{"a", "b", "x\ny"}));
}

TEST(CodeStore, ALoneCarriageReturnEndsALineAsTheWriterMakesIt) {
    // Writing turns every line break into "\n"; a line that kept a lone "\r" came back as
    // two lines after a save, one of them read as a new entry.
    const QList<TCodeEntry> read = TCodeStore::Parse("[a | b]\nx\r[c | d]\ry\r\r\nz\n");
    // The lone "\r" after "x" ends that line, so "[c | d]" starts a new entry. In "y\r\r\nz", "\r"
    // ends y, "\r\n" counts as one break for an empty line, and z follows, giving "y\n\nz".
    EXPECT_EQ(read, (QList<TCodeEntry>{{"a", "b", "x"}, {"c", "d", "y\n\nz"}}));
    // Serialize then Parse returns the same entries.
    EXPECT_EQ(TCodeStore::Parse(TCodeStore::Serialize(read)), read);
}

TEST(CodeStore, AStoreWithoutListWritesNothing) {
    TCodeStore store;
    const QString file = writeFile(home() + "eAutoRep.esy", "[keep | me]\nsafe\n");
    // The store never loaded a list, so SaveToFile leaves the existing file as it is. A failed
    // load afterwards raises and still leaves it without a list.
    store.SaveToFile(file);
    EXPECT_EQ(readFile(file), "[keep | me]\nsafe\n");
    EXPECT_THROW(store.LoadFromFile(home() + "missing.ect"), platform::EFOpenError);
    EXPECT_FALSE(store.HasList());
}

// A big paste laid every line out for word wrap and held the window for minutes with no
// word: it goes in as a large open does, wrap off, with progress that Cancel stops.
TEST(Insertions, BigPastesFollowTheRulesOfLargeFiles) {
    // The "|" marks where the paste goes; SelectRange(6, 1) selects it so the paste replaces it.
    auto memo = memoWith("before|after\n");
    // Word wrap is turned on so the test can see the paste turn it off.
    memo->SetOptions(memo->Options() | editor::smoWordWrap);
    // ShowDelay is 0 for this test only, so progress reports come at once. QScopedValueRollback
    // restores it at the end of the scope.
    const QScopedValueRollback delay(ui::TProgress::ShowDelay, 0);
    QByteArray big;
    // About 9 MiB of numbered lines, enough to take the large-paste path here.
    for (int i = 0; big.size() < 9 * 1024 * 1024; ++i)
        big += "line " + QByteArray::number(i) + '\n';
    QApplication::clipboard()->setText(QString::fromLatin1(big));

    struct Case {
        bool cancel;
        QByteArray text;
    };
    // The cancelled run must leave the document as it was; the other must replace "|" with the
    // whole clipboard.
    for (const Case& c : {Case{true, "before|after\n"}, Case{false, "before" + big + "after\n"}}) {
        SCOPED_TRACE(c.cancel);
        memo->SelectRange(6, 1);
        QStringList shown;
        // The watcher is called with the progress while the paste runs. It records each text and
        // cancels once some work is done.
        ui::TProgress::Watcher = [&](ui::TProgress& progress) {
            shown << progress.Text();
            EXPECT_TRUE(progress.Cancellable());
            if (c.cancel && progress.Done() > 0) progress.Cancel();
        };
        QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(memo.get(), &ctrlV);
        // Cleared right away, so no later progress calls a lambda that refers to this loop's
        // locals.
        ui::TProgress::Watcher = nullptr;
        EXPECT_EQ(memo->Bytes(), c.text);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.value(0), "Pasting");
        // Even the cancelled paste leaves wrap off and WrapLimited set.
        EXPECT_FALSE(memo->Options() & editor::smoWordWrap);
        EXPECT_TRUE(memo->WrapLimited());
    }
    // The completed paste is undone in one step, back to the text from before both runs.
    memo->undo();
    EXPECT_EQ(memo->Bytes(), "before|after\n") << "one step undoes it";

    // A small paste is the control's own.
    QApplication::clipboard()->setText("x");
    memo->SelectRange(0, 0);
    // A one-character paste goes through the control's own paste, with no progress involved.
    memo->paste();
    EXPECT_EQ(memo->Bytes(), "xbefore|after\n");
}

// The list was written from memory at every close of a document: what it did not understand
// (a comment, stray bytes) was lost, and an edit of the file made meanwhile reverted.
TEST(CodeStore, TheFileIsWrittenOnlyForAChangeAndNeverOverAnEditMadeSince) {
    const QString file = home() + "TCppParser.ect";
    // The three files hold a comment line, bytes that are not a list, and nothing. Loading leaves
    // Modified false, so SaveSettings-style saving writes nothing and the bytes stay as they were.
    for (const QByteArray& bytes : {QByteArray("; my templates\n[a | b]\nx\n"),
                                    QByteArray("\x01\x02 not a list \xff"), QByteArray()}) {
        SCOPED_TRACE(bytes.toStdString());
        writeFile(file, bytes);
        TCodeStore store;
        store.LoadFromFile(file);
        EXPECT_FALSE(store.Modified());
        store.SaveToFile(file);
        EXPECT_EQ(readFile(file), bytes);
    }

    TCodeStore store;
    store.LoadFromFile(writeFile(file, "[a | b]\nx\n"));
    // The file changes on disk after the load. With no change in memory, the save that follows
    // does not write.
    writeFile(file, "[a | b]\nedited in another tab\n");
    store.SaveToFile(file);
    EXPECT_EQ(readFile(file), "[a | b]\nedited in another tab\n") << "nothing changed here";

    // Now memory has a change, so the save finds the disk edit and raises EFCreateError instead of
    // writing. The file is left alone and Modified stays true.
    store.Entries().append({"c", "d", "new"});
    try {
        store.SaveToFile(file);
        FAIL() << "written over an edit";
    } catch (const platform::EFCreateError& e) {
        EXPECT_EQ(e.message(), "Cannot create file \"" + file +
                                   "\". It changed on disk since Scrivlet read it, and was left "
                                   "as it is");
    }
    EXPECT_EQ(readFile(file), "[a | b]\nedited in another tab\n");
    EXPECT_TRUE(store.Modified()) << "the change in memory is kept";

    // Read again, the edit is the list; a change made then is written.
    TCodeStore fresh;
    fresh.LoadFromFile(file);
    writeFile(file, "[a | b]\nedited again\n");
    // ReloadIfChanged rereads the file edited after the load, so the list follows the disk. The
    // save that follows writes both entries and clears Modified.
    fresh.ReloadIfChanged(file);
    EXPECT_EQ(fresh.Entries(), (QList<TCodeEntry>{{"a", "b", "edited again"}}));
    fresh.Entries().append({"c", "d", "new"});
    fresh.SaveToFile(file);
    EXPECT_EQ(readFile(file), "[a | b]\nedited again\n[c | d]\nnew\n");
    EXPECT_FALSE(fresh.Modified());
}

TEST(CodeStore, OnlyARegularFileOfSaneSizeIsRead) {
    const QString fifo = home() + "pipe.ect";
    // A named pipe: reading it must be refused rather than waiting for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = home() + "huge.ect";
    {
        QFile file(huge);
        // One byte over MaxFileBytes, set with resize so no data has to be written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(TCodeStore::MaxFileBytes + 1));
    }
    const std::vector<std::pair<QString, QString>> cases = {
        {fifo, "Not a regular file: a pipe"},
        {huge, "Larger than 16 MiB"},
    };
    // Each load raises EFOpenError naming the path and the reason, and the store keeps no list.
    for (const auto& [path, reason] : cases) {
        TCodeStore store;
        try {
            store.LoadFromFile(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const platform::EFOpenError& e) {
            EXPECT_EQ(e.message(), "File '" + path + "' cannot be opened for reading: " + reason);
        }
        EXPECT_FALSE(store.HasList());
    }
}

TEST(Typing, CodeTemplateExpandsWithItsKey) {
    auto memo = memoWith("");
    // The "|" in the body marks the caret. Body lines after the first get the indentation of the
    // line where the name was typed.
    memo->CodeTemplates().Entries() = {{"fori", "for loop", "for (;;) {\n    |\n}"}};
    typeText(*memo, "    fori");
    QKeyEvent ctrlJ(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier);
    QApplication::sendEvent(memo.get(), &ctrlJ);
    EXPECT_EQ(memo->Bytes(), "    for (;;) {\n        \n    }");
    EXPECT_EQ(memo->CaretLine(), 2);
    EXPECT_EQ(memo->CaretColumn(), 9);
    // Undo removes the whole expansion in one step.
    memo->Undo();
    EXPECT_EQ(memo->Bytes(), "    fori") << "one undo step takes the template back";
}

TEST(Typing, AutoReplaceOnWordEnd) {
    auto memo = memoWith("");
    memo->AutoReplace().Entries() = {{"teh", "", "the"},
                                     {"(c)", "", QString::fromUtf8("\xC2\xA9")}};
    // A space or the end of the word triggers replacement of whole words only. "steh" and the word
    // starting with a non-ASCII letter keep their "teh", while "(c)", made of punctuation, is
    // still replaced.
    typeText(*memo, QString::fromUtf8("teh cat; steh \xC3\x9Fteh (c) x"));
    EXPECT_EQ(memo->Bytes(), "the cat; steh \xC3\x9Fteh \xC2\xA9 x");
}

// "||" is text; the first single "|" marks the caret.
TEST(Typing, ADoubledBarInATemplateIsText) {
    struct Case {
        QString text;
        QByteArray expanded;
        int caretLine, caretColumn;
    };
    // A doubled bar stays in the text as both bars. In "x |||y| z" the first two bars are text,
    // the third marks the caret at column 5, and the later single bar is kept. Without a marker
    // the caret ends after the text, at column 7 for "a || b".
    const Case cases[] = {
        {"if (a || b) {\n    |\n}", "if (a || b) {\n    \n}", 2, 5},
        {"a || b", "a || b", 1, 7},
        {"x |||y| z", "x ||y| z", 1, 5},
        {"plain|", "plain", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto memo = memoWith("");
        memo->CodeTemplates().Entries() = {{"t", "", c.text}};
        typeText(*memo, "t");
        QKeyEvent ctrlJ(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier);
        QApplication::sendEvent(memo.get(), &ctrlJ);
        EXPECT_EQ(memo->Bytes(), c.expanded);
        EXPECT_EQ(memo->CaretLine(), c.caretLine);
        EXPECT_EQ(memo->CaretColumn(), c.caretColumn);
    }
}

// Enter checks the word before it once, whatever the document's line ends.
TEST(Typing, AutoReplaceActsOncePerLineBreak) {
    // "start" plus eol gives the document its line end. Each typed "\n" must come out as that line
    // end and trigger one replacement check.
    for (const QByteArray& eol : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
        SCOPED_TRACE(eol.toHex().toStdString());
        auto memo = memoWith("start" + eol);
        memo->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        memo->AutoReplace().Entries() = {{"teh", "", "the"}, {"i", "", "I"}};
        typeText(*memo, "tehx\nso i went in\nteh\n");
        // "tehx" is not an entry. "i" in mid-line is replaced when the space ends it, and the last
        // "teh" when Enter ends it.
        EXPECT_EQ(memo->Bytes(), "start" + eol + "tehx" + eol + "so I went in" + eol + "the" + eol);
    }
}

TEST(Printing, ToPdfWithoutAPrinter) {
    auto memo = memoWith("int main() { return 0; }\n");
    QsciPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = home() + "out.pdf";
    printer.setOutputFileName(pdf);
    // Print returns true when it wrote the document, here as a PDF file that starts with "%PDF".
    EXPECT_TRUE(memo->Print(printer));
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
}
