/*
 * Drives the main window through a TestApp fixture, using files written under home(), and checks
 * status bar text, menu and tool bar order, per-document view toggles, the clipboard, printing,
 * preview and mail, Customize, and settings kept across restarts. Each test builds its own
 * TestApp. Tests about persistence close the window inside an inner scope, so its settings reach
 * the registry file before a second TestApp reads them. Dialogs and message boxes are answered by
 * handlers queued with dialogs().expect, expectMessage or expectError before the action that opens
 * them. The shell is a RecordingShell whose calls list lets tests count hand-overs.
 */
#include "app/StatusPanels.h"
#include "app/TForm1.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/eSyntaxMemo.h"
#include "filetypes/Associations.h"
#include "filetypes/FileAssoc.h"
#include "platform/Shell.h"
#include "settings/eRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include "editor/FindDialog.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Collects the caret line, caret column and mode panels; panel 3, the message panel, is read on
// its own by the tests that set a message.
QStringList statusTexts(const app::TForm1& form) {
    return {part<app::TStatusPanels>(form, "StatusBar1")->PanelText(0),
            part<app::TStatusPanels>(form, "StatusBar1")->PanelText(1),
            part<app::TStatusPanels>(form, "StatusBar1")->PanelText(2)};
}

// Delivers a key as the window system does, shortcuts first.
void pressShortcut(QWidget* target, int key, Qt::KeyboardModifiers mods) {
    // A ShortcutOverride that the target accepts means the widget wants the key itself, as the
    // editor does for Ctrl+A, so the window actions are skipped and only the plain key press
    // follows.
    QKeyEvent override(QEvent::ShortcutOverride, key, mods);
    QApplication::sendEvent(target, &override);
    if (!override.isAccepted()) {
        QKeySequence sequence(QKeyCombination(mods, Qt::Key(key)));
        // Only the window's own actions are searched; the first enabled one whose shortcut equals
        // the pressed combination is triggered and no key press is sent. If none matches, the key
        // falls through to the widget.
        for (QAction* action : target->window()->actions())
            if (action->shortcut() == sequence && action->isEnabled()) {
                action->trigger();
                return;
            }
    }
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
}

}  // namespace

TEST(MainWindow, WithoutADocumentTheStatusBarIsBlankAndTheTodoPaneHidden) {
    TestApp formProgram;
    app::TForm1& form = formProgram.form;
    // With no document the panels keep only their labels: line and position are empty and the mode
    // panel is a single space.
    EXPECT_EQ(statusTexts(form), QStringList({"Line ", "Pos: ", " "}));
    EXPECT_FALSE(form.findChild<QWidget*>("pnlTodoList")->isVisibleTo(&form));
    EXPECT_FALSE(part<QLabel>(form, "DragImage")->isVisibleTo(&form));
    EXPECT_EQ(part<QTabWidget>(form, "PageControl1")->count(),
              3);  // explorer, workspaces and scrapbooks
}

TEST(MainWindow, StatusBarFollowsTheCaret) {
    const QString a = writeFile(home() + "a.txt", "one\ntwo\nthree\n");
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    memo->SendScintilla(QsciScintilla::SCI_GOTOPOS, 6ul);
    // The panels are refreshed explicitly before they are read.
    form.UpdateStatusBar();
    EXPECT_EQ(statusTexts(form), QStringList({"Line 2 of 4", "Pos: 3", "Insert"}));
    // Insert switches the editor to overwrite mode, which the third panel must show without
    // another UpdateStatusBar call.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(memo, &insert);  // a key refreshes the status bar
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(2), "Overwrite");
    // The fourth panel holds free text, and an empty message clears it.
    form.SetStatusMessage("Auto-saving...");
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(3), "Auto-saving...");
    form.SetStatusMessage("");
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(3), "");
}

