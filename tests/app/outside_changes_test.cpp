// Files changed, replaced, removed or locked by other programs (shell commands run as
// child processes) while they are open in the window.
#include "app/StatusPanels.h"
#include "app/TForm1.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/MRUFileList.h"
#include "documents/OutsideChanges.h"
#include "documents/eSyntaxMemo.h"
#include "features/changes/ChangeBar.h"
#include "features/changes/ChangeCommands.h"
#include "platform/FolderWatcher.h"
#include "platform/Paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace testsupport;
using documents::TOutsideNotice;

using testsupport::waitUntil;

namespace {

// Runs a shell command as another program would, in the folder of the test.
void shell(const QString& command) {
    QProcess sh;
    sh.setWorkingDirectory(home());
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(sh.waitForFinished(30000));
    ASSERT_EQ(sh.exitCode(), 0) << command.toStdString() << ": "
                                << sh.readAllStandardError().toStdString();
}

void settle(int ms) {
    waitUntil([] { return false; }, ms);
}

QString text(const documents::eSyntaxMemo* memo) { return QString::fromUtf8(memo->Bytes()); }

struct Window {
    explicit Window(const QStringList& files) : app(files) {}
    changes::TChangeCommands& commands() const {
        return *app.form.findChild<changes::TChangeCommands*>();
    }
    documents::TOutsideChanges& changes() const { return commands().Changes(); }
    changes::TChangeBar& bar() const { return *commands().Bar(); }
    bool barShown() const { return !bar().isHidden(); }
    QPushButton* button(const char* name) const {
        return bar().findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QToolButton* undoReload() const {
        return app.form.findChild<QToolButton*>(QStringLiteral("UndoReloadButton"));
    }
    documents::TDocumentTabs& documents() const { return *app.form.Documents(); }
    documents::eSyntaxMemo* memo() const { return app.form.CurrentMemo(); }
    QString status() const {
        return part<app::TStatusPanels>(app.form, "StatusBar1")->PanelText(3);
    }
    void activate() {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&app.form, &activation);
        QApplication::processEvents();
    }
    TestApp app;
};

// Ctrl+S.
void save(Window& w) { action(w.app.form, "FileSaveAction")->trigger(); }

// Expects the save-time question and answers it.
void expectOverwriteQuestion(const QString& text, const QString& writeCaption,
                             QMessageBox::StandardButton answer) {
    dialogs().expect([=](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        EXPECT_NE(box, nullptr);
        if (!box) return int(QMessageBox::Cancel);
        EXPECT_EQ(box->windowTitle(), "Confirm");
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), writeCaption);
        EXPECT_EQ(box->button(QMessageBox::No)->text(), "Save As...");
        EXPECT_NE(box->button(QMessageBox::Cancel), nullptr);
        return int(answer);
    });
}

}  // namespace

TEST(OutsideChanges, AnUnmodifiedDocumentIsReloadedInPlaceAndTheReloadCanBeUndone) {
    const QString a = writeFile(home() + "a.txt", "one\ntwo\nthree\nfour\n");
    Window w({a});
    documents::eSyntaxMemo* memo = w.memo();
    memo->CaretToLine(3);
    memo->SetBookmark(2, 4, 1);
    memo->SetBookmark(5, 2, 1);

    shell("echo five >> a.txt");
    ASSERT_TRUE(waitUntil([&] { return text(memo).endsWith("five\n"); }));
    EXPECT_EQ(text(memo), "one\ntwo\nthree\nfour\nfive\n");
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(memo->CaretLine(), 3);
    EXPECT_EQ(memo->BookmarkLine(2), 4);
    EXPECT_EQ(memo->BookmarkLine(5), 2);
    EXPECT_EQ(w.status(), "a.txt was reloaded: another program changed it");
    EXPECT_FALSE(w.barShown());
    ASSERT_FALSE(w.undoReload()->isHidden());

    // A shorter file: what lies past its end goes, the rest stays.
    shell("printf 'one\\nTWO\\n' > a.txt");
    ASSERT_TRUE(waitUntil([&] { return text(memo) == "one\nTWO\n"; }));
    EXPECT_EQ(memo->CaretLine(), 3);
    EXPECT_EQ(memo->BookmarkLine(5), 2);
    EXPECT_FALSE(memo->IsBookmarkSet(2));

    // Undo brings the text before the last reload back, as an edit against the file.
    w.undoReload()->click();
    EXPECT_EQ(text(memo), "one\ntwo\nthree\nfour\nfive\n");
    EXPECT_TRUE(memo->Modified());
    EXPECT_TRUE(w.undoReload()->isHidden());
    EXPECT_EQ(readFile(a), "one\nTWO\n");
    // The user chose that text: Save writes it without a question.
    save(w);
    EXPECT_EQ(readFile(a), "one\ntwo\nthree\nfour\nfive\n");
}

