#pragma once
// ZAVOKeywordHighlight: where the user's search words stand in a text, for
// the rows of the search results (questions, posts). Each word is a
// case-insensitive pattern of the user's; a word that is no valid pattern,
// or whose match runs past the time limit, is logged and skipped, so one
// hostile word cannot stall the worker that matches. Ranges are UTF-16
// units of the text, as the labels take them. Any thread.
#include "platform/foundation/Regex.h"
#include "platform/ui/text/AttributedString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZAVOKeywordHighlight {

// How long one search word may run, in steps of the regex engine's clock
// (of the order of milliseconds).
inline constexpr int32_t kKeywordTimeLimit = 100;

// Every match of every word in `text`, word by word in the given order;
// `cellName` names the row in the log line of a skipped word.
std::vector<platform::Range> keywordRanges(const std::string& text, const std::vector<std::string>& words,
    const std::string& cellName);

// keywordRanges on the global queue; `apply` gets the ranges on the main
// loop when there are any. The worker holds nothing of the store or the
// views: texts in, ranges out; `apply` checks that its row still shows
// what was matched.
void matchInBackground(std::string text, std::vector<std::string> words, std::string cellName,
    std::function<void(const std::vector<platform::Range>& ranges)> apply);

// The plain text with the matched ranges in the search green.
ui::AttributedString colouredText(const std::string& text, const std::vector<platform::Range>& ranges);

} // namespace ZAVOKeywordHighlight
