#include "documents/Backups.h"
#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/MainWindow.h"
#include "documents/eSyntaxMemo.h"
#include "features/file/FileDialogs.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using documents::eSyntaxMemo;
using documents::TBackups;
using documents::TDocumentTabs;
using namespace testsupport;

namespace {

// Every error shown fails the test.
struct Window : FakeMainWindow {
    Window() { errorsFail = true; }
};

class Backups : public testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(home() + "def/");
        settings.SetDefaultFolder(home() + "def/");
        tabs = std::make_unique<TDocumentTabs>(&window, &settings);
        backups = std::make_unique<TBackups>(*tabs, window, settings, log, nullptr);
        fileDialogs = std::make_unique<file::TFileDialogs>(*tabs, settings);
    }
    void TearDown() override {
        fileDialogs.reset();
        backups.reset();
        tabs.reset();
    }

    eSyntaxMemo* open(const QString& path) {
        EXPECT_TRUE(tabs->OpenDocument(path));
        return tabs->CurrentMemo();
    }
    eSyntaxMemo* untitled() {
        tabs->NewDocument();
        return tabs->CurrentMemo();
    }
    void autoSave() {
        backups->AutoSaveDocuments();
        backups->WaitForWrites();
    }
    void replaceText(eSyntaxMemo* memo, const QByteArray& text) {
        memo->setText(QString::fromUtf8(text));
    }
    QStringList logLines() const {
        return QString::fromUtf8(readFile(log)).split('\n', Qt::SkipEmptyParts);
    }

    Window window;
    settings::TSettings settings;
    // The program's own folders, never the user's default folder.
    const QString folder = home() + "backups/";
    const QString copies = home() + "recovery/";
    const QString log = home() + "Scrivlet.log";
    std::unique_ptr<TDocumentTabs> tabs;
    std::unique_ptr<TBackups> backups;
    std::unique_ptr<file::TFileDialogs> fileDialogs;
};

// The rotation goes by position in the sorted list; BackupMax 3 with .bk0 to .bk3 present
// (the fifth save) moves .bk2 to .bk3, .bk1 to .bk2, .bk0 to .bk1 and the old file to .bk0.
TEST_F(Backups, SavesRotateTheNumberedVersions) {
    settings.AutoBackup = true;
    settings.BackupMax = 3;
    const QString file = writeFile(home() + "src/a.txt", "v0");
    eSyntaxMemo* memo = open(file);
    const QString base = folder + "a.txt.bk";
    struct Step {
        QByteArray saved;
        QList<QByteArray> versions;  // .bk0, .bk1, ...; "-" for none
    };
    const Step steps[] = {
        {"v1", {"v0", "-"}},
        {"v2", {"v1", "v0", "-"}},
        {"v3", {"v2", "v1", "v0", "-"}},
        {"v4", {"v3", "v2", "v1", "v0", "-"}},
        {"v5", {"v4", "v3", "v2", "v1", "-"}},
    };
    for (const Step& step : steps) {
        replaceText(memo, step.saved);
        ASSERT_TRUE(tabs->Save(memo).Saved());
        EXPECT_EQ(readFile(file), step.saved);
        for (int k = 0; k < step.versions.size(); ++k) {
            const QString version = base + QString::number(k);
            if (step.versions[k] == "-")
                EXPECT_FALSE(QFileInfo::exists(version)) << k << " after " << step.saved.data();
            else
                EXPECT_EQ(readFile(version), step.versions[k])
                    << k << " after " << step.saved.data();
        }
    }
}

TEST_F(Backups, BackupMaxZeroOnlyOverwritesTheFirstVersion) {
    settings.AutoBackup = true;
    settings.BackupMax = 0;
    const QString file = writeFile(home() + "a.txt", "v0");
    eSyntaxMemo* memo = open(file);
    for (const QByteArray text : {"v1", "v2"}) {
        replaceText(memo, text);
        ASSERT_TRUE(tabs->Save(memo).Saved());
    }
    EXPECT_EQ(readFile(folder + "a.txt.bk0"), "v1");
    EXPECT_FALSE(QFileInfo::exists(folder + "a.txt.bk1"));

    settings.AutoBackup = false;  // off: the save alone
    replaceText(memo, "v3");
    ASSERT_TRUE(tabs->Save(memo).Saved());
    EXPECT_EQ(readFile(folder + "a.txt.bk0"), "v1");
}

