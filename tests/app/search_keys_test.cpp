/*
 * Tests that search, bookmark, go-to-line and edit keys pressed inside a document reach the
 * window's commands, and that the search toolbar and menus are built. press mirrors the scrapbook
 * test's helper but takes a QKeyCombination. submenu finds a child menu by object name.
 * dialogs().expect installs a handler that answers the next modal dialog in place of the user, so
 * it is set before the key that opens that dialog.
 */
#include "app/TForm1.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "documents/eSyntaxMemo.h"
#include "editor/FindDialog.h"
#include "features/bookmarks/GotoLineDlg.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace testsupport;

using testsupport::captions;

namespace {

// Delivers a key inside the editor as the window system does: the editor may claim it
// first, else the window's shortcut runs.
void press(QWidget* target, QKeyCombination key) {
    // If the editor accepts this override, window shortcuts are skipped and the key goes to it as
    // a KeyPress; the last check of the first test relies on that.
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(target, &override);
    if (!override.isAccepted()) {
        for (QAction* action : target->window()->actions())
            if (action->shortcut() == QKeySequence(key) && action->isEnabled()) {
                action->trigger();
                return;
            }
    }
    QKeyEvent keyPress(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(target, &keyPress);
}

// Returns the submenu of the first action whose menu has this object name, or null; only one level
// is searched.
QMenu* submenu(const QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
        if (auto* m = a->menu<QMenu*>(); m && m->objectName() == QLatin1String(name)) return m;
    return nullptr;
}

}  // namespace

TEST(SearchKeys, ReachTheCommandsFromInsideADocument) {
    TestApp program({writeFile(home() + "a.txt", "ab ab\nab\nthird\n")});
    app::TForm1& form = program.form;
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    ASSERT_NE(memo, nullptr);
    memo->SetLastSearchText("ab");

    // With search text "ab" in "ab ab\nab\n", the first F3 selects offset 0 and the second selects
    // the match at offset 3. Ctrl+F3 then returns to 0, so it searches backward.
    press(memo, Qt::Key_F3);
    EXPECT_EQ(memo->SelectionStart(), 0);
    press(memo, Qt::Key_F3);
    EXPECT_EQ(memo->SelectionStart(), 3);
    press(memo, Qt::CTRL | Qt::Key_F3);
    EXPECT_EQ(memo->SelectionStart(), 0);

    press(memo, Qt::CTRL | Qt::SHIFT | Qt::Key_2);
    EXPECT_EQ(memo->BookmarkLine(2), 1);
    dialogs().expect([](QDialog& d) {
        dynamic_cast<bookmarks::TGotoLineNoDlg&>(d).SpinEdit1()->setValue(3);
        return int(QDialog::Accepted);
    });
    press(memo, Qt::CTRL | Qt::Key_G);
    EXPECT_EQ(memo->CaretLine(), 3);
    press(memo, Qt::CTRL | Qt::Key_2);
    EXPECT_EQ(memo->CaretLine(), 1);

    press(memo, Qt::CTRL | Qt::Key_R);
    // The replace dialog is found by object name under the form, while the find dialog is reached
    // through the memo.
    QDialog* replace = form.findChild<QDialog*>("ReplaceDialog1");
    ASSERT_NE(replace, nullptr);
    EXPECT_TRUE(replace->isVisible());
    replace->hide();
    press(memo, Qt::CTRL | Qt::Key_F);
    ASSERT_NE(memo->FindDialog(), nullptr);
    EXPECT_TRUE(memo->FindDialog()->isVisible());
    memo->FindDialog()->hide();

    // A key the user gives an editor command stays the editor's: no go-to-line dialog.
    memo->standardCommands()
        ->find(QsciCommand::SelectAll)
        ->setAlternateKey(QKeyCombination(Qt::CTRL | Qt::Key_G).toCombined());
    // With the caret at the start and nothing selected, a selection running to the full length can
    // only come from Select All bound to Ctrl+G.
    memo->SelectRange(0, 0);
    press(memo, Qt::CTRL | Qt::Key_G);
    EXPECT_EQ(memo->SelectionEnd(), memo->length()) << "the editor's command ran";
}

TEST(SearchKeys, TheEditKeysReachTheEditCommands) {
    TestApp program({writeFile(home() + "a.txt", "start\n")});
    documents::eSyntaxMemo* memo = program.form.CurrentMemo();
    ASSERT_NE(memo, nullptr);
    for (const QKeyCombination key :
         {Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_V}) {
        // Each of these keys must be declined on override, so the window's own actions handle it
        // rather than the editor's bindings.
        QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
        QApplication::sendEvent(memo, &override);
        EXPECT_FALSE(override.isAccepted()) << QKeySequence(key).toString().toStdString();
    }
    // Text from a web page: Paste gives each of its lines a line break of the document.
    auto* mime = new QMimeData;
    // Both HTML and plain text are offered; the expected bytes show the plain lines pasted with a
    // line break added after the last one too.
    mime->setHtml("<p>one</p><p>two</p>");
    mime->setText("one\ntwo");
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mime);
    memo->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    press(memo, Qt::CTRL | Qt::Key_V);
    EXPECT_EQ(memo->Bytes(), "start\none\ntwo\n");
}

TEST(SearchKeys, ToolBarAndMenus) {
    TestApp program;
    app::TForm1& form = program.form;
    for (const char* name : {"cbFindText", "buttonFindNext", "buttonFind", "buttonGotoBookMark"})
        EXPECT_NE(part<QToolBar>(form, "ToolBar2")->findChild<QWidget*>(name), nullptr) << name;
    auto* box = part<QToolBar>(form, "ToolBar2")->findChild<QComboBox*>("cbFindText");
    // The find box has a fixed width of 162.
    EXPECT_EQ(box->width(), 162);
    EXPECT_EQ(box->toolTip(), "Find Text");
    auto* jump = part<QToolBar>(form, "ToolBar2")->findChild<QToolButton*>("buttonGotoBookMark");
    EXPECT_EQ(jump->popupMode(), QToolButton::MenuButtonPopup);
    // With no document open, the bookmark jump button is disabled.
    EXPECT_FALSE(jump->isEnabled());

    const QStringList edit = captions(part<QMenu>(form, "Edit1"));
    for (const char* caption : {"&Find...", "Find &Next", "&Replace..."})
        EXPECT_TRUE(edit.contains(caption)) << caption;
    EXPECT_TRUE(captions(part<QMenu>(form, "View1")).contains("&Goto Line..."));
    QMenu* bookmarksMenu = submenu(part<QMenu>(form, "View1"), "BookMarksMenuItem");
    ASSERT_NE(bookmarksMenu, nullptr);
    EXPECT_EQ(captions(bookmarksMenu), QStringList({"&Add/Toggle", "&Jump To"}));
    EXPECT_FALSE(bookmarksMenu->menuAction()->isEnabled()) << "no document";
}
