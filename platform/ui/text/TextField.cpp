/*
 * A single-line text field that keeps its text in m_buffer and asks a weakly held delegate before
 * editing begins or ends and before typed text goes in. Typed text runs from insertText through
 * replace, where the delegate may refuse it, to textChanged, which tells actions and observers;
 * setText skips that path. m_editing follows the focus and decides whether keys are taken, which
 * side views show and how a long text is cut. layoutSubviews attaches or detaches the side views
 * and the clear button, and textRectForBounds works out the room they leave for drawing and for
 * the caret.
 */
#include "platform/ui/text/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/AppearanceTint.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <optional>

namespace ui {

namespace {
constexpr double kRoundedPadding = 7;

// One tint shared by all text fields. It is created on the first call, so it does not depend on
// the order in which globals are initialised.
AppearanceTint& textFieldAppearanceTint()
{
    static AppearanceTint tint;
    return tint;
}

// Counts UTF-8 code points by skipping continuation bytes, which have the bit form 10xxxxxx. "a湿"
// is the four bytes 61 E6 B9 BF; B9 and BF are skipped, so the result is 2.
size_t codePoints(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}
} // namespace

TextField::TextField(Rect frame) : Control(frame), m_font(Font::systemFontOfSize(17))
{
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

TextField::~TextField() = default;

void TextField::setAppearanceTintColor(const Color& color) { textFieldAppearanceTint().set(color); }
const Color* TextField::appearanceTintColor() { return textFieldAppearanceTint().get(); }

Color TextField::caretColor() const { return textFieldAppearanceTint().resolve(tintColor()); }

void TextField::setText(const std::string& text)
{
    // Setting the same text again does nothing, unless part of it is still marked; then the buffer
    // must be set so that the marked state does not linger.
    if (text == m_buffer.text() && !m_buffer.hasMarkedText())
        return;
    m_buffer.setText(text);
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setPlaceholder(const std::string& placeholder)
{
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(const Color& color)
{
    m_placeholderColor = color;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    // Only a clear background turns white, so a colour chosen earlier survives the change of
    // style.
    if (style == TextBorderStyle::RoundedRect && backgroundColor().isClear())
        setBackgroundColor(Color::whiteColor());
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    // Only the old view is detached here. The new one is added by layoutSubviews once its mode
    // shows it, and a null view simply leaves the side empty.
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    if (m_rightView)
        m_rightView->removeFromSuperview();
    m_rightView = std::move(view);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    m_leftViewMode = mode;
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode)
{
    m_rightViewMode = mode;
    setNeedsLayout();
}

namespace {

constexpr double kClearButtonSide = 19;

// The clear button's face: a grey disc with a white cross.
class ClearButtonFace final : public View {
public:
    explicit ClearButtonFace(Rect frame)
        : View(frame)
    {
        // With interaction off, a tap on the face goes to the button that holds it.
        setUserInteractionEnabled(false);
        setBackgroundColor(Color::clear());
    }
    std::string className() const override { return "TextFieldClearButtonFace"; }

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        Rect b = bounds();
        // The button's face is 21 by 19, so side is 15, the disc starts at (3, 2) and each arm of
        // the cross reaches 3 from the centre along both axes.
        double side = std::min(b.width(), b.height()) - 4;
        Rect disc { b.midX() - side / 2, b.midY() - side / 2, side, side };
        canvas.fillEllipse(disc, Color::white(0.7, 1));
        double arm = side * 0.2;
        canvas.drawLine({ b.midX() - arm, b.midY() - arm }, { b.midX() + arm, b.midY() + arm }, Color::whiteColor(), 1.5);
        canvas.drawLine({ b.midX() - arm, b.midY() + arm }, { b.midX() + arm, b.midY() - arm }, Color::whiteColor(), 1.5);
    }
};

} // namespace

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    setNeedsLayout();
}

View* TextField::clearButton() const
{
    // A hidden button is kept but detached, so the superview check is what tells shown from
    // hidden. The answer dates from the last layout pass.
    return m_clearButton && m_clearButton->superview() == this ? m_clearButton.get() : nullptr;
}

// The button sits against the right edge, or against the right view while that shows. In bounds of
// 260 by 28 without a right view it gets x 239, y 4.5, width 21 and height 19; in a field lower
// than 19 it shrinks to the field's height.
Rect TextField::clearButtonRectForBounds(const Rect& b) const
{
    double right = b.maxX();
    if (m_rightView && showsView(m_rightViewMode))
        right = rightViewRectForBounds(b).minX();
    double side = std::min(kClearButtonSide, b.height());
    return { right - side - 2, b.midY() - side / 2, side + 2, side };
}

void TextField::clearTapped()
{
    // The delegate, the focus change and the actions may drop the last outside owner of the field;
    // this pointer keeps it alive until the method returns.
    auto self = weak_from_this().lock();
    if (auto d = m_delegate.lock(); d && !d->textFieldShouldClear(*this))
        return;
    if (!isFirstResponder())
        becomeFirstResponder();
    // An already empty field still takes the focus but reports no change.
    if (!hasText())
        return;
    // The buffer is emptied directly, so the delegate is asked textFieldShouldClear but not
    // shouldChangeCharactersInRange.
    m_buffer.setText({});
    textChanged();
}

bool TextField::showsView(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return m_editing;
    case TextFieldViewMode::UnlessEditing: return !m_editing;
    default: return false;
    }
}

bool TextField::canBecomeFirstResponder() const
{
    if (!isEnabled())
        return false;
    // A field that already has the focus answers yes without asking, so the delegate does not hear
    // a second textFieldShouldBeginEditing.
    if (isFirstResponder())
        return true;
    auto d = m_delegate.lock();
    return !d || d->textFieldShouldBeginEditing(const_cast<TextField&>(*this));
}

bool TextField::canResignFirstResponder()
{
    auto d = m_delegate.lock();
    return !d || d->textFieldShouldEndEditing(*this);
}

bool TextField::endEditing(bool force)
{
    // Without the focus there is nothing to end, which counts as success.
    if (!isFirstResponder())
        return true;
    if (force) {
        auto keep = m_delegate;
        m_delegate.reset(); // a forced end asks nobody
        bool done = resignFirstResponder();
        m_delegate = keep;
        return done;
    }
    return resignFirstResponder();
}

void TextField::didBecomeFirstResponder()
{
    auto self = weak_from_this().lock();
    // Set before anyone is told, because the methods that take input ignore calls while m_editing
    // is false and a listener may call them.
    m_editing = true;
    // Clearing on begin happens before the delegate hears of it and does not go through
    // textChanged, so no EditingChanged is sent.
    if (m_clearsOnBegin && hasText())
        m_buffer.setText({});
    if (auto d = m_delegate.lock())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    platform::NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
    // The keyboard hears last, so whatever the delegate, actions or observers changed on the field
    // is already in place.
    Keyboard::shared().inputDidBegin(*this);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::didMoveToWindow()
{
    Control::didMoveToWindow();
    Keyboard::shared().inputDidMoveToWindow(*this);
}

void TextField::didResignFirstResponder()
{
    auto self = weak_from_this().lock();
    m_editing = false;
    // Marked text is committed before the delegate is told, so textFieldDidEndEditing finds the
    // finished text.
    m_buffer.commitMarked();
    if (auto d = m_delegate.lock())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    platform::NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
    Keyboard::shared().inputDidEnd(*this);
    setNeedsLayout();
    setNeedsDisplay();
}

// Callers change m_buffer first, so listeners read the new text. Actions run before observers of
// the notification.
void TextField::textChanged()
{
    setNeedsDisplay();
    setNeedsLayout();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    platform::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

// The gate for typed and deleted text: if the delegate refuses, the buffer stays as it was, nobody
// is told of a change and the result is false.
bool TextField::replace(Range range, const std::string& text)
{
    auto self = weak_from_this().lock();
    if (auto d = m_delegate.lock(); d && !d->shouldChangeCharactersInRange(*this, range, text))
        return false;
    m_buffer.replace(range, text);
    textChanged();
    return true;
}

void TextField::insertText(const std::string& text)
{
    if (!m_editing || text.empty())
        return;
    // A lone line break stands for the return key and is not inserted.
    if (text == "\n") {
        keyReturn();
        return;
    }
    // Unmarking comes first so that insertionRange is worked out on a buffer without marked text.
    m_buffer.unmark();
    replace(m_buffer.insertionRange(), text);
}

void TextField::setMarkedText(const std::string& text)
{
    if (!m_editing)
        return;
    // Marked text goes in without asking the delegate, yet each step is reported, so listeners
    // also hear of input that is not yet committed.
    m_buffer.setMarked(text);
    textChanged();
}

void TextField::deleteBackward()
{
    if (!m_editing)
        return;
    // Inside marked text the buffer deletes by itself and the delegate is not asked. Otherwise the
    // range goes through replace, where it can be refused. With nothing to delete there is no
    // range and nothing is reported.
    if (m_buffer.deleteBackwardInMarked())
        textChanged();
    else if (auto range = m_buffer.deletionRange())
        replace(*range, {});
}

void TextField::keyReturn()
{
    if (!m_editing)
        return;
    auto self = weak_from_this().lock();
    auto d = m_delegate.lock();
    bool shouldReturn = !d || d->textFieldShouldReturn(*this);
    if (!shouldReturn)
        return;
    // Counted before sending, since an action may add or remove actions while it runs. Only a
    // field with such an action gives up its focus on return; without one it keeps it.
    bool ends = actionCount(ControlEvent::EditingDidEndOnExit) > 0;
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    if (ends)
        resignFirstResponder();
}

void TextField::touchesEnded(const std::vector<Touch>& touches)
{
    // Worked out before Control::touchesEnded, whose actions may move or resize the field. A touch
    // lifted outside the field does not focus it.
    bool inside = !touches.empty() && bounds().contains(touches.front().location(this));
    Control::touchesEnded(touches);
    if (inside && isEnabled() && !isFirstResponder())
        becomeFirstResponder();
}

Rect TextField::leftViewRectForBounds(const Rect& b) const
{
    if (!m_leftView)
        return {};
    // The view keeps its own size and is only centred vertically: the search bar's 22 by 22
    // magnifier lands at y 3 in a field 28 high.
    Size s = m_leftView->bounds().size;
    return { b.minX(), b.midY() - s.height / 2, s.width, s.height };
}

Rect TextField::rightViewRectForBounds(const Rect& b) const
{
    if (!m_rightView)
        return {};
    Size s = m_rightView->bounds().size;
    return { b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height };
}

// Starts from the border's padding, and each view that shows can only narrow the room further. In
// a borderless field 260 wide with a 22 wide left view and the clear button shown, the text runs
// from 22 to 239, a width of 217. Views that meet or overlap give width 0, not a negative one.
Rect TextField::textRectForBounds(const Rect& b) const
{
    double pad = 0;
    if (m_borderStyle == TextBorderStyle::RoundedRect || m_borderStyle == TextBorderStyle::Bezel)
        pad = kRoundedPadding;
    else if (m_borderStyle == TextBorderStyle::Line)
        pad = 2;
    double x0 = b.minX() + pad, x1 = b.maxX() - pad;
    if (m_leftView && showsView(m_leftViewMode))
        x0 = std::max(x0, leftViewRectForBounds(b).maxX());
    if (m_rightView && showsView(m_rightViewMode))
        x1 = std::min(x1, rightViewRectForBounds(b).minX());
    if (showsClearButton())
        x1 = std::min(x1, clearButtonRectForBounds(b).minX());
    return { x0, b.y(), std::max(0.0, x1 - x0), b.height() };
}

void TextField::layoutSubviews()
{
    Rect b = bounds();
    if (m_leftView) {
        if (showsView(m_leftViewMode)) {
            // Layout runs many times, so a view is added only when it is not here yet, while its
            // frame is set on each pass.
            if (m_leftView->superview() != this)
                addSubview(m_leftView);
            m_leftView->setFrame(leftViewRectForBounds(b));
        } else {
            m_leftView->removeFromSuperview();
        }
    }
    if (m_rightView) {
        if (showsView(m_rightViewMode)) {
            if (m_rightView->superview() != this)
                addSubview(m_rightView);
            m_rightView->setFrame(rightViewRectForBounds(b));
        } else {
            m_rightView->removeFromSuperview();
        }
    }
    if (showsClearButton()) {
        // Made the first time it has to show, then kept and reused across hiding and showing.
        if (!m_clearButton) {
            auto button = View::make<Button>(Rect {});
            // The field owns the button and the button owns the action, so a strong pointer here
            // would form a cycle and neither would be freed.
            std::weak_ptr<View> weak = weak_from_this();
            button->addAction([weak](Control&) {
                if (auto field = std::static_pointer_cast<TextField>(weak.lock()))
                    field->clearTapped();
            }, ControlEvent::TouchUpInside);
            button->addSubview(View::make<ClearButtonFace>(Rect { 0, 0, kClearButtonSide + 2, kClearButtonSide }));
            m_clearButton = button;
        }
        if (m_clearButton->superview() != this)
            addSubview(m_clearButton);
        m_clearButton->setFrame(clearButtonRectForBounds(b));
    } else if (m_clearButton) {
        m_clearButton->removeFromSuperview();
    }
}

std::string TextField::displayText() const
{
    if (!m_secure)
        return m_buffer.text();
    // One dot per code point, not per byte: a committed "a湿" shows two dots. The marked part must
    // stay last, because drawRect finds it by counting back from the end.
    std::string out;
    for (size_t i = 0, n = codePoints(m_buffer.committed()); i < n; ++i)
        out += "\u25CF";
    return out + m_buffer.marked();
}

namespace {
// Measuring, the caret and drawing all start from this style, so the widths they work with agree.
TextStyle fieldStyle(const Font& font, const Color& color, TextAlignment alignment)
{
    TextStyle style;
    style.font = font;
    style.color = color;
    style.alignment = alignment;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::ByClipping;
    return style;
}
} // namespace

Rect TextField::caretRect() const
{
    if (!m_editing)
        return {};
    Rect r = textRectForBounds(bounds());
    TextStyle style = fieldStyle(m_font, m_textColor, m_alignment);
    double width = TextLayout::measure(displayText(), style, { 0, 0 }).width;
    double h = m_font.lineHeight();
    // With a text area from 22 to 239 and text 50 wide, the caret stands at 72 when aligned left
    // and at 155.5 when centred.
    double x = r.minX() + std::min(width, r.width());
    if (m_alignment == TextAlignment::Center)
        x = r.midX() + std::min(width, r.width()) / 2;
    else if (m_alignment == TextAlignment::Right)
        x = r.maxX();
    return { x, r.midY() - h / 2, 2, h };
}

void TextField::drawRect(Canvas& canvas, const Rect& rect)
{
    switch (m_borderStyle) {
    case TextBorderStyle::RoundedRect: canvas.strokeRoundedRect(rect, 5, Color::white(0.8, 1), 1); break;
    case TextBorderStyle::Line: canvas.strokeRect(rect, Color::black(), 1); break;
    case TextBorderStyle::Bezel: canvas.strokeRect(rect, Color::gray(), 1); break;
    case TextBorderStyle::None: break;
    }
    Rect r = textRectForBounds(rect);
    // With no room between the side views only the border is drawn: no text, placeholder or caret.
    if (r.isEmpty())
        return;
    Canvas::State state(canvas);
    // Set after the border, which lies outside this area. Without the clip, a long text shifted
    // left while editing would run over the left view.
    canvas.clipToRect(r);
    std::string shown = displayText();
    if (shown.empty()) {
        if (!m_placeholder.empty()) {
            // A placeholder longer than the field ends in "…", as a field
            // at rest does with its text.
            TextStyle style = fieldStyle(m_font, m_placeholderColor, m_alignment);
            style.lineBreakMode = LineBreakMode::ByTruncatingTail;
            // While the caret blinks at the start, the placeholder stands
            // just after it rather than under it.
            double indent = (m_editing && isFirstResponder()) ? caretRect().width() + 1 : 0;
            // The caret is 2 wide, so indent is 3 while it shows. The layout loses the same width,
            // so that the cut still falls at the field's edge.
            TextLayout layout(m_placeholder, style, { std::max(r.width() - indent, 0.0), 0 });
            layout.draw(canvas, { r.x() + indent, r.midY() - layout.size().height / 2 });
        }
    } else {
        AttributedString text(shown);
        if (auto marked = m_buffer.markedRange()) {
            // Counted from the shown string, since dots can differ in length from the text they
            // replace: an emoji of two UTF-16 units becomes one dot of one unit, and the buffer's
            // own offset would then miss.
            size_t committedUnits = AttributedString::utf16Length(shown) - marked->length;
            TextAttributes underline;
            underline.underline = true;
            text.addAttributes(underline, { committedUnits, marked->length });
        }
        TextStyle style = fieldStyle(m_font, m_textColor, m_alignment);
        // The full width on one line decides the shift: text 300 wide in a field of 217 is drawn
        // 83 further left while editing, so its last 217 are seen.
        double natural = TextLayout::measure(text, style, { 0, 0 }).width;
        // While editing, a text wider than the field shows its end; at rest
        // it shows its beginning and ends in "…".
        double shift = (m_editing && natural > r.width()) ? natural - r.width() : 0;
        if (!m_editing)
            style.lineBreakMode = LineBreakMode::ByTruncatingTail;
        // A shifted text is laid out with width 0 for no limit; the field's width would cut off
        // the very end that the shift brings into view.
        TextLayout layout(text, style, { shift > 0 ? 0 : r.width(), 0 });
        layout.draw(canvas, { r.x() - shift, r.midY() - layout.size().height / 2 });
    }
    if (m_editing && isFirstResponder()) {
        Rect caret = caretRect();
        canvas.fillRect(caret, caretColor());
    }
}

// Takes the wider of text and placeholder, so the result does not drop below the placeholder's
// width as the user types. Text 50 wide and a placeholder 80 wide give 94 with a rounded border.
// The offered size is ignored, and side views and the clear button are not counted.
Size TextField::sizeThatFits(Size size) const
{
    TextStyle style = fieldStyle(m_font, m_textColor, m_alignment);
    double w = std::max(TextLayout::measure(displayText(), style, { 0, 0 }).width, TextLayout::measure(m_placeholder, style, { 0, 0 }).width);
    double pad = m_borderStyle == TextBorderStyle::None ? 0 : 2 * kRoundedPadding;
    double h = m_font.lineHeight() + (m_borderStyle == TextBorderStyle::None ? 0 : 10);
    (void)size;
    return { w + pad, h };
}

} // namespace ui
