#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/todo/TodoPane.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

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
    ASSERT_EQ(registry.ItemsOf(ui::Place::BelowDocuments).size(), 1);
    EXPECT_FALSE(pane.Pane()->isVisibleTo(nullptr)) << "no document, no pane";

    tabs.New1Click();
    documents::eSyntaxMemo* first = tabs.CurrentMemo();
    first->TodoList() = {{"Check the links", false}, {"Write the summary", false}};
    tabs.New1Click();
    EXPECT_TRUE(shown(view).isEmpty());
    for (const char* text : {"first", "", "second"})
        view.addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
    EXPECT_EQ(notes(tabs.CurrentMemo()), QStringList({"second", "first"}))
        << "kept in reverse, without empty entries";

    tabs.ActivateDocument(0);
    EXPECT_EQ(shown(view), QStringList({"Write the summary", "Check the links"}));
    view.topLevelItem(0)->setText(0, "Write the abstract");
    EXPECT_EQ(notes(first), QStringList({"Check the links", "Write the abstract"}));
    EXPECT_FALSE(pane.Pane()->isHidden());

    tabs.FreeAll();
    EXPECT_TRUE(shown(view).isEmpty());
    EXPECT_TRUE(pane.Pane()->isHidden());
}
