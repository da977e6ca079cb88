/*
 * Tests of IniFile, which reads and rewrites profile files of bracketed sections and key=value
 * lines. Reads fold the case of section and key names unless exact section names are asked for,
 * trim blanks and tabs, and treat a section with no keys as absent; writes change only the lines
 * they must, keep line endings, and see changes made to the file by other objects. A Batch gathers
 * writes into one rewrite that is applied over the disk's contents at Commit, and a batch ended
 * without Commit or failing writes nothing. Damaged or unusual input reads as defined values and
 * survives a rewrite.
 */
#include "common/TestSupport.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace testsupport;
using platform::IniFile;

namespace {

// Every test here works on test.ini in home().
QString iniPath() { return home() + "test.ini"; }

// Wrapping a literal in QByteArray makes a following + '\0' append a NUL byte instead of doing
// pointer arithmetic on a char pointer.
QByteArray utf8(const char* text) { return QByteArray(text); }

}  // namespace

// The file holds blanks around a name and value, a value containing "=", a non-ASCII key, an empty
// value, a header-only section and a tail section. "  Back =  blue \t" reads as key Back with
// value blue: the line is split at the first "=" and both sides are trimmed.
TEST(IniFile, ReadsFollowTheProfileRules) {
    writeFile(iniPath(),
              "[Colours]\n"
              "  Back =  blue \t\n"
              "fore=a=b\n"
              "\xC3\x84rger=x\n"  // "Ärger"
              "Empty=\n"
              "[\xC3\x9Cn\xC3\xAF"
              "code Section]\n"  // "Ünïcode Section"
              "k=1\n"
              "[Header Only]\n"
              "[Tail]\n"
              "two=2\n"
              "one=1\n");
    const IniFile ini(iniPath());
    struct Read {
        QString section, key;
        std::optional<QString> value;  // nullopt: not there
    };
    const std::vector<Read> reads = {
        {"colours", "BACK", "blue"},          {"COLOURS", "Fore", "a=b"},
        {"colours", "\u00E4RGER", "x"},       {"colours", "empty", ""},
        {"colours", "missing", std::nullopt}, {"\u00FCN\u00CFCODE SECTION", "K", "1"},
        {"Header Only", "k", std::nullopt},   {"Nowhere", "k", std::nullopt},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE((r.section + "/" + r.key).toStdString());
        // A missing key gives the default "<def>", while "Empty=" gives an empty string and counts
        // as existing.
        EXPECT_EQ(ini.ReadString(r.section, r.key, "<def>"), r.value.value_or("<def>"));
        EXPECT_EQ(ini.ValueExists(r.section, r.key), r.value.has_value());
    }
    // ReadSections keeps the file's order and spelling, and lists Header Only even though it holds
    // no keys.
    EXPECT_EQ(ini.ReadSections(),
              QStringList({"Colours", "\u00DCn\u00EFcode Section", "Header Only", "Tail"}));
    EXPECT_EQ(ini.ReadSection("COLOURS"), QStringList({"Back", "fore", "\u00C4rger", "Empty"}));
    EXPECT_EQ(ini.ReadSection("tail"), QStringList({"two", "one"}));
    // The one-look reading lists the same.
    QList<std::pair<QString, QStringList>> all;
    for (const QString& section : ini.ReadSections())
        all.append({section, ini.ReadSection(section)});
    EXPECT_EQ(ini.ReadAllSections(), all);
    // A section with no keys is listed but does not exist for SectionExists.
    EXPECT_TRUE(ini.SectionExists("tail"));
    EXPECT_FALSE(ini.SectionExists("Header Only"));
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
}

