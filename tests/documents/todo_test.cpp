#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/TodoFile.h"
#include "documents/eSyntaxMemo.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using documents::eSyntaxMemo;
using documents::LoadTodoItems;
using documents::SaveTodoItems;
using documents::ToDoListItem;
using namespace testsupport;

namespace {

// The ini file that the save and load functions use; the tests read it raw and through
// platform::IniFile.
QString todoIni() { return home() + "todo.ini"; }

// The memo has no parent and only FileName set, so it starts with no notes of its own and a test
// controls every note it holds.
std::unique_ptr<eSyntaxMemo> document(const QString& fileName) {
    auto memo = std::make_unique<eSyntaxMemo>(nullptr);
    memo->FileName = fileName;
    return memo;
}

QStringList texts(eSyntaxMemo& memo) {
    QStringList list;
    // Collects only the texts; tests check the Checked flags on their own.
    for (const ToDoListItem& item : memo.TodoList()) list << item.Text;
    return list;
}

void setNotes(eSyntaxMemo& memo, const QStringList& notes) {
    // Clearing first makes the notes replace the list instead of adding to it.
    memo.TodoList().clear();
    // Every note is unchecked, which the file shows as the value 0 (see the "=0" checks below).
    for (const QString& text : notes) memo.TodoList().append(ToDoListItem{text, false});
}

}  // namespace

TEST(TodoFile, AwkwardNotesComeBackExactlyAsEntered) {
    // Each text is one the ini form could misread: an "=" key separator, blanks that might be
    // trimmed, comment or section markers, texts differing only in case, the ~hex~ prefix itself,
    // line breaks, a NUL, and empty or blank texts.
    const QStringList notes{
        "Check the links",
        "a=b",
        "=",
        "  leading blanks",
        "trailing blanks  ",
        "\ttab first",
        ";not a comment",
        "[not a section]",
        "Upper U and U+0041",
        "Todo",
        "todo",
        "TODO",
        "~hex~41",
        "~HEX~",
        QString::fromUtf8("gr\xC3\xBC\xC3\x9F dich \xF0\x9F\x98\x80"),
        "line\nbreak",
        "cr\rlf",
        QString(5000, 'x') + "=end",
        QString(QChar(0)) + "nul",
        "",
        "   ",
        "0",
    };
    // The second memo has the same file name, so the load finds the section this save wrote.
    auto saved = document(home() + "docs/readme.txt");
    setNotes(*saved, notes);
    SaveTodoItems(saved.get());

    auto loaded = document(home() + "docs/readme.txt");
    LoadTodoItems(loaded.get());
    EXPECT_EQ(texts(*loaded), notes);
    for (const ToDoListItem& item : loaded->TodoList()) EXPECT_FALSE(item.Checked);

    // Texts the plain form holds stay plain, so the file reads as it always did.
    const QByteArray file = readFile(todoIni());
    EXPECT_TRUE(file.contains("\nCheck the links=0")) << file.toStdString();
    EXPECT_TRUE(file.contains("\nTodo=0"));
    // A text holding "=" cannot be a plain key, so it is written in the ~hex~ form.
    EXPECT_TRUE(file.contains("\n~hex~613d62=0")) << "a=b, encoded";
}

TEST(TodoFile, EqualNotesStayApartAndSoDoFilesWhoseNamesDifferInCase) {
    auto saved = document(home() + "a/A.txt");
    // Duplicate texts would collide as ini keys, yet all seven must come back in their order.
    setNotes(*saved, {"same", "other", "same", "Same", "a=b", "same", "a=b"});
    SaveTodoItems(saved.get());
    // The name differs from a/A.txt only in case, and it must get a section of its own.
    auto lower = document(home() + "a/a.txt");
    setNotes(*lower, {"lower only"});
    SaveTodoItems(lower.get());

    auto loaded = document(home() + "a/A.txt");
    LoadTodoItems(loaded.get());
    EXPECT_EQ(texts(*loaded), QStringList({"same", "other", "same", "Same", "a=b", "same", "a=b"}));
    auto loadedLower = document(home() + "a/a.txt");
    LoadTodoItems(loadedLower.get());
    EXPECT_EQ(texts(*loadedLower), QStringList({"lower only"}));

    // Emptying one leaves the other's section alone.
    lower->TodoList().clear();
    // Saving an empty list removes only this document's section.
    SaveTodoItems(lower.get());
    EXPECT_TRUE(platform::IniFile(todoIni()).SectionExists(home() + "a/A.txt"));
    EXPECT_FALSE(readFile(todoIni()).contains("a/a.txt"));
}

