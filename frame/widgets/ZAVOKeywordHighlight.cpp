/*
 * Turns each search word into its own pattern, gathers the matches on the global queue and passes
 * them to the main loop. The texts, words and callback move along with the blocks, so calls share
 * no state.
 */
#include "frame/widgets/ZAVOKeywordHighlight.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Logger.h"

namespace ZAVOKeywordHighlight {

std::vector<platform::Range> keywordRanges(const std::string& text, const std::vector<std::string>& words,
    const std::string& cellName)
{
    std::vector<platform::Range> ranges;
    for (const auto& word : words) {
        auto regex = platform::Regex::make(word, platform::Regex::CaseInsensitive);
        if (!regex) {
            platform::log::debug("Error for create regular expression:\nString: {}\nPattern {}\nError: {}\n", cellName,
                word, "not a valid pattern");
            continue;
        }
        // The limit applies to each word separately, so the longest total run grows with the
        // number of words.
        auto matches = regex->matchesWithinTimeLimit(text, kKeywordTimeLimit);
        if (!matches) {
            platform::log::debug("Error for create regular expression:\nString: {}\nPattern {}\nError: {}\n", cellName,
                word, "the match ran past its time limit");
            continue;
        }
        // Ranges are neither sorted nor merged: the words "a" and "ab" on the text "ab" give (0,
        // 1) and (0, 2). Colouring an overlap twice gives the same colour.
        for (const auto& match : *matches)
            ranges.push_back(match.range());
    }
    return ranges;
}

void matchInBackground(std::string text, std::vector<std::string> words, std::string cellName,
    std::function<void(const std::vector<platform::Range>& ranges)> apply)
{
    platform::DispatchQueue::global().async([text = std::move(text), words = std::move(words), name = std::move(cellName),
                                                apply = std::move(apply)]() mutable {
        auto ranges = keywordRanges(text, words, name);
        // Without a match `apply` is never called, so the caller must have shown the plain text
        // already.
        if (ranges.empty())
            return;
        platform::DispatchQueue::main().async([apply = std::move(apply), ranges = std::move(ranges)] { apply(ranges); });
    });
}

ui::AttributedString colouredText(const std::string& text, const std::vector<platform::Range>& ranges)
{
    ui::AttributedString coloured(text);
    for (const auto& range : ranges)
        coloured.setForegroundColor(ui::Color::rgb(88, 199, 108), { range.location, range.length });
    return coloured;
}

} // namespace ZAVOKeywordHighlight
