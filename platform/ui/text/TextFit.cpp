#include "platform/ui/text/TextFit.h"

#include "platform/foundation/StreamSafeText.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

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

// The byte offset after the first `count` characters of `text` (from its
// end: before the last `count`); npos when it has no more than that many.
size_t graphemeOffset(const std::string& text, size_t count, bool fromEnd)
{
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> graphemes(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    size_t cut = std::string::npos;
    if (U_SUCCESS(status)) {
        graphemes->setText(utext, status);
        int32_t at = fromEnd ? graphemes->last() : graphemes->first();
        for (size_t n = 0; n < count && at != icu::BreakIterator::DONE; ++n) {
            const int32_t from = at;
            at = fromEnd ? graphemes->previous() : graphemes->next();
            // A character of more than 30 marks is laid out in the
            // stream-safe form, as one piece per 30 marks drawn over it: each
            // piece counts as a character, and a prefix may end between them
            // (a name of "a" and 32,000 accents is otherwise one character
            // that a label of one line lays out whole).
            if (!fromEnd && at != icu::BreakIterator::DONE && size_t(at - from) > 2 * platform::StreamSafeText::kMaxNonStarters)
                for (size_t joiner : platform::StreamSafeText::joinerOffsets(std::string_view(text).substr(size_t(from), size_t(at - from))))
                    if (++n == count) {
                        at = int32_t(size_t(from) + joiner);
                        break;
                    }
        }
        // Native indexes of a UTF-8 text are byte offsets.
        if (U_SUCCESS(status) && at != icu::BreakIterator::DONE && at > 0 && size_t(at) < text.size())
            cut = size_t(at);
    }
    utext_close(utext);
    return cut;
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
    size_t cut = graphemeOffset(text, characters, false);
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
    size_t tail = graphemeOffset(text, characters, true);
    if (tail == std::string::npos)
        return text;
    if (style.lineBreakMode == LineBreakMode::ByTruncatingHead)
        return text.substr(tail);
    size_t head = graphemeOffset(text, characters, false);
    if (head == std::string::npos || head >= tail)
        return text;
    return text.substr(0, head) + text.substr(tail);
}

} // namespace ui
