/*
 * Tests of RegistryHive, which holds the keys and values of one registry root in memory and stores
 * them as a text file that starts with a header line and has bracketed key lines, each followed by
 * name=data lines. Values are built as RegValue, set or deleted by key path, and written by Flush.
 * A hive reads its file on first use; a flush merges its own changes, in the order they were made,
 * with what the file holds at that moment. A file that cannot be parsed is reported, renamed aside
 * with a .corrupt suffix, and replaced by an empty hive.
 */
#include "common/TestSupport.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/RegistryHive.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;
using platform::RegistryHive;
using platform::RegValue;

namespace {

// Key lines in the file must start with this root name; a key under another root is reported as
// damage, as the damaged-file cases show.
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QByteArray kHeader = "Windows Registry Editor Version 5.00\n";

// The file sits in the folder Paths::HiveFolder gives, which ProcessWideHivesAreOnePerFile expects
// to be the registry folder under home().
QString hivePath() { return platform::Paths::HiveFolder() + "user.reg"; }

// RegValue::String's encoding is used to get the data bytes of a text, which lets REG_MULTI_SZ
// data hold embedded NULs: the four characters "a\0b\0" come back as ten bytes, five UTF-16 units
// including the NUL that String appends.
QByteArray utf16(const QString& text) { return RegValue::String({}, text).data; }

// Builds a value from any type and data, including data String or DWord would not produce, such as
// a three-byte REG_DWORD or REG_SZ data with no terminator.
RegValue raw(const QString& name, quint32 type, const QByteArray& data) {
    return RegValue{name, type, data};
}

// Gives the exact text expectMessage should see, with %1 the damaged file, %2 the "line N: ..."
// problem and %3 the name it was moved to.
QString corruptMessage(const QString& path, const QString& problem, const QString& aside) {
    return QStringLiteral(
               "The registry file %1 cannot be read (%2). It has been kept as %3 and "
               "Scrivlet continues with an empty registry.")
        .arg(path, problem, aside);
}

}  // namespace

