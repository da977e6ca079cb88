/*
 * Tests the command line in two ways. In process, it feeds argument lists and raw argv bytes to
 * app::CommandLine and checks the action, the files, the Qt arguments and the refusal texts. End
 * to end, it starts the built program, a shell or the start-up probe as separate processes. These
 * runs watch standard output or error rather than sleeping, hand files to a running instance over
 * its socket, and stop that instance with SIGTERM. Afterwards they read the recent-files list from
 * the registry hive file under the home.
 */
#include "app/CommandLine.h"
#include "app/TestApp.h"
#include "common/TestSupport.h"
#include "platform/RegistryHive.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using Action = app::CommandLine::Action;

namespace {

// One parsing case: the argument list, the action and files it should give, and the arguments left
// for Qt.
struct ParseCase {
    const char* name;
    QStringList arguments;
    Action action;
    QStringList files;
    // Defaults to empty, so cases without Qt options give only four fields.
    QStringList qt = {};
};

TEST(CommandLine, OptionsEndAtTheDoubleDashAndEverythingElseIsAFile) {
    // "+LINE" or "+LINE:COLUMN" counts as a place only when a file follows it, so "a +3" is
    // refused. "+0", "+3:" and "+1:0" fail the pattern and stay file names. After "--", "+3"
    // becomes the file "./+3", while "+3" before "--" still places the cursor in "a". Qt options
    // keep their values ("-style Fusion") and are refused when the value is missing.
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
        {"Qt's options go to Qt",
         {"-style", "Fusion", "x.txt"},
         Action::Run,
         {"x.txt"},
         {"-style", "Fusion"}},
        {"with = and two dashes",
         {"--style=Fusion", "-reverse", "a", "--platform", "xcb"},
         Action::Run,
         {"a"},
         {"--style=Fusion", "-reverse", "--platform", "xcb"}},
        {"a Qt option without its value", {"a", "-style"}, Action::Refuse, {}},
        {"a switch takes no value", {"-reverse=1"}, Action::Refuse, {}},
        {"after -- they are files", {"--", "-style", "x"}, Action::Run, {"-style", "x"}},
        {"+LINE before a file", {"+12", "a", "b"}, Action::Run, {"+12", "a", "b"}},
        {"+LINE:COLUMN", {"a", "+3:7", "b"}, Action::Run, {"a", "+3:7", "b"}},
        {"+LINE with nothing after it", {"a", "+3"}, Action::Refuse, {}},
        {"+LINE after --", {"--", "+3", "a"}, Action::Run, {"./+3", "a"}},
        {"+LINE before --", {"+3", "--", "a"}, Action::Run, {"+3", "a"}},
        {"not a place",
         {"+0", "+x", "+3:", "+", "+1:0"},
         Action::Run,
         {"+0", "+x", "+3:", "+", "+1:0"}},
    };
    // All the cases run in one test, so SCOPED_TRACE labels each failure with its case's name.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const app::CommandLine line = app::CommandLine::Parse(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        // The Qt arguments are checked only for Run cases; for the other actions they are not
        // compared.
        if (c.action == Action::Run) {
            EXPECT_EQ(line.qtArguments, c.qt);
        }
        // The exit code follows the action alone: 2 for a refusal, and 0 for run, help and
        // version.
        EXPECT_EQ(line.ExitCode(), c.action == Action::Refuse ? 2 : 0);
    }
}

TEST(CommandLine, TheRefusalIsOneLineThatSaysHowToOpenSuchAFile) {
    const app::CommandLine line = app::CommandLine::Parse({"-x"});
    // Exactly one newline, and it is the last character, so the refusal is a single terminated
    // line.
    EXPECT_EQ(line.text.count(u'\n'), 1);
    EXPECT_TRUE(line.text.endsWith(u'\n'));
    EXPECT_TRUE(line.text.startsWith("scrivlet: unknown option '-x'")) << line.text.toStdString();
    // The message names the "scrivlet -- -x" form, which opens a file really called "-x".
    EXPECT_TRUE(line.text.contains("scrivlet -- -x")) << line.text.toStdString();
}

