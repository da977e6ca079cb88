/*
 * Tests for the layer between the application and the desktop: message boxes, shell hand-offs, the
 * wait cursor, folder paths and atomic file writes. Dialogs are answered by handlers given to
 * dialogs().expect, which inspect the box and return an answer, and an unscripted dialog fails the
 * test. The shell is a recording instance so hand-offs can be read back, and the file tests work
 * in folders under home().
 */
#include "common/TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <stdexcept>

using namespace testsupport;

TEST(MessageBoxes, CaptionsButtonsAndIcons) {
    struct Case {
        std::function<int()> show;
        QString caption;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        int answer;
    };
    const std::vector<Case> cases = {
        {[] {
             ui::ShowError("Boom");
             return 0;
         },
         "Scrivlet Error", QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {[] { return int(ui::Confirm("Boom", ui::ConfirmButtons::YesNo)); }, "Confirm",
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No},
        {[] { return int(ui::Confirm("Boom", ui::ConfirmButtons::YesNoCancel)); }, "Confirm",
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
         QMessageBox::Cancel},
        {[] { return int(ui::Confirm("Boom", ui::ConfirmButtons::OkCancel)); }, "Confirm",
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question, QMessageBox::Ok},
        {[] {
             ui::Inform("Boom");
             return 0;
         },
         "Information", QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok},
        {[] {
             ui::ShowMessage("Boom", "Scrivlet");
             return 0;
         },
         "Scrivlet", QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        // The handler checks the box and returns the answer as if its button were pressed; only
        // Confirm hands that answer back to the caller, so only its result is compared.
        dialogs().expect([&](QDialog& d) {
            auto& box = dynamic_cast<QMessageBox&>(d);
            EXPECT_EQ(box.windowTitle(), c.caption);
            EXPECT_EQ(box.text(), "Boom");
            EXPECT_EQ(box.standardButtons(), c.buttons);
            EXPECT_EQ(box.icon(), c.icon);
            return c.answer;
        });
        const int result = c.show();
        if (c.caption == "Confirm") {
            EXPECT_EQ(result, c.answer);
        }
    }
}

// 100 KB of garbage sent to the running instance made an error box far taller than the
// screen: the list is cut to a few short lines and says how many more there were.
TEST(MessageBoxes, AListForABoxStaysWithinTheScreen) {
    QStringList names;
    for (int i = 0; i < 2000; ++i) names << QString("Can't open document  /garbage%1").arg(i);
    // Entry 1 gets a 64 KiB name and entry 2 embedded line breaks, to check cutting and escaping
    // within the shown part.
    names[1] = "/" + QString(64 * 1024, 'n');
    names[2] = "/a\nb\rc";
    // 2000 entries give 20 shown lines plus a count of the 1980 left; a long entry is cut to "/"
    // and 199 more characters and an ellipsis, and each carriage return or line feed becomes a
    // return-arrow sign.
    const QStringList lines = ui::ListForBox(names).split('\n');
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], names[0]);
    EXPECT_EQ(lines[1], "/" + QString(199, 'n') + QChar(0x2026));
    EXPECT_EQ(lines[2], QString("/a") + QChar(0x21B5) + "b" + QChar(0x21B5) + "c");
    EXPECT_EQ(lines[19], names[19]);
    EXPECT_EQ(lines[20], "(and 1980 more)");
    // A short list is joined unchanged.
    EXPECT_EQ(ui::ListForBox({"one", "two"}), "one\ntwo");
}

TEST(MessageBoxes, ClosingAQuestionCountsAsItsEscapeButton) {
    // Rejected stands for closing the box without a button, which Confirm maps to Cancel.
    dialogs().expect([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(ui::Confirm("Save?", ui::ConfirmButtons::YesNoCancel), QMessageBox::Cancel);
}

TEST(ScriptedDialogs, AnUnexpectedDialogFailsTheTestInsteadOfHanging) {
    // EXPECT_NONFATAL_FAILURE checks that the call records a failure naming the caption and the
    // text, instead of waiting for input.
    EXPECT_NONFATAL_FAILURE(ui::Inform("Nobody expects this"),
                            "unexpected dialog \"Information\": Nobody expects this");
}

TEST(Shell, HandOffsAreRecordedInTests) {
    // The reference cast throws std::bad_cast if the installed shell is not a RecordingShell.
    auto& shell = dynamic_cast<platform::RecordingShell&>(platform::Shell::instance());
    platform::Shell::instance().openFile("/tmp/a b.htm");
    platform::Shell::instance().mailAttachment("/tmp/x;rm -rf ~.txt");
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].what, "open");
    // openFile records a file URL with the space left as is; mailAttachment records the path
    // exactly as given, ";" and "~" included.
    EXPECT_EQ(shell.calls[0].argument, "file:///tmp/a b.htm");
    EXPECT_EQ(shell.calls[1].what, "mail");
    EXPECT_EQ(shell.calls[1].argument, "/tmp/x;rm -rf ~.txt");
}