// Each value is set and flushed by one hive, then the file text is searched for its pinned line
// and a second hive must read the value back unchanged. Text with no control characters is written
// quoted, with quote and backslash escaped; text holding a line break, tab, NUL or lone surrogate,
// or data that is not a terminated UTF-16 string, is written as hex of its raw bytes.
TEST(RegistryHive, EveryTypeAndAwkwardTextRoundTripsInTheirWrittenForms) {
    // The 30 bytes 0x00 to 0x1d make the hex line wrap: the pinned form breaks after 23 bytes (00
    // to 16) with a trailing backslash and goes on after two spaces with the other 7.
    QByteArray thirty;
    for (int i = 0; i < 30; ++i) thirty.append(char(i));
    // Since 7 and 256 share no factor, char(i * 7) passes through every byte value within 256
    // steps, so these 5000 bytes hold all 256 values; only the round trip is checked.
    QByteArray big;
    for (int i = 0; i < 5000; ++i) big.append(char(i * 7));
    struct Case {
        RegValue value;
        QByteArray line;  // as written in the file; empty when not pinned
    };
    // Worked example: "lf" holds "a\nb", so it is written as hex(1):61,00,0a,00,62,00,00,00, that
    // is a, LF and b as little-endian pairs followed by a two-byte terminator. "lone" puts the
    // surrogate 0xD800 as 00,d8 before the terminator.
    const std::vector<Case> cases = {
        {RegValue::String("plain", "Release 2.1.4"), R"("plain"="Release 2.1.4")"},
        {RegValue::String("quotes", R"(say "hi" \ C:\dir\)"),
         R"("quotes"="say \"hi\" \\ C:\\dir\\")"},
        {RegValue::String(R"(na"me\)", "x"), R"("na\"me\\"="x")"},
        {RegValue::String("", "default"), R"(@="default")"},
        {RegValue::String("@", "not the default"), R"("@"="not the default")"},
        {RegValue::String("empty", ""), R"("empty"="")"},
        {RegValue::String("Ünïcode", "Grüße – 日本 😀"), R"("Ünïcode"="Grüße – 日本 😀")"},
        {RegValue::String("lf", "a\nb"), R"("lf"=hex(1):61,00,0a,00,62,00,00,00)"},
        {RegValue::String("crlf", "a\r\n"), R"("crlf"=hex(1):61,00,0d,00,0a,00,00,00)"},
        {RegValue::String("tab", "\t"), R"("tab"=hex(1):09,00,00,00)"},
        {RegValue::String("nul", QString::fromLatin1("a\0b", 3)),
         R"("nul"=hex(1):61,00,00,00,62,00,00,00)"},
        {RegValue::String("lone", QString(QChar(0xD800))), R"("lone"=hex(1):00,d8,00,00)"},
        {raw("unterminated", platform::REG_SZ, QByteArray("a\0", 2)),
         R"("unterminated"=hex(1):61,00)"},
        {raw("nodata", platform::REG_SZ, {}), R"("nodata"=hex(1):)"},
        {raw("odd", platform::REG_SZ, "a"), R"("odd"=hex(1):61)"},
        {RegValue::String("expand", "%HOME%/x", platform::REG_EXPAND_SZ),
         R"("expand"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,2f,00,78,00,00,00)"},
        {RegValue::DWord("OptionStates", 0x59a), R"("OptionStates"=dword:0000059a)"},
        {RegValue::DWord("max", 0xffffffffu), R"("max"=dword:ffffffff)"},
        {raw("short", platform::REG_DWORD, "\1\2\3"), R"("short"=hex(4):01,02,03)"},
        {raw("nothing", platform::REG_BINARY, {}), R"("nothing"=hex:)"},
        {raw("bin", platform::REG_BINARY, thirty),
         "\"bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
         "  17,18,19,1a,1b,1c,1d"},
        {raw("big", platform::REG_BINARY, big), {}},
        {raw("multi", platform::REG_MULTI_SZ, utf16(QString::fromLatin1("a\0b\0", 4))),
         R"("multi"=hex(7):61,00,00,00,62,00,00,00,00,00)"},
        {raw("qword", platform::REG_QWORD, QByteArray("\x88\x77\x66\x55\x44\x33\x22\x11")),
         R"("qword"=hex(b):88,77,66,55,44,33,22,11)"},
        {raw("none", platform::REG_NONE, {}), R"("none"=hex(0):)"},
        {raw("odd type", 0x12345678, "\xff"), R"("odd type"=hex(12345678):ff)"},
    };
    {
        // The writer lives in its own block, and Flush has written the file before the reader
        // below is created.
        RegistryHive writer(hivePath(), kRoot);
        for (const Case& c : cases) ASSERT_TRUE(writer.SetValue("K", c.value));
        writer.Flush();
    }
    const QByteArray text = readFile(hivePath());
    // A separate hive, so every value checked here comes from parsing the file and not from the
    // writer's memory.
    RegistryHive reader(hivePath(), kRoot);
    QStringList names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.name.toStdString());
        names.append(c.value.name);
        if (!c.line.isEmpty()) {
            // The newlines on both sides make the pinned text match a whole line, so a longer line
            // that merely starts the same way does not pass.
            EXPECT_TRUE(text.contains("\n" + c.line + "\n")) << text.data();
        }
        // Malformed data must survive too: the one-byte "odd" and the three-byte "short" come back
        // with their own type and bytes.
        EXPECT_EQ(reader.Value("K", c.value.name), c.value);
    }
    // ValueNames lists in the order the values were first set, which is the order of the cases.
    EXPECT_EQ(reader.ValueNames("K"), names);
}

