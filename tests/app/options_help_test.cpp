/*
 * Tests that the Help and View menus offer help, tips and options, that the Options dialog's Help
 * button opens the help browser, that the keys help page names every shortcut of the main window,
 * that tips come up after the first show, and that the Options defaults page lists stored
 * workspaces and borrows the explorer's folder picker. Handlers queued with dialogs().expect
 * answer the modal dialogs that the triggered actions open. A pendingCount() of zero afterwards
 * shows that each queued dialog did come up.
 */
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "features/explorer/FolderPicker.h"
#include "features/help/HelpCommands.h"
#include "features/help/Tips.h"
#include "features/options/AdvancedPage.h"
#include "features/options/AssociationsPage.h"
#include "features/options/OptionsDialog.h"
#include "features/options/PreferencesPage.h"
#include "platform/Paths.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>

#include <gtest/gtest.h>

using testsupport::dialogs;
using testsupport::home;

using testsupport::captions;

namespace {}  // namespace

TEST(OptionsAndHelp, TheMenusOfferThemAndTheDialogsHelpReachesTheBook) {
    TestApp program;
    app::TForm1& form = program.form;
    // Separators appear in the captions as "-", so this checks the order of the entries and the
    // groups between them.
    EXPECT_EQ(
        captions(part<QMenu>(form, "Help1")),
        QStringList({"&Contents...", "&Tips", "-", "Tavrix on the &Web...", "-", "&About..."}));
    EXPECT_EQ(captions(part<QMenu>(form, "View1")).last(), "Optio&ns...");
    EXPECT_EQ(action(form, "Contents1")->shortcut(), QKeySequence(Qt::Key_F1));

    // The handler runs when OptionsAction opens the dialog. Page index 2 is made current before
    // Help is clicked, so the fragment checked below is the one Help picks with that page showing.
    // Returning Rejected closes the dialog without applying anything.
    dialogs().expect([](QDialog& d) {
        auto& options = dynamic_cast<options::TFormOptions&>(d);
        EXPECT_EQ(options.windowTitle(), "Scrivlet Options");
        options.pcOptions->setCurrentIndex(2);
        options.buttonHelp->click();
        return int(QDialog::Rejected);
    });
    action(form, "OptionsAction")->trigger();
    // The browser is looked up after the dialog has closed, as a child of the main form.
    auto* help = form.findChild<help::THelpCommands*>();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->HelpBrowser(), nullptr);
    EXPECT_EQ(help->HelpBrowser()->source().fragment(), "topic593");
}

TEST(OptionsAndHelp, TheKeysPageListsEveryKeyOfTheWindow) {
    TestApp program;
    QFile page(":/help/keys.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString keys = QString::fromUtf8(page.readAll());
    EXPECT_FALSE(keys.contains("Ctrl+Alt")) << "Ctrl+Alt+Fn switches to a text console";
    int listed = 0;
    for (const QAction* a : program.form.findChildren<QAction*>()) {
        for (const QKeySequence& key : a->shortcuts()) {
            // PortableText gives the same "Ctrl+S" style text on every platform, which is the form
            // the page is written in.
            QString text = key.toString(QKeySequence::PortableText);
            // The ten bookmark keys of each kind are one row: "Ctrl+0 to Ctrl+9".
            if (text.back().isDigit() && text.at(text.size() - 2) == u'+') text.back() = u'0';
            // A key must start a table cell and end at "<" or a space. For example, Ctrl+5 becomes
            // Ctrl+0 and matches "<td>Ctrl+0 to Ctrl+9". Ctrl+F5 is left as it is, because the
            // character before its last is 'F', not '+'.
            EXPECT_TRUE(keys.contains("<td>" + text + "<") || keys.contains("<td>" + text + " "))
                << text.toStdString() << " (" << a->objectName().toStdString() << ")";
            ++listed;
        }
    }
    // Guards against passing with no shortcuts found at all.
    EXPECT_GT(listed, 20);
    EXPECT_TRUE(help::DefaultTips()[10].contains("SHIFT+F4"));
}

TEST(OptionsAndHelp, TipsComeUpAfterTheFirstShowWhenTheSettingSaysSo) {
    TestApp program({}, true);
    dialogs().expect([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "Tips1");
        return int(QDialog::Accepted);
    });
    program.form.show();
    QApplication::processEvents();
    EXPECT_EQ(dialogs().pendingCount(), 0u);
}

// The dialog borrows the explorer's folder picker and the workspaces subsystem's store.
TEST(OptionsAndHelp, BrowseOpensTheExplorersPickerAndTheListsNameTheStoredWorkspaces) {
    testsupport::writeFile(platform::Paths::ProgramFolder() + "workspaces.ini",
                           "[Alpha]\nEMPTY=EMPTY\n[beta]\n/b.txt=\n");
    const QString first = home() + "first/";
    const QString second = home() + "second/";
    QDir().mkpath(first);
    QDir().mkpath(second);
    TestApp program;
    // The first pass cancels the picker and the second presses OK; the folder field must change
    // only on the second pass.
    for (bool ok : {false, true}) {
        // Queued first because the Options dialog opens first. Browse, clicked inside this
        // handler, opens the picker, which the next queued handler answers while this one is still
        // running.
        dialogs().expect([&](QDialog& d) {
            auto& options = dynamic_cast<options::TFormOptions&>(d);
            EXPECT_EQ(options.DefaultsTab->cbWSList->count(), 2);
            EXPECT_EQ(options.DefaultsTab->cbExitWSNameList->itemText(1), "beta");
            options.DefaultsTab->defaultFolder->setText(first);
            options.DefaultsTab->buttonBrowse->click();
            EXPECT_EQ(options.DefaultsTab->defaultFolder->text(), ok ? second : first);
            return int(QDialog::Rejected);
        });
        dialogs().expect([&](QDialog& d) {
            auto& picker = dynamic_cast<explorer::TFolderPickerDlg&>(d);
            EXPECT_EQ(picker.windowTitle(), "Folder Browser");
            auto* tree = picker.SystemTreeView1;
            auto* model = static_cast<QFileSystemModel*>(tree->model());
            EXPECT_EQ(tree->currentIndex(), model->index(first)) << "opens on the folder";
            tree->setCurrentIndex(model->index(second));
            if (!ok) return int(QDialog::Rejected);
            // DoOkClick sets the picker's result, and that result is returned so the dialog code
            // sees an accepted picker.
            picker.DoOkClick();
            return picker.result();
        });
        action(program.form, "OptionsAction")->trigger();
        EXPECT_EQ(dialogs().pendingCount(), 0u);
    }
}
