/*
 * Tests the organizer pane, the explorer's file list, drag and drop onto the document tabs and
 * text, and the folder picker. Each test builds a TestApp around the main form and drives it
 * through named actions and widgets. It answers expected messages and dialogs with expectMessage
 * and dialogs().expect, queued before the step that shows them. Settings that must persist are
 * checked by closing the form and building a second TestApp that reads them back. The helpers
 * listed(), drop() and urls() wait for the asynchronous folder read, deliver a drag-enter and drop
 * pair, and build file-URL mime data.
 */
#include "app/TForm1.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/DragObjects.h"
#include "documents/eSyntaxMemo.h"
#include "features/dnd/DragDrop.h"
#include "features/explorer/ExplorerPage.h"
#include "features/explorer/FileListModel.h"
#include "features/explorer/FolderPicker.h"
#include "features/explorer/SystemListView.h"
#include "features/organizer/OrganizerPane.h"
#include "features/workspaces/WorkSpaceCommands.h"
#include "features/workspaces/WorkSpaceView.h"
#include "settings/Settings.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The file names the list shows once the folder is read.
QStringList listed(explorer::TSystemListView& list) {
    // The model reads the folder in the background. Events are processed in 20 ms slices for up to
    // 5 s while Reading() holds. On timeout, only what has loaded so far is returned.
    explorer::TFileListModel* model = list.Model();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && model->Reading())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) names << model->FileName(row);
    // The names are sorted so that callers compare content, not the view's order.
    names.sort();
    return names;
}

// Sends a drag over and a drop on a widget; returns whether the drop was accepted.
bool drop(QWidget* target, const QMimeData& data) {
    // Any point inside the widget will do; (5, 5) only has to land within small targets such as a
    // tab bar.
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event would never get the drop, so the drop is not sent
    // then.
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

QMimeData* urls(const QStringList& files) {
    // The caller owns the returned object; the tests hold it in a unique_ptr.
    auto* data = new QMimeData;
    QList<QUrl> list;
    for (const QString& f : files) list << QUrl::fromLocalFile(f);
    data->setUrls(list);
    return data;
}

}  // namespace

// A screen reader names the pane's close button and each of its picture-only tabs.
TEST(OrganizerPane, CloseButtonAndTabsAreNamed) {
    TestApp program;
    auto* close = program.form.findChild<QToolButton*>("SpeedButton1");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(close)->text(QAccessible::Name),
              "Close Explorer");
    QTabBar* tabs = program.form.findChild<QTabWidget*>("PageControl1")->tabBar();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
    QStringList names;
    // Each tab is a child of the tab bar's accessible interface. The names are sorted so that the
    // order of the tabs is not part of the check.
    for (int i = 0; i < tabs->count(); ++i) names << bar->child(i)->text(QAccessible::Name);
    names.sort();
    EXPECT_EQ(names, QStringList({"Explorer", "Scrapbooks", "Workspaces"}));
}

