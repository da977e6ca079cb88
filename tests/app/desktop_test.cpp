/*
 * GoogleTest cases that drive the main window through TestApp and check what a desktop user sees:
 * the title and tab labels, keys pressed in the editor, menu mnemonics, the keys page of the help,
 * caret places given on the command line, status-bar notes and panel widths, and the explorer's
 * start folder. Each test builds its own TestApp over files written under home() and reaches named
 * child widgets through part<> or findChild. Key presses go through press(), which needs a focus
 * widget, so those tests first call activate() and set the focus on a pane. Dialogs a test expects
 * are answered through dialogs().expect, registered before the press that opens them.
 */
#include "app/StatusPanels.h"
#include "app/TForm1.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "editor/TSyntaxMemo.h"
#include "features/explorer/SystemListView.h"
#include "settings/Settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

// A real key press at the focus: the window's shortcuts and the editor's own keys compete
// as they do on the desktop.
void press(QKeyCombination key) {
    // When nothing has the focus, for example because the window was never made active, the
    // assertion fails the test and returns from this helper only; the calling test then carries
    // on.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
}

// Showing the window is not enough for QApplication::focusWidget to report the editor; making it
// the active window lets the tests' setFocus calls take effect before press() looks up the focus.
void activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
}

// Returns the labels of the document tabs in tab order, as shown, with '&' doubled and a leading
// '*' on modified documents, which is what the tests compare against.
QStringList tabTexts(const app::TForm1& form) {
    QStringList list;
    for (int i = 0; i < part<QTabWidget>(form, "pcMemo")->count(); ++i)
        list << part<QTabWidget>(form, "pcMemo")->tabText(i);
    return list;
}

}  // namespace

TEST(Desktop, TheTitleAndTheTabsNameTheDocumentAndMarkItModified) {
    const QString a = writeFile(home() + "a.txt", "a\n");
    // The '&' and the literal "[*]" in this name test escaping: a tab label doubles the '&' so it
    // is not read as a mnemonic, and the title repeats each "[*]" so that only the final one acts
    // as Qt's modified placeholder.
    const QString b = writeFile(home() + "b & [*].txt", "b\n");
    TestApp program;
    app::TForm1& form = program.form;
    EXPECT_EQ(form.windowTitle(), "Scrivlet");

    form.OpenDocument(a);
    form.OpenDocument(b);
    // The title shows the current (last opened) document: its "[*]" written as "[*][*]", then the
    // trailing placeholder "[*]" before the program's name.
    EXPECT_EQ(form.windowTitle(), QString("b & [*][*].txt[*] \u2014 Scrivlet"));
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_EQ(tabTexts(form), QStringList({"a.txt", "b && [*].txt"}));

    form.CurrentMemo()->insert("typed ");
    EXPECT_TRUE(form.isWindowModified());
    // Typing marks only the edited document: its tab gets a leading '*' while a.txt keeps its
    // plain label.
    EXPECT_EQ(tabTexts(form), QStringList({"a.txt", "*b && [*].txt"}));
    EXPECT_EQ(part<QLabel>(form, "EditFileName")->text(), b);

    form.ActivateDocument(0);
    // The window's modified flag follows the current document, so switching to the untouched a.txt
    // clears it although b's edit is still unsaved.
    EXPECT_EQ(form.windowTitle(), QString("a.txt[*] \u2014 Scrivlet"));
    EXPECT_FALSE(form.isWindowModified());

    form.ActivateDocument(1);
    // Saving b clears both its tab's '*' and the window flag.
    ASSERT_TRUE(form.Documents()->SaveCurrent().Saved());
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_EQ(tabTexts(form), QStringList({"a.txt", "b && [*].txt"}));

    ASSERT_TRUE(form.Documents()->CloseAllDocuments());
    // With no document left, the title falls back to the program's name alone.
    EXPECT_EQ(form.windowTitle(), "Scrivlet");
    EXPECT_FALSE(form.isWindowModified());
}

