/*
 * Tests the workspace commands, which keep named lists of document paths in workspaces.ini and
 * show them as a tree. The tree has one root, a node per workspace, and under each workspace a
 * node per document. Each workspace is a section whose keys are document paths with empty values,
 * and a workspace created empty holds only the EMPTY=EMPTY marker. The Workspaces helper builds
 * the main window, settings, tabs and commands in that order, then raises PanelsReady and Started,
 * so each test begins from a started program. The tests cover naming, renaming, removing, the
 * pop-up menu, the Save and Open dialogs, start and exit, dragging, and paths that a key cannot
 * hold as they are.
 */
#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/DragObjects.h"
#include "documents/FeatureContext.h"
#include "documents/eSyntaxMemo.h"
#include "features/file/FileDialogs.h"
#include "features/workspaces/WorkSpaceCommands.h"
#include "features/workspaces/WorkSpaceDialogs.h"
#include "features/workspaces/WorkSpaceView.h"
#include "features/workspaces/WorkspaceTree.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Help.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The workspace commands beside a list of documents, started as the program starts them.
struct Workspaces {
    // PanelsReady comes before Started; the start-up workspace is opened on Started, as the
    // start-option tests below show.
    Workspaces() {
        window.Events().PanelsReady();
        window.Events().Started();
    }

    workspaces::TWorkSpaceView& view() { return commands.View(); }
    // Reads the whole file as text, so tests compare the exact order of sections and keys.
    QString ini() const { return QString::fromUtf8(readFile(home() + "workspaces.ini")); }
    // The tree as "workspace: document, document" lines, in the tree's order.
    QStringList tree() const {
        // Each workspace node gives one line, for example "Web: /home/a.txt". A workspace without
        // documents gives "Other: " with a trailing space.
        QStringList lines;
        QTreeWidgetItem* root = commands.TreeView1()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            QStringList docs;
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                docs << root->child(i)->child(j)->text(0);
            lines << root->child(i)->text(0) + ": " + docs.join(", ");
        }
        return lines;
    }
    // Titles of the open documents in tab order.
    QStringList captions() const {
        QStringList list;
        for (const documents::eSyntaxMemo* memo : tabs.Documents()) list << memo->Title();
        return list;
    }
    // A press on the node with this text, as the mouse gives it.
    void press(const QString& text, Qt::MouseButton button = Qt::LeftButton) {
        QTreeWidget* tree = commands.TreeView1();
        // The tree is given a size and scrolled so the node has a non-empty rectangle whose centre
        // hits it. The press then picks the node by position.
        tree->resize(400, 400);
        QTreeWidgetItem* node = commands.View().Tree().FindNode(text);
        ASSERT_TRUE(node) << text.toStdString();
        tree->scrollToItem(node);
        commands.View().Tree().TreeMouseDown(button, tree->visualItemRect(node).center());
    }

    // Members are built in declaration order, so the window and settings exist before the tabs,
    // and the tabs exist before the file dialogs and commands that take them.
    FakeMainWindow window;
    settings::TSettings settings;
    ui::TActionRegistry registry;
    documents::TDocumentTabs tabs{&window, &settings};
    file::TFileDialogs fileDialogs{tabs, settings};
    workspaces::TWorkSpaceCommands commands{
        documents::TFeatureContext{registry, tabs, window, settings}, nullptr};
};

// Writes the text to a file under the test home and returns its path.
QString wsFile(const QString& name, const QByteArray& text = "x") {
    return writeFile(home() + name, text);
}

}  // namespace