// The same section is tried with three keys plus a duplicate, and again with 20 filler keys added;
// reads, deletes and writes must give the same results for both sizes.
TEST(IniFile, SmallAndLargeSectionsAgree) {
    for (int filler : {0, 20}) {
        SCOPED_TRACE(filler);
        QByteArray text = "[A]\nKey=1\n\xC3\x84rger=2\nkey=dup\n";
        for (int i = 0; i < filler; ++i) text += "f" + QByteArray::number(i) + "=x\n";
        text += "Last=3\n";
        const QString path = home() + QString("s%1.ini").arg(filler);
        writeFile(path, text);
        IniFile ini(path);
        EXPECT_EQ(ini.ReadString("a", "KEY", {}), "1");
        EXPECT_EQ(ini.ReadString("a", "\u00E4RGER", {}), "2");
        const QStringList keys = ini.ReadSection("A");
        // filler + 3 counts Key, Ärger and Last; the later "key=dup" folds onto Key and is not
        // listed a second time.
        EXPECT_EQ(keys.size(), filler + 3);
        EXPECT_EQ(keys.mid(0, 2), QStringList({"Key", "\u00C4rger"}));
        EXPECT_EQ(keys.last(), "Last");

        // Deleting "kEY" removes both Key=1 and key=dup, and Last still reads 3.
        ini.DeleteKey("A", "kEY");
        EXPECT_FALSE(ini.ValueExists("A", "key"));
        EXPECT_EQ(ini.ReadString("a", "last", {}), "3");
        ini.WriteString("A", "new", "4");
        // Writing under "ÄRGER" changes the existing line, which keeps its spelling Ärger, while
        // the new key "new" is added after Last.
        ini.WriteString("A", "\u00C4RGER", "5");
        EXPECT_EQ(ini.ReadSection("A").last(), "new");
        EXPECT_EQ(ini.ReadString("A", "NEW", {}), "4");
        const QByteArray written = readFile(path);
        // With both Key lines deleted, Ärger=5 is the line right after the header.
        EXPECT_TRUE(written.startsWith("[A]\n\xC3\x84rger=5\n")) << written.toStdString();
        EXPECT_TRUE(written.endsWith("Last=3\nnew=4\n")) << written.toStdString();
    }
}

