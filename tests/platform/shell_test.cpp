/*
 * Tests how DesktopShell hands a file to xdg-open or xdg-email when those helpers are missing,
 * present or failing later. The fixture limits PATH to a per-test folder that holds only the
 * helper scripts each test writes. It also collects the shell's notices in a list. A missing
 * helper is refused at once with a reason naming its package. A started helper counts as success,
 * and a later failure of the helper comes back as a notice carrying its error output.
 */
#include "platform/Shell.h"
#include "common/TestSupport.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;

using testsupport::waitUntil;

namespace {

// The real desktop hand-off, with the helpers it finds on PATH set by the test.
class DesktopHandOff : public testing::Test {
protected:
    void SetUp() override {
        path_ = qgetenv("PATH");
        bin_ = home() + "bin/";
        QDir().mkpath(bin_);
        // PATH holds only the per-test folder, so a helper is found only if this test wrote it;
        // AMissingHelperIsNamedAtOnce depends on the folder being empty.
        qputenv("PATH", QFile::encodeName(bin_));
        platform::SetNoticeHandler([this](const QString& text) { notices << text; });
    }
    void TearDown() override {
        // Cleared before the fixture is destroyed, because the handler's lambda captures this.
        platform::SetNoticeHandler({});
        qputenv("PATH", path_);
    }
    // A stand-in for a desktop helper: a script that runs the given shell text.
    void helper(const QString& name, const QByteArray& body) {
        const QString file = writeFile(bin_ + name, "#!/bin/sh\n" + body);
        // The owner's execute bit is needed for the script to be found and run through PATH.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    platform::DesktopShell shell;
    QStringList notices;
    QString bin_;
    QByteArray path_;
};

}  // namespace

TEST_F(DesktopHandOff, AMissingHelperIsNamedAtOnce) {
    QString reason;
    EXPECT_FALSE(shell.openFile(home() + "page.htm", &reason));
    EXPECT_EQ(reason, "xdg-open is not installed (it comes with the package xdg-utils).");
    EXPECT_FALSE(shell.mailAttachment(home() + "page.htm", &reason));
    EXPECT_EQ(reason, "xdg-email is not installed (it comes with the package xdg-utils).");
}

TEST_F(DesktopHandOff, TheFileReachesTheHelperAsOneArgument) {
    const QString said = home() + "said";
    // printf writes every argument followed by a bar, so one argument "x" gives "x|", while a
    // split path would show more than one bar.
    helper("xdg-open", "printf '%s|' \"$@\" > '" + said.toUtf8() + "'\n");
    helper("xdg-email", "printf '%s|' \"$@\" > '" + said.toUtf8() + ".mail'\n");
    // A space, a semicolon, $(x) and quotes would split the path or run a command if it passed
    // through a shell.
    const QString awkward = home() + "a b;$(x) 'q'.htm";
    EXPECT_TRUE(shell.openFile(awkward));
    EXPECT_TRUE(shell.mailAttachment(awkward));
    // The helpers run apart from the call, so their output files appear only after openFile and
    // mailAttachment return.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(said) && QFile::exists(said + ".mail"); }));
    // A file can exist before printf has written into it, so the test also waits for content.
    waitUntil([&] { return !readFile(said).isEmpty() && !readFile(said + ".mail").isEmpty(); });
    EXPECT_EQ(readFile(said), awkward.toUtf8() + "|");
    EXPECT_EQ(readFile(said + ".mail"), "--attach|" + awkward.toUtf8() + "|");
    EXPECT_TRUE(notices.isEmpty());
}

// No program for the file type: the helper ends with an error, which is passed on.
TEST_F(DesktopHandOff, AHelperThatFailsLaterIsReported) {
    helper("xdg-open", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    const QString page = home() + "page.htm";
    // True because the helper started; its exit code 3 and its stderr line arrive later, as a
    // notice.
    EXPECT_TRUE(shell.openFile(page));
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices.value(0), "xdg-open could not hand " + page +
                                    " to a program: xdg-open: no method available for "
                                    "opening '" +
                                    page + "'");
}
