#include "frame/widgets/ZAVOLongTextView.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// How far back from a piece's end a line break or a space is looked for.
constexpr size_t kBreakSearchBytes = 600;
// The longest emoticon code a cut is kept out of ("[#" ... "]").
constexpr size_t kLongestCodeBytes = 48;

// The byte after `units` UTF-16 units from `begin` (the text's end when it
// has fewer); never inside a UTF-8 sequence.
// What a run of UTF-8 bytes holds: its characters (sequence starts) and
// its UTF-16 units (two for a four-byte sequence). Eight bytes at a time:
// a byte lane of a word counts the bytes of its kind in that lane.
struct Utf8Count {
    size_t characters = 0;
    size_t units = 0;
};
Utf8Count countUtf8(const char* from, const char* to)
{
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    // The lanes of a word summed.
    auto laneSum = [](uint64_t lanes) { return static_cast<size_t>((lanes * kOnes) >> 56); };
    size_t continuations = 0, fourByteStarts = 0;
    const char* p = from;
    while (to - p >= 8) {
        // At most 255 words before a lane could overflow.
        uint64_t contLanes = 0, fourLanes = 0;
        for (int words = 0; words < 255 && to - p >= 8; ++words, p += 8) {
            uint64_t x;
            std::memcpy(&x, p, 8);
            // Bit 7 of each byte: 10xxxxxx, and 1111xxxx.
            contLanes += ((x & ~(x << 1) & kHigh) >> 7);
            fourLanes += ((x & (x << 1) & (x << 2) & (x << 3) & kHigh) >> 7);
        }
        continuations += laneSum(contLanes);
        fourByteStarts += laneSum(fourLanes);
    }
    for (; p < to; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        continuations += static_cast<size_t>((c & 0xC0) == 0x80);
        fourByteStarts += static_cast<size_t>(c >= 0xF0);
    }
    Utf8Count out;
    out.characters = static_cast<size_t>(to - from) - continuations;
    out.units = out.characters + fourByteStarts;
    return out;
}

// The byte after at most `units` UTF-16 units from `begin` (one fewer when
// a pair would pass the bound; the text's end when it has fewer); never
// inside a UTF-8 sequence. `characters` gets the characters before it.
size_t afterUnits(const std::string& text, size_t begin, size_t units, size_t& characters)
{
    // Whole blocks while they surely stay short of `units` (a block of n
    // bytes holds at most n + 1 units), then sequence by sequence.
    constexpr size_t kBlock = 256;
    size_t at = begin, counted = 0;
    characters = 0;
    while (counted + kBlock < units && at + kBlock + 4 <= text.size()) {
        size_t end = at + kBlock;
        // The block ends at a sequence's start.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        const auto count = countUtf8(text.data() + at, text.data() + end);
        counted += count.units;
        characters += count.characters;
        at = end;
    }
    while (at < text.size() && counted < units) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // A pair of units stays whole on the near side only while both fit:
        // one unit short of the bound, an emoji goes to the next piece.
        if (length == 4 && counted > 0 && counted + 2 > units)
            break;
        counted += length == 4 ? 2 : 1;
        ++characters;
        at = std::min(text.size(), at + length);
    }
    return at;
}

// Where a piece that may reach `limit` ends: after the last line break or
// space in its tail, else before an emoticon code the limit would cut,
// else at the limit; then back to a character's start.
size_t pieceEnd(const std::string& text, size_t begin, size_t limit, icu::BreakIterator* characters)
{
    const size_t floor = limit - std::min(limit - begin, kBreakSearchBytes) + 1;
    for (char wanted : { '\n', ' ' })
        if (const void* found = ::memrchr(text.data() + floor, wanted, limit - floor))
            return static_cast<size_t>(static_cast<const char*>(found) - text.data()) + 1;
    size_t cut = limit;
    const size_t codeFloor = cut - std::min(cut - begin, kLongestCodeBytes);
    for (size_t at = cut; at > codeFloor; --at) {
        if (text[at - 1] == ']')
            break;
        if (text[at - 1] == '[' && at - 1 > begin) {
            cut = at - 1;
            break;
        }
    }
    if (characters) {
        UErrorCode status = U_ZERO_ERROR;
        (void)status;
        if (!characters->isBoundary(int32_t(cut))) {
            int32_t before = characters->preceding(int32_t(cut));
            if (before != icu::BreakIterator::DONE && size_t(before) > begin)
                cut = size_t(before);
        }
    }
    return cut;
}

} // namespace

ZAVOLongTextView::ZAVOLongTextView(ui::Rect frame, Styler styler) : ui::ScrollView(frame), m_styler(std::move(styler))
{
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
}

ZAVOLongTextView::~ZAVOLongTextView() = default;

void ZAVOLongTextView::setText(std::string text)
{
    for (auto& piece : m_pieces)
        if (piece.label)
            piece.label->removeFromSuperview();
    m_pieces.clear();
    m_text = std::move(text);
    auto probe = ui::View::make<MLLinkLabel>();
    if (m_styler)
        m_styler(*probe);
    m_em = std::max(1.0, probe->font().pointSize());
    m_lineHeight = probe->font().lineHeight();
    cutIntoPieces();
    m_estimatedWidth = 0;
    setContentOffset({ 0, 0 });
    setNeedsLayout();
    placePieces();
}

