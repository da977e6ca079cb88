/*
 * Tests the options dialog and the shell and desktop registration it drives. A test builds an
 * Options bundle of a bare window, a fake main window, settings, an action registry and document
 * tabs. It shows the dialog through TOptionsCommands::DoShowOptions with a queued callback that
 * works in the form and then presses OK or Cancel. Effects are read back from the settings, the
 * open documents, the LocalMachine hive under Software\Classes, mimeapps.list, MIME packages and
 * .desktop entries under the QStandardPaths locations. Helpers change PATH and XDG_DATA_DIRS and
 * restore them when they go out of scope.
 */
#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "documents/MRUFileList.h"
#include "documents/eSyntaxMemo.h"
#include "features/options/AdvancedPage.h"
#include "features/options/AssociationsPage.h"
#include "features/options/BrowseFileTypeDlg.h"
#include "features/options/OptionsCommands.h"
#include "features/options/OptionsDialog.h"
#include "features/options/PreferencesPage.h"
#include "features/options/ShellRegistration.h"
#include "filetypes/Associations.h"
#include "platform/Paths.h"
#include "platform/RegistryHive.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"
#include "ui/Help.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using options::TFormOptions;
using platform::RegistryHive;
using testsupport::dialogs;
using testsupport::expectMessage;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Prefix of every LocalMachine key these tests read or write.
const QString kClasses = "Software\\Classes\\";

// The options command of a bare window, with the open documents and the settings.
struct Options {
    // Members are initialised in declaration order: tabs needs fake and settings, and commands
    // needs everything context() names, so those members must stay declared above them. The
    // commands take window as their parent widget.
    Options() : tabs(&fake, &settings), commands(context(), &window) {}
    // Made from the bundle's own members each time it is called, so the commands and the tests see
    // the same registry, tabs and settings.
    documents::TFeatureContext context() {
        return documents::TFeatureContext{registry, tabs, fake, settings};
    }

    // Opens the dialog, lets the test work in it, then presses OK (or Cancel).
    void Show(const std::function<void(TFormOptions&)>& work, bool ok = true) {
        // The callback copies work and ok because it runs later, inside DoShowOptions, once the
        // dialog is executed.
        dialogs().expect([=](QDialog& d) {
            // A reference dynamic_cast throws std::bad_cast if some other dialog comes up first.
            auto& form = dynamic_cast<TFormOptions&>(d);
            // An empty function is allowed, as Show({}) does, to press OK without touching
            // anything.
            if (work) work(form);
            // Cancel skips OKClick, so nothing on the pages is copied back to the settings.
            if (!ok) return int(QDialog::Rejected);
            // OKClick runs the dialog's own OK handling. The form's result after it is passed on,
            // not a fixed Accepted.
            form.OKClick();
            return form.result();
        });
        commands.DoShowOptions();
    }

    QWidget window;
    FakeMainWindow fake;
    settings::TSettings settings;
    ui::TActionRegistry registry;
    documents::TDocumentTabs tabs;
    options::TOptionsCommands commands;
};

// Returns nullopt when the value does not exist, so a missing value and an empty string stay
// distinct; the tests on oldassociation rely on that. An empty name reads the key's default value.
std::optional<QString> machineValue(const QString& key, const QString& name = {}) {
    auto value = RegistryHive::LocalMachine().Value(kClasses + key, name);
    if (!value) return std::nullopt;
    return value->ToString();
}

// Sets the key's default value, the way an existing file type owns an extension before the program
// takes it over.
void setFileType(const QString& ext, const QString& type) {
    RegistryHive::LocalMachine().SetValue(kClasses + ext, platform::RegValue::String({}, type));
}

// Matches on the extension ItemExtension extracts from the item text, compared case-sensitively,
// so ".h" and ".H" are different items. Returns nullptr when no item matches.
QListWidgetItem* item(TFormOptions& form, const QString& ext) {
    for (int i = 0; i < form.FileAssociationTab->lbFileAssocList->count(); ++i)
        if (options::ItemExtension(form.FileAssociationTab->lbFileAssocList->item(i)->text()) ==
            ext)
            return form.FileAssociationTab->lbFileAssocList->item(i);
    return nullptr;
}

// Fills the extension, description and edit-as boxes, then calls the Add handler directly. The
// default edit-as text has two spaces before "(Text)".
void add(TFormOptions& form, const QString& ext, const QString& description,
         const QString& editAs = ".txt  (Text)") {
    form.FileAssociationTab->Edit1->setText(ext);
    form.FileAssociationTab->Edit2->setText(description);
    form.FileAssociationTab->ComboBox1->setEditText(editAs);
    form.FileAssociationTab->buttonAddFileTypeClick();
}

void tick(TFormOptions& form, const QString& ext, bool on) {
    QListWidgetItem* it = item(form, ext);
    // ASSERT_NE inside a void helper returns only from the helper; the calling test goes on.
    ASSERT_NE(it, nullptr) << ext.toStdString();
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QString mimeApps() {
    return QString::fromUtf8(
        readFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 "/mimeapps.list"));
}

// An entry this program wrote: it names the program for TryExec, so that it leaves the
// menus with the program, and passes the desktop's own checker where that is installed.
void expectOwnEntry(const QString& path) {
    const QString entry = QString::fromUtf8(readFile(path));
    // The TryExec line must be exactly the program's path, as a whole line bounded by newlines.
    EXPECT_TRUE(entry.contains("\nTryExec=" + QCoreApplication::applicationFilePath() + "\n"))
        << path.toStdString() << "\n"
        << entry.toStdString();
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // The validator is optional; without it on PATH only the TryExec check runs.
    if (validator.isEmpty()) return;
    QProcess check;
    // stderr is merged into the output, so a warning printed there also fails the empty-output
    // check below.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validator, {path});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0);
    // Exit code 0 is not enough: any output from the validator, even a warning, fails the entry.
    EXPECT_EQ(check.readAll(), "") << path.toStdString();
}

