#include "common/FakeMainWindow.h"
#include "common/FeatureHost.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/TodoFile.h"
#include "documents/eSyntaxMemo.h"
#include "features/file/FileDialogs.h"
#include "features/todo/TodoPane.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Texts of the top-level rows in view order, which is the reverse of the memo's order.
QStringList shown(const QTreeWidget& view) {
    QStringList list;
    for (int i = 0; i < view.topLevelItemCount(); ++i) list << view.topLevelItem(i)->text(0);
    return list;
}

QStringList notes(documents::eSyntaxMemo* memo) {
    QStringList list;
    for (const documents::ToDoListItem& item : memo->TodoList()) list << item.Text;
    return list;
}

}  // namespace

TEST(TodoPane, ShowsTheCurrentDocumentsNotesNewestFirstAndWritesEditsBack) {
    FakeMainWindow window;
    settings::TSettings settings;
    settings.TodoListShown = true;
    ui::TActionRegistry registry;
    documents::TDocumentTabs tabs(&window, &settings);
    todo::TTodoPane pane(documents::TFeatureContext{registry, tabs, window, settings}, nullptr);
    QTreeWidget& view = *pane.View();
    // The pane registers exactly one item in the area below the documents.
    ASSERT_EQ(registry.ItemsOf(ui::Place::BelowDocuments).size(), 1);
    EXPECT_FALSE(pane.Pane()->isVisibleTo(nullptr)) << "no document, no pane";

    tabs.NewDocument();
    documents::eSyntaxMemo* first = tabs.CurrentMemo();
    // Set straight on the first memo, which the second NewDocument then leaves behind, so the view
    // starts empty for the untitled second document.
    first->TodoList() = {{"Check the links", false}, {"Write the summary", false}};
    tabs.NewDocument();
    EXPECT_TRUE(shown(view).isEmpty());
    // Rows added to the view reach the current memo reversed and without the empty one: view
    // "first", "", "second" becomes memo "second", "first".
    for (const char* text : {"first", "", "second"})
        view.addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
    EXPECT_EQ(notes(tabs.CurrentMemo()), QStringList({"second", "first"}))
        << "kept in reverse, without empty entries";

    tabs.ActivateDocument(0);
    // Switching back reloads the view from the first memo, reversed.
    EXPECT_EQ(shown(view), QStringList({"Write the summary", "Check the links"}));
    // The top row is the memo's last entry, so the edit lands at memo index 1.
    view.topLevelItem(0)->setText(0, "Write the abstract");
    EXPECT_EQ(notes(first), QStringList({"Check the links", "Write the abstract"}));
    EXPECT_FALSE(pane.Pane()->isHidden());

    tabs.FreeAll();
    EXPECT_TRUE(shown(view).isEmpty());
    EXPECT_TRUE(pane.Pane()->isHidden());
}