TEST(MainWindow, CtrlASelectsAllInAnEditorAndSavesAsElsewhere) {
    const QString a = writeFile(home() + "a.txt", "select me");
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    // The editor accepts the shortcut override for Ctrl+A, so it selects all instead of triggering
    // the window action bound to the same keys.
    pressShortcut(memo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(memo->SelectedText(), "select me");

    // The check in the handler is what proves Save As ran; rejecting the dialog leaves the file
    // untouched.
    dialogs().expect([](QDialog& d) {
        EXPECT_NE(qobject_cast<QFileDialog*>(&d), nullptr) << "Save As runs";
        return int(QDialog::Rejected);
    });
    // The tab bar does not claim Ctrl+A, so pressShortcut finds the window action with that
    // shortcut, FileSaveAsAction as the next test lists, and its file dialog opens.
    pressShortcut(part<QTabWidget>(form, "pcMemo")->tabBar(), Qt::Key_A, Qt::ControlModifier);
}

TEST(MainWindow, MenusAndToolBarInTheirOrder) {
    TestApp formProgram;
    app::TForm1& form = formProgram.form;
    QStringList file;
    // Separators become "-" so the expected list shows where each group of the File menu ends.
    for (QAction* a : part<QMenu>(form, "File1")->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, QStringList({"&New",
                                 "&Open...",
                                 "&Close",
                                 "C&lose All",
                                 "-",
                                 "&Save",
                                 "Save &As...",
                                 "&Revert",
                                 "Recovery Cop&ies...",
                                 "-",
                                 "Reopen with Encodin&g...",
                                 "Save wit&h Encoding...",
                                 "Line &Breaks",
                                 "-",
                                 "Save &Workspace...",
                                 "Open Wor&kspace...",
                                 "-",
                                 "Recent &Files",
                                 "Recent Fol&ders",
                                 "Pre&view",
                                 "&Print...",
                                 "Send as &Email...",
                                 "-",
                                 "E&xit"}));
    QStringList shortcuts;
    // The order pairs each action with its expected shortcut below; at window level Ctrl+A belongs
    // to Save As, not to select all.
    for (QAction* a :
         {action(form, "FileNewAction"), action(form, "FileOpenAction"),
          action(form, "FileCloseAction"), action(form, "CloseAllAction"),
          action(form, "FileSaveAction"), action(form, "FileSaveAsAction"), action(form, "Exit1")})
        shortcuts << a->shortcut().toString();
    EXPECT_EQ(shortcuts, QStringList({"Ctrl+N", "Ctrl+O", "Ctrl+F4", "Ctrl+Shift+F4", "Ctrl+S",
                                      "Ctrl+A", "Alt+F4"}));
    QList<QAction*> bar = part<QToolBar>(form, "ToolBar2")->actions();
    // Separators are dropped so only the order of commands and embedded widgets is compared.
    bar.removeIf([](QAction* a) { return a->isSeparator(); });
    // The search box and the two buttons that stand for no action of the window.
    auto button = [&](const char* name) {
        // Finds the tool bar action whose widget has the given object name, for entries that are
        // widgets rather than window actions; an unknown name yields nullptr, which fails the
        // comparison below.
        for (QAction* a : bar)
            if (part<QToolBar>(form, "ToolBar2")->widgetForAction(a)->objectName() ==
                QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    EXPECT_EQ(bar, QList<QAction*>({action(form, "FileNewAction"),
                                    action(form, "FileOpenAction"),
                                    action(form, "FileSaveAction"),
                                    action(form, "SendEMailAction"),
                                    action(form, "FilePrintAction"),
                                    action(form, "CutAction"),
                                    action(form, "CopyAction"),
                                    action(form, "PasteAction"),
                                    action(form, "LargeIconAction"),
                                    action(form, "SmallIconAction"),
                                    action(form, "ListAction"),
                                    action(form, "ReportAction"),
                                    button("cbFindText"),
                                    button("buttonFindNext"),
                                    action(form, "FindAction"),
                                    action(form, "AddBookmarkAction"),
                                    button("buttonGotoBookMark"),
                                    action(form, "GutterAction"),
                                    action(form, "RMarginAction"),
                                    action(form, "WordWrapAction"),
                                    action(form, "buttonExplorerLeft"),
                                    action(form, "buttonExplorerRight"),
                                    action(form, "PreviewAction")}));
}

TEST(MainWindow, DocumentsGetTheRightMarginSetting) {
    const QString a = writeFile(home() + "a.txt", "a");
    const QString b = writeFile(home() + "b.txt", "b");
    TestApp formProgram({a, b});
    app::TForm1& form = formProgram.form;
    // Both documents, the first opened and the current one, must carry the right margin, at column
    // 80.
    for (int i = 0; i < 2; ++i) {
        form.ActivateDocument(i);
        EXPECT_TRUE(form.CurrentMemo()->Options() & editor::smoShowRMargin);
        EXPECT_EQ(form.CurrentMemo()->RightMargin(), 80);
    }
}

TEST(MainWindow, PlacementAndPaneSurviveARestart) {
    {
        TestApp formProgram;
        app::TForm1& form = formProgram.form;
        // The defaults are checked before anything changes, so the restart below shows that stored
        // values, not defaults, came back.
        EXPECT_EQ(form.Settings().pDefaultFileExt, ".txt") << "first start takes the defaults";
        EXPECT_TRUE(part<QWidget>(form, "panelExplorer")->isVisibleTo(&form));
        // Geometry and the hidden explorer pane are the two things the restart must restore.
        form.setGeometry(40, 30, 600, 400);
        part<QWidget>(form, "panelExplorer")->hide();
        // close() must succeed for the settings to be written; the inner scope then destroys this
        // window before the hive file is read.
        ASSERT_TRUE(form.close());
    }
    const QByteArray hive = readFile(home() + "registry/user.reg");
    EXPECT_TRUE(hive.contains("[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet]"));
    EXPECT_TRUE(hive.contains("\"Version\"=\"Release 2.1.4\""));
    // The last four numbers match the geometry set above as left, top, left plus width and top
    // plus height: 40, 30, 640, 430.
    EXPECT_TRUE(hive.contains("\"WindowPosition\"=\"44,0,1,-1,-1,-1,-1,40,30,640,430\""));
    TestApp againProgram;
    app::TForm1& again = againProgram.form;
    EXPECT_EQ(again.geometry(), QRect(40, 30, 600, 400));
    EXPECT_FALSE(part<QWidget>(again, "panelExplorer")->isVisibleTo(&again));
}

TEST(MainWindow, ASettingsErrorIsReportedAfterStartUp) {
    // A hand-edited hive with a string where an integer belongs.
    writeFile(home() + "registry/user.reg",
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet]\n"
              "\"Version\"=\"Release 2.1.4\"\n"
              "\"startOption\"=dword:00000000\n"
              "\"WindowPosition\"=\"44,0,1,-1,-1,-1,-1,10,10,610,410\"\n"
              "\"OptionStates\"=\"lots\"\n");
    const QString a = writeFile(home() + "a.txt", "a");
    // The message handler is queued before TestApp is built because the error is raised while the
    // window starts; the window must still open the file and stay enabled.
    expectMessage("Scrivlet Error", "Invalid data type for 'OptionStates'");
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    EXPECT_EQ(part<QTabWidget>(form, "pcMemo")->count(), 1)
        << "the command-line files open all the same";
    EXPECT_TRUE(form.isEnabled());
}

TEST(MainWindow, ViewTogglesFollowTheCurrentDocumentAndTheMarginPersists) {
    const QString a = writeFile(home() + "a.txt", "a");
    const QString b = writeFile(home() + "b.txt", "b");
    {
        // With a and b opened, b is current, so the three triggers below change b only.
        TestApp formProgram({a, b});
        app::TForm1& form = formProgram.form;
        documents::eSyntaxMemo* bMemo = form.CurrentMemo();
        // Each trigger turns off an option that is on by default, unchecking the action and
        // clearing the matching flag on the current editor.
        action(form, "WordWrapAction")->trigger();
        action(form, "GutterAction")->trigger();
        action(form, "RMarginAction")->trigger();
        EXPECT_FALSE(bMemo->Options() & editor::smoWordWrap);
        EXPECT_FALSE(bMemo->Options() & editor::smoShowGutter);
        EXPECT_FALSE(bMemo->Options() & editor::smoShowRMargin);
        EXPECT_FALSE(action(form, "WordWrapAction")->isChecked());
        form.ActivateDocument(0);  // the other document keeps its own options
        EXPECT_TRUE(action(form, "WordWrapAction")->isChecked());
        EXPECT_TRUE(action(form, "GutterAction")->isChecked());
        EXPECT_TRUE(action(form, "RMarginAction")->isChecked());
        // Coming back to b restores its own unchecked margin toggle.
        form.ActivateDocument(1);
        EXPECT_FALSE(action(form, "RMarginAction")->isChecked());
    }
    {
        // The toggle at exit is the setting stored for the next run.
        TestApp formProgram({a});
        app::TForm1& form = formProgram.form;
        // Turning the margin off just before close makes that the value stored for the next run.
        action(form, "RMarginAction")->trigger();
        ASSERT_TRUE(form.close());
    }
    TestApp againProgram({a});
    app::TForm1& again = againProgram.form;
    // Both the action and a freshly opened document follow the stored value.
    EXPECT_FALSE(action(again, "RMarginAction")->isChecked());
    EXPECT_FALSE(again.CurrentMemo()->Options() & editor::smoShowRMargin)
        << "new documents take the stored right-margin option";
}

TEST(MainWindow, ViewTogglesAndCustomizeAreDisabledWithoutADocument) {
    TestApp formProgram;
    app::TForm1& form = formProgram.form;
    // Without a current editor every per-document command is disabled; the object name in the
    // failure message says which one stayed enabled.
    for (QAction* a : {action(form, "GutterAction"), action(form, "RMarginAction"),
                       action(form, "WordWrapAction"), action(form, "ViewOptionsAction"),
                       action(form, "PageSetupAction")})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST(MainWindow, CustomizeRunsFromTheViewMenuAndTheEditorsOwnMenu) {
    const QString a = writeFile(home() + "a.txt", "text");
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    QStringList popup;
    // Separator markers keep the group boundaries of the editor's menu in the comparison.
    for (QAction* action : part<QMenu>(form, "DocPopup")->actions())
        popup << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(popup, QStringList({"&Undo", "Cu&t", "&Copy", "&Paste", "Se&lect All", "-",
                                  "Cop&y to Scrapbook", "Paste Fro&m Scrapbook", "-",
                                  "&Spelling...", "T&hesaurus...", "-", "Customi&ze...",
                                  "Optio&ns...", "-", "&View Todo List"}));
    QStringList view;
    for (QAction* action : part<QMenu>(form, "View1")->actions())
        if (action->isVisible()) view << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(view, QStringList({"G&utter", "&Right Margin", "&Word Wrap", "Explorer on &Left",
                                 "&Show Explorer", "T&odo List", "Check Spelling as You &Type",
                                 "&Ask Before Reloading Changed Files", "-", "&Goto Line...",
                                 "&Bookmarks", "-", "Customi&ze...", "Optio&ns..."}));
    QStringList bar;
    // findChild returns the first tool bar found under the window; its entries are listed by
    // object name.
    for (QAction* action : form.findChild<QToolBar*>()->actions())
        bar << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    const qsizetype gutter = bar.indexOf("GutterAction");
    // ASSERT_GT stops the test before gutter - 1 is used as an index when the gutter action is
    // missing or first.
    ASSERT_GT(gutter, 0) << bar.join(' ').toStdString();
    EXPECT_NE(bar[gutter - 1], "-") << "no separator between the bookmarks and the gutter";

    QWidget* viewport = form.CurrentMemo()->viewport();
    // A mouse context-menu event at (5, 5) on the viewport is what a right click delivers; the
    // window's DocPopup must open for it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &click);
    EXPECT_TRUE(part<QMenu>(form, "DocPopup")->isVisible())
        << "the editor's menu is the window's DocPopup";
    part<QMenu>(form, "DocPopup")->hide();

    // The gutter option and its action are put out of step on purpose, so only a resync after
    // Customize can uncheck the action.
    form.CurrentMemo()->SetOption(editor::smoShowGutter, false);
    action(form, "GutterAction")->setChecked(true);
    dialogs().expect([](QDialog& d) {
        // The title names the document's language, Plain text for a .txt file.
        EXPECT_EQ(d.windowTitle(), "Customize - Plain text");
        return int(QDialog::Accepted);
    });
    action(form, "ViewOptionsAction")->trigger();
    EXPECT_FALSE(action(form, "GutterAction")->isChecked())
        << "the toggles follow the document afterwards";
    // Accepting Customize leaves the code-template store file on disk.
    EXPECT_TRUE(QFileInfo::exists(form.CurrentMemo()->CodeStorage));
}

TEST(MainWindow, DocumentsAreColouredByTheirExtensionAndSaveAsSwitches) {
    const QString a = writeFile(home() + "a.txt", "begin end.");
    TestApp formProgram;
    app::TForm1& form = formProgram.form;
    // The association is added before the file opens, so a.txt stays Plain text and only the later
    // Save As to .pas can switch the colouring.
    form.FileTypes()->Associations().Add({".pas (PASCAL)", ".pas", "Pascal"});
    ASSERT_TRUE(form.OpenDocument(a));
    EXPECT_EQ(form.CurrentMemo()->Highlighter()->language(), QString("Plain text"));
    dialogs().expect([&](QDialog& d) {
        // The handler picks the new name; Save As then renames the document and the highlighter
        // follows the new extension.
        static_cast<QFileDialog&>(d).selectFile(home() + "a.pas");
        return int(QDialog::Accepted);
    });
    action(form, "FileSaveAsAction")->trigger();
    EXPECT_EQ(form.CurrentMemo()->FileName, home() + "a.pas");
    EXPECT_EQ(form.CurrentMemo()->Highlighter()->language(), QString("Pascal"));
}

TEST(MainWindow, ClipboardCommandsFollowSelectionAndClipboard) {
    const QString a = writeFile(home() + "a.txt", "one two");
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    // The clipboard is emptied first so Paste starts disabled whatever an earlier test left there.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(action(form, "CutAction")->isEnabled());
    EXPECT_FALSE(action(form, "PasteAction")->isEnabled());
    // Selecting "one" enables Cut and Copy; the cut leaves " two" and fills the clipboard, which
    // enables Paste.
    memo->SelectRange(0, 3);
    EXPECT_TRUE(action(form, "CutAction")->isEnabled());
    EXPECT_TRUE(action(form, "CopyAction")->isEnabled());
    action(form, "CutAction")->trigger();
    EXPECT_EQ(memo->Bytes(), " two");
    EXPECT_TRUE(action(form, "PasteAction")->isEnabled());
    EXPECT_FALSE(action(form, "CutAction")->isEnabled()) << "nothing selected after the cut";
    // Pasting at the caret, now at 0, restores "one two"; one Undo removes only the paste.
    action(form, "PasteAction")->trigger();
    EXPECT_EQ(memo->Bytes(), "one two");
    EXPECT_TRUE(action(form, "UndoAction")->isEnabled());
    action(form, "UndoAction")->trigger();
    EXPECT_EQ(memo->Bytes(), " two");
}

TEST(MainWindow, TextFromAWebPagePastesAsLines) {
    const QString a = writeFile(home() + "a.txt", "end");
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    // setMimeData hands ownership of the object to the clipboard, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setHtml("<p>first</p><p>second</p>");
    mime->setText("first\nsecond");
    QApplication::clipboard()->setMimeData(mime);
    // The plain text is pasted with a line break after it: "first\nsecond" before "end" gives
    // "first\nsecond\nend".
    action(form, "PasteAction")->trigger();
    EXPECT_EQ(form.CurrentMemo()->Bytes(), "first\nsecond\nend");

    // Over a selection it takes the selection's place, in one undo step.
    form.CurrentMemo()->SelectRange(0, 5);
    action(form, "PasteAction")->trigger();
    // Replacing "first" (0 to 5) with "first\nsecond\n" gives "first\nsecond\n" followed by the
    // remaining "\nsecond\nend".
    EXPECT_EQ(form.CurrentMemo()->Bytes(), "first\nsecond\n\nsecond\nend");
    action(form, "UndoAction")->trigger();
    EXPECT_EQ(form.CurrentMemo()->Bytes(), "first\nsecond\nend");

    // A web page's empty text inserts nothing.
    auto* empty = new QMimeData;
    empty->setHtml("<p></p>");
    empty->setText("");
    QApplication::clipboard()->setMimeData(empty);
    // A collapsed selection at 0 makes this a plain insert, which must leave the text as it was.
    form.CurrentMemo()->SelectRange(0, 0);
    action(form, "PasteAction")->trigger();
    EXPECT_EQ(form.CurrentMemo()->Bytes(), "first\nsecond\nend");
}

TEST(MainWindow, PrintingLeavesColouringOnEvenAfterCancel) {
    const QString a = writeFile(home() + "a.txt", "print me");
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    // Colouring is turned off first, so the check below shows that the print command turned it on
    // even though the dialog is rejected.
    memo->SetOption(editor::smoSyntaxHighlight, false);
    dialogs().expect([](QDialog&) { return int(QDialog::Rejected); });
    action(form, "FilePrintAction")->trigger();
    EXPECT_TRUE(memo->Options() & editor::smoSyntaxHighlight);

    const QString pdf = home() + "out.pdf";
    // The accepted dialog's printer is sent to a PDF file, so a real print run writes output the
    // test can read.
    dialogs().expect([&](QDialog& d) {
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    action(form, "FilePrintAction")->trigger();
    // A file that starts with the PDF header proves the document was printed, and colouring is
    // still on afterwards.
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_TRUE(memo->Options() & editor::smoSyntaxHighlight);
}

TEST(MainWindow, PreviewAndMailHandTheSavedFileOver) {
    const QString page = writeFile(home() + "page.htm", "<p>x</p>");
    const QString notes = writeFile(home() + "notes.txt", "n");
    TestApp formProgram({notes, page});
    app::TForm1& form = formProgram.form;
    // The width keeps the whole tool bar on screen, so the preview button's visibility depends on
    // the document alone.
    form.resize(1000, 600);  // room for the whole tool bar
    form.show();
    QWidget* button = part<QToolBar>(form, "ToolBar2")->findChild<QWidget*>("tbPreview");
    ASSERT_NE(button, nullptr);
    // page.htm, opened last, is current and Preview is shown for it; switching to notes.txt hides
    // both the action and the button.
    EXPECT_TRUE(action(form, "PreviewAction")->isVisible());
    EXPECT_TRUE(button->isVisible() && button->isEnabled());
    form.ActivateDocument(0);
    QApplication::processEvents();  // the tool bar lays itself out again
    EXPECT_FALSE(action(form, "PreviewAction")->isVisible());
    EXPECT_FALSE(button->isVisible());

    form.ActivateDocument(1);
    // The edit makes the document modified, so Preview must save it before handing it to the
    // shell.
    form.CurrentMemo()->InsertText("edited ");
    // dynamic_cast on a reference throws std::bad_cast if the installed shell is not a
    // RecordingShell, ending the test at once.
    auto& shell = dynamic_cast<platform::RecordingShell&>(platform::Shell::instance());
    action(form, "PreviewAction")->trigger();
    EXPECT_EQ(readFile(page), "edited <p>x</p>") << "saved before the browser sees it";
    action(form, "SendEMailAction")->trigger();
    // Preview asks the shell to open the file URL; Send as Email passes the plain path.
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].what, "open");
    EXPECT_EQ(shell.calls[0].argument, QUrl::fromLocalFile(page).toString());
    EXPECT_EQ(shell.calls[1].what, "mail");
    EXPECT_EQ(shell.calls[1].argument, page);
}

// An unmodified document is handed over as it is: nothing is written, so a file that
// cannot be written is still previewed and no numbered version is pushed out.
TEST(MainWindow, PreviewAndMailWriteOnlyAModifiedDocument) {
    const QString page = writeFile(home() + "docs/page.htm", "<p>x</p>");
    TestApp formProgram({page});
    app::TForm1& form = formProgram.form;
    form.Settings().AutoBackup = true;
    form.Settings().BackupMax = 3;
    auto& shell = dynamic_cast<platform::RecordingShell&>(platform::Shell::instance());
    // Every file of the test with its inode and time: a save replaces the file.
    auto files = [] {
        QStringList list;
        QDirIterator it(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            list << info.filePath() + " " +
                        QString::number(info.lastModified().toMSecsSinceEpoch()) + " " +
                        QString::number(info.size());
        }
        list.sort();
        return list;
    };
    // Two previews and one mail of the unmodified page must leave the listing unchanged yet still
    // reach the shell three times.
    const QStringList before = files();
    action(form, "PreviewAction")->trigger();
    action(form, "PreviewAction")->trigger();
    action(form, "SendEMailAction")->trigger();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(shell.calls.size(), 3u);

    // After an edit, Preview saves first: the file gets the new text, the document is no longer
    // modified and a fourth call is recorded.
    form.CurrentMemo()->InsertText("edited ");
    action(form, "PreviewAction")->trigger();
    EXPECT_EQ(readFile(page), "edited <p>x</p>");
    EXPECT_FALSE(form.CurrentMemo()->Modified());
    EXPECT_EQ(shell.calls.size(), 4u);
}

// Print, Preview and Send as Email say why they failed, and save as Save does.
TEST(MainWindow, OutputCommandsSayWhyTheyFailed) {
    const QString page = writeFile(home() + "page.htm", "<p>x</p>");
    TestApp formProgram({page});
    app::TForm1& form = formProgram.form;
    auto& shell = dynamic_cast<platform::RecordingShell&>(platform::Shell::instance());

    // Each case pairs an output path with the system's reason for refusing it: a path under a
    // plain file fails with Not a directory, and /dev/full opens but fails on write with No space
    // left on device.
    const struct {
        QString pdf, reason;
    } prints[] = {
        {writeFile(home() + "plain", "x") + "/out.pdf", "Not a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& print : prints) {
        SCOPED_TRACE(print.pdf.toStdString());
        dialogs().expect([&](QDialog& d) {
            QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(print.pdf);
            return int(QDialog::Accepted);
        });
        // The error handler is queued before the trigger, since the failure is reported while the
        // action runs.
        expectError("Print failed", "Cannot write " + print.pdf + ": " + print.reason);
        action(form, "FilePrintAction")->trigger();
    }

    // With the shell failing, each command reports its own title with the shell's failure text;
    // both calls are still recorded, as the count below shows.
    shell.result = false;
    shell.failure = "xdg-open is not installed (it comes with the package xdg-utils).";
    expectError("Preview failed: no program opened " + page, shell.failure);
    action(form, "PreviewAction")->trigger();
    shell.failure = "xdg-email is not installed (it comes with the package xdg-utils).";
    expectError("Send as Email failed: no mail program took " + page, shell.failure);
    action(form, "SendEMailAction")->trigger();
    EXPECT_EQ(shell.calls.size(), 2u);

    // An untitled page whose Save As fails is not handed over, and says why.
    shell.result = true;
    form.Settings().pDefaultFileExt = ".htm";
    // An untitled document must be saved before it is handed over, so each command below runs Save
    // As first.
    action(form, "FileNewAction")->trigger();
    form.CurrentMemo()->InsertText("<p>new</p>");
    // "plain" is the file written by the first print case, so a path under it cannot be created.
    const QString underAFile = home() + "plain/new.htm";
    for (const char* command : {"PreviewAction", "SendEMailAction"}) {
        SCOPED_TRACE(command);
        dialogs().expect([&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(underAFile);
            return int(QDialog::Accepted);
        });
        expectError("Save File command failed",
                    "Cannot create file \"" + underAFile + "\". Not a directory");
        action(form, command)->trigger();
    }
    EXPECT_EQ(shell.calls.size(), 2u) << "nothing handed over";
    EXPECT_TRUE(form.CurrentMemo()->FileName.isEmpty());
}

// Customised entries that cannot be stored would vanish at exit: OK says so, naming the
// files and the reasons.
TEST(MainWindow, CustomizeSaysWhatCouldNotBeStored) {
    const QString a = writeFile(home() + "a.cpp", "int x;");
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    // Folders where the two store files belong, and lists changed in memory: a list
    // nobody changed is never written.
    for (const QString& store : {memo->CodeStorage, memo->AutoRepStorage}) {
        QFile::remove(store);
        ASSERT_TRUE(QDir().mkpath(store));
    }
    // One entry is added to each list so both count as changed and both writes are attempted.
    memo->CodeTemplates().Entries().append({"forx", "a loop", "for (;;) {|}"});
    memo->AutoReplace().Entries().append({"teh", "", "the"});
    dialogs().expect([](QDialog&) { return int(QDialog::Accepted); });
    // The reasons are joined by newlines, the auto-replace store first and the code-template store
    // second.
    expectError("The customised settings could not all be stored",
                "Cannot create file \"" + memo->AutoRepStorage +
                    "\". Not a regular file: a folder\n" + "Cannot create file \"" +
                    memo->CodeStorage + "\". Not a regular file: a folder");
    action(form, "ViewOptionsAction")->trigger();

    // A cancelled dialog changed nothing and says nothing.
    dialogs().expect([](QDialog&) { return int(QDialog::Rejected); });
    action(form, "ViewOptionsAction")->trigger();
    // The folders are removed so they do not outlast the test.
    for (const QString& store : {memo->CodeStorage, memo->AutoRepStorage})
        QDir(store).removeRecursively();
}

// With the settings impossible to write, Exit reports it and still ends the program.
TEST(MainWindow, ExitEndsEvenWhenTheSettingsCannotBeWritten) {
    TestApp formProgram;
    app::TForm1& form = formProgram.form;
    const QString registry = home() + "registry";
    // The registry folder is replaced by a plain file, so the hive inside it can no longer be
    // written.
    ASSERT_TRUE(QDir(registry).removeRecursively());
    writeFile(registry, "in the way");
    dialogs().expect([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Scrivlet Error");
        // Any non-empty text passes; what counts is that a reason is shown and that close still
        // returns true.
        EXPECT_FALSE(static_cast<QMessageBox&>(d).text().isEmpty());
        return int(QMessageBox::Ok);
    });
    EXPECT_TRUE(form.close());
    QFile::remove(registry);
}

// "startOption" 0x2: a new document at start, beside the command-line files.
TEST(MainWindow, StartOptionOpensANewDocument) {
    const QString a = writeFile(home() + "a.txt", "a");
    {
        // A first run closed at once stores the settings, so the key exists before the write
        // below.
        TestApp formProgram;
        ASSERT_TRUE(formProgram.form.close());
    }
    settings::eRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Tavrix\\Scrivlet\\", false));
    registry.WriteInteger("startOption", 0x2);
    registry.CloseKey();
    TestApp formProgram({a});
    app::TForm1& form = formProgram.form;
    // The command-line file comes first and the new untitled document second; the untitled one is
    // current, so its FileName is empty.
    ASSERT_EQ(part<QTabWidget>(form, "pcMemo")->count(), 2);
    EXPECT_EQ(part<QTabWidget>(form, "pcMemo")->tabText(0), "a.txt");
    EXPECT_EQ(part<QTabWidget>(form, "pcMemo")->tabText(1), "~untitled0.txt");
    EXPECT_TRUE(form.CurrentMemo()->FileName.isEmpty());
}

// A new user's files are coloured from the first start; a list the user emptied stays so.
TEST(MainWindow, ANewUserGetsTheUsualAssociations) {
    const QStringList files = {
        writeFile(home() + "x.cpp", "int main() {}\n"), writeFile(home() + "y.html", "<p>x</p>\n"),
        writeFile(home() + "z.sql", "select 1;\n"), writeFile(home() + "w.conf", "[a]\nb=c\n")};
    // Each call starts and ends a whole program run, so the second call sees what was stored in
    // between.
    auto languages = [&] {
        TestApp formProgram(files);
        QStringList list;
        for (documents::eSyntaxMemo* memo : formProgram.form.Documents()->Documents())
            list << memo->Highlighter()->language();
        return list;
    };
    // The four extensions get their usual languages with no associations stored beforehand.
    EXPECT_EQ(languages(), QStringList({"C++", "HTML", "SQL", "Properties"}));

    filetypes::eTAssociations emptied;
    emptied.SaveAssociations();  // as the options dialog stores an emptied list
    // Once a list is stored, even an empty one, the usual associations are not written again, and
    // every file falls back to Plain text.
    EXPECT_FALSE(filetypes::StoreUsualAssociationsOnFirstStart());
    EXPECT_EQ(languages(), QStringList({"Plain text", "Plain text", "Plain text", "Plain text"}));
}

// The status bar follows the current document by itself, whatever moved the caret.
TEST(MainWindow, StatusBarFollowsFindNextUndoAndTheLastClose) {
    const QString a = writeFile(home() + "a.txt", "alpha\nbeta\ngamma\n");
    TestApp program({a});
    app::TForm1& form = program.form;
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    EXPECT_EQ(statusTexts(form), QStringList({"Line 1 of 4", "Pos: 1", "Insert"}));

    memo->ShowFindDialog("gamma");
    memo->FindDialog()->FindNextButton()->click();
    EXPECT_EQ(statusTexts(form), QStringList({"Line 3 of 4", "Pos: 6", "Insert"}))
        << "after Find Next from the dialog";

    memo->InsertText("x\n");
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(0), "Line 4 of 5");
    action(form, "UndoAction")->trigger();
    EXPECT_EQ(part<app::TStatusPanels>(form, "StatusBar1")->PanelText(0), "Line 3 of 4")
        << "after Undo through the action";

    // Answering No discards the edit, so closing the only document leaves the panels blank as at
    // start-up.
    expectMessage("Confirm", "a.txt has changed. Save changes?", QMessageBox::No);
    memo->InsertText("y");
    action(form, "FileCloseAction")->trigger();
    EXPECT_EQ(statusTexts(form), QStringList({"Line ", "Pos: ", " "}))
        << "after closing the last document";
}