TEST(Workspaces, NewWorkspaceTwiceNamesTheSecondAfterTheFirst) {
    Workspaces w;
    // No workspace exists yet, so there is nothing to restore.
    EXPECT_FALSE(w.registry.findChild<QAction*>("RestoreWorkspaceAction")->isEnabled());
    w.commands.WSmnuNewWSClick();
    // The second click finds "New Workspace" taken and appends 1.
    w.commands.WSmnuNewWSClick();
    EXPECT_EQ(w.ini(), "[New Workspace]\nEMPTY=EMPTY\n[New Workspace1]\nEMPTY=EMPTY\n");
    EXPECT_EQ(w.tree(), QStringList({"New Workspace: ", "New Workspace1: "}));
    EXPECT_TRUE(w.registry.findChild<QAction*>("RestoreWorkspaceAction")->isEnabled());
}

TEST(Workspaces, RenameRefusesATakenNameInAnyCaseAndAnEmptyOne) {
    Workspaces w;
    const QString a = wsFile("a.txt");
    w.view().SaveWorkSpace("Web", {a});
    w.view().SaveWorkSpace("Other", {});
    QTreeWidgetItem* node = w.view().Tree().FindNode("Web");
    // Each typed name must be refused with its own message.
    struct Case {
        QString typed;
        const char* message;
    };
    for (const Case& c : {Case{"web", "A workspace with that name already exists."},
                          Case{"OTHER", "A workspace with that name already exists."},
                          Case{"  ", "A workspace needs a name."}}) {
        expectMessage("Scrivlet Error", c.message);
        QString text = c.typed;
        // TreeEdited takes the text by reference and resets it to the old name on refusal. "web"
        // and "OTHER" show that the name check ignores case, and "  " shows that a blank name
        // counts as empty.
        w.view().TreeEdited(node, text);
        EXPECT_EQ(text, "Web");
    }
    const QString before = w.ini();
    QString same = "Web";
    // Typing the current name leaves the file byte for byte unchanged.
    w.view().TreeEdited(node, same);
    EXPECT_EQ(w.ini(), before) << "the same name changes nothing";

    QString renamed = "Site";
    w.view().TreeEdited(node, renamed);
    // The renamed section keeps its document and is now written after Other.
    EXPECT_EQ(w.ini(), "[Other]\nEMPTY=EMPTY\n[Site]\n" + a + "=\n");
    EXPECT_EQ(w.tree(), QStringList({"Other: ", "Site: " + a}));
}

TEST(Workspaces, ALastDocumentRemovedLeavesTheHeaderWithoutKeys) {
    Workspaces w;
    const QString a = wsFile("a.txt");
    w.view().SaveWorkSpace("New Workspace", {a});
    // The press selects the document node that the remove command acts on.
    w.press(a);
    w.commands.DoWSRemovefromWS();
    // Removing the last document leaves a bare header, not the EMPTY marker.
    EXPECT_EQ(w.ini(), "[New Workspace]\n");
    EXPECT_EQ(w.tree(), QStringList({"New Workspace: "}));
    EXPECT_TRUE(w.view().IsWorkSpaceEmpty("New Workspace"));
    w.press("New Workspace", Qt::RightButton);
    // The pop-up refresh shows Open for the workspace node but disables it, because the workspace
    // is empty.
    w.commands.WSTreePopupPopup();
    EXPECT_TRUE(w.registry.findChild<QAction*>("WSOpenWSAction")->isVisible());
    EXPECT_FALSE(w.registry.findChild<QAction*>("WSOpenWSAction")->isEnabled());
    expectMessage("Information", "Workspace \"New Workspace\" is empty");
    // Opening an empty workspace and opening an unknown name give the same message.
    w.commands.DoWSOpenWS();
    expectMessage("Information", "Workspace \"missing\" is empty");
    w.commands.OpenWorkSpace("missing");

    // The name is free again: the marker goes under the existing header.
    w.commands.WSmnuNewWSClick();
    EXPECT_EQ(w.ini(), "[New Workspace]\nEMPTY=EMPTY\n");
}

