/*
 * Searches raw UTF-8 or single-byte text with PCRE2; a search text and its options are turned into
 * one compiled pattern at construction. Plain text is escaped, and a whole-word search is wrapped
 * in kWordEdge look-arounds. The pattern is JIT-compiled when possible, and the compiled pattern,
 * match data and JIT stack live in Code. Find, ForEach, FindLast and Count all run through the
 * same match data, so a matcher serves one search at a time. Cached keeps one matcher per thread
 * for repeated calls, and Expand builds replacements from the groups Run records.
 */
#include "editor/TextMatcher.h"

#include "editor/TextCodec.h"

// Must precede pcre2.h: it selects the 8-bit library, matching the char subjects passed in.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>

namespace editor {

namespace {

// Not inside a word: no word character on one side or the other.
constexpr char kWordEdge[] = "(?:(?<![\\p{L}\\p{M}\\p{N}\\p{Pc}])|(?![\\p{L}\\p{M}\\p{N}\\p{Pc}]))";

// A plain text as a pattern: every ASCII character that is not a letter or a digit
// escaped, which PCRE2 takes as itself.
QByteArray escaped(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unescaped, so UTF-8 sequences stay intact. Any non-alphanumeric
        // ASCII character is escaped so PCRE2 takes it literally.
        if (u < 0x80 && !std::isalnum(u)) {
            if (u == 0) {
                // A NUL byte is written as a hex escape instead of a backslash followed by the raw
                // zero byte.
                out.append("\\x{0}");
                continue;
            }
            out.append('\\');
        }
        out.append(c);
    }
    return out;
}

}  // namespace

// Owns every PCRE2 object of a matcher. PCRE2's free functions accept null, so a failed compile or
// a missing JIT stack needs no checks in the destructor.
struct TTextMatcher::Code {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    bool jit = false;
    ~Code() {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

TTextMatcher::TTextMatcher(const QString& text, const TSearchOptions& options, bool utf8)
    : text_(text), options_(options), utf8_(utf8), impl_(std::make_unique<Code>()) {
    // An empty text leaves code_ null: IsValid is false and every search finds nothing.
    if (text.isEmpty()) {
        error_ = QStringLiteral("Nothing to find");
        return;
    }
    // The pattern is built in the subject's own byte form. For 8-bit documents that is
    // Windows-1252, where characters it lacks become '?'.
    const QByteArray bytes = utf8 ? text.toUtf8() : EncodeCp1252(text);
    const QByteArray body = options.regex ? bytes : escaped(bytes);
    QByteArray pattern;
    qsizetype prefix = 0;
    if (options.wholeWord) {
        pattern = kWordEdge;
        pattern += "(?:";
        // prefix is the length of what precedes the user's pattern; it maps PCRE2's error offset
        // back to the user's text.
        prefix = pattern.size();
        pattern += body;
        pattern += ")";
        pattern += kWordEdge;
    } else {
        pattern = body;
    }
    uint32_t flags = PCRE2_MULTILINE;
    if (!options.matchCase) flags |= PCRE2_CASELESS;
    // MATCH_INVALID_UTF lets subjects with broken UTF-8 be searched instead of rejected. UCP,
    // which makes \w, \d and similar classes Unicode-aware, is set only for regexes.
    if (utf8) flags |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (options.regex ? PCRE2_UCP : 0);
    pcre2_compile_context* compile = pcre2_compile_context_create(nullptr);
    // ANYCRLF makes ^, $ and . treat CR, LF and CRLF as line breaks, the same three kinds
    // CountLineBreaks counts.
    pcre2_set_newline(compile, PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    impl_->code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), PCRE2_SIZE(pattern.size()),
                      flags, &errorCode, &errorOffset, compile);
    pcre2_compile_context_free(compile);
    if (!impl_->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(errorCode, message, sizeof message);
        // The offset counts in the full pattern, so prefix is subtracted and the result clamped to
        // the text. For example, an error at offset prefix + 3 in ASCII text reports character 4.
        const qsizetype at = qBound<qsizetype>(0, qsizetype(errorOffset) - prefix, bytes.size());
        // In UTF-8 the byte offset is turned into a UTF-16 character count; in 8-bit mode a byte
        // is one character.
        const qsizetype character = utf8 ? QString::fromUtf8(bytes.left(at)).size() : qsizetype(at);
        error_ = QStringLiteral("%1 (at character %2)")
                     .arg(QString::fromUtf8(reinterpret_cast<const char*>(message)))
                     .arg(character + 1);
        return;
    }
    // A JIT failure is not an error: Run and Count fall back to pcre2_match, which gets no
    // context.
    impl_->jit = pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE) == 0;
    if (impl_->jit) {
        // Deep patterns over long lines need more than the default 32 KiB.
        impl_->stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
        impl_->context = pcre2_match_context_create(nullptr);
        // The context carries the larger stack to pcre2_jit_match.
        pcre2_jit_stack_assign(impl_->context, nullptr, impl_->stack);
    }
    // Sized from the pattern's groups and shared by every search of this matcher.
    impl_->data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
    // Set last, so IsValid turns true only once compilation has finished.
    code_ = impl_->code;
}

