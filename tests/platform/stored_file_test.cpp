// Stored files replaced by what is not a file (a pipe, a link to /dev/zero, a folder, a file
// far too large), and the modes of the files and folders the program makes.
#include "common/TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/RegistryHive.h"
#include "platform/StoredFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using platform::StoredFile;

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString makeFifo(const QString& path) {
    EXPECT_EQ(::mkfifo(native(path).constData(), 0600), 0) << path.toStdString();
    return path;
}

QString linkTo(const QString& target, const QString& path) {
    EXPECT_TRUE(QFile::link(target, path)) << path.toStdString();
    return path;
}

// A file of that size that takes no room: a hole.
QString sparseFile(const QString& path, qint64 size) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    return path;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(native(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

bool isFifo(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// What the window is told of unreadable stored files, for the running test.
struct Unreadable {
    QStringList said;
    Unreadable() {
        platform::SetUnreadableHandler([this](const QString& text) { said << text; });
    }
    ~Unreadable() { platform::SetUnreadableHandler(nullptr); }
};

}  // namespace

TEST(StoredFile, OnlyRegularFilesOfAStatedSizeAreRead) {
    const QString regular = writeFile(home() + "regular", "text\n");
    struct Case {
        QString path;
        StoredFile::Status status;
        QString reason;
    };
    const std::vector<Case> cases = {
        {regular, StoredFile::Read, {}},
        {linkTo(regular, home() + "link"), StoredFile::Read, {}},
        {home() + "missing", StoredFile::Missing, {}},
        {home() + "regular/under", StoredFile::Missing, {}},
        {makeFifo(home() + "fifo"), StoredFile::Refused, "Not a regular file: a pipe"},
        {linkTo(home() + "fifo", home() + "fifo-link"), StoredFile::Refused,
         "Not a regular file: a pipe"},
        {linkTo("/dev/zero", home() + "zero"), StoredFile::Refused, "Not a regular file: a device"},
        {home(), StoredFile::Refused, "Not a regular file: a folder"},
        {sparseFile(home() + "huge", 1024 * 1024 + 1), StoredFile::Refused, "Larger than 1 MiB"},
        {sparseFile(home() + "limit", 1024 * 1024), StoredFile::Read, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QElapsedTimer clock;
        clock.start();
        const StoredFile file = platform::ReadStoredFile(c.path, 1024 * 1024);
        EXPECT_LT(clock.elapsed(), 2000) << "never waits for a writer";
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(file.reason, c.reason);
        if (c.status != StoredFile::Read) {
            EXPECT_TRUE(file.bytes.isEmpty());
        }
    }
    EXPECT_EQ(platform::ReadStoredFile(regular, 5).bytes, "text\n");
    EXPECT_EQ(platform::ReadStoredFile(regular, 4).reason, "Larger than 4 bytes");
}

TEST(StoredFile, UnreadableFilesAreNamedOnceToTheWindow) {
    Unreadable window;
    platform::ReportUnreadable("/a", "Not a regular file: a pipe");
    platform::ReportUnreadable("/a", "Not a regular file: a pipe");
    platform::ReportUnreadable("/b", "Permission denied");
    EXPECT_EQ(window.said, QStringList({"Scrivlet could not read /a: Not a regular file: a pipe",
                                        "Scrivlet could not read /b: Permission denied"}));
}

// A save over a pipe that nothing reads waited for a reader for ever: it is refused at once
// and the pipe stays. (One that a program reads is written, as a shell would.)
TEST(AtomicFile, APipeThatNothingReadsIsRefusedNotWaitedFor) {
    const QString fifo = makeFifo(home() + "pipe.txt");
    for (const QString& path : {fifo, linkTo(fifo, home() + "alias.txt")}) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer clock;
        clock.start();
        QString reason;
        bool notCreated = false;
        EXPECT_FALSE(platform::WriteFileAtomically(path, "text", &reason, &notCreated));
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(reason, "Not a regular file: a pipe that nothing reads from");
        EXPECT_TRUE(notCreated) << "no retry mends it";
        EXPECT_TRUE(isFifo(fifo));
    }
    // A list of the program's own is never written into one.
    QString reason;
    EXPECT_FALSE(platform::AppendToFile(fifo, "word\n", &reason));
    EXPECT_EQ(reason, "Not a regular file: a pipe");
    const int reader = ::open(native(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(platform::AppendToFile(fifo, "word\n", &reason));
    EXPECT_EQ(reason, "Not a regular file: a pipe");
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the pipe";
    ::close(reader);
}

// Root reads every file whatever its bits: what stops another user is the mode itself.
TEST(AtomicFile, CopiesAreNoMoreOpenThanTheirDocument) {
    struct Case {
        mode_t document;  // 0: no file (untitled)
        mode_t copy;
    };
    const std::vector<Case> cases = {
        {0, 0600},    {0600, 0600}, {0640, 0640}, {0644, 0644},
        {0444, 0644}, {0755, 0644}, {0604, 0604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const QString document = home() + "doc.txt";
        QFile::remove(document);
        if (c.document != 0) {
            writeFile(document, "text");
            ASSERT_EQ(::chmod(native(document).constData(), c.document), 0);
        }
        EXPECT_EQ(platform::CopyMode(c.document ? document : QString()), int(c.copy));
        // A new copy, and one that an earlier run made too open.
        const QString copy = home() + "doc.txt.~bk";
        QFile::remove(copy);
        ASSERT_TRUE(platform::WriteFileAtomically(copy, "unsaved", nullptr, nullptr,
                                                  platform::CopyMode(document)));
        EXPECT_EQ(modeOf(copy), c.document ? c.copy : 0600);
        ASSERT_EQ(::chmod(native(copy).constData(), 0666), 0);
        ASSERT_TRUE(platform::WriteFileAtomically(copy, "unsaved", nullptr, nullptr,
                                                  platform::CopyMode(document)));
        EXPECT_EQ(modeOf(copy), c.document ? c.copy : 0600);
    }
}

TEST(Paths, ProgramFoldersAndPrivateFilesAreMadeForTheUserAlone) {
    const mode_t mask = ::umask(022);
    const QString base = home() + "fresh/";
    qputenv("SCRIVLET_HOME", native(base + "deep/home"));
    const QString program = platform::Paths::ProgramFolder();
    const QString hives = platform::Paths::HiveFolder();
    qputenv("SCRIVLET_HOME", native(home()));
    ::umask(mask);
    for (const QString& folder : {base, base + "deep/", program, hives}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(modeOf(folder), 0700u);
    }

    // Notes, scraps, workspaces and settings are the user's own; an existing file keeps
    // the mode the user gave it.
    platform::IniFile todo(program + "todo.ini");
    todo.WriteString("/a.txt", "note", "0");
    EXPECT_EQ(modeOf(program + "todo.ini"), 0600u);
    ASSERT_EQ(::chmod(native(program + "todo.ini").constData(), 0640), 0);
    todo.WriteString("/a.txt", "more", "0");
    EXPECT_EQ(modeOf(program + "todo.ini"), 0640u);
    platform::RegistryHive hive(hives + "user.reg", "HKEY_CURRENT_USER");
    hive.SetValue("K", platform::RegValue::DWord("v", 1));
    hive.Flush();
    EXPECT_EQ(modeOf(hives + "user.reg"), 0600u);
}

// Without a runtime folder of the session, the lock lives in the shared temporary folder,
// where another user may have made the folder first: the user is told what to do.
TEST(Paths, ARuntimeFolderAnotherUserMadeSaysWhatToDo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString folder = home() + QStringLiteral("tmp/scrivlet-%1").arg(::getuid());
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(native(folder).constData(), 65534, 65534), 0);
    qputenv("TMPDIR", native(home() + "tmp"));
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("SCRIVLET_HOME");
    QString message;
    try {
        platform::Paths::RuntimeFolder();
    } catch (const platform::Error& e) {
        message = e.message();
    }
    qputenv("SCRIVLET_HOME", native(home()));
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    if (!runtime.isNull()) qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(message, "The folder " + folder +
                           " does not belong to this user. Remove it (its owner or the "
                           "administrator can), or set XDG_RUNTIME_DIR to a folder only you can "
                           "write, then start Scrivlet again.");
}

// A profile that is a pipe hung the window; one linked to /dev/zero read for ever. Neither
// is read, both are named, and neither is ever written over.
TEST(IniFile, APipeOrDeviceReadsEmptyIsNamedAndIsNeverWritten) {
    Unreadable window;
    const QString fifo = makeFifo(home() + "todo.ini");
    const QString zero = linkTo("/dev/zero", home() + "workspaces.ini");
    const QString huge = sparseFile(home() + "scrapbook.ini", 17 * 1024 * 1024);
    for (const QString& path : {fifo, zero, huge}) {
        SCOPED_TRACE(path.toStdString());
        platform::IniFile ini(path);
        EXPECT_EQ(ini.ReadString("A", "k", "def"), "def");
        EXPECT_TRUE(ini.ReadSections().isEmpty());
        EXPECT_THROW(ini.WriteString("A", "k", "v"), platform::IniWriteError);
    }
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_TRUE(QFileInfo(zero).isSymLink());
    EXPECT_EQ(QFileInfo(huge).size(), 17 * 1024 * 1024);
    EXPECT_EQ(window.said,
              QStringList({"Scrivlet could not read " + fifo + ": Not a regular file: a pipe",
                           "Scrivlet could not read " + zero + ": Not a regular file: a device",
                           "Scrivlet could not read " + huge + ": Larger than 16 MiB"}));
}

// A hive linked to /dev/zero grew until the memory ran out, then crashed; a pipe hung.
TEST(RegistryHive, APipeOrDeviceIsRefusedWithItsReasonAndLeftAlone) {
    const QString fifo = makeFifo(home() + "user.reg");
    const QString zero = linkTo("/dev/zero", home() + "machine.reg");
    const QString huge = sparseFile(home() + "big.reg", 5 * 1024 * 1024);
    const std::vector<std::pair<QString, QString>> cases = {
        {fifo, "Not a regular file: a pipe"},
        {zero, "Not a regular file: a device"},
        {huge, "Larger than 4 MiB"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        expectMessage("Scrivlet Error", "Unable to read " + path + ": " + reason);
        platform::RegistryHive hive(path, "HKEY_CURRENT_USER");
        EXPECT_TRUE(hive.SubKeyNames("").isEmpty());
        EXPECT_TRUE(hive.SetValue("K", platform::RegValue::DWord("v", 1)));
        EXPECT_TRUE(hive.KeyExists("K"));
        try {
            hive.Flush();
            ADD_FAILURE() << "written over what could not be read";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), "Unable to read " + path + ": " + reason);
        }
    }
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_TRUE(QFileInfo(zero).isSymLink());
    EXPECT_EQ(QFileInfo(huge).size(), 5 * 1024 * 1024);
}