// Puts a program of this name on the PATH for the test's lifetime.
struct FakeTool {
    // The old PATH is saved first. The script is written under home()/bin with a shell shebang and
    // made owner-executable. bin is then put in front of PATH, so it is found before any system
    // program of the same name.
    FakeTool(const QString& name, const QByteArray& script) : path(qgetenv("PATH")) {
        const QString bin = testsupport::home() + "bin";
        QDir().mkpath(bin);
        const QString tool = writeFile(bin + "/" + name, "#!/bin/sh\n" + script);
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    }
    // Puts back the PATH saved at construction, so the fake does not outlive the test.
    ~FakeTool() { qputenv("PATH", path); }
    QByteArray path;
};

// Points the desktop's system folders somewhere of the test's own, where a package's entry
// for this program may be put.
struct SystemFolders {
    // XDG_DATA_DIRS is set to root alone, so only the entries this helper installs count as system
    // entries. The old value is restored by the destructor.
    SystemFolders() : saved(qgetenv("XDG_DATA_DIRS")) { qputenv("XDG_DATA_DIRS", root.toUtf8()); }
    ~SystemFolders() { qputenv("XDG_DATA_DIRS", saved); }
    // The entry's Exec names this very program with %F, which is what makes it count as a package
    // entry for this program. An entry for another program, as in the /bin/true case further down,
    // does not count. Returns the written path.
    QString installEntry() {
        return writeFile(root + "applications/scrivlet.desktop",
                         "[Desktop Entry]\nType=Application\nName=Scrivlet\nExec=" +
                             QCoreApplication::applicationFilePath().toUtf8() + " %F\n");
    }
    QString root = testsupport::home() + "system/";
    QByteArray saved;
};

}  // namespace

// ---- the settings in and out -------------------------------------------------------------

TEST(OptionsDialog, CopiesTheSettingsInAndBackOnOk) {
    // interval is in milliseconds; minutes is what the spin box should show; shown and stored are
    // the combo text and the extension saved back.
    struct Case {
        int interval;
        int minutes;
        QString ext;
        QString shown;
        QString stored;
    };
    // Milliseconds become whole minutes: 150000 is 2.5 minutes, which also rounds to the even 2,
    // and 600000 is exactly 10. The result is saved back as minutes*60000, so 20000 comes back as
    // 60000.
    const Case cases[] = {
        {20000, 1, ".js", "", ""},                 // 0.33 rounds to 0, kept at 1; ".js" is no entry
        {90000, 2, ".h", ".htm  (HTML)", ".htm"},  // a half goes to the even neighbour
        {150000, 2, ".pas", ".pas (PASCAL)", ".pas"},
        {600000, 10, ".cpp", ".cpp  (C++)", ".cpp"},
    };
    for (const Case& c : cases) {
        // A fresh bundle for each case, so settings never carry over between rows.
        Options o;
        o.settings.pBackUpInterval = c.interval;
        o.settings.pDefaultFileExt = c.ext;
        o.settings.AutoSaveOn = true;
        // 12 is out of range; the spin box shows 9, and 9 is what is stored back.
        o.settings.BackupMax = 12;
        // Bits 0x2 and 0x4 tick cbNewDoc and cbOpenWS. Unticking cbNewDoc clears 0x2, leaving 0x4.
        o.settings.pStartOption = 0x6;
        o.Show([&](TFormOptions& form) {
            EXPECT_EQ(form.DefaultsTab->SpinEdit1->value(), c.minutes) << c.interval;
            EXPECT_TRUE(form.DefaultsTab->SpinEdit1->isEnabled());
            EXPECT_EQ(form.DefaultsTab->cbDefFileType->currentText(), c.shown)
                << c.ext.toStdString();
            EXPECT_EQ(form.DefaultsTab->BackupCount->value(), 9) << "kept within 1 to 9";
            EXPECT_TRUE(form.DefaultsTab->cbNewDoc->isChecked());
            EXPECT_TRUE(form.DefaultsTab->cbOpenWS->isChecked());
            form.DefaultsTab->cbNewDoc->setChecked(false);
        });
        EXPECT_EQ(o.settings.pBackUpInterval, c.minutes * 60000);
        EXPECT_EQ(o.settings.pDefaultFileExt, c.stored);
        EXPECT_EQ(o.settings.BackupMax, 9);
        EXPECT_EQ(o.settings.pStartOption, 0x4u);
    }
}

TEST(OptionsDialog, TheRightMarginColumnGoesToEveryDocumentAndTheSetting) {
    Options o;
    o.settings.RightMarginColumn = 72;
    // Two untitled documents, so the check covers more than the current one.
    o.tabs.OpenDocument(QString());
    o.tabs.OpenDocument(QString());
    o.Show([](TFormOptions& form) {
        EXPECT_EQ(form.DefaultsTab->RightMarginEdit->value(), 72);
        form.DefaultsTab->RightMarginEdit->setValue(100);
    });
    EXPECT_EQ(o.settings.RightMarginColumn, 100);
    for (documents::eSyntaxMemo* memo : o.tabs.Documents()) EXPECT_EQ(memo->RightMargin(), 100);
}

TEST(OptionsDialog, CancelCopiesNothingBack) {
    Options o;
    o.Show(
        [](TFormOptions& form) {
            form.DefaultsTab->cbAutoSave->setChecked(true);
            form.DefaultsTab->SpinEdit1->setValue(5);
            form.DefaultsTab->defaultFolder->setText("/elsewhere");
        },
        false);
    // These are the settings' defaults: autosave off, a 20000 ms interval and the program folder.
    EXPECT_FALSE(o.settings.AutoSaveOn);
    EXPECT_EQ(o.settings.pBackUpInterval, 20000);
    EXPECT_EQ(o.settings.pDefaultFolder(), platform::Paths::ProgramFolder());
}