// The keys of the Linux desktop, pressed in the editor, where the editor component's own
// key map could take them first; the program's own keys keep working.
TEST(Desktop, TheUsualKeysWorkInsideTheEditor) {
    // Three files open with the last one, c.txt at index 2, current; the first case relies on this
    // to step back to index 1.
    TestApp program({writeFile(home() + "a.txt", "a\n"), writeFile(home() + "b.txt", "b\n"),
                     writeFile(home() + "c.txt", "c\n")});
    app::TForm1& form = program.form;
    activate(form);
    documents::TDocumentTabs& documents = *form.Documents();
    auto current = [&] { return documents.CurrentIndex(); };
    form.CurrentMemo()->setFocus();

    struct Case {
        const char* what;
        QKeyCombination key;
        std::function<bool()> done;
    };
    // The cases run in order and each starts from the state the one before left: Ctrl+PgUp steps
    // 2, 1, 0, then wraps to 2, and Ctrl+PgDn wraps from 2 to 0; the edits then happen in a.txt,
    // where 'x' goes in before "a", and undo and redo flip the text between "xa\n" and "a\n";
    // Ctrl+W and Ctrl+F4 each close one document, leaving only c.txt, whose whole text Ctrl+A
    // selects.
    const Case cases[] = {
        {"Ctrl+PgUp: previous tab", Qt::CTRL | Qt::Key_PageUp, [&] { return current() == 1; }},
        {"Ctrl+PgUp again", Qt::CTRL | Qt::Key_PageUp, [&] { return current() == 0; }},
        {"Ctrl+PgUp wraps round", Qt::CTRL | Qt::Key_PageUp, [&] { return current() == 2; }},
        {"Ctrl+PgDn: next tab, round", Qt::CTRL | Qt::Key_PageDown, [&] { return current() == 0; }},
        {"typing", QKeyCombination(Qt::Key_X),
         [&] { return form.CurrentMemo()->text() == "xa\n"; }},
        {"Ctrl+Z", Qt::CTRL | Qt::Key_Z, [&] { return form.CurrentMemo()->text() == "a\n"; }},
        {"Ctrl+Shift+Z: redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z,
         [&] { return form.CurrentMemo()->text() == "xa\n"; }},
        {"Ctrl+Z again", Qt::CTRL | Qt::Key_Z, [&] { return form.CurrentMemo()->text() == "a\n"; }},
        {"Ctrl+Y: redo", Qt::CTRL | Qt::Key_Y,
         [&] { return form.CurrentMemo()->text() == "xa\n"; }},
        {"Ctrl+Z once more", Qt::CTRL | Qt::Key_Z,
         [&] { return form.CurrentMemo()->text() == "a\n"; }},
        {"Ctrl+W: close", Qt::CTRL | Qt::Key_W, [&] { return documents.Count() == 2; }},
        {"Ctrl+F4: close", Qt::CTRL | Qt::Key_F4, [&] { return documents.Count() == 1; }},
        {"Ctrl+A inside the editor selects all", Qt::CTRL | Qt::Key_A,
         [&] { return form.CurrentMemo()->SelectedText() == "c\n"; }},
    };
    // SCOPED_TRACE puts the case's name on any failure inside the loop, since every case checks
    // the same EXPECT line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        press(c.key);
        EXPECT_TRUE(c.done());
    }

    // The expectation is registered before the press because the dialog opens during the key
    // press; rejecting it means Save As writes nothing.
    bool saveAs = false;
    dialogs().expect([&](QDialog& d) {
        saveAs = qobject_cast<QFileDialog*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    EXPECT_TRUE(saveAs) << "Ctrl+Shift+S runs Save As";

    // The one document left is c.txt, unedited, so Ctrl+Q ends without asking anything, and every
    // document is closed.
    press(Qt::CTRL | Qt::Key_Q);
    EXPECT_FALSE(form.isVisible()) << "Ctrl+Q ends the program";
    EXPECT_EQ(documents.Count(), 0);
}

// Checks that Redo sits directly after Undo in the Edit1 menu and that its enabled state follows
// the current document's redo history.
TEST(Desktop, RedoIsInTheEditMenuAndFollowsTheDocument) {
    TestApp program({writeFile(home() + "a.txt", "a\n")});
    app::TForm1& form = program.form;
    QAction* redo = form.findChild<QAction*>("RedoAction");
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(part<QMenu>(form, "Edit1")->actions().contains(redo));
    EXPECT_EQ(
        part<QMenu>(form, "Edit1")->actions().indexOf(redo),
        part<QMenu>(form, "Edit1")->actions().indexOf(form.findChild<QAction*>("UndoAction")) + 1);
    // A freshly opened document has no undo history, so there is nothing to redo yet.
    EXPECT_FALSE(redo->isEnabled());
    form.CurrentMemo()->insert("x");
    form.findChild<QAction*>("UndoAction")->trigger();
    // Insert then Undo leaves one step to redo; running it brings back "xa\n" and uses the step
    // up, which disables Redo again.
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(form.CurrentMemo()->text(), "xa\n");
    EXPECT_FALSE(redo->isEnabled());
}

// F6 and Shift+F6 go round the panes; in the organizer Ctrl+PgDn turns its pages.
TEST(Desktop, F6GoesRoundThePanes) {
    TestApp program({writeFile(home() + "a.txt", "a\n")});
    app::TForm1& form = program.form;
    activate(form);
    form.CurrentMemo()->setFocus();
    QAction* todoList = form.findChild<QAction*>("ToDoListAction");
    // Triggering a checked toggle action would hide the to-do list again, so it is triggered only
    // when it is off.
    if (!todoList->isChecked()) todoList->trigger();
    auto* search = form.findChild<QComboBox*>("cbFindText");
    QWidget* todo = form.findChild<QWidget*>("ListTodoView1");
    ASSERT_TRUE(search && todo && part<QTabWidget>(form, "PageControl1"));
    // A pane counts as focused when the focus widget is the pane itself or any widget inside it.
    auto in = [](QWidget* pane) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == pane || pane->isAncestorOf(focus));
    };
    // Going forward, F6 moves from the editor to the search box, then to the organizer's first
    // page, then to the to-do list and back to the editor; Shift+F6 walks the same ring backwards.
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_TRUE(in(search));
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_TRUE(in(part<QTabWidget>(form, "PageControl1")->widget(0)));
    // With the focus in the organizer, Ctrl+PgDn turns the organizer's page and not the document
    // tabs, which the check on CurrentIndex confirms.
    press(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(part<QTabWidget>(form, "PageControl1")->currentIndex(), 1);
    EXPECT_TRUE(in(part<QTabWidget>(form, "PageControl1")->widget(1)))
        << "the workspaces take the focus";
    EXPECT_EQ(form.Documents()->CurrentIndex(), 0);
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_TRUE(in(todo));
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_TRUE(in(form.CurrentMemo()));
    press(Qt::SHIFT | Qt::Key_F6);
    EXPECT_TRUE(in(todo));
    press(Qt::SHIFT | Qt::Key_F6);
    // Shift+F6 from the to-do list lands anywhere inside the organizer, whichever page is open.
    EXPECT_TRUE(in(part<QTabWidget>(form, "PageControl1")));
}