// Names that Qt cannot carry as text (not valid UTF-8) are refused, each saying why with its
// bytes shown; every other name is a file as before.
TEST(CommandLine, NamesThatAreNotUtf8AreRefusedSayingWhy) {
    // Refused relative names are reported with the current folder in front, so the expected texts
    // are built from it.
    const QString folder = QDir::currentPath();
    // argv[0] is the program's own name and is skipped. "caf\xc3\xa9.txt" and "\xef\xbf\xbd.txt"
    // are valid UTF-8 and come through as files. The lone "\xe9" and the "\xff\xfe" folder are not
    // valid. Neither is "-\xe9", which the "--" before it makes a file name instead of an option.
    const char* argv[] = {"scrivlet", "caf\xc3\xa9.txt", "caf\xe9.txt",     "/tmp/\xff\xfe/a.txt",
                          "--",       "-\xe9",           "\xef\xbf\xbd.txt"};
    // FromArgv takes raw bytes, as main receives them, so invalid names reach the parser before
    // they are turned into QString text.
    const app::CommandLine line = app::CommandLine::FromArgv(int(std::size(argv)), argv);
    // Refusing single names does not stop the run; the valid names still open.
    EXPECT_EQ(line.action, Action::Run);
    EXPECT_EQ(line.files, QStringList({"caf\u00e9.txt", "\ufffd.txt"}));
    const QString why =
        "' cannot be opened: its name is not valid UTF-8, and Scrivlet opens only files whose "
        "names are. Rename it (or its folder) to open it.";
    // Each bad byte appears as an upper-case \xNN escape. The absolute "/tmp/..." name gets no
    // folder put in front.
    EXPECT_EQ(line.refused, QStringList({"File '" + folder + "/caf\\xE9.txt" + why,
                                         "File '/tmp/\\xFF\\xFE/a.txt" + why,
                                         "File '" + folder + "/-\\xE9" + why}));
}