// Three cases: no workspace names, the save tick set with no names, and names read from the
// program folder's workspaces.ini.
TEST(OptionsDialog, WorkspaceListsFollowTheirTicksAndTheNamesThereAre) {
    {
        Options o;
        o.commands.GetWorkSpaceNames = [] { return QStringList(); };
        o.Show([](TFormOptions& form) {
            for (QWidget* w : std::initializer_list<QWidget*>{
                     form.DefaultsTab->cbSaveWorkSpace, form.DefaultsTab->cbOpenWS,
                     form.DefaultsTab->cbExitWSNameList, form.DefaultsTab->cbWSList})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        });
    }
    {
        Options o;
        o.settings.pSaveWorkSpace = true;
        o.commands.GetWorkSpaceNames = [] { return QStringList(); };
        o.Show([](TFormOptions& form) {
            // The exit-name list follows the save tick, even when there is nothing in it.
            EXPECT_TRUE(form.DefaultsTab->cbExitWSNameList->isEnabled())
                << "ticked: its empty list is enabled";
            EXPECT_FALSE(form.DefaultsTab->cbSaveWorkSpace->isEnabled());
            EXPECT_FALSE(form.DefaultsTab->cbWSList->isEnabled());
        });
    }
    {
        Options o;
        o.settings.ExitWorkspace = "beta";
        o.settings.AutoOpenWorkspace = "";
        o.settings.pStartOption = 0x4;
        // GetWorkSpaceNames is left as it is here, so the names come from this file's section
        // headers, Alpha then Beta.
        writeFile(platform::Paths::ProgramFolder() + "workspaces.ini",
                  "[Alpha]\nfile0=/a\n[Beta]\nfile0=/b\n");
        o.Show([](TFormOptions& form) {
            // The stored "beta" matches the "Beta" section ignoring case, and it is saved back
            // with the list's spelling.
            EXPECT_EQ(form.DefaultsTab->cbExitWSNameList->currentText(), "Beta")
                << "found without case";
            EXPECT_FALSE(form.DefaultsTab->cbExitWSNameList->isEnabled()) << "not ticked";
            EXPECT_TRUE(form.DefaultsTab->cbSaveWorkSpace->isEnabled());
            // An empty auto-open name falls back to the first entry in the list.
            EXPECT_EQ(form.DefaultsTab->cbWSList->currentText(), "Alpha") << "no name: the first";
            EXPECT_TRUE(form.DefaultsTab->cbWSList->isEnabled());
            form.DefaultsTab->cbSaveWorkSpace->setChecked(true);
            EXPECT_TRUE(form.DefaultsTab->cbExitWSNameList->isEnabled());
            // Index 1 is Beta, which becomes the auto-open workspace on OK.
            form.DefaultsTab->cbWSList->setCurrentIndex(1);
        });
        EXPECT_TRUE(o.settings.pSaveWorkSpace);
        EXPECT_EQ(o.settings.ExitWorkspace, "Beta");
        EXPECT_EQ(o.settings.AutoOpenWorkspace, "Beta");
    }
}

TEST(OptionsDialog, OnlyAChangedDefaultFolderMovesTheRecoveryCopies) {
    Options o;
    QStringList moved;
    int rearmed = 0;
    // Both signals are counted to show which effects of OK depend on a change.
    QObject::connect(&o.tabs, &documents::TDocumentTabs::DefaultFolderChanged,
                     [&](const QString& folder) { moved << folder; });
    QObject::connect(&o.tabs, &documents::TDocumentTabs::AutoSaveSettingsChanged,
                     [&] { ++rearmed; });
    // OK with nothing changed still re-arms the autosave once but does not move the recovery
    // copies.
    o.Show({});
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(rearmed, 1);

    const QString folder = testsupport::home() + "docs";
    QDir().mkpath(folder);
    o.Show([&](TFormOptions& form) { form.DefaultsTab->defaultFolder->setText(folder); });
    // The folder is stored, and announced, with a trailing slash.
    EXPECT_EQ(moved, QStringList{folder + "/"});
    EXPECT_EQ(o.settings.pDefaultFolder(), folder + "/");
}

// ---- the one-shot tools ------------------------------------------------------------------

TEST(OptionsDialog, RestoreDefaultsThenCancelKeepsTheRestoredSettings) {
    Options o;
    o.settings.pDefaultFileExt = ".cpp";
    o.settings.AutoSaveOn = true;
    o.Show(
        [&](TFormOptions& form) {
            // Answering No leaves the settings alone and keeps the button usable.
            expectMessage("Confirm", "Restore Scrivlet default settings?", QMessageBox::No);
            form.tabAdvanced->bRestoreDefaults->click();
            EXPECT_TRUE(form.tabAdvanced->bRestoreDefaults->isEnabled());
            EXPECT_EQ(o.settings.pDefaultFileExt, ".cpp");

            expectMessage("Confirm", "Restore Scrivlet default settings?", QMessageBox::Yes);
            // On Yes the defaults go into the main window's settings at once. The pages are
            // refilled and the button is disabled, so it works once per dialog.
            form.tabAdvanced->bRestoreDefaults->click();
            EXPECT_FALSE(form.tabAdvanced->bRestoreDefaults->isEnabled());
            EXPECT_EQ(o.settings.pDefaultFileExt, ".txt") << "reset in the main window at once";
            EXPECT_FALSE(o.settings.AutoSaveOn);
            EXPECT_EQ(form.DefaultsTab->cbDefFileType->currentText(), ".txt  (Text)");
            EXPECT_FALSE(form.DefaultsTab->cbAutoSave->isChecked());
            EXPECT_EQ(form.DefaultsTab->defaultFolder->text() + "/",
                      platform::Paths::ProgramFolder());
            // The association list shown is a new profile's list, as long as UsualAssociations.
            EXPECT_EQ(form.FileAssociationTab->lbFileAssocList->count(),
                      int(filetypes::UsualAssociations().size()))
                << "the page shows a new profile's association list";
            form.DefaultsTab->cbAutoSave->setChecked(true);  // discarded by Cancel
        },
        false);
    // A freshly loaded store and the CurrentUser hive show the reset was saved, even though the
    // dialog was cancelled.
    filetypes::eTAssociations stored;
    stored.LoadAssociations();
    EXPECT_EQ(stored.Count(), int(filetypes::UsualAssociations().size()))
        << "files open coloured after the restart";
    EXPECT_FALSE(o.settings.AutoSaveOn);
    EXPECT_EQ(RegistryHive::CurrentUser()
                  .Value("Software\\Tavrix\\Scrivlet", "defaultFileExt")
                  .value_or(platform::RegValue{})
                  .ToString(),
              ".txt")
        << "and in the hive";
}