// Every item of every menu can be reached by its letter, and no two items of one menu
// share it.
TEST(Desktop, EveryMenuItemHasItsOwnMnemonic) {
    TestApp program({writeFile(home() + "a.txt", "a\n")});
    app::TForm1& form = program.form;
    // findChildren finds the menus that are children of the form, and the menu bar's own menus are
    // added as well.
    QList<QMenu*> menus = form.findChildren<QMenu*>();
    for (QAction* a : form.menuBar()->actions())
        if (a->menu()) menus << a->menu();
    // Indexing lets the list grow while it is walked, so submenus at any depth are visited; the
    // contains check keeps a menu from being added twice.
    for (qsizetype i = 0; i < menus.size(); ++i)
        for (QAction* a : menus[i]->actions())
            if (auto* sub = a->menu(); sub && !menus.contains(sub)) menus << sub;
    // The lower bound makes sure the search really reached the menus, since an empty list would
    // pass the fault check trivially.
    ASSERT_GT(menus.size(), 10);
    QStringList faults;
    for (QMenu* menu : menus) {
        // Items that stand for one another (a scrap's or a scrapbook's Delete) come and go
        // as the menu opens.
        emit menu->aboutToShow();
        QSet<QChar> letters;
        for (const QAction* a : menu->actions()) {
            if (a->isSeparator() || a->text().isEmpty()) continue;
            // A mnemonic is an '&' preceded by an even run of '&', because "&&" is a literal
            // ampersand; in "Save && &Close" the match captures 'C', while "b && x" has no match.
            const QRegularExpressionMatch m =
                QRegularExpression("(?:^|[^&])(?:&&)*&([^&])").match(a->text());
            const QString where = menu->objectName() + ": " + a->text();
            // Every item needs a letter, but only visible items claim one, compared without regard
            // to case, so hidden items never clash with shown ones.
            if (!m.hasMatch())
                faults << "no mnemonic: " + where;
            else if (const QChar letter = m.captured(1).at(0).toLower();
                     a->isVisible() && letters.contains(letter))
                faults << "shared mnemonic: " + where;
            else if (a->isVisible())
                letters << letter;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// The keys page of the help lists every key of the window's commands, and no key that
// does nothing.
TEST(Desktop, TheKeysPageListsEveryKeyThatWorks) {
    TestApp program;
    app::TForm1& form = program.form;
    // Every shortcut of every action in the form, in QKeySequence's text form, which must match
    // how the keys page writes it.
    QSet<QString> commands;
    for (const QAction* a : form.findChildren<QAction*>())
        for (const QKeySequence& key : a->shortcuts()) commands << key.toString();
    // Keys of the editor itself and of windows the program opens.
    const QSet<QString> others = {"Ctrl+J", "Esc"};

    QFile page(":/help/keys.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QSet<QString> listed;
    // The first cell of each table row of the page holds the key's text.
    const QRegularExpression row("<tr><td>([^<]*)</td>");
    for (auto it = row.globalMatch(html); it.hasNext();) {
        const QString key = it.next().captured(1);
        // "Ctrl+0 to Ctrl+9"
        const QRegularExpressionMatch range = QRegularExpression("^(.*)0 to \\1(?:9)$").match(key);
        if (range.hasMatch())
            for (int n = 0; n <= 9; ++n) listed << range.captured(1) + QString::number(n);
        else
            listed << key;
    }
    // The difference is taken both ways: every command key must be listed, and a listed key must
    // be a command unless it appears in the others set.
    EXPECT_EQ(QSet<QString>(commands - listed), QSet<QString>()) << "keys missing from the page";
    EXPECT_EQ(QSet<QString>(listed - commands - others), QSet<QString>())
        << "keys on the page that do nothing";
}

TEST(Desktop, EscapeClosesTheHelp) {
    TestApp program;
    app::TForm1& form = program.form;
    form.findChild<QAction*>("Contents1")->trigger();
    QWidget* help = form.findChild<QWidget*>("HelpWindow");
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    // The help window is made active and its browser focused so that Escape reaches the help
    // window and not the main one.
    QApplication::setActiveWindow(help);
    help->findChild<QWidget*>("HelpBrowser")->setFocus();
    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_FALSE(help->isVisible());
}

TEST(Desktop, PlusLineOpensAFileAtThatLine) {
    const QString a = writeFile(home() + "a.txt", "one\ntwo\nthree\n");
    const QString b = writeFile(home() + "b.txt", "1\n2\n3\n4\n");
    // The "+line:column" argument applies to the file that follows it.
    TestApp program({"+2:3", a});
    app::TForm1& form = program.form;
    documents::eSyntaxMemo* memoA = form.CurrentMemo();
    ASSERT_NE(memoA, nullptr);
    EXPECT_EQ(memoA->CaretLine(), 2);
    EXPECT_EQ(memoA->CaretColumn(), 3);

    // Handed over by a second start: the place goes with the file it stands before.
    form.HandOver({"+9", b, "+1:99", a});
    documents::eSyntaxMemo* memoB = form.Documents()->MemoAt(1);
    ASSERT_NE(memoB, nullptr);
    EXPECT_EQ(memoB->CaretLine(), 5) << "past the end: the last line";
    EXPECT_EQ(form.CurrentMemo(), memoA);
    EXPECT_EQ(memoA->CaretLine(), 1);
    EXPECT_EQ(memoA->CaretColumn(), 4) << "past the end of the line: its end";
}

// The note of what loading switched off belongs to its document.
TEST(Desktop, TheWordWrapNoteGoesWithItsDocument) {
    // Lowering the limit to 64 bytes makes the 100-byte file count as too big to wrap, and the
    // limit is shown as 0 MiB in the note.
    editor::TSyntaxMemo::WrapSizeLimit = 64;
    const QString big = writeFile(home() + "big.txt", QByteArray(100, 'x'));
    const QString small = writeFile(home() + "small.txt", "small\n");
    TestApp program({big});
    app::TForm1& form = program.form;
    const QString note = "Word wrap is off for files over 0 MiB";
    // Panel 3 of the status bar holds the note for the current document only: it empties when
    // small.txt is current and returns with big.txt.
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(3), note);
    form.OpenDocument(small);
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(3), "");
    form.ActivateDocument(0);
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(3), note);
    form.ActivateDocument(1);
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(3), "");
    // Any other message stays until its own end.
    form.SetStatusMessage("Auto-save failed");
    // Switching back to big.txt does not put its note over the message that was set.
    form.ActivateDocument(0);
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(3), "Auto-save failed");
}

