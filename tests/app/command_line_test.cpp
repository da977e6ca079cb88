#include "app/CommandLine.h"
#include "common/TestSupport.h"
#include "platform/RegistryHive.h"
#include "platform/SingleInstance.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;
using Action = app::CommandLine::Action;

namespace {

struct ParseCase {
    const char* name;
    QStringList arguments;
    Action action;
    QStringList files;
};

TEST(CommandLine, OptionsEndAtTheDoubleDashAndEverythingElseIsAFile) {
    const ParseCase cases[] = {
        {"no arguments", {}, Action::Run, {}},
        {"plain files", {"a.txt", "dir/b c.txt", ""}, Action::Run, {"a.txt", "dir/b c.txt", ""}},
        {"a lone dash is a name", {"-", "a"}, Action::Run, {"-", "a"}},
        {"after --", {"a", "--", "-x", "--help", "--"}, Action::Run, {"a", "-x", "--help", "--"}},
        {"help", {"--help"}, Action::Help, {}},
        {"short help after a file", {"a.txt", "-h"}, Action::Help, {}},
        {"version", {"--version"}, Action::Version, {}},
        {"the first option acts", {"--version", "--bogus"}, Action::Version, {}},
        {"unknown short", {"-x"}, Action::Refuse, {}},
        {"unknown long", {"a.txt", "--verbose"}, Action::Refuse, {}},
        {"no abbreviations", {"--vers"}, Action::Refuse, {}},
        {"no values", {"--help=all"}, Action::Refuse, {}},
        {"Qt's own options are not taken", {"-style", "fusion"}, Action::Refuse, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const app::CommandLine line = app::CommandLine::Parse(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.ExitCode(), c.action == Action::Refuse ? 2 : 0);
    }
}

TEST(CommandLine, TheRefusalIsOneLineThatSaysHowToOpenSuchAFile) {
    const app::CommandLine line = app::CommandLine::Parse({"-x"});
    EXPECT_EQ(line.text.count(u'\n'), 1);
    EXPECT_TRUE(line.text.endsWith(u'\n'));
    EXPECT_TRUE(line.text.startsWith("scrivlet: unknown option '-x'")) << line.text.toStdString();
    EXPECT_TRUE(line.text.contains("scrivlet -- -x")) << line.text.toStdString();
}

struct Ran {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// The real program without any display: what it prints must not need a window.
Ran runWithoutDisplay(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    process.setProcessEnvironment(env);
    process.start(SCRIVLET_BINARY, arguments);
    EXPECT_TRUE(process.waitForFinished(20000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(CommandLine, HelpVersionAndRefusalEndBeforeAnyWindow) {
    const Ran version = runWithoutDisplay({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, "Scrivlet 2.1.4\n");

    const Ran help = runWithoutDisplay({"notes.txt", "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith("Usage: scrivlet [OPTION]... [FILE]...\n"));
    EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();

    const Ran refused = runWithoutDisplay({"-x"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(refused.err.count('\n'), 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.startsWith("scrivlet: unknown option '-x'"));
    EXPECT_FALSE(QFileInfo::exists(platform::SingleInstance::SocketPath()))
        << "no instance was started";
}

// Files named like options open after "--", in the first start and in a hand-over.
TEST(CommandLine, FilesNamedLikeOptionsOpenAfterTheDoubleDash) {
    writeFile(home() + "-x", "x");
    writeFile(home() + "--help", "h");
    writeFile(home() + "-style", "s");
    QProcess first;
    first.setWorkingDirectory(home());
    first.start(SCRIVLET_BINARY, {"--", "-x", "--help"});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString socket = platform::SingleInstance::SocketPath();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 20000) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(socket)) << "the first start never listened";

    QProcess second;
    second.setWorkingDirectory(home());
    second.start(SCRIVLET_BINARY, {"--", "-style"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    QThread::msleep(300);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    platform::RegistryHive hive(home() + "registry/user.reg", "HKEY_CURRENT_USER");
    QStringList recent;
    for (const char* v : {"F0", "F1", "F2"}) {
        const auto value = hive.Value("Software\\Tavrix\\Scrivlet\\MRU1Items", v);
        recent << (value ? value->ToString() : QString());
    }
    EXPECT_EQ(recent, QStringList({home() + "-style", home() + "--help", home() + "-x"}));
}

}  // namespace
