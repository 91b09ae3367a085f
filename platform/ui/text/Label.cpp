#include "platform/ui/text/Label.h"

#include "platform/ui/core/Canvas.h"

#include <any>
#include <cmath>

namespace ui {

// The ink box of the layout drawn is kept with the label ("Label.inkBounds")
// and goes with that layout: working it out every frame asks the fonts for
// every glyph's extents, at the cost of glyphs the drawing keeps rendered.
namespace {

constexpr const char* kInkBoundsKey = "Label.inkBounds";
struct KeptInkBounds {
    const TextLayout* layout;
    Rect ink;
};

} // namespace

Label::Label(Rect frame) : View(frame)
{
    m_style.font = Font::systemFontOfSize(17);
    m_style.color = Color::black();
    m_style.numberOfLines = 1;
    m_style.lineBreakMode = LineBreakMode::ByTruncatingTail;
    m_style.alignment = TextAlignment::Natural;
    setUserInteractionEnabled(false);
}

Label::~Label() = default;

const std::string& Label::text() const { return m_attributed ? m_attributed->string() : m_text; }

bool Label::sameLayoutStyle(const TextStyle& made, const TextStyle& style)
{
    TextStyle drawn = style;
    drawn.color = made.color;
    return made == drawn;
}

void Label::invalidate()
{
    if (m_madeFrom && (m_cache[0] || m_cache[1])) {
        auto kept = std::move(m_before[1]);
        if (!kept)
            kept = std::make_unique<KeptLayouts>();
        kept->text = std::move(m_madeFrom->first);
        kept->style = m_madeFrom->second;
        kept->cache[0] = std::move(m_cache[0]);
        kept->cache[1] = std::move(m_cache[1]);
        kept->lastUsed = m_lastUsed;
        m_before[1] = std::move(m_before[0]);
        m_before[0] = std::move(kept);
    }
    m_madeFrom.reset();
    m_cache[0].reset();
    m_cache[1].reset();
    if (associatedValue(kInkBoundsKey))
        setAssociatedValue(kInkBoundsKey, std::any());
    setNeedsDisplay();
}

void Label::setText(const std::string& text)
{
    if (!m_attributed && text == m_text)
        return;
    m_attributed.reset();
    m_text = text;
    invalidate();
}

void Label::setAttributedText(const AttributedString& text)
{
    m_attributed = text;
    m_text = text.string();
    invalidate();
}

void Label::setFont(const Font& font)
{
    if (font == m_style.font)
        return;
    m_style.font = font;
    invalidate();
}

void Label::setTextColor(const Color& color)
{
    if (color == m_style.color)
        return;
    m_style.color = color;
    // Plain text is laid out without its colour: its layouts stay.
    if (!m_attributed && m_madeFrom) {
        setNeedsDisplay();
        return;
    }
    invalidate();
}

void Label::setHighlightedTextColor(const Color& color)
{
    m_highlightedColor = color;
    m_hasHighlightedColor = true;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    if (alignment == m_style.alignment)
        return;
    m_style.alignment = alignment;
    invalidate();
}

void Label::setNumberOfLines(int lines)
{
    lines = std::max(0, lines);
    if (lines == m_style.numberOfLines)
        return;
    m_style.numberOfLines = lines;
    invalidate();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    if (mode == m_style.lineBreakMode)
        return;
    m_style.lineBreakMode = mode;
    invalidate();
}

namespace {

// Whether a text may hold characters that run right to left (or marks that
// make it so); the natural alignment of such a paragraph is on its right,
// which depends on the width laid out in.
bool mayRunRightToLeft(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c < 0xD6)
            continue;
        const unsigned char next = i + 1 < n ? p[i + 1] : 0;
        if (c <= 0xDF) // U+0590-U+07FF: Hebrew, Arabic, Syriac, Thaana, N'Ko
            return true;
        if (c == 0xE0 && next >= 0xA0 && next <= 0xA3) // U+0800-U+08FF
            return true;
        if (c == 0xE2 && next == 0x80 && i + 2 < n && (p[i + 2] == 0x8F || (p[i + 2] >= 0xAA && p[i + 2] <= 0xAE)))
            return true; // right-to-left mark, embeddings and overrides
        if (c == 0xE2 && next == 0x81 && i + 2 < n && p[i + 2] >= 0xA6 && p[i + 2] <= 0xA9)
            return true; // isolates
        if (c == 0xEF && next >= 0xAC && next <= 0xBB) // presentation forms
            return true;
        if (c == 0xF0 && (next == 0x90 || next == 0x9E))
            return true; // historic right-to-left scripts
    }
    return false;
}

} // namespace