TEST(Desktop, StatusPanelsFitTheirLongestText) {
    TestApp program;
    app::TForm1& form = program.form;
    form.resize(500, 300);
    form.show();
    // The large caret numbers make the first panels' texts long, and the narrow 500-pixel window
    // puts the panels under pressure; processEvents lets the layout run before the widths are
    // read.
    part<app::TStatusPanels>(form, "StatusBar1")->ShowCaret(143631, 143631, 1048576, true);
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i) {
        auto* panel = part<app::TStatusPanels>(form, "StatusBar1")
                          ->findChild<QLabel*>(QString("StatusPanel%1").arg(i));
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()))
            << panel->text().toStdString();
    }
}

// A new profile starts in the user's home folder, which the explorer shows without the
// hidden files until they are asked for; asked for, they stay shown after a restart.
TEST(Desktop, ANewProfileStartsInTheHomeFolder) {
    // The files are written into the home path Qt reports, which is the folder a new profile must
    // start in.
    const QString desk = QDir::homePath();
    writeFile(desk + "/notes.txt", "n");
    writeFile(desk + "/.secret", "s");
    // Reads the names of the rows under the current view's root, as the explorer shows them.
    auto names = [](explorer::TSystemListView* list) {
        QAbstractItemView* view = list->CurrentView();
        QStringList found;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            found << view->model()->index(row, 0, view->rootIndex()).data().toString();
        return found;
    };
    // Polls for up to five seconds while running the event loop, since the listing can fill in
    // after the folder is set.
    auto waitFor = [&](explorer::TSystemListView* list, const QString& name) {
        QElapsedTimer waited;
        waited.start();
        while (!names(list).contains(name) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return names(list).contains(name);
    };
    {
        TestApp program;
        app::TForm1& form = program.form;
        EXPECT_EQ(form.Settings().pDefaultFolder(), desk + "/");
        auto* list = form.findChild<explorer::TSystemListView*>("SystemListView1");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Folder(), desk);
        ASSERT_TRUE(waitFor(list, "notes.txt"));
        EXPECT_FALSE(names(list).contains(".secret"));
        QAction* showHidden = action(form, "ShowHiddenAction");
        ASSERT_NE(showHidden, nullptr);
        EXPECT_FALSE(showHidden->isChecked());
        showHidden->setChecked(true);
        EXPECT_TRUE(waitFor(list, ".secret"));
        ASSERT_TRUE(form.close());
    }
    TestApp again;
    // The hidden-files choice made in the first run is restored, and the listing shows .secret
    // again.
    EXPECT_TRUE(action(again.form, "ShowHiddenAction")->isChecked());
    auto* list = again.form.findChild<explorer::TSystemListView*>("SystemListView1");
    EXPECT_TRUE(waitFor(list, ".secret"));
}