// Files of one name in two folders keep their own versions, a user's own file that
// matches the pattern is left alone, and a document finds its versions again later.
TEST_F(Backups, VersionsNeverMixDocumentsNorTouchOtherFiles) {
    settings.AutoBackup = true;
    settings.BackupMax = 2;
    writeFile(folder + "notes.txt.bkp", "mine");
    const QString x = writeFile(home() + "x/readme.txt", "x0");
    const QString y = writeFile(home() + "y/readme.txt", "y0");
    const QString notes = writeFile(home() + "notes.txt", "n0");
    for (const QString& path : {x, y, notes}) {
        eSyntaxMemo* memo = open(path);
        replaceText(memo, "new");
        ASSERT_TRUE(tabs->Save(memo).Saved());
    }
    EXPECT_EQ(readFile(folder + "readme.txt.bk0"), "x0");
    EXPECT_EQ(readFile(folder + "readme.txt.1.bk0"), "y0");
    EXPECT_EQ(readFile(folder + "notes.txt.1.bk0"), "n0");
    EXPECT_EQ(readFile(folder + "notes.txt.bkp"), "mine");

    tabs->FreeAll();
    eSyntaxMemo* again = open(y);
    replaceText(again, "newer");
    ASSERT_TRUE(tabs->Save(again).Saved());
    EXPECT_EQ(readFile(folder + "readme.txt.1.bk0"), "new");
    EXPECT_EQ(readFile(folder + "readme.txt.1.bk1"), "y0");
    EXPECT_EQ(readFile(folder + "readme.txt.bk0"), "x0");
}

// Versions that an earlier run kept in the default folder move to the program's folder
// and go on rotating there.
TEST_F(Backups, VersionsFromTheOldPlaceComeAlong) {
    settings.AutoBackup = true;
    settings.BackupMax = 3;
    const QString file = writeFile(home() + "src/a.txt", "v1");
    const QString old = home() + "def/a.txt";
    writeFile(old + ".bk0", "v0");
    writeFile(home() + "versions.lst", (old + "\t" + file + "\n").toUtf8());
    eSyntaxMemo* memo = open(file);
    replaceText(memo, "v2");
    ASSERT_TRUE(tabs->Save(memo).Saved());
    EXPECT_EQ(readFile(folder + "a.txt.bk0"), "v1");
    EXPECT_EQ(readFile(folder + "a.txt.bk1"), "v0");
    EXPECT_FALSE(QFileInfo::exists(old + ".bk0"));
}

