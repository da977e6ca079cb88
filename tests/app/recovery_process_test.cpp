// The real program ended from outside: by a signal with a message box open, and killed
// outright after an auto-save run; the next start offers every document back.
#include "common/TestSupport.h"
#include "documents/Backups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;

namespace {

const QString kTyped = QString::fromUtf8("typed \xc3\xa9 ");

struct Probe {
    QProcess process;
    QByteArray said;

    void start(const QString& program, const QStringList& args, const QStringList& env) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : env)
            environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SCRIVLET_HELPER_DIR) + "/" + program, args);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    bool waitFor(const QByteArray& line) {
        QElapsedTimer waited;
        waited.start();
        while (!said.contains(line) && waited.elapsed() < 30000) {
            process.waitForReadyRead(100);
            said += process.readAllStandardOutput();
        }
        return said.contains(line);
    }
    ~Probe() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// copy -> original, from the log.
QList<QStringList> logEntries() {
    QList<QStringList> entries;
    const QString text = QString::fromUtf8(readFile(home() + "Scrivlet.log"));
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) entries << line.split('\t');
    return entries;
}

// A profile with these option bits (hex), auto-saving every second when it is on, the
// exit workspace "Default".
void writeProfile(const char* optionStates) {
    QDir().mkpath(home() + "registry");
    writeFile(home() + "registry/user.reg",
              ("Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet]\n"
               "\"Version\"=\"Release 2.1.4\"\n"
               "\"startOption\"=dword:00000000\n"
               "\"WindowPosition\"=\"44,0,1,-1,-1,-1,-1,0,0,700,500\"\n"
               "\"OptionStates\"=dword:" +
               QString(optionStates) +
               "\n"
               "\"defaultFolder\"=\"" +
               home() +
               "\"\n"
               "\"defaultFileExt\"=\".txt\"\n"
               "\"AutoOpenWS\"=\"\"\n"
               "\"AutoSaveWS\"=\"Default\"\n"
               "\"ExplorerViewStyle\"=dword:00000002\n"
               "\"ExplorerWidth\"=dword:000000b9\n"
               "\"AutosaveInterval\"=dword:000003e8\n"
               "\"BackupMax\"=dword:00000000\n")
                  .toUtf8());
}

// The next start asks, and OK opens every copy under the file it belongs to (untitled
// ones untitled), with the copy's text.
void expectRestored(const QList<QStringList>& entries) {
    Probe next;
    const QString answer = writeFile(home() + "answer", "");
    next.start("startup_probe", {}, {"SCRIVLET_PROBE_ANSWER=" + answer});
    EXPECT_TRUE(next.waitFor("dialog: " + documents::TBackups::kRecoverQuestion.toUtf8()))
        << next.said.toStdString();
    for (const QStringList& entry : entries) {
        const QByteArray text = readFile(entry[0]).replace("\n", "\\n");
        EXPECT_TRUE(next.waitFor("opened: " + entry.value(1).toUtf8() + "\ntext: " + text))
            << next.said.toStdString();
    }
    ::kill(pid_t(next.process.processId()), SIGTERM);
    EXPECT_TRUE(next.process.waitForFinished(10000));
}

TEST(Recovery, ASignalWithABoxOpenEndsAtOnceAndLosesNothing) {
    const QString file = writeFile(home() + "a.txt", "saved\n");
    Probe probe;
    probe.start("typing_probe", {file}, {"SCRIVLET_PROBE_TYPE=" + kTyped, "SCRIVLET_PROBE_BOX=1"});
    ASSERT_TRUE(probe.waitFor("dialog: probe box")) << probe.said.toStdString();

    // The box is never answered: waiting on it would never end.
    ::kill(pid_t(probe.process.processId()), SIGTERM);
    ASSERT_TRUE(probe.process.waitForFinished(10000));
    EXPECT_EQ(probe.process.exitStatus(), QProcess::NormalExit);

    const QList<QStringList> entries = logEntries();
    ASSERT_EQ(entries.size(), 2) << readFile(home() + "Scrivlet.log").toStdString();
    EXPECT_EQ(entries[0].value(1), file);
    EXPECT_EQ(entries[1].size(), 1) << "an untitled document has no file";
    EXPECT_EQ(readFile(entries[0][0]), (kTyped + "saved\n").toUtf8());
    EXPECT_EQ(readFile(entries[1][0]), kTyped.toUtf8());
    EXPECT_EQ(readFile(file), "saved\n");
    expectRestored(entries);
}

// A signal's end stores what a close stores: the pane's side and the exit workspace.
TEST(Recovery, ASignalEndStoresThePaneAndTheExitWorkspace) {
    writeProfile("00000188");  // explorer shown, on the left; workspace saved at exit
    const QString file = writeFile(home() + "a.txt", "saved\n");
    Probe probe;
    probe.start("typing_probe", {file},
                {"SCRIVLET_PROBE_TYPE=x", "SCRIVLET_PROBE_BOX=1",
                 "SCRIVLET_PROBE_TRIGGER=ExplorerLeftAction"});
    ASSERT_TRUE(probe.waitFor("dialog: probe box")) << probe.said.toStdString();
    ::kill(pid_t(probe.process.processId()), SIGTERM);
    ASSERT_TRUE(probe.process.waitForFinished(10000));
    const QByteArray hive = readFile(home() + "registry/user.reg");
    EXPECT_TRUE(hive.contains("\"OptionStates\"=dword:00000108")) << hive.toStdString();
    const QString workspaces = QString::fromUtf8(readFile(home() + "workspaces.ini"));
    EXPECT_TRUE(workspaces.contains("[Default]\n" + file + "=")) << workspaces.toStdString();
}

// Auto-save on, a run done, then SIGKILL: the log of that run brings both texts back.
TEST(Recovery, AKillAfterAnAutoSaveRunOffersEverythingBack) {
    writeProfile("00000004");  // auto-save on, every second
    const QString file = writeFile(home() + "a.txt", "saved\n");
    Probe probe;
    probe.start("typing_probe", {file}, {"SCRIVLET_PROBE_TYPE=" + kTyped});
    ASSERT_TRUE(probe.waitFor("typed")) << probe.said.toStdString();
    QElapsedTimer waited;
    waited.start();
    while (logEntries().size() < 2 && waited.elapsed() < 20000) QThread::msleep(50);
    const QList<QStringList> entries = logEntries();
    ASSERT_EQ(entries.size(), 2);
    // The copies are written before the log that lists them.
    probe.process.kill();
    ASSERT_TRUE(probe.process.waitForFinished(10000));
    EXPECT_EQ(readFile(entries[0][0]), (kTyped + "saved\n").toUtf8());
    EXPECT_EQ(readFile(entries[1][0]), kTyped.toUtf8());
    expectRestored(entries);
}

}  // namespace
