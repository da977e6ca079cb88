#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "features/help/HelpCommands.h"
#include "features/options/OptionsDialog.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

using testsupport::dialogs;

namespace {

QStringList captions(const QMenu* menu) {
    QStringList list;
    for (QAction* a : menu->actions()) list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

}  // namespace

TEST(OptionsAndHelp, TheMenusOfferThemAndTheDialogsHelpReachesTheBook) {
    TestApp program;
    app::TForm1& form = program.form;
    EXPECT_EQ(captions(form.HelpMenu), QStringList({"&Contents...", "&Tips", "-",
                                                    "Tavrix on the &Web...", "-", "&About..."}));
    EXPECT_EQ(captions(form.ViewMenu).last(), "Options...");
    EXPECT_EQ(action(form, "Contents1")->shortcut(), QKeySequence(Qt::Key_F1));

    dialogs().expect([](QDialog& d) {
        auto& options = dynamic_cast<options::TFormOptions&>(d);
        EXPECT_EQ(options.windowTitle(), "Scrivlet Options");
        options.pcOptions->setCurrentIndex(2);
        options.buttonHelp->click();
        return int(QDialog::Rejected);
    });
    action(form, "OptionsAction")->trigger();
    auto* help = form.findChild<help::THelpCommands*>();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->HelpBrowser(), nullptr);
    EXPECT_EQ(help->HelpBrowser()->source().fragment(), "topic593");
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