// Each case starts from its bytes (or no file), runs change, and compares the whole file byte for
// byte.
TEST(IniFile, WritesLandWhereTheRulesPutThem) {
    struct Case {
        const char* name;
        QByteArray before;  // empty: no file
        std::function<void(IniFile&)> change;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {"first write creates the file",
         {},
         [](IniFile& i) { i.WriteString("A", "k", "v"); },
         "[A]\nk=v\n"},
        {"new key after the section's last key", "[A]\na=1\n\n[B]\nb=1\n",
         [](IniFile& i) { i.WriteString("a", "New", "x"); }, "[A]\na=1\nNew=x\n\n[B]\nb=1\n"},
        {"new key above a trailing comment", "[A]\na=1\n; end of A\n[B]\n",
         [](IniFile& i) { i.WriteString("A", "b", "2"); }, "[A]\na=1\nb=2\n; end of A\n[B]\n"},
        {"first key of a header-only section", "[A]\n; note\n[B]\nb=1\n",
         [](IniFile& i) { i.WriteString("A", "a", "1"); }, "[A]\na=1\n; note\n[B]\nb=1\n"},
        {"new section at the end", "[A]\na=1\n", [](IniFile& i) { i.WriteString("B", "b", "2"); },
         "[A]\na=1\n[B]\nb=2\n"},
        {"existing key keeps its spelling", "[A]\n Key = old \nz=1\n",
         [](IniFile& i) { i.WriteString("a", "KEY", "new"); }, "[A]\nKey=new\nz=1\n"},
        {"blanks dropped",
         {},
         [](IniFile& i) { i.WriteString(" S\t", "  k ", "  v w  "); },
         "[S]\nk=v w\n"},
        {"value with markers",
         {},
         [](IniFile& i) { i.WriteString("A", "k", "=;[x]"); },
         "[A]\nk==;[x]\n"},
        {"section name with brackets",
         {},
         [](IniFile& i) { i.WriteString("a] [b", "k", "1"); },
         "[a] [b]\nk=1\n"},
        {"integers and booleans",
         {},
         [](IniFile& i) {
             // Integers are written in decimal and booleans as 1 and 0.
             i.WriteInteger("A", "i", -5);
             i.WriteBool("A", "t", true);
             i.WriteBool("A", "f", false);
         },
         "[A]\ni=-5\nt=1\nf=0\n"},
        {"erase a section with its comments", "[A]\na=1\n;c\n[B]\nb=1\n",
         [](IniFile& i) { i.EraseSection("a"); }, "[B]\nb=1\n"},
        {"erase and rewrite moves a section to the end", "[X]\nn=0\n[Y]\nm=0\n",
         [](IniFile& i) {
             // Erasing X removes its header and lines, so the later write makes a new X at the end
             // of the file rather than in its old place.
             i.EraseSection("x");
             i.WriteBool("X", "n2", false);
         },
         "[Y]\nm=0\n[X]\nn2=0\n"},
        {"delete a key and its duplicates", "[A]\nk=1\nj=2\nK=3\n",
         [](IniFile& i) { i.DeleteKey("A", "k"); }, "[A]\nj=2\n"},
        {"the last key goes, the header stays", "[A]\nk=1\n[B]\nb=1\n",
         [](IniFile& i) {
             // When the last key goes, the header stays in the file: SectionExists is false while
             // ReadSections still lists A.
             i.DeleteKey("a", "K");
             EXPECT_FALSE(i.SectionExists("A"));
             EXPECT_EQ(i.ReadSections(), QStringList({"A", "B"}));
         },
         "[A]\n[B]\nb=1\n"},
        {"CRLF file gets CRLF lines", "[A]\r\na=1\r\n",
         [](IniFile& i) {
             // In a CRLF file, changed, added and new-section lines all end in CRLF.
             i.WriteString("A", "a", "2");
             i.WriteString("A", "b", "2");
             i.WriteString("C", "c", "3");
         },
         "[A]\r\na=2\r\nb=2\r\n[C]\r\nc=3\r\n"},
        {"a rewritten Windows-1252 line becomes UTF-8", "[A]\nk=\xE9\nj=\xE9\n",
         [](IniFile& i) {
             // The byte E9 is not valid UTF-8, so the line reads as Windows-1252; only the
             // rewritten k line turns into UTF-8, and j keeps its single byte.
             EXPECT_EQ(i.ReadString("A", "k", {}), "\u00E9");
             i.WriteString("A", "k", "\u00E9!");
         },
         "[A]\nk=\xC3\xA9!\nj=\xE9\n"},
        {"nothing to change, nothing written", "[A] \n k = 1 \n",
         [](IniFile& i) {
             // Writing the value already there, deleting a missing key and erasing a missing
             // section change nothing, so the file keeps its odd blanks as they were.
             i.WriteString("A", "k", "1");
             i.DeleteKey("A", "x");
             i.EraseSection("B");
         },
         "[A] \n k = 1 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        if (!c.before.isEmpty()) writeFile(iniPath(), c.before);
        IniFile ini(iniPath());
        c.change(ini);
        EXPECT_EQ(readFile(iniPath()), c.after);
    }
}

// ReadInteger takes decimal with a sign, hex after $ or 0x in either case, and a minus before $.
// Values must fit 32 bits: "$FFFFFFFF" wraps to -1, but "2147483648" and "$100000000" give the
// default 99. ReadBool is false for a stored 0, true for other numbers, and the default for
// anything that is not a number.
TEST(IniFile, NumbersReadAsStoredIntegers) {
    struct Case {
        const char* stored;  // nullptr: no such key
        int integer;         // read with default 99
        bool boolean;        // read with default true
    };
    const std::vector<Case> cases = {
        {"12", 12, true},
        {"-7", -7, true},
        {"+3", 3, true},
        {"0", 0, false},
        {"$1F", 31, true},
        {"0x1f", 31, true},
        {"0X1F", 31, true},
        {"-$10", -16, true},
        {"$FFFFFFFF", -1, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"2147483648", 99, true},
        {"$100000000", 99, true},
        {"12a", 99, true},
        {"1.5", 99, true},
        {"$", 99, true},
        {"0x", 99, true},
        {"", 99, true},
        {"- 1", 99, true},
        {"true", 99, true},
        {nullptr, 99, true},
    };
    QByteArray file = "[N]\n";
    for (size_t i = 0; i < cases.size(); ++i)
        if (cases[i].stored)
            file += "k" + QByteArray::number(qulonglong(i)) + "= " + cases[i].stored + " \n";
    writeFile(iniPath(), file);
    const IniFile ini(iniPath());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        const QString key = "k" + QString::number(i);
        EXPECT_EQ(ini.ReadInteger("N", key, 99), c.integer);
        EXPECT_EQ(ini.ReadBool("N", key, true), c.boolean);
    }
    EXPECT_FALSE(ini.ReadBool("N", "nothing", false));
    EXPECT_FALSE(ini.ReadBool("N", "k14", false));  // "1.5" is no number
}