TEST(OrganizerPane, SideButtonsShowThePaneAndOneIsDownWhileItShows) {
    TestApp program;
    app::TForm1& form = program.form;
    QAction* view = action(form, "ViewExplorerAction");
    QAction* onLeft = action(form, "ExplorerLeftAction");
    QAction* left = action(form, "buttonExplorerLeft");
    QAction* right = action(form, "buttonExplorerRight");
    auto state = [&] {
        return QList<bool>{
            !part<QWidget>(form, "panelExplorer")->isHidden(),
            view->isChecked(),
            onLeft->isChecked(),
            onLeft->isEnabled(),
            left->isChecked(),
            right->isChecked(),
            part<QSplitter>(form, "Splitter1")->indexOf(part<QWidget>(form, "panelExplorer")) == 0};
    };
    //                      shown  view   onLeft enabled left   right  first
    EXPECT_EQ(state(), QList<bool>({true, true, true, true, true, false, true}));
    // Hiding the pane clears the view, left and right checks and disables onLeft, but onLeft stays
    // checked, so the side is remembered.
    view->trigger();
    EXPECT_EQ(state(), QList<bool>({false, false, true, false, false, false, true}));
    // Right shows the pane again, unchecks onLeft and moves the pane to the second place in the
    // splitter.
    right->trigger();
    EXPECT_EQ(state(), QList<bool>({true, true, false, true, false, true, false}));
    onLeft->trigger();
    EXPECT_EQ(state(), QList<bool>({true, true, true, true, true, false, true}));
    onLeft->trigger();
    EXPECT_EQ(state(), QList<bool>({true, true, false, true, false, true, false}));
    right->trigger();  // already down: stays down
    EXPECT_EQ(state(), QList<bool>({true, true, false, true, false, true, false}));
    view->trigger();
    view->trigger();  // shown again on the side it had
    EXPECT_EQ(state(), QList<bool>({true, true, false, true, false, true, false}));

    // The side and the visibility are settings.
    view->trigger();
    ASSERT_TRUE(form.close());
    TestApp again;
    EXPECT_TRUE(part<QWidget>(again.form, "panelExplorer")->isHidden());
    EXPECT_FALSE(part<QSplitter>(again.form, "Splitter1")->isHidden());
    // Index 1 in the splitter means the pane sits on the right.
    EXPECT_EQ(part<QSplitter>(again.form, "Splitter1")
                  ->indexOf(part<QWidget>(again.form, "panelExplorer")),
              1);
    // A hidden pane leaves the side action disabled, as after the first hide above.
    EXPECT_FALSE(action(again.form, "ExplorerLeftAction")->isEnabled());
}

TEST(OrganizerPane, WidthLimitsFollowTheWindowAtEverySizeChange) {
    TestApp program;
    app::TForm1& form = program.form;
    auto* pane = form.findChild<organizer::TOrganizerPane*>();
    struct Case {
        int window, min, max;
    };
    // Rounded to the nearest, halves to even: 1030 * 0.15 = 154.5.
    for (const Case& c : {Case{1000, 150, 600}, Case{1030, 154, 618}, Case{700, 105, 420}}) {
        form.resize(c.window, 500);
        // The resize handler is called directly so that the limits are checked without waiting for
        // a resize event.
        pane->panelExplorerResize();
        EXPECT_EQ(part<QWidget>(form, "panelExplorer")->minimumWidth(), c.min) << c.window;
        EXPECT_EQ(part<QWidget>(form, "panelExplorer")->maximumWidth(), c.max) << c.window;
    }
}

TEST(Explorer, ListsFilesOnlyAndOpensThemByDoubleClick) {
    const QString folder = home() + "docs/";
    const QString a = writeFile(folder + "a.txt", "a");
    const QString exe = writeFile(folder + "tool.exe", "MZ");
    writeFile(folder + ".hidden", "h");
    QDir().mkpath(folder + "sub");
    TestApp program;
    app::TForm1& form = program.form;
    auto* explorer = form.findChild<explorer::TExplorerPage*>();
    explorer->SelectFolder(folder);
    EXPECT_EQ(explorer->SelectedFolder(), folder);
    explorer::TSystemListView& list = *explorer->List();
    // The hidden file and the sub folder are not listed: hidden files are off by default, and the
    // list shows files only.
    EXPECT_EQ(listed(list), QStringList({"a.txt", "tool.exe"}));

    explorer->DoSystemListViewDblClick();  // nothing selected: nothing happens
    ASSERT_TRUE(list.SelectPath(exe));
    // Queued before the double-click that shows it. The text must match exactly, including the two
    // spaces before the path.
    expectMessage("Scrivlet Error", "Can't open document  " + exe);
    explorer->DoSystemListViewDblClick();
    ASSERT_TRUE(list.SelectPath(a));
    action(form, "OpenEditAction")->trigger();
    EXPECT_EQ(documentTabs(form), QStringList({"a.txt"}));

    // The tree follows the documents that open, not the tabs that are switched to.
    const QString other = writeFile(home() + "other/b.txt", "b");
    form.OpenDocument(other);
    EXPECT_EQ(explorer->SelectedFolder(), home() + "other/");
    // Tab 0 holds a.txt from docs, yet the tree stays on other/, because switching tabs does not
    // move it.
    form.ActivateDocument(0);
    EXPECT_EQ(explorer->SelectedFolder(), home() + "other/");

    // A recent folder chosen from its menu is selected in the tree.
    QMenu* recent = nullptr;
    for (QAction* a : part<QMenu>(form, "File1")->actions())
        if (a->menu() && a->menu()->objectName() == "MRUFileList2") recent = a->menu();
    ASSERT_TRUE(recent);
    QStringList entries;
    for (QAction* a : recent->actions()) entries << a->text();
    // The recent folders hold docs and other, in the order the documents were opened.
    ASSERT_EQ(entries.size(), 2) << entries.join("|").toStdString();
    recent->actions().at(1)->trigger();  // the docs folder, opened first
    EXPECT_EQ(explorer->SelectedFolder(), folder);
}