TTextMatcher::~TTextMatcher() = default;

std::shared_ptr<TTextMatcher> TTextMatcher::Cached(const QString& text,
                                                   const TSearchOptions& options, bool utf8) {
    thread_local std::shared_ptr<TTextMatcher> last;
    // Rebuilt whenever text, options or mode differ from the last call. Callers holding the
    // shared_ptr keep an older matcher alive after it is replaced.
    if (!last || last->text_ != text || !(last->options_ == options) || last->utf8_ != utf8)
        last = std::make_shared<TTextMatcher>(text, options, utf8);
    return last;
}

bool TTextMatcher::Run(const char* subject, std::size_t length, std::size_t from, unsigned options,
                       TMatch* match) const {
    // A start past the end is refused before reaching PCRE2.
    if (!code_ || from > length) return false;
    auto* code = static_cast<pcre2_code*>(code_);
    const auto* s = reinterpret_cast<PCRE2_SPTR>(subject ? subject : "");
    const int rc =
        impl_->jit ? pcre2_jit_match(code, s, length, from, options, impl_->data, impl_->context)
                   : pcre2_match(code, s, length, from, options, impl_->data, nullptr);
    // Zero or a negative code, meaning no match or an error, gives false.
    if (rc <= 0) return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(impl_->data);
    match->start = ovector[0];
    // With \K the reported end can come before the start, so end is raised to at least start.
    match->end = qMax(ovector[0], ovector[1]);
    // Groups are recorded only for regexes, the only case Expand reads them; unset groups become
    // -1.
    if (options_.regex) {
        const uint32_t pairs = pcre2_get_ovector_count(impl_->data);
        match->groups.resize(std::size_t(pairs) * 2);
        for (uint32_t i = 0; i < pairs * 2; ++i)
            match->groups[i] = ovector[i] == PCRE2_UNSET ? -1 : std::ptrdiff_t(ovector[i]);
    }
    return true;
}

bool TTextMatcher::Find(const char* subject, std::size_t length, std::size_t from, TMatch* match,
                        bool notEmptyAtFrom) const {
    return Run(subject, length, from, notEmptyAtFrom ? PCRE2_NOTEMPTY_ATSTART : 0, match);
}

void TTextMatcher::ForEach(const char* subject, std::size_t length, std::size_t from,
                           const std::function<bool(const TMatch&)>& each) const {
    TMatch match;
    bool after = false;
    // After the first match, an empty match at the new from is refused. A pattern that can match
    // empty thus moves past it instead of finding it again.
    while (Run(subject, length, from, after ? PCRE2_NOTEMPTY_ATSTART : 0, &match)) {
        if (!each(match)) return;
        // \K may end a match before where the search began: step on regardless.
        if (match.end <= from && after) return;
        from = match.end;
        after = true;
    }
}

