/*
 * Tests the single-instance hand-over both across real processes and inside this process.
 * InstanceProcesses launches instance_probe helpers and reads their stdout lines (PRIMARY,
 * HANDEDOVER, TIMEDOUT, FAILED, and BATCH/FILE records of what a primary received), then checks
 * which probe became primary and what it was given. InstanceServer runs a SingleInstance in the
 * test process, records every FilesReceived batch, and feeds it raw bytes over the local socket.
 * In that format names come one per line, an empty line ends the batch and the server answers
 * "OK\n". Some tests take the lock file themselves with flock to hold starts back.
 */
#include "common/TestSupport.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using platform::SingleInstance;
using namespace testsupport;

using testsupport::waitUntil;

namespace {

// Built at compile time from the SCRIVLET_HELPER_DIR macro.
const QString kProbe = QStringLiteral(SCRIVLET_HELPER_DIR "/instance_probe");

// One instance_probe process and what it printed.
struct Probe {
    // Holding the QProcess through a unique_ptr lets Probe be moved even though QProcess cannot
    // be.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    // Reading stdout drains it, so everything read so far is kept here and each lines() call
    // re-splits the whole of it.
    QByteArray output;
    QElapsedTimer clock;

    QList<QByteArray> lines() {
        output += process->readAllStandardOutput();
        QList<QByteArray> all = output.split('\n');
        // split leaves the text after the last '\n' as the final element: "PRIMARY\nBAT" gives
        // {"PRIMARY","BAT"}, and dropping it keeps only finished lines. Empty output splits to
        // {""}, which leaves an empty list.
        all.removeLast();  // the line being written, if any
        return all;
    }
    bool running() const { return process->state() != QProcess::NotRunning; }
    // Polls until the process has exited, 10 s by default; false means it is still running.
    bool finish(int ms = 10000) {
        return waitUntil([&] { return !running(); }, ms);
    }

    // The batches handed to this probe as primary, names decoded.
    std::vector<QStringList> batches() {
        std::vector<QStringList> result;
        const QList<QByteArray> all = lines();
        // Rescans the whole output on each call, so the result always starts from the first batch.
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (!all[i].startsWith("BATCH ")) continue;
            QStringList files;
            // mid(6) skips "BATCH ", leaving the count. Names follow as up to count "FILE " lines,
            // and a batch whose FILE lines are not all written yet yields fewer names.
            const int count = all[i].mid(6).toInt();
            for (int k = 0; k < count && i + 1 < all.size() && all[i + 1].startsWith("FILE "); ++k)
                files << QString::fromUtf8(QByteArray::fromPercentEncoding(all[++i].mid(5)));
            result.push_back(files);
        }
        return result;
    }
};

class InstanceProcesses : public testing::Test {
protected:
    // Kills any probe still alive so a leftover primary cannot hold the socket or lock into the
    // next test.
    void TearDown() override {
        for (auto& probe : probes_) {
            if (probe->running()) {
                probe->process->kill();
                probe->process->waitForFinished(3000);
            }
        }
    }

    Probe& start(const QStringList& args, const QString& folder = {}) {
        // probes_ stores unique_ptrs, so the returned reference stays valid when the vector grows.
        auto& probe = *probes_.emplace_back(std::make_unique<Probe>());
        // stderr goes straight through to the test's own stderr, leaving stdout only for the lines
        // parsed here.
        probe.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!folder.isEmpty()) probe.process->setWorkingDirectory(folder);
        // Started just before launch, so elapsed times include process start-up.
        probe.clock.start();
        probe.process->start(kProbe, args);
        return probe;
    }

    // A probe that became the running instance.
    Probe& primary() {
        Probe& probe = start({});
        const bool up = waitUntil([&] { return probe.lines().contains("PRIMARY"); });
        EXPECT_TRUE(up) << "no primary: " << probe.output.toStdString();
        return probe;
    }

    // Runs a probe to its end: exit code and first line.
    std::pair<int, QByteArray> run(const QStringList& args, const QString& folder = {},
                                   qint64* elapsed = nullptr) {
        Probe& probe = start(args, folder);
        // On timeout the probe is left running and TearDown kills it.
        if (!probe.finish()) return {-1, "still running"};
        if (elapsed) *elapsed = probe.clock.elapsed();
        const QList<QByteArray> lines = probe.lines();
        // value(0) gives an empty QByteArray when the probe printed nothing.
        return {probe.process->exitCode(), lines.value(0)};
    }

    static bool waitForBatches(Probe& probe, size_t count) {
        // At least count, since batches() always returns every batch seen so far.
        return waitUntil([&] { return probe.batches().size() >= count; });
    }

    std::vector<std::unique_ptr<Probe>> probes_;
};

