#include "documents/Backups.h"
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
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using documents::eSyntaxMemo;
using documents::TBackups;
using documents::TDocumentTabs;
using namespace testsupport;

namespace {

class Window : public documents::IMainWindow {
public:
    void SetStatusMessage(const QString& text) override { messages << text; }
    void ShowError(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    void SelectExplorerFolder(const QString& path) override { explorerFolder = path; }
    QStringList messages;
    QString explorerFolder;
};

class Backups : public testing::Test {
protected:
    void SetUp() override {
        folder = home() + "def/";
        QDir().mkpath(folder);
        settings.SetDefaultFolder(folder);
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
    QString folder;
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
    EXPECT_EQ(readFile(folder + "a.txt.~bk"), "typed saved\n");
    EXPECT_EQ(readFile(folder + "~untitled0.txt.~bk"), "draft");
    EXPECT_EQ(logLines(),
              QStringList({folder + "a.txt.~bk\t" + file, folder + "~untitled0.txt.~bk"}));
    EXPECT_TRUE(a->Modified());
    EXPECT_EQ(readFile(file), "saved\n");

    // Typing on is written by the next run; a closed document takes its copy along.
    a->InsertText("more ");
    autoSave();
    EXPECT_EQ(readFile(folder + "a.txt.~bk"), "typed more saved\n");
    tabs->DiscardDocument(a);
    EXPECT_FALSE(QFileInfo::exists(folder + "a.txt.~bk"));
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

TEST_F(Backups, RecoveryRestoresWhatOpensAndDropsTheRest) {
    const QString gone = folder + "gone.txt.~bk";
    const QString a = writeFile(folder + "a.txt.~bk", "a text");
    const QString u = writeFile(folder + "~untitled3.txt.~bk", "draft");
    writeFile(log, (gone + "\t/x/gone.txt\n" + a + "\t" + home() + "a.txt\n" + u + "\n").toUtf8());
    expectMessage("Confirm", TBackups::kRecoverQuestion, QMessageBox::Ok);
    expectError("These files could not be opened:", "Can't open document  " + gone);
    backups->RecoverDocuments(log);
    ASSERT_EQ(tabs->Count(), 2);
    EXPECT_EQ(tabs->MemoAt(0)->Title(), "a.txt.~bk");
    EXPECT_EQ(tabs->MemoAt(0)->Bytes(), "a text");
    EXPECT_EQ(tabs->MemoAt(0)->RecoveredFrom, home() + "a.txt");
    EXPECT_EQ(tabs->MemoAt(1)->Bytes(), "draft");
    EXPECT_EQ(window.explorerFolder, a);
    EXPECT_FALSE(QFileInfo::exists(log));

    // Save As proposes the file the copy came from.
    dialogs().expect([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(dialog.directory().absolutePath() + "/", home());
        dialog.selectFile(home() + "a.txt");
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(tabs->SaveAs(tabs->MemoAt(0)).Saved());
    EXPECT_EQ(readFile(home() + "a.txt"), "a text");
}

TEST_F(Backups, CancelKeepsTheCopiesAndDropsTheLog) {
    const QString a = writeFile(folder + "a.txt.~bk", "a text");
    writeFile(log, (a + "\n").toUtf8());
    expectMessage("Confirm", TBackups::kRecoverQuestion, QMessageBox::Cancel);
    backups->RecoverDocuments(log);
    EXPECT_EQ(tabs->Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_EQ(readFile(a), "a text");
}

// The copies follow a new default folder at once, and the log with them, so that a crash
// before the next run still finds them.
TEST_F(Backups, ANewDefaultFolderTakesTheCopiesAlong) {
    eSyntaxMemo* memo = untitled();
    memo->InsertText("draft");
    autoSave();
    const QString other = home() + "other/";
    QDir().mkpath(other);
    settings.SetDefaultFolder(other);
    emit tabs->DefaultFolderChanged(other);
    EXPECT_EQ(memo->AutoSavePath(), other + "~untitled0.txt.~bk");
    EXPECT_EQ(readFile(memo->AutoSavePath()), "draft");
    EXPECT_EQ(logLines(), QStringList({memo->AutoSavePath()}));
    memo->InsertText("more ");
    autoSave();
    EXPECT_EQ(readFile(other + "~untitled0.txt.~bk"), "draftmore ");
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
    backups->RemoveLog();  // the window goes, the log stays
    EXPECT_EQ(logLines(),
              QStringList({folder + "a.txt.~bk\t" + file, folder + "~untitled0.txt.~bk"}));
    EXPECT_EQ(readFile(folder + "a.txt.~bk"), "xsaved");
    EXPECT_EQ(readFile(folder + "~untitled0.txt.~bk"), "draft");
}

TEST_F(Backups, SaveForEndWithNothingModifiedLeavesNoLog) {
    open(writeFile(home() + "a.txt", "a"));
    autoSave();
    ASSERT_TRUE(QFileInfo::exists(log));
    EXPECT_TRUE(backups->SaveForEnd());
    EXPECT_FALSE(QFileInfo::exists(log));
}

}  // namespace
