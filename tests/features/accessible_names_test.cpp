/*
 * Checks that the application's dialogs give a screen reader usable names, and that its item views
 * answer accessibility queries without Qt warnings. A recursive walker collects every focusable
 * control whose name is blank or repeats its group's title, and the first test runs it over each
 * dialog in a factory table. The second test drives the Go to Line dialog only through accessible
 * interfaces. The last two tests install a message handler that keeps item-view accessibility
 * warnings. They then query a folder tree and a file list with Walk while they load, change style
 * or take keys. The handler and its two globals must be restored after each test.
 */
#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/eSyntaxMemo.h"
#include "editor/CustomizeDialog.h"
#include "editor/FindDialog.h"
#include "features/bookmarks/GotoLineDlg.h"
#include "features/explorer/FileListModel.h"
#include "features/explorer/FolderPicker.h"
#include "features/explorer/SystemListView.h"
#include "features/find/FindInFiles.h"
#include "features/find/ReplaceDialog.h"
#include "features/help/About.h"
#include "features/insert/CharacterMapForm.h"
#include "features/insert/WebCharForm.h"
#include "features/options/BrowseFileTypeDlg.h"
#include "features/options/OptionsDialog.h"
#include "features/spelling/AddictSpell.h"
#include "features/spelling/SpellDialog.h"
#include "features/spelling/SyntaxMemoSpellParser.h"
#include "features/spelling/Thesaurus.h"
#include "features/workspaces/WorkSpaceDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Walks a window as a screen reader does, through its accessible children, and lists each
// control that takes the focus without a name of its own: none at all, or its group's title.
// Item views are not entered (their items are named by their text).
void Unnamed(QAccessibleInterface* node, const QString& group, QStringList& out) {
    // Only direct children are visited here; deeper levels are reached by the recursive call
    // below.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child) continue;
        const QAccessible::Role role = child->role();
        const QString name = child->text(QAccessible::Name);
        const QObject* object = child->object();
        // The id is what a failure prints, e.g. a QLineEdit with object name Edit1 and no name
        // gives "QLineEdit Edit1 ()".
        const QString id =
            QStringLiteral("%1 %2 (%3)")
                .arg(QString::fromLatin1(object ? object->metaObject()->className() : "?"),
                     object ? object->objectName() : QString(), name);
        // A tab widget is named by its tabs.
        const bool tabs = object && object->inherits("QTabWidget");
        // Groups, scroll bars and tab bars may take the focus but carry no value of their own, so
        // they are not required to have a name.
        const bool control = child->state().focusable && !tabs && role != QAccessible::Grouping &&
                             role != QAccessible::ScrollBar && role != QAccessible::PageTabList;
        // Outside a titled group only blank or whitespace names count. Inside one, a control named
        // exactly like the group also counts, e.g. a check box named "Colors" in the group box
        // "Colors".
        if (control && (name.trimmed().isEmpty() || (!group.isEmpty() && name == group))) out << id;
        // These roles are still checked above, but their items, buttons or inner editors are not
        // walked.
        if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table ||
            role == QAccessible::ComboBox || role == QAccessible::SpinBox)
            continue;
        // A grouping hands its own title down, even an empty one. Any other node passes on the
        // title it received, so a control nested in a plain widget inside a group is still
        // compared with that group.
        Unnamed(child, role == QAccessible::Grouping ? name : group, out);
    }
}

QStringList UnnamedControls(QWidget& window) {
    QStringList out;
    // The walk starts with no group title, so top-level controls are checked only for blank names.
    Unnamed(QAccessible::queryAccessibleInterface(&window), QString(), out);
    return out;
}

}  // namespace

