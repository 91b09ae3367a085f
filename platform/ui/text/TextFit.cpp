#include "platform/ui/text/TextFit.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

namespace {

constexpr double kUnlimited = 1e7; // as the layout: wider or taller than this is no bound
bool bounded(double v) { return v > 0 && std::isfinite(v) && v < kUnlimited; }

// The narrowest a visible character is drawn, in ems (a hair space); a
// line of a given width holds no more characters than this allows.
constexpr double kNarrowestAdvance = 0.1;
// The widest a line counts as when no width bounds it.
constexpr double kWidestLine = 4096;
// The least a line is tall, in ems.
constexpr double kShortestLine = 0.8;

} // namespace

size_t TextFit::shownLength(const std::string& text, const TextStyle& style, Size bound)
{
    // A head or middle truncation shows the text's end: it is laid out whole.
    if (style.lineBreakMode == LineBreakMode::ByTruncatingHead || style.lineBreakMode == LineBreakMode::ByTruncatingMiddle)
        return text.size();
    double em = std::max(1.0, style.font.pointSize());
    long lines = style.numberOfLines > 0 ? style.numberOfLines : 0;
    if (bounded(bound.height)) {
        long byHeight = long(bound.height / (em * kShortestLine)) + 1;
        lines = lines > 0 ? std::min(lines, byHeight) : byHeight;
    }
    if (lines <= 0)
        return text.size();
    double width = bounded(bound.width) ? bound.width : kWidestLine;
    // One line more than shown, so that what was cut still shows as cut.
    size_t characters = size_t(lines + 1) * (size_t(width / (em * kNarrowestAdvance)) + 2);
    if (text.size() <= characters)
        return text.size(); // no more characters than bytes
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> graphemes(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    size_t cut = text.size();
    if (U_SUCCESS(status)) {
        graphemes->setText(utext, status);
        int32_t at = graphemes->first();
        for (size_t n = 0; n < characters && at != icu::BreakIterator::DONE; ++n)
            at = graphemes->next();
        // Native indexes of a UTF-8 text are byte offsets.
        if (U_SUCCESS(status) && at != icu::BreakIterator::DONE)
            cut = size_t(at);
    }
    utext_close(utext);
    return cut;
}

} // namespace ui