// Relative names are resolved against the second start's working folder and cleaned: "sub/../a
// c.txt" becomes folder + "/a c.txt". A start with no names still hands over an empty batch.
TEST_F(InstanceProcesses, SecondStartHandsOverItsNamesMadeAbsolute) {
    Probe& first = primary();
    const QString folder = home() + "work";
    ASSERT_TRUE(QDir().mkpath(folder));

    EXPECT_EQ(run({"b.txt", "sub/../a c.txt"}, folder),
              std::make_pair(0, QByteArray("HANDEDOVER")));
    EXPECT_EQ(run({}, folder), std::make_pair(0, QByteArray("HANDEDOVER")));

    ASSERT_TRUE(waitForBatches(first, 2));
    const std::vector<QStringList> expected = {{folder + "/b.txt", folder + "/a c.txt"}, {}};
    EXPECT_EQ(first.batches(), expected);
}

TEST_F(InstanceProcesses, AwkwardNamesSurviveTheHandOver) {
    Probe& first = primary();
    // Newlines, backslashes, literal backslash-n text, a trailing backslash, tabs, CR and
    // non-ASCII must all round-trip. They are already absolute, so they should arrive unchanged.
    const QStringList names = {
        "/tmp/with space.txt",  "/tmp/line\nbreak.txt",
        "/tmp/back\\slash.txt", "/tmp/not\\na break.txt",
        "/tmp/ends in\\",       "/tmp/\\\\twice\\\\n",
        "/tmp/two\n\nbreaks",   "/tmp/\u00fcnic\u00f8de \u6587.txt",
        "/tmp/tab\there\rcr",
    };
    EXPECT_EQ(run(names), std::make_pair(0, QByteArray("HANDEDOVER")));
    ASSERT_TRUE(waitForBatches(first, 1));
    EXPECT_EQ(first.batches(), std::vector<QStringList>{names});
}

// The program's front door hands plain names over itself and leaves the rest (options,
// "+LINE", names to clean) to the program: either way the running instance gets what the
// program would send.
TEST_F(InstanceProcesses, TheProgramsFrontDoorSendsWhatTheProgramWould) {
    Probe& first = primary();
    const QString folder = home() + "door";
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QStringList args, expected;
    };
    // Expected results: an empty argument is dropped, "d/" loses its slash, "//" collapses, "+3"
    // passes through untouched, "--" makes "-dash.txt" a name, and no arguments yields an empty
    // batch.
    const Case cases[] = {
        {{"b.txt", "/abs/x.txt", "\u00fc \u6587.txt", "back\\slash", "line\nbreak", ""},
         {folder + "/b.txt", "/abs/x.txt", folder + "/\u00fc \u6587.txt", folder + "/back\\slash",
          folder + "/line\nbreak"}},
        {{"sub/../a.txt", "./c.txt", "d/", "/abs//y.txt"},
         {folder + "/a.txt", folder + "/c.txt", folder + "/d", "/abs/y.txt"}},
        {{"+3", "e.txt"}, {"+3", folder + "/e.txt"}},
        {{"--", "-dash.txt"}, {folder + "/-dash.txt"}},
        {{}, {}},
    };
    // Each case adds exactly one batch, so the expected total grows by one per pass.
    size_t batches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess second;
        second.setWorkingDirectory(folder);
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs the real program binary rather than the probe.
        second.start(QStringLiteral(SCRIVLET_BINARY), c.args);
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitCode(), 0);
        ASSERT_TRUE(waitForBatches(first, ++batches));
        EXPECT_EQ(first.batches().back(), c.expected);
    }
}

TEST_F(InstanceProcesses, StartAfterACrashedPrimaryBecomesPrimary) {
    Probe& crashed = primary();
    crashed.process->kill();  // SIGKILL: the socket file stays behind
    ASSERT_TRUE(crashed.finish());
    // The stale socket file must be there, so the next start is shown to take over a leftover
    // socket.
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::SocketPath()));

    // Becoming primary here depends on the leftover socket file not being mistaken for a live
    // instance.
    Probe& next = primary();
    EXPECT_EQ(run({"/x"}), std::make_pair(0, QByteArray("HANDEDOVER")));
    ASSERT_TRUE(waitForBatches(next, 1));
    EXPECT_EQ(next.batches(), std::vector<QStringList>{{"/x"}});
}

