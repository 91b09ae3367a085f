#include "frame/widgets/ZAVOLongTextView.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>

namespace {

// How far back from a piece's end a line break or a space is looked for.
constexpr size_t kBreakSearchBytes = 600;
// The longest emoticon code a cut is kept out of ("[#" ... "]").
constexpr size_t kLongestCodeBytes = 48;

// The byte after `units` UTF-16 units from `begin` (the text's end when it
// has fewer); never inside a UTF-8 sequence.
size_t afterUnits(const std::string& text, size_t begin, size_t units)
{
    size_t at = begin, counted = 0;
    while (at < text.size() && counted < units) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        counted += length == 4 ? 2 : 1;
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
        for (size_t at = limit; at > floor; --at)
            if (text[at - 1] == wanted)
                return at;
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
        size_t limit = afterUnits(m_text, begin, kPieceUnits);
        size_t end = limit >= m_text.size() ? m_text.size() : pieceEnd(m_text, begin, limit, characters.get());
        if (end <= begin)
            end = limit;
        m_pieces.push_back({ begin, end, 0, false, nullptr });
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
    double lines = 0, units = 0;
    for (size_t at = piece.begin; at <= piece.end; ++at) {
        if (at == piece.end || m_text[at] == '\n') {
            lines += std::max(1.0, std::ceil(units * em / width));
            units = 0;
            continue;
        }
        if ((static_cast<unsigned char>(m_text[at]) & 0xC0) != 0x80)
            ++units;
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