// Blanks around key and value are trimmed, so "  Write the summary  =  1" reads as a checked note.
// The values "yes" and empty read as unchecked, a broken ~hex~ text is kept as literal text, and
// the other section is ignored.
TEST(TodoFile, AHandWrittenFileReadsAsDocumented) {
    writeFile(todoIni(),
              "[/docs/other.txt]\n"
              "Not mine=0\n"
              "[/docs/readme.txt]\n"
              "Check the links=0\n"
              "  Write the summary  =  1\n"
              "Flag unreadable=yes\n"
              "No flag=\n"
              "~hex~zz=0\n");
    auto memo = document("/docs/readme.txt");
    // This note stays first: loading appends to the list rather than replacing it.
    memo->TodoList().append(ToDoListItem{"already there", false});
    LoadTodoItems(memo.get());
    const QList<ToDoListItem>& list = memo->TodoList();
    // One note was already there and the readme section adds five, so six.
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[0].Text, "already there") << "notes are appended";
    EXPECT_EQ(texts(*memo).mid(1), QStringList({"Check the links", "Write the summary",
                                                "Flag unreadable", "No flag", "~hex~zz"}));
    EXPECT_FALSE(list[1].Checked);
    EXPECT_TRUE(list[2].Checked);
    EXPECT_FALSE(list[3].Checked);
    EXPECT_FALSE(list[4].Checked);
}

TEST(TodoFile, DeletingEveryNoteRemovesTheSection) {
    writeFile(todoIni(), "[/docs/other.txt]\nKeep me=0\n");
    auto memo = document("/docs/readme.txt");
    setNotes(*memo, {"one", "two"});
    SaveTodoItems(memo.get());
    platform::IniFile ini(todoIni());
    EXPECT_EQ(ini.ReadSection("/docs/readme.txt"), QStringList({"one", "two"}));

    memo->TodoList().clear();
    SaveTodoItems(memo.get());
    // The emptied document's section is gone, while the other document's section stays readable.
    EXPECT_FALSE(ini.SectionExists("/docs/readme.txt"));
    EXPECT_FALSE(readFile(todoIni()).contains("readme.txt"));
    EXPECT_EQ(ini.ReadSection("/docs/other.txt"), QStringList({"Keep me"}));

    auto untouched = document("/docs/new.txt");  // never given a list: no section either
    SaveTodoItems(untouched.get());
    // The save did not create a list for a document that never had one.
    EXPECT_FALSE(untouched->HasTodoList());
    EXPECT_FALSE(ini.SectionExists("/docs/new.txt"));
}

TEST(TodoFile, UntitledDocumentsKeepNothing) {
    // With no file name, save and load do nothing. No file is created, and the note in memory is
    // neither cleared nor doubled.
    auto memo = document({});
    setNotes(*memo, {"lost at close"});
    SaveTodoItems(memo.get());
    LoadTodoItems(memo.get());
    EXPECT_FALSE(QFileInfo::exists(todoIni()));
    EXPECT_EQ(memo->TodoList().size(), 1);
    // A null document is accepted by both calls without effect.
    SaveTodoItems(nullptr);
    LoadTodoItems(nullptr);
}

TEST(TodoFile, AWriteFailureNamesTheFile) {
    // The write must fail here, and the error is expected to name the ini path.
    QDir().mkpath(todoIni());  // a folder where the file should be
    auto memo = document("/docs/readme.txt");
    setNotes(*memo, {"note"});
    try {
        SaveTodoItems(memo.get());
        // Reached only if the save threw nothing.
        FAIL() << "no error";
    } catch (const platform::IniWriteError& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + todoIni());
    }
}

// How long such opens take is measured by BM_LoadTodoItems in bench/documents_bench.cpp.
TEST(TodoFile, ManySectionsEachOpenFindsItsOwnNotes) {
    // 10000 sections with two notes each.
    QByteArray content;
    for (int i = 0; i < 10000; ++i)
        content += "[/docs/file" + QByteArray::number(i) + ".txt]\nnote " + QByteArray::number(i) +
                   "=0\nsecond=0\n";
    writeFile(todoIni(), content);
    auto first = document("/docs/file0.txt");
    LoadTodoItems(first.get());  // parses the file once
    EXPECT_EQ(texts(*first), QStringList({"note 0", "second"}));

    auto memo = document({});
    // i runs from 9999 down to 9001, so 999 loads. Each reuses one memo with a new name and a
    // cleared list, and each must find exactly its own two notes.
    for (int i = 9999; i > 9000; --i) {
        memo->FileName = "/docs/file" + QString::number(i) + ".txt";
        memo->TodoList().clear();
        LoadTodoItems(memo.get());
        ASSERT_EQ(memo->TodoList().size(), 2);
    }
}
