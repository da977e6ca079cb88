/*
 * Tests eRegistry, a keyed reader and writer over the hive files user.reg and machine.reg in the
 * hive folder, and the NextToken splitter. The tests cover typed reads and the exact exception
 * texts, and keys opened by absolute or relative paths. They also cover enumeration and deletion
 * of whole trees, keys opened read-only, and roots other than the current user. Changes are held
 * in memory and reach the file only when the key closes or the object is destroyed. When that
 * write fails, the error names the last change, and a later successful close writes everything.
 */
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "platform/RegistryHive.h"
#include "settings/NextToken.h"
#include "settings/eRegistry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;
using platform::RegistryHive;
using platform::RegValue;
using platform::RootKey;
using settings::eRegistry;

namespace {

QString userHive() { return platform::Paths::HiveFolder() + "user.reg"; }
QString machineHive() { return platform::Paths::HiveFolder() + "machine.reg"; }

// A hand-made hive with one value of each kind under "Software\T".
void writeSampleHive() {
    // "number" is 0x2a, which is 42. "negative" is ffffffff, which reads as -1. "expand" holds
    // "%HOME%" in UTF-16LE. "nul" holds a, NUL, b in UTF-16LE, so reading stops at "a". "short"
    // has only two bytes where a dword needs four. "nothing" is an empty binary value.
    writeFile(userHive(),
              "Windows Registry Editor Version 5.00\n"
              "\n[HKEY_CURRENT_USER\\Software\\T]\n"
              "\"text\"=\"abc\"\n"
              "\"number\"=dword:0000002a\n"
              "\"negative\"=dword:ffffffff\n"
              "\"expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\n"
              "\"nul\"=hex(1):61,00,00,00,62,00,00,00\n"
              "\"short\"=hex(4):01,00\n"
              "\"bytes\"=hex:01,00,00,00\n"
              "\"nothing\"=hex:\n"
              "\n[HKEY_CURRENT_USER\\Software\\T\\Sub]\n"
              "\n[HKEY_CURRENT_USER\\Software\\T\\Sub\\Deep]\n"
              "\"x\"=\"y\"\n");
}

// Turns an ERegistryException into its message. When nothing is thrown, it returns "(no error)",
// so a call that should have failed shows up as a mismatch. Other exception types pass through.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const settings::ERegistryException& e) {
        return e.message();
    }
    return "(no error)";
}

}  // namespace

TEST(eRegistry, ReadsEachKindOfValueAndRaisesTheExactTexts) {
    writeSampleHive();
    eRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\T", false));
    EXPECT_EQ(reg.ReadString("text"), "abc");
    // The expandable string is returned with %HOME% left as written, not expanded.
    EXPECT_EQ(reg.ReadString("expand"), "%HOME%");
    EXPECT_EQ(reg.ReadString("nul"), "a");
    // A missing value reads as an empty string without throwing, unlike ReadInteger below.
    EXPECT_EQ(reg.ReadString("missing"), "");
    EXPECT_EQ(reg.ReadString("nothing"), "");
    EXPECT_EQ(reg.ReadInteger("number"), 42);
    EXPECT_EQ(reg.ReadInteger("negative"), -1);
    // An empty binary value still exists.
    EXPECT_TRUE(reg.ValueExists("nothing"));
    EXPECT_FALSE(reg.ValueExists("missing"));

    struct Case {
        const char* what;
        std::function<void()> action;
        QString message;
    };
    const std::vector<Case> cases = {
        {"missing integer", [&] { reg.ReadInteger("missing"); },
         "Failed to get data for 'missing'"},
        {"string as integer", [&] { reg.ReadInteger("text"); }, "Invalid data type for 'text'"},
        {"two-byte dword", [&] { reg.ReadInteger("short"); }, "Invalid data type for 'short'"},
        {"binary as integer", [&] { reg.ReadInteger("bytes"); }, "Invalid data type for 'bytes'"},
        {"integer as string", [&] { reg.ReadString("number"); }, "Invalid data type for 'number'"},
        {"binary as string", [&] { reg.ReadString("bytes"); }, "Invalid data type for 'bytes'"},
        {"bad name", [&] { reg.WriteString("a\nb", "x"); }, "Failed to set data for 'a\nb'"},
        {"unholdable key", [&] { reg.CreateKey("\\A\\\\B"); }, "Failed to create key \\A\\\\B"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.action), c.message) << c.what;

    reg.CloseKey();
    EXPECT_EQ(errorOf([&] { reg.ReadInteger("number"); }), "Failed to get data for 'number'");
    EXPECT_EQ(errorOf([&] { reg.WriteInteger("n", 1); }), "Failed to set data for 'n'");
    EXPECT_EQ(reg.ReadString("text"), "");
}