// Every control of every dialog is named by its own label, never left without a name nor
// named after the group that holds it.
TEST(AccessibleNames, EveryDialogControlIsNamedByItsOwnLabel) {
    // Declared first, so it outlives every dialog; each dialog is destroyed at the end of its own
    // loop pass.
    QWidget parent;
    FakeMainWindow owner;
    documents::eSyntaxMemo memo(&owner);
    // A misspelt word gives the spell-check dialog something to report.
    memo.setText("Thiss word");
    spelling::TAddictSpell checker;
    spelling::TSpellCheck check(checker, std::make_unique<spelling::TSyntaxMemoSpellParser>(&memo));
    spelling::TThesaurus thesaurus;
    editor::TCustomizeData customize;
    customize.SchemeName = "C++";
    customize.Styles = {{0, "Default", {Qt::black, Qt::white}, {Qt::black, Qt::white}}};
    // The caption only labels a failure message. The factories run one at a time in the loop
    // below, so only one dialog exists at once.
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"Find", [&] { return std::make_unique<editor::TFindDialog>(&parent); }},
        {"Replace", [&] { return std::make_unique<find::TReplaceDialog>(&parent); }},
        {"Go to Line", [&] { return std::make_unique<bookmarks::TGotoLineNoDlg>(&parent); }},
        {"Options", [&] { return std::make_unique<options::TFormOptions>(); }},
        {"Save Workspace", [&] { return std::make_unique<workspaces::TSaveWSDlg>(); }},
        {"About", [&] { return std::make_unique<help::TFormAbout>(&parent); }},
        {"Customize", [&] { return std::make_unique<editor::TCustomizeDialog>(customize); }},
        {"Find in Files", [&] { return std::make_unique<find::TFindInFilesDialog>(&parent); }},
        {"Folder Browser",
         [&] { return std::make_unique<explorer::TFolderPickerDlg>(&parent, QDir::homePath()); }},
        {"File Types", [&] { return std::make_unique<options::TBrowseFileTypeDlg>(&parent); }},
        {"Thesaurus",
         [&] { return std::make_unique<spelling::TThesaurusDialog>(thesaurus, "car", &parent); }},
        {"Spell Check",
         [&] { return std::make_unique<spelling::TSpellDialog>(check, checker, &parent); }},
        {"Spelling Options",
         [&] { return std::make_unique<spelling::TSpellConfigDialog>(checker, &parent); }},
        {"Web Characters", [&] { return std::make_unique<insert::TWebCharForm>(&parent); }},
        {"Character Map", [&] { return std::make_unique<insert::TCharacterMapForm>(&parent); }},
    };
    for (const auto& [caption, make] : dialogs) {
        // The dialog is checked without being shown.
        const std::unique_ptr<QDialog> dialog = make();
        EXPECT_EQ(UnnamedControls(*dialog), QStringList()) << caption;
    }
    // This one is checked through the window that Dialog() returns, not as an entry of the table.
    workspaces::TOpenWSDlg open(&parent);
    EXPECT_EQ(UnnamedControls(open.Dialog()), QStringList()) << "Open Workspace";
}

// A screen reader finds the Go to Line field by its label, types a number into it and
// presses OK, all through the accessible interfaces.
TEST(AccessibleNames, DialogDrivenThroughItsAccessibleInterfaces) {
    QWidget parent;
    bookmarks::TGotoLineNoDlg dialog(&parent);
    dialog.Limit = 100;
    // Shown so that pressing OK can hide it, which the loop below waits for.
    dialog.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    QAccessibleInterface* field = nullptr;
    QAccessibleInterface* ok = nullptr;
    // The search is depth-first. The field is the first editable node that has an editable-text
    // interface. The OK button is the last button named exactly "OK", since later matches
    // overwrite earlier ones.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child) continue;
            const bool editable =
                child->role() == QAccessible::EditableText || child->role() == QAccessible::SpinBox;
            if (!field && editable && child->editableTextInterface()) field = child;
            if (child->role() == QAccessible::Button && child->text(QAccessible::Name) == "OK")
                ok = child;
            walk(child);
        }
    };
    walk(window);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(ok, nullptr);
    // The field must be findable by a name, not only by its role.
    EXPECT_FALSE(field->text(QAccessible::Name).isEmpty());
    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);
    // Replaces the whole current contents, from 0 to the character count, with "12". The read-back
    // below confirms the edit reached the field.
    field->editableTextInterface()->replaceText(0, text->characterCount(), "12");
    EXPECT_EQ(text->text(0, text->characterCount()), "12");
    // Pressing goes through the action interface, as a screen reader would, and not through a
    // mouse event.
    ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const QDeadlineTimer deadline(2000);  // the press is animated
    while (dialog.isVisible() && !deadline.hasExpired()) QApplication::processEvents();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

namespace {

// When this is null, warnings are not collected; the tests point it at a local list only while
// their handler is installed.
QStringList* itemViewWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void KeepItemViewWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Only messages about the accessible tree or table, or an invalid tree, are kept. Every
    // message, kept or not, still goes on to the previous handler.
    if (itemViewWarnings && (text.contains("QAccessibleTree") || text.contains("invalid tree") ||
                             text.contains("QAccessibleTable")))
        *itemViewWarnings << text;
    if (previousHandler) previousHandler(type, context, text);
}