TEST(OptionsDialog, ClearHistoryEmptiesTheRecentListsOnceConfirmed) {
    Options o;
    o.tabs.RecentFiles()->Add("/a.txt");
    o.tabs.RecentFolders()->Add("/b/");
    o.Show(
        [&](TFormOptions& form) {
            // No keeps both lists; Yes empties the recent files and the recent folders together.
            expectMessage("Confirm", "Clear list of recently opened files?", QMessageBox::No);
            form.tabAdvanced->bClearHistory->click();
            EXPECT_EQ(o.tabs.RecentFiles()->Items().size(), 1);
            expectMessage("Confirm", "Clear list of recently opened files?", QMessageBox::Yes);
            form.tabAdvanced->bClearHistory->click();
            EXPECT_TRUE(o.tabs.RecentFiles()->Items().isEmpty());
            EXPECT_TRUE(o.tabs.RecentFolders()->Items().isEmpty());
            // Disabled after use, like the other one-shot tools.
            EXPECT_FALSE(form.tabAdvanced->bClearHistory->isEnabled());
        },
        false);
}

TEST(OptionsDialog, CreateShortcutWritesLaunchersWhereAskedAndSaysWhere) {
    // Keeps any entry this test does not install out of the check for a packaged menu entry.
    SystemFolders system;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString onDesktop = desktop + "/Scrivlet.desktop";
    const QString inMenu = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                           "/Scrivlet.desktop";
    Options o;
    // Each call sets the menu tick, confirms, queues the expected report and clicks once. The
    // button is then disabled, and the dialog is cancelled, so only the shortcut action writes
    // files.
    auto create = [&](bool menu, const std::function<void()>& expectAnswer) {
        o.Show(
            [&](TFormOptions& form) {
                form.tabAdvanced->cbAddToStartMenu->setChecked(menu);
                expectMessage("Confirm", "Create a shortcut to Scrivlet?", QMessageBox::Yes);
                expectAnswer();
                form.tabAdvanced->bCreateShortcut->click();
                EXPECT_FALSE(form.tabAdvanced->bCreateShortcut->isEnabled());
            },
            false);
    };

    // No desktop folder: said so, with where it was looked for; the menu entry is written.
    create(true, [&] {
        testsupport::expectError(
            "The shortcut to Scrivlet could not be written.",
            onDesktop + ": there is no desktop folder\n" + inMenu + ": written");
    });
    // The shortcut does not create a missing desktop folder.
    EXPECT_FALSE(QFile::exists(desktop));
    expectOwnEntry(inMenu);
    // Removed so that the next case can show that no menu entry is written when the tick is off.
    QFile::remove(inMenu);

    QDir().mkpath(desktop);
    create(false, [&] {
        expectMessage("Information", "The shortcut to Scrivlet was written to:\n" + onDesktop);
    });
    expectOwnEntry(onDesktop);
    const QString launcher = QString::fromUtf8(readFile(onDesktop));
    // The desktop launcher's Exec line is the bare program path, with no argument code.
    EXPECT_TRUE(launcher.contains("Exec=" + QCoreApplication::applicationFilePath() + "\n"))
        << launcher.toStdString();
    // The launcher file is given the executable bit.
    EXPECT_TRUE(QFileInfo(onDesktop).isExecutable());
    EXPECT_FALSE(QFile::exists(inMenu)) << "only the desktop";

    create(true, [&] {
        expectMessage("Information",
                      "The shortcut to Scrivlet was written to:\n" + onDesktop + "\n" + inMenu);
    });
    expectOwnEntry(inMenu);

    // The package's entry shows the program in the menu: no second entry beside it.
    QFile::remove(inMenu);
    // With a package entry for this program in the system folders, the menu entry is skipped and
    // the report names the package's file instead.
    const QString packaged = system.installEntry();
    create(true, [&] {
        expectMessage("Information", "The shortcut to Scrivlet was written to:\n" + onDesktop +
                                         "\n\nScrivlet is in the applications menu already (" +
                                         packaged + ").");
    });
    EXPECT_FALSE(QFile::exists(inMenu));
}

TEST(OptionsDialog, TheMenuEntryFollowsItsTickAndGivesWayToThePackagedOne) {
    SystemFolders system;
    const QString inMenu = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                           "/Scrivlet.desktop";
    Options o;
    // Shows the dialog, checks the tick as shown and that it can be changed, sets it and presses
    // OK.
    auto tickMenu = [&](bool on, bool shownTicked) {
        o.Show([&](TFormOptions& form) {
            EXPECT_EQ(form.tabAdvanced->cbAddToStartMenu->isChecked(), shownTicked);
            EXPECT_TRUE(form.tabAdvanced->cbAddToStartMenu->isEnabled());
            form.tabAdvanced->cbAddToStartMenu->setChecked(on);
        });
    };
    // Not ticked at first; ticking and pressing OK writes the program's own menu entry.
    tickMenu(true, false);
    expectOwnEntry(inMenu);
    tickMenu(false, true);
    EXPECT_FALSE(QFile::exists(inMenu)) << "unticked: the entry it wrote is gone";

    // A file at the same path that this program did not write survives the untick.
    writeFile(inMenu, "[Desktop Entry]\nName=Mine\n");
    tickMenu(false, true);
    EXPECT_EQ(readFile(inMenu), "[Desktop Entry]\nName=Mine\n") << "the user's own file stays";
    QFile::remove(inMenu);

    // Written before the package came: the next start removes it, and the tick stays on,
    // fixed, for the package's entry.
    tickMenu(true, false);
    system.installEntry();
    options::RegisterDocumentType();
    EXPECT_FALSE(QFile::exists(inMenu));
    // OK with the fixed tick does not bring the removed entry back.
    o.Show([&](TFormOptions& form) {
        EXPECT_TRUE(form.tabAdvanced->cbAddToStartMenu->isChecked());
        EXPECT_FALSE(form.tabAdvanced->cbAddToStartMenu->isEnabled());
    });
    EXPECT_FALSE(QFile::exists(inMenu));
}

