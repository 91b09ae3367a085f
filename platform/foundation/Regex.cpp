/*
 * Compiles patterns with ICU and runs them over UTF-8 text. Each search converts its text to
 * UTF-16, makes a fresh matcher from the shared compiled pattern and turns ICU's positions into a
 * Match. Since matchers stay local to a call, the compiled pattern is the only engine state that
 * copies of a Regex share. ICU reports trouble through a status code, which each method maps to
 * its own failure result: nullopt, false, zero or the matches found so far.
 */
#include "platform/foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace platform {

namespace {

// ICU's strings to and from UTF-8 through the Utf16 helpers, so that match
// ranges count as every other UTF-16 range of the app does.
icu::UnicodeString regexText(std::string_view s)
{
    std::u16string units = toUtf16(s);
    return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

std::string utf8FromRegexText(const icu::UnicodeString& s)
{
    // The buffer need not end in a zero, so the length is passed along with it.
    return platform::toUtf8(std::u16string_view(s.getBuffer(), static_cast<size_t>(s.length())));
}

// Reads the groups of the match the matcher stands on, so it must follow a successful find(). Both
// vectors get one entry for each group, which keeps group numbers valid as indices.
Regex::Match matchFrom(icu::RegexMatcher& m, const icu::UnicodeString& text)
{
    Regex::Match match;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t groups = m.groupCount();
    for (int32_t g = 0; g <= groups; ++g) {
        int32_t start = m.start(g, status);
        int32_t end = m.end(g, status);
        // ICU gives -1 as the start of a group that took no part. With "(a)|(b)" on "xb", group 1
        // gets empty entries and group 2 starts at 1 and ends at 2, which makes Range { 1, 1 }.
        // The status is cleared because ICU calls do nothing when handed a failed one, and the
        // later groups would be lost.
        if (U_FAILURE(status) || start < 0) {
            status = U_ZERO_ERROR;
            match.ranges.emplace_back();
            match.texts.emplace_back();
            continue;
        }
        match.ranges.emplace_back(Range { static_cast<size_t>(start), static_cast<size_t>(end - start) });
        match.texts.emplace_back(utf8FromRegexText(icu::UnicodeString(text, start, end - start)));
    }
    return match;
}

} // namespace

Regex::Regex(std::string pattern, std::shared_ptr<const icu::RegexPattern> compiled)
    : m_pattern(std::move(pattern))
    , m_compiled(std::move(compiled))
{
}

std::optional<Regex> Regex::make(std::string_view pattern, unsigned options)
{
    uint32_t flags = 0;
    if (options & CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & DotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & AnchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::shared_ptr<const icu::RegexPattern> compiled(icu::RegexPattern::compile(regexText(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return Regex(std::string(pattern), std::move(compiled));
}

size_t Regex::numberOfCaptureGroups() const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(m_compiled->matcher(status));
    // ICU's count leaves out the whole match, so a Match holds one entry more than this number.
    return m ? static_cast<size_t>(m->groupCount()) : 0;
}

std::vector<Regex::Match> Regex::matches(std::string_view text) const
{
    std::vector<Match> out;
    // The matcher refers to this string without copying it, so it must be a named local that
    // outlives the matcher. The other searches follow the same rule.
    const icu::UnicodeString input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(m_compiled->matcher(input, status));
    if (U_FAILURE(status))
        return out;
    while (m->find(status) && U_SUCCESS(status))
        out.push_back(matchFrom(*m, input));
    return out;
}

std::optional<std::vector<Regex::Match>> Regex::matchesWithinTimeLimit(std::string_view text, int32_t timeLimit) const
{
    std::vector<Match> out;
    const icu::UnicodeString input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(m_compiled->matcher(input, status));
    if (U_FAILURE(status))
        return std::nullopt;
    m->setTimeLimit(timeLimit, status);
    // The status is tested before the first find() as well, because setTimeLimit() rejects a
    // negative limit through it.
    while (U_SUCCESS(status) && m->find(status) && U_SUCCESS(status))
        out.push_back(matchFrom(*m, input));
    // A failure part way drops the matches already collected, so a caller never takes a partial
    // list for a complete one.
    if (U_FAILURE(status))
        return std::nullopt;
    return out;
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const
{
    const icu::UnicodeString input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(m_compiled->matcher(input, status));
    if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status))
        return std::nullopt;
    return matchFrom(*m, input);
}

size_t Regex::numberOfMatches(std::string_view text) const
{
    const icu::UnicodeString input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(m_compiled->matcher(input, status));
    if (U_FAILURE(status))
        return 0;
    size_t n = 0;
    while (m->find(status) && U_SUCCESS(status))
        ++n;
    return n;
}

bool Regex::matchesWhole(std::string_view text) const
{
    const icu::UnicodeString input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(m_compiled->matcher(input, status));
    if (U_FAILURE(status))
        return false;
    // matches() has to consume the entire input, unlike find(), which accepts a match anywhere.
    bool whole = m->matches(status);
    return U_SUCCESS(status) && whole;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const
{
    if (auto out = replacingAll(text, replacement))
        return std::move(*out);
    return std::string(text);
}

std::optional<std::string> Regex::replacingAll(std::string_view text, std::string_view replacement) const
{
    const icu::UnicodeString input = regexText(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(m_compiled->matcher(input, status));
    if (U_FAILURE(status))
        return std::nullopt;
    // A replacement such as "$9" for a pattern with one group fails here through the status, which
    // replaceAll() turns into the unchanged text.
    icu::UnicodeString out = m->replaceAll(regexText(replacement), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return utf8FromRegexText(out);
}

} // namespace platform