TEST(eRegistry, OpensAbsoluteAndRelativeKeysAndRecordsTheirPaths) {
    writeSampleHive();
    eRegistry reg;
    struct Step {
        QString key;
        bool create;
        bool opened;
        QString path;  // current path afterwards
    };
    // The steps depend on one another: each relative key is resolved against the key that the
    // previous step left open. A leading backslash starts at the root. A trailing backslash is
    // kept in the path, so the next relative key is joined after it, giving a doubled backslash.
    const std::vector<Step> steps = {
        {"Software\\T", false, true, "Software\\T"},  // relative with nothing open: the root
        {"Sub", false, true, "Software\\T\\Sub"},
        {"Missing", false, false, "Software\\T\\Sub"},  // a failed open keeps the current key
        {"\\Software\\T\\Sub\\Deep", false, true, "Software\\T\\Sub\\Deep"},
        {"\\Software\\New\\", true, true, "Software\\New\\"},
        {"Child", true, true, "Software\\New\\\\Child"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(reg.OpenKey(s.key, s.create), s.opened) << s.key.toStdString();
        EXPECT_EQ(reg.CurrentPath(), s.path) << s.key.toStdString();
    }
    EXPECT_TRUE(reg.KeyExists("\\Software\\New\\Child"));
    // Relative to Software\New\\Child, this names a different key, which does not exist.
    EXPECT_FALSE(reg.KeyExists("Software\\New"));  // relative to the current key
    reg.CloseKey();
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_TRUE(reg.KeyExists("Software\\New"));

    EXPECT_TRUE(reg.CreateKey("Software\\Made\\Here"));
    EXPECT_FALSE(reg.HasCurrentKey());  // CreateKey leaves nothing open
    EXPECT_TRUE(reg.KeyExists("\\Software\\Made\\Here"));
}

TEST(eRegistry, EnumeratesAndDeletesWholeTrees) {
    writeSampleHive();
    eRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\T", false));
    QStringList names{"stale"};
    // GetKeyNames replaces the list's contents; "stale" does not survive.
    reg.GetKeyNames(names);
    EXPECT_EQ(names, QStringList{"Sub"});
    reg.GetValueNames(names);
    // Value names come in the order they appear in the file.
    EXPECT_EQ(names, (QStringList{"text", "number", "negative", "expand", "nul", "short", "bytes",
                                  "nothing"}));
    // Value names match regardless of case. The second delete fails because the value is already
    // gone.
    EXPECT_TRUE(reg.DeleteValue("TEXT"));
    EXPECT_FALSE(reg.DeleteValue("text"));

    EXPECT_TRUE(reg.DeleteKey("Sub"));
    EXPECT_FALSE(reg.KeyExists("Sub"));
    EXPECT_FALSE(reg.DeleteKey("Sub"));
    reg.GetKeyNames(names);
    EXPECT_TRUE(names.isEmpty());

    // A key deleted while open takes no more values.
    EXPECT_TRUE(reg.DeleteKey("\\Software\\T"));
    EXPECT_EQ(errorOf([&] { reg.WriteString("v", "x"); }), "Failed to set data for 'v'");
    // The shared in-memory hive loses the key at once, while the file loses it only at CloseKey.
    EXPECT_FALSE(RegistryHive::CurrentUser().KeyExists("Software\\T"));
    reg.CloseKey();
    EXPECT_FALSE(readFile(userHive()).contains("Software\\T"));
}

TEST(eRegistry, AReadOnlyKeyNeverCreatesOrWrites) {
    writeSampleHive();
    const QByteArray before = readFile(userHive());
    eRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\Missing"));
    EXPECT_FALSE(reg.KeyExists("Software\\Missing"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\T"));
    EXPECT_EQ(reg.ReadInteger("number"), 42);
    // A read-only key refuses to create a missing subkey, and it also refuses writes and
    // deletions.
    EXPECT_FALSE(reg.OpenKey("Made", true));
    EXPECT_EQ(errorOf([&] { reg.CreateKey("Made"); }), "Failed to create key Made");
    EXPECT_EQ(errorOf([&] { reg.WriteString("text", "x"); }), "Failed to set data for 'text'");
    EXPECT_EQ(errorOf([&] { reg.WriteBool("flag", true); }), "Failed to set data for 'flag'");
    EXPECT_FALSE(reg.DeleteValue("text"));
    EXPECT_FALSE(reg.DeleteKey("Sub"));
    EXPECT_EQ(reg.CurrentPath(), "Software\\T");
    reg.CloseKey();
    // The file is byte for byte unchanged.
    EXPECT_EQ(readFile(userHive()), before);
    EXPECT_EQ(RegistryHive::CurrentUser().Value("Software\\T", "text")->ToString(), "abc");

    // An existing subkey still opens, and for writing.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\T"));
    // Sub already exists, so it opens, and writes to it succeed.
    ASSERT_TRUE(reg.OpenKey("Sub", true));
    reg.WriteInteger("n", 7);
    EXPECT_EQ(reg.ReadInteger("n"), 7);
}

TEST(eRegistry, ChangesReachTheFileWhenTheKeyCloses) {
    {
        eRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Lazy", true));
        reg.WriteString("s", "text");
        reg.WriteInteger("i", -2);
        reg.WriteBool("b", true);
        // Nothing is written before the key closes.
        EXPECT_FALSE(QFile::exists(userHive()));
        reg.CloseKey();
        RegistryHive fromDisk(userHive(), "HKEY_CURRENT_USER");
        EXPECT_EQ(fromDisk.Value("Software\\Lazy", "s"), RegValue::String("s", "text"));
        // -2 is stored as the dword 0xfffffffe, and true is stored as 1.
        EXPECT_EQ(fromDisk.Value("Software\\Lazy", "i"), RegValue::DWord("i", 0xfffffffe));
        EXPECT_EQ(fromDisk.Value("Software\\Lazy", "b"), RegValue::DWord("b", 1));

        // A close with nothing changed leaves the file alone.
        ASSERT_TRUE(QFile::remove(userHive()));
        ASSERT_TRUE(reg.OpenKey("\\Software\\Lazy", true));
        EXPECT_EQ(reg.ReadString("s"), "text");
        reg.CloseKey();
        EXPECT_FALSE(QFile::exists(userHive()));

        ASSERT_TRUE(reg.OpenKey("\\Software\\Lazy", false));
        // Left open on purpose: the destructor at the end of the block writes this value.
        reg.WriteString("late", "by destructor");
    }
    EXPECT_TRUE(readFile(userHive()).contains("\"late\"=\"by destructor\""));
}

TEST(eRegistry, AFailedWriteOfTheFileNamesTheLastChange) {
    eRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\K", true));
    // A folder where the hive file belongs makes every write of it fail.
    ASSERT_TRUE(QDir().mkpath(userHive()));
    reg.WriteString("first", "1");
    reg.WriteInteger("second", 2);
    // The write happens at close, and the error names the last value changed, "second", not
    // "first".
    EXPECT_EQ(errorOf([&] { reg.CloseKey(); }), "Failed to set data for 'second'");
    // The key is closed even though CloseKey threw.
    EXPECT_FALSE(reg.HasCurrentKey());
    // CreateKey and DeleteKey write the file at once, and on failure they name the key path.
    EXPECT_EQ(errorOf([&] { reg.CreateKey("\\Software\\Other"); }),
              "Failed to set data for '\\Software\\Other'");
    ASSERT_TRUE(reg.OpenKey("\\Software\\K", false));
    EXPECT_EQ(errorOf([&] { reg.DeleteKey("\\Software\\K"); }),
              "Failed to set data for '\\Software\\K'");

    // Nothing was lost: the hive writes it all once it can.
    ASSERT_TRUE(QDir().rmdir(userHive()));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Other", false));
    reg.WriteInteger("third", 3);
    reg.CloseKey();
    const QByteArray text = readFile(userHive());
    EXPECT_FALSE(text.contains("[HKEY_CURRENT_USER\\Software\\K]"));
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Other]\n\"third\"=dword:00000003"));
}