TEST(OptionsDialog, HelpAsksForTheTopicOfTheActivePage) {
    QList<int> topics;
    // The hook records topics instead of opening help; the previous hook is kept for restoring.
    const ui::HelpHook previous = ui::SetHelpHook([&](int topic) { topics << topic; });
    Options o;
    o.Show(
        [](TFormOptions& form) {
            for (int page = 0; page < 3; ++page) {
                form.pcOptions->setCurrentIndex(page);
                form.buttonHelp->click();
            }
        },
        false);
    // Restored before the checks, since the hook refers to topics, a local that ends with this
    // test.
    ui::SetHelpHook(previous);
    // Pages 0, 1 and 2 ask for topics 591, 592 and 593.
    EXPECT_EQ(topics, QList<int>({591, 592, 593}));
}

// ---- the association page and the shell registration ------------------------------------

TEST(ShellRegistration, AnOrdinaryExtensionIsTakenOverAndGivenBack) {
    setFileType(".txt", "txtfile");
    Options o;
    // Taking an extension over happens on OK: the extension's type is switched to the program's
    // document type, and the previous type is kept in oldassociation.
    o.Show([](TFormOptions& form) { add(form, ".txt", "Text file"); });
    EXPECT_EQ(machineValue(".txt"), "Scrivlet.Document");
    EXPECT_EQ(machineValue(".txt", "oldassociation"), "txtfile");
    // On the desktop the program becomes the default for the extension's MIME type.
    EXPECT_TRUE(mimeApps().contains("[Default Applications]\ntext/plain=scrivlet.desktop;"))
        << mimeApps().toStdString();
    filetypes::eTAssociations stored;
    stored.LoadAssociations();
    ASSERT_EQ(stored.Count(), 1);
    // The saved association keeps the edit-as text chosen when it was added.
    EXPECT_EQ(stored.Items(0).EditAs, ".txt  (Text)");

    o.Show([](TFormOptions& form) {
        EXPECT_EQ(item(form, ".txt")->checkState(), Qt::Checked) << "shown ticked";
        tick(form, ".txt", false);
    });
    // Unticking puts the old type back and deletes the oldassociation value itself.
    EXPECT_EQ(machineValue(".txt"), "txtfile");
    EXPECT_EQ(machineValue(".txt", "oldassociation"), std::nullopt);
    EXPECT_FALSE(mimeApps().contains("scrivlet.desktop"));

    // A type without a key is created with an empty old type and left empty. The MIME
    // database knows no such extension: it gets a text type of its own for the desktop.
    o.Show([](TFormOptions& form) { add(form, ".zzq", "Odd <& co>"); });
    EXPECT_EQ(machineValue(".zzq"), "Scrivlet.Document");
    EXPECT_EQ(machineValue(".zzq", "oldassociation"), "");
    const QString package = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            "/mime/packages/scrivlet-zzq.xml";
    const QString xml = QString::fromUtf8(readFile(package));
    for (const char* part :
         {"<mime-type type=\"text/x-scrivlet-zzq\">", "<comment>Odd &lt;&amp; co&gt;</comment>",
          "<sub-class-of type=\"text/plain\"/>", "<glob pattern=\"*.zzq\"/>"})
        EXPECT_TRUE(xml.contains(part)) << part << "\n" << xml.toStdString();
    EXPECT_TRUE(mimeApps().contains("text/x-scrivlet-zzq=scrivlet.desktop;"));
    o.Show([](TFormOptions& form) { tick(form, ".zzq", false); });
    // The extension key stays, with an empty type, and the package file is deleted.
    EXPECT_EQ(machineValue(".zzq"), "");
    EXPECT_FALSE(QFile::exists(package));
    EXPECT_FALSE(mimeApps().contains("scrivlet.desktop"));

    // A name no MIME type can carry keeps the hive registration alone.
    EXPECT_EQ(options::desktop::OwnMimeType(".a b"), "");
    EXPECT_EQ(options::desktop::OwnMimeType(".IDL"), "text/x-scrivlet-idl");
}

TEST(ShellRegistration, TheDesktopsListKeepsEverythingElse) {
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list";
    // A comment line, other types, a blank line and a second section, all of which must survive
    // untouched.
    writeFile(path,
              "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n"
              "image/png=eog.desktop;\n\n[Added Associations]\ntext/x-c=kate.desktop;\n");
    Options o;
    o.Show([](TFormOptions& form) { add(form, ".txt", "Text"); });
    // The program is put in front of the existing default for the same type; every other line
    // stays as it was.
    EXPECT_EQ(mimeApps(),
              "# mine\n[Default Applications]\ntext/plain=scrivlet.desktop;gedit.desktop;\n"
              "image/png=eog.desktop;\n\n[Added Associations]\ntext/x-c=kate.desktop;\n");
    o.Show([](TFormOptions& form) { tick(form, ".txt", false); });
    EXPECT_EQ(readFile(path),
              "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n"
              "image/png=eog.desktop;\n\n[Added Associations]\ntext/x-c=kate.desktop;\n")
        << "the previous default is back, byte for byte";
}

