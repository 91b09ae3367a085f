#include "platform/ui/text/RichLabel.h"

#include "platform/ui/core/Canvas.h"

#include <any>
#include <map>
#include <memory>

namespace ui {

namespace {

// The layout sizeThatFits() made for a width, kept until the text or the
// style changes: a row measured to fit its text draws with it.
constexpr const char* kMeasuredKey = "RichLabel.measured";

} // namespace

RichLabel::RichLabel(Rect frame) : View(frame)
{
    m_style.font = Font::systemFontOfSize(17);
    m_style.color = Color::black();
    m_style.numberOfLines = 1;
    m_style.lineBreakMode = LineBreakMode::ByTruncatingTail;
    m_style.alignment = TextAlignment::Natural;
    m_style.usesFontLeading = true;
}

RichLabel::~RichLabel() = default;

const std::string& RichLabel::text() const { return m_current.string(); }

void RichLabel::setText(const std::string& text)
{
    m_current = AttributedString(text);
    // Plain text replaces whatever attributed text came before.
    m_lastAttributed.reset();
    render();
}

void RichLabel::setAttributedText(const AttributedString& text)
{
    m_current = text;
    m_lastAttributed = text;
    render();
}

void RichLabel::reRenderText()
{
    if (m_lastAttributed)
        setAttributedText(AttributedString(*m_lastAttributed));
    else
        setText(std::string(m_current.string()));
}


void RichLabel::setFont(const Font& font) { setStyleField(m_style.font, font); }

void RichLabel::setTextColor(const Color& color) { setStyleField(m_style.color, color); }

void RichLabel::setTextAlignment(TextAlignment alignment) { setStyleField(m_style.alignment, alignment); }

void RichLabel::setNumberOfLines(int lines) { setStyleField(m_style.numberOfLines, std::max(0, lines)); }

void RichLabel::setLineBreakMode(LineBreakMode mode) { setStyleField(m_style.lineBreakMode, mode); }

void RichLabel::setExpression(std::shared_ptr<const TextExpression> expression)
{
    m_expression = std::move(expression);
    reRenderText();
}

AttributedString RichLabel::attributedTextForTextStorage() const { return storageWithRoomFor(0); }

AttributedString RichLabel::storageWithRoomFor(size_t moreSpans) const
{
    TextAttributes base;
    base.font = m_style.font;
    base.foregroundColor = m_style.color;
    AttributedString out(m_current.string(), std::move(base));
    out.reserveSpans(1 + m_current.spans().size() + moreSpans);
    for (const auto& span : m_current.spans())
        out.addAttributes(span.attributes, span.range);
    if (m_expression && m_expression->imageForMatch && !out.empty()) {
        // The pictures' place (a square of the line's height on its
        // descent), asked of the font only when a text has a picture.
        std::optional<Rect> place;
        auto matches = m_expression->find ? m_expression->find(out.string()) : m_expression->pattern.matches(out.string());
        out.reserveSpans(out.spans().size() + matches.size() + moreSpans);
        // A text repeats its few pictures (a row of one emoticon): each
        // different match is looked up once.
        std::map<std::vector<std::optional<std::string>>, std::shared_ptr<const Image>> looked;
        for (const auto& match : matches) {
            auto [at, added] = looked.try_emplace(match.texts);
            if (added)
                at->second = m_expression->imageForMatch(match);
            const auto& image = at->second;
            if (!image)
                continue;
            if (!place) {
                double descender = m_style.font.descender(), side = m_style.font.ascender() + descender;
                place = Rect { 0, -descender, side, side };
            }
            TextAttributes picture;
            picture.attachment = TextAttachment { image, *place };
            out.addAttributes(std::move(picture), { match.range().location, match.range().length });
        }
    }
    return out;
}

void RichLabel::render()
{
    m_storage = attributedTextForTextStorage();
    setNeedsDisplay();
}

// A cell refreshed with the row it shows sets its style and text again,
// passing through other states on the way: what was laid out stays as long
// as the text and style it was made from are the ones shown.
void RichLabel::dropStaleLayouts() const
{
    if (m_laidStyle && *m_laidStyle == m_style && m_laidStorage == m_storage)
        return;
    m_laidStorage = m_storage;
    m_laidStyle = m_style;
    m_layout.reset();
    m_inkBounds.reset();
    m_fitted.reset();
    if (associatedValue(kMeasuredKey))
        const_cast<RichLabel*>(this)->setAssociatedValue(kMeasuredKey, std::any());
}

const TextLayout& RichLabel::layoutForBounds() const
{
    dropStaleLayouts();
    Size bound = bounds().size;
    // The lines laid out at this width with no height limit are the lines
    // drawn when they all fit the height.
    auto serves = [&](const TextLayout& layout) {
        return layout.bound() == bound
            || (layout.bound().width == bound.width && !TextLayout::isBound(layout.bound().height) && !layout.isTruncated()
                && (!TextLayout::isBound(bound.height) || layout.size().height <= bound.height));
    };
    if (!m_layout || !serves(*m_layout)) {
        const auto* kept = associatedValue(kMeasuredKey);
        const auto* measured = kept ? std::any_cast<std::shared_ptr<TextLayout>>(kept) : nullptr;
        if (measured && *measured && serves(**measured)) {
            m_layout.emplace(std::move(**measured));
            const_cast<RichLabel*>(this)->setAssociatedValue(kMeasuredKey, std::any());
        } else {
            m_layout.emplace(m_storage, m_style, bound);
        }
        m_inkBounds.reset();
    }
    return *m_layout;
}

Point RichLabel::textOffsetForUsedSize(Size used) const { return { 0, (bounds().height() - used.height) / 2 }; }

Size RichLabel::sizeThatFits(Size size) const
{
    if (m_storage.empty())
        return {};
    double w = size.width > 0 ? size.width : TextLayout::kUnbounded;
    dropStaleLayouts();
    // A bubble asks its natural size at the widest it may be and is then
    // framed narrower: the size stays known while the text and style do.
    if (m_fitted && m_fitted->first == w)
        return m_fitted->second;
    if (m_layout && m_layout->bound() == Size { w, TextLayout::kUnbounded })
        return m_layout->size();
    auto layout = std::make_shared<TextLayout>(m_storage, m_style, Size { w, TextLayout::kUnbounded });
    const Size fits = layout->size();
    m_fitted = { w, fits };
    if (TextLayout::isBound(w))
        const_cast<RichLabel*>(this)->setAssociatedValue(kMeasuredKey, std::move(layout));
    return fits;
}

std::optional<Rect> RichLabel::drawnArea(const Rect& b) const
{
    if (m_storage.empty() || b.isEmpty())
        return Rect { b.origin, { 0, 0 } };
    const TextLayout& layout = layoutForBounds();
    if (!m_inkBounds)
        m_inkBounds = layout.inkBounds();
    const Point offset = textOffsetForUsedSize(layout.size());
    return m_inkBounds->offsetBy(offset.x, offset.y);
}

void RichLabel::drawRect(Canvas& canvas, const Rect&)
{
    if (m_storage.empty() || bounds().isEmpty())
        return;
    const TextLayout& layout = layoutForBounds();
    Point offset = textOffsetForUsedSize(layout.size());
    layout.draw(canvas, offset);
}

} // namespace ui
