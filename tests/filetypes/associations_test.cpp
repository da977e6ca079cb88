/*
 * Tests eTAssociations, a list of EditAs, Extension and Description records kept under one key of
 * the user's hive. SaveAssociations groups the records by EditAs, writes each group as one string
 * value of "ext(description)" entries joined by commas, and leaves the list empty.
 * LoadAssociations parses the values back and appends the records. The helpers read the hive file
 * back from disk or write raw values through eRegistry, so the tests check the stored form as well
 * as the round trip.
 */
#include "filetypes/Associations.h"

#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "platform/RegistryHive.h"
#include "settings/eRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace testsupport;
using filetypes::eTAssociation;
using filetypes::eTAssociations;
using platform::RegistryHive;

namespace {

// Key below HKEY_CURRENT_USER that saving and loading both use; the helpers below read and write
// it directly.
const QString kKey = "Software\\Tavrix\\Scrivlet\\File Associations";
// An "Edit as" text with two blanks before the parenthesis; the blanks are part of the value name
// and have to survive storing.
const QString kCpp = ".cpp  (C++)";

using Record = std::tuple<QString, QString, QString>;  // EditAs, Extension, Description

// Copies the list in index order into tuples, which compare and sort element by element, so a
// whole list can be checked with one EXPECT_EQ.
std::vector<Record> recordsOf(const eTAssociations& list) {
    std::vector<Record> records;
    for (int i = 0; i < list.Count(); ++i) {
        const eTAssociation& r = list.Items(i);
        records.emplace_back(r.EditAs, r.Extension, r.Description);
    }
    return records;
}

// Adds the records in the given order, so the first record ends up at index 0.
void fill(eTAssociations& list, const std::vector<Record>& records) {
    for (const auto& [editAs, ext, description] : records) list.Add({editAs, ext, description});
}

// The association key as it now stands in the user's hive file, name and data per value.
std::vector<std::pair<QString, QString>> storedValues() {
    // Opens user.reg in the hive folder as a new RegistryHive, so the result shows what was
    // written to the file.
    RegistryHive onDisk(platform::Paths::HiveFolder() + "user.reg", "HKEY_CURRENT_USER");
    std::vector<std::pair<QString, QString>> values;
    // The pairs keep the order ValueNames returns, and several tests compare against an ordered
    // vector, so they depend on that order.
    for (const QString& name : onDisk.ValueNames(kKey))
        values.emplace_back(name, onDisk.Value(kKey, name)->ToString());
    return values;
}

// ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on, marked as
// failed.
void store(const QString& name, const QString& text) {
    settings::eRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString(name, text);
    reg.CloseKey();
}

}  // namespace

TEST(eTAssociations, OneEditAsIsSavedAsOneValueWithItsEntriesLastFirst) {
    eTAssociations list;
    // A new list reports a capacity of 25 before anything is added.
    EXPECT_EQ(list.Capacity(), 25);
    // Entries within a group are written last-added first, so .h, .hpp, .cxx come out as
    // ".cxx(...),.hpp(...),.h(...)".
    fill(list, {{kCpp, ".h", "Header file"},  // first in the list, stored last
                {kCpp, ".hpp", "C++ header"},
                {kCpp, ".cxx", "C++ source"}});
    list.SaveAssociations();

    // Saving consumes the list one group at a time, so nothing is left afterwards.
    EXPECT_EQ(list.Count(), 0);
    using Values = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(storedValues(),
              (Values{{kCpp, ".cxx(C++ source),.hpp(C++ header),.h(Header file)"}}));
    // The raw file check pins the quoting: value name and data each sit in double quotes, and the
    // line ends in a newline.
    EXPECT_TRUE(readFile(platform::Paths::HiveFolder() + "user.reg")
                    .contains("\".cpp  (C++)\"=\".cxx(C++ source),.hpp(C++ header),"
                              ".h(Header file)\"\n"));
}