// Asks the view what a screen reader asks of it: each item, the focused and the selected
// ones, and each cell by row and column.
void Walk(QAbstractItemView& items) {
    // The names are asked for and discarded. What matters is whether answering them makes Qt log a
    // warning.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&items);
    for (int i = 0; i < view->childCount(); ++i)
        if (QAccessibleInterface* child = view->child(i)) child->text(QAccessible::Name);
    if (QAccessibleInterface* focus = view->focusChild()) focus->text(QAccessible::Name);
    // Cells are asked for by every row and column the table reports at this moment, so a count
    // that runs ahead of the items shows up as a warning.
    QAccessibleTableInterface* table = view->tableInterface();
    for (QAccessibleInterface* cell : table->selectedCells())
        if (cell) cell->text(QAccessible::Name);
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            if (QAccessibleInterface* cell = table->cellAt(row, column))
                cell->text(QAccessible::Name);
}

}  // namespace

// A screen reader following the folder tree while it is read, opened and walked with the
// keys meets only valid items.
TEST(FolderTree, ScreenReaderMeetsOnlyValidItems) {
    // A nested chain a/b/c/d and a sibling a/e give the tree levels to expand and collapse.
    const QString deep = testsupport::home() + "a/b/c/d";
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QDir().mkpath(testsupport::home() + "a/e"));
    QStringList warnings;
    itemViewWarnings = &warnings;
    // Installed before the picker is built and restored after the block destroys it, so warnings
    // from construction and teardown are kept too.
    previousHandler = qInstallMessageHandler(KeepItemViewWarnings);
    {
        explorer::TFolderPickerDlg picker(nullptr, deep);
        QTreeView& tree = *picker.SystemTreeView1;
        picker.show();
        tree.setFocus();
        // The tree is walked at once after the selection, before pending events run.
        picker.SetSelected(deep);
        Walk(tree);
        const QDeadlineTimer deadline(2000);
        // For two seconds, events run in 50 ms slices with a walk after each, so the tree is
        // queried while it changes.
        while (!deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            Walk(tree);
        }
        // Each key is followed by one walk before pending events run and one after.
        for (const int key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right,
                              Qt::Key_Right, Qt::Key_End, Qt::Key_Home}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&tree, &press);
            Walk(tree);
            QApplication::processEvents();
            Walk(tree);
        }
        // Moving the selection to the sibling branch changes which items are expanded and current,
        // and the tree is walked once more.
        picker.SetSelected(testsupport::home() + "a/e");
        Walk(tree);
    }
    qInstallMessageHandler(previousHandler);
    itemViewWarnings = nullptr;
    EXPECT_EQ(warnings, QStringList());
}

// The file list offers a screen reader the columns each style shows: the names in the
// list styles, four columns in the report. Every cell it is offered exists.
TEST(FileList, ScreenReaderMeetsOnlyTheColumnsShown) {
    const QString folder = testsupport::home() + "files";
    // Two files give two rows whose order is known.
    testsupport::writeFile(folder + "/a.txt", "a");
    testsupport::writeFile(folder + "/b.cpp", "b");
    QStringList warnings;
    itemViewWarnings = &warnings;
    previousHandler = qInstallMessageHandler(KeepItemViewWarnings);
    {
        explorer::TSystemListView list;
        list.resize(400, 300);
        list.show();
        list.SetFolder(folder);
        const QDeadlineTimer deadline(5000);
        // Waits up to five seconds, in 20 ms slices, for the model to finish reading before rows
        // are counted.
        while (list.Model()->Reading() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(list.Model()->rowCount(), 2);
        // Style 3 is the one expected to show four columns; the other three show one.
        for (const int style : {2, 0, 1, 3}) {
            list.SetViewStyle(style);
            QApplication::processEvents();
            QAccessibleTableInterface* table =
                QAccessible::queryAccessibleInterface(list.CurrentView())->tableInterface();
            EXPECT_EQ(table->columnCount(), style == 3 ? 4 : 1) << style;
            EXPECT_EQ(table->rowCount(), 2) << style;
            QStringList names;
            // Column 0 must carry the file names in row order in every style.
            for (int row = 0; row < table->rowCount(); ++row)
                if (QAccessibleInterface* cell = table->cellAt(row, 0))
                    names << cell->text(QAccessible::Name);
            EXPECT_EQ(names, QStringList({"a.txt", "b.cpp"})) << style;
            Walk(*list.CurrentView());
        }
    }
    // Restored only after the list has been destroyed, so warnings from its teardown are kept.
    qInstallMessageHandler(previousHandler);
    itemViewWarnings = nullptr;
    EXPECT_EQ(warnings, QStringList());
}
