/*
 * Tests of TForm1's start-up from the command line, its document commands, closing with prompts,
 * files handed over by a second start, recovery copies and the recent lists it stores, plus two
 * tests that run the built program as separate processes. Most tests build a TestApp; the start-up
 * tests build a TSession and TForm1 themselves and call FormCreate, so they can set TProgress
 * hooks and dialog expectations before start-up runs. Message boxes are answered in the order they
 * were registered through expectMessage and dialogs().expect, always before the call that shows
 * them.
 */
#include "app/TForm1.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/MRUFileList.h"
#include "documents/eSyntaxMemo.h"
#include "platform/RegistryHive.h"
#include "platform/SingleInstance.h"
#include "ui/Progress.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;

namespace {

// Sends a key event with the text "!" straight to the memo, so no focus is needed; it inserts "!"
// at the caret, which after loading is at the start, as the saved "!abc" later shows.
void modify(documents::eSyntaxMemo* memo) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "!");
    QApplication::sendEvent(memo, &press);
}

}  // namespace

TEST(TForm1, StartsWithTheCommandLineFiles) {
    const QString a = writeFile(home() + "a.txt", "a");
    const QString b = writeFile(home() + "b.cpp", "int b;");
    const QString missing = home() + "missing.txt";
    // The missing file brings one error box and gets no tab; the other files open in command-line
    // order, and the last one becomes current.
    expectMessage("Scrivlet Error", "File '" + missing + "' cannot be opened for reading");
    TestApp formProgram({a, missing, b});
    app::TForm1& form = formProgram.form;
    EXPECT_EQ(documentTabs(form), QStringList({"a.txt", "b.cpp"}));
    EXPECT_EQ(form.windowTitle(), QString("b.cpp[*] \u2014 Scrivlet"));
    EXPECT_EQ(part<QLabel>(form, "EditFileName")->text(), b);
}

// A command-line file that takes long brings the window up to show its progress in the
// status bar; the tips wait until every start-up step has run.
TEST(TForm1, ASlowCommandLineFileShowsItsProgressInTheWindow) {
    QByteArray text;
    // About 4 MiB of numbered lines, big enough that opening it reports progress.
    for (int i = 0; text.size() < (4 << 20); ++i) text += "line " + QByteArray::number(i) + '\n';
    const QString big = writeFile(home() + "big.txt", text);
    const QString small = writeFile(home() + "small.txt", "small");
    // A zero show delay and pump interval make the progress appear at once; QScopedValueRollback
    // restores both statics when the test ends.
    const QScopedValueRollback delay(ui::TProgress::ShowDelay, 0);
    const QScopedValueRollback pumps(ui::TProgress::PumpInterval, 0);
    app::TSession session;
    app::TForm1 form(session);
    QStringList seen;
    const int before = dialogs().shownCount();
    // The watcher runs for each progress report; it looks only at "Opening" texts and checks each
    // text once, while it is new.
    ui::TProgress::Watcher = [&](ui::TProgress& progress) {
        if (!progress.Text().startsWith("Opening")) return;
        auto* label = form.findChild<QLabel*>("ProgressText");
        ASSERT_TRUE(label);
        if (seen.contains(progress.Text())) return;
        seen << progress.Text();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), progress.Text());
        EXPECT_EQ(dialogs().shownCount(), before) << "no tips in the middle of the start";
    };
    // When the tips box comes, both documents must already be open, which shows the tips wait for
    // the end of start-up.
    dialogs().expect([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "Tips1");
        EXPECT_EQ(documentTabs(form), QStringList({"big.txt", "small.txt"}));
        return int(QDialog::Accepted);
    });
    form.FormCreate({big, small});
    // The watcher is cleared before the form and the captured locals go away.
    ui::TProgress::Watcher = nullptr;
    EXPECT_EQ(seen, QStringList({"Opening big.txt", "Opening small.txt"}));
    EXPECT_EQ(documentTabs(form), QStringList({"big.txt", "small.txt"}));
    EXPECT_EQ(form.CurrentMemo()->Bytes(), "small");
    // FormCreate returns with the tips still queued; they show only once the event loop runs.
    EXPECT_EQ(dialogs().pendingCount(), 1u) << "the tips come from the event loop";
    QApplication::processEvents();
    EXPECT_EQ(dialogs().pendingCount(), 0u);
    form.hide();
}