TEST(eTAssociations, AnEmptyListLeavesTheKeyPresentAndEmpty) {
    // A value and a subkey left over from before must both go, while the key itself stays.
    store(kCpp, ".h(Header file)");
    {
        // The block ends before saving, so this eRegistry is gone by the time the list writes.
        settings::eRegistry reg;
        ASSERT_TRUE(reg.CreateKey("\\" + kKey + "\\Stray"));
    }
    eTAssociations list;
    list.SaveAssociations();

    RegistryHive onDisk(platform::Paths::HiveFolder() + "user.reg", "HKEY_CURRENT_USER");
    EXPECT_TRUE(onDisk.KeyExists(kKey));
    EXPECT_TRUE(onDisk.ValueNames(kKey).isEmpty());
    EXPECT_TRUE(onDisk.SubKeyNames(kKey).isEmpty());
}

TEST(eTAssociations, LoadingWithoutAKeyCreatesItAndYieldsNothing) {
    eTAssociations list;
    // With no key present, loading creates it and adds no records; an unknown extension then maps
    // to the empty string.
    list.LoadAssociations();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(RegistryHive::CurrentUser().KeyExists(kKey));
    EXPECT_EQ(list.EditAsFor(".txt"), "");
}

TEST(eTAssociations, GroupsAreSortedByteWiseAndPoppedFromTheEnd) {
    eTAssociations list;
    // "B" sorts before "a" in byte order; ".c  (C)" before ".cpp  (C++)" (blank < 'p').
    fill(list, {{"a", ".1", "one"},
                {".cpp  (C++)", ".2", "two"},
                {"B", ".3", "three"},
                {".c  (C)", ".4", "four"},
                {"a", ".5", "five"},
                {".cpp  (C++)", ".6", "six"}});
    list.SaveAssociations();

    using Values = std::vector<std::pair<QString, QString>>;
    // Groups are sorted ascending by byte value, ".c  (C)" (0x2E) < ".cpp  (C++)" < "B" (0x42) <
    // "a" (0x61), and popped from the end. So "a" is written first and ".c  (C)" last, and within
    // each group the entries come out newest first.
    EXPECT_EQ(storedValues(), (Values{{"a", ".5(five),.1(one)"},
                                      {"B", ".3(three)"},
                                      {".cpp  (C++)", ".6(six),.2(two)"},
                                      {".c  (C)", ".4(four)"}}));

    eTAssociations popped;
    // An empty description still gets its parentheses: ".c" with "" becomes ".c()".
    fill(popped, {{"x", ".a", "A"}, {"y", ".b", "B"}, {"y", ".c", ""}});
    // PopGroup takes the group with the greatest name and removes all of its records from the
    // list, here both "y" records, which leaves one.
    const auto first = popped.PopGroup();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name, "y");
    EXPECT_EQ(first->Entries, QStringList({".c()", ".b(B)"}));
    EXPECT_EQ(popped.Count(), 1);
    const auto second = popped.PopGroup();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Entries, QStringList({".a(A)"}));
    // Once the list is empty, PopGroup returns an empty result.
    EXPECT_FALSE(popped.PopGroup());
}

// Value names compare without regard to case: two spellings must not overwrite each other.
TEST(eTAssociations, EditAsTextsDifferingOnlyInCaseShareOneValue) {
    eTAssociations list;
    // Byte-wise ".CPP" sorts before ".cpp", so the lowercase group is written first and names the
    // value. The expected data then shows the uppercase group's ".cc(Source)" stored after
    // ".h(Header)" in that same value.
    fill(list, {{".cpp  (C++)", ".h", "Header"}, {".CPP  (C++)", ".cc", "Source"}});
    list.SaveAssociations();
    using Values = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(storedValues(), (Values{{".cpp  (C++)", ".h(Header),.cc(Source)"}}));

    // The list is empty after saving, so loading fills it only from the stored value, and both
    // extensions map to the lowercase spelling.
    list.LoadAssociations();
    EXPECT_EQ(list.EditAsFor(".h"), ".cpp  (C++)");
    EXPECT_EQ(list.EditAsFor(".cc"), ".cpp  (C++)");
}