TEST(OutsideChanges, ReplacedFilesAreFollowedThroughRenamesAndGitCheckout) {
    struct Case {
        const char* name;
        const char* command;
        const char* expected;
    };
    const Case cases[] = {
        {"atomic replace", "printf 'new\\n' > .a.tmp && mv .a.tmp a.txt", "new\n"},
        // The watch on the folder outlives the inode that the rename replaced.
        {"append after the replace", "echo more >> a.txt", "new\nmore\n"},
        {"replace by cp", "printf 'copied\\n' > b.src && cp b.src a.txt", "copied\n"},
        {"git checkout of an old version", "git checkout -q HEAD~1 -- a.txt", "first\n"},
        {"git checkout of the newest", "git checkout -q HEAD -- a.txt", "second\n"},
    };
    const QString a = writeFile(home() + "a.txt", "first\n");
    shell(
        "git init -q . && git add a.txt && git -c user.name=t -c user.email=t@t commit -qm 1 && "
        "printf 'second\\n' > a.txt && git -c user.name=t -c user.email=t@t commit -qam 2");
    Window w({a});
    documents::eSyntaxMemo* memo = w.memo();
    ASSERT_EQ(text(memo), "second\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell(QString::fromLatin1(c.command));
        EXPECT_TRUE(waitUntil([&] { return text(memo) == QLatin1String(c.expected); }))
            << text(memo).toStdString();
        EXPECT_FALSE(memo->Modified());
        EXPECT_FALSE(memo->FileGone);
    }
}

TEST(OutsideChanges, AModifiedDocumentGetsTheBarAndSaveAsksBeforeOverwriting) {
    const QString a = writeFile(home() + "a.txt", "theirs\n");
    Window w({a});
    documents::eSyntaxMemo* memo = w.memo();
    memo->InsertTextAtCaret("mine ");
    shell("echo appended >> a.txt");
    ASSERT_TRUE(waitUntil([&] { return w.barShown(); }));
    // Nothing modal: the edits stay and typing goes on.
    EXPECT_EQ(text(memo), "mine theirs\n");
    EXPECT_EQ(w.changes().Notice(memo), TOutsideNotice::Changed);
    EXPECT_EQ(w.bar().Text(),
              "a.txt was changed on disk by another program. Your edits are kept until you "
              "choose.");
    for (const char* name : {"ReloadButton", "KeepMineButton", "CompareButton"})
        EXPECT_FALSE(w.button(name)->isHidden()) << name;

    // Compare: the disk version, read-only, in a tab of its own.
    w.button("CompareButton")->click();
    ASSERT_EQ(w.documents().Count(), 2);
    documents::eSyntaxMemo* disk = w.memo();
    EXPECT_EQ(disk->Title(), "a.txt (on disk)");
    EXPECT_EQ(text(disk), "theirs\nappended\n");
    EXPECT_TRUE(disk->ReadOnly);
    EXPECT_TRUE(disk->isReadOnly());
    EXPECT_FALSE(w.documents().RecentFiles()->Items().contains(disk->FileName));
    w.documents().ActivateDocument(0);
    EXPECT_TRUE(w.barShown());

    // Ctrl+S asks; Cancel leaves the file as the other program wrote it.
    const QString question = a + " changed on disk since it was opened; overwrite?";
    expectOverwriteQuestion(question, "Overwrite", QMessageBox::Cancel);
    save(w);
    EXPECT_EQ(readFile(a), "theirs\nappended\n");
    EXPECT_TRUE(memo->Modified());
    expectOverwriteQuestion(question, "Overwrite", QMessageBox::Yes);
    save(w);
    EXPECT_EQ(readFile(a), "mine theirs\n");
    EXPECT_FALSE(memo->Modified());
    EXPECT_FALSE(w.barShown());
    // Its own save is no outside change.
    settle(800);
    EXPECT_FALSE(w.barShown());
    EXPECT_TRUE(w.undoReload()->isHidden());
    EXPECT_EQ(text(memo), "mine theirs\n");
}