TEST_F(InstanceProcesses, GivesUpSilentlyWhileTheLockIsHeld) {
    const QByteArray lockPath = QFile::encodeName(SingleInstance::LockPath());
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // This test holds the exclusive lock for the whole run, so the probe can never get it.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    qint64 elapsed = 0;
    // The lock is released only after the probe finishes; the probe must wait at least 300 ms,
    // exit with 2 and "TIMEDOUT", and leave no socket behind.
    const auto result = run({"--wait", "300", "/x"}, {}, &elapsed);
    ::close(fd);
    EXPECT_EQ(result, std::make_pair(2, QByteArray("TIMEDOUT")));
    EXPECT_GE(elapsed, 300);
    EXPECT_FALSE(QFileInfo::exists(SingleInstance::SocketPath()));
}

// Whether the process has the file open.
bool holdsOpen(qint64 pid, const QString& path) {
    // Linux-only: each entry under /proc/<pid>/fd is a symlink to what that descriptor refers to.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // QDir::System is included so that symlinks whose targets cannot be resolved as files are
    // listed too.
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget() == path) return true;
    }
    return false;
}

TEST_F(InstanceProcesses, SimultaneousStartsMakeExactlyOnePrimary) {
    const QString lockPath = SingleInstance::LockPath();
    // Three rounds repeat the race, each with a fresh primary.
    for (int round = 0; round < 3; ++round) {
        // Line several starts up on the lock, then let them all go at once.
        const int fd =
            ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // Holding the lock queues every start behind it; once all six have the lock file open,
        // releasing it lets them race together.
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        std::vector<Probe*> starts;
        for (int i = 0; i < 6; ++i) starts.push_back(&start({}));
        const bool queued = waitUntil([&] {
            return std::all_of(starts.begin(), starts.end(), [&](Probe* p) {
                return holdsOpen(p->process->processId(), lockPath);
            });
        });
        ::close(fd);
        ASSERT_TRUE(queued);

        // A probe has settled once it has exited or has announced PRIMARY.
        const auto settled = [](Probe* p) {
            return !p->running() || p->lines().contains("PRIMARY");
        };
        ASSERT_TRUE(waitUntil([&] { return std::all_of(starts.begin(), starts.end(), settled); }));
        std::vector<Probe*> primaries;
        for (Probe* p : starts) {
            if (p->running()) {
                primaries.push_back(p);
            } else {
                EXPECT_EQ(p->process->exitCode(), 0);
                EXPECT_EQ(p->lines().value(0), "HANDEDOVER");
            }
        }
        // Exactly one of the six stays running as primary.
        ASSERT_EQ(primaries.size(), 1u);
        // The other five each handed over an empty batch, so the primary must receive five empty
        // lists.
        ASSERT_TRUE(waitForBatches(*primaries[0], starts.size() - 1));
        EXPECT_EQ(primaries[0]->batches(), std::vector<QStringList>(starts.size() - 1));
        // The primary is killed so the next round starts with no running instance.
        primaries[0]->process->kill();
        ASSERT_TRUE(primaries[0]->finish());
    }
}

TEST_F(InstanceProcesses, PeerThatNeverAnswersFails) {
    // Something listens on the socket but never gives a receipt.
    QLocalServer mute;
    // A plain QLocalServer accepts connections on the instance's path but never replies.
    ASSERT_TRUE(mute.listen(SingleInstance::SocketPath()));
    qint64 elapsed = 0;
    // With a 300 ms receipt limit the probe must give up with exit code 3 and a line starting
    // "FAILED".
    const auto [code, line] = run({"--receipt", "300", "/x"}, {}, &elapsed);
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(line.startsWith("FAILED")) << line.toStdString();
    EXPECT_GE(elapsed, 300);
}

// The running instance inside this test process, fed by raw clients.
class InstanceServer : public testing::Test {
protected:
    void SetUp() override {
        // Connected before Start so that no batch can be missed.
        QObject::connect(&instance_, &SingleInstance::FilesReceived,
                         [this](const QStringList& files) { received_.push_back(files); });
        ASSERT_EQ(instance_.Start({}), SingleInstance::Outcome::Primary);
    }