TEST(Workspaces, ANarrowPaneKeepsTheFileNameInSightAndTheTipHasThePath) {
    Workspaces w;
    const QString a = wsFile("a-document-with-a-long-name.txt");
    w.view().SaveWorkSpace("Web", {a});
    QTreeWidget* tree = w.commands.TreeView1();
    QTreeWidgetItem* node = w.commands.View().Tree().FindNode(a);
    ASSERT_NE(node, nullptr);
    // The tooltip holds the full path.
    EXPECT_EQ(node->toolTip(0), a);
    // At 150 pixels, the tree's elide mode still keeps the end of the path, so the elided text
    // ends with the file name.
    const QString shown = tree->fontMetrics().elidedText(a, tree->textElideMode(), 150);
    EXPECT_TRUE(shown.endsWith("name.txt")) << shown.toStdString();
}

TEST(Workspaces, PopUpItemsFollowTheNodeLastPressed) {
    Workspaces w;
    const QString a = wsFile("a.txt");
    w.view().SaveWorkSpace("Web", {a});
    const QStringList names{"WSmnuNewWS",          "WSOpenWSAction",   "WSDeleteWSAction",
                            "WSOpenDocAction",     "WSRenameWSAction", "WSRefreshAction",
                            "WSRemoveFromWSAction"};
    // Refreshes the pop-up for the node last pressed and returns the visible action names, in the
    // order of names.
    auto visible = [&] {
        w.commands.WSTreePopupPopup();
        QStringList shown;
        for (const QString& name : names)
            if (w.registry.findChild<QAction*>(name)->isVisible()) shown << name;
        return shown;
    };
    w.press("Workspaces");
    // The root offers only New and Refresh, a workspace node offers Open, Delete and Rename, and a
    // document node offers Open and Remove.
    EXPECT_EQ(visible(), QStringList({"WSmnuNewWS", "WSRefreshAction"}));
    w.press("Web");
    EXPECT_EQ(visible(), QStringList({"WSOpenWSAction", "WSDeleteWSAction", "WSRenameWSAction"}));
    w.press(a);
    EXPECT_EQ(visible(), QStringList({"WSOpenDocAction", "WSRemoveFromWSAction"}));
}

TEST(Workspaces, SavingReplacesWithoutAskingAndListsNamesInFileOrder) {
    Workspaces w;
    const QString a = wsFile("a.txt"), b = wsFile("b.txt");
    w.view().SaveWorkSpace("zeta", {a});
    w.view().SaveWorkSpace("Alpha", {a});
    w.tabs.OpenDocument(b);
    w.tabs.OpenDocument(QString());  // untitled: offered Save As, cancelled here
    dialogs().expect([&](QDialog& dialog) {
        auto& save = static_cast<workspaces::TSaveWSDlg&>(dialog);
        EXPECT_EQ(save.windowTitle(), "Save Workspace");
        EXPECT_EQ(save.OKBtn->text(), "Save");
        QStringList items;
        for (int i = 0; i < save.cbWorkSpace->count(); ++i) items << save.cbWorkSpace->itemText(i);
        // The combo lists names in file order, not sorted, and starts on the first one.
        EXPECT_EQ(items, QStringList({"zeta", "Alpha"}));
        EXPECT_EQ(save.cbWorkSpace->currentText(), "zeta");
        // An empty name is refused with the message, and the dialog is not closed.
        save.cbWorkSpace->setEditText("");
        expectMessage("Information",
                      "You must select a Workspace from the list or type the name of a new one");
        save.OKBtn->click();
        EXPECT_EQ(save.result(), QDialog::Rejected) << "the dialog stays open";
        save.cbWorkSpace->setEditText("zeta");
        save.OKBtn->click();
        // Queued before OK returns: the untitled document's Save As is declined, so that document
        // is left out.
        dialogs().expect([](QDialog&) { return int(QDialog::Rejected); });  // Save As
        return save.result();
    });
    w.commands.DoSaveWorkspace();
    // zeta is replaced without a question and now holds only b, written after Alpha.
    EXPECT_EQ(w.ini(), "[Alpha]\n" + a + "=\n[zeta]\n" + b + "=\n");

    // With no named document the workspace holds only the marker.
    w.tabs.CloseDocument(0);
    dialogs().expect([](QDialog& dialog) {
        static_cast<workspaces::TSaveWSDlg&>(dialog).cbWorkSpace->setEditText("Alpha");
        static_cast<workspaces::TSaveWSDlg&>(dialog).OKBtn->click();
        return dialog.result();
    });
    // The Save As is declined again, so Alpha gets the marker and moves to the end of the file.
    dialogs().expect([](QDialog&) { return int(QDialog::Rejected); });
    w.commands.DoSaveWorkspace();
    EXPECT_EQ(w.ini(), "[zeta]\n" + b + "=\n[Alpha]\nEMPTY=EMPTY\n");
}

