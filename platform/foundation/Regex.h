#pragma once
// Regular expressions on ICU: the platform's regular expression class and
// its "SELF MATCHES" predicate use the same engine and syntax.
//
// Ranges are in UTF-16 units of the searched text (see Utf16.h), like the
// platform's match results; the matched texts are given as UTF-8 too.
// A Regex is immutable and may be shared between threads.
#include "platform/foundation/Utf16.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace platform {

class Regex {
public:
    enum Option : unsigned {
        CaseInsensitive = 1u << 0,
        DotMatchesLineSeparators = 1u << 1,
        AnchorsMatchLines = 1u << 2,
    };

    struct Match {
        // Index 0 is the whole match, then the capture groups; a group that
        // took no part in the match has no range and no text.
        std::vector<std::optional<Range>> ranges;
        std::vector<std::optional<std::string>> texts;

        Range range() const { return *ranges[0]; }
        const std::string& text() const { return *texts[0]; }
        std::optional<Range> rangeAt(size_t group) const { return group < ranges.size() ? ranges[group] : std::nullopt; }
        std::optional<std::string> textAt(size_t group) const { return group < texts.size() ? texts[group] : std::nullopt; }
    };

    // nullopt for a pattern that does not compile.
    static std::optional<Regex> make(std::string_view pattern, unsigned options = 0);

    const std::string& pattern() const { return m_pattern; }
    size_t numberOfCaptureGroups() const;

    std::vector<Match> matches(std::string_view text) const;
    // As matches(), but the engine gives up once a match has run for
    // `timeLimit` steps of its own clock (ICU's match time limit: a step is
    // of the order of a millisecond): nullopt then. For patterns that come
    // from users, whose backtracking could otherwise hold a thread for
    // ever ("(a+)+$" on a long run of "a").
    std::optional<std::vector<Match>> matchesWithinTimeLimit(std::string_view text, int32_t timeLimit) const;
    std::optional<Match> firstMatch(std::string_view text) const;
    size_t numberOfMatches(std::string_view text) const;
    // The whole text matches (the predicate "SELF MATCHES pattern").
    bool matchesWhole(std::string_view text) const;
    // Every match replaced by `replacement`, in which $1 names a group and
    // a backslash escapes the next character.
    // The text unchanged when the replacement names a group that does not
    // exist or the engine gives up (see replacingAll).
    std::string replaceAll(std::string_view text, std::string_view replacement) const;
    // nullopt when the replacement is not valid or the match needed more
    // backtracking memory than the engine allows.
    std::optional<std::string> replacingAll(std::string_view text, std::string_view replacement) const;

private:
    Regex(std::string pattern, std::shared_ptr<const icu::RegexPattern> compiled);
    std::string m_pattern;
    std::shared_ptr<const icu::RegexPattern> m_compiled;
};

} // namespace platform
