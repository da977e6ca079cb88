/*
 * Tests the find-in-files feature against a temporary folder of small files. A fixture writes the
 * folder, fills in the feature's dialog, waits until the search stops running, and collects the
 * results as a set of relative path and line pairs. One test compares those hits with grep over
 * the same files, then checks the shown text, the marked spans and opening a hit in the editor.
 * Another previews and then carries out a replace across files on disk and an open document. The
 * last searches open documents and stops a large folder search early.
 */
#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/find/FindCommands.h"
#include "features/find/FindInFiles.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>
#include <utility>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

using Hits = std::set<std::pair<QString, int>>;

class FindInFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The canonical path is used both for making hit paths relative and as grep's working
        // directory, so both sides name the folder the same way.
        root = QFileInfo(folder.path()).canonicalFilePath();
        writeFile(root + "/a.cpp", "int alpha;\nalpha = 1; Alpha = alpha;\nbeta\n");
        writeFile(root + "/sub/b.h", "// alpha\r\n");
        writeFile(root + "/sub/deeper/c.h", "x\n\n alphabet alpha\n");
        writeFile(root + "/notes.txt", "alpha\n");  // not in the names asked for
        writeFile(root + "/.git/x.h", "alpha\n");   // version control: passed over
        writeFile(root + "/bin.h", testsupport::raw("alpha\0\1\2"));  // binary
    }

    // Runs a search as the dialog says and waits for its end.
    void run(const QString& text, bool replace = false, bool matchCase = true) {
        // Only the find text, case, scope, folder and file names are set here; the regex box and
        // replace text keep whatever the test set before, and later runs rely on that.
        find::TFindInFilesDialog& d = *files().Dialog();
        d.FindEdit()->setText(text);
        d.MatchCaseBox()->setChecked(matchCase);
        d.FolderButton()->setChecked(true);
        d.FolderEdit()->setText(root);
        d.FileNamesEdit()->setText("*.cpp; *.h");
        files().Start(d, replace);
        QElapsedTimer t;
        t.start();
        // Polls for up to 20 seconds, processing events on each pass so the search can report and
        // finish; a timeout only ends the wait.
        while (files().Search().Running() && t.elapsed() < 20000) {
            QApplication::processEvents();
            QThread::msleep(1);
        }
        // One more pass handles any events still pending once Running() has turned false.
        QApplication::processEvents();
    }
    // Several matches on one line collapse into one entry, because the set keys on file and line
    // only.
    Hits found() {
        Hits hits;
        for (const find::TFileHit& hit : files().Results().Hits())
            hits.emplace(QDir(root).relativeFilePath(hit.file), hit.line);
        return hits;
    }
    find::TFindInFiles& files() { return *commands.FindInFiles(); }

    QTemporaryDir folder;
    QString root;
    FakeMainWindow window;
    settings::TSettings settings;
    ui::TActionRegistry registry;
    documents::TDocumentTabs tabs{&window, &settings};
    // Members are built in declaration order, so registry, tabs, window and settings exist before
    // commands takes them.
    find::TFindCommands commands{documents::TFeatureContext{registry, tabs, window, settings},
                                 nullptr};
};

}  // namespace

TEST_F(FindInFiles, FindsWhatGrepFindsAndOpensAtTheMatch) {
    run("alpha");
    const Hits expected = {{"a.cpp", 1}, {"a.cpp", 2}, {"sub/b.h", 1}, {"sub/deeper/c.h", 3}};
    EXPECT_EQ(found(), expected);

    // grep over the same files gives the same lines (binary files aside).
    QProcess grep;
    grep.setWorkingDirectory(root);
    grep.start("grep", {"-rn", "--include=*.cpp", "--include=*.h", "--exclude-dir=.git",
                        "--binary-files=without-match", "alpha", "."});
    ASSERT_TRUE(grep.waitForFinished());
    Hits grepped;
    for (const QByteArray& line : grep.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        // A grep line such as "./a.cpp:2:alpha = 1; ..." splits into path, line number and text.
        // mid(2) drops the leading "./", and only the first two parts are used, so colons in the
        // text do no harm. The trailing empty line has fewer than three parts and is skipped.
        if (parts.size() >= 3) grepped.emplace(QString(parts[0]).mid(2), parts[1].toInt());
    }
    EXPECT_EQ(found(), grepped);

    const find::TFileHit& second = files().Results().Hit(1);
    EXPECT_EQ(second.text, "alpha = 1; Alpha = alpha;");
    // With case matched, "Alpha" at column 11 is skipped, so the spans are the first word (start
    // 0, length 5) and the last one at column 19.
    EXPECT_EQ(second.spans, (QList<QPair<int, int>>{{0, 5}, {19, 5}})) << "every match marked";
    EXPECT_EQ(files().Results().Hit(2).text, "// alpha") << "no CR shown";
    EXPECT_FALSE(files().Pane()->isHidden());

    files().OpenHit(1);
    documents::eSyntaxMemo* memo = tabs.CurrentMemo();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->FileName, root + "/a.cpp");
    EXPECT_EQ(memo->SelectionStart(), 11);
    EXPECT_EQ(memo->SelectedText(), "alpha");

    run("ALPHA", false, false);
    EXPECT_EQ(found().size(), 4u) << "case folded";
    run("alpha\\b");
    EXPECT_TRUE(found().empty()) << "a plain text is no pattern";
    files().Dialog()->RegexBox()->setChecked(true);
    // As a pattern, \b still matches on every expected line: "alpha;" ends a word, and c.h has a
    // standalone "alpha" after "alphabet".
    run("alpha\\b");
    EXPECT_EQ(found(), expected);
}