    // Connects, writes and waits until the server answers or hangs up: the reply.
    static QByteArray send(const QByteArray& bytes) {
        QLocalSocket client;
        client.connectToServer(SingleInstance::SocketPath());
        // Returns this text instead of a reply when no connection is made in 2 s.
        if (!client.waitForConnected(2000)) return "no connection";
        client.write(bytes);
        QByteArray reply;
        // Collects the reply until the server hangs up; the waitUntil result is not checked, and
        // whatever arrived is returned.
        waitUntil([&] {
            reply += client.readAll();
            return client.state() == QLocalSocket::UnconnectedState;
        });
        return reply + client.readAll();
    }

    SingleInstance instance_;
    std::vector<QStringList> received_;
};

TEST_F(InstanceServer, SlowSenderDoesNotHoldUpOthers) {
    QLocalSocket slow;
    slow.connectToServer(SingleInstance::SocketPath());
    ASSERT_TRUE(slow.waitForConnected(2000));
    // A partial line with no newline is left pending on this connection.
    slow.write("/slow/a");
    slow.flush();

    // The quick client is answered and delivered while the slow one still holds an unfinished
    // line.
    EXPECT_EQ(send("/quick\n\n"), "OK\n");
    ASSERT_TRUE(waitUntil([&] { return received_.size() == 1; }));

    // The rest arrives a byte at a time.
    for (const char c : QByteArray("\n/slow/b\\\\c\n\n")) {
        slow.write(&c, 1);
        slow.flush();
        // A condition that is never true turns waitUntil into a 2 ms pause between bytes.
        waitUntil([] { return false; }, 2);
    }
    // Three bytes is the length of "OK\n".
    ASSERT_TRUE(waitUntil([&] { return slow.bytesAvailable() >= 3; }));
    EXPECT_EQ(slow.readAll(), "OK\n");
    ASSERT_TRUE(waitUntil([&] { return received_.size() == 2; }));
    EXPECT_EQ(received_[0], QStringList{"/quick"});
    EXPECT_EQ(received_[1], (QStringList{"/slow/a", "/slow/b\\c"}));
}

TEST_F(InstanceServer, HandOverIsServedWhileAModalLoopRuns) {
    // The first batch's handler shows something modal, as an error box would. Its sender must
    // have its receipt by then, and the next hand-over is served inside that loop.
    QLocalSocket first;
    bool firstAnswered = false;
    bool secondInsideLoop = false;
    QObject::connect(&instance_, &SingleInstance::FilesReceived, [&](const QStringList& files) {
        // Only the first batch opens the nested loop; the second batch reaches this handler too
        // and returns at once.
        if (files != QStringList{"/first"}) return;
        QEventLoop modal;
        // The modal loop is the context object, so this connection is removed when the loop is
        // destroyed.
        QObject::connect(
            &instance_, &SingleInstance::FilesReceived, &modal,
            [&](const QStringList& more) { secondInsideLoop = more == QStringList{"/second"}; });
        QTimer::singleShot(0, &modal, [&] {
            EXPECT_EQ(send("/second\n\n"), "OK\n");
            firstAnswered = first.readAll() == "OK\n";
            modal.quit();
        });
        // Ends the loop after 5 s if the send never completes, so the test cannot hang.
        QTimer::singleShot(5000, &modal, &QEventLoop::quit);
        modal.exec();
    });
    first.connectToServer(SingleInstance::SocketPath());
    ASSERT_TRUE(first.waitForConnected(2000));
    first.write("/first\n\n");
    // Two entries because SetUp's handler records both batches as well.
    ASSERT_TRUE(waitUntil([&] { return received_.size() == 2; }));
    EXPECT_TRUE(firstAnswered);
    EXPECT_TRUE(secondInsideLoop);
}

// The receipt means "taken": a running instance whose own thread is busy for long (a big
// file loading) acknowledges at once, and has the files once it is free.
TEST_F(InstanceServer, ABusyRunningInstanceAcceptsAtOnce) {
    QProcess second;
    second.start(kProbe, {"/busy/a.txt", "/busy/b.txt"});
    // Meanwhile this thread takes no events, like a window inside a long load. Had the
    // receipt waited for it, the second start would have given up: no "HANDEDOVER".
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), "HANDEDOVER\n");
    // The files are only delivered once this thread processes events again, inside the waitUntil
    // below.
    EXPECT_TRUE(received_.empty()) << "the files wait for this thread";
    ASSERT_TRUE(waitUntil([&] { return received_.size() == 1; }));
    EXPECT_EQ(received_[0], (QStringList{"/busy/a.txt", "/busy/b.txt"}));
}

