/*
 * Tests the help commands: the tips dialog at start and from the menu, the help browser opened at
 * a topic, and the About box with its links. A bare Help object builds the commands around a plain
 * widget. Dialogs are answered through queued handlers, and link clicks are checked through the
 * calls recorded by the test shell. Actions are reached by their index in the registry, and the
 * comment beside each call names the item.
 */
#include "ui/Help.h"
#include "common/FakeMainWindow.h"
#include "common/TestSupport.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "features/help/About.h"
#include "features/help/HelpCommands.h"
#include "features/help/Tips.h"
#include "platform/Shell.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>

using testsupport::dialogs;
using testsupport::expectMessage;

namespace {

// The help commands of a bare window.
struct Help {
    // Members are built in declaration order, so tabs and commands receive references to settings,
    // registry and fake after those are built; window is passed to the commands as their widget.
    Help()
        : tabs(&fake, &settings),
          commands(documents::TFeatureContext{registry, tabs, fake, settings}, &window) {}
    QWidget window;
    FakeMainWindow fake;
    settings::TSettings settings;
    ui::TActionRegistry registry;
    documents::TDocumentTabs tabs;
    help::THelpCommands commands;
};

// Expects the tips dialog; reports the tips it showed and the check box's state.
void expectTips(QStringList* shown, bool* ticked, int nextClicks = 0,
                std::optional<bool> tickTo = std::nullopt) {
    // Records the first tip shown and one more after each Next click; the check box is changed
    // last, so ticked holds the state the dialog opened with.
    dialogs().expect([=](QDialog& d) {
        EXPECT_EQ(d.objectName(), "Tips1");
        auto* text = d.findChild<QLabel*>("TipText");
        auto* box = d.findChild<QCheckBox*>("ShowAgainCheckBox");
        auto* next = d.findChild<QPushButton*>("NextButton");
        EXPECT_EQ(box->text(), "&Show this dialog box next time");
        EXPECT_EQ(next->text(), "&Next tip");
        if (ticked) *ticked = box->isChecked();
        if (shown) *shown << text->text();
        for (int i = 0; i < nextClicks; ++i) {
            next->click();
            if (shown) *shown << text->text();
        }
        if (tickTo) box->setChecked(*tickTo);
        // Every handler accepts the dialog; the tests then find the check box state stored in the
        // setting.
        return int(QDialog::Accepted);
    });
}

}  // namespace

TEST(Tips, ComeUpAfterTheWindowAppearsOnlyWhenAskedFor) {
    for (const bool atStart : {true, false}) {
        Help h;
        h.settings.ShowTipsAtStart = atStart;
        const int before = dialogs().shownCount();
        bool ticked = false;
        if (atStart) expectTips(nullptr, &ticked);
        h.window.show();
        // Showing the window only posts the tips. processEvents() shows them, and showing the
        // window again posts nothing more.
        EXPECT_EQ(dialogs().shownCount(), before) << "posted, not shown during the show";
        QApplication::processEvents();
        EXPECT_EQ(dialogs().shownCount(), before + (atStart ? 1 : 0));
        if (atStart) {
            EXPECT_TRUE(ticked);
        }
        h.window.hide();
        h.window.show();
        QApplication::processEvents();
        EXPECT_EQ(dialogs().shownCount(), before + (atStart ? 1 : 0)) << "only the first time";
    }
}

TEST(Tips, TheMenuShowsTheSettingAndTheCheckBoxChangesIt) {
    Help h;
    h.settings.ShowTipsAtStart = false;
    bool ticked = true;
    // With the setting false the box opens unticked; the handler ticks it.
    expectTips(nullptr, &ticked, 0, true);
    h.registry.Actions().at(1)->trigger();  // "&Tips"
    EXPECT_FALSE(ticked) << "the check box shows the setting";
    EXPECT_TRUE(h.settings.ShowTipsAtStart) << "ticked there: shown at the next start";

    expectTips(nullptr, &ticked, 0, false);
    h.commands.TipsmnuClick();
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(h.settings.ShowTipsAtStart);
}