// The expected text shows that every ancestor key gets its own bracketed line even with no values,
// that each key block starts with a blank line, that values follow in the order set, and that the
// empty value name is written as @.
TEST(RegistryHive, WritesThisExactText) {
    RegistryHive hive(hivePath(), kRoot);
    const QString key = "Software\\Tavrix\\Scrivlet";
    hive.SetValue(key, RegValue::String("Version", "Release 2.1.4"));
    hive.SetValue(key, RegValue::DWord("OptionStates", 0x59a));
    hive.SetValue(key, RegValue::String("", "a default value"));
    hive.SetValue(key + "\\MRU1Items", RegValue::String("F0", "/home/ann/notes.txt"));
    // A key made by CreateKey with no values still gets its line, as the last line of the expected
    // text shows.
    hive.CreateKey(key + "\\MRU2Items");
    hive.Flush();
    const QByteArray keys =
        "\n[HKEY_CURRENT_USER\\Software]\n"
        "\n[HKEY_CURRENT_USER\\Software\\Tavrix]\n"
        "\n[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet]\n"
        "\"Version\"=\"Release 2.1.4\"\n"
        "\"OptionStates\"=dword:0000059a\n"
        "@=\"a default value\"\n"
        "\n[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet\\MRU1Items]\n"
        "\"F0\"=\"/home/ann/notes.txt\"\n"
        "\n[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet\\MRU2Items]\n";
    EXPECT_EQ(readFile(hivePath()), kHeader + keys);

    // The root key is written only when it holds values.
    hive.SetValue("", RegValue::DWord("AtRoot", 1));
    // Once the root holds a value, its block comes first, ahead of Software and the keys below it.
    hive.Flush();
    EXPECT_EQ(readFile(hivePath()),
              kHeader + "\n[HKEY_CURRENT_USER]\n\"AtRoot\"=dword:00000001\n" + keys);
}

// The file mixes forms the reader accepts: a byte-order mark, the older REGEDIT4 header, CRLF
// endings, comments at any indent, a lower-case root, blanks after the closing bracket, hex
// carried over lines with a single-digit last byte, blanks around "=", an upper-case DWORD with
// few digits, and a key with one trailing separator.
TEST(RegistryHive, ReadsWhatRegeditAndPeopleWrite) {
    writeFile(hivePath(),
              "\xEF\xBB\xBFREGEDIT4\r\n"
              "; a comment\r\n"
              "\r\n"
              "[hkey_current_user\\Software\\Tavrix]  \r\n"
              "  ; an indented comment\r\n"
              "\"Bin\"=hex:0A,0b, \\\r\n"
              "    0c,\\\r\n"
              "  d\r\n"
              "\"Expand\" = hex(2):41,00,00,00\r\n"
              "\"Number\"=DWORD:1F\r\n"
              "@=\"x\"\r\n"
              "[HKEY_CURRENT_USER\\Software\\Tavrix\\Empty\\]\r\n");
    RegistryHive hive(hivePath(), kRoot);
    // The three continued lines join into four bytes, the lone "d" reading as 0x0d.
    EXPECT_EQ(hive.Value("Software\\Tavrix", "Bin"),
              raw("Bin", platform::REG_BINARY, "\x0a\x0b\x0c\x0d"));
    EXPECT_EQ(hive.Value("Software\\Tavrix", "Expand"),
              RegValue::String("Expand", "A", platform::REG_EXPAND_SZ));
    // "DWORD:1F" reads as 0x1f: the type word matches without case and fewer than eight digits are
    // accepted.
    EXPECT_EQ(hive.Value("Software\\Tavrix", "Number"), RegValue::DWord("Number", 0x1f));
    EXPECT_EQ(hive.Value("Software\\Tavrix", "")->ToString(), "x");
    // The trailing separator of "...\Empty\" is dropped, so the key is listed as Empty although it
    // holds no values.
    EXPECT_EQ(hive.SubKeyNames("Software\\Tavrix"), QStringList{"Empty"});
    // Reading a file in an older or hand-written form does not by itself mark the hive as changed.
    EXPECT_FALSE(hive.IsDirty());
}