TEST(Workspaces, OpenDialogListsNamesSortedAndOpensTheChosenOne) {
    Workspaces w;
    const QString a = wsFile("a.txt");
    w.view().SaveWorkSpace("zeta", {a});
    w.view().SaveWorkSpace("Beta", {});
    w.view().SaveWorkSpace("alpha", {a});
    dialogs().expect([](QDialog& dialog) {
        auto& open = static_cast<workspaces::TSaveWSDlg&>(dialog);
        EXPECT_EQ(open.windowTitle(), "Open Workspace");
        EXPECT_EQ(open.OKBtn->text(), "Open");
        int topic = -1;
        // The help hook is swapped for one that records the topic, then restored, so no help opens
        // and later tests keep the old hook.
        const ui::HelpHook before = ui::SetHelpHook([&](int t) { topic = t; });
        open.HelpBtn->click();
        ui::SetHelpHook(before);
        EXPECT_EQ(topic, ui::kWorkspacesHelpTopic) << "Help shows the workspaces page";
        // Opening accepts only names from the list.
        EXPECT_FALSE(open.cbWorkSpace->isEditable());
        QStringList items;
        for (int i = 0; i < open.cbWorkSpace->count(); ++i) items << open.cbWorkSpace->itemText(i);
        // Names are sorted without regard to case, and the empty Beta is listed too.
        EXPECT_EQ(items, QStringList({"alpha", "Beta", "zeta"}));
        // Index 2 is zeta, whose only document is a.
        open.cbWorkSpace->setCurrentIndex(2);
        open.OKBtn->click();
        return open.result();
    });
    w.commands.DoRestoreWorkspace();
    EXPECT_EQ(w.captions(), QStringList({"a.txt"}));
}

TEST(Workspaces, OpeningGoesOnPastAMissingDocumentAndEndsOnTheRightmostTab) {
    Workspaces w;
    const QString a = wsFile("a.txt"), b = wsFile("b.txt"), c = wsFile("c.txt");
    w.view().SaveWorkSpace("Three", {a, b, c});
    QFile::remove(b);
    // The message holds two spaces before the path.
    expectMessage("Scrivlet Error", "Can't open document  " + b);
    w.commands.OpenWorkSpace("Three");
    EXPECT_EQ(w.captions(), QStringList({"a.txt", "c.txt"}));
    // Opening ends on the rightmost tab it touched, and the explorer folder is set to c.
    EXPECT_EQ(w.tabs.CurrentIndex(), 1);
    EXPECT_EQ(w.window.explorerFolder, c);

    // All open already: no new tab, the rightmost active.
    w.view().SaveWorkSpace("Two", {c, a});
    w.tabs.ActivateDocument(0);
    // Both documents are already open, at tabs 1 and 0. No tab is added, and tab 1, the rightmost,
    // becomes current even though a comes last in the list.
    w.commands.OpenWorkSpace("Two");
    EXPECT_EQ(w.captions(), QStringList({"a.txt", "c.txt"}));
    EXPECT_EQ(w.tabs.CurrentIndex(), 1);
}

