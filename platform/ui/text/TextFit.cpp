#include "platform/ui/text/TextFit.h"

#include "platform/foundation/StreamSafeText.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace ui {

namespace {

// The narrowest a visible character is drawn, in ems (a hair space); a
// line of a given width holds no more characters than this allows.
constexpr double kNarrowestAdvance = 0.1;
// The widest a line counts as when no width bounds it.
constexpr double kWidestLine = 4096;
// The least a line is tall, in ems.
constexpr double kShortestLine = 0.8;

} // namespace

namespace {

// A walk over the first `count` characters of a text, or its last. A
// character of more than 30 marks is laid out in the stream-safe form, as
// one piece per 30 marks drawn over one another (a name of "a" and 32,000
// accents is otherwise one character that a label of one line lays out
// whole). A prefix counts each piece as a character and may end between
// them. A walk that collapses them counts the character as one and leaves
// out the pieces between its first (its letter and first marks) and its
// last: drawn over those two, they show nothing more.
struct Walk {
    size_t at = std::string::npos; // where the count ran out; npos: at the text's other end
    std::vector<std::pair<size_t, size_t>> holes; // byte ranges left out
};

Walk walkCharacters(const std::string& text, size_t count, bool fromEnd, bool collapse)
{
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> graphemes(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    Walk walk;
    if (U_SUCCESS(status)) {
        graphemes->setText(utext, status);
        int32_t at = fromEnd ? graphemes->last() : graphemes->first();
        for (size_t n = 0; n < count && at != icu::BreakIterator::DONE;) {
            const int32_t from = at;
            at = fromEnd ? graphemes->previous() : graphemes->next();
            if (at == icu::BreakIterator::DONE)
                break;
            // Native indexes of a UTF-8 text are byte offsets.
            const size_t low = size_t(std::min(from, at)), high = size_t(std::max(from, at));
            std::vector<size_t> joiners;
            if (high - low > 2 * platform::StreamSafeText::kMaxMarks)
                joiners = platform::StreamSafeText::joinerOffsets(std::string_view(text).substr(low, high - low));
            if (collapse) {
                if (joiners.size() >= 2)
                    walk.holes.emplace_back(low + joiners.front(), low + joiners.back());
                ++n;
                continue;
            }
            const size_t left = count - n, pieces = joiners.size() + 1;
            if (pieces <= left) {
                n += pieces;
                continue;
            }
            at = int32_t(fromEnd ? low + joiners[joiners.size() - left] : low + joiners[left - 1]);
            break;
        }
        if (U_SUCCESS(status) && at != icu::BreakIterator::DONE && at > 0 && size_t(at) < text.size())
            walk.at = size_t(at);
    }
    utext_close(utext);
    return walk;
}

// `text` within [from, to), less the byte ranges `holes` (in order, none
// overlapping).
std::string without(const std::string& text, size_t from, size_t to, const std::vector<std::pair<size_t, size_t>>& holes)
{
    std::string out;
    for (const auto& [holeFrom, holeTo] : holes) {
        if (holeTo <= from || holeFrom >= to)
            continue;
        out.append(text, from, holeFrom - from);
        from = holeTo;
    }
    out.append(text, from, to - from);
    return out;
}

// How many characters the line limit of `style` within `bound` can ever
// show, with a line more; 0 for no limit.
size_t characterBudget(const TextStyle& style, Size bound)
{
    double em = std::max(1.0, style.font.pointSize());
    long lines = style.numberOfLines > 0 ? style.numberOfLines : 0;
    if (TextLayout::isBound(bound.height)) {
        long byHeight = long(bound.height / (em * kShortestLine)) + 1;
        lines = lines > 0 ? std::min(lines, byHeight) : byHeight;
    }
    if (lines <= 0)
        return 0;
    double width = TextLayout::isBound(bound.width) ? bound.width : kWidestLine;
    // One line more than shown, so that what was cut still shows as cut.
    return size_t(lines + 1) * (size_t(width / (em * kNarrowestAdvance)) + 2);
}

bool endShows(const TextStyle& style)
{
    return style.lineBreakMode == LineBreakMode::ByTruncatingHead || style.lineBreakMode == LineBreakMode::ByTruncatingMiddle;
}

} // namespace

size_t TextFit::shownLength(const std::string& text, const TextStyle& style, Size bound)
{
    // A head or middle truncation shows the text's end: no prefix will do.
    if (endShows(style))
        return text.size();
    size_t characters = characterBudget(style, bound);
    if (characters == 0 || text.size() <= characters)
        return text.size(); // no more characters than bytes
    size_t cut = walkCharacters(text, characters, false, false).at;
    return cut == std::string::npos ? text.size() : cut;
}

std::string TextFit::shownText(const std::string& text, const TextStyle& style, Size bound)
{
    if (!endShows(style))
        return text.substr(0, shownLength(text, style, bound));
    // Only one line is cut at its head or middle; over more lines the
    // truncated line is the last, and what reaches it depends on them all.
    size_t characters = characterBudget(style, bound);
    if (style.numberOfLines != 1 || characters == 0 || text.size() <= 2 * characters)
        return text;
    // The end, and in the middle the start, each as many characters as a
    // line could show, a character of many marks collapsed to two pieces.
    Walk tail = walkCharacters(text, characters, true, true);
    std::reverse(tail.holes.begin(), tail.holes.end());
    if (style.lineBreakMode == LineBreakMode::ByTruncatingHead) {
        if (tail.at == std::string::npos && tail.holes.empty())
            return text;
        return without(text, tail.at == std::string::npos ? 0 : tail.at, text.size(), tail.holes);
    }
    Walk head = walkCharacters(text, characters, false, true);
    std::vector<std::pair<size_t, size_t>> holes = head.holes;
    holes.insert(holes.end(), tail.holes.begin(), tail.holes.end());
    std::sort(holes.begin(), holes.end());
    holes.erase(std::unique(holes.begin(), holes.end()), holes.end()); // a character both walks met
    if (head.at == std::string::npos || tail.at == std::string::npos || head.at >= tail.at)
        return holes.empty() ? text : without(text, 0, text.size(), holes);
    return without(text, 0, head.at, holes) + without(text, tail.at, text.size(), holes);
}

} // namespace ui