// Each modified document, untitled ones too, goes to its copy; the log lists them in tab
// order with the file each came from; nothing about the documents changes.
TEST_F(Backups, AutoSaveWritesCopiesAndTheLog) {
    const QString file = writeFile(home() + "src/a.txt", "saved\n");
    eSyntaxMemo* a = open(file);
    open(writeFile(home() + "b.txt", "untouched"));
    eSyntaxMemo* u = untitled();
    a->InsertText("typed ");
    u->InsertText("draft");

    window.messages.clear();
    backups->BackupTimerFired();
    backups->WaitForWrites();
    EXPECT_EQ(window.messages, QStringList({TBackups::kMakingBackups, QString()}));
    EXPECT_EQ(readFile(copies + "a.txt.~bk"), "typed saved\n");
    EXPECT_EQ(readFile(copies + "~untitled0.txt.~bk"), "draft");
    EXPECT_EQ(logLines(),
              QStringList({copies + "a.txt.~bk\t" + file, copies + "~untitled0.txt.~bk"}));
    EXPECT_EQ(QFileInfo(copies).permissions() & 0x0077, 0) << "private to the user";
    EXPECT_TRUE(a->Modified());
    EXPECT_EQ(readFile(file), "saved\n");

    // Typing on is written by the next run; a closed document takes its copy along.
    a->InsertText("more ");
    autoSave();
    EXPECT_EQ(readFile(copies + "a.txt.~bk"), "typed more saved\n");
    tabs->DiscardDocument(a);
    EXPECT_FALSE(QFileInfo::exists(copies + "a.txt.~bk"));

    // Once saved, the text is in the file: the copy goes, and the next run lists nothing.
    autoSave();
    ASSERT_TRUE(QFileInfo::exists(u->AutoSavePath()));
    const QString draft = u->AutoSavePath();
    dialogs().expect([&](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(home() + "draft.txt");
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(tabs->Save(u).Saved());
    EXPECT_FALSE(QFileInfo::exists(draft));
    autoSave();
    EXPECT_EQ(readFile(log), "");
}

// A save that lands while a run is still writing the copies: the copy the run leaves is
// older than the file, so it must not stay to be offered at the next start.
TEST_F(Backups, ASaveDuringARunLeavesNoOlderCopyBehind) {
    const QString file = writeFile(home() + "a.txt", "saved\n");
    eSyntaxMemo* a = open(file);
    for (bool hadCopy : {false, true}) {
        SCOPED_TRACE(hadCopy ? "rewriting its copy" : "writing its first copy");
        if (hadCopy) {
            a->InsertText("x");
            autoSave();
            ASSERT_TRUE(QFileInfo::exists(copies + "a.txt.~bk"));
        }
        a->InsertText("typed ");
        backups->AutoSaveDocuments();
        ASSERT_TRUE(tabs->Save(a).Saved());
        backups->WaitForWrites();
        EXPECT_FALSE(QFileInfo::exists(copies + "a.txt.~bk"));
    }
}

TEST_F(Backups, WithNothingModifiedTheLogIsEmpty) {
    open(writeFile(home() + "a.txt", "a"));
    autoSave();
    ASSERT_TRUE(QFileInfo::exists(log));
    EXPECT_EQ(readFile(log), "");
}

// A document that cannot be written costs only itself, and the run says so once, in the
// status bar, without a box.
TEST_F(Backups, ADocumentThatCannotBeWrittenDoesNotStopTheOthers) {
    eSyntaxMemo* bad = untitled();
    bad->SetTitle(QString(300, 'n'));  // too long a name for any file system
    bad->InsertText("lost?");
    eSyntaxMemo* good = untitled();
    good->InsertText("kept");
    settings.AutoSaveOn = true;
    backups->ArmTimer();
    window.messages.clear();
    backups->BackupTimerFired();
    backups->WaitForWrites();
    EXPECT_EQ(readFile(good->AutoSavePath()), "kept");
    EXPECT_EQ(logLines(), QStringList({good->AutoSavePath()}));
    ASSERT_EQ(window.messages.size(), 2);
    EXPECT_TRUE(window.messages.last().startsWith("Auto-save failed: " + bad->AutoSavePath()))
        << window.messages.last().toStdString();
    EXPECT_TRUE(backups->BackupTimer()->isActive());
}

// Each copy that is still there is named in the question; restored, a document opens
// under the file it belongs to, modified, with the copy's text, and Save writes the user's
// file; an untitled one stays untitled. The restored documents stay listed in the log.
TEST_F(Backups, RecoveryPutsTheTextBackWhereItBelongs) {
    const QString gone = copies + "gone.txt.~bk";
    const QString a = writeFile(copies + "a.txt.~bk", "a text");
    const QString u = writeFile(home() + "def/~untitled3.txt.~bk", "draft");  // an older run's
    const QString file = writeFile(home() + "src/a.txt", "old text");
    writeFile(log, (gone + "\t/x/gone.txt\n" + a + "\t" + file + "\n" + u + "\n").toUtf8());
    dialogs().expect([&](QDialog& d) {
        auto& box = dynamic_cast<QMessageBox&>(d);
        EXPECT_EQ(box.windowTitle(), "Confirm");
        EXPECT_EQ(box.text(), TBackups::kRecoverQuestion);
        const QStringList listed = box.informativeText().split('\n');
        EXPECT_EQ(listed.size(), 2) << box.informativeText().toStdString();
        EXPECT_TRUE(listed.value(0).startsWith("a.txt in " + home() + "src/, copy of "));
        EXPECT_TRUE(listed.value(1).startsWith("~untitled3.txt (untitled), copy of "));
        return int(QMessageBox::Ok);
    });
    backups->RecoverDocuments(log);
    ASSERT_EQ(tabs->Count(), 2);
    eSyntaxMemo* restored = tabs->MemoAt(0);
    EXPECT_EQ(restored->FileName, file);
    EXPECT_EQ(restored->Title(), "a.txt");
    EXPECT_EQ(restored->Bytes(), "a text");
    EXPECT_TRUE(restored->Modified());
    eSyntaxMemo* draft = tabs->MemoAt(1);
    EXPECT_TRUE(draft->FileName.isEmpty());
    EXPECT_TRUE(draft->Title().contains("~untitled"));
    EXPECT_EQ(draft->Bytes(), "draft");
    EXPECT_TRUE(draft->Modified());
    EXPECT_EQ(logLines(), QStringList({a + "\t" + file, u}));

    ASSERT_TRUE(tabs->Save(restored).Saved());
    EXPECT_EQ(readFile(file), "a text");
    EXPECT_FALSE(QFileInfo::exists(a)) << "saved: the copy goes";
    tabs->DiscardDocument(draft);
    EXPECT_FALSE(QFileInfo::exists(u)) << "discarded: the copy goes";
    EXPECT_EQ(QDir(copies).entryList({"*.~bk"}), QStringList());
}

// Nothing that could be restored: no question, and the log goes.
TEST_F(Backups, NoQuestionWhenNothingCanBeRestored) {
    writeFile(log, (copies + "gone.txt.~bk\t/x/gone.txt\n").toUtf8());
    backups->RecoverDocuments(log);
    EXPECT_EQ(tabs->Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(log));
}

// Cancel keeps the copies; File, Recovery Copies lists those no document holds (an older
// run's without a list too) and opens the chosen ones the same way, or deletes them.
TEST_F(Backups, CopiesNotRestoredStayReachable) {
    const QString a = writeFile(copies + "a.txt.~bk", "a text");
    const QString b = writeFile(copies + "b.txt.~bk", "b text");
    const QString stray = writeFile(copies + "stray.txt.~bk", "stray");
    writeFile(log, (a + "\t" + home() + "a.txt\n" + b + "\t" + home() + "b.txt\n").toUtf8());
    expectMessage("Confirm", TBackups::kRecoverQuestion, QMessageBox::Cancel);
    backups->RecoverDocuments(log);
    EXPECT_EQ(tabs->Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_EQ(readFile(a), "a text");

    auto answerList = [&](std::vector<bool> checked, int button) {
        dialogs().expect([=](QDialog& d) {
            auto* list = d.findChild<QListWidget*>("RecoveryCopiesList");
            EXPECT_EQ(list->count(), int(checked.size()));
            for (int i = 0; i < list->count() && i < int(checked.size()); ++i)
                list->item(i)->setCheckState(checked[i] ? Qt::Checked : Qt::Unchecked);
            return button;
        });
    };
    answerList({true, false, false}, QDialog::Accepted);
    backups->OpenRecoveryCopies();
    ASSERT_EQ(tabs->Count(), 1);
    EXPECT_EQ(tabs->MemoAt(0)->FileName, home() + "a.txt");
    EXPECT_EQ(tabs->MemoAt(0)->Bytes(), "a text");

    answerList({false, true}, 2);  // Delete
    expectMessage("Confirm", "Delete the checked recovery copies? Their text is lost.",
                  QMessageBox::Yes);
    backups->OpenRecoveryCopies();
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_EQ(readFile(b), "b text");

    dialogs().expect([&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("RecoveryCopiesList");
        EXPECT_EQ(list->count(), 1);
        EXPECT_TRUE(list->item(0)->text().startsWith("b.txt in " + home()));
        return int(QDialog::Rejected);
    });
    backups->OpenRecoveryCopies();
}

// Many copies that cannot be restored are named in a box that stays within the screen.
TEST_F(Backups, CopiesThatCannotBeRestoredAreListedWithinTheScreen) {
    QByteArray lines;
    QStringList failures;
    for (int i = 0; i < 25; ++i) {
        const QString file = writeFile(home() + QString("src/f%1.txt").arg(i), "saved");
        const QString copy = writeFile(copies + QString("f%1.txt.~bk").arg(i), "copy");
        open(file)->InsertText("changes of its own");
        lines += (copy + "\t" + file + "\n").toUtf8();
        failures << file + " is open with changes of its own; its recovery copy " + copy +
                        " stays under File, Recovery Copies";
    }
    writeFile(log, lines);
    expectMessage("Confirm", TBackups::kRecoverQuestion, QMessageBox::Ok);
    expectError("These files could not be opened:",
                QStringList(failures.mid(0, 20)).join('\n') + "\n(and 5 more)");
    backups->RecoverDocuments(log);
    EXPECT_EQ(tabs->Count(), 25);
}

// Names with a tab or a line break keep their line in the log; older lines still read.
TEST_F(Backups, LogLinesHoldAnyName) {
    const QList<TBackups::Entry> entries = {
        {"/r/a\tb.txt.~bk", "/d/a\tb.txt"},
        {"/r/two\nlines.~bk", "/d/two\nlines"},
        {"/r/\"quoted\\.~bk", "/d/back\\slash\r"},
        {"/r/plain.txt.~bk", "/d/plain.txt"},
        {"/r/~untitled0.txt.~bk", ""},
    };
    const QString text = TBackups::LogLines(entries);
    EXPECT_EQ(text.count('\n'), entries.size());
    EXPECT_EQ(TBackups::ParseLog(text), entries);
    EXPECT_TRUE(text.contains("/r/plain.txt.~bk\t/d/plain.txt\n")) << "plain names as before";
    EXPECT_EQ(TBackups::ParseLog("/r/old.~bk\t/d/o\\ld\r\n/r/u.~bk\n"),
              (QList<TBackups::Entry>{{"/r/old.~bk", "/d/o\\ld"}, {"/r/u.~bk", ""}}));

    // Through the run: a document whose name holds a tab comes back whole.
    eSyntaxMemo* memo = open(writeFile(home() + "a\tb.txt", "x"));
    memo->InsertText("typed ");
    autoSave();
    memo->KeepAutoSaveCopy();  // as a crash leaves it
    tabs->FreeAll();
    expectMessage("Confirm", TBackups::kRecoverQuestion, QMessageBox::Ok);
    backups->RecoverDocuments(log);
    ASSERT_EQ(tabs->Count(), 1);
    EXPECT_EQ(tabs->MemoAt(0)->FileName, home() + "a\tb.txt");
    EXPECT_EQ(tabs->MemoAt(0)->Bytes(), "typed x");
}

// The copies stay in the program's folder whatever the default folder.
TEST_F(Backups, ANewDefaultFolderLeavesTheCopiesWhereTheyAre) {
    eSyntaxMemo* memo = untitled();
    memo->InsertText("draft");
    autoSave();
    const QString other = home() + "other/";
    QDir().mkpath(other);
    settings.SetDefaultFolder(other);
    emit tabs->DefaultFolderChanged(other);
    memo->InsertText("more ");
    autoSave();
    EXPECT_EQ(memo->AutoSavePath(), copies + "~untitled0.txt.~bk");
    EXPECT_EQ(readFile(memo->AutoSavePath()), "draftmore ");
    EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Backups, TheTimerFollowsTheSettings) {
    settings.pBackUpInterval = 120000;
    settings.AutoSaveOn = true;
    emit tabs->AutoSaveSettingsChanged();
    EXPECT_TRUE(backups->BackupTimer()->isActive());
    EXPECT_EQ(backups->BackupTimer()->interval(), 120000);
    settings.AutoSaveOn = false;
    emit tabs->AutoSaveSettingsChanged();
    EXPECT_FALSE(backups->BackupTimer()->isActive());
}

// Ending without closing: every modified document is in its copy and listed, whether
// auto-save is on or not, and the copies outlive the documents.
TEST_F(Backups, SaveForEndKeepsEveryModifiedDocument) {
    const QString file = writeFile(home() + "a.txt", "saved");
    eSyntaxMemo* a = open(file);
    open(writeFile(home() + "b.txt", "b"));
    eSyntaxMemo* u = untitled();
    a->InsertText("x");
    u->InsertText("draft");
    EXPECT_TRUE(backups->SaveForEnd());
    tabs->FreeAll();
    EXPECT_TRUE(backups->SaveForEnd());  // the window goes, the log stays
    EXPECT_EQ(logLines(),
              QStringList({copies + "a.txt.~bk\t" + file, copies + "~untitled0.txt.~bk"}));
    EXPECT_EQ(readFile(copies + "a.txt.~bk"), "xsaved");
    EXPECT_EQ(readFile(copies + "~untitled0.txt.~bk"), "draft");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Copies were made 0666 less the umask whatever the document's mode: another user read the
// unsaved lines of a private file. Root reads anything, so the modes are what is checked.
TEST_F(Backups, EveryCopyIsNoMoreOpenThanItsDocument) {
    const mode_t mask = ::umask(022);
    settings.AutoBackup = true;
    settings.BackupMax = 2;
    const QString secret = writeFile(home() + "secret.txt", "private\n");
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString shared = writeFile(home() + "shared.txt", "shared\n");
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0644), 0);
    eSyntaxMemo* s = open(secret);
    eSyntaxMemo* p = open(shared);
    eSyntaxMemo* u = untitled();
    for (eSyntaxMemo* memo : {s, p, u}) memo->InsertText("unsaved ");
    autoSave();
    EXPECT_EQ(modeOf(s->AutoSavePath()), 0600u);
    EXPECT_EQ(modeOf(p->AutoSavePath()), 0644u);
    EXPECT_EQ(modeOf(u->AutoSavePath()), 0600u);
    EXPECT_EQ(modeOf(log), 0600u) << "it names the user's files";

    ASSERT_TRUE(tabs->Save(s).Saved());
    s->InsertText("again ");
    ASSERT_TRUE(tabs->Save(s).Saved());
    for (const QString& version : {folder + "secret.txt.bk0", folder + "secret.txt.bk1"})
        EXPECT_EQ(modeOf(version), 0600u) << version.toStdString();
    EXPECT_EQ(modeOf(home() + "versions.lst"), 0600u);

    // The copies written at the end by signal take the same way.
    // (The save took the first copy away; the untitled one's is written anew.)
    for (eSyntaxMemo* memo : {s, u}) memo->InsertText("at the end ");
    EXPECT_TRUE(backups->SaveForEnd());
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        const QString copy = line.section(u'\t', 0, 0);
        const bool open = line.section(u'\t', 1) == shared;
        EXPECT_EQ(modeOf(copy), open ? 0644u : 0600u) << line.toStdString();
    }
    ::umask(mask);
}

// A recovery log that cannot be read (a pipe hung the start) is named, and kept: the copies
// it lists may be all that is left of the user's work.
TEST_F(Backups, AnUnreadableLogIsNamedAndKept) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    expectMessage("Scrivlet Error", "The recovery log " + log +
                                        " cannot be read: Not a regular file: a pipe. It was "
                                        "left as it is.");
    backups->RecoverDocuments(log);
    EXPECT_EQ(tabs->Count(), 0);
    EXPECT_TRUE(QFileInfo(log).exists());
    EXPECT_FALSE(QFileInfo(log).isFile());
}

TEST_F(Backups, SaveForEndWithNothingModifiedLeavesNoLog) {
    open(writeFile(home() + "a.txt", "a"));
    autoSave();
    ASSERT_TRUE(QFileInfo::exists(log));
    EXPECT_TRUE(backups->SaveForEnd());
    EXPECT_FALSE(QFileInfo::exists(log));
}

}  // namespace