bool Label::servesBound(const TextLayout& layout, Size bound) const
{
    const Size had = layout.bound();
    const Size size = layout.size();
    if (layout.isTruncated())
        return false;
    // The lines drawn are the lines measured when they all fit the height.
    const bool sameHeight = had.height == bound.height
        || (!TextLayout::isBound(had.height) && (!TextLayout::isBound(bound.height) || size.height <= bound.height));
    if (!sameHeight)
        return false;
    if (had.width == bound.width)
        return true;
    // One line measured at no width limit, placed at its left, is the same
    // line in any frame as wide.
    return !TextLayout::isBound(had.width) && TextLayout::isBound(bound.width) && size.width <= bound.width
        && !m_attributed && layout.lineCount() <= 1
        && (m_style.alignment == TextAlignment::Left
            || (m_style.alignment == TextAlignment::Natural && !mayRunRightToLeft(m_text)));
}

const TextLayout& Label::layoutFor(Size bound) const
{
    for (int i = 0; i < 2; ++i) {
        if (m_cache[i] && m_cache[i]->bound() == bound) {
            m_lastUsed = i;
            return *m_cache[i];
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (m_cache[i] && servesBound(*m_cache[i], bound)) {
            m_lastUsed = i;
            return *m_cache[i];
        }
    }
    for (auto& before : m_before) {
        if (m_cache[0] || m_cache[1] || m_attributed)
            break;
        if (!before || before->text != m_text || !sameLayoutStyle(before->style, m_style))
            continue;
        // Back to a text and style shown before.
        m_cache[0] = std::move(before->cache[0]);
        m_cache[1] = std::move(before->cache[1]);
        m_lastUsed = before->lastUsed;
        m_madeFrom.emplace(std::move(before->text), m_style);
        before.reset();
        if (associatedValue(kInkBoundsKey))
            const_cast<Label*>(this)->setAssociatedValue(kInkBoundsKey, std::any());
        return layoutFor(bound);
    }
    int slot = 1 - m_lastUsed;
    if (associatedValue(kInkBoundsKey))
        const_cast<Label*>(this)->setAssociatedValue(kInkBoundsKey, std::any());
    if (m_attributed)
        m_cache[slot].emplace(*m_attributed, m_style, bound);
    else
        m_cache[slot].emplace(m_text, m_style, bound);
    if (m_attributed)
        m_madeFrom.reset();
    else if (!m_madeFrom)
        m_madeFrom.emplace(m_text, m_style);
    m_lastUsed = slot;
    return *m_cache[slot];
}

Size Label::sizeThatFits(Size size) const
{
    if (!hasText())
        return {};
    // A one-line label is as wide as its text whatever it is offered: sizing
    // one to fit after its text grew must not keep the old width.
    double w = size.width > 0 && m_style.numberOfLines != 1 ? size.width : TextLayout::kUnbounded;
    Size s = layoutFor({ w, TextLayout::kUnbounded }).size();
    return s;
}

Size Label::intrinsicContentSize() const { return sizeThatFits({ 0, 0 }); }

Rect Label::textRectForBounds(const Rect& bounds, int lines) const
{
    if (!hasText())
        return { bounds.origin, { 0, 0 } };
    (void)lines;
    Size s = layoutFor({ bounds.size.width, bounds.size.height }).size();
    return { bounds.origin.x, bounds.origin.y + (bounds.size.height - s.height) / 2, s.width, s.height };
}

void Label::drawRect(Canvas& canvas, const Rect&) { drawTextInRect(canvas, bounds()); }

std::optional<Rect> Label::drawnArea(const Rect& b) const
{
    if (!hasText() || b.isEmpty())
        return Rect { b.origin, { 0, 0 } };
    const TextLayout& layout = layoutFor({ b.size.width, b.size.height });
    Rect ink;
    const auto* kept = associatedValue(kInkBoundsKey);
    const auto* held = kept ? std::any_cast<KeptInkBounds>(kept) : nullptr;
    if (held && held->layout == &layout) {
        ink = held->ink;
    } else {
        ink = layout.inkBounds();
        const_cast<Label*>(this)->setAssociatedValue(kInkBoundsKey, KeptInkBounds { &layout, ink });
    }
    const double y = b.y() + (b.height() - layout.size().height) / 2;
    return ink.offsetBy(b.x(), y);
}

void Label::drawTextInRect(Canvas& canvas, const Rect& rect)
{
    if (!hasText() || rect.isEmpty())
        return;
    const TextLayout& layout = layoutFor({ rect.size.width, rect.size.height });
    Color color = m_style.color;
    if (m_highlighted && m_hasHighlightedColor)
        color = m_highlightedColor;
    if (!m_enabled)
        color = color.withAlpha(color.a * 0.44);
    // Centred vertically, as the platform's label draws.
    double y = rect.origin.y + (rect.size.height - layout.size().height) / 2;
    layout.draw(canvas.cairo(), { rect.origin.x, y }, color);
}

} // namespace ui