// Three spellings of one path: the spelling first given to a key or value is kept, and the second
// SetValue, under "VERSION", replaces "1" with "2" without renaming the value.
TEST(RegistryHive, NamesCompareWithoutCaseAndKeepTheirCase) {
    RegistryHive hive(hivePath(), kRoot);
    ASSERT_TRUE(hive.SetValue("Software\\Tavrix\\Ärger", RegValue::String("Version", "1")));
    ASSERT_TRUE(hive.SetValue("SOFTWARE\\tavrix\\äRGER", RegValue::String("VERSION", "2")));
    ASSERT_TRUE(hive.CreateKey("software\\TAVRIX\\ärger\\Sub"));
    hive.Flush();
    const RegistryHive reloaded(hivePath(), kRoot);
    // Both the hive in memory and one reloaded from the flushed file are checked, so the kept
    // spellings also survive being written and read back.
    for (const RegistryHive* h : {static_cast<const RegistryHive*>(&hive), &reloaded}) {
        // Case folding covers letters outside ASCII: Ä and ä name the same key.
        EXPECT_TRUE(h->KeyExists("sOFTWARE\\TaVrIx\\ÄRGER\\sub"));
        EXPECT_EQ(h->SubKeyNames("software"), QStringList{"Tavrix"});
        EXPECT_EQ(h->SubKeyNames("software\\tavrix"), QStringList{"Ärger"});
        EXPECT_EQ(h->ValueNames("Software\\Tavrix\\Ärger"), QStringList{"Version"});
        EXPECT_EQ(h->Value("software\\tavrix\\ärger", "version")->ToString(), "2");
    }
}

// Each round creates a subkey and a value of the same name, so keys and values are ordered alike:
// zeta, alpha, Mu.
TEST(RegistryHive, EnumerationFollowsInsertionOrderAndSurvivesAReload) {
    RegistryHive hive(hivePath(), kRoot);
    for (const char* name : {"zeta", "alpha", "Mu"}) {
        hive.CreateKey(QString("K\\") + name);
        hive.SetValue("K", RegValue::DWord(name, 1));
    }
    // "alpha" goes as a key and, matched without case through "ALPHA", as a value; both come back
    // as "Alpha" at the end of the order with the new spelling, not in their old place.
    hive.DeleteKey("K\\alpha");
    hive.DeleteValue("K", "ALPHA");
    hive.CreateKey("K\\Alpha");
    hive.SetValue("K", RegValue::DWord("Alpha", 2));
    const QStringList order = {"zeta", "Mu", "Alpha"};
    EXPECT_EQ(hive.SubKeyNames("K"), order);
    EXPECT_EQ(hive.ValueNames("K"), order);
    hive.Flush();
    // A reload gives the same order, so the file's order of keys and values carries it.
    RegistryHive reloaded(hivePath(), kRoot);
    EXPECT_EQ(reloaded.SubKeyNames("K"), order);
    EXPECT_EQ(reloaded.ValueNames("K"), order);
}

// DeleteKey finds "a\b" without case and takes B's values and the subkey C with it, leaving the
// sibling Keep.
TEST(RegistryHive, DeletingAKeyTakesItsWholeTree) {
    RegistryHive hive(hivePath(), kRoot);
    hive.SetValue("A\\B\\C", RegValue::DWord("v", 1));
    hive.SetValue("A\\B", RegValue::DWord("w", 1));
    hive.CreateKey("A\\Keep");
    EXPECT_TRUE(hive.DeleteKey("a\\b"));
    EXPECT_FALSE(hive.KeyExists("A\\B"));
    EXPECT_FALSE(hive.KeyExists("A\\B\\C"));
    EXPECT_EQ(hive.SubKeyNames("A"), QStringList{"Keep"});
    // A key already gone, the root (the empty path) and a missing value each make the delete
    // return false.
    EXPECT_FALSE(hive.DeleteKey("A\\B"));
    EXPECT_FALSE(hive.DeleteKey(""));
    EXPECT_FALSE(hive.DeleteValue("A", "missing"));
    // Recreating a deleted key starts it empty.
    hive.CreateKey("A\\B");
    EXPECT_TRUE(hive.ValueNames("A\\B").isEmpty());
    EXPECT_TRUE(hive.SubKeyNames("A\\B").isEmpty());
}