// Connections of the same user that never send a thing made a real start fail with "did
// not answer" once there were more than a few: they make room for it instead.
TEST_F(InstanceServer, IdleConnectionsDoNotKeepAStartOut) {
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    // Twenty connections that send nothing stay open while the real start runs.
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(SingleInstance::SocketPath());
        ASSERT_TRUE(idle.back()->waitForConnected(2000));
    }
    QProcess second;
    second.start(kProbe, {"/after/idle.txt"});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.readAllStandardOutput(), "HANDEDOVER\n");
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return received_.size() == 1; }));
    EXPECT_EQ(received_[0], QStringList{"/after/idle.txt"});
}

TEST_F(InstanceServer, OversizedHandOversAreRefused) {
    QByteArray manyNames;
    // 100000 names of "/x", each three bytes.
    for (int i = 0; i < 100000; ++i) manyNames += "/x\n";
    QByteArray longNames;
    // 3000 lines of 4002 bytes ("/", 4000 'n', "\n"), about 12 MB in all.
    for (int i = 0; i < 3000; ++i) longNames += "/" + QByteArray(4000, 'n') + "\n";
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"endless line", QByteArray(1 << 20, 'a')},
        {"too many names", manyNames + "\n"},
        {"too many bytes", longNames + "\n"},
    };
    for (const auto& [what, bytes] : cases) {
        // An empty reply means the server hung up without "OK".
        EXPECT_EQ(send(bytes), "") << what;
    }
    EXPECT_EQ(send("/still/served\n\n"), "OK\n");
    ASSERT_TRUE(waitUntil([&] { return received_.size() >= 1; }));
    // A 50 ms pause gives any late batch from the refused input time to show up before the count
    // is checked.
    waitUntil([] { return false; }, 50);
    ASSERT_EQ(received_.size(), 1);
    EXPECT_EQ(received_[0], QStringList{"/still/served"});
}

TEST_F(InstanceServer, RefusesAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // Pretend the private folder was opened up, so only the peer check stands in the way.
    const QByteArray socketPath = QFile::encodeName(SingleInstance::SocketPath());
    // Folders set to 0711 and the socket to 0777, so file permissions do not block the other user.
    for (const QString& path : {home(), home() + "run"})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0711), 0);
    ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct was zeroed and the path is shorter than sun_path, so the copied path stays
    // NUL-terminated.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));

    // The client runs in a forked child so it can change to another uid without affecting the test
    // process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls here. 0: hung up on, 1: accepted, 2: could not connect.
        ::alarm(5);
        // Switches group before user, since setgid would no longer be allowed after setuid dropped
        // root.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(2);
        const char message[] = "/etc/shadow\n\n";
        // The server may hang up before this is sent: no SIGPIPE for that.
        if (::send(fd, message, sizeof message - 1, MSG_NOSIGNAL) < 0) ::_exit(0);
        char reply[8];
        ::_exit(::read(fd, reply, sizeof reply) > 0 ? 1 : 0);
    }
    int status = 0;
    const bool ended = waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 0 means the server hung up on the other user without accepting.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    waitUntil([] { return false; }, 50);
    // No batch from the other user may have been delivered, and this user's client is still served
    // afterwards.
    EXPECT_EQ(received_.size(), 0);
    EXPECT_EQ(send("/mine\n\n"), "OK\n");
}

TEST(SingleInstance, AbsoluteArgumentsAreCleanAndAgainstTheWorkingFolder) {
    const QString saved = QDir::currentPath();
    const QString folder = home() + "here";
    ASSERT_TRUE(QDir().mkpath(folder));
    // AbsoluteArguments resolves against the process's current folder, so the test changes it.
    ASSERT_TRUE(QDir::setCurrent(folder));
    const QStringList got = SingleInstance::AbsoluteArguments(
        {"a.txt", "./b/../c.txt", "", "/abs//x/./y.txt", "..", "d/", "~e", "+12:3", "+x"});
    // Restored before the checks so a failure cannot leave the working folder changed.
    QDir::setCurrent(saved);
    const QString parent = QFileInfo(folder).path();
    // ".." becomes the parent folder, "~e" is not expanded, and the empty name is dropped. "+12:3"
    // is kept as it is, while "+x" is treated as a file name.
    EXPECT_EQ(got, (QStringList{folder + "/a.txt", folder + "/c.txt", "/abs/x/y.txt", parent,
                                folder + "/d", folder + "/~e", "+12:3", folder + "/+x"}));
}

}  // namespace
