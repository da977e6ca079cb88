/*
 * Tests of TTextMatcher, which finds a search text or pattern in UTF-8 bytes under TSearchOptions.
 * Each case builds a matcher from a QString and checks the byte spans that ForEach reports against
 * fixed offsets. It also checks that Count, called for one match at a time on a TCursor, reaches
 * the same count and start offsets as a whole run. Further tests cover FindLast with an upper
 * limit, Find skipping an empty match where it starts, Expand of replacement templates, and the
 * error text of invalid patterns.
 */
#include "editor/TextMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using editor::TMatch;
using editor::TSearchOptions;
using editor::TTextMatcher;

namespace {

using Spans = std::vector<std::pair<int, int>>;

// Collects the (start, end) byte offsets of each match from offset 0. The callback returns false
// at the hundredth span, so a matcher that keeps repeating a match gives 100 spans rather than
// hanging the test.
Spans allMatches(const TTextMatcher& m, const std::string& subject) {
    Spans spans;
    m.ForEach(subject.data(), subject.size(), 0, [&](const TMatch& match) {
        spans.emplace_back(int(match.start), int(match.end));
        return spans.size() < 100;  // a loop would show as 100
    });
    return spans;
}

// The three flags are positional. The cases that use kCase, kWord and kRegex show them as match
// case, whole word and pattern, in that order; kPlain leaves all three off.
constexpr TSearchOptions kPlain{};
constexpr TSearchOptions kCase{true, false, false};
constexpr TSearchOptions kWord{false, true, false};
constexpr TSearchOptions kRegex{false, false, true};
constexpr TSearchOptions kRegexCase{true, false, true};
constexpr TSearchOptions kRegexWord{false, true, true};

}  // namespace