TEST(Tips, NextStepsThroughTheTwelveTipsInOrder) {
    Help h;
    ASSERT_EQ(help::DefaultTips().size(), 12);
    EXPECT_EQ(help::DefaultTips().last(),
              "Use CTL+G acceletor key combination to quickly jump to a line number.");
    QStringList shown;
    // Starting at index 10, three Next clicks show 11 and then, wrapping round, 0 and 1.
    h.commands.Tips1().FirstTip = 10;
    expectTips(&shown, nullptr, 3);
    h.commands.TipsmnuClick();
    const QStringList& tips = help::DefaultTips();
    EXPECT_EQ(shown, QStringList({tips[10], tips[11], tips[0], tips[1]}));
}

TEST(HelpHook, ShowsTheTopicOrSaysTheBookIsMissing) {
    Help h;
    // Topic 592 opens options.html at the anchor topic592.
    ui::ShowHelp(592);
    ASSERT_NE(h.commands.HelpBrowser(), nullptr);
    EXPECT_TRUE(h.commands.HelpWindow()->isVisible());
    EXPECT_EQ(h.commands.HelpBrowser()->source().fileName(), "options.html");
    EXPECT_EQ(h.commands.HelpBrowser()->source().fragment(), "topic592");
    EXPECT_TRUE(h.commands.HelpBrowser()->toPlainText().contains("File Associations"));

    h.registry.Actions().at(0)->trigger();  // "&Contents..."
    EXPECT_EQ(h.commands.HelpBrowser()->source().fileName(), "contents.html");

    // With the help file set to a path that does not exist, an error message is expected, and the
    // browser itself shows a not-found text.
    h.commands.SetHelpFile(testsupport::home() + "missing/contents.html");
    expectMessage("Error", "Help file cannot be located.");
    ui::ShowHelp(591);
    EXPECT_TRUE(h.commands.HelpBrowser()->toPlainText().contains("cannot be found"))
        << "the help window still answers and says so itself";

    // No message is queued, since this call reports no error.
    h.commands.Contents1Click();  // errors of the contents command are not shown
}

// A modal dialog would block the help window it asks for: the window joins the dialog
// while it is open and goes back to the main window afterwards, still showing.
TEST(HelpHook, HelpFromAModalDialogStaysUsable) {
    Help h;
    QDialog dialog(&h.window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // While the modal dialog is open, the help window is reparented to it so it can take input;
    // done() hands it back to the main window.
    ui::ShowHelp(400);
    QWidget* help = h.commands.HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), &dialog);
    dialog.done(QDialog::Rejected);
    EXPECT_EQ(help->parentWidget(), &h.window);
    EXPECT_TRUE(help->isVisible());
}

TEST(HelpHook, EveryTopicTheDialogsUseHasItsPlace) {
    Help h;
    // Each topic's topicN anchor must be in the loaded HTML, not only in the source URL.
    for (const int topic : {400, 591, 592, 593, ui::kWorkspacesHelpTopic}) {
        ui::ShowHelp(topic);
        const QString anchor = QStringLiteral("topic%1").arg(topic);
        EXPECT_EQ(h.commands.HelpBrowser()->source().fragment(), anchor);
        EXPECT_TRUE(h.commands.HelpBrowser()->document()->toHtml().contains(anchor)) << topic;
    }
}

TEST(About, ShowsTheProductVersionAndLinks) {
    Help h;
    // The test shell records the arguments it is asked to open; dynamic_cast on a reference throws
    // if the instance is another kind of shell.
    auto& shell = dynamic_cast<platform::RecordingShell&>(platform::Shell::instance());
    dialogs().expect([](QDialog& d) {
        auto& form = dynamic_cast<help::TFormAbout&>(d);
        EXPECT_EQ(form.windowTitle(), "Scrivlet");
        EXPECT_EQ(form.lblProduct->text(), QString("Scrivlet") + QChar(0x2122) + " version v2.1.4");
        EXPECT_TRUE(form.lblYears->text().contains("1999-2001"));
        EXPECT_FALSE(form.Image1->pixmap().isNull());
        // The two clicks record the web link first and then the mail link, prefixed with mailto:.
        form.lblAboutInternetClick();
        form.lblAboutEmailClick();
        return int(QDialog::Accepted);
    });
    h.registry.Actions().at(3)->trigger();  // "&About..."
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].argument, help::kMakerWeb);
    EXPECT_EQ(shell.calls[1].argument, "mailto:" + help::kMakerEmail);

    // The web menu item opens the same address as the About box's link.
    h.registry.Actions().at(2)->trigger();  // "Tavrix on the &Web..."
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[2].argument, help::kMakerWeb);
}