TEST(eRegistry, OtherRootsLiveInTheMachineHive) {
    eRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Mine", true));
    // Changing the root closes the current key.
    reg.SetRootKey(RootKey::ClassesRoot);
    EXPECT_FALSE(reg.HasCurrentKey());  // a different root closes the current key
    ASSERT_TRUE(reg.OpenKey("\\.txt", true));
    reg.WriteString("", "Scrivlet.Document");
    reg.CloseKey();
    reg.SetRootKey(RootKey::LocalMachine);
    // A ClassesRoot key is stored under Software\Classes of LocalMachine.
    EXPECT_TRUE(reg.KeyExists("\\Software\\Classes\\.txt"));
    EXPECT_FALSE(reg.KeyExists("Software\\Mine"));
    ASSERT_TRUE(reg.OpenKey("Software\\Vendor", true));
    reg.WriteInteger("n", 1);
    reg.CloseKey();

    // The machine hive lists each parent key as an empty section. The value written with an empty
    // name appears as @.
    EXPECT_EQ(readFile(machineHive()),
              "Windows Registry Editor Version 5.00\n"
              "\n[HKEY_LOCAL_MACHINE\\Software]\n"
              "\n[HKEY_LOCAL_MACHINE\\Software\\Classes]\n"
              "\n[HKEY_LOCAL_MACHINE\\Software\\Classes\\.txt]\n"
              "@=\"Scrivlet.Document\"\n"
              "\n[HKEY_LOCAL_MACHINE\\Software\\Vendor]\n"
              "\"n\"=dword:00000001\n");
    EXPECT_TRUE(readFile(userHive()).contains("[HKEY_CURRENT_USER\\Software\\Mine]"));
    reg.SetRootKey(RootKey::CurrentUser);
    EXPECT_TRUE(reg.KeyExists("Software\\Mine"));
}

TEST(NextToken, CutsTheTextBeforeTheFirstSeparator) {
    struct Case {
        QString text;
        QString token;
        QString rest;
    };
    const std::vector<Case> cases = {
        {"44,0,1", "44", "0,1"},
        {",x", "", "x"},
        {"x,", "x", ""},
        {"last", "last", "last"},  // no separator: the whole text, and the text stays
        {"", "", ""},
        {"a,,b", "a", ",b"},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        QString token = "old";
        // The token starts as "old" so each case shows that it is overwritten, even with an empty
        // string.
        settings::NextToken(text, u',', token);
        EXPECT_EQ(token, c.token) << c.text.toStdString();
        EXPECT_EQ(text, c.rest) << c.text.toStdString();
    }
    QString text = "1=2=3";
    QString token;
    settings::NextToken(text, u'=', token);
    EXPECT_EQ(token, "1");
    EXPECT_EQ(text, "2=3");
}