TEST(Matcher, FindsEveryMatchAsTheOptionsSay) {
    struct Case {
        const char* name;
        const char* find;
        TSearchOptions options;
        const char* subject;
        Spans expected;  // byte offsets
    };
    // Offsets count bytes, so a two-byte capital makes "Ärger" six bytes long, giving spans 0-6,
    // 7-13 and 14-20. Folding goes one character for one: "ẞ" matches "ß" but not "ss", the Kelvin
    // sign matches "k", dotless "ı" matches only itself, and the accented "σοφός" is not matched.
    const Case cases[] = {
        // Case folding in several scripts, lengths differing in bytes.
        {"German", "ärger", kPlain, "Ärger ärger ÄRGER", {{0, 6}, {7, 13}, {14, 20}}},
        {"Greek sigmas", "σοφος", kPlain, "ΣΟΦΟΣ σοφοσ σοφός", {{0, 10}, {11, 21}}},
        {"Cyrillic", "привет", kPlain, "ПРИВЕТ Привет", {{0, 12}, {13, 25}}},
        {"capital sharp s", "ß", kPlain, "ẞ ß ss", {{0, 3}, {4, 6}}},
        {"Kelvin sign", "k", kPlain, "K k \xE2\x84\xAA", {{0, 1}, {2, 3}, {4, 7}}},
        {"Turkish dotless i is its own", "ı", kPlain, "I ı i", {{2, 4}}},
        {"match case", "Ärger", kCase, "ärger Ärger ÄRGER", {{7, 13}}},
        {"plain text is no pattern", "a.b(", kPlain, "axb( a.b(", {{5, 9}}},
        {"backslashes and dollars", "\\1$", kPlain, "x\\1$", {{1, 4}}},
        // Whole words at the ends and beside punctuation, in any script.
        {"whole word at start and end", "cat", kWord, "cat concat cats cat", {{0, 3}, {16, 19}}},
        {"whole word beside punctuation", "cat", kWord, "(cat),cat.cat_", {{1, 4}, {6, 9}}},
        {"whole word, other scripts", "кот", kWord, "кот котик кот", {{0, 6}, {18, 24}}},
        {"whole word with digits", "x1", kWord, "x1 x12 ax1 x1", {{0, 2}, {11, 13}}},
        {"text starting with punctuation", "-x", kWord, "a-x -xy", {{1, 3}}},
        // Matches at the very start and end.
        {"start and end", "ab", kPlain, "ab ab", {{0, 2}, {3, 5}}},
        {"adjacent, no overlap", "aa", kPlain, "aaaaa", {{0, 2}, {2, 4}}},
        // Patterns.
        {"regex groups", "(\\w+)@(\\w+)", kRegex, "ann@host, bob@web", {{0, 8}, {10, 17}}},
        {"\\w is Unicode", "\\w+", kRegex, "über-grün", {{0, 5}, {6, 11}}},
        {"regex case", "A+", kRegexCase, "aAAa", {{1, 3}}},
        {"regex whole word", "ca\\w", kRegexWord, "cat cats scat", {{0, 3}}},
        {"caret is each line start", "^", kRegex, "a\nb\r\nc", {{0, 0}, {2, 2}, {5, 5}}},
        {"dollar before CRLF", "b$", kRegex, "ab\r\nb", {{1, 2}, {4, 5}}},
        {"empty matches do not loop", "a*", kRegex, "baab", {{0, 0}, {1, 3}, {4, 4}}},
        {"empty subject", "x*", kRegex, "", {{0, 0}}},
        {"dot is no line break", "a.b", kRegex, "a\nb a-b", {{4, 7}}},
        {"invalid UTF-8 is stepped over",
         "b",
         kPlain,
         "a\xFF\xFE"
         "b",
         {{3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The search text goes in as a QString decoded from UTF-8, while the subject stays raw
        // bytes, so the matcher must bridge the two.
        const TTextMatcher m(QString::fromUtf8(c.find), c.options);
        ASSERT_TRUE(m.IsValid()) << m.Error().toStdString();
        EXPECT_EQ(allMatches(m, c.subject), c.expected);
        // One match a step: counting in steps gives what a whole run gives.
        TTextMatcher::TCursor cursor;
        const std::string subject = c.subject;
        // The loop below calls Count with a limit of 1 until cursor.done, so each call adds at
        // most one match and its start offset. The accumulated cursor.count must equal a whole
        // run, which shows the cursor resumes past each match, including empty ones.
        std::vector<std::uint32_t> starts;
        while (!cursor.done) m.Count(subject.data(), subject.size(), cursor, 1, &starts);
        EXPECT_EQ(cursor.count, qint64(c.expected.size()));
        // Starts are compared only up to the shorter of the two lists, so a wrong count fails on
        // the count check above and cannot index past either vector.
        for (std::size_t i = 0; i < starts.size() && i < c.expected.size(); ++i)
            EXPECT_EQ(int(starts[i]), c.expected[i].first);
    }
}

// FindLast takes a range [from, limit) and returns the last match lying wholly inside it. With
// limit 8 the match at 6 ends at 8 and is taken; with limit 7 it would end past the limit, so 3 is
// returned.
TEST(Matcher, FindLastAndNotEmptyAtTheStart) {
    const TTextMatcher m("ab", kPlain);
    const std::string s = "ab ab ab";
    TMatch match;
    ASSERT_TRUE(m.FindLast(s.data(), s.size(), 0, 8, &match));
    EXPECT_EQ(match.start, 6u);
    ASSERT_TRUE(m.FindLast(s.data(), s.size(), 0, 7, &match));
    EXPECT_EQ(match.start, 3u) << "a match that ends past the limit is not taken";
    // The range from 1 to 2 holds only the "b" of the first "ab", since that match starts before
    // 1, so nothing is found.
    EXPECT_FALSE(m.FindLast(s.data(), s.size(), 1, 8 - 6, &match));

    // The only match sits near the start of a 100000-byte subject, so FindLast has to reach back
    // across nearly the whole range.
    std::string big(100000, 'x');
    big.replace(10, 2, "ab");
    ASSERT_TRUE(m.FindLast(big.data(), big.size(), 0, big.size(), &match)) << "far back";
    EXPECT_EQ(match.start, 10u);

    const TTextMatcher caret("^", kRegex);
    const std::string lines = "a\nb";
    // The last argument true skips the empty match at offset 0 where the search begins, so the
    // next line start, 2, is returned.
    ASSERT_TRUE(caret.Find(lines.data(), lines.size(), 0, &match, true));
    EXPECT_EQ(match.start, 2u) << "the empty match where the search starts is skipped";
}

TEST(Matcher, ReplacementTemplates) {
    struct Case {
        const char* find;
        TSearchOptions options;
        const char* replacement;
        const char* subject;
        const char* expected;
    };
    const Case cases[] = {
        {"(\\w+)@(\\w+)", kRegex, "\\2 at \\1", "ann@host", "host at ann"},
        {"(a)|(b)", kRegex, "[\\1\\2\\0]", "b", "[bb]"},
        {"x", kRegex, "1\\n2\\t3\\\\4\\q", "x", "1\r\n2\t3\\4\\q"},
        {"x", kPlain, "\\1\\n", "x", "\\1\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        const TTextMatcher m(QString::fromUtf8(c.find), c.options);
        TMatch match;
        const std::string s = c.subject;
        ASSERT_TRUE(m.Find(s.data(), s.size(), 0, &match));
        EXPECT_EQ(m.Expand(c.replacement, s.data(), match, "\r\n").toStdString(), c.expected);
    }
}

// Errors name a position in characters: "(ab" is reported at character 4, one past its end. The
// two-byte "ä" in "äb[" still gives character 4, and the whole-word option does not shift the
// reported position. An invalid matcher finds nothing.
TEST(Matcher, BadPatternsSayWhy) {
    const TTextMatcher open("(ab", kRegex);
    EXPECT_FALSE(open.IsValid());
    EXPECT_EQ(open.Error().toStdString(), "missing closing parenthesis (at character 4)");
    const TTextMatcher word("äb[", kRegexWord);
    EXPECT_FALSE(word.IsValid());
    EXPECT_TRUE(word.Error().endsWith("(at character 4)")) << word.Error().toStdString();
    EXPECT_TRUE(TTextMatcher("(ab", kPlain).IsValid()) << "a plain text is never a pattern";
    TMatch match;
    EXPECT_FALSE(open.Find("ab", 2, 0, &match));
}