TEST(OutsideChanges, TheBarsAnswersReloadAfterAQuestionOrKeepTheEdits) {
    const QString a = writeFile(home() + "a.txt", "one\n");
    Window w({a});
    documents::eSyntaxMemo* memo = w.memo();
    memo->InsertTextAtCaret("x");
    shell("printf 'two\\n' > a.txt");
    ASSERT_TRUE(waitUntil([&] { return w.barShown(); }));

    // Reload asks first: No keeps the edits.
    dialogs().expect([](QDialog& d) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(&d)->text(),
                  "Discard your changes to a.txt and load the file as it is on disk?");
        return int(QMessageBox::No);
    });
    w.button("ReloadButton")->click();
    EXPECT_EQ(text(memo), "xone\n");
    expectMessage("Confirm", "Discard your changes to a.txt and load the file as it is on disk?",
                  QMessageBox::Yes);
    w.button("ReloadButton")->click();
    EXPECT_EQ(text(memo), "two\n");
    EXPECT_FALSE(memo->Modified());
    EXPECT_FALSE(w.barShown());
    // The discarded edits are one Undo away.
    ASSERT_FALSE(w.undoReload()->isHidden());
    w.undoReload()->click();
    EXPECT_EQ(text(memo), "xone\n");

    // Keep Mine: the edits stay, count as modified, and Save writes them without asking.
    shell("printf 'three\\n' > a.txt");
    ASSERT_TRUE(waitUntil([&] { return w.barShown(); }));
    w.button("KeepMineButton")->click();
    EXPECT_FALSE(w.barShown());
    EXPECT_TRUE(memo->Modified());
    save(w);
    EXPECT_EQ(readFile(a), "xone\n");
}

TEST(OutsideChanges, AChangeThatKeepsSizeAndTimeIsCaughtAtActivationAndAtSave) {
    // A mount without notifications: the folder is not watched, and the other program
    // keeps the size and puts the time back.
    const QString a = writeFile(home() + "a.txt", "aaaa\n");
    const QString b = writeFile(home() + "b.txt", "bbbb\n");
    Window w({a, b});
    settle(300);  // the looks of the opening are done
    w.changes().Watcher().UnwatchFile(a);
    w.changes().Watcher().UnwatchFile(b);
    ASSERT_FALSE(w.changes().Watcher().IsWatched(home()));
    documents::eSyntaxMemo* memoA = w.documents().MemoAt(0);
    documents::eSyntaxMemo* memoB = w.documents().MemoAt(1);
    ASSERT_EQ(w.memo(), memoB);
    memoB->InsertTextAtCaret("mine ");

    shell(
        "touch -r a.txt t.ref && printf 'AAAA\\n' > a.txt && touch -r t.ref a.txt && "
        "touch -r b.txt t.ref && printf 'BBBB\\n' > b.txt && touch -r t.ref b.txt");
    settle(300);
    EXPECT_EQ(text(memoA), "aaaa\n");
    // The window activated: the current document is looked at closely, the others where
    // more than their content may have moved.
    w.activate();
    EXPECT_EQ(w.changes().Notice(memoB), TOutsideNotice::Changed);
    EXPECT_EQ(text(memoB), "mine bbbb\n");
    EXPECT_EQ(text(memoA), "AAAA\n");
    // Showing a document looks at it closely too.
    shell("touch -r a.txt t.ref && printf 'CCCC\\n' > a.txt && touch -r t.ref a.txt");
    settle(300);
    EXPECT_EQ(text(memoA), "AAAA\n");
    w.documents().ActivateDocument(0);
    EXPECT_EQ(text(memoA), "CCCC\n");

    // And a save asks even where nothing noticed the change before.
    shell("touch -r a.txt t.ref && printf 'ZZZZ\\n' > a.txt && touch -r t.ref a.txt");
    memoA->InsertTextAtCaret("x");
    expectOverwriteQuestion(a + " changed on disk since it was opened; overwrite?", "Overwrite",
                            QMessageBox::Cancel);
    save(w);
    EXPECT_EQ(readFile(a), "ZZZZ\n");
}

