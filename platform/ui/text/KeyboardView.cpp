/*
 * Lays out, draws and operates an on-screen keyboard without a subview per key. layoutKeys turns
 * the width, keyboard type, shift and page into a list of keys with frames, and both hit testing
 * and drawing read that list. A touch marks the key under it as pressed, and lifting the finger
 * passes the key there to press, which edits the first responder or changes shift or page. The
 * pressed key is kept as an index into the list, so each new layout must clear it.
 */
#include "platform/ui/text/KeyboardView.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextView.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ui {

namespace {

// The return key's caption for the input being typed into, as the phone's
// Chinese keyboard names it; "换行" for the default kind or no input.
std::string returnKeyCaption()
{
    // Asked for at each drawing of the return key, so the caption follows whichever input has the
    // focus at that moment. Both casts yield null when there is no input, which leaves the type
    // empty.
    auto input = View::currentFirstResponder();
    std::optional<ReturnKeyType> type;
    if (auto* field = dynamic_cast<TextField*>(input.get()))
        type = field->returnKeyType();
    else if (auto* view = dynamic_cast<TextView*>(input.get()))
        type = view->returnKeyType();
    switch (type.value_or(ReturnKeyType::Default)) {
    case ReturnKeyType::Search:
    case ReturnKeyType::Google:
    case ReturnKeyType::Yahoo:
        return "搜索";
    case ReturnKeyType::Send:
        return "发送";
    case ReturnKeyType::Done:
        return "完成";
    case ReturnKeyType::Go:
        return "前往";
    case ReturnKeyType::Next:
        return "下一项";
    case ReturnKeyType::Join:
        return "加入";
    case ReturnKeyType::Route:
        return "路线";
    case ReturnKeyType::EmergencyCall:
        return "紧急";
    case ReturnKeyType::Default:
        break;
    }
    return "换行";
}

// The phone's keyboard in points: rows 54 apart, keys 42 high with a 6-point
// gap, 3 points from the sides.
constexpr double kRowPitch = 54;
// With the 54-point pitch this leaves 12 points between rows. The tops fall at 6, 60, 114 and 168,
// and the last row ends at 210.
constexpr double kKeyHeight = 42;
constexpr double kRowTop = 6;
constexpr double kGap = 6;
constexpr double kSide = 3;
constexpr double kRadius = 5;

// Must stay lower-case ASCII, because letters() capitalises by arithmetic on the character code.
const std::array<const char*, 3> kLetterRows = { "qwertyuiop", "asdfghjkl", "zxcvbnm" };
const std::array<std::vector<std::string>, 3> kSymbolRows = {
    std::vector<std::string> { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" },
    std::vector<std::string> { "-", "/", ":", ";", "(", ")", "¥", "@", "“", "”" },
    std::vector<std::string> { "。", "，", "、", "？", "！", "." },
};

Color keyboardColor() { return Color::rgb(209, 213, 219); }
Color keyColor() { return Color::whiteColor(); }
Color functionKeyColor() { return Color::rgb(172, 179, 190); }
// Pressing swaps the two looks: a character key takes the grey of the function keys, and a
// function key takes white.
Color pressedColor() { return Color::rgb(172, 179, 190); }
Color pressedFunctionKeyColor() { return Color::whiteColor(); }
Color shadowColor() { return Color::rgb(136, 138, 142); }
Color glyphColor() { return Color::black(); }

std::vector<std::string> letters(const char* row, bool upper)
{
    std::vector<std::string> out;
    // Yields one single-character string per letter; for upper case 'q' is moved by the distance
    // from 'a' to 'A' and becomes 'Q'.
    for (const char* c = row; *c; ++c)
        out.emplace_back(1, upper ? char(*c - 'a' + 'A') : *c);
    return out;
}

void drawCentred(Canvas& canvas, const std::string& text, const Font& font, const Rect& r)
{
    TextStyle style;
    style.font = font;
    style.color = glyphColor();
    style.numberOfLines = 1;
    TextLayout layout(text, style, { 0, 0 });
    // The measured size centres the text in both directions; a text larger than the rectangle
    // spills over equally on opposite sides.
    Size s = layout.size();
    layout.draw(canvas, { r.midX() - s.width / 2, r.midY() - s.height / 2 });
}

} // namespace

KeyboardView::KeyboardView(Rect frame)
    : View(frame)
{
    setBackgroundColor(keyboardColor());
    setUserInteractionEnabled(true);
    // The touch handlers look at the first touch alone, and m_pressed can hold just one key.
    setMultipleTouchEnabled(false);
    layoutKeys();
}

void KeyboardView::layoutSubviews()
{
    View::layoutSubviews();
    // Key frames depend on the width but not on the height. Skipping the work for an unchanged
    // width also keeps a pressed key marked, since layoutKeys clears the mark.
    if (bounds().width() != m_laidOutWidth)
        layoutKeys();
}

KeyboardType KeyboardView::keyboardTypeOf(const View* input)
{
    // A null input fails both casts and so gets the default type.
    if (auto* field = dynamic_cast<const TextField*>(input))
        return field->keyboardType();
    if (auto* view = dynamic_cast<const TextView*>(input))
        return view->keyboardType();
    return KeyboardType::Default;
}

void KeyboardView::setKeyboardType(KeyboardType type)
{
    // Returning early keeps the shift and the page when the next input asks for the same type; a
    // real change starts again on unshifted letters.
    if (type == m_type)
        return;
    m_type = type;
    m_shifted = false;
    m_symbols = false;
    layoutKeys();
}

void KeyboardView::layoutNumberPad()
{
    const double width = bounds().width();
    // Three columns share what the side margins and two gaps leave: at a width of 375 that is (375
    // - 6 - 12) / 3 = 119.
    const double keyWidth = (width - 2 * kSide - 2 * kGap) / 3;
    auto frameAt = [&](int row, int column) {
        return Rect { kSide + column * (keyWidth + kGap), kRowTop + kRowPitch * row, keyWidth, kKeyHeight };
    };
    // Digits fill the grid row by row: 6 gives 5 / 3 = row 1 and 5 % 3 = column 2.
    for (int digit = 1; digit <= 9; ++digit)
        m_keys.push_back({ KeyKind::Character, std::to_string(digit), frameAt((digit - 1) / 3, (digit - 1) % 3) });
    // The other pad leaves this slot empty; 0 and delete keep their columns because each frame is
    // computed from its own position.
    if (m_type == KeyboardType::PhonePad)
        m_keys.push_back({ KeyKind::Character, "+", frameAt(3, 0) });
    m_keys.push_back({ KeyKind::Character, "0", frameAt(3, 1) });
    m_keys.push_back({ KeyKind::Delete, "⌫", frameAt(3, 2) });
}

void KeyboardView::layoutKeys()
{
    // layoutNumberPad and addRow only append, so the list has to be emptied first.
    m_keys.clear();
    const double width = bounds().width();
    m_laidOutWidth = width;
    if (isNumberPad()) {
        layoutNumberPad();
        m_pressed.reset();
        setNeedsDisplay();
        return;
    }
    // Sized so that ten keys, nine gaps and both margins fill the width: at 375 a key is 31.5
    // wide. The shorter letter rows reuse this width and are centred.
    const double keyWidth = (width - 2 * kSide - 9 * kGap) / 10;
    auto rowTop = [](int row) { return kRowTop + kRowPitch * row; };
    // A row of character keys of one width, centred.
    auto addRow = [&](const std::vector<std::string>& texts, int row, double each, double left, double right) {
        // A row needs at least one text, since size() - 1 is unsigned and would wrap for an empty
        // one. Nine keys of 31.5 total 331.5, so at a width of 375 the row starts at 21.75.
        double total = double(texts.size()) * each + double(texts.size() - 1) * kGap;
        double x = left + (right - left - total) / 2;
        for (const auto& text : texts) {
            m_keys.push_back({ KeyKind::Character, text, { x, rowTop(row), each, kKeyHeight } });
            x += each + kGap;
        }
    };
    const double functionWidth = kKeyHeight;
    if (m_symbols) {
        addRow(kSymbolRows[0], 0, keyWidth, 0, width);
        addRow(kSymbolRows[1], 1, keyWidth, 0, width);
        double left = kSide + functionWidth + kGap, right = width - kSide - functionWidth - kGap;
        // The 5 and 6 match the six entries of the last symbol row. Taking 4 off each key leaves
        // 12 more points at either end: at 375 the space runs from 51 to 324, the keys are 36.5
        // wide and the row starts at 63.
        double each = (right - left - 5 * kGap) / 6 - 4;
        addRow(kSymbolRows[2], 2, each, left, right);
    } else {
        addRow(letters(kLetterRows[0], m_shifted), 0, keyWidth, 0, width);
        addRow(letters(kLetterRows[1], m_shifted), 1, keyWidth, 0, width);
        addRow(letters(kLetterRows[2], m_shifted), 2, keyWidth, 0, width);
        m_keys.push_back({ KeyKind::Shift, "⇧", { kSide, rowTop(2), functionWidth, kKeyHeight } });
    }
    m_keys.push_back({ KeyKind::Delete, "⌫", { width - kSide - functionWidth, rowTop(2), functionWidth, kKeyHeight } });
    const double pageWidth = 2 * keyWidth + kGap, returnWidth = 2.5 * keyWidth + kGap;
    m_keys.push_back({ KeyKind::Page, m_symbols ? "ABC" : "123", { kSide, rowTop(3), pageWidth, kKeyHeight } });
    // The space bar takes what the page and return keys leave: at 375 it runs from 78 to 281.25.
    const double spaceLeft = kSide + pageWidth + kGap, spaceRight = width - kSide - returnWidth - kGap;
    m_keys.push_back({ KeyKind::Space, "空格", { spaceLeft, rowTop(3), spaceRight - spaceLeft, kKeyHeight } });
    // This text serves as the key's fixed name; drawKey paints returnKeyCaption() instead.
    m_keys.push_back({ KeyKind::Return, "换行", { width - kSide - returnWidth, rowTop(3), returnWidth, kKeyHeight } });
    // The old index may now point at a different key, or past the end.
    m_pressed.reset();
    setNeedsDisplay();
}

std::optional<size_t> KeyboardView::keyIndexAt(Point point) const
{
    // A point in a gap goes to the nearest key of its row, as on the phone.
    std::optional<size_t> best;
    // Only keys strictly closer than one gap qualify. The middle of the 12-point space between
    // rows is 6 from both and hits nothing, while halfway between two neighbours the earlier key
    // wins because ties do not replace it.
    double bestDistance = kGap;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const Rect& f = m_keys[i].frame;
        if (f.contains(point))
            return i;
        double dx = std::max({ f.minX() - point.x, 0.0, point.x - f.maxX() });
        double dy = std::max({ f.minY() - point.y, 0.0, point.y - f.maxY() });
        // The larger of the two axis distances counts, not the diagonal.
        double d = std::max(dx, dy);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

std::optional<KeyboardView::Key> KeyboardView::keyAt(Point point) const
{
    auto index = keyIndexAt(point);
    // Hands out a copy, which stays usable after the keys are laid out again.
    return index ? std::optional(m_keys[*index]) : std::nullopt;
}

void KeyboardView::press(const Key& key)
{
    // Without a first responder the typing keys insert nothing, but shift and page still change
    // the keyboard.
    auto input = View::currentFirstResponder();
    switch (key.kind) {
    case KeyKind::Character:
        if (input)
            input->insertText(key.text);
        // Shift lasts for one character. The text goes in before the layout, because `key` may
        // refer into the list that layoutKeys empties.
        if (m_shifted) {
            m_shifted = false;
            layoutKeys();
        }
        break;
    case KeyKind::Space:
        if (input)
            input->insertText(" ");
        break;
    case KeyKind::Delete:
        if (input)
            input->deleteBackward();
        break;
    case KeyKind::Return:
        if (input)
            input->keyReturn();
        break;
    case KeyKind::Shift:
        m_shifted = !m_shifted;
        layoutKeys();
        break;
    case KeyKind::Page:
        m_symbols = !m_symbols;
        // Dropping the shift here means that coming back from the symbols shows lower-case
        // letters.
        m_shifted = false;
        layoutKeys();
        break;
    }
}

// ---- touches: a key is pressed while the finger is on it, typed on lift ----

void KeyboardView::touchesBegan(const std::vector<Touch>& touches)
{
    if (touches.empty())
        return;
    m_pressed = keyIndexAt(touches.front().location(this));
    setNeedsDisplay();
}

void KeyboardView::touchesMoved(const std::vector<Touch>& touches)
{
    if (touches.empty())
        return;
    auto now = keyIndexAt(touches.front().location(this));
    // Redraws only when the finger reaches another key or leaves them all; sliding off removes the
    // highlight.
    if (now != m_pressed) {
        m_pressed = now;
        setNeedsDisplay();
    }
}

void KeyboardView::touchesEnded(const std::vector<Touch>& touches)
{
    if (touches.empty())
        return;
    // The key under the lifted finger counts, not the one first touched, so sliding before lifting
    // changes what is typed and lifting away from the keys types nothing.
    auto index = keyIndexAt(touches.front().location(this));
    m_pressed.reset();
    setNeedsDisplay();
    if (index && *index < m_keys.size()) {
        Key key = m_keys[*index]; // pressing may lay the keys out again
        press(key);
    }
}

void KeyboardView::touchesCancelled(const std::vector<Touch>&)
{
    // Clears the highlight without typing.
    m_pressed.reset();
    setNeedsDisplay();
}

// ---- drawing ----

void KeyboardView::drawKey(Canvas& canvas, const Key& key, bool pressed) const
{
    const Rect& f = key.frame;
    bool function = key.kind != KeyKind::Character && key.kind != KeyKind::Space;
    if (key.kind == KeyKind::Shift && m_shifted)
        function = false; // a shift that is on shows white
    Color fill = function ? (pressed ? pressedFunctionKeyColor() : functionKeyColor()) : (pressed ? pressedColor() : keyColor());
    // The shadow goes first, one point lower, so the key painted over it leaves just a thin rim at
    // the bottom.
    canvas.fillRoundedRect({ f.x(), f.y() + 1, f.width(), f.height() }, kRadius, shadowColor());
    canvas.fillRoundedRect(f, kRadius, fill);

    const double cx = f.midX(), cy = f.midY();
    switch (key.kind) {
    case KeyKind::Character:
        drawCentred(canvas, key.text, Font::systemFontOfSize(22), { f.x(), f.y() - 1, f.width(), f.height() });
        break;
    case KeyKind::Space:
    case KeyKind::Page:
        drawCentred(canvas, key.text, Font::systemFontOfSize(16), f);
        break;
    case KeyKind::Return:
        drawCentred(canvas, returnKeyCaption(), Font::systemFontOfSize(16), f);
        break;
    case KeyKind::Shift: {
        // An upward arrow: a triangle head on a short stem.
        std::vector<Point> arrow = { { cx, cy - 9 }, { cx + 9, cy + 1 }, { cx + 4, cy + 1 }, { cx + 4, cy + 8 },
            { cx - 4, cy + 8 }, { cx - 4, cy + 1 }, { cx - 9, cy + 1 } };
        canvas.fillPath(arrow, glyphColor());
        break;
    }
    case KeyKind::Delete: {
        // A key cap pointing left with a cross in it.
        std::vector<Point> cap = { { cx - 11, cy }, { cx - 5, cy - 7 }, { cx + 11, cy - 7 }, { cx + 11, cy + 7 }, { cx - 5, cy + 7 } };
        canvas.fillPath(cap, glyphColor());
        // The cross uses the key's own fill colour, so it looks cut out of the cap whether the key
        // is pressed or not. It sits right of the centre because the cap's point takes up the left
        // side.
        canvas.drawLine({ cx - 1, cy - 3.5 }, { cx + 6, cy + 3.5 }, fill, 1.6);
        canvas.drawLine({ cx + 6, cy - 3.5 }, { cx - 1, cy + 3.5 }, fill, 1.6);
        break;
    }
    }
}

void KeyboardView::drawRect(Canvas& canvas, const Rect&)
{
    // An empty m_pressed equals no index, so nothing is highlighted while no key is held.
    for (size_t i = 0; i < m_keys.size(); ++i)
        drawKey(canvas, m_keys[i], m_pressed == i);
}

} // namespace ui
