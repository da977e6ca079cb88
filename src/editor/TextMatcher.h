#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace editor {

struct TSearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool regex = false;
    bool operator==(const TSearchOptions&) const = default;
};

// One match: byte offsets into the subject, with the capture groups of a pattern
// (groups[0] is the whole match; -1 for a group that took no part).
struct TMatch {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::ptrdiff_t> groups;
};

// Finds a text or a pattern in UTF-8 (or, for 8-bit documents, single-byte) text, without
// converting it. Case folds by Unicode's simple folding; a whole word neither starts nor
// ends inside a word (letters, marks, digits and connectors, in any script); ^ and $ are
// line starts and ends. One matcher is used by one thread at a time.
class TTextMatcher {
public:
    TTextMatcher(const QString& text, const TSearchOptions& options, bool utf8 = true);
    ~TTextMatcher();
    TTextMatcher(const TTextMatcher&) = delete;
    TTextMatcher& operator=(const TTextMatcher&) = delete;

    // A matcher compiled once for the last text and options asked for, on this thread.
    static std::shared_ptr<TTextMatcher> Cached(const QString& text, const TSearchOptions& options,
                                                bool utf8 = true);

    bool IsValid() const { return code_ != nullptr; }
    // Why a pattern was refused, with where, for the user.
    const QString& Error() const { return error_; }
    const QString& Text() const { return text_; }
    const TSearchOptions& Options() const { return options_; }

    // The first match starting at or after `from`; an empty one at `from` itself is
    // skipped when notEmptyAtFrom. The subject ends at `length`.
    bool Find(const char* subject, std::size_t length, std::size_t from, TMatch* match,
              bool notEmptyAtFrom = false) const;
    // The last match that starts at or after `limit` and ends at or before `before`.
    bool FindLast(const char* subject, std::size_t length, std::size_t limit, std::size_t before,
                  TMatch* match) const;
    // Every match from `from` on, each search going on after the last match (an empty
    // one is never taken twice, nor right after another match); stops when `each` says so.
    void ForEach(const char* subject, std::size_t length, std::size_t from,
                 const std::function<bool(const TMatch&)>& each) const;
    // Where counting in steps stands.
    struct TCursor {
        std::size_t from = 0;
        bool after = false;  // just after a match
        bool done = false;
        // The subject was cut short and a match reached its end: more text may make it
        // another, so it was not counted.
        bool atCut = false;
        qint64 count = 0;
    };
    // Counts on from the cursor until the subject ends or `budget` matches were seen,
    // noting where each match starts when asked. A subject cut short (more text follows,
    // at a line start) says so: its end is then no line end.
    void Count(const char* subject, std::size_t length, TCursor& cursor, qint64 budget,
               std::vector<std::uint32_t>* starts = nullptr, bool cut = false) const;

    // The replacement for one match: literal for a plain search; for a pattern \0..\9 are
    // the groups, \n the line break given, \t a tab and \\ a backslash.
    QByteArray Expand(const QByteArray& replacement, const char* subject, const TMatch& match,
                      const QByteArray& lineBreak) const;

private:
    bool Run(const char* subject, std::size_t length, std::size_t from, unsigned options,
             TMatch* match) const;

    QString text_;
    TSearchOptions options_;
    bool utf8_ = true;
    QString error_;
    struct Code;
    void* code_ = nullptr;
    std::unique_ptr<Code> impl_;
};

}  // namespace editor