TEST(eTAssociations, RealisticListRoundTrips) {
    // The records cover a description with a comma, an empty description, non-ASCII text and two
    // extensions that differ only in case.
    const std::vector<Record> records = {
        {".cpp  (C++)", ".h", "Header file"},
        {".htm  (HTML)", ".html", "Web page"},
        {".cpp  (C++)", ".H", "Old header"},
        {".txt  (Text)", ".log", ""},
        {".java  (Java)", ".java", "Java source"},
        {".cpp  (C++)", ".cc", "C++ source"},
        {".pas (PASCAL)", ".dpr", "Project, main unit"},
        {"Gemäß  (Ü)", ".ü", "Ümlaut"},
    };
    eTAssociations saved;
    fill(saved, records);
    saved.SaveAssociations();

    eTAssociations loaded;
    // A record present before loading stays at index 0, and the loaded records follow it.
    loaded.Add({".sql  (SQL)", ".sql", "kept"});
    loaded.LoadAssociations();
    ASSERT_EQ(loaded.Count(), int(records.size()) + 1);
    EXPECT_EQ(loaded.Items(0).Extension, ".sql");  // loading appends
    std::vector<Record> got = recordsOf(loaded);
    got.erase(got.begin());
    std::vector<Record> expected = records;
    // Both sides are sorted because loading yields records in stored group order, not in the order
    // they were added.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);

    // Extension lookup matches the whole text and is case-sensitive: ".H" and ".h" are separate
    // records, while ".HTML", ".htm" and the dotless "html" match nothing.
    EXPECT_EQ(loaded.EditAsFor(".H"), ".cpp  (C++)");
    EXPECT_EQ(loaded.Items(loaded.IndexOfExtension(".H")).Description, "Old header");
    EXPECT_EQ(loaded.Items(loaded.IndexOfExtension(".h")).Description, "Header file");
    EXPECT_EQ(loaded.IndexOfExtension(".HTML"), -1);
    EXPECT_EQ(loaded.IndexOfExtension(".htm"), -1);
    EXPECT_EQ(loaded.EditAsFor("html"), "");
}