// Refused key paths: an empty segment (a doubled or leading separator, or two trailing ones),
// control characters (line feed, tab, DEL), a 256-character segment and a lone low surrogate. For
// each, CreateKey and SetValue fail and KeyExists is false.
TEST(RegistryHive, RefusesNamesTheFileCannotHold) {
    RegistryHive hive(hivePath(), kRoot);
    const QStringList badKeys = {
        "A\\\\B", "\\A",   "A\\\\",           "A\nB",
        "A\tB",   "A\x7f", QString(256, 'k'), QString("A") + QChar(0xDC00)};
    for (const QString& key : badKeys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(hive.CreateKey(key));
        EXPECT_FALSE(hive.SetValue(key, RegValue::DWord("v", 1)));
        EXPECT_FALSE(hive.KeyExists(key));
    }
    // Value names with a line break, a carriage return or a lone surrogate are refused as well.
    for (const QString& name : {QString("a\nb"), QString("a\rb"), QString(QChar(0xD800))}) {
        EXPECT_FALSE(hive.SetValue("K", RegValue::DWord(name, 1)));
    }
    // As every attempt failed, the hive is not marked changed and no key was made under the root.
    EXPECT_FALSE(hive.IsDirty());
    EXPECT_TRUE(hive.SubKeyNames("").isEmpty());

    // One trailing separator is allowed, as the registry allows it.
    EXPECT_TRUE(hive.CreateKey("Software\\Tavrix\\Scrivlet\\"));
    EXPECT_TRUE(hive.KeyExists("Software\\Tavrix\\Scrivlet"));
}

// The hive is built before the file exists and still reads "1", then keeps "1" after the file
// changes: the file is read at first use, not at construction, and not again after that.
TEST(RegistryHive, LoadsLazilyAndOnce) {
    RegistryHive hive(hivePath(), kRoot);
    writeFile(hivePath(), kHeader + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"1\"\n");
    EXPECT_EQ(hive.Value("A", "v")->ToString(), "1");
    writeFile(hivePath(), kHeader + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"2\"\n");
    EXPECT_EQ(hive.Value("A", "v")->ToString(), "1");
}

// CurrentUser gives the same object on every call here, with its file under the canonical path of
// home()'s registry folder; LocalMachine is a separate hive.
TEST(RegistryHive, ProcessWideHivesAreOnePerFile) {
    RegistryHive& user = RegistryHive::CurrentUser();
    EXPECT_EQ(&user, &RegistryHive::CurrentUser());
    EXPECT_EQ(user.FilePath(), QDir(home() + "registry").canonicalPath() + "/user.reg");
    EXPECT_EQ(user.RootName(), "HKEY_CURRENT_USER");
    EXPECT_EQ(RegistryHive::LocalMachine().RootName(), "HKEY_LOCAL_MACHINE");
    EXPECT_NE(&user, &RegistryHive::LocalMachine());

    // The prefix starts as "unset" so the checks see ForRoot write it, including the empty prefix
    // for LocalMachine; ClassesRoot lands in the local-machine hive under Software\Classes.
    QString prefix = "unset";
    EXPECT_EQ(&RegistryHive::ForRoot(platform::RootKey::ClassesRoot, &prefix),
              &RegistryHive::LocalMachine());
    EXPECT_EQ(prefix, "Software\\Classes");
    EXPECT_EQ(&RegistryHive::ForRoot(platform::RootKey::LocalMachine, &prefix),
              &RegistryHive::LocalMachine());
    EXPECT_EQ(prefix, "");
    EXPECT_EQ(&RegistryHive::ForRoot(platform::RootKey::CurrentUser, &prefix), &user);

    // Another home is another file.
    const QByteArray saved = qgetenv("SCRIVLET_HOME");
    qputenv("SCRIVLET_HOME", (home() + "other").toUtf8());
    RegistryHive& other = RegistryHive::CurrentUser();
    qputenv("SCRIVLET_HOME", saved);
    EXPECT_NE(&other, &user);
    EXPECT_EQ(other.FilePath(), home() + "other/registry/user.reg");
}

