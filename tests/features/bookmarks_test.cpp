/*
 * Tests the bookmark commands and the go-to-line dialog through registered actions on a hosted
 * editor. The fixture opens a document of numbered lines and reads the bookmarks popup as it would
 * appear. It also queues scripted answers for the modal go-to-line dialog through dialogs().
 * Message boxes are expected with expectMessage before the action that raises them, and each test
 * then checks the caret line and bookmark state.
 */
#include "common/FakeMainWindow.h"
#include "common/FeatureHost.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/bookmarks/BookmarkCommands.h"
#include "features/bookmarks/GotoLineDlg.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using testsupport::dialogs;
using testsupport::expectMessage;

namespace {

class Bookmarks : public ::testing::Test, protected FeatureHost {
protected:
    documents::eSyntaxMemo* open(int lines) {
        tabs.NewDocument();
        documents::eSyntaxMemo* memo = tabs.CurrentMemo();
        QStringList text;
        for (int i = 1; i <= lines; ++i) text << QStringLiteral("line %1").arg(i);
        memo->setText(text.join('\n'));
        return memo;
    }
    QStringList listed() {
        QMenu* popup = commands.BookmarksPopup();
        // Emitting aboutToShow lets the popup update its items before they are read; only visible
        // items are listed.
        emit popup->aboutToShow();
        QStringList shown;
        for (QAction* item : popup->actions())
            if (item->isVisible()) shown << item->text();
        return shown;
    }
    bool jumpToEnabled() const {
        return action("GotoBookMarkAction")->isEnabled() &&
               commands.BookmarksPopup()->menuAction()->isEnabled();
    }
    // Answers the go-to-line dialog by typing into its field key by key, as the field's
    // own checks see them, then with a result.
    void answerGotoLine(const QString& typed, int result, int openedOn) {
        // The answer is queued and runs when the dialog opens modally; its return value becomes
        // the dialog's result.
        dialogs().expect([=](QDialog& d) {
            auto& dialog = dynamic_cast<bookmarks::TGotoLineNoDlg&>(d);
            EXPECT_EQ(dialog.windowTitle(), "Goto Line Number");
            EXPECT_EQ(dialog.SpinEdit1()->value(), openedOn) << "opens on the caret's line";
            QLineEdit* field = dialog.SpinEdit1()->findChild<QLineEdit*>();
            // Selecting everything first makes the typed keys replace the current value. For an
            // empty answer, Delete clears it instead.
            field->selectAll();
            if (typed.isEmpty()) {
                QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
                QApplication::sendEvent(field, &del);
            }
            for (const QChar c : typed) {
                // The key code is derived from the digit, e.g. '5' gives Qt::Key_0 + 5, which is
                // Qt::Key_5; only digits map this way.
                QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, c);
                QApplication::sendEvent(field, &key);
            }
            EXPECT_EQ(field->text(), typed);
            return result;
        });
    }

    // Declared in the derived class, so it is built after the FeatureHost base whose context() it
    // takes.
    bookmarks::TBookmarkCommands commands{context(), nullptr};
};

}  // namespace