// One object sees changes on disk without any reload call: an in-place rewrite of the same size, a
// rename over the file, a write by another object, and the file's removal.
TEST(IniFile, ChangesOnDiskAreSeen) {
    writeFile(iniPath(), "[A]\nk=1\n");
    const IniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString("A", "k", {}), "1");

    // Rewritten in place at once: same size, same inode, likely the same clock tick.
    writeFile(iniPath(), "[A]\nk=2\n");
    EXPECT_EQ(ini.ReadString("A", "k", {}), "2");

    // Replaced by a rename.
    writeFile(home() + "other.ini", "[A]\nk=33\n");
    ASSERT_EQ(::rename(QFile::encodeName(home() + "other.ini").constData(),
                       QFile::encodeName(iniPath()).constData()),
              0);
    EXPECT_EQ(ini.ReadString("A", "k", {}), "33");

    // Another object on the same file, and on another spelling of its path, sees a write.
    IniFile writer(home() + "./sub/../test.ini");
    writer.WriteString("A", "j", "4");
    // The reading object sees j added after k.
    EXPECT_EQ(ini.ReadSection("A"), QStringList({"k", "j"}));
    EXPECT_EQ(readFile(iniPath()), "[A]\nk=33\nj=4\n");

    QFile::remove(iniPath());
    // With the file gone, reads give the default and no sections.
    EXPECT_EQ(ini.ReadString("A", "k", "gone"), "gone");
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

// Three unwritable targets: a path below a regular file, a path in a missing folder, and
// /dev/full, where writes fail for lack of space. WriteString throws IniWriteError naming the
// path, and the failed value is not kept in memory; in a batch the write is visible until Commit
// throws, then it is taken back.
TEST(IniFile, AFailedWriteSaysSoAndIsNotPretended) {
    writeFile(home() + "plain", "not a folder");
    const std::vector<QString> paths = {home() + "plain/todo.ini", home() + "missing/todo.ini",
                                        "/dev/full"};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        IniFile ini(path);
        try {
            ini.WriteString("A", "k", "v");
            ADD_FAILURE() << "no error";
        } catch (const platform::IniWriteError& e) {
            EXPECT_EQ(e.message(), "Unable to write to " + path);
        }
        EXPECT_FALSE(ini.ValueExists("A", "k"));
        EXPECT_TRUE(ini.ReadSections().isEmpty());

        IniFile::Batch batch(ini);
        ini.WriteString("B", "k", "v");
        EXPECT_TRUE(ini.ValueExists("B", "k"));
        EXPECT_THROW(batch.Commit(), platform::IniWriteError);
        EXPECT_FALSE(ini.ValueExists("B", "k"));
    }
    // The regular file standing in the way is left untouched.
    EXPECT_EQ(readFile(home() + "plain"), "not a folder");

    // A folder where the file should be cannot be read, so nothing may replace it.
    QDir().mkpath(home() + "folder.ini");
    IniFile folder(home() + "folder.ini");
    EXPECT_EQ(folder.ReadString("A", "k", "def"), "def");
    EXPECT_THROW(folder.WriteString("A", "k", "v"), platform::IniWriteError);
}