// The setting counts when the box would come, not when the start-up ended.
TEST(TForm1, TipsTurnedOffBeforeTheyComeStayAway) {
    // A 1 MiB file with no show delay is enough to bring the window up during start-up.
    const QString big = writeFile(home() + "big.txt", QByteArray(1 << 20, 'x'));
    const QScopedValueRollback delay(ui::TProgress::ShowDelay, 0);
    app::TSession session;
    app::TForm1 form(session);
    const int before = dialogs().shownCount();
    form.FormCreate({big});
    ASSERT_TRUE(form.isVisible()) << "the window came up for the file's progress";
    // The setting is turned off after FormCreate returns but before the queued tips run, and it is
    // read when they would show.
    session.Settings().ShowTipsAtStart = false;
    QApplication::processEvents();
    EXPECT_EQ(dialogs().shownCount(), before);
    form.hide();
}

TEST(TForm1, DocumentCommandsFollowTheOpenDocuments) {
    TestApp formProgram;
    app::TForm1& form = formProgram.form;
    // The enabled states of Close, Close All, Save As, Save and Revert, in that order.
    auto enabled = [&] {
        return QList<bool>{action(form, "FileCloseAction")->isEnabled(),
                           action(form, "CloseAllAction")->isEnabled(),
                           action(form, "FileSaveAsAction")->isEnabled(),
                           action(form, "FileSaveAction")->isEnabled(),
                           action(form, "RevertAction")->isEnabled()};
    };
    EXPECT_EQ(enabled(), QList<bool>({false, false, false, false, false}));
    EXPECT_TRUE(action(form, "FileNewAction")->isEnabled());
    EXPECT_TRUE(action(form, "FileOpenAction")->isEnabled());
    action(form, "FileNewAction")->trigger();
    // A new, unmodified document can be closed or saved under a name, but Save and Revert wait for
    // a change.
    EXPECT_EQ(enabled(), QList<bool>({true, true, true, false, false}));
    modify(form.CurrentMemo());
    EXPECT_EQ(enabled(), QList<bool>({true, true, true, true, true}));
    // The new document is modified, so Close asks; No discards it and leaves no document open.
    expectMessage("Confirm", "~untitled0.txt has changed. Save changes?", QMessageBox::No);
    action(form, "FileCloseAction")->trigger();
    EXPECT_EQ(enabled(), QList<bool>({false, false, false, false, false}));
    EXPECT_EQ(part<QLabel>(form, "EditFileName")->text(), " ");
}

TEST(TForm1, ACancelledCloseKeepsTheProgramRunning) {
    QStringList files;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) files << writeFile(home() + name, "x");
    TestApp formProgram(files);
    app::TForm1& form = formProgram.form;
    for (int i = 0; i < 3; ++i) {
        form.ActivateDocument(i);
        modify(form.CurrentMemo());
    }
    form.ActivateDocument(0);
    expectMessage("Confirm", "a.txt has changed. Save changes?", QMessageBox::No);
    expectMessage("Confirm", "b.txt has changed. Save changes?", QMessageBox::Cancel);
    // The first box, for a.txt, is answered No and a.txt closes unsaved; Cancel on b.txt stops the
    // close, so close() returns false and b and c stay open and modified.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(documentTabs(form), QStringList({"*b.txt", "*c.txt"}));
}

// A file handed over while the exit's prompts are open waits: it opens after a Cancel,
// and every modified document is still asked about, whatever opened meanwhile.
TEST(TForm1, AFileHandedOverDuringTheExitPromptsCostsNoEdits) {
    QStringList files;
    for (const char* name : {"a.txt", "b.txt"}) files << writeFile(home() + name, "x");
    const QString c = writeFile(home() + "c.txt", "c");
    TestApp formProgram(files);
    app::TForm1& form = formProgram.form;
    for (int i = 0; i < 2; ++i) {
        form.ActivateDocument(i);
        modify(form.CurrentMemo());
    }
    // The first box, for b.txt, hands over c.txt while it is open; nothing new opens during the
    // prompt, and No then discards b.txt.
    dialogs().expect([&](QDialog& d) {
        EXPECT_EQ(dynamic_cast<QMessageBox&>(d).text(), "b.txt has changed. Save changes?");
        form.HandOver({c});
        EXPECT_EQ(documentTabs(form), QStringList({"*a.txt", "*b.txt"}))
            << "opened during the close";
        return int(QMessageBox::No);
    });
    expectMessage("Confirm", "a.txt has changed. Save changes?", QMessageBox::Cancel);
    // Cancel on a.txt stops the exit; the waiting c.txt opens only then, next to the kept a.txt.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(documentTabs(form), QStringList({"*a.txt", "c.txt"}));
}