void TTextMatcher::Count(const char* subject, std::size_t length, TCursor& cursor, qint64 budget,
                         std::vector<std::uint32_t>* starts, bool cut) const {
    // An invalid matcher, or a cursor past the end, finishes at once.
    if (!code_ || cursor.from > length) cursor.done = true;
    if (cursor.done) return;
    cursor.atCut = false;
    auto* code = static_cast<pcre2_code*>(code_);
    const auto* s = reinterpret_cast<PCRE2_SPTR>(subject ? subject : "");
    // budget bounds the matches seen per call so a long count can be split across calls; the
    // cursor keeps from, after and count between them.
    for (qint64 seen = 0; seen < budget; ++seen) {
        const uint32_t options =
            (cursor.after ? PCRE2_NOTEMPTY_ATSTART : 0) | (cut ? PCRE2_NOTEOL : 0);
        const int rc =
            impl_->jit ? pcre2_jit_match(code, s, length, cursor.from, options, impl_->data,
                                         impl_->context)
                       : pcre2_match(code, s, length, cursor.from, options, impl_->data, nullptr);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(impl_->data);
        // No match ends counting, as does a match that, just after another, ends at or before
        // from, which \K can cause.
        if (rc <= 0 || (ovector[1] <= cursor.from && cursor.after)) {
            cursor.done = true;
            return;
        }
        // A match reaching the end of a cut subject might grow once more text arrives, so it is
        // left uncounted and marked by atCut.
        if (cut && ovector[1] == length) {
            cursor.done = cursor.atCut = true;
            return;
        }
        ++cursor.count;
        // Match starts are stored as 32-bit offsets.
        if (starts) starts->push_back(std::uint32_t(ovector[0]));
        cursor.from = ovector[1];
        cursor.after = true;
    }
}

bool TTextMatcher::FindLast(const char* subject, std::size_t length, std::size_t limit,
                            std::size_t before, TMatch* match) const {
    if (!code_ || before < limit) return false;
    // Searches forward within windows ending at before: 4096 bytes, then 16384, and so on. It
    // stops once a match is found or the window reaches limit.
    for (std::size_t window = 4096;; window *= 4) {
        std::size_t start = before - limit > window ? before - window : limit;
        // In UTF-8 the window start backs up to a lead byte, so the search never begins inside a
        // character.
        while (utf8_ && start > limit &&
               (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80)
            --start;
        bool found = false;
        ForEach(subject, length, start, [&](const TMatch& m) {
            // Upwards, an empty match where the search starts is the one found last.
            if (m.end > before || m.start == before) return false;
            *match = m;
            found = true;
            // Keeps going, so the last qualifying match in the window is the one kept.
            return true;
        });
        if (found) return true;
        // This window already covered everything from limit, so no match exists.
        if (start == limit) return false;
    }
}

QByteArray TTextMatcher::Expand(const QByteArray& replacement, const char* subject,
                                const TMatch& match, const QByteArray& lineBreak) const {
    // A plain search inserts the replacement literally, backslashes included.
    if (!options_.regex) return replacement;
    QByteArray out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        // A trailing lone backslash is kept as it is.
        if (c != '\\' || i + 1 == replacement.size()) {
            out.append(c);
            continue;
        }
        const char next = replacement[++i];
        if (next >= '0' && next <= '9') {
            // groups holds start and end pairs, so group n sits at 2n and 2n+1; for example, \2
            // reads groups[4] and groups[5]. A group beyond the pattern's or an unset group adds
            // nothing.
            const std::size_t group = std::size_t(next - '0') * 2;
            if (group + 1 < match.groups.size() && match.groups[group] >= 0)
                out.append(subject + match.groups[group],
                           match.groups[group + 1] - match.groups[group]);
        } else if (next == 'n') {
            out.append(lineBreak);
        } else if (next == 't') {
            out.append('\t');
        } else if (next == '\\') {
            out.append('\\');
        } else {
            // Any other escape is kept as both characters.
            out.append(c).append(next);
        }
    }
    return out;
}

}  // namespace editor
