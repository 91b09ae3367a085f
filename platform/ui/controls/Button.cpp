/*
 * Shows a title, an image and a background picture chosen by the control's state. Values are kept
 * in maps keyed by the state's bits, and a state without an entry falls back through
 * lookupOrder(). The title, colour and image setters and every state change end in refresh(),
 * which finds the current values, puts them into the label and image view and asks for layout and
 * drawing. Layout treats image and title as one group in the content rectangle, then moves each by
 * its own insets.
 */
#include "platform/ui/controls/Button.h"

#include "platform/ui/core/Canvas.h"

#include <algorithm>

namespace ui {

namespace {
// The exact state first, then selected for a highlighted selected button,
// then normal.
std::vector<unsigned> lookupOrder(ControlState state)
{
    // Highlighted with Selected tries both bits together, then Selected, Highlighted and Normal.
    // Disabled with Selected tries both together, then Selected and Normal, but not Disabled by
    // itself. A key may come up twice, which only repeats a failed search.
    std::vector<unsigned> order { unsigned(state) };
    if (has(state, ControlState::Selected) && has(state, ControlState::Highlighted))
        order.push_back(unsigned(ControlState::Selected));
    if (has(state, ControlState::Disabled) && has(state, ControlState::Selected))
        order.push_back(unsigned(ControlState::Selected));
    if (has(state, ControlState::Highlighted))
        order.push_back(unsigned(ControlState::Highlighted));
    order.push_back(unsigned(ControlState::Normal));
    return order;
}
} // namespace

// Returns the first entry found in lookup order, or null if there is none. The pointer leads into
// the map, so it holds only until that entry is erased. An entry counts even when its value is
// empty: an empty title set for Highlighted blanks the title there instead of falling back to
// Normal.
template<typename T>
const T* Button::lookup(const std::map<unsigned, T>& values, ControlState state)
{
    for (unsigned key : lookupOrder(state)) {
        auto it = values.find(key);
        if (it != values.end())
            return &it->second;
    }
    return nullptr;
}

Button::Button(Rect frame, ButtonType type) : Control(frame), m_type(type)
{
    // Both subviews exist from the start, hidden and without a parent, so other methods use them
    // without null checks.
    m_titleLabel = View::make<Label>();
    m_titleLabel->setFont(Font::systemFontOfSize(15));
    m_titleLabel->setLineBreakMode(LineBreakMode::ByTruncatingMiddle);
    m_titleLabel->setHidden(true);
    m_imageView = View::make<ImageView>();
    m_imageView->setContentMode(ContentMode::Center);
    m_imageView->setHidden(true);
}

Button::~Button() = default;

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return View::make<Button>(Rect {}, type); }

void Button::refresh()
{
    // Subviews are attached lazily so that a button that never shows a
    // title or image keeps no subviews (owners may add their own).
    auto attach = [this](const std::shared_ptr<View>& v) {
        if (v->superview() != this)
            addSubview(v);
    };
    ControlState s = state();
    // The whole fallback order is searched for an attributed title first; a plain one is used only
    // when that finds nothing.
    const AttributedString* attributed = lookup(m_attributedTitles, s);
    const std::string* title = lookup(m_titles, s);
    if (attributed)
        m_titleLabel->setAttributedText(*attributed);
    else
        m_titleLabel->setText(title ? *title : std::string());
    m_titleLabel->setTextColor(currentTitleColor());
    // Read after the text is set, since it decides whether the label is shown and attached. A
    // label once attached stays and is only hidden.
    bool hasTitle = m_titleLabel->hasText();
    m_titleLabel->setHidden(!hasTitle);
    if (hasTitle)
        attach(m_titleLabel);

    auto image = currentImage();
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);
    if (image)
        attach(m_imageView);
    // Dimming stands in for a missing picture of the exact state. With only a Normal image, a
    // pressed button shows it at 0.6 and a disabled one at 0.5; with an image of its own for that
    // state it stays at 1. The disabled test comes last, so it wins when both apply.
    double imageAlpha = 1;
    if (isHighlighted() && m_adjustsWhenHighlighted && !imageForState(s))
        imageAlpha = 0.6;
    if (!isEnabled() && m_adjustsWhenDisabled && !imageForState(s))
        imageAlpha = 0.5;
    m_imageView->setAlpha(imageAlpha);
    setNeedsLayout();
    setNeedsDisplay();
}