// Names and values holding brackets, "=", ";", a NUL and a non-breaking space, and an empty
// section name, are written in a form that a fresh parse reads back exactly.
TEST(IniFile, TextsReadBackAsWrittenOrAreRefused) {
    struct Case {
        QString section, key, value;
    };
    const std::vector<Case> kept = {
        {"a] [b", "k]", "=;[x]"},
        {"[x]", "k", "v"},
        {"]", "k [", "]"},
        {"", "K\u00E9y", "\u20AC" + QString(QChar(0)) + "\u00A0"},
    };
    {
        IniFile ini(home() + "kept.ini");
        for (const Case& c : kept) ini.WriteString(c.section, c.key, c.value);
    }
    // A copy is parsed afresh, not served from what the writes left in memory.
    writeFile(home() + "copy.ini", readFile(home() + "kept.ini"));
    const IniFile reread(home() + "copy.ini");
    for (const Case& c : kept) {
        SCOPED_TRACE((c.section + "|" + c.key).toStdString());
        EXPECT_EQ(reread.ReadString(c.section, c.key, "<def>"), c.value);
    }

    writeFile(iniPath(), "[A]\nk=1\n");
    IniFile ini(iniPath());
    // Refused: a line break in any part, a carriage return, "=" in a key, a key starting with ";"
    // or with a blank and a bracket, and an empty or blank key. Each throws platform::Error.
    const std::vector<Case> cases = {
        {"A\nB", "k", "v"}, {"A", "k\n", "v"}, {"A", "k", "line\nbreak"},
        {"A", "k", "cr\r"}, {"A", "a=b", "v"}, {"A", ";k", "v"},
        {"A", " [k]", "v"}, {"A", "", "v"},    {"A", "  ", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.section + "|" + c.key + "|" + c.value).toStdString());
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), platform::Error);
    }
    // The refusal must not come as IniWriteError; its message says "Cannot write to" where failed
    // writes say "Unable to write to".
    try {
        ini.WriteString("A", "k", "two\nlines");
    } catch (const platform::IniWriteError&) {
        ADD_FAILURE() << "a refusal is no write failure";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(),
                  "Cannot write to " + iniPath() + ": a name or value holds a line break.");
    }
    // None of the refused writes touched the file.
    EXPECT_EQ(readFile(iniPath()), "[A]\nk=1\n");
}

// The outer batch erases A and writes j; the inner batch joins it, so its Commit writes nothing.
// Reads see the pending changes while the disk and a fresh object still hold k=1.
TEST(IniFile, BatchWritesOnceAndMergesWithTheDisk) {
    writeFile(iniPath(), "[A]\nk=1\n");
    IniFile ini(iniPath());
    {
        IniFile::Batch batch(ini);
        ini.EraseSection("A");
        ini.WriteString("A", "j", "2");
        {
            IniFile::Batch inner(ini);  // joins the outer batch
            ini.WriteString("B", "b", "3");
            inner.Commit();
        }
        EXPECT_EQ(ini.ReadString("A", "j", {}), "2");
        EXPECT_FALSE(ini.ValueExists("A", "k"));
        EXPECT_EQ(readFile(iniPath()), "[A]\nk=1\n");
        EXPECT_EQ(IniFile(iniPath()).ReadString("A", "k", {}), "1");

        // Someone else writes meanwhile: the batch's changes are made over that.
        writeFile(iniPath(), "[A]\nk=1\n[Other]\no=1\n");
        // The file was rewritten meanwhile with [Other], and Commit applies the batch's steps over
        // that content in order.
        batch.Commit();
    }
    // Other is kept from the disk, A comes after it because it was erased and then written again,
    // and B follows.
    EXPECT_EQ(readFile(iniPath()), "[Other]\no=1\n[A]\nj=2\n[B]\nb=3\n");
}