// With the history kept between saves, undoing past a save brings Save back.
TEST(TForm1, UndoingPastASaveEnablesSave) {
    TestApp formProgram({writeFile(home() + "a.txt", "abc")});
    app::TForm1& form = formProgram.form;
    // With undo history kept across saves, the insert can still be undone after the file is saved.
    form.Settings().pKeepUndos = true;
    modify(form.CurrentMemo());
    action(form, "FileSaveAction")->trigger();
    EXPECT_EQ(readFile(home() + "a.txt"), "!abc");
    EXPECT_FALSE(action(form, "FileSaveAction")->isEnabled());
    form.CurrentMemo()->Undo();
    // Undoing the saved insert makes the text differ from the file again, so Save is enabled once
    // more.
    EXPECT_TRUE(action(form, "FileSaveAction")->isEnabled());
}

// The window going without its close (nothing asked) never frees modified text without a
// recovery copy listed for the next start.
TEST(TForm1, ModifiedDocumentsLeftAtTheEndGoToRecoveryCopies) {
    const QString a = writeFile(home() + "a.txt", "saved");
    QString log;
    {
        TestApp formProgram({a});
        log = formProgram.form.RecoveryLogPath();
        // The TestApp ends at the close of the block without close(), so no prompt is answered for
        // the modified text.
        modify(formProgram.form.CurrentMemo());
    }
    // The log holds one line, the copy's path and the document's path separated by a tab; the copy
    // holds the unsaved text.
    const QStringList line = QString::fromUtf8(readFile(log)).trimmed().split('\t');
    ASSERT_EQ(line.size(), 2);
    EXPECT_EQ(line[1], a);
    EXPECT_EQ(readFile(line[0]), "!saved");
}

TEST(TForm1, HandedOverFilesOpenInTheRunningWindow) {
    const QString c = writeFile(home() + "c.txt", "c");
    const QString d = writeFile(home() + "d.txt", "d");
    TestApp formProgram;
    app::TForm1& form = formProgram.form;
    form.showMinimized();
    // Handing over files opens them in order and also restores the minimized window.
    form.HandOver({c, d});
    EXPECT_EQ(documentTabs(form), QStringList({"c.txt", "d.txt"}));
    EXPECT_FALSE(form.isMinimized());
    // An empty hand-over opens nothing, so the tab count stays at 2.
    form.HandOver({});  // only brings the window forward
    EXPECT_EQ(part<QTabWidget>(form, "pcMemo")->count(), 2);
}

// Files handed over while a start-up step waits on a message box open after start-up, not
// in the middle of it.
TEST(TForm1, FilesHandedOverDuringStartUpOpenAfterIt) {
    const QString missing = home() + "missing.txt";
    const QString c = writeFile(home() + "c.txt", "c");
    app::TSession session;
    app::TForm1 form(session);
    // Inside the missing file's error box, c.txt is handed over; by the time FormCreate returns it
    // has been opened.
    dialogs().expect([&](QDialog&) {
        form.HandOver({c});
        EXPECT_EQ(part<QTabWidget>(form, "pcMemo")->count(), 0) << "nothing opens while starting";
        return int(QDialog::Accepted);
    });
    form.FormCreate({missing});
    EXPECT_EQ(documentTabs(form), QStringList({"c.txt"}));
}

// Many files that cannot be opened, handed over at once: one box names them all.
TEST(TForm1, AHandOverReportsItsFailuresInOneBox) {
    const QString c = writeFile(home() + "c.txt", "c");
    TestApp formProgram;
    app::TForm1& form = formProgram.form;
    QStringList handed, expected;
    // Seventeen missing names with the real c.txt inserted at position 5; the one error box lists
    // only the missing ones, in the order they were handed over, and c.txt still opens.
    for (int i = 0; i < 17; ++i) {
        handed << home() + QString("gone%1.txt").arg(i);
        expected << "Can't open document  " + handed.last();
    }
    handed.insert(5, c);
    expectError("These files could not be opened:", expected.join('\n'));
    form.HandOver(handed);
    EXPECT_EQ(documentTabs(form), QStringList({"c.txt"}));
}

TEST(TForm1, DestructionRemovesTheLogAndStoresTheRecentLists) {
    const QString a = writeFile(home() + "a.txt", "a");
    QString log;
    {
        TestApp formProgram({a});
        app::TForm1& form = formProgram.form;
        log = form.RecoveryLogPath();
        // A leftover line in the recovery log; closing the form removes the log file.
        writeFile(log, "leftover\n");
        EXPECT_TRUE(form.close());
    }
    EXPECT_FALSE(QFileInfo::exists(log));
    TestApp againProgram;
    app::TForm1& again = againProgram.form;
    // The second TestApp reads the recent lists stored by the first: the file, and its folder,
    // home().
    EXPECT_EQ(again.Documents()->RecentFiles()->Items(), QStringList({a}));
    EXPECT_EQ(again.Documents()->RecentFolders()->Items(), QStringList({home()}));
}