TEST_F(Bookmarks, JumpToListsTheSetOnesAndGoesThere) {
    // With no document open, both the add command and the bookmarks menu are disabled.
    EXPECT_FALSE(action("AddBookmarkAction")->isEnabled());
    EXPECT_FALSE(commands.BookMarksMenuItem()->menuAction()->isEnabled());
    documents::eSyntaxMemo* memo = open(12);
    EXPECT_TRUE(action("AddBookmarkAction")->isEnabled());
    EXPECT_TRUE(commands.BookMarksMenuItem()->menuAction()->isEnabled());
    EXPECT_FALSE(jumpToEnabled()) << "no bookmark yet";
    // The popup always holds ten items, whether set or not; only the set ones become visible.
    ASSERT_EQ(commands.BookmarksPopup()->actions().size(), 10);
    EXPECT_EQ(commands.BookmarksPopup()->actions()[3]->objectName(), "Bookmark31");

    memo->CaretToLine(2);
    action("AddBookmarkAction")->trigger();
    EXPECT_TRUE(jumpToEnabled());
    memo->SetBookmark(3, 9, 1);
    EXPECT_EQ(listed(), QStringList({"Bookmark &0", "Bookmark &3"}));

    commands.BookmarksPopup()->actions()[3]->trigger();
    EXPECT_EQ(memo->CaretLine(), 9);
    commands.GotoBookmark0(memo);  // not a menu item: nothing
    EXPECT_EQ(memo->CaretLine(), 9);
    action("GotoBookmarkKey0")->trigger();
    EXPECT_EQ(memo->CaretLine(), 2);

    // Toggling removes; the next toggle there takes the lowest free number again.
    action("AddBookmarkAction")->trigger();
    EXPECT_EQ(listed(), QStringList({"Bookmark &3"}));
    memo->CaretToLine(5);
    action("SetBookmarkKey7")->trigger();
    EXPECT_EQ(memo->BookmarkLine(7), 5);
    action("AddBookmarkAction")->trigger();
    EXPECT_FALSE(memo->IsBookmarkSet(7)) << "the line's own bookmark goes";
    action("AddBookmarkAction")->trigger();
    EXPECT_EQ(memo->BookmarkLine(0), 5);

    open(1);
    EXPECT_FALSE(jumpToEnabled()) << "follows the current document";
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(Bookmarks, AllTenInUse) {
    documents::eSyntaxMemo* memo = open(11);
    for (int line = 1; line <= 10; ++line) {
        memo->CaretToLine(line);
        action("AddBookmarkAction")->trigger();
    }
    EXPECT_EQ(listed().size(), 10);
    memo->CaretToLine(11);
    // Queued before the trigger, since the message box opens while the action runs.
    expectMessage("Information", "All bookmarks are in use");
    action("AddBookmarkAction")->trigger();
    EXPECT_EQ(memo->GetLineMarks(11), 0);
}

TEST_F(Bookmarks, GotoLine) {
    documents::eSyntaxMemo* memo = open(20);
    struct Case {
        QString typed;
        int result;
        int expectedLine;  // 0: the caret stays on line 7
    };
    const Case cases[] = {
        {"12", QDialog::Accepted, 12},  {"0", QDialog::Accepted, 1},
        {"500", QDialog::Accepted, 20},  // typed past the end: the last line
        {"100", QDialog::Accepted, 20},  // three digits in a two-digit document
        {"3", QDialog::Rejected, 0},     // Cancel, Escape or the title bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        memo->SelectRange(int(memo->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 6)) + 2, 1);
        answerGotoLine(c.typed, c.result, 7);
        action("GotoLineAction")->trigger();
        EXPECT_EQ(memo->CaretLine(), c.expectedLine ? c.expectedLine : 7);
        if (c.expectedLine) {
            // An accepted jump lands at column 1 and leaves no selection.
            EXPECT_EQ(memo->CaretColumn(), 1);
            EXPECT_EQ(memo->SelectionStart(), memo->SelectionEnd());
        }
    }
    // Every queued answer must have been used by an opened dialog.
    EXPECT_EQ(dialogs().pendingCount(), 0u);

    // An empty field that is accepted raises an error box and leaves the caret in place.
    answerGotoLine("", QDialog::Accepted, 7);
    expectMessage("Scrivlet Error", "'' is not a valid integer value");
    action("GotoLineAction")->trigger();
    EXPECT_EQ(memo->CaretLine(), 7) << "the caret does not move";
    answerGotoLine("", QDialog::Rejected, 7);
    action("GotoLineAction")->trigger();  // cancelled: nothing to complain about
}

TEST_F(Bookmarks, GotoLineDialogKeys) {
    bookmarks::TGotoLineNoDlg dialog(nullptr);
    dialog.Limit = 30;
    dialog.LineNo = 4;
    dialogs().expect([](QDialog& d) {
        auto& dlg = dynamic_cast<bookmarks::TGotoLineNoDlg&>(d);
        EXPECT_TRUE(dlg.OKBtn()->isDefault());
        QLineEdit* field = dlg.SpinEdit1()->findChild<QLineEdit*>();
        // setText bypasses the key-by-key checks used above.
        field->setText("25");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        return dlg.result();
    });
    // Return in the field presses the default OK button, so the dialog is accepted and LineNo
    // takes the typed 25.
    EXPECT_EQ(dialog.ShowModal(), QDialog::Accepted) << "Enter in the field is OK";
    EXPECT_EQ(dialog.LineNo, 25);
}