TEST(Workspaces, DraggingADocumentMovesItIntoAnotherWorkspace) {
    Workspaces w;
    const QString a = wsFile("a.txt"), b = wsFile("b.txt");
    w.view().SaveWorkSpace("One", {a, b});
    w.view().SaveWorkSpace("Two", {b});
    QTreeWidget* tree = w.commands.TreeView1();
    // Packs the document and its source workspace as the drag payload and drops it at the centre
    // of the target node. expandAll gives document nodes a rectangle to drop on.
    auto dropOn = [&](const QString& document, const QString& from, QTreeWidgetItem* target) {
        QMimeData data;
        documents::WSDragObject{document, from}.Store(data);
        tree->resize(400, 400);
        tree->expandAll();
        w.view().TreeDragDrop(&data, tree->visualItemRect(target).center());
    };
    // Dropping on a document node moves the document into that node's workspace.
    dropOn(a, "One", w.view().Tree().FindNode("Two")->child(0));  // a document node of "Two"
    // In the file a is appended after b, while the tree lists a before b.
    EXPECT_EQ(w.ini(), "[One]\n" + b + "=\n[Two]\n" + b + "=\n" + a + "=\n");
    EXPECT_EQ(w.tree(), QStringList({"One: " + b, "Two: " + a + ", " + b}));

    expectMessage("Information", b + " is already in Two");
    // A document already in the target workspace is refused with a message.
    dropOn(b, "One", w.view().Tree().FindNode("Two"));
    const QString before = w.ini();
    // "*" as the document names the whole workspace, which is not moved.
    dropOn("*", "One", w.view().Tree().FindNode("Two"));
    EXPECT_EQ(w.ini(), before) << "a whole workspace does not move";
}

TEST(Workspaces, StartAndExitOpenAndSaveTheirWorkspaces) {
    const QString a = wsFile("a.txt");
    // The Start workspace is written before any object reads the file.
    writeFile(home() + "workspaces.ini", ("[Start]\n" + a + "=\n").toUtf8());
    {
        // These objects live in an inner scope, so they are destroyed before the file is read
        // below.
        FakeMainWindow window;
        settings::TSettings settings;
        settings.pStartOption = 0x4;
        // The lower-case name still opens the Start section, so the lookup ignores case.
        settings.AutoOpenWorkspace = "start";
        settings.pSaveWorkSpace = true;
        ui::TActionRegistry registry;
        documents::TDocumentTabs tabs(&window, &settings);
        workspaces::TWorkSpaceCommands commands(
            documents::TFeatureContext{registry, tabs, window, settings}, nullptr);
        window.Events().PanelsReady();
        window.Events().Started();
        ASSERT_EQ(tabs.Count(), 1);
        // With pSaveWorkSpace set, closing saves the open paths to the exit workspace, here
        // Default, and the untitled entry is dropped.
        window.Events().Closing({a, QString()});
        // Only untitled documents: the marker alone.
        settings.ExitWorkspace = "Untitled";
        window.Events().Closing({QString()});
        // Nothing open: nothing saved.
        settings.ExitWorkspace = "Nothing";
        // An empty list writes no section.
        window.Events().Closing({});
    }
    EXPECT_EQ(QString::fromUtf8(readFile(home() + "workspaces.ini")),
              "[Start]\n" + a + "=\n[Default]\n" + a + "=\n[Untitled]\nEMPTY=EMPTY\n");
}