TEST(WaitCursor, RestoredWhenAnExceptionLeaves) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        // WaitCursor sets the wait shape while it lives and removes it in its destructor, which
        // runs during unwinding.
        ui::WaitCursor wait;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("fail");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Paths, FoldersFollowScrivletHome) {
    EXPECT_EQ(platform::Paths::ProgramFolder(), home());
    EXPECT_EQ(platform::Paths::HiveFolder(), home() + "registry/");
    const QString run = platform::Paths::RuntimeFolder();
    EXPECT_EQ(run, home() + "run/");
    // 0x0077 selects the group and other bits of QFile::Permissions, none of which may be set.
    EXPECT_EQ(QFileInfo(run).permissions() & 0x0077, 0) << "runtime folder must be private";
    EXPECT_TRUE(QFileInfo(platform::Paths::TempFolder()).isDir());
}

TEST(Paths, XdgFoldersWithoutScrivletHome) {
    // The variable is saved here and put back at the end so later tests still get their home
    // folder.
    const QByteArray saved = qgetenv("SCRIVLET_HOME");
    qunsetenv("SCRIVLET_HOME");
    qputenv("XDG_DATA_HOME", (home() + "data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home() + "config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home() + "xdgrun").toUtf8());
    EXPECT_EQ(platform::Paths::ProgramFolder(), home() + "data/scrivlet/");
    EXPECT_EQ(platform::Paths::HiveFolder(), home() + "config/scrivlet/");
    EXPECT_EQ(platform::Paths::RuntimeFolder(), home() + "xdgrun/scrivlet/");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("SCRIVLET_HOME", saved);
}

TEST(Paths, NameParts) {
    using namespace platform::Paths;
    EXPECT_EQ(ExtractFilePath("/docs/readme.txt"), "/docs/");
    EXPECT_EQ(ExtractFileName("/docs/readme.txt"), "readme.txt");
    EXPECT_EQ(ExtractFilePath("readme.txt"), "");
    EXPECT_EQ(IncludeTrailingSeparator("/docs"), "/docs/");
    EXPECT_EQ(IncludeTrailingSeparator("/docs/"), "/docs/");
    writeFile(home() + "real/a.txt", "x");
    QFile::link(home() + "real", home() + "link");
    // For an existing file the link and ".." resolve to the canonical path; for a missing file
    // only the "./" step is removed.
    EXPECT_EQ(LongPathName(home() + "link/../link/a.txt"),
              QFileInfo(home() + "real/a.txt").canonicalFilePath());
    EXPECT_EQ(LongPathName(home() + "real/./missing.txt"), home() + "real/missing.txt");
}

TEST(AtomicFile, ReplacesKeepingPermissionsAndFollowingLinks) {
    const QString target = writeFile(home() + "doc.txt", "old");
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    QFile::link(target, home() + "alias.txt");
    // The data holds a NUL byte, so its length is given explicitly; writing through the link must
    // replace the target's contents, keep the link a link and keep mode 0640.
    ASSERT_TRUE(platform::WriteFileAtomically(home() + "alias.txt", QByteArray("new\0bytes", 9)));
    EXPECT_EQ(readFile(target), QByteArray("new\0bytes", 9));
    EXPECT_TRUE(QFileInfo(home() + "alias.txt").isSymLink());
    struct stat st {};
    stat(QFile::encodeName(target).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, FailureReportsTheReasonAndLeavesNoTrace) {
    const QString blocker = writeFile(home() + "plain", "I am a file");
    QString reason;
    // A regular file used as a folder gives the system's ENOTDIR text and is left untouched.
    EXPECT_FALSE(platform::WriteFileAtomically(blocker + "/sub.txt", "data", &reason));
    EXPECT_EQ(reason, "Not a directory");
    EXPECT_EQ(readFile(blocker), "I am a file");

    // Writing to /dev/full fails with ENOSPC, and the device node must not have been replaced by a
    // regular file.
    EXPECT_FALSE(platform::WriteFileAtomically("/dev/full", "data", &reason));
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_FALSE(QFileInfo("/dev/full").isFile()) << "a device must never be replaced";
}