TEST(ShellRegistration, UntickingLeavesTheDesktopsListAsItWasBeforeTheTick) {
    // The desktop's default for web pages, named when Scrivlet is only added to their
    // "Open With" list, so that the browser stays the default.
    FakeTool xdgMime("xdg-mime", "echo browser.desktop\n");
    // No list at all; a list without text types; a commented list with no final newline; and a
    // list that already names a web-page handler in two sections plus a third section.
    const std::optional<QByteArray> fixtures[] = {
        std::nullopt,
        QByteArray("[Default Applications]\nimage/png=eog.desktop;\n"),
        QByteArray("# mine\n[Added Associations]\ntext/x-c=kate.desktop;"),
        QByteArray("[Default Applications]\ntext/html=firefox.desktop;\n\n"
                   "[Added Associations]\ntext/html=firefox.desktop;\n\n[Other]\nk=v\n"),
    };
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list";
    setFileType(".htm", "htmlfile");
    Options o;
    for (const std::optional<QByteArray>& before : fixtures) {
        // Each round starts from its own fixture, or from no file.
        QFile::remove(path);
        if (before) writeFile(path, *before);
        o.Show([](TFormOptions& form) {
            add(form, ".txt", "Text");
            add(form, ".htm", "Web page", ".htm  (HTML)");
        });
        // Exactly two entries are written: one for plain text and one for web pages.
        ASSERT_EQ(mimeApps().count("scrivlet.desktop;"), 2) << mimeApps().toStdString();
        o.Show([](TFormOptions& form) {
            tick(form, ".txt", false);
            tick(form, ".htm", false);
        });
        // Set after the Show calls, so the trace labels only the checks below.
        SCOPED_TRACE(before.value_or("(no list)").toStdString());
        // A list that did not exist before is removed again, not left empty.
        EXPECT_EQ(QFile::exists(path), before.has_value());
        if (before) {
            EXPECT_EQ(readFile(path), *before);
        }
    }
}

TEST(ShellRegistration, WebPagesGetTheVerbAndKeepTheirType) {
    setFileType(".htm", "htmlfile");
    setFileType(".html", "htmlfile");
    const QString verb = "htmlfile\\Shell\\EditScrivlet\\";
    Options o;
    // Web pages keep their own type. The program adds an edit verb under that type instead of
    // taking the extension over.
    o.Show([](TFormOptions& form) { add(form, ".htm", "Web page", ".htm  (HTML)"); });
    EXPECT_EQ(machineValue(".htm"), "htmlfile");
    EXPECT_EQ(machineValue(verb), "Edit with Scrivlet");
    EXPECT_EQ(machineValue(verb + "command"), options::OpenCommand());
    // An empty value named after each extension records which extensions use the verb.
    EXPECT_EQ(machineValue(verb, ".htm"), "");
    // Web pages get the program only in the Open With list, not as the default.
    EXPECT_TRUE(mimeApps().contains("[Added Associations]\ntext/html=scrivlet.desktop;"))
        << mimeApps().toStdString();
    EXPECT_FALSE(mimeApps().contains("text/html=scrivlet.desktop;\n[")) << "not the default";

    o.Show([](TFormOptions& form) {
        EXPECT_EQ(item(form, ".htm")->checkState(), Qt::Checked);
        add(form, ".html", "Web page", ".htm  (HTML)");
    });
    // A second extension of the same type adds its own marker value under the same verb.
    EXPECT_EQ(machineValue(verb, ".html"), "");
    o.Show([](TFormOptions& form) { tick(form, ".htm", false); });
    EXPECT_EQ(machineValue(verb, ".htm"), std::nullopt);
    // Unticking one extension removes only its marker; the verb stays while another extension uses
    // it.
    EXPECT_EQ(machineValue(verb, ".html"), "") << "only its own value goes";
    EXPECT_TRUE(mimeApps().contains("text/html=scrivlet.desktop;")) << ".html still uses it";
    o.Show([](TFormOptions& form) { tick(form, ".html", false); });
    // Once the last marker is gone, the whole verb key is removed.
    EXPECT_FALSE(RegistryHive::LocalMachine().KeyExists(kClasses + verb));
    EXPECT_FALSE(mimeApps().contains("scrivlet.desktop"));
}

TEST(ShellRegistration, AWebPageTypeWithoutAFileTypeFollowsItsTick) {
    Options o;
    o.Show([](TFormOptions& form) {
        add(form, ".htmq", "Odd page");
        tick(form, ".htmq", false);
    });
    // value_or("") accepts both a missing value and an empty one.
    EXPECT_EQ(machineValue(".htmq").value_or(""), "") << "not taken over while unticked";
    o.Show([](TFormOptions& form) { tick(form, ".htmq", true); });
    // An extension without a registered type is taken over like an ordinary one once ticked.
    EXPECT_EQ(machineValue(".htmq"), "Scrivlet.Document");
    o.Show([](TFormOptions& form) {
        EXPECT_EQ(item(form, ".htmq")->checkState(), Qt::Checked);
        tick(form, ".htmq", false);
    });
    // Given back as an empty type, since no previous type was recorded.
    EXPECT_EQ(machineValue(".htmq"), "") << "given back";
}

TEST(ShellRegistration, DeleteGivesTheTypeBackAtOnceEvenWhenCancelled) {
    setFileType(".txt", "txtfile");
    Options o;
    o.Show([](TFormOptions& form) { add(form, ".txt", "Text"); });
    o.Show(
        [](TFormOptions& form) {
            form.FileAssociationTab->lbFileAssocList->setCurrentRow(0);
            // The click handler is called directly so that the boxes fill from the selected row.
            form.FileAssociationTab->lbFileAssocListClick();
            EXPECT_EQ(form.FileAssociationTab->Edit1->text(), ".txt");
            EXPECT_EQ(form.FileAssociationTab->ComboBox1->currentText(), ".txt  (Text)");
            EXPECT_TRUE(form.FileAssociationTab->DeleteAssociationAction->isEnabled());
            // Delete gives the type back on the spot; Cancel then only discards the list change.
            form.FileAssociationTab->DeleteAssociationAction->trigger();
            EXPECT_EQ(form.FileAssociationTab->lbFileAssocList->count(), 0);
            EXPECT_TRUE(form.FileAssociationTab->Edit1->text().isEmpty());
        },
        false);
    EXPECT_EQ(machineValue(".txt"), "txtfile");
    EXPECT_FALSE(mimeApps().contains("scrivlet.desktop"));
    o.Show(
        [](TFormOptions& form) {
            // The association list was not saved, so the entry comes back next time, unticked.
            ASSERT_NE(item(form, ".txt"), nullptr) << "the list was not saved";
            EXPECT_EQ(item(form, ".txt")->checkState(), Qt::Unchecked);
        },
        false);
}

