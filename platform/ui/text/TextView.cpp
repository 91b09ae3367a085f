/*
 * Keeps text in a buffer, changes it from keyboard input and setters, and draws it wrapped and
 * vertically scrolled with a caret at its end. Typed text goes through replace, where the delegate
 * can refuse it, then textChanged, which scrolls and tells the delegate and observers. The
 * first-responder callbacks switch m_editing, and keyboard input is ignored while it is off.
 * Measuring and drawing both start from displayed and wrapWidth.
 */
#include "platform/ui/text/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/AppearanceTint.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextFit.h"
#include "platform/ui/text/TextLayout.h"

#include <algorithm>

namespace ui {

namespace {
// Taken off both sides in wrapWidth and added to the left origin in drawRect, so the two must keep
// using the same value.
constexpr double kLinePadding = 5;

AppearanceTint& textViewAppearanceTint()
{
    static AppearanceTint tint;
    return tint;
}
} // namespace

TextView::TextView(Rect frame) : View(frame), m_font(Font::systemFontOfSize(12))
{
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
}

TextView::~TextView() = default;

void TextView::setAppearanceTintColor(const Color& color) { textViewAppearanceTint().set(color); }

Color TextView::caretColor() const { return textViewAppearanceTint().resolve(tintColor()); }

void TextView::setText(const std::string& text)
{
    // displayed prefers the attributed text, so leaving it set would hide the new plain text.
    m_attributed.reset();
    m_buffer.setText(text);
    if (m_editing)
        scrollToEnd();
    setNeedsDisplay();
}

void TextView::setAttributedText(const AttributedString& text)
{
    m_attributed = text;
    // The buffer gets the same characters, so text, hasText and later edits work on what is shown.
    m_buffer.setText(text.string());
    setNeedsDisplay();
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    m_inset = inset;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

// A 200 point width with no side insets wraps at 190; the floor of 1 keeps a very narrow view from
// giving a zero or negative width.
double TextView::wrapWidth(double width) const { return std::max(1.0, width - m_inset.left - m_inset.right - 2 * kLinePadding); }

AttributedString TextView::displayed() const
{
    // While text is being composed the buffer wins, since only that path underlines the marked
    // range.
    if (m_attributed && !m_buffer.hasMarkedText())
        return *m_attributed;
    AttributedString text(m_buffer.text());
    if (auto marked = m_buffer.markedRange()) {
        TextAttributes underline;
        underline.underline = true;
        text.addAttributes(underline, *marked);
    }
    return text;
}

namespace {
TextStyle viewStyle(const Font& font, const Color& color, TextAlignment alignment)
{
    TextStyle style;
    style.font = font;
    style.color = color;
    style.alignment = alignment;
    style.numberOfLines = 0;
    style.lineBreakMode = LineBreakMode::ByWordWrapping;
    return style;
}
} // namespace

Size TextView::contentSize() const
{
    double w = bounds().size.width;
    AttributedString shown = displayed();
    m_laidOutLength = shown.string().size();
    Size text = TextLayout::measure(shown, viewStyle(m_font, m_textColor, m_alignment), { wrapWidth(w), 0 });
    // Empty text still takes one line, which leaves room for the caret.
    double h = std::max(text.height, m_font.lineHeight());
    return { w, h + m_inset.top + m_inset.bottom };
}

void TextView::setContentOffset(Point offset)
{
    // The top needs no measuring of the text.
    double maxY = offset.y > 0 ? std::max(0.0, contentSize().height - bounds().size.height) : 0.0;
    // With content 150 high in a view of 60, maxY is 90, so scrollToEnd's request for 150 lands on
    // 90. Content shorter than the view gives 0.
    offset.y = std::clamp(offset.y, 0.0, maxY);
    offset.x = 0;
    if (offset == m_offset)
        return;
    m_offset = offset;
    setNeedsDisplay();
}

void TextView::scrollToEnd() { setContentOffset({ 0, contentSize().height }); }

void TextView::boundsDidChange(const Rect&)
{
    // A changed height moves the limit: content of 150 scrolled to 90 must drop to 50 when the
    // view grows from 60 to 100. Passing the old offset again clamps it.
    if (m_editing)
        scrollToEnd();
    else
        setContentOffset(m_offset);
}

bool TextView::canBecomeFirstResponder() const
{
    if (!m_editable)
        return false;
    // A view that already has focus answers yes without asking the delegate a second time.
    if (isFirstResponder())
        return true;
    auto d = m_delegate.lock();
    return !d || d->textViewShouldBeginEditing(const_cast<TextView&>(*this));
}

bool TextView::canResignFirstResponder()
{
    auto d = m_delegate.lock();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didBecomeFirstResponder()
{
    // Holds a shared view alive to the end of this method, even if a callback lets go of its last
    // other owner.
    auto self = weak_from_this().lock();
    // Set before the callbacks, so text inserted or set from them is treated as editing.
    m_editing = true;
    if (auto d = m_delegate.lock())
        d->textViewDidBeginEditing(*this);
    platform::NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
    Keyboard::shared().inputDidBegin(*this);
    scrollToEnd();
    setNeedsDisplay();
}

void TextView::didMoveToWindow()
{
    View::didMoveToWindow();
    Keyboard::shared().inputDidMoveToWindow(*this);
}

void TextView::didResignFirstResponder()
{
    auto self = weak_from_this().lock();
    m_editing = false;
    // Composition is settled before the delegate and observers hear that editing ended.
    m_buffer.commitMarked();
    if (auto d = m_delegate.lock())
        d->textViewDidEndEditing(*this);
    platform::NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
    Keyboard::shared().inputDidEnd(*this);
    setNeedsDisplay();
}

void TextView::textChanged()
{
    m_attributed.reset();
    scrollToEnd();
    setNeedsDisplay();
    if (auto d = m_delegate.lock())
        d->textViewDidChange(*this);
    platform::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

bool TextView::replace(Range range, const std::string& text)
{
    // Keeps a shared view alive through the delegate calls and the notification in textChanged.
    auto self = weak_from_this().lock();
    if (auto d = m_delegate.lock(); d && !d->shouldChangeTextInRange(*this, range, text))
        return false;
    m_buffer.replace(range, text);
    textChanged();
    return true;
}

void TextView::insertText(const std::string& text)
{
    if (!m_editing || text.empty())
        return;
    // Done before insertionRange is read, so the range offered to the delegate fits the buffer as
    // it then stands.
    m_buffer.unmark();
    replace(m_buffer.insertionRange(), text);
}

void TextView::setMarkedText(const std::string& text)
{
    if (!m_editing)
        return;
    m_buffer.setMarked(text);
    // Composing skips replace: the delegate is not asked beforehand, only told of the change.
    textChanged();
}

void TextView::deleteBackward()
{
    if (!m_editing)
        return;
    // A deletion inside the composed text is reported without asking the delegate; any other goes
    // through replace, and with no range nothing happens.
    if (m_buffer.deleteBackwardInMarked())
        textChanged();
    else if (auto range = m_buffer.deletionRange())
        replace(*range, {});
}

void TextView::keyReturn() { insertText("\n"); }

void TextView::touchesBegan(const std::vector<Touch>& touches)
{
    (void)touches;
    m_touchMoved = false;
}

void TextView::touchesEnded(const std::vector<Touch>& touches)
{
    if (touches.empty())
        return;
    if (bounds().contains(touches.front().location(this)) && m_editable && !isFirstResponder())
        becomeFirstResponder();
}

Size TextView::sizeThatFits(Size size) const
{
    // Without a positive width the current one is used. The height follows contentSize's formula,
    // so change both together.
    double w = size.width > 0 ? size.width : bounds().size.width;
    AttributedString shown = displayed();
    m_laidOutLength = shown.string().size();
    Size text = TextLayout::measure(shown, viewStyle(m_font, m_textColor, m_alignment), { wrapWidth(w), 0 });
    double h = std::max(text.height, m_font.lineHeight());
    return { w, h + m_inset.top + m_inset.bottom };
}

void TextView::drawRect(Canvas& canvas, const Rect& rect)
{
    double width = wrapWidth(rect.width());
    // Scrolling moves the text up: a top inset of 8 and an offset of 90 start it 82 above the
    // rect.
    Point origin { rect.x() + m_inset.left + kLinePadding, rect.y() + m_inset.top - m_offset.y };
    AttributedString text = displayed();
    // The lines above the view's bottom, with the one it cuts through.
    const TextStyle style = viewStyle(m_font, m_textColor, m_alignment);
    // Measured from the top of the text: offset 90, height 60 and inset 8 give 142 plus one line
    // height.
    const Size bound { width, std::max(m_offset.y + bounds().height() - m_inset.top, 0.0) + m_font.lineHeight() };
    TextLayout layout(text, style, bound);
    m_laidOutLength = TextFit::shownLength(text.string(), style, bound);
    if (!text.empty())
        layout.draw(canvas, origin);
    if (m_editing && isFirstResponder()) {
        Rect caret = layout.caretRect(text.string().size());
        // A caret rect without height falls back to the font's line height, so the caret stays
        // visible.
        double h = caret.height() > 0 ? caret.height() : m_font.lineHeight();
        canvas.fillRect({ origin.x + caret.x(), origin.y + caret.y(), 2, h }, caretColor());
    }
}

} // namespace ui