void ZAVOLongTextView::cutIntoPieces()
{
    if (m_text.empty())
        return;
    // Characters (grapheme clusters) over the text in place: a UTF-8
    // text's native indexes are its byte offsets. The iterator answers
    // near the place asked, so cutting stays linear.
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, m_text.data(), int64_t(m_text.size()), &status);
    std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status))
        characters->setText(utext, status);
    if (U_FAILURE(status))
        characters.reset();
    size_t begin = 0;
    while (begin < m_text.size()) {
        size_t charactersToLimit = 0;
        size_t limit = afterUnits(m_text, begin, kPieceUnits, charactersToLimit);
        size_t end = limit >= m_text.size() ? m_text.size() : pieceEnd(m_text, begin, limit, characters.get());
        if (end <= begin || end > limit)
            end = limit;
        Piece piece;
        piece.begin = begin;
        piece.end = end;
        // What the estimate of its height needs, found while cutting.
        piece.characters = charactersToLimit - countUtf8(m_text.data() + end, m_text.data() + limit).characters;
        piece.oneParagraph = !std::memchr(m_text.data() + begin, '\n', end - begin);
        m_pieces.push_back(std::move(piece));
        begin = end;
    }
    characters.reset();
    utext_close(utext);
}

double ZAVOLongTextView::estimatedHeight(const Piece& piece) const
{
    // As many lines as the piece's characters at a full em each, paragraph
    // by paragraph: rather too high than too low, so that the pieces below
    // move up as they are measured.
    const double em = m_em;
    const double width = std::max(em, bounds().width() - 2 * m_inset);
    if (piece.oneParagraph)
        return std::max(1.0, std::ceil(double(piece.characters) * em / width)) * m_lineHeight;
    double lines = 0;
    const char* at = m_text.data() + piece.begin;
    const char* end = m_text.data() + piece.end;
    for (;;) {
        const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const char* paragraphEnd = newline ? newline : end;
        const size_t characters = countUtf8(at, paragraphEnd).characters;
        lines += std::max(1.0, std::ceil(double(characters) * em / width));
        if (!newline)
            break;
        at = newline + 1;
    }
    return lines * m_lineHeight;
}

void ZAVOLongTextView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    placePieces();
}

void ZAVOLongTextView::contentOffsetDidChange()
{
    ui::ScrollView::contentOffsetDidChange();
    placePieces();
}

void ZAVOLongTextView::placePieces()
{
    const double width = bounds().width() - 2 * m_inset;
    if (m_placing || width <= 0)
        return;
    m_placing = true;
    if (width != m_estimatedWidth) {
        // Another width: every height is to be found again.
        m_estimatedWidth = width;
        for (auto& piece : m_pieces) {
            piece.measured = false;
            piece.height = 0;
        }
    }
    const double offset = contentOffset().y;
    const double screen = std::max(1.0, bounds().height());
    const double nearTop = offset - screen, nearBottom = offset + 2 * screen;
    double top = m_inset, shift = 0;
    for (auto& piece : m_pieces) {
        if (!piece.measured && piece.height <= 0)
            piece.height = estimatedHeight(piece);
        const bool near = top < nearBottom && top + piece.height > nearTop;
        if (near && !piece.measured) {
            const double estimate = piece.height;
            auto label = ui::View::make<MLLinkLabel>();
            if (m_styler)
                m_styler(*label);
            label->setFrame({ m_inset, top, width, 0 });
            label->setText(m_text.substr(piece.begin, piece.end - piece.begin));
            piece.height = label->sizeThatFits({ width, 0 }).height;
            piece.measured = true;
            piece.label = std::move(label);
            addSubview(piece.label);
            if (top + estimate <= offset)
                shift += piece.height - estimate;
        }
        if (near && piece.label)
            piece.label->setFrame({ m_inset, top, width, piece.height });
        if (!near && piece.label) {
            piece.label->removeFromSuperview();
            piece.label.reset();
        }
        if (near && !piece.label && piece.measured) {
            // Measured before and let go: its label again.
            auto label = ui::View::make<MLLinkLabel>();
            if (m_styler)
                m_styler(*label);
            label->setFrame({ m_inset, top, width, piece.height });
            label->setText(m_text.substr(piece.begin, piece.end - piece.begin));
            piece.label = std::move(label);
            addSubview(piece.label);
        }
        top += piece.height;
    }
    setContentSize({ bounds().width(), top + m_inset });
    m_placing = false;
    // What shows stays: the offset moves with the pieces above it, and
    // the pieces near the new offset are laid out.
    if (shift != 0)
        setContentOffset({ contentOffset().x, std::max(0.0, offset + shift) });
}

std::vector<std::shared_ptr<MLLinkLabel>> ZAVOLongTextView::shownLabels() const
{
    std::vector<std::shared_ptr<MLLinkLabel>> out;
    for (const auto& piece : m_pieces)
        if (piece.label)
            out.push_back(piece.label);
    return out;
}

size_t ZAVOLongTextView::laidOutBytes() const
{
    size_t bytes = 0;
    for (const auto& piece : m_pieces)
        if (piece.label)
            bytes += piece.end - piece.begin;
    return bytes;
}