namespace {

class TodoCommands : public testing::Test, protected FeatureHost {
protected:
    // Each test gets a docs folder under the test home, and that folder is set as the default
    // folder.
    void SetUp() override {
        QDir().mkpath(testsupport::home() + "docs");
        settings.SetDefaultFolder(testsupport::home() + "docs");
    }
    // Looks in the action registry first, then among the pane's own child actions by object name,
    // which is where CloseTodoList1 is found.
    QAction* action(const char* name) {
        QAction* found = registered(name);
        return found ? found : pane.findChild<QAction*>(QString::fromLatin1(name));
    }
    // Writes a one-line file under the test home and returns its full path.
    QString file(const QString& name) {
        return testsupport::writeFile(testsupport::home() + name, "x\n");
    }
    // Fills the line edit the tree opened for the note being edited and presses Return. The commit
    // arrives through a queued call, so events are processed first. The deferred delete then
    // destroys the finished editor, so the next call finds only the new one. A failed ASSERT here
    // returns only from this helper.
    void type(const QString& text) {
        auto* line = pane.View()->findChild<QLineEdit*>();
        ASSERT_TRUE(line) << "no note is being edited";
        line->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QApplication::processEvents();  // the editor commits through a queued call
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Built from the fixture's context, after the FeatureHost base has been constructed.
    todo::TTodoPane pane{context(), nullptr};
    file::TFileDialogs fileDialogs{tabs, settings};
};

}  // namespace

TEST_F(TodoCommands, CtrlTShowsThePaneOnlyWithADocumentAndTheChoiceIsKept) {
    QAction* toggle = action("ToDoListAction");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // Without a document the toggle is disabled, and triggering it leaves the setting false.
    EXPECT_FALSE(toggle->isEnabled());
    toggle->trigger();
    EXPECT_FALSE(settings.TodoListShown) << "nothing happens without a document";

    tabs.NewDocument();
    EXPECT_TRUE(toggle->isEnabled());
    // The fixture's settings start with the pane off, so a new document alone does not show it.
    EXPECT_TRUE(pane.Pane()->isHidden());
    toggle->trigger();
    EXPECT_TRUE(settings.TodoListShown);
    EXPECT_TRUE(toggle->isChecked());
    // ViewTodoList1 follows the same setting as the Ctrl+T toggle.
    EXPECT_TRUE(action("ViewTodoList1")->isChecked());
    EXPECT_FALSE(pane.Pane()->isHidden());

    tabs.FreeAll();
    EXPECT_TRUE(pane.Pane()->isHidden());
    EXPECT_TRUE(settings.TodoListShown) << "still checked for the next document";
    tabs.NewDocument();
    EXPECT_FALSE(pane.Pane()->isHidden());

    // Closing the pane from its own action clears the stored choice, unlike FreeAll above.
    pane.findChild<QAction*>("CloseTodoList1")->trigger();
    EXPECT_TRUE(pane.Pane()->isHidden());
    EXPECT_FALSE(settings.TodoListShown);
    action("ViewTodoList1")->trigger();
    EXPECT_FALSE(pane.Pane()->isHidden());
}

TEST_F(TodoCommands, InsertDeleteAndRemoveAllWorkOnTheShownNotes) {
    const QString name = file("docs/readme.txt");
    ASSERT_TRUE(tabs.OpenDocument(name));
    QTreeWidget& view = *pane.View();
    // Each insert opens an editor on a new bottom row, so the view keeps insertion order.
    for (const char* text : {"Write the summary", "Check the links", "Ask Ann"}) {
        action("InsertTodoAction")->trigger();
        type(text);
    }
    EXPECT_EQ(shown(view), QStringList({"Write the summary", "Check the links", "Ask Ann"}));
    action("InsertTodoAction")->trigger();
    // The empty note still remains as an empty row at index 3 of the view.
    type("");  // left empty: no note

    view.clearSelection();
    EXPECT_FALSE(action("DeleteTodoAction")->isEnabled());
    EXPECT_TRUE(action("RemoveAllAction")->isEnabled());
    view.topLevelItem(0)->setSelected(true);
    view.topLevelItem(2)->setSelected(true);
    EXPECT_TRUE(action("DeleteTodoAction")->isEnabled());
    // Rows 0 and 2 are removed, leaving row 1 and the empty row 3.
    action("DeleteTodoAction")->trigger();
    EXPECT_EQ(shown(view), QStringList({"Check the links", ""}));

    // On close only the non-empty note is written, in a section named by the document's full path.
    ASSERT_TRUE(tabs.CloseDocument(0));
    EXPECT_EQ(platform::IniFile(testsupport::home() + "todo.ini").ReadSection(name),
              QStringList({"Check the links"}));
    ASSERT_TRUE(tabs.OpenDocument(name));
    EXPECT_EQ(shown(view), QStringList({"Check the links"}));

    // Cancel keeps the list; the second call answers without Cancel and the list is emptied.
    testsupport::expectMessage("Confirm", "Remove all items from Todo list?", QMessageBox::Cancel);
    action("RemoveAllAction")->trigger();
    EXPECT_EQ(view.topLevelItemCount(), 1);
    testsupport::expectMessage("Confirm", "Remove all items from Todo list?");
    action("RemoveAllAction")->trigger();
    EXPECT_EQ(view.topLevelItemCount(), 0);
    EXPECT_FALSE(action("RemoveAllAction")->isEnabled());
    ASSERT_TRUE(tabs.CloseDocument(0));
    EXPECT_FALSE(testsupport::readFile(testsupport::home() + "todo.ini").contains("readme"))
        << "an emptied list leaves no section";
}

TEST_F(TodoCommands, NotesAreStoredInReverseAndUntitledOnesAfterSaveAs) {
    tabs.NewDocument();
    // Rows added to an untitled document are held in its memo until it has a path.
    pane.View()->addTopLevelItem(new QTreeWidgetItem(QStringList{"shown first"}));
    pane.View()->addTopLevelItem(new QTreeWidgetItem(QStringList{"shown second"}));
    const QString name = testsupport::home() + "docs/saved.txt";
    testsupport::dialogs().expect([&](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(name);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(tabs.SaveCurrentAs().Saved());
    // After Save As the section lists the rows reversed, each with the value 0.
    EXPECT_TRUE(testsupport::readFile(testsupport::home() + "todo.ini")
                    .endsWith("]\nshown second=0\nshown first=0\n"));
}

// Each note is in the file as soon as it is added, changed or removed: a crash an instant
// later loses none of them.
TEST_F(TodoCommands, NotesAreStoredTheMomentTheyChange) {
    const QString name = file("docs/readme.txt");
    ASSERT_TRUE(tabs.OpenDocument(name));
    // Reads the document's section afresh from disk on each call.
    auto stored = [&] {
        return platform::IniFile(testsupport::home() + "todo.ini").ReadSection(name);
    };
    action("InsertTodoAction")->trigger();
    // Insert alone only opens an editor; nothing is stored until text is committed.
    EXPECT_TRUE(stored().isEmpty()) << "an empty note is none";
    type("Write the summary");
    EXPECT_EQ(stored(), QStringList({"Write the summary"}));
    action("InsertTodoAction")->trigger();
    type("Check the links");
    // The file keeps the memo's order, newest first.
    EXPECT_EQ(stored(), QStringList({"Check the links", "Write the summary"}));

    // Editing view row 0 rewrites the file's second entry.
    pane.View()->topLevelItem(0)->setText(0, "Write the abstract");
    EXPECT_EQ(stored(), QStringList({"Check the links", "Write the abstract"}));
    pane.View()->clearSelection();
    pane.View()->topLevelItem(1)->setSelected(true);
    action("DeleteTodoAction")->trigger();
    EXPECT_EQ(stored(), QStringList({"Write the abstract"}));
    testsupport::expectMessage("Confirm", "Remove all items from Todo list?");
    action("RemoveAllAction")->trigger();
    EXPECT_FALSE(testsupport::readFile(testsupport::home() + "todo.ini").contains("readme"));
    // Notes are kept apart from the document text, so changing them does not mark the memo
    // modified.
    EXPECT_FALSE(tabs.CurrentMemo()->Modified()) << "the document is untouched";
}