void Button::setTitle(const std::string& title, ControlState state)
{
    m_titles[unsigned(state)] = title;
    // Without this the state's older attributed title would still win over the new plain one.
    m_attributedTitles.erase(unsigned(state));
    refresh();
}

void Button::setAttributedTitle(const AttributedString& title, ControlState state)
{
    m_attributedTitles[unsigned(state)] = title;
    refresh();
}

void Button::setTitleColor(const Color& color, ControlState state)
{
    m_titleColors[unsigned(state)] = color;
    refresh();
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state)
{
    // Null removes the entry. Storing it would end the search at this state and hide the Normal
    // image.
    if (image)
        m_images[unsigned(state)] = std::move(image);
    else
        m_images.erase(unsigned(state));
    refresh();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state)
{
    if (image)
        m_backgroundImages[unsigned(state)] = std::move(image);
    else
        m_backgroundImages.erase(unsigned(state));
    refresh();
}

// Looks at this exact state only and gives nothing when it has no entry; currentTitle() is the one
// that falls back.
std::optional<std::string> Button::titleForState(ControlState state) const
{
    if (auto it = m_attributedTitles.find(unsigned(state)); it != m_attributedTitles.end())
        return it->second.string();
    if (auto it = m_titles.find(unsigned(state)); it != m_titles.end())
        return it->second;
    return std::nullopt;
}

std::optional<Color> Button::titleColorForState(ControlState state) const
{
    if (auto it = m_titleColors.find(unsigned(state)); it != m_titleColors.end())
        return it->second;
    return std::nullopt;
}

// No fallback here either: refresh() relies on that to tell a state's own image from a borrowed
// one.
std::shared_ptr<Image> Button::imageForState(ControlState state) const
{
    auto it = m_images.find(unsigned(state));
    return it == m_images.end() ? nullptr : it->second;
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const
{
    auto it = m_backgroundImages.find(unsigned(state));
    return it == m_backgroundImages.end() ? nullptr : it->second;
}

std::string Button::currentTitle() const
{
    if (auto* a = lookup(m_attributedTitles, state()))
        return a->string();
    auto* t = lookup(m_titles, state());
    return t ? *t : std::string();
}

Color Button::currentTitleColor() const
{
    ControlState s = state();
    // A colour set for the exact state wins for each button type, before the system button's own
    // rules.
    if (auto it = m_titleColors.find(unsigned(s)); it != m_titleColors.end())
        return it->second;
    if (m_type != ButtonType::Custom) {
        // A system button draws its title in the tint colour, paler while
        // pressed and grey when off, unless told otherwise for the state.
        if (!isEnabled())
            return Color::white(0.55, 1);
        // Key 0 is the Normal state's, so a Normal title colour replaces the tint as the base.
        // Pressing leaves a fifth of its alpha: 1 becomes 0.2.
        Color tint = m_titleColors.count(0) ? m_titleColors.at(0) : tintColor();
        return isHighlighted() ? tint.withAlpha(tint.a * 0.2) : tint;
    }
    if (auto* c = lookup(m_titleColors, s))
        return *c;
    return Color::whiteColor();
}

std::shared_ptr<Image> Button::currentImage() const
{
    auto* i = lookup(m_images, state());
    return i ? *i : nullptr;
}

std::shared_ptr<Image> Button::currentBackgroundImage() const
{
    auto* i = lookup(m_backgroundImages, state());
    return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(const EdgeInsets& i)
{
    m_contentInsets = i;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& i)
{
    m_titleInsets = i;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& i)
{
    m_imageInsets = i;
    setNeedsLayout();
}

// The subviews hold copies of the resolved values, so a new state must resolve them again.
void Button::stateDidChange() { refresh(); }

// The natural size on an unbounded line; the rectangle methods cut the width down to the room
// there is.
Size Button::titleSize() const
{
    if (!m_titleLabel->hasText())
        return {};
    return m_titleLabel->sizeThatFits({ TextLayout::kUnbounded, TextLayout::kUnbounded });
}

Size Button::imageSize() const
{
    auto image = currentImage();
    return image ? image->size() : Size {};
}

Rect Button::contentRectForBounds(const Rect& bounds) const { return bounds.inset(m_contentInsets); }

namespace {
// Places an element of `size` at `x` in `content`, vertically by the
// alignment, then moves it by its insets.
Rect place(double x, Size size, const Rect& content, ContentHorizontalAlignment h, ContentVerticalAlignment v, const EdgeInsets& in)
{
    double y = 0;
    switch (v) {
    case ContentVerticalAlignment::Top: y = content.minY() + in.top; break;
    case ContentVerticalAlignment::Bottom: y = content.maxY() - size.height - in.bottom; break;
    // The only case that changes the size: the height becomes the content's less the insets.
    case ContentVerticalAlignment::Fill:
        y = content.minY() + in.top;
        size.height = content.height() - in.top - in.bottom;
        break;
    case ContentVerticalAlignment::Center: y = content.midY() - size.height / 2 + (in.top - in.bottom) / 2; break;
    }
    switch (h) {
    case ContentHorizontalAlignment::Left: x += in.left; break;
    case ContentHorizontalAlignment::Right: x -= in.right; break;
    default: x += (in.left - in.right) / 2; break;
    }
    return { x, y, size.width, size.height };
}
} // namespace

// Finds the image's place at the head of the group. In content 100 wide, an image of 20 and a
// title of 50 make a group of 70 starting at 15. A title of 120 is cut to 80, so the group fills
// the width and starts at 0.
Rect Button::imageRectForContentRect(const Rect& content) const
{
    Size image = imageSize();
    if (image.width <= 0 && image.height <= 0)
        return { content.midX(), content.midY(), 0, 0 };
    Size title = titleSize();
    // The image keeps its size; the title takes what is left.
    image.width = std::min(image.width, content.width());
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width));
    double group = image.width + title.width;
    double x = content.midX() - group / 2;
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Left)
        x = content.minX();
    else if (contentHorizontalAlignment() == ContentHorizontalAlignment::Right)
        x = content.maxX() - group;
    return place(x, image, content, contentHorizontalAlignment(), contentVerticalAlignment(), m_imageInsets);
}