// Order of events: a flushes fromA; a then adds fromA2; b flushes, taking fromA from the file
// beside its fromB and OnlyB; a flushes again, taking fromB and OnlyB beside its fromA2. The file
// ends with fromA, fromB, fromA2 in that order.
TEST(RegistryHive, TwoWritersKeepEachOthersValues) {
    RegistryHive a(hivePath(), kRoot);
    RegistryHive b(hivePath(), kRoot);
    a.SetValue("K", RegValue::String("fromA", "a"));
    b.SetValue("K", RegValue::String("fromB", "b"));
    b.SetValue("K\\OnlyB", RegValue::DWord("n", 1));
    a.Flush();
    a.SetValue("K", RegValue::String("fromA2", "a2"));
    b.Flush();
    a.Flush();
    EXPECT_FALSE(a.IsDirty());
    EXPECT_FALSE(b.IsDirty());

    // Each flush adopts what the file held.
    EXPECT_EQ(a.ValueNames("K"), (QStringList{"fromA", "fromB", "fromA2"}));
    // b flushed before a's second flush, so b never read fromA2.
    EXPECT_EQ(b.ValueNames("K"), (QStringList{"fromA", "fromB"}));
    RegistryHive fresh(hivePath(), kRoot);
    EXPECT_EQ(fresh.ValueNames("K"), (QStringList{"fromA", "fromB", "fromA2"}));
    EXPECT_TRUE(fresh.KeyExists("K\\OnlyB"));
}

// b loaded x and K\Gone before a deleted them. b's later flush adds only its own change z over the
// file, so the deletes stand, and b's memory drops Gone as well.
TEST(RegistryHive, ADeleteIsNotUndoneByTheOtherWriter) {
    writeFile(hivePath(), kHeader +
                              "[HKEY_CURRENT_USER\\K]\n\"x\"=\"1\"\n\"y\"=\"1\"\n"
                              "[HKEY_CURRENT_USER\\K\\Gone]\n\"g\"=\"1\"\n");
    RegistryHive a(hivePath(), kRoot);
    RegistryHive b(hivePath(), kRoot);
    ASSERT_TRUE(b.KeyExists("K\\Gone"));  // b holds the old tree in memory
    ASSERT_TRUE(a.DeleteValue("K", "x"));
    ASSERT_TRUE(a.DeleteKey("K\\Gone"));
    a.Flush();
    b.SetValue("K", RegValue::String("z", "1"));
    b.Flush();
    RegistryHive fresh(hivePath(), kRoot);
    EXPECT_EQ(fresh.ValueNames("K"), (QStringList{"y", "z"}));
    EXPECT_FALSE(fresh.KeyExists("K\\Gone"));
    EXPECT_FALSE(b.KeyExists("K\\Gone"));
}

// a's changes replay over the file the other writer left, in the order made: delete K (taking
// "old"), set "new", set and then delete "gone". Only "new" remains in K, and Other survives
// because a's delete touched only K.
TEST(RegistryHive, ChangesReplayInTheOrderMade) {
    writeFile(hivePath(), kHeader + "[HKEY_CURRENT_USER\\K]\n\"old\"=\"1\"\n");
    RegistryHive a(hivePath(), kRoot);
    RegistryHive other(hivePath(), kRoot);
    a.DeleteKey("K");
    a.SetValue("K", RegValue::String("new", "1"));
    a.SetValue("K", RegValue::String("gone", "1"));
    a.DeleteValue("K", "gone");
    other.SetValue("Other", RegValue::DWord("o", 1));
    other.Flush();
    a.Flush();
    RegistryHive fresh(hivePath(), kRoot);
    EXPECT_EQ(fresh.ValueNames("K"), QStringList{"new"});
    EXPECT_TRUE(fresh.KeyExists("Other"));
}