// Only the start option "open a workspace" (0x4) opens it, whatever else is set.
TEST(Workspaces, OnlyItsStartOptionOpensTheStartWorkspace) {
    const QString a = wsFile("a.txt");
    writeFile(home() + "workspaces.ini", ("[Start]\n" + a + "=\n").toUtf8());
    // Any option with bit 0x4 set opens the one document: 0x6 and 0xF have that bit, while 0x8 and
    // the others do not.
    const struct {
        quint32 options;
        int opened;
    } cases[] = {{0x0, 0}, {0x1, 0}, {0x2, 0}, {0x8, 0}, {0x4, 1}, {0x6, 1}, {0xF, 1}};
    for (const auto& c : cases) {
        // The option value appears in any failure message.
        SCOPED_TRACE(c.options);
        FakeMainWindow window;
        settings::TSettings settings;
        settings.pStartOption = c.options;
        settings.AutoOpenWorkspace = "start";
        ui::TActionRegistry registry;
        documents::TDocumentTabs tabs(&window, &settings);
        workspaces::TWorkSpaceCommands commands(
            documents::TFeatureContext{registry, tabs, window, settings}, nullptr);
        window.Events().PanelsReady();
        window.Events().Started();
        EXPECT_EQ(tabs.Count(), c.opened);
    }
}

TEST(Workspaces, AnUnwritableFileIsReportedAndTheTreeKeepsTheFile) {
    Workspaces w;
    // A file under a regular file can never be written.
    const QString ini = wsFile("plain.txt") + "/workspaces.ini";
    // The view is pointed at this path before the command runs, so the command's write fails.
    w.view().LoadFile(ini);
    w.commands.WSmnuNewWSClick();
    // The failure goes to the main window's error list, together with the path.
    EXPECT_EQ(w.window.errors, QStringList({"Unable to write to " + ini}));
    // The new workspace does not appear in the tree after the failed write.
    EXPECT_EQ(w.tree(), QStringList());
}

// Any path can be stored, by Save Workspace and at exit: one that a key cannot hold as it
// is goes encoded, and the workspace's other documents stay.
TEST(Workspaces, PathsAKeyCannotHoldAreStoredAndReadBack) {
    Workspaces w;
    const QString a = wsFile("a.txt"), b = wsFile("b.txt"), c = wsFile("c.txt");
    w.view().SaveWorkSpace("Web", {a, b, c});
    // Paths holding '=', a trailing blank, or a line break, and a name that differs from a.txt
    // only in case.
    const QStringList awkward = {wsFile("x=1.txt"), wsFile("blank at the end "),
                                 wsFile("two\nlines.txt"), wsFile("A.txt")};
    for (const QString& path : awkward) ASSERT_TRUE(w.tabs.OpenDocument(path));
    w.tabs.OpenDocument(a);
    // Tab order: the four awkward paths, then a.
    const QStringList open = awkward + QStringList{a};

    dialogs().expect([](QDialog& dialog) {
        auto& save = static_cast<workspaces::TSaveWSDlg&>(dialog);
        save.cbWorkSpace->setEditText("Web");
        save.OKBtn->click();
        return save.result();
    });
    w.commands.DoSaveWorkspace();
    EXPECT_TRUE(w.window.errors.isEmpty()) << w.window.errors.join('\n').toStdString();
    // Saving replaces Web's a, b and c with exactly the open paths, in tab order.
    EXPECT_EQ(w.view().GetDocuments("Web"), open);
    // A path that a key can hold is written unchanged.
    EXPECT_TRUE(w.ini().contains("\n" + awkward[3] + "=\n")) << "a path the key holds stays plain";

    w.settings.pSaveWorkSpace = true;
    // Exit saves the same list to Default without errors.
    w.window.Events().Closing(open);
    EXPECT_EQ(w.view().GetDocuments("Default"), open);
    EXPECT_TRUE(w.window.errors.isEmpty());

    // Reopened from the file, removed and moved by their exact paths.
    w.tabs.FreeAll();
    w.commands.OpenWorkSpace("Web");
    QStringList names;
    // Reading the file back gives the exact paths in the stored order.
    for (const documents::eSyntaxMemo* memo : w.tabs.Documents()) names << memo->FileName;
    EXPECT_EQ(names, open);
    // Removing by exact path works the same for an encoded key and a plain one.
    w.view().RemoveFromWorkSpace("Web", awkward[0]);
    w.view().RemoveFromWorkSpace("Web", a);
    EXPECT_EQ(w.view().GetDocuments("Web"), awkward.mid(1));
}