TEST(ShellRegistration, AddReplacesOnlyTheExactSameExtension) {
    Options o;
    o.Show([](TFormOptions& form) {
        // The third add has the same extension as the first, so it replaces that entry. The second
        // differs only in case and is kept apart, so the count is 2.
        add(form, ".h", "Header");
        add(form, ".H", "Other header");
        add(form, ".h", "C header", ".c  (C)");
        EXPECT_EQ(form.FileAssociationTab->lbFileAssocList->count(), 2);
        EXPECT_EQ(form.FileAssociationTab->Associations().Count(), 2);
        // Add is disabled again after each addition.
        EXPECT_FALSE(form.FileAssociationTab->AddAssociationAction->isEnabled());
    });
    filetypes::eTAssociations stored;
    stored.LoadAssociations();
    // Each entry keeps its own edit-as text: ".h" holds the replacement's, and ".H" holds the
    // default.
    EXPECT_EQ(stored.EditAsFor(".h"), ".c  (C)");
    EXPECT_EQ(stored.EditAsFor(".H"), ".txt  (Text)");
}

TEST(ShellRegistration, UntickingOneExtensionKeepsATypeThatAnotherTickedOneShares) {
    Options o;
    o.Show([](TFormOptions& form) {
        add(form, ".cpp", "C++ source");
        add(form, ".cc", "C++ source");
    });
    // Both extensions map to one MIME type, so the desktop holds one shared entry for them.
    const QString type = options::MimeTypeOfExtension(".cc");
    ASSERT_EQ(type, options::MimeTypeOfExtension(".cpp"));
    const QString taken = type + "=scrivlet.desktop;";
    ASSERT_TRUE(mimeApps().contains(taken)) << mimeApps().toStdString();

    o.Show([](TFormOptions& form) { tick(form, ".cc", false); });
    // The shared entry stays while any extension of that type is still ticked.
    EXPECT_TRUE(mimeApps().contains(taken)) << ".cpp is still ticked: " << mimeApps().toStdString();
    o.Show([](TFormOptions& form) { tick(form, ".cpp", false); });
    EXPECT_FALSE(mimeApps().contains(taken)) << mimeApps().toStdString();
}

namespace {
// The messages are kept in a global because qInstallMessageHandler takes a plain function pointer,
// which cannot capture.
QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; }
}  // namespace

TEST(ShellRegistration, ADatabaseToolThatFailsIsLoggedInItsOwnWords) {
    const QString bin = testsupport::home() + "bin";
    QDir().mkpath(bin);
    // A fake database tool that writes one line to stderr and exits with status 1.
    const QString tool = writeFile(bin + "/update-desktop-database",
                                   "#!/bin/sh\necho 'The databases in [x] could not be updated.' "
                                   ">&2\nexit 1\n");
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepMessage);

    // Without an applications folder the tool is not run, which the single logged message below
    // confirms.
    options::desktop::NotifyAssociationsChanged();  // no applications folder yet: not run
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  "/applications");
    options::desktop::NotifyAssociationsChanged();
    QElapsedTimer waited;
    waited.start();
    // The tool runs asynchronously, so events are processed for up to ten seconds until something
    // is logged.
    while (logged.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // The handler and PATH are restored before the ASSERT, which would otherwise return with them
    // still changed.
    qInstallMessageHandler(before);
    qputenv("PATH", path);
    ASSERT_EQ(logged.size(), 1) << logged.join('|').toStdString();
    // The log gives the tool's name followed by its own stderr text, without the newline.
    EXPECT_EQ(logged.first(),
              "update-desktop-database failed: The databases in [x] could not be updated.");
}

TEST(ShellRegistration, AddAndDeleteFollowTheirEnablingRules) {
    Options o;
    o.Show(
        [&](TFormOptions& form) {
            EXPECT_FALSE(form.FileAssociationTab->AddAssociationAction->isEnabled());
            form.FileAssociationTab->Edit2->setText("desc");
            // A description alone is not enough for Add.
            EXPECT_FALSE(form.FileAssociationTab->AddAssociationAction->isEnabled())
                << "no extension yet";
            form.FileAssociationTab->Edit1->setText(".abc");
            form.FileAssociationTab->ComboBox1->setEditText(".c  (C)");
            // With an extension, a description and an edit-as type, Add is enabled; after it runs,
            // it is disabled again.
            EXPECT_TRUE(form.FileAssociationTab->AddAssociationAction->isEnabled());
            form.FileAssociationTab->AddAssociationAction->trigger();
            EXPECT_FALSE(form.FileAssociationTab->AddAssociationAction->isEnabled());
            EXPECT_FALSE(form.FileAssociationTab->DeleteAssociationAction->isEnabled())
                << "nothing selected";

            // A click on an item's check box selects that item, as a click on its text
            // does: the boxes and Delete then speak of it, not of the first one.
            add(form, ".aaa", "First");
            // The selection is cleared so that the click must select the item by itself.
            form.FileAssociationTab->lbFileAssocList->clearSelection();
            form.FileAssociationTab->lbFileAssocList->setFocus();
            emit form.FileAssociationTab->lbFileAssocList->itemClicked(item(form, ".abc"));
            EXPECT_EQ(form.FileAssociationTab->Edit1->text(), ".abc");
            EXPECT_TRUE(item(form, ".abc")->isSelected());

            // The arrow keys show each entry they reach, as a click does.
            QApplication::setActiveWindow(&form);
            form.FileAssociationTab->lbFileAssocList->setFocus();
            ASSERT_TRUE(form.FileAssociationTab->lbFileAssocList->hasFocus());
            QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
            QApplication::sendEvent(form.FileAssociationTab->lbFileAssocList, &up);
            // Up from .abc reaches .aaa, the row above it, and the boxes show that entry as they
            // would after a click.
            ASSERT_EQ(form.FileAssociationTab->lbFileAssocList->currentItem(), item(form, ".aaa"));
            EXPECT_EQ(form.FileAssociationTab->Edit1->text(), ".aaa");
            EXPECT_EQ(form.FileAssociationTab->Edit2->text(), "First");
        },
        false);
}