// The exit code and both output streams of a finished process.
struct Ran {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// The real program without any display: what it prints must not need a window.
Ran runWithoutDisplay(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the display variables and any forced platform leaves the program no display to open
    // a window on.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    process.setProcessEnvironment(env);
    process.start(SCRIVLET_BINARY, arguments);
    // Waits at most 20 seconds; after a hang, the exit code and the streams read so far are still
    // returned and checked.
    EXPECT_TRUE(process.waitForFinished(20000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(CommandLine, HelpVersionAndRefusalEndBeforeAnyWindow) {
    const Ran version = runWithoutDisplay({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    // The version text is matched byte for byte, including the newline.
    EXPECT_EQ(version.out, "Scrivlet 2.1.4\n");

    // A file named before "--help" does not stop help from being printed.
    const Ran help = runWithoutDisplay({"notes.txt", "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith("Usage: scrivlet [OPTION]... [FILE]...\n"));
    EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
    // The help must list the "+LINE[:COLUMN]" place and the Qt options the parser passes on.
    for (const char* listed : {"+LINE[:COLUMN]", "-style NAME", "-platform", "-reverse"})
        EXPECT_TRUE(help.out.contains(listed)) << listed;

    const Ran refused = runWithoutDisplay({"-x"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(refused.err.count('\n'), 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.startsWith("scrivlet: unknown option '-x'"));
    // With no file at the single-instance socket path, the refusal ended before any instance began
    // listening.
    EXPECT_FALSE(QFileInfo::exists(platform::SingleInstance::SocketPath()))
        << "no instance was started";
}

// Files named like options open after "--", in the first start and in a hand-over.
TEST(CommandLine, FilesNamedLikeOptionsOpenAfterTheDoubleDash) {
    // Files named like options, placed in the home so both starts open them by relative name.
    writeFile(home() + "-x", "x");
    writeFile(home() + "--help", "h");
    writeFile(home() + "-style", "s");
    QProcess first;
    logOpenedDocuments(first);
    first.setWorkingDirectory(home());
    // The "--" makes "-x" and "--help" file names rather than options.
    first.start(SCRIVLET_BINARY, {"--", "-x", "--help"});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString socket = platform::SingleInstance::SocketPath();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 20000) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(socket)) << "the first start never listened";

    QProcess second;
    second.setWorkingDirectory(home());
    // The second start finds the socket, hands "-style" over to the first, and exits 0 itself.
    second.start(SCRIVLET_BINARY, {"--", "-style"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    QByteArray said;
    // All three names must show up as absolute paths in the first start's log.
    ASSERT_TRUE(
        waitUntilOpened(first, {home() + "-x", home() + "--help", home() + "-style"}, &said))
        << said.toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    // SIGTERM must end it normally with exit code 0. The hive is read only after that exit.
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    // The settings are read from the hive file under the home.
    platform::RegistryHive hive(home() + "registry/user.reg", "HKEY_CURRENT_USER");
    QStringList recent;
    for (const char* v : {"F0", "F1", "F2"}) {
        const auto value = hive.Value("Software\\Tavrix\\Scrivlet\\MRU1Items", v);
        recent << (value ? value->ToString() : QString());
    }
    // Newest first: "-style" arrived last by hand-over, and "--help" was opened after "-x".
    EXPECT_EQ(recent, QStringList({home() + "-style", home() + "--help", home() + "-x"}));
}

// Qt takes its own options, as in every Qt program; the file after them opens, at its line
// when asked.
TEST(CommandLine, QtOptionsGoToQtAndTheFileOpens) {
    const QString x = writeFile(home() + "x.txt", "1\n2\n3\n");
    QProcess first;
    logOpenedDocuments(first);
    first.setWorkingDirectory(home());
    // Qt takes "-style Fusion" and "-reverse", "+2" is the line to open at, and "x.txt" is the
    // only file.
    first.start(SCRIVLET_BINARY, {"-style", "Fusion", "-reverse", "+2", "x.txt"});
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray said;
    ASSERT_TRUE(waitUntilOpened(first, {x}, &said)) << "no document opened: " << said.toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    platform::RegistryHive hive(home() + "registry/user.reg", "HKEY_CURRENT_USER");
    const auto recent = hive.Value("Software\\Tavrix\\Scrivlet\\MRU1Items", "F0");
    // The newest recent entry is the file's absolute path.
    EXPECT_EQ(recent ? recent->ToString() : QString(), x);
    // No second entry means "Fusion" was not opened as a file.
    EXPECT_FALSE(hive.Value("Software\\Tavrix\\Scrivlet\\MRU1Items", "F1").has_value())
        << "nothing else opened (no \"Fusion\")";
}

// The start-up probe: the program as it starts, with every message box printed and
// answered at once.
struct Probed {
    int exitCode;
    QByteArray said;
};

// Runs to its end, or, given a text, until it says it (then it is asked to end).
Probed runProbe(const QString& program, const QStringList& arguments,
                const QByteArray& until = {}) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the probe at an empty answer file written in the home.
    env.insert("SCRIVLET_PROBE_ANSWER", writeFile(home() + "answer", ""));
    probe.setProcessEnvironment(env);
    probe.start(program, arguments);
    // Read right after start. A process that failed to start gives 0 and is never signalled.
    const pid_t pid = pid_t(probe.processId());
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    bool asked = false;
    // Reads for up to 30 s while the process runs, waiting at most 100 ms per round.
    while (probe.state() != QProcess::NotRunning && waited.elapsed() < 30000) {
        probe.waitForReadyRead(100);
        said += probe.readAllStandardOutput();
        // Asks it to end only once, when the awaited text appears. If kill fails, asked stays
        // false and the next round tries again.
        if (!asked && pid > 0 && !until.isEmpty() && said.contains(until))
            asked = ::kill(pid, SIGTERM) == 0;
    }
    probe.waitForFinished(20000);
    // Appends output that arrived after the loop's last read.
    return {probe.exitCode(), said + probe.readAllStandardOutput()};
}

// The probe's path comes from the helper folder defined by the build.
const QString kStartupProbe = QStringLiteral(SCRIVLET_HELPER_DIR "/startup_probe");

// A name the program cannot take reaches the user in the window, not only on a terminal;
// the other names open.
TEST(CommandLine, ANameThatIsNotUtf8IsReportedInTheWindow) {
    // A file with a valid name that must still open next to the refused one.
    const QString other = writeFile(home() + "b.txt", "b");
    // The shell makes the name's bytes; Qt would turn them into text on the way.
    const QString script = QStringLiteral(
        "cd \"$1\" && printf x > \"$(printf 'caf\\351.txt')\" && "
        "exec \"$0\" \"$(printf 'caf\\351.txt')\" b.txt");
    const QByteArray expected = "dialog: File '" + home().toUtf8() +
                                "caf\\xE9.txt' cannot be opened: its name is not valid UTF-8";
    // /bin/sh runs the script with the probe as $0 and the home as $1. The shell creates the file
    // with the raw byte in its name and execs the probe with it and b.txt, so the bytes reach the
    // probe unchanged. The run ends once the box text has been printed.
    const Probed ran = runProbe("/bin/sh", {"-c", script, kStartupProbe, home()}, expected);
    EXPECT_TRUE(ran.said.contains(expected)) << ran.said.toStdString();
    EXPECT_TRUE(ran.said.contains("opened: " + other.toUtf8())) << ran.said.toStdString();
    // The bad name must be refused before anything tries to read it.
    EXPECT_FALSE(ran.said.contains("cannot be opened for reading")) << ran.said.toStdString();
    // Qt does not see the file, so it would not go with the test's folder either.
    EXPECT_EQ(::unlink((QFile::encodeName(home()) + "caf\xe9.txt").constData()), 0);
}

// What stops the start (a run folder that is not ours, a running window that does not
// answer) is shown in a box too, and the start ends with 1.
TEST(CommandLine, StartFailuresOfTheSingleInstanceAreShownInABox) {
    // The folder that the start-up failures below name in their messages.
    const QString run = home() + "run";
    {
        ASSERT_TRUE(QDir().mkpath(home() + "elsewhere"));
        ASSERT_TRUE(QDir(run).removeRecursively());
        // Replacing the folder with a symbolic link to another folder must stop the start with
        // exit code 1 and exactly one box.
        ASSERT_TRUE(QFile::link(home() + "elsewhere", run));
        const Probed ran = runProbe(kStartupProbe, {});
        EXPECT_EQ(ran.exitCode, 1);
        // The probe prints each box as "dialog: caption / text" on one line.
        EXPECT_EQ(ran.said, "dialog: Scrivlet could not start / The folder " + run.toUtf8() +
                                " is a symbolic link, not a private folder\n");
        ASSERT_TRUE(QFile::remove(run));
    }
    // Only root can give the folder to another owner, so this case runs only as root.
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkpath(run));
        ASSERT_EQ(::chown(QFile::encodeName(run).constData(), 65534, 65534), 0);
        const Probed ran = runProbe(kStartupProbe, {});
        EXPECT_EQ(ran.exitCode, 1);
        EXPECT_EQ(ran.said, "dialog: Scrivlet could not start / The folder " + run.toUtf8() +
                                " does not belong to this user\n");
        ASSERT_TRUE(QDir(run).removeRecursively());
    }
    {
        // Something listens on the socket and never answers.
        QLocalServer mute;
        // A server already listening on the socket path looks like a running instance, but it
        // never replies.
        ASSERT_TRUE(mute.listen(platform::SingleInstance::SocketPath()));
        // "/x" gives the probe a file to hand over, so it waits for an answer.
        const Probed ran = runProbe(kStartupProbe, {"/x"});
        EXPECT_EQ(ran.exitCode, 1);
        // After 5 seconds without an answer the start gives up with exit code 1 and says the files
        // were not handed over.
        EXPECT_EQ(ran.said,
                  "dialog: Scrivlet could not start / The running Scrivlet did not answer "
                  "within 5 seconds; the files were not handed over\n");
    }
}

}  // namespace
