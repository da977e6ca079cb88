#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MRUFileList.h"
#include "documents/MainWindow.h"
#include "documents/TabStrip.h"
#include "documents/eSyntaxMemo.h"
#include "features/file/FileCommands.h"
#include "features/file/FileDialogs.h"
#include "features/todo/TodoPane.h"
#include "platform/RegistryHive.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

using documents::TDocumentTabs;
using namespace testsupport;

namespace {

using Window = FakeMainWindow;

// Fixture: `tabs` is owned through a raw pointer and freed explicitly; the companions hold
// references to it through their feature context.
class Tabs : public testing::Test {
protected:
    // The default folder is set and created before the tab list is built. The strip, pane and
    // commands are built after `tabs`, since each takes `*tabs`.
    void SetUp() override {
        settings.SetDefaultFolder(home() + "docs");
        QDir().mkpath(home() + "docs");
        tabs = new TDocumentTabs(&window, &settings);
        strip = std::make_unique<documents::TTabStrip>(*tabs, pcMemo);
        pane = std::make_unique<todo::TTodoPane>(
            documents::TFeatureContext{registry, *tabs, window, settings}, nullptr);
        commands = std::make_unique<file::TFileCommands>(
            documents::TFeatureContext{registry, *tabs, window, settings}, nullptr);
    }
    // `commands` goes before the tab list is deleted; the pane and the strip are destroyed after
    // it.
    void TearDown() override {
        commands.reset();
        delete tabs;
        pane.reset();
        strip.reset();
    }

    // Tab captions in tab order; a modified document's caption starts with `*`.
    QStringList captions() const {
        QStringList list;
        for (int i = 0; i < pcMemo.count(); ++i) list << pcMemo.tabText(i);
        return list;
    }
    QStringList todoTexts() const {
        QStringList list;
        const QTreeWidget& todo = *pane->View();
        for (int i = 0; i < todo.topLevelItemCount(); ++i) list << todo.topLevelItem(i)->text(0);
        return list;
    }
    void addTodo(const QString& text) {
        pane->View()->addTopLevelItem(new QTreeWidgetItem({text}));
    }
    // Gives a single space when no document is current, so that case differs from an untitled
    // document, whose `FileName` is empty.
    QString fileName() const {
        return tabs->CurrentMemo() ? tabs->CurrentMemo()->FileName : QStringLiteral(" ");
    }
    // Writes the bytes under `home()` (by default one line of text) and returns the full path.
    QString file(const QString& name, const QByteArray& bytes = "text\n") {
        return writeFile(home() + name, bytes);
    }
    // Answers the next save dialog with this file.
    void expectSaveDialog(const QString& chosen, std::function<void(QFileDialog&)> check = {}) {
        // The check runs before any selection, so it sees what the program proposed. An empty
        // `chosen` answers as a cancel.
        dialogs().expect([=](QDialog& d) {
            auto& dialog = dynamic_cast<QFileDialog&>(d);
            if (check) check(dialog);
            if (chosen.isEmpty()) return int(QDialog::Rejected);
            dialog.selectFile(chosen);
            return int(QDialog::Accepted);
        });
    }