TEST(OutsideChanges, ARemovedFileIsMarkedSavedAgainAfterAQuestionAndClosedWithout) {
    const QString a = writeFile(home() + "a.txt", "kept\n");
    const QString b = writeFile(home() + "b.txt", "gone\n");
    Window w({a, b});
    documents::eSyntaxMemo* memoA = w.documents().MemoAt(0);
    documents::eSyntaxMemo* memoB = w.documents().MemoAt(1);
    QTabWidget* tabs = part<QTabWidget>(w.app.form, "pcMemo");
    EXPECT_TRUE(tabs->tabIcon(1).isNull());

    shell("rm b.txt && mv a.txt moved.txt");
    ASSERT_TRUE(waitUntil([&] { return memoA->FileGone && memoB->FileGone; }));
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    EXPECT_FALSE(tabs->tabIcon(1).isNull());
    EXPECT_EQ(w.changes().Notice(memoB), TOutsideNotice::Gone);
    EXPECT_EQ(w.bar().Text(), "b.txt was removed or moved away on disk by another program.");
    EXPECT_EQ(w.status(), "b.txt was removed or moved away by another program");

    // Close of an unmodified document whose file is gone asks nothing.
    action(w.app.form, "FileCloseAction")->trigger();
    EXPECT_EQ(w.documents().Count(), 1);

    // A modified one is saved again at its path after a question.
    ASSERT_EQ(w.memo(), memoA);
    memoA->InsertTextAtCaret("still ");
    expectOverwriteQuestion(
        a + " is no longer on disk: another program removed or moved it. Save it there again?",
        "Save", QMessageBox::Yes);
    save(w);
    EXPECT_EQ(readFile(a), "still kept\n");
    EXPECT_FALSE(memoA->FileGone);
    EXPECT_TRUE(tabs->tabIcon(0).isNull());
    EXPECT_FALSE(w.barShown());
}

TEST(OutsideChanges, ReadOnlyAndWritableAgainFollowTheFile) {
    const QString a = writeFile(home() + "a.txt", "text\n");
    Window w({a});
    documents::eSyntaxMemo* memo = w.memo();
    QAction* saveAction = action(w.app.form, "FileSaveAction");
    memo->InsertTextAtCaret("x");
    EXPECT_TRUE(saveAction->isEnabled());
    shell("chmod a-w a.txt");
    ASSERT_TRUE(waitUntil([&] { return memo->ReadOnly; }));
    EXPECT_FALSE(part<QTabWidget>(w.app.form, "pcMemo")->tabIcon(0).isNull());
    EXPECT_FALSE(saveAction->isEnabled());
    // A change of permissions alone is no change of the text.
    EXPECT_FALSE(w.barShown());
    shell("chmod u+w a.txt");
    ASSERT_TRUE(waitUntil([&] { return !memo->ReadOnly; }));
    EXPECT_TRUE(part<QTabWidget>(w.app.form, "pcMemo")->tabIcon(0).isNull());
    EXPECT_TRUE(saveAction->isEnabled());
    save(w);
    EXPECT_EQ(readFile(a), "xtext\n");
}

TEST(OutsideChanges, AFileWrittenAllTheTimeIsReloadedAtMostTwiceASecondAndMayBeLeftAlone) {
    const QString log = writeFile(home() + "log.txt", "");
    Window w({log});
    documents::eSyntaxMemo* memo = w.memo();
    int reloads = 0;
    QObject::connect(&w.changes(), &documents::TOutsideChanges::Reloaded,
                     [&](documents::eSyntaxMemo*) { ++reloads; });
    // Thousands of writes a second from another process, until the window offers to stop
    // watching (on a busy machine reloads come slower, so no fixed time would do).
    QProcess writer;
    writer.setWorkingDirectory(home());
    writer.start("/bin/sh", {"-c",
                             "end=$(($(date +%s) + 30)); i=0; "
                             "while [ ! -e stop ] && [ $(date +%s) -lt $end ]; do "
                             "i=$((i+1)); echo line $i >> log.txt; done"});
    ASSERT_TRUE(writer.waitForStarted());
    // How long the window takes to answer meanwhile is outside_changes_bench's to measure.
    QElapsedTimer clock;
    clock.start();
    while (w.changes().Notice(memo) != TOutsideNotice::KeepsChanging &&
           writer.state() != QProcess::NotRunning)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    writeFile(home() + "stop", "");
    while (writer.state() != QProcess::NotRunning)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const qint64 elapsed = clock.elapsed();
    EXPECT_GT(reloads, 2);
    EXPECT_LE(reloads, elapsed / documents::TOutsideChanges::ReloadInterval + 2);
    EXPECT_EQ(w.changes().Notice(memo), TOutsideNotice::KeepsChanging);
    EXPECT_EQ(w.bar().Text(), "log.txt keeps changing on disk; it is reloaded each time.");
    ASSERT_TRUE(waitUntil([&] { return text(memo) == QString::fromUtf8(readFile(log)); }));

    w.button("StopWatchingButton")->click();
    EXPECT_FALSE(w.barShown());
    EXPECT_FALSE(w.changes().Watching(memo));
    shell("echo after >> log.txt");
    settle(800);
    EXPECT_FALSE(text(memo).endsWith("after\n"));
}