// Two processes each do 40 rounds of set-and-flush on one file with distinct names; if a flush
// dropped a value the other process had written, the fresh count would fall below 80.
TEST(RegistryHive, ASecondProcessWritingAtTheSameTimeLosesNothing) {
    const int rounds = 40;
    const QString path = hivePath();
    auto writeRounds = [&](const QString& who) {
        RegistryHive hive(path, kRoot);
        for (int i = 0; i < rounds; ++i) {
            hive.SetValue("K", RegValue::DWord(who + QString::number(i), quint32(i)));
            hive.Flush();
        }
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the forked child without running the copied process's atexit handlers or static
    // destructors, and its status tells the parent whether writeRounds threw.
    if (child == 0) {
        try {
            writeRounds("child");
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    writeRounds("parent");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    RegistryHive fresh(path, kRoot);
    // 2 * rounds is 80 names: child0 to child39 and parent0 to parent39.
    EXPECT_EQ(fresh.ValueNames("K").size(), 2 * rounds);
}

TEST(RegistryHive, ADamagedFileIsKeptAsideAndTheHiveStartsEmpty) {
    const QByteArray key = "[HKEY_CURRENT_USER\\A]\n";
    struct Case {
        QByteArray bytes;
        QString problem;
    };
    const std::vector<Case> cases = {
        {"[HKEY_CURRENT_USER\\A]\n", "line 1: the header is missing"},
        {kHeader + key + "this is not a value\n", "line 3: an unrecognised line"},
        {kHeader + "\"v\"=\"1\"\n", "line 2: a value outside any key"},
        {kHeader + "[HKEY_LOCAL_MACHINE\\A]\n", "line 2: a key outside HKEY_CURRENT_USER"},
        {kHeader + "[HKEY_CURRENT_USERS\\A]\n", "line 2: a key outside HKEY_CURRENT_USER"},
        {kHeader + "[-HKEY_CURRENT_USER\\A]\n", "line 2: a key outside HKEY_CURRENT_USER"},
        {kHeader + "[HKEY_CURRENT_USER\\A\n", "line 2: a key line without its closing \"]\""},
        {kHeader + "[HKEY_CURRENT_USER\\A\\\\B]\n", "line 2: an invalid key name"},
        {kHeader + key + "\"v\"=hex:0g\n", "line 3: an invalid hex byte"},
        {kHeader + key + "\"v\"=hex:100\n", "line 3: an invalid hex byte"},
        {kHeader + key + "\"v\"=hex:01,,02\n", "line 3: an invalid hex byte"},
        {kHeader + key + "\"v\"=hex:01,\\\n", "line 4: an unfinished hex value"},
        {kHeader + key + "\"v\"=hex(z):01\n", "line 3: an invalid value type"},
        {kHeader + key + "\"v\"=dword:123456789\n", "line 3: an invalid dword"},
        {kHeader + key + "\"v\"=\"open\n", "line 3: an invalid string"},
        {kHeader + key + "\"v\"=\"a\\q\"\n", "line 3: an invalid string"},
        {kHeader + key + "\"v\"=\"a\" trailing\n", "line 3: an invalid string"},
        {kHeader + key + "\"v\"\n", "line 3: a missing \"=\""},
        {kHeader + key + "\"v\"=-\n", "line 3: invalid value data"},
        {kHeader + key + "\"v\"=\"\xff\"\n", "line 3: invalid UTF-8"},
        {kHeader + key + QByteArray("\"v\"=\"\0\"\n", 7), "line 3: a NUL byte"},
        {QByteArray("\xff\xfeW\0i\0", 6), "line 1: a NUL byte"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        // Each case has its own folder, case1, case2 and so on, so no earlier case's .corrupt file
        // is in the way of the aside name.
        const QString path = writeFile(home() + QString("case%1/user.reg").arg(++n), c.bytes);
        // The expected message is set up before the hive is built, since the damage is found when
        // the hive reads the file.
        expectMessage("Scrivlet Error", corruptMessage(path, c.problem, path + ".corrupt"));
        RegistryHive hive(path, kRoot);
        EXPECT_TRUE(hive.SubKeyNames("").isEmpty());
        EXPECT_TRUE(hive.ValueNames("").isEmpty());
        // The damaged file is moved, not copied: nothing is left at the original path, and the
        // aside copy holds its exact bytes.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(readFile(path + ".corrupt"), c.bytes);
        EXPECT_FALSE(hive.IsDirty());
    }
}

// With .corrupt and .corrupt1 taken, the damaged file goes to .corrupt2 and both earlier copies
// keep their contents.
TEST(RegistryHive, AnEarlierDamagedCopyIsNeverOverwritten) {
    const QString path = hivePath();
    writeFile(path + ".corrupt", "first");
    writeFile(path + ".corrupt1", "second");
    writeFile(path, "third");
    expectMessage("Scrivlet Error",
                  corruptMessage(path, "line 1: the header is missing", path + ".corrupt2"));
    RegistryHive hive(path, kRoot);
    EXPECT_FALSE(hive.KeyExists("A"));
    EXPECT_EQ(readFile(path + ".corrupt"), "first");
    EXPECT_EQ(readFile(path + ".corrupt1"), "second");
    EXPECT_EQ(readFile(path + ".corrupt2"), "third");
}

// The hive loaded Old, then the file was replaced by garbage before Flush. The flush reads the
// file again to merge, finds it damaged, moves it aside and writes only the hive's own pending
// change; Old is gone from memory too, as the merge starts from an empty hive.
TEST(RegistryHive, AFileDamagedBeforeAFlushIsKeptAsideNotOverwritten) {
    const QString path = hivePath();
    writeFile(path, kHeader + "[HKEY_CURRENT_USER\\Old]\n");
    RegistryHive hive(path, kRoot);
    ASSERT_TRUE(hive.KeyExists("Old"));
    hive.SetValue("New", RegValue::DWord("v", 7));
    writeFile(path, "garbage written by someone else");
    expectMessage("Scrivlet Error",
                  corruptMessage(path, "line 1: the header is missing", path + ".corrupt"));
    hive.Flush();
    EXPECT_EQ(readFile(path + ".corrupt"), "garbage written by someone else");
    EXPECT_EQ(readFile(path), kHeader + "\n[HKEY_CURRENT_USER\\New]\n\"v\"=dword:00000007\n");
    EXPECT_FALSE(hive.KeyExists("Old"));
}

// How long such a line takes is measured by BM_HiveHugeLine in bench/ini_bench.cpp.
TEST(RegistryHive, AHugeLineIsReadWholeOrReportedWhereItStands) {
    const QByteArray huge(3 * 1024 * 1024, 'a');  // within the 4 MiB a hive may have
    struct Case {
        QByteArray bytes;
        QString problem;  // empty: the file is sound
    };
    const std::vector<Case> cases = {
        {kHeader + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"" + huge + "\"\n", {}},
        {kHeader + "[HKEY_CURRENT_USER\\A]\n" + huge + "\n", "line 3: an unrecognised line"},
        {kHeader + "[HKEY_CURRENT_USER\\" + QByteArray(huge).replace("aa", "a\\") + "]\n",
         "line 2: an invalid key name"},
        {kHeader + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:" + QByteArray(huge).replace("aaa", "0a,") +
             "0g\n",
         "line 3: an invalid hex byte"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = writeFile(home() + QString("case%1/user.reg").arg(++n), c.bytes);
        if (!c.problem.isEmpty())
            expectMessage("Scrivlet Error", corruptMessage(path, c.problem, path + ".corrupt"));
        RegistryHive hive(path, kRoot);
        const QStringList keys = hive.SubKeyNames("");
        if (c.problem.isEmpty()) {
            // All characters are ASCII, so the string's length equals the 3 MiB of bytes.
            EXPECT_EQ(hive.Value("A", "v")->ToString().size(), huge.size());
            hive.SetValue("A", RegValue::DWord("w", 1));
            hive.Flush();
            // The rewrite keeps the huge value as a quoted string and appends w after it.
            EXPECT_EQ(readFile(path), kHeader + "\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"" + huge +
                                          "\"\n\"w\"=dword:00000001\n");
        } else {
            EXPECT_TRUE(keys.isEmpty());
        }
    }
}

// A regular file named blocker stands where the hive's folder should be, so Flush throws
// platform::Error with the system's "Not a directory" and the hive stays marked changed; once a
// real folder replaces it, a second Flush writes the kept value.
TEST(RegistryHive, AFailedWriteThrowsAndKeepsTheChanges) {
    const QString folder = home() + "blocker";
    writeFile(folder, "a regular file where the hive folder should be");
    const QString path = folder + "/user.reg";
    RegistryHive hive(path, kRoot);
    ASSERT_TRUE(hive.SetValue("K", RegValue::DWord("v", 1)));
    try {
        hive.Flush();
        FAIL() << "the flush should have failed";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path + ": Not a directory");
    }
    EXPECT_TRUE(hive.IsDirty());

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    hive.Flush();
    EXPECT_FALSE(hive.IsDirty());
    // A temporary hive reads the file afresh, showing that the value reached the disk.
    EXPECT_EQ(RegistryHive(path, kRoot).Value("K", "v"), RegValue::DWord("v", 1));
}