    Window window;
    settings::TSettings settings;
    QTabWidget pcMemo;
    ui::TActionRegistry registry;
    TDocumentTabs* tabs = nullptr;
    std::unique_ptr<documents::TTabStrip> strip;
    std::unique_ptr<todo::TTodoPane> pane;
    std::unique_ptr<file::TFileCommands> commands;
};

// Sends each character as a key press carrying only its text. It goes in at the caret, which is at
// the start of a freshly opened file, so typing `1` into `abc` gives `1abc`.
void typeInto(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

}  // namespace

TEST_F(Tabs, UntitledDocumentsAreNumberedForTheWholeRun) {
    // The untitled counter keeps going across `CloseAllDocuments`: after 0, 1 and 2, the next new
    // document is number 3.
    for (int i = 0; i < 3; ++i) tabs->NewDocument();
    EXPECT_EQ(captions(), QStringList({"~untitled0.txt", "~untitled1.txt", "~untitled2.txt"}));
    EXPECT_TRUE(tabs->CurrentMemo()->FileName.isEmpty());
    EXPECT_EQ(pcMemo.currentIndex(), 2);
    ASSERT_TRUE(tabs->CloseAllDocuments());
    // The extension is read from settings when each document is created, so the fourth takes
    // `.md`.
    settings.pDefaultFileExt = ".md";
    tabs->NewDocument();
    EXPECT_EQ(captions(), QStringList({"~untitled3.md"}));
    EXPECT_TRUE(tabs->RecentFiles()->Items().isEmpty()) << "untitled names are never recent";
}

TEST_F(Tabs, AnOpenFileIsActivatedNotOpenedTwice) {
    const QString a = file("real/a.txt");
    file("real/b.txt");
    // `alias` is a symbolic link to `real`; the path through it and `..` names the same `a.txt`.
    QFile::link(home() + "real", home() + "alias");
    ASSERT_TRUE(tabs->OpenDocument(a));
    ASSERT_TRUE(tabs->OpenDocument(home() + "real/b.txt"));
    ASSERT_EQ(pcMemo.currentIndex(), 1);
    // Answers true and activates the first tab instead of adding a third.
    EXPECT_TRUE(tabs->OpenDocument(home() + "alias/../alias/a.txt"));
    EXPECT_EQ(pcMemo.count(), 2);
    EXPECT_EQ(pcMemo.currentIndex(), 0);
    EXPECT_EQ(fileName(), a);
    // Names differing in case are different files here.
    const QString upper = file("real/A.txt", "other\n");
    EXPECT_TRUE(tabs->OpenDocument(upper));
    EXPECT_EQ(pcMemo.count(), 3);
    // The window's explorer is told the full path of the newly opened file.
    EXPECT_EQ(window.explorerFolders.last(), upper);
}

TEST_F(Tabs, OnlyEditableFilesOpen) {
    QDir().mkpath(home() + "folder");
    struct Case {
        QString path;
        bool editable;
    };
    // Refused: an empty path, root, folders with or without a slash, a file path ending in two
    // slashes, a missing file, and the `.zip`, `.DLL` and `.exe2` extensions. A single trailing
    // slash after a file is accepted, and so is a name with no extension.
    const Case cases[] = {
        {"", false},
        {"/", false},
        {home() + "folder", false},
        {home() + "folder/", false},
        {file("x.txt") + "//", false},
        {home() + "missing.txt", false},
        {file("archive.zip"), false},
        {file("library.DLL"), false},
        {file("tool.exe2"), false},
        {file("notes.txt"), true},
        {file("notes.txt") + "/", true},
        {file("Makefile"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDocumentTabs::IsEditableFile(c.path), c.editable) << c.path.toStdString();

    // The box is queued before the call that raises it; its text has two spaces after "document".
    expectMessage("Scrivlet Error", "Can't open document  " + home() + "archive.zip");
    EXPECT_FALSE(tabs->OpenDocument(home() + "archive.zip"));
    EXPECT_EQ(pcMemo.count(), 0);
}

TEST_F(Tabs, SaveAsProposesNameFolderFilterAndExtension) {
    // `a.cpp` gets index 4, and entry 3 of the zero-based `nameFilters()` list gives the `cpp`
    // suffix at the end of this test. Index 0 means no filter matched.
    EXPECT_EQ(file::TFileDialogs::FilterIndexFor("a.txt"), 11);
    EXPECT_EQ(file::TFileDialogs::FilterIndexFor("a.cpp"), 4);
    EXPECT_EQ(file::TFileDialogs::FilterIndexFor("a.xyz"), 0);
    EXPECT_EQ(file::TFileDialogs::DefaultExtForFilter(11), "txt");
    EXPECT_EQ(file::TFileDialogs::DefaultExtForFilter(1), "*");
    EXPECT_EQ(file::TFileDialogs::DefaultExtForFilter(8), "js");
    EXPECT_EQ(file::TFileDialogs::DefaultExtForFilter(12), "");

    tabs->NewDocument();
    typeInto(tabs->CurrentMemo(), "hello");
    const QString target = home() + "docs/hello.txt";
    // The dialog proposes the default folder, the untitled caption as the name, the text filter
    // and the `txt` suffix.
    expectSaveDialog(target, [&](QFileDialog& d) {
        EXPECT_EQ(QDir(d.directory()).absolutePath() + "/", home() + "docs/");
        EXPECT_EQ(QFileInfo(d.selectedFiles().value(0)).fileName(), "~untitled0.txt");
        EXPECT_EQ(d.selectedNameFilter(), "Text file (*.txt)");
        EXPECT_EQ(d.defaultSuffix(), "txt");
    });
    // After a successful save the tab takes the new file's name, the modified mark goes and the
    // file becomes the newest recent entry.
    EXPECT_TRUE(tabs->SaveCurrentAs().Saved());
    EXPECT_EQ(readFile(target), "hello");
    EXPECT_EQ(tabs->CurrentMemo()->FileName, target);
    EXPECT_EQ(captions(), QStringList({"hello.txt"}));
    EXPECT_EQ(fileName(), target);
    EXPECT_FALSE(tabs->CurrentMemo()->Modified());
    EXPECT_EQ(tabs->RecentFiles()->Items(), QStringList({target}));

    // Choosing another filter entry gives its extension.
    emit commands->Dialogs().SaveDialog1()->filterSelected(
        commands->Dialogs().SaveDialog1()->nameFilters().at(3));
    EXPECT_EQ(commands->Dialogs().SaveDialog1()->defaultSuffix(), "cpp");
}

TEST_F(Tabs, SaveOfAnUntitledDocumentCancelledChangesNothing) {
    tabs->NewDocument();
    typeInto(tabs->CurrentMemo(), "x");
    expectSaveDialog(QString());
    commands->Save1Click();  // no error box for the user's own cancel
    EXPECT_TRUE(tabs->CurrentMemo()->Modified());
    // The cancel leaves the document modified, and its caption still carries `*`.
    EXPECT_EQ(captions(), QStringList({"*~untitled0.txt"}));
}

TEST_F(Tabs, RecentListsKeepNewestFirstWithinTheirLimits) {
    QStringList opened;
    // Twelve files spread over six folders: file `i` is `f<i>.txt` in folder `d<i%6>`.
    for (int i = 0; i < 12; ++i) {
        opened << file(QStringLiteral("d%1/f%2.txt").arg(i % 6).arg(i));
        ASSERT_TRUE(tabs->OpenDocument(opened.last()));
    }
    // Opening `opened[5]` again does not move it to the front: it stays between `opened[6]` and
    // `opened[4]`.
    ASSERT_TRUE(tabs->OpenDocument(opened[5]));  // already open: activated, not re-added
    QStringList expected;
    // The file list keeps ten, newest first: `opened[11]` down to `opened[2]`.
    for (int i = 11; i >= 2; --i) expected << opened[i];
    EXPECT_EQ(tabs->RecentFiles()->Items(), expected);
    // The folder list keeps five, newest first, each folder once. Files 11 to 7 lie in d5 down to
    // d1, so d0 falls off.
    EXPECT_EQ(tabs->RecentFolders()->Items(),
              QStringList({home() + "d5/", home() + "d4/", home() + "d3/", home() + "d2/",
                           home() + "d1/"}));

    // Writes the list to the hive under its own subkey; value `F0` holds the newest entry.
    tabs->RecentFiles()->Store();
    const auto f0 =
        platform::RegistryHive::CurrentUser().Value("Software\\Tavrix\\Scrivlet\\MRU1Items", "F0");
    ASSERT_TRUE(f0.has_value());
    EXPECT_EQ(f0->ToString(), opened[11]);
    // A new list built with the same limit and key restores the same order.
    documents::TMRUFileList restored(10, "MRU1Items");
    restored.Restore();
    EXPECT_EQ(restored.Items(), expected);
}

TEST_F(Tabs, RecentEntriesThatNoLongerOpenAreDropped) {
    const QString gone = file("gone.txt");
    ASSERT_TRUE(tabs->OpenDocument(gone));
    ASSERT_TRUE(tabs->CloseAllDocuments());
    QFile::remove(gone);
    // Two boxes are queued in order: first the open failure, then the note that the recent entry
    // could not be opened.
    expectMessage("Scrivlet Error", "Can't open document  " + gone);
    expectMessage(
        "Information",
        "File \"" + gone + "\" could not be opened. The file could be corrupted or missing.");
    commands->MRUFileList1MRUItemClick(gone);
    // The click on an entry that no longer opens removes it from the recent list.
    EXPECT_TRUE(tabs->RecentFiles()->Items().isEmpty());
}

TEST_F(Tabs, TheStatusBarSaysWhyABigFileOpensUnwrapped) {
    // Limit of 1 MiB = 1,048,576 bytes. The file is 10,486 lines of 100 bytes, 1,048,600 bytes,
    // just over it. The limit is put back to 4 MiB right after the open.
    editor::TSyntaxMemo::WrapSizeLimit = 1 << 20;
    tabs->OpenDocument(file("big.txt", (QByteArray(99, 'x') + '\n').repeated(10486)));
    editor::TSyntaxMemo::WrapSizeLimit = 4ll * 1024 * 1024;
    EXPECT_EQ(window.statusMessage, "Word wrap is off for files over 1 MiB");
    // A 20-byte file is over a threshold of 10, so it takes the large-file path, which turns
    // colouring off as well.
    editor::TSyntaxMemo::LargeFileThreshold = 10;
    tabs->OpenDocument(file("large.txt", QByteArray(20, 'x')));
    EXPECT_EQ(window.statusMessage, "Large file: colouring and word wrap are off");
}

TEST_F(Tabs, AFileThatCannotBeLoadedLeavesNoTab) {
    const QString missing = home() + "vanished.txt";
    tabs->RecentFiles()->Add(missing);
    // `Open` reports the failure as a status and a reason instead of showing a box.
    const documents::TOpenResult result = tabs->Open(missing);
    EXPECT_EQ(result.status, documents::TOpenResult::Status::Failed);
    EXPECT_EQ(result.reason, "File '" + missing + "' cannot be opened for reading");
    EXPECT_EQ(pcMemo.count(), 0);
    // The failed path is also taken out of the recent list it had been added to.
    EXPECT_TRUE(tabs->RecentFiles()->Items().isEmpty());
}

// A file is a file whatever its name: one named like an untitled document opens with its
// text and saves to itself, also when the program's own Save As proposed the name.
TEST_F(Tabs, AFileNamedLikeAnUntitledDocumentIsAFile) {
    const QString named = file("~untitled7.txt", "kept text\n");
    ASSERT_TRUE(tabs->OpenDocument(named));
    EXPECT_EQ(tabs->CurrentMemo()->Bytes(), "kept text\n");
    EXPECT_EQ(fileName(), named);
    typeInto(tabs->CurrentMemo(), "more ");
    // The file exists under that name, so Save writes to it without asking; `more ` went in at the
    // caret at the start.
    commands->Save1Click();  // no Save As dialog
    EXPECT_EQ(readFile(named), "more kept text\n");
    EXPECT_EQ(tabs->RecentFiles()->Items(), QStringList({named}));

    tabs->NewDocument();
    typeInto(tabs->CurrentMemo(), "typed");
    // The exact name Save As proposes for a new document in the default folder.
    const QString proposed = home() + "docs/~untitled0.txt";
    expectSaveDialog(proposed);
    commands->Save1Click();
    ASSERT_TRUE(tabs->CloseAllDocuments());
    ASSERT_TRUE(tabs->OpenDocument(proposed));
    EXPECT_EQ(tabs->CurrentMemo()->Bytes(), "typed");
    typeInto(tabs->CurrentMemo(), "re");
    // After reopening, Save writes straight to the file: `re` typed at the start of `typed` gives
    // `retyped`.
    commands->Save1Click();
    EXPECT_EQ(readFile(proposed), "retyped");
}

// A file that cannot be loaded: false, and the document that was current stays current.
TEST_F(Tabs, AFailedOpenAnswersFalseAndKeepsTheCurrentDocument) {
    const QString a = file("a.txt");
    ASSERT_TRUE(tabs->OpenDocument(a));
    ASSERT_TRUE(tabs->OpenDocument(file("b.txt")));
    tabs->ActivateDocument(0);
    const QString dangling = home() + "dangling.txt";
    // The link exists but its target does not, so the failure reads "cannot be opened for reading"
    // instead of the missing-file text.
    ASSERT_TRUE(QFile::link(home() + "nowhere.txt", dangling));
    expectMessage("Scrivlet Error", "File '" + dangling + "' cannot be opened for reading");
    EXPECT_FALSE(tabs->OpenDocument(dangling));
    EXPECT_EQ(captions(), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(pcMemo.currentIndex(), 0);
    EXPECT_EQ(fileName(), a);
}

// Files handed over together: those that cannot be opened are named in one box.
TEST_F(Tabs, FilesThatCannotBeOpenedAreListedInOneBox) {
    const QString good = file("good.txt");
    const QString missing = home() + "missing.txt";
    const QString dangling = home() + "dangling.txt";
    ASSERT_TRUE(QFile::link(home() + "nowhere.txt", dangling));
    // One box whose lines follow the order the paths were handed over. The good file opens between
    // the failures, and `/` fails the editable check.
    expectError("These files could not be opened:",
                "Can't open document  " + missing + "\nFile '" + dangling +
                    "' cannot be opened for reading\nCan't open document  /");
    tabs->OpenDocuments({missing, good, dangling, "/"});
    EXPECT_EQ(captions(), QStringList({"good.txt"}));
    // No box is queued for this call, which has no failures.
    tabs->OpenDocuments({good});  // all well: no box
}

// Modified means "differs from what the file holds": a save with the history kept makes
// the document unmodified, and undoing past that save makes it modified again, so the
// close asks.
TEST_F(Tabs, KeepUndosLeavesTheHistoryAfterSave) {
    const QString a = file("a.txt", "abc");
    ASSERT_TRUE(tabs->OpenDocument(a));
    documents::eSyntaxMemo* memo = tabs->CurrentMemo();
    typeInto(memo, "1");
    // Turned on before the save, so the undo history outlives it.
    settings.pKeepUndos = true;
    ASSERT_TRUE(tabs->SaveCurrent().Saved());
    EXPECT_EQ(readFile(a), "1abc");
    EXPECT_FALSE(memo->Modified());

    memo->Undo();
    EXPECT_EQ(memo->Bytes(), "abc");
    EXPECT_TRUE(memo->Modified()) << "the screen no longer shows what the file holds";
    // Cancel makes `CloseDocument` answer false and keeps the document open.
    expectMessage("Confirm", "a.txt has changed. Save changes?", QMessageBox::Cancel);
    EXPECT_FALSE(tabs->CloseDocument(0));
    EXPECT_EQ(tabs->Count(), 1);
    memo->Redo();
    EXPECT_FALSE(memo->Modified()) << "back at the save";

    // Undo back to `abc`, then save with the history off: the file is written as `abc` and the
    // document is unmodified.
    memo->Undo();
    settings.pKeepUndos = false;
    ASSERT_TRUE(tabs->SaveCurrent().Saved());
    EXPECT_EQ(readFile(a), "abc");
    EXPECT_FALSE(memo->Modified());
}

// A save makes the text read-only while it writes; the document counts as modified until
// the save is done (the auto-save and a signal's end see it that way).
TEST_F(Tabs, ADocumentBeingSavedStaysModified) {
    ASSERT_TRUE(tabs->OpenDocument(file("a.txt", "abc")));
    documents::eSyntaxMemo* memo = tabs->CurrentMemo();
    typeInto(memo, "1");
    // The read-only state a save sets while it writes; `Modified` must still answer true during
    // it.
    memo->setReadOnly(true);
    EXPECT_TRUE(memo->Modified());
    memo->setReadOnly(false);
}

TEST_F(Tabs, RevertGoesBackToTheLastSave) {
    QAction revert;
    revert.setEnabled(false);  // as at start
    const QString a = file("a.txt", "one");
    ASSERT_TRUE(tabs->OpenDocument(a));
    // Right after opening, with no save since, revert stays off.
    commands->RevertActionUpdate(&revert);
    EXPECT_FALSE(revert.isEnabled()) << "nothing to revert to yet";
    typeInto(tabs->CurrentMemo(), "1");
    ASSERT_TRUE(tabs->SaveCurrent().Saved());
    typeInto(tabs->CurrentMemo(), "2");
    commands->RevertActionUpdate(&revert);
    EXPECT_TRUE(revert.isEnabled());
    // Restores the text of the last save, `1one`, clears modified and turns its own action off.
    commands->DoRevertAction(&revert);
    EXPECT_EQ(tabs->CurrentMemo()->Bytes(), "1one");
    EXPECT_FALSE(tabs->CurrentMemo()->Modified());
    EXPECT_FALSE(revert.isEnabled());
    commands->RevertActionUpdate(&revert);
    EXPECT_FALSE(revert.isEnabled());
}

TEST_F(Tabs, TodoNotesStayWithTheirDocuments) {
    const QString a = file("a.txt");
    const QString b = file("b.txt");
    ASSERT_TRUE(tabs->OpenDocument(a));
    addTodo("first for a");
    addTodo("second for a");
    ASSERT_TRUE(tabs->OpenDocument(b));
    EXPECT_TRUE(todoTexts().isEmpty());
    addTodo("for b");
    // An empty note is dropped when the tab switches, so b later shows only `for b`.
    addTodo("");                // left empty: dropped at the next switch
    // Setting the tab widget's index is what switches documents, and the pane with them.
    pcMemo.setCurrentIndex(0);  // as a click on the tab does
    EXPECT_EQ(todoTexts(), QStringList({"first for a", "second for a"}));
    ASSERT_TRUE(tabs->OpenDocument(b));  // opening an open file switches too
    EXPECT_EQ(todoTexts(), QStringList({"for b"}));

    // Closing writes the notes; reopening brings them back in their order.
    commands->Close1Click();
    EXPECT_EQ(todoTexts(), QStringList({"first for a", "second for a"}));
    commands->Close1Click();
    ASSERT_TRUE(tabs->OpenDocument(a));
    EXPECT_EQ(todoTexts(), QStringList({"first for a", "second for a"}));
    ASSERT_TRUE(tabs->OpenDocument(b));
    EXPECT_EQ(todoTexts(), QStringList({"for b"}));
}

TEST_F(Tabs, ClosePromptsAndCancel) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        ASSERT_TRUE(tabs->OpenDocument(file(name, "x")));
        // `y` goes in at the start of each file, so a saved file reads `yx`.
        typeInto(tabs->CurrentMemo(), "y");
    }
    pcMemo.setCurrentIndex(0);
    expectMessage("Confirm", "a.txt has changed. Save changes?", QMessageBox::Yes);
    expectMessage("Confirm", "b.txt has changed. Save changes?", QMessageBox::Cancel);
    // Closing starts from a. Yes saves a; Cancel at b stops the whole close with false, so c is
    // never asked about.
    EXPECT_FALSE(tabs->CloseAllDocuments());
    EXPECT_EQ(captions(), QStringList({"*b.txt", "*c.txt"}));
    EXPECT_EQ(readFile(home() + "a.txt"), "yx");
    EXPECT_EQ(readFile(home() + "b.txt"), "x");

    expectMessage("Confirm", "b.txt has changed. Save changes?", QMessageBox::No);
    expectMessage("Confirm", "c.txt has changed. Save changes?", QMessageBox::No);
    // No discards both changes and the files keep `x`; with no document left, `fileName()` gives
    // the single space.
    EXPECT_TRUE(tabs->CloseAllDocuments());
    EXPECT_EQ(pcMemo.count(), 0);
    EXPECT_EQ(readFile(home() + "c.txt"), "x");
    EXPECT_EQ(fileName(), " ");
}

// A full disk: the failure is reported, and Save works again once there is room.
TEST_F(Tabs, ASaveThatFailsToWriteCanBeRepeated) {
    const QString a = file("a.txt", "keep");
    ASSERT_TRUE(tabs->OpenDocument(a));
    typeInto(tabs->CurrentMemo(), "new ");
    // The file's name now leads to a full device.
    ASSERT_TRUE(QFile::remove(a));
    // The file's name now points at a device on which every write fails for lack of space.
    ASSERT_TRUE(QFile::link("/dev/full", a));
    QAction save;
    expectError("Save File command failed",
                "Cannot create file \"" + a + "\". No space left on device");
    commands->Save1Click();
    // A write failure of this kind leaves the document modified and writable, so Save stays
    // enabled.
    EXPECT_TRUE(tabs->CurrentMemo()->Modified());
    EXPECT_FALSE(tabs->CurrentMemo()->ReadOnly);
    commands->FileSaveActionUpdate(&save);
    EXPECT_TRUE(save.isEnabled());

    // Removing the link lets the next Save create a regular file in its place.
    ASSERT_TRUE(QFile::remove(a));  // room again
    commands->Save1Click();
    EXPECT_EQ(readFile(a), "new keep");
    EXPECT_FALSE(tabs->CurrentMemo()->Modified());
}

// Save As over a pipe that nothing reads showed "Saving pipe.txt" for ever: it is refused at
// once, with why.
TEST_F(Tabs, SaveAsOverAPipeIsRefusedAtOnce) {
    const QString fifo = home() + "pipe.txt";
    // A named pipe with owner read and write; nothing reads from it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    tabs->NewDocument();
    typeInto(tabs->CurrentMemo(), "kept");
    expectSaveDialog(fifo);
    // Refused with a reason instead of blocking on the open; the document keeps no name and stays
    // modified.
    const documents::TSaveResult result = tabs->SaveAs(tabs->CurrentMemo());
    EXPECT_FALSE(result.Saved());
    EXPECT_EQ(result.reason, "Cannot create file \"" + fifo +
                                 "\". Not a regular file: a pipe that nothing reads from");
    EXPECT_TRUE(tabs->CurrentMemo()->Modified());
    EXPECT_TRUE(tabs->CurrentMemo()->FileName.isEmpty());
    EXPECT_FALSE(QFileInfo(fifo).isFile()) << "the pipe is left as it is";
}

// A file that cannot be created at all marks the document read-only: Save is off, and
// closing asks, Yes saving under another name.
TEST_F(Tabs, ASaveThatCannotCreateTheFileMarksTheDocumentReadOnly) {
    const QString a = file("a.txt", "keep");
    ASSERT_TRUE(tabs->OpenDocument(a));
    typeInto(tabs->CurrentMemo(), "new ");
    // A path below a regular file, so creating it fails with "Not a directory".
    const QString underAFile = a + "/b.txt";
    tabs->CurrentMemo()->FileName = underAFile;
    expectError("Save File command failed",
                "Cannot create file \"" + underAFile + "\". Not a directory");
    commands->Save1Click();
    EXPECT_TRUE(tabs->CurrentMemo()->Modified());
    // Failing to create the file marks the document read-only, which disables Save.
    EXPECT_TRUE(tabs->CurrentMemo()->ReadOnly);
    QAction save;
    commands->FileSaveActionUpdate(&save);
    EXPECT_FALSE(save.isEnabled()) << "a read-only document is saved under another name";

    // A Save As that fails as well leaves the flag as it was.
    const QString alsoUnderAFile = a + "/c.txt";
    expectSaveDialog(alsoUnderAFile);
    expectError("Save File command failed",
                "Cannot create file \"" + alsoUnderAFile + "\". Not a directory");
    // A Save As that fails the same way keeps both the flag and the old name.
    commands->Saveas1Click();
    EXPECT_TRUE(tabs->CurrentMemo()->ReadOnly);
    EXPECT_EQ(tabs->CurrentMemo()->FileName, underAFile);

    const QString elsewhere = home() + "elsewhere.txt";
    // Yes on a read-only document goes through the Save As dialog; the text lands in the new file
    // and `a.txt` keeps its old contents.
    expectMessage("Confirm", "a.txt has changed. Save changes?", QMessageBox::Yes);
    expectSaveDialog(elsewhere);
    EXPECT_TRUE(tabs->CloseDocument(0));
    EXPECT_EQ(readFile(elsewhere), "new keep");
    EXPECT_EQ(readFile(a), "keep");
}

// A Save As that cannot create its file leaves a writable document writable: its own file
// is still saved by Save.
TEST_F(Tabs, AFailedSaveAsLeavesAWritableDocumentWritable) {
    const QString a = file("a.txt", "keep");
    ASSERT_TRUE(tabs->OpenDocument(a));
    typeInto(tabs->CurrentMemo(), "new ");
    const QString underAFile = a + "/b.txt";
    // The failure here comes from Save As, so the flag and the document's own name stay as they
    // were.
    expectSaveDialog(underAFile);
    expectError("Save File command failed",
                "Cannot create file \"" + underAFile + "\". Not a directory");
    commands->Saveas1Click();
    EXPECT_FALSE(tabs->CurrentMemo()->ReadOnly);
    EXPECT_EQ(tabs->CurrentMemo()->FileName, a);
    QAction save;
    commands->FileSaveActionUpdate(&save);
    EXPECT_TRUE(save.isEnabled());
    commands->Save1Click();
    EXPECT_EQ(readFile(a), "new keep");
}

// A file made read-only while open is a file that cannot be written, as if it had been
// read-only when opened: Save reports it and leaves the file alone.
TEST_F(Tabs, AFileMadeReadOnlyAfterOpeningIsNotReplacedBySave) {
    const QString a = file("a.txt", "keep");
    const QByteArray native = QFile::encodeName(a);
    // Mode 0444 at open time makes the document read-only.
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    ASSERT_TRUE(tabs->OpenDocument(a));
    EXPECT_TRUE(tabs->CurrentMemo()->ReadOnly) << "read-only when opened";
    ASSERT_TRUE(tabs->CloseAllDocuments());

    ASSERT_EQ(::chmod(native.constData(), 0644), 0);
    ASSERT_TRUE(tabs->OpenDocument(a));
    EXPECT_FALSE(tabs->CurrentMemo()->ReadOnly);
    typeInto(tabs->CurrentMemo(), "new ");
    // Made read-only only after opening; Save then fails with "Permission denied", leaves the file
    // alone and sets the flag.
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    expectError("Save File command failed", "Cannot create file \"" + a + "\". Permission denied");
    commands->Save1Click();
    EXPECT_EQ(readFile(a), "keep");
    EXPECT_TRUE(tabs->CurrentMemo()->Modified());
    EXPECT_TRUE(tabs->CurrentMemo()->ReadOnly);
    QAction save;
    commands->FileSaveActionUpdate(&save);
    EXPECT_FALSE(save.isEnabled());
    // Clears the modified flag before the fixture tears down; no close question is queued.
    tabs->CurrentMemo()->SetModified(false);
}

TEST_F(Tabs, EditingThroughTheKeyboardKeepsEveryOtherByte) {
    // Mixed CRLF and LF line ends, bytes that are not valid text, a NUL, and no final newline.
    const QByteArray original = raw("l1\r\nl2\nbad \xFF\xFE byte\r\nnul\0here\r\nno newline");
    const QString a = file("mixed.txt", original);
    ASSERT_TRUE(tabs->OpenDocument(a));
    auto* memo = tabs->CurrentMemo();
    // Position 5 is just after the `l` of the second line: `l`, `1`, CR and LF take positions 0 to
    // 3.
    memo->SendScintilla(QsciScintilla::SCI_GOTOPOS, 5ul);
    typeInto(memo, "Z");
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    // Typing `Z` and erasing it leaves the text as it was but marks it modified, so the save
    // really writes.
    QApplication::sendEvent(memo, &backspace);
    ASSERT_TRUE(memo->Modified());
    commands->Save1Click();
    // Written back byte for byte, so line ends and invalid bytes outside the edit survive.
    EXPECT_EQ(readFile(a), original);
}

TEST_F(Tabs, TheListSaysWhatHappensInOrder) {
    QStringList events;
    auto name = [](documents::eSyntaxMemo* memo) { return memo ? memo->Title() : QString("-"); };
    auto record = [&](const char* what) {
        // Each connection records the event name and the document's title, or `-` for a null
        // document.
        return [&events, &name, what](documents::eSyntaxMemo* m) {
            events << QString::fromLatin1(what) + ' ' + name(m);
        };
    };
    QObject::connect(tabs, &TDocumentTabs::Opened, record("opened"));
    QObject::connect(tabs, &TDocumentTabs::CurrentChanged, record("current"));
    QObject::connect(tabs, &TDocumentTabs::AboutToClose, record("closing"));
    QObject::connect(tabs, &TDocumentTabs::Closed, record("closed"));

    ASSERT_TRUE(tabs->OpenDocument(file("a.txt")));
    ASSERT_TRUE(tabs->OpenDocument(file("b.txt")));
    pcMemo.setCurrentIndex(0);  // a click on the first tab
    commands->Close1Click();
    commands->Close1Click();
    // Opening emits opened then current. A close emits closing and closed before the next current,
    // and the last close reports current with no document.
    EXPECT_EQ(events, QStringList({"opened a.txt", "current a.txt", "opened b.txt", "current b.txt",
                                   "current a.txt", "closing a.txt", "closed a.txt",
                                   "current b.txt", "closing b.txt", "closed b.txt", "current -"}));
    EXPECT_EQ(pcMemo.count(), 0) << "the tab strip followed";
}

// A paste that makes the document large says what it switched off, as an open of that size.
TEST_F(Tabs, ABigPasteSaysWhatItSwitchedOff) {
    ASSERT_TRUE(tabs->OpenDocument(file("small.txt")));
    documents::eSyntaxMemo* memo = tabs->CurrentMemo();
    // Word wrap is turned on first so the paste has something to switch off.
    memo->SetOptions(memo->Options() | editor::smoWordWrap);
    window.statusMessage.clear();
    QString text;
    // Builds text until it reaches 5 << 20 = 5,242,880 characters, over the 4 MiB wrap limit.
    for (int i = 0; text.size() < 5 << 20; ++i) text += QStringLiteral("line %1\n").arg(i);
    QApplication::clipboard()->setText(text);
    QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(memo, &ctrlV);
    EXPECT_EQ(window.statusMessage, "Word wrap is off for files over 4 MiB");
}

namespace {

// Answers the question about characters the encoding cannot hold with the button captioned.
void expectUnencodable(const QString& text, const QString& button) {
    // Clicks the button with this caption, or for Cancel any button with the reject role. The
    // return value is not the answer: the click decides.
    dialogs().expect([=](QDialog& d) {
        auto& box = dynamic_cast<QMessageBox&>(d);
        EXPECT_EQ(box.windowTitle(), "Confirm");
        EXPECT_EQ(box.text(), text);
        for (QAbstractButton* b : box.buttons())
            if (b->text() == button ||
                (button == "Cancel" && box.buttonRole(b) == QMessageBox::RejectRole))
                b->click();
        return 0;
    });
}

}  // namespace

// A character the encoding cannot hold is never written as "?": Save asks first.
TEST_F(Tabs, SaveAsksWhenTheEncodingCannotHoldTheText) {
    const QString name = file("w.txt", "caf\xE9 5 \x80\n");
    ASSERT_TRUE(tabs->OpenDocument(name));
    documents::eSyntaxMemo* memo = tabs->CurrentMemo();
    // The encoding is named outright; the file is too short for it to be guessed.
    memo->LoadDocument(name, nullptr, false, "Windows-1252");  // too short to guess
    const QString question = QString::fromUtf8(
        "Windows-1252 cannot hold the character \"\xD0\xB6\" (line 1). Save w.txt as UTF-8 "
        "instead?");
    memo->InsertTextAtCaret(QString::fromUtf8("\xD0\xB6"));
    expectUnencodable(question, "Cancel");
    // Cancel makes the save report Cancelled; the file is untouched and the document stays
    // modified.
    EXPECT_EQ(tabs->Save(memo).status, documents::TSaveResult::Status::Cancelled);
    EXPECT_EQ(readFile(name), "caf\xE9 5 \x80\n");
    EXPECT_TRUE(memo->Modified());

    // Another encoding, chosen from the list.
    expectUnencodable(question, "Choose Encoding...");
    // The encoding list starts on the document's current encoding; picking another and accepting
    // saves in it.
    dialogs().expect([](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("EncodingList");
        EXPECT_EQ(list->currentItem()->text(), "Windows-1252");
        list->setCurrentItem(list->findItems("UTF-16 LE with BOM", Qt::MatchExactly).first());
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(tabs->Save(memo).Saved());
    EXPECT_EQ(readFile(name), QByteArray::fromHex("fffe3604630061006600e90020003500200"
                                                  "0ac200a00"));

    // UTF-8 instead; the choice is remembered for the next opening.
    memo->SetEncoding(*editor::EncodingNamed("Windows-1252"));
    expectUnencodable(question, "Save as UTF-8");
    EXPECT_TRUE(tabs->Save(memo).Saved());
    EXPECT_EQ(readFile(name),
              "\xD0\xB6"
              "caf\xC3\xA9 5 \xE2\x82\xAC\n");
    // Choosing UTF-8 switches the document's encoding as well as the bytes written.
    EXPECT_EQ(memo->Encoding().Name, "UTF-8");

    // A code page chosen for a file is used when it is opened again.
    const QString ru = file("ru.txt", QByteArray::fromHex("f0d2c9d7c5d40a"));
    ASSERT_TRUE(tabs->OpenDocument(ru));
    tabs->CurrentMemo()->LoadDocument(ru, nullptr, false, "KOI8-R");
    // Saving unchanged text writes the same bytes that were read.
    EXPECT_TRUE(tabs->Save(tabs->CurrentMemo()).Saved());
    EXPECT_EQ(readFile(ru), QByteArray::fromHex("f0d2c9d7c5d40a"));
    // The encoding chosen at load time is applied again when the file is reopened after `FreeAll`.
    tabs->FreeAll();
    ASSERT_TRUE(tabs->OpenDocument(ru));
    EXPECT_EQ(tabs->CurrentMemo()->Encoding().Name, "KOI8-R");
    EXPECT_EQ(tabs->CurrentMemo()->TextRange(0, 12), QString::fromUtf8("Привет"));
}

// Save As proposes the document's encoding and writes in the one chosen.
TEST_F(Tabs, SaveAsWritesInTheEncodingChosen) {
    const QByteArray koi8 = QByteArray::fromHex("f0d2c9d7c5d40a");  // "Привет"
    const QString ru = file("ru.txt", koi8);
    ASSERT_TRUE(tabs->OpenDocument(ru));
    documents::eSyntaxMemo* memo = tabs->CurrentMemo();
    memo->LoadDocument(ru, nullptr, false, "KOI8-R");

    // Cancelled, the document keeps its encoding whatever was picked.
    expectSaveDialog(QString(), [](QFileDialog& d) {
        d.findChild<QComboBox*>("EncodingChoice")->setCurrentText("UTF-8");
    });
    EXPECT_EQ(tabs->SaveCurrentAs().status, documents::TSaveResult::Status::Cancelled);
    EXPECT_EQ(memo->Encoding().Name, "KOI8-R");

    const QString target = home() + "ru16.txt";
    expectSaveDialog(target, [](QFileDialog& d) {
        auto* choice = d.findChild<QComboBox*>("EncodingChoice");
        ASSERT_NE(choice, nullptr);
        // The dialog proposes the document's current encoding.
        EXPECT_EQ(choice->currentText(), "KOI8-R");
        choice->setCurrentText("UTF-16 BE with BOM");
    });
    EXPECT_TRUE(tabs->SaveCurrentAs().Saved());
    EXPECT_EQ(readFile(target), QByteArray::fromHex("feff041f04400438043204350442000a"));
    // The source file is untouched; the document takes the chosen encoding and is unmodified after
    // writing the new file.
    EXPECT_EQ(readFile(ru), koi8);
    EXPECT_EQ(memo->Encoding().Name, "UTF-16 BE with BOM");
    EXPECT_FALSE(memo->Modified());
}