// The real program: a second start hands its files to the running one and ends.
TEST(Program, ASecondStartHandsItsFilesOver) {
    const QString a = writeFile(home() + "a.txt", "a");
    writeFile(home() + "sub/c.txt", "c");
    writeFile(home() + "sub/d.txt", "d");
    QProcess first;
    logOpenedDocuments(first);
    first.start(SCRIVLET_BINARY, {a});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString socket = platform::SingleInstance::SocketPath();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 20000) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(socket)) << "the first start never listened";
    // The desktop entry it wrote starts it through its front door, not the window program.
    const QString door = QFileInfo(SCRIVLET_BINARY).canonicalFilePath();
    const QString entry = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/scrivlet.desktop";
    EXPECT_TRUE(waitUntil([&] {
        // The desktop entry's Exec line must name the binary's canonical path followed by %F.
        return readFile(entry).contains("\nExec=" + door.toUtf8() + " %F\n");
    })) << readFile(entry).toStdString();

    // The second start asks before it loads anything graphical: a display it could not
    // reach would make Qt end it.
    QProcess second;
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.insert("QT_QPA_PLATFORM", "xcb");
    // An unreachable X display: if the second start loaded the graphical platform, it could not
    // reach it; an exit code of 0 shows the files were handed over before that.
    noDisplay.insert("DISPLAY", ":999");
    second.setProcessEnvironment(noDisplay);
    // The relative names "c.txt" and "d.txt" are resolved against this working directory, so the
    // first start opens home()/sub/c.txt and home()/sub/d.txt.
    second.setWorkingDirectory(home() + "sub");
    second.start(SCRIVLET_BINARY, {"c.txt", "d.txt"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    QByteArray said;
    ASSERT_TRUE(waitUntilOpened(first, {home() + "sub/c.txt", home() + "sub/d.txt"}, &said))
        << said.toStdString();
    // Asked to end, the first closes as the user would and stores its recent files.
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    platform::RegistryHive hive(home() + "registry/user.reg", "HKEY_CURRENT_USER");
    QStringList recent;
    for (const char* v : {"F0", "F1", "F2"}) {
        // The stored recent files F0 to F2, most recent first: d.txt, then c.txt, then a.txt from
        // the first start; a missing value becomes an empty string, so the comparison shows where
        // it differs.
        const auto value = hive.Value("Software\\Tavrix\\Scrivlet\\MRU1Items", v);
        recent << (value ? value->ToString() : QString());
    }
    EXPECT_EQ(recent, QStringList({home() + "sub/d.txt", home() + "sub/c.txt", a}));
}

// A second start while the first shows a start-up message box: its file opens once the
// box is closed, not lost.
TEST(Program, FilesHandedOverDuringAStartUpMessageOpenAfterIt) {
    const QString missing = home() + "missing.txt";
    const QString c = writeFile(home() + "c.txt", "c");
    const QString answer = home() + "answer";
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SCRIVLET_PROBE_ANSWER", answer);
    first.setProcessEnvironment(env);
    // The probe runs the start-up with the missing file and writes what it sees on its standard
    // output, a "dialog: " line for the box and an "opened: " line for each document.
    first.start(QStringLiteral(SCRIVLET_HELPER_DIR) + "/startup_probe", {missing});
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray said;
    // Collects the probe's output into said for up to 30 seconds, until the given line appears.
    auto waitFor = [&](const QByteArray& line) {
        QElapsedTimer waited;
        waited.start();
        while (!said.contains(line) && waited.elapsed() < 30000) {
            first.waitForReadyRead(100);
            said += first.readAllStandardOutput();
        }
        return said.contains(line);
    };
    ASSERT_TRUE(waitFor("dialog: File '" + missing.toUtf8() + "' cannot be opened for reading"))
        << said.toStdString();

    QProcess second;
    second.start(SCRIVLET_BINARY, {c});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0) << "handed over to the first";
    // The second start has already ended after handing c.txt over, yet the first has opened
    // nothing while its box is open.
    said += first.readAllStandardOutput();
    EXPECT_FALSE(said.contains("opened: ")) << "nothing opens while the box is open";

    // Creating the answer file is what ends the probe's message box here; after that, the
    // handed-over c.txt must open.
    writeFile(answer, "");
    EXPECT_TRUE(waitFor("opened: " + c.toUtf8())) << said.toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
}