TEST_F(FindInFiles, ReplaceShowsEveryChangeThenWritesFilesAndOpenDocuments) {
    ASSERT_TRUE(tabs.OpenDocument(root + "/a.cpp"));
    documents::eSyntaxMemo* memo = tabs.CurrentMemo();
    memo->SelectRange(0, 0);
    memo->insert("// alpha\n");  // searched as it stands, not as saved
    find::TFindInFilesDialog& d = *files().Dialog();
    d.ReplaceEdit()->setText("\\2<\\1>");
    d.RegexBox()->setChecked(true);
    int previewed = 0;
    testsupport::dialogs().expect([&](QDialog& preview) {
        auto* list = preview.findChild<QTreeWidget*>("Changes");
        previewed = list ? list->topLevelItemCount() : -1;
        return QDialog::Rejected;
    });
    run("(al)(pha)", true);
    // Five lines change. Three are in the open a.cpp buffer: the inserted line, "int alpha;" and
    // the line holding two matches. The other two are in b.h and c.h.
    EXPECT_EQ(previewed, 5) << "every line that changes";
    EXPECT_EQ(readFile(root + "/sub/b.h"), "// alpha\r\n") << "Cancel changes nothing";

    testsupport::dialogs().expect([](QDialog&) { return QDialog::Accepted; });
    run("(al)(pha)", true);
    // The groups swap: (al)(pha) with \2<\1> gives "pha<al>", and the CRLF line ending is kept.
    EXPECT_EQ(readFile(root + "/sub/b.h"), "// pha<al>\r\n");
    EXPECT_EQ(readFile(root + "/sub/deeper/c.h"), "x\n\n pha<al>bet pha<al>\n");
    EXPECT_EQ(readFile(root + "/a.cpp"), "int alpha;\nalpha = 1; Alpha = alpha;\nbeta\n")
        << "the open document's file is left to its document";
    EXPECT_EQ(memo->text(), "// pha<al>\nint pha<al>;\npha<al> = 1; Alpha = pha<al>;\nbeta\n");
    // Seven replacements: four in the buffer ("Alpha" is left as case is matched), one in b.h and
    // two in c.h.
    EXPECT_EQ(window.statusMessage, "Replaced 7 occurrences.");
    memo->Undo();
    EXPECT_EQ(memo->text(), "// alpha\nint alpha;\nalpha = 1; Alpha = alpha;\nbeta\n")
        << "one undo step";
    EXPECT_TRUE(window.errors.isEmpty());
}

TEST_F(FindInFiles, OpenDocumentsAndStop) {
    ASSERT_TRUE(tabs.OpenDocument(root + "/notes.txt"));
    tabs.NewDocument();
    tabs.CurrentMemo()->setText("alpha beta\nalpha");
    find::TFindInFilesDialog& d = *files().Dialog();
    d.OpenDocumentsButton()->setChecked(true);
    d.FindEdit()->setText("alpha");
    files().Start(d, false);
    QElapsedTimer t;
    t.start();
    while (files().Search().Running() && t.elapsed() < 20000) QApplication::processEvents();
    // Open documents are searched whatever the file names say: notes.txt gives one line and the
    // unsaved tab gives two, so there are three rows.
    EXPECT_EQ(files().Results().rowCount(), 3);

    // Stop ends a search at once and keeps what was found.
    for (int i = 0; i < 3000; ++i) writeFile(QString("%1/many/%2.h").arg(root).arg(i), "alpha\n");
    d.FolderButton()->setChecked(true);
    d.FolderEdit()->setText(root);
    files().Start(d, false);
    files().StopSearch();
    QApplication::processEvents();
    EXPECT_FALSE(files().Search().Running());
    EXPECT_FALSE(files().StopButton()->isEnabled());
    // If the search still finished first, every line is listed: 3000 new files plus the four
    // original hit lines makes 3004 rows.
    EXPECT_TRUE(files().ProgressLabel()->text().startsWith("Stopped") ||
                files().Results().rowCount() == 3004);
}