// The list follows its folder on disk without losing the user's place: files made and
// removed there come and go, hidden ones when asked for, and a click on a report column
// sorts by it, while the selected file stays selected.
TEST(Explorer, TheListFollowsItsFolderAndKeepsTheSelection) {
    const QString folder = home() + "docs/";
    writeFile(folder + "b.txt", "bb");
    writeFile(folder + "file10.txt", "1");
    writeFile(folder + "file2.txt", "22222");
    TestApp program;
    app::TForm1& form = program.form;
    auto* explorer = form.findChild<explorer::TExplorerPage*>();
    explorer->SelectFolder(folder);
    explorer::TSystemListView& list = *explorer->List();
    // This reads the current view's own model, so the names come in display order, unlike
    // listed(), which sorts them.
    const auto shown = [&] {
        QAbstractItemModel* model = list.CurrentView()->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    };
    // This waits until reading has ended and the view shows the wanted names, for up to 5 s. It
    // returns what is shown either way, so a failed check prints the actual list.
    const auto waitFor = [&](const QStringList& names) {
        QElapsedTimer waited;
        waited.start();
        while ((list.Model()->Reading() || shown() != names) && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return shown();
    };
    // file2 comes before file10, so digit runs are ordered as numbers.
    EXPECT_EQ(waitFor({"b.txt", "file2.txt", "file10.txt"}),
              QStringList({"b.txt", "file2.txt", "file10.txt"}));
    ASSERT_TRUE(list.SelectPath(folder + "file10.txt"));

    writeFile(folder + "a.txt", "aaa");
    QFile::remove(folder + "b.txt");
    EXPECT_EQ(waitFor({"a.txt", "file2.txt", "file10.txt"}),
              QStringList({"a.txt", "file2.txt", "file10.txt"}));
    EXPECT_EQ(list.SelectedPath(), folder + "file10.txt");

    action(form, "ReportAction")->trigger();
    EXPECT_EQ(list.SelectedPath(), folder + "file10.txt");
    // Column 1, descending, orders by size: file2.txt (5 bytes), a.txt (3) and file10.txt (1).
    static_cast<QTreeView*>(list.CurrentView())->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(waitFor({"file2.txt", "a.txt", "file10.txt"}),
              QStringList({"file2.txt", "a.txt", "file10.txt"}));
    EXPECT_EQ(list.SelectedPath(), folder + "file10.txt");

    writeFile(folder + ".notes", "hh");
    action(form, "ShowHiddenAction")->setChecked(true);
    // .notes has 2 bytes, so it falls between a.txt (3) and file10.txt (1) in the size order still
    // in force.
    EXPECT_EQ(waitFor({"file2.txt", "a.txt", ".notes", "file10.txt"}),
              QStringList({"file2.txt", "a.txt", ".notes", "file10.txt"}));
    EXPECT_EQ(list.SelectedPath(), folder + "file10.txt");
    action(form, "ListAction")->trigger();
    EXPECT_EQ(list.SelectedPath(), folder + "file10.txt");
}

TEST(Explorer, ViewStylesPutDownTheirButtonAndAreStored) {
    {
        TestApp program;
        app::TForm1& form = program.form;
        auto* explorer = form.findChild<explorer::TExplorerPage*>();
        // The array is indexed by the style number that ViewStyle() returns; 2, the list style, is
        // the default.
        const char* names[] = {"LargeIconAction", "SmallIconAction", "ListAction", "ReportAction"};
        EXPECT_EQ(explorer->List()->ViewStyle(), 2);
        // Style 1 is chosen last, so the second TestApp must start with it.
        for (int style : {0, 3, 1}) {
            action(form, names[style])->trigger();
            EXPECT_EQ(explorer->List()->ViewStyle(), style);
            // Exactly one of the four style actions is checked at a time.
            for (int i = 0; i < 4; ++i) EXPECT_EQ(action(form, names[i])->isChecked(), i == style);
        }
        ASSERT_TRUE(form.close());
    }
    TestApp again;
    EXPECT_EQ(again.form.findChild<explorer::TExplorerPage*>()->List()->ViewStyle(), 1);
    EXPECT_TRUE(action(again.form, "SmallIconAction")->isChecked());
}

TEST(DragDrop, ShellFilesDroppedOpenInOrderAndRefusedOnesSaySo) {
    const QString a = writeFile(home() + "a.txt", "a");
    const QString b = writeFile(home() + "b.cpp", "b");
    const QString exe = writeFile(home() + "c.exe", "MZ");
    const QString folder = home() + "folder";
    QDir().mkpath(folder);
    TestApp program({b});
    app::TForm1& form = program.form;
    // Two messages are queued in drop order: the executable, then the folder. Both are refused,
    // and the other files still open.
    expectMessage("Scrivlet Error", "Can't open document  " + exe);
    expectMessage("Scrivlet Error", "Can't open document  " + folder);
    std::unique_ptr<QMimeData> data(urls({a, exe, b, folder}));
    EXPECT_TRUE(drop(part<QTabWidget>(form, "pcMemo")->tabBar(), *data));
    // b.cpp was already open from the command line, so only a.txt adds a tab.
    EXPECT_EQ(documentTabs(form), QStringList({"b.cpp", "a.txt"}));
    EXPECT_EQ(form.CurrentMemo()->Title(), "b.cpp") << "the open file is only activated";

    QMimeData text;
    text.setText("dragged text");
    // Plain text is no file list, so the file name panel refuses it at drag-enter.
    EXPECT_FALSE(drop(part<QFrame>(form, "PanelFileName"), text));

    // On a document's text the files open as documents too.
    const QString d = writeFile(home() + "d.txt", "d");
    std::unique_ptr<QMimeData> onText(urls({d}));
    EXPECT_TRUE(drop(form.CurrentMemo()->viewport(), *onText));
    EXPECT_EQ(documentTabs(form), QStringList({"b.cpp", "a.txt", "d.txt"}));
    EXPECT_EQ(readFile(b), "b") << "nothing inserted into the text";

    // A name that is not UTF-8 is refused saying why, as on the command line; the
    // others still open, on the tabs and on the text alike.
    const QString e = writeFile(home() + "e.txt", "e");
    // 0xE9 on its own is not valid UTF-8. The expected message shows it escaped as \xE9.
    const QByteArray bad = QFile::encodeName(home()) + "caf\xe9.txt";
    // Percent-encoding everything but "/" keeps the raw byte in the URL, so the name reaches the
    // window as it is on disk.
    QList<QUrl> both{QUrl(QString::fromLatin1("file://" + bad.toPercentEncoding("/"))),
                     QUrl::fromLocalFile(e)};
    const QString why = "File '" + home() +
                        "caf\\xE9.txt' cannot be opened: its name is not "
                        "valid UTF-8, and Scrivlet opens only files whose names are. Rename "
                        "it (or its folder) to open it.";
    // The same mixed drop goes to the tab bar and to the text, each with its own message. e.txt
    // opens on the first drop and is already open on the second, so it appears once.
    for (QWidget* target : {static_cast<QWidget*>(part<QTabWidget>(form, "pcMemo")->tabBar()),
                            form.CurrentMemo()->viewport()}) {
        expectMessage("Scrivlet Error", why);
        QMimeData mixed;
        mixed.setUrls(both);
        EXPECT_TRUE(drop(target, mixed));
    }
    EXPECT_EQ(documentTabs(form), QStringList({"b.cpp", "a.txt", "d.txt", "e.txt"}));
}

TEST(DragDrop, ExplorerFilesAndWorkspacesOpenOnTheTabs) {
    const QString a = writeFile(home() + "a.txt", "a");
    const QString b = writeFile(home() + "b.txt", "b");
    const QString exe = writeFile(home() + "c.exe", "MZ");
    TestApp program;
    app::TForm1& form = program.form;
    auto* workspaces = form.findChild<workspaces::TWorkSpaceCommands*>();
    workspaces->View().SaveWorkSpace("Both", {a, b});

    QMimeData refused;
    // The drag object is stored in the mime data; the tab widget refuses the executable already at
    // drag-enter, so no drop is made.
    documents::DocDragObject{exe}.Store(refused);
    EXPECT_FALSE(drop(part<QTabWidget>(form, "pcMemo"), refused))
        << "the cursor refuses what cannot be edited";
    QMimeData file;
    documents::DocDragObject{b}.Store(file);
    EXPECT_TRUE(drop(part<QTabWidget>(form, "pcMemo"), file));
    EXPECT_EQ(documentTabs(form), QStringList({"b.txt"}));

    QMimeData whole;
    documents::WSDragObject{"*", "Both"}.Store(whole);
    EXPECT_TRUE(drop(part<QTabWidget>(form, "pcMemo")->tabBar(), whole));
    // b.txt is already open, so the workspace adds only a.txt.
    EXPECT_EQ(documentTabs(form), QStringList({"b.txt", "a.txt"}));
    EXPECT_EQ(form.CurrentMemo()->Title(), "a.txt") << "the rightmost tab ends active";
}

TEST(DragDrop, TheDraggedCopyHoldsThePresentTextAndLeavesTheDocumentAlone) {
    const QString a = writeFile(home() + "a.txt", "saved");
    TestApp program({a});
    app::TForm1& form = program.form;
    auto* dnd = form.findChild<dnd::TDragDrop*>();
    documents::eSyntaxMemo* memo = form.CurrentMemo();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "!");
    // The key is sent to the memo, so "!" is inserted at the caret and the document becomes
    // modified without being saved.
    QApplication::sendEvent(memo, &press);
    const QString backup = memo->BackupFile();
    // The copy keeps the document's file name, lies outside the test's home folder and holds the
    // unsaved text. The backup file, the modified flag and the file on disk stay as they were.
    const QString copy = dnd->PrepareDragFile();
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(copy.endsWith("/a.txt"));
    EXPECT_FALSE(copy.startsWith(home()));
    EXPECT_EQ(readFile(copy), "!saved");
    EXPECT_EQ(memo->BackupFile(), backup);
    EXPECT_TRUE(memo->isModified());
    EXPECT_EQ(readFile(a), "saved");

    // The next drag removes the last one's copy; an untitled document has none.
    form.OpenDocument(QString());
    expectMessage("Information", "This file has not been saved.  Please save it and try again.");
    EXPECT_TRUE(dnd->PrepareDragFile().isEmpty());
    // Even that failed drag removes the previous drag's copy.
    EXPECT_FALSE(QFile::exists(copy));
}