TEST(ShellRegistration, BrowseListsKnownTypesAndFillsTheBoxes) {
    setFileType(".foo", "foofile");
    // Built without being shown; the list fills on construction.
    options::TBrowseFileTypeDlg browse;
    QStringList items;
    for (int i = 0; i < browse.ListBox1->count(); ++i) items << browse.ListBox1->item(i)->text();
    // Extensions from the hive are shown with their file type, and others with a MIME type,
    // separated by a tab.
    EXPECT_TRUE(items.contains(".foo\t(foofile)"));
    EXPECT_TRUE(items.contains(".txt\t(text/plain)"));
    // OK stays disabled until something is chosen.
    EXPECT_FALSE(browse.OKBtn->isEnabled());

    TFormOptions form;
    // An empty choice leaves the boxes empty.
    form.FileAssociationTab->FillFromBrowse({});
    EXPECT_TRUE(form.FileAssociationTab->Edit1->text().isEmpty());
    // The text before the tab becomes the extension and the text in parentheses the description.
    // Edit-as falls back to ".txt  (Text)".
    form.FileAssociationTab->FillFromBrowse(".foo\t(foofile)");
    EXPECT_EQ(form.FileAssociationTab->Edit1->text(), ".foo");
    EXPECT_EQ(form.FileAssociationTab->Edit2->text(), "foofile");
    EXPECT_EQ(form.FileAssociationTab->ComboBox1->currentText(), ".txt  (Text)");
}

TEST(ShellRegistration, TheDocumentTypeAndTheDesktopEntryAreWrittenAtStart) {
    options::RegisterDocumentType();
    const QString program = QCoreApplication::applicationFilePath();
    // The open command quotes both the program path and "%1".
    EXPECT_EQ(machineValue("Scrivlet.Document\\Shell\\open\\command"),
              "\"" + program + "\" \"%1\"");
    EXPECT_EQ(machineValue("Scrivlet.Document\\DefaultIcon"), program + ",0");
    // The document type's key holds no values of its own, not even a default.
    EXPECT_EQ(RegistryHive::LocalMachine().ValueNames(kClasses + "Scrivlet.Document").size(), 0)
        << "no display name";
    const QString entry = QString::fromUtf8(
        readFile(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                 "/scrivlet.desktop"));
    // The desktop entry passes the opened files with %F.
    EXPECT_TRUE(entry.contains("Exec=" + program + " %F\n")) << entry.toStdString();
    expectOwnEntry(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                   "/scrivlet.desktop");
}

TEST(ShellRegistration, AnInstalledEntryForThisProgramTakesThePlaceOfTheRunTimeOne) {
    const QString installed = testsupport::home() + "system/";
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    // Saved here and restored at the end; EXPECT failures do not return early, so the restore
    // always runs.
    qputenv("XDG_DATA_DIRS", installed.toUtf8());
    const QString mine = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                         "/scrivlet.desktop";
    options::RegisterDocumentType();
    // With no installed entry, the run-time one is written but kept out of the menu.
    EXPECT_TRUE(readFile(mine).contains("NoDisplay=true")) << "alone: out of the menu";

    // An installed entry whose Exec runs another program makes the run-time one visible.
    writeFile(installed + "applications/scrivlet.desktop", "[Desktop Entry]\nExec=/bin/true %F\n");
    options::RegisterDocumentType();
    EXPECT_FALSE(readFile(mine).contains("NoDisplay")) << "another copy's entry stays shown";

    // An installed entry for this very program replaces the run-time one, which is deleted.
    writeFile(
        installed + "applications/scrivlet.desktop",
        "[Desktop Entry]\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + " %F\n");
    options::RegisterDocumentType();
    EXPECT_FALSE(QFile::exists(mine)) << "ours gave way to the installed one";
    // A file at that path without the program's own content is never deleted.
    writeFile(mine, "[Desktop Entry]\nExec=mine\n");
    options::RegisterDocumentType();
    EXPECT_TRUE(QFile::exists(mine)) << "a file the user wrote is left alone";
    qputenv("XDG_DATA_DIRS", saved);
}

TEST(ShellRegistration, TheExecLineQuotesOnlyWhatNeedsIt) {
    // A plain path stays as it is, and a space brings quotes. Inside quotes, each $ and " is
    // preceded by two backslashes. A % is doubled and needs no quotes.
    const std::pair<QString, QString> cases[] = {
        {"/usr/bin/scrivlet", "/usr/bin/scrivlet"},
        {"/opt/my apps/scrivlet", "\"/opt/my apps/scrivlet\""},
        {"/opt/a$b\"c/s", "\"/opt/a\\\\$b\\\\\"c/s\""},
        {"/opt/100%/s", "/opt/100%%/s"},
    };
    for (const auto& [path, word] : cases)
        EXPECT_EQ(options::ExecWord(path), word) << path.toStdString();
}

TEST(ShellRegistration, MimeAppsListEditsKeepOtherLines) {
    // The input mixes a CRLF line ending, a comment, a blank line, a second section and no final
    // newline.
    options::MimeAppsList list("[Default Applications]\r\na/b=x.desktop;\n#c\n\n[Other]\nk=v");
    EXPECT_EQ(list.Applications("Default Applications", "a/b"), QStringList{"x.desktop"});
    list.SetApplications("Default Applications", "c/d", {"s.desktop", "t.desktop"});
    list.SetApplications("Added Associations", "a/b", {"s.desktop"});
    list.SetApplications("Default Applications", "a/b", {});
    // Clearing a/b deletes its line. The new key c/d goes at the end of its section, before the
    // blank line. The missing section is appended after a blank line, with no final newline. The
    // last original line gains its newline.
    EXPECT_EQ(list.Content(),
              "[Default Applications]\r\n#c\nc/d=s.desktop;t.desktop;\n\n[Other]\nk=v\n\n"
              "[Added Associations]\na/b=s.desktop;");
}
