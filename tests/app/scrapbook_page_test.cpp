#include "app/TForm1.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "documents/eSyntaxMemo.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace testsupport;

using testsupport::captions;

namespace {

// Delivers a key as the window system does: the focus widget may claim it first.
void press(QWidget* target, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent override(QEvent::ShortcutOverride, key, mods);
    QApplication::sendEvent(target, &override);
    if (!override.isAccepted()) {
        const QKeySequence sequence(QKeyCombination(mods, Qt::Key(key)));
        // Only actions added to the window itself are searched, so a shortcut that lives only on a
        // menu item would not fire here.
        for (QAction* action : target->window()->actions())
            if (action->shortcut() == sequence && action->isEnabled()) {
                action->trigger();
                return;
            }
    }
    // Reached when the widget claimed the key or no enabled window action matched, so the widget
    // handles it as ordinary input.
    QKeyEvent event(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &event);
}

}  // namespace

TEST(ScrapbookAndTodo, CtrlTInADocumentTogglesTheTodoListAndMovesNoLine) {
    const QString a = writeFile(home() + "a.txt", "one\ntwo\n");
    TestApp program({a});
    app::TForm1& form = program.form;
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    // The caret goes to the second line, so a Ctrl+T that swapped lines would change the bytes
    // checked below.
    memo->SendScintilla(QsciScintilla::SCI_GOTOLINE, 1ul);
    QWidget* pane = form.findChild<QWidget*>("pnlTodoList");
    press(memo, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(memo->Bytes(), "one\ntwo\n");
    EXPECT_TRUE(action(form, "ToDoListAction")->isChecked());
    // isVisibleTo checks against the form, so this holds even though the form is never shown on
    // screen.
    EXPECT_TRUE(pane->isVisibleTo(&form));
    press(memo, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(action(form, "ToDoListAction")->isChecked());
    EXPECT_FALSE(pane->isVisibleTo(&form));
    EXPECT_EQ(memo->Bytes(), "one\ntwo\n");
}

TEST(ScrapbookAndTodo, MenusOfferTheScrapbookAndTodoCommands) {
    TestApp program;
    app::TForm1& form = program.form;
    const QStringList edit = captions(part<QMenu>(form, "Edit1")->actions());
    // The three entries right after Select All must be a separator and then the two scrapbook
    // commands, in that order.
    EXPECT_EQ(edit.mid(edit.indexOf("Se&lect All") + 1, 3),
              QStringList({"-", "Cop&y to Scrapbook", "Paste Fro&m Scrapbook"}));
    EXPECT_TRUE(captions(part<QMenu>(form, "View1")->actions()).contains("T&odo List"));
    const QStringList popup = captions(part<QMenu>(form, "DocPopup")->actions());
    EXPECT_TRUE(popup.contains("Cop&y to Scrapbook"));
    EXPECT_TRUE(popup.contains("Paste Fro&m Scrapbook"));
    EXPECT_TRUE(popup.contains("&View Todo List"));

    // The scrapbook page stands on the organizer's scrapbook tab.
    auto* page = form.findChild<QWidget*>("pageScrapBook");
    ASSERT_TRUE(page);
    auto* tree = page->findChild<QTreeWidget*>("SBTreeView");
    ASSERT_TRUE(tree);
    // The root item must be captioned ScrapBooks.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "ScrapBooks");
    EXPECT_TRUE(page->findChild<QWidget*>("SBTextView"));
}