TEST(FolderPicker, OkTakesTheTreesFolderAndCancelKeepsTheFirst) {
    const QString first = home() + "first/";
    const QString second = home() + "second/";
    QDir().mkpath(first);
    QDir().mkpath(second);
    for (bool ok : {false, true}) {
        explorer::TFolderPickerDlg picker(nullptr, first);
        // Selecting second and then first again before exec checks that the last SetSelected is
        // what the picker opens on.
        picker.SetSelected(first);
        EXPECT_EQ(picker.windowTitle(), "Folder Browser");
        picker.SetSelected(second);
        picker.SetSelected(first);
        dialogs().expect([&](QDialog& dialog) {
            // The handler moves the tree to second, then either rejects or presses OK, and returns
            // the picker's result.
            auto& p = static_cast<explorer::TFolderPickerDlg&>(dialog);
            p.SystemTreeView1->setCurrentIndex(
                static_cast<QFileSystemModel*>(p.SystemTreeView1->model())->index(second));
            if (!ok) {
                p.reject();
                return p.result();
            }
            p.DoOkClick();
            return p.result();
        });
        // Run through ui::Dialogs, so that the queued handler answers the picker instead of a
        // user.
        ui::Dialogs::instance().exec(picker);
        EXPECT_EQ(picker.Selected(), ok ? second : first);
    }
}