Rect Button::titleRectForContentRect(const Rect& content) const
{
    Size title = titleSize();
    if (title.width <= 0)
        return { content.midX(), content.midY(), 0, 0 };
    Size image = imageSize();
    // These widths must be worked out just as for the image, or the two would overlap or drift
    // apart. With 20 and 50 in 100, the title starts at 15 + 20 = 35.
    image.width = std::min(image.width, content.width());
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width));
    double group = image.width + title.width;
    double x = content.midX() - group / 2;
    auto h = contentHorizontalAlignment();
    if (h == ContentHorizontalAlignment::Left)
        x = content.minX();
    else if (h == ContentHorizontalAlignment::Right)
        x = content.maxX() - group;
    else if (h == ContentHorizontalAlignment::Fill && image.width <= 0)
        title.width = content.width();
    // Only the image's width pushes the title along; the image's insets do not move it.
    return place(x + image.width, title, content, h, contentVerticalAlignment(), m_titleInsets);
}

void Button::layoutSubviews()
{
    Rect content = contentRectForBounds(bounds());
    // An unattached subview is skipped; refresh() asks for layout again once it attaches one.
    if (m_imageView->superview() == this)
        m_imageView->setFrame(imageRectForContentRect(content));
    if (m_titleLabel->superview() == this)
        m_titleLabel->setFrame(titleRectForContentRect(content));
}

// Ignores the offered size. Title 40 by 18, image 20 by 20 and content insets of 5 give 70 by 30;
// a background of 80 by 25 raises that to 80 by 30. Title and image insets add nothing.
Size Button::sizeThatFits(Size) const
{
    Size t = titleSize(), i = imageSize();
    Size s { t.width + i.width + m_contentInsets.left + m_contentInsets.right,
        std::max(t.height, i.height) + m_contentInsets.top + m_contentInsets.bottom };
    if (auto bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

// Only the background picture is drawn here, stretched over the bounds;
// title and image are subviews.
std::optional<Rect> Button::drawnArea(const Rect& bounds) const
{
    if (currentBackgroundImage())
        return bounds;
    return Rect { bounds.origin, { 0, 0 } };
}

void Button::drawRect(Canvas& canvas, const Rect& rect)
{
    if (auto bg = currentBackgroundImage())
        canvas.drawImage(*bg, rect);
}

} // namespace ui