// Hand-edited or oddly typed values: the reader ends, and every character of the stored
// text stays in some record, so saving and loading again changes nothing further.
TEST(eTAssociations, MalformedStoredValuesEndAndKeepTheirText) {
    struct Case {
        QString stored;
        std::vector<std::pair<QString, QString>> expected;  // Extension, Description
    };
    // The expected records follow one rule. The extension runs to the first "(", or to the end if
    // there is none. The description runs to the next ")," or to a ")" that ends the text,
    // otherwise to the end. So ".h(Header)junk,.c(C)" gives one record with description
    // "Header)junk,.c(C", and ".h()),(" gives ")" followed by an empty record from "(". An empty
    // remainder after a trailing comma adds nothing.
    const std::vector<Case> cases = {
        {"", {}},
        {".h", {{".h", ""}}},
        {".h(Header", {{".h", "Header"}}},
        {".h(Header)junk", {{".h", "Header)junk"}}},
        {".h(Header)junk,.c(C)", {{".h", "Header)junk,.c(C"}}},
        {".h(Header (C) file),.c(C)", {{".h", "Header (C) file"}, {".c", "C"}}},
        {".h(a, b),.c(C)", {{".h", "a, b"}, {".c", "C"}}},
        {".h(smile :)),.c(C)", {{".h", "smile :)"}, {".c", "C"}}},
        {".h(H),", {{".h", "H"}}},
        {".h(H),.c", {{".h", "H"}, {".c", ""}}},
        {"(x)", {{"", "x"}}},
        {",,,", {{",,,", ""}}},
        {"))),", {{"))),", ""}}},
        {"(((", {{"", "(("}}},
        {".h()),(", {{".h", ")"}, {"", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Deleting the key first means each case starts with only the two values written below.
        RegistryHive::CurrentUser().DeleteKey(kKey);
        store(kCpp, c.stored);
        // A well-formed second value shows that a malformed one does not stop the others from
        // loading.
        store(".z  (last)", ".z(Z)");

        eTAssociations list;
        list.LoadAssociations();
        std::vector<std::pair<QString, QString>> got;
        for (int i = 0; i < list.Count(); ++i) {
            if (list.Items(i).EditAs == kCpp)
                got.emplace_back(list.Items(i).Extension, list.Items(i).Description);
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(list.EditAsFor(".z"), ".z  (last)");

        const std::vector<Record> first = recordsOf(list);
        // Saving and loading the parsed records again must give the same records, in any order.
        list.SaveAssociations();
        list.LoadAssociations();
        std::vector<Record> again = recordsOf(list);
        std::vector<Record> sortedFirst = first;
        std::sort(again.begin(), again.end());
        std::sort(sortedFirst.begin(), sortedFirst.end());
        EXPECT_EQ(again, sortedFirst);
    }
}

TEST(eTAssociations, ValuesThatAreNotTextAreSkippedAndTheRestLoad) {
    // Writes the hive file directly so it holds a dword and a binary value beside the string
    // values; those two are skipped.
    writeFile(platform::Paths::HiveFolder() + "user.reg",
              "Windows Registry Editor Version 5.00\n"
              "\n[HKEY_CURRENT_USER\\Software\\Tavrix\\Scrivlet\\File Associations]\n"
              "\".c  (C)\"=\".c(C source)\"\n"
              "\"number\"=dword:0000002a\n"
              "\"bytes\"=hex:01,02\n"
              "\".cpp  (C++)\"=\".cc(C++ source),.h(Header)\"\n");
    eTAssociations list;
    list.LoadAssociations();
    // Compared without sorting: here the records come in the order of the file, with entries in
    // their stored order.
    EXPECT_EQ(recordsOf(list), (std::vector<Record>{{".c  (C)", ".c", "C source"},
                                                    {kCpp, ".cc", "C++ source"},
                                                    {kCpp, ".h", "Header"}}));
}

// A name the hive cannot hold fails alone; the other groups are still stored.
TEST(eTAssociations, AnUnwritableValueIsReportedAfterTheOthersAreStored) {
    eTAssociations list;
    // A tab in a value name cannot be written. "Tab\there" sorts last byte-wise and is popped
    // first, but its failure is held back until ".cpp  (C++)" and ".c  (C)" are written, and only
    // then thrown as ERegistryException.
    fill(list, {{".c  (C)", ".c", "C"}, {"Tab\there", ".t", "T"}, {kCpp, ".h", "H"}});
    try {
        list.SaveAssociations();
        FAIL() << "no error";
    } catch (const settings::ERegistryException& e) {
        EXPECT_EQ(e.message(), "Failed to set data for 'Tab\there'");
    }
    // The list is emptied even though saving threw.
    EXPECT_EQ(list.Count(), 0);
    using Values = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(storedValues(), (Values{{kCpp, ".h(H)"}, {".c  (C)", ".c(C)"}}));
}

TEST(eTAssociations, DeleteAtIgnoresIndexesOutsideTheList) {
    eTAssociations list;
    fill(list, {{"a", ".a", ""}, {"b", ".b", ""}, {"c", ".c", ""}});
    // Indexes below zero or at Count are ignored without throwing.
    list.DeleteAt(-1);
    list.DeleteAt(3);
    EXPECT_EQ(list.Count(), 3);
    list.DeleteAt(1);
    EXPECT_EQ(recordsOf(list), (std::vector<Record>{{"a", ".a", ""}, {"c", ".c", ""}}));
    // Insert accepts an index equal to Count and appends; with four records, index 6 throws
    // std::out_of_range.
    list.Insert(2, {"d", ".d", ""});
    list.Insert(0, {"e", ".a", ""});
    // After the insert at 0, both "e" and "a" carry ".a", and EditAsFor returns the one with the
    // lower index.
    EXPECT_EQ(list.EditAsFor(".a"), "e");  // the first match wins
    EXPECT_EQ(list.IndexOfExtension(".d"), 3);
    EXPECT_THROW(list.Insert(6, {}), std::out_of_range);
}