// A rewrite that fails half-way leaves the file as it was: a section erased and then a
// key refused, or any exception passing by, writes nothing.
TEST(IniFile, ABatchLeftByAnExceptionWritesNothing) {
    // The key "/x=1.txt" holds "=", so the write is refused after the erase; nothing reaches the
    // file and the erase is undone in memory as well, as Web still lists both keys.
    const QByteArray before = "[Web]\n/a.txt=\n/b.txt=\n[Other]\no=1\n";
    writeFile(iniPath(), before);
    IniFile ini(iniPath());
    EXPECT_THROW(
        {
            IniFile::Batch batch(ini);
            ini.EraseSection("Web");
            ini.WriteString("Web", "/x=1.txt", {});
            batch.Commit();
        },
        platform::Error);
    EXPECT_EQ(readFile(iniPath()), before);
    EXPECT_EQ(ini.ReadSection("Web"), QStringList({"/a.txt", "/b.txt"}));

    // A batch ended by an unrelated exception without Commit drops its write of C.
    try {
        IniFile::Batch batch(ini);
        ini.WriteString("C", "c", "4");
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(readFile(iniPath()), before);
    EXPECT_FALSE(ini.ValueExists("C", "c"));

    // A joined batch that fails takes back only its own changes.
    {
        // Only the inner batch's erase of Web is taken back when the exception leaves it; the
        // outer batch's p=2 stays and is written at its Commit.
        IniFile::Batch outer(ini);
        ini.WriteString("Other", "p", "2");
        try {
            IniFile::Batch inner(ini);
            ini.EraseSection("Web");
            throw std::runtime_error("boom");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(ini.SectionExists("Web"));
        outer.Commit();
    }
    EXPECT_EQ(readFile(iniPath()), "[Web]\n/a.txt=\n/b.txt=\n[Other]\no=1\np=2\n");
}

// Each case gives the file, the sections listed, some reads and the whole file after writing k=v
// to section New. Every listed key must also be found, and a fresh parse of the rewritten file
// must give the same reads.
TEST(IniFile, HostileFilesReadDefinedAndKeepWhatTheyHold) {
    // A 10 MiB value must read whole, and a 10 MiB junk line must be skipped without losing the
    // key after it.
    const QByteArray bigValue(10 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList sections;
        std::vector<std::pair<QString, QString>> reads;  // "section/key", value
        QByteArray after;  // after a write to section "New"; empty: bytes + the new section
    };
    // Duplicate sections read as one, the first key winning, and a rewrite moves the later [a]
    // block up beside [A]. A lone CR is text inside the line, while a file cut after a CRLF's CR
    // is treated as CRLF.
    const std::vector<Case> cases = {
        {"garbage lines",
         "[A]\njunk line\n=no key\n  \nk=v\n\xFF\xFE\n",
         {"A"},
         {{"A/k", "v"}, {"A/junk line", "<def>"}, {"A/", "<def>"}},
         {}},
        {"comments",
         "; top\n[A]\n;k=1\n  ; k=2\nk=3\n",
         {"A"},
         {{"A/k", "3"}, {"A/;k", "<def>"}},
         {}},
        {"lines before the first section", "k=0\nloose\n[A]\nk=1\n", {"A"}, {{"A/k", "1"}}, {}},
        {"missing ]", "[A\nk=1\n[B\n", {"A", "B"}, {{"A/k", "1"}}, {}},
        {"text after ]", "[A] ; note\nk=1\n", {"A"}, {{"A/k", "1"}}, {}},
        {"duplicate sections",
         "[A]\na=1\n[B]\nb=1\n[a]\nc=1\na=2\n",
         {"A", "B"},
         {{"A/a", "1"}, {"A/c", "1"}, {"B/b", "1"}},
         "[A]\na=1\n[a]\nc=1\na=2\n[B]\nb=1\n[New]\nk=v\n"},
        {"duplicate keys", "[A]\nk=1\nK=2\n", {"A"}, {{"A/k", "1"}}, {}},
        {"10 MB value",
         "[A]\nk=" + bigValue + "\nj=1\n",
         {"A"},
         {{"A/k", QString::fromLatin1(bigValue)}, {"A/j", "1"}},
         {}},
        {"10 MB junk line", "[A]\n" + bigValue + "\nj=1\n", {"A"}, {{"A/j", "1"}}, {}},
        {"invalid UTF-8 reads as Windows-1252",
         "[Caf\xE9]\nna\xEFve=\x80 5\xA0\nk=\xC3\xA9\n",
         {"Caf\u00E9"},
         {{"caf\u00C9/NA\u00CFVE", "\u20AC 5\u00A0"}, {"Caf\u00E9/k", "\u00E9"}},
         {}},
        {"NUL bytes",
         utf8("[A]\nk=a") + '\0' + "b\n" + '\0' + "\nj=1\n",
         {"A"},
         {{"A/k", QString("a") + QChar(0) + "b"}, {"A/j", "1"}},
         {}},
        {"CRLF", "[A]\r\nk=1\r\n", {"A"}, {{"A/k", "1"}}, "[A]\r\nk=1\r\n[New]\r\nk=v\r\n"},
        {"mixed endings keep theirs",
         "[A]\r\nk=1\nj=2\r\n",
         {"A"},
         {{"A/k", "1"}},
         "[A]\r\nk=1\nj=2\r\n[New]\r\nk=v\r\n"},
        {"lone CR is no line break", "[A]\nk=1\rj=2\n", {"A"}, {{"A/k", "1\rj=2"}}, {}},
        {"UTF-8 BOM", "\xEF\xBB\xBF[A]\nk=1\n", {"A"}, {{"A/k", "1"}}, {}},
        {"no final line break", "[A]\nk=1", {"A"}, {{"A/k", "1"}}, "[A]\nk=1\n[New]\nk=v\n"},
        {"CRLF cut after its CR",
         "[A]\r\nk=1 \r",
         {"A"},
         {{"A/k", "1"}},
         "[A]\r\nk=1 \r\n[New]\r\nk=v\r\n"},
        {"byte-order marks inside lines are text",
         "[A]\n\xEF\xBB\xBF\tk=\xEF\xBB\xBFv\n",
         {"A"},
         {{"A/" + QString(QChar(0xFEFF)) + "\tk", QString(QChar(0xFEFF)) + "v"}},
         {}},
        {"CRs ending an LF file",  // the last one stands for the missing LF
         "[A]\nk=1\r\r",
         {"A"},
         {{"A/k", "1\r"}},
         "[A]\nk=1\r\r\n[New]\nk=v\n"},
        {"empty file", "", {}, {}, {}},
        {"blanks and tabs", "  [ A ]  \n\tk\t=\t1 \t\n", {"A"}, {{"A/k", "1"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        writeFile(iniPath(), c.bytes);
        IniFile ini(iniPath());
        EXPECT_EQ(ini.ReadSections(), c.sections);
        for (const auto& [where, value] : c.reads) {
            const qsizetype slash = where.indexOf('/');
            EXPECT_EQ(ini.ReadString(where.left(slash), where.mid(slash + 1), "<def>"), value)
                << where.toStdString();
        }
        for (const QString& section : ini.ReadSections())
            for (const QString& key : ini.ReadSection(section))
                EXPECT_TRUE(ini.ValueExists(section, key))
                    << "listed, but not found: " << key.toStdString();
        ini.WriteString("New", "k", "v");
        QByteArray expected = c.after;
        // Without a pinned result, the expected file is the original bytes, with a newline added
        // if the last line lacked one, followed by the new section in LF form.
        if (expected.isEmpty()) {
            expected = c.bytes;
            if (!expected.isEmpty() && !expected.endsWith('\n')) expected += '\n';
            expected += "[New]\nk=v\n";
        }
        const QByteArray written = readFile(iniPath());
        // Compared with == so that a failure prints only the first 200 bytes, not a 10 MiB file.
        EXPECT_TRUE(written == expected) << "wrote " << written.left(200).toStdString();
        // What a rewrite gathered reads as before, parsed afresh.
        writeFile(home() + "copy.ini", written);
        IniFile again(home() + "copy.ini");
        for (const auto& [where, value] : c.reads) {
            const qsizetype slash = where.indexOf('/');
            EXPECT_EQ(again.ReadString(where.left(slash), where.mid(slash + 1), "<def>"), value);
        }
    }
}

// With exact section names, /a/A.txt and /a/a.txt stay apart, though blanks are still trimmed.
// Erasing /a/a.txt and writing /a/A.TXT makes a third, separate section at the end of the file.
TEST(IniFile, ExactSectionNamesKeepSectionsApartThatDifferInCase) {
    writeFile(iniPath(),
              "[/a/A.txt]\n"
              "upper=1\n"
              "[/a/a.txt]\n"
              "lower=1\n");
    IniFile exact(iniPath(), IniFile::SectionNames::Exact);
    EXPECT_EQ(exact.ReadSections(), QStringList({"/a/A.txt", "/a/a.txt"}));
    EXPECT_EQ(exact.ReadSection("/a/a.txt"), QStringList({"lower"}));
    EXPECT_FALSE(exact.SectionExists("/A/A.TXT"));
    EXPECT_EQ(exact.ReadSection(" /a/A.txt "), QStringList({"upper"})) << "blanks still go";

    exact.EraseSection("/a/a.txt");
    exact.WriteString("/a/A.TXT", "new", "1");
    EXPECT_EQ(readFile(iniPath()), "[/a/A.txt]\nupper=1\n[/a/A.TXT]\nnew=1\n");

    // The folded reading of the same file, cached apart, merges them as it always did.
    const IniFile folded(iniPath());
    // The folded object takes upper from /a/A.txt and new from /a/A.TXT under one name, while the
    // exact object still sees only upper.
    EXPECT_EQ(folded.ReadSection("/a/a.txt"), QStringList({"upper", "new"}));
    EXPECT_EQ(exact.ReadSection("/a/A.txt"), QStringList({"upper"}));
}