TEST(OutsideChanges, AskingInsteadOfReloadingIsASettingThatStays) {
    const QString a = writeFile(home() + "a.txt", "one\n");
    {
        Window w({a});
        action(w.app.form, "AskBeforeReloadAction")->trigger();
        EXPECT_TRUE(w.changes().AskBeforeReload);
    }
    Window w({a});
    EXPECT_TRUE(action(w.app.form, "AskBeforeReloadAction")->isChecked());
    documents::eSyntaxMemo* memo = w.memo();
    shell("printf 'two\\n' > a.txt");
    ASSERT_TRUE(waitUntil([&] { return w.barShown(); }));
    EXPECT_EQ(text(memo), "one\n");
    EXPECT_EQ(w.bar().Text(), "a.txt was changed on disk by another program.");
    // Unmodified: Reload needs no question.
    w.button("ReloadButton")->click();
    EXPECT_EQ(text(memo), "two\n");
    EXPECT_FALSE(w.barShown());
}

// A file in another encoding is read again in it; its own save is no outside change, and
// Undo Reload brings back the encoding with the text.
TEST(OutsideChanges, EncodedFilesAreReloadedInTheirEncoding) {
    const QString a = writeFile(home() + "a.txt", QByteArray::fromHex("fffe6f006e0065000a00"));
    const QString b = writeFile(home() + "b.txt", "one\n");
    const QString c = writeFile(home() + "c.txt", QByteArray::fromHex("f0d2c9d7c5d40a"));
    Window w({a, b, c});
    documents::eSyntaxMemo* utf16 = w.documents().MemoAt(0);
    documents::eSyntaxMemo* utf8 = w.documents().MemoAt(1);
    documents::eSyntaxMemo* koi8 = w.documents().MemoAt(2);
    ASSERT_EQ(utf16->Encoding().Name, "UTF-16 LE with BOM");
    koi8->LoadDocument(c, nullptr, false, "KOI8-R");  // too short to be guessed
    ASSERT_EQ(koi8->text(), QString::fromUtf8("Привет\n"));

    w.documents().ActivateDocument(0);
    utf16->InsertTextAtCaret("X");
    save(w);
    EXPECT_EQ(readFile(a), QByteArray::fromHex("fffe58006f006e0065000a00"));
    settle(800);
    EXPECT_FALSE(w.barShown());
    EXPECT_TRUE(w.undoReload()->isHidden());
    EXPECT_EQ(utf16->text(), "Xone\n");

    shell("printf '\\377\\376t\\000w\\000o\\000' > a.txt");
    EXPECT_TRUE(waitUntil([&] { return utf16->text() == "two"; })) << utf16->text().toStdString();
    EXPECT_EQ(utf16->Encoding().Name, "UTF-16 LE with BOM");
    // "Мир" in KOI8-R.
    shell("printf '\\355\\311\\322\\n' > c.txt");
    EXPECT_TRUE(waitUntil([&] { return koi8->text() == QString::fromUtf8("Мир\n"); }))
        << koi8->text().toStdString();
    EXPECT_EQ(koi8->Encoding().Name, "KOI8-R");

    w.documents().ActivateDocument(1);
    shell("printf '\\377\\376t\\000w\\000o\\000' > b.txt");
    ASSERT_TRUE(waitUntil([&] { return utf8->text() == "two"; })) << utf8->text().toStdString();
    EXPECT_EQ(utf8->Encoding().Name, "UTF-16 LE with BOM");
    w.undoReload()->click();
    EXPECT_EQ(utf8->text(), "one\n");
    EXPECT_EQ(utf8->Encoding().Name, "UTF-8");
    save(w);
    EXPECT_EQ(readFile(b), "one\n");
}
