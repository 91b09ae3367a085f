#pragma once
// ui::TextField: one line of editable text, as the platform's text field.
// A tap makes it first responder (the keyboard shows); typed text comes from
// the window shell through insertText()/deleteBackward()/keyReturn(), and
// input-method composition through setMarkedText(). Each edit is offered to
// the delegate's shouldChangeCharactersInRange first; an accepted edit sends
// EditingChanged and posts "UITextFieldTextDidChangeNotification".
//
// Differences from the platform: the caret stays at the end of the text
// (there is no selection to move); the caret does not blink.
#include "platform/ui/controls/Control.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextInputBuffer.h"
#include "platform/ui/text/TextInputTypes.h"
#include "platform/ui/text/TextTypes.h"

#include <memory>
#include <string>

namespace ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { (void)field; return true; }
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    virtual bool textFieldShouldEndEditing(TextField& field) { (void)field; return true; }
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    // `range` in UTF-16 units of the text before the change.
    virtual bool shouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement)
    {
        (void)field, (void)range, (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { (void)field; return true; }
    virtual bool textFieldShouldReturn(TextField& field) { (void)field; return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextField : public Control {
public:
    static constexpr const char* kTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

    explicit TextField(Rect frame = {});
    ~TextField() override;

    // The text including marked text; setting it ends any composition and
    // asks no delegate.
    std::string text() const { return m_buffer.text(); }
    void setText(const std::string& text);
    bool hasText() const { return !m_buffer.text().empty(); }
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    const Color& placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const Color& color);

    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    bool clearsOnBeginEditing() const { return m_clearsOnBegin; }
    void setClearsOnBeginEditing(bool v) { m_clearsOnBegin = v; }

    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(TextFieldViewMode mode);
    // The clear button: a grey circle with a cross at the right edge, shown
    // while the mode says so and the field holds text. A tap asks the
    // delegate's textFieldShouldClear; when it agrees the text empties as an
    // edit does (EditingChanged and the change notification) and the field
    // keeps or takes the focus.
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    // The button while it shows, else null (a tap through the window
    // reaches it there).
    View* clearButton() const;
    // A view shown above the keyboard while editing (kept for the owner).
    const std::shared_ptr<View>& inputAccessoryView() const { return m_accessory; }
    void setInputAccessoryView(std::shared_ptr<View> view) { m_accessory = std::move(view); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }

    // The caret colour of every text field that has no tint of its own
    // (the app sets it once at start-up, as the platform's appearance does).
    static void setAppearanceTintColor(const Color& color);
    static const Color* appearanceTintColor();
    Color caretColor() const;

    bool isEditing() const { return m_editing; }
    // Ends editing of this field (or of the first responder inside `view`).
    bool endEditing(bool force);

    // Input-method composition.
    std::string markedText() const { return m_buffer.marked(); }
    std::optional<Range> markedTextRange() const { return m_buffer.markedRange(); }
    Range selectedRange() const { return m_buffer.selectedRange(); }

    // Where the text and the placeholder are drawn.
    Rect textRectForBounds(const Rect& bounds) const;
    Rect leftViewRectForBounds(const Rect& bounds) const;
    Rect rightViewRectForBounds(const Rect& bounds) const;
    Rect clearButtonRectForBounds(const Rect& bounds) const;
    // The caret in the field's coordinates (zero size when not editing).
    Rect caretRect() const;
    // What is drawn for the text (bullets for secure entry).
    std::string displayText() const;

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() override;
    void insertText(const std::string& text) override;
    void setMarkedText(const std::string& text) override;
    void deleteBackward() override;
    void keyReturn() override;

    void touchesEnded(const std::vector<Touch>& touches) override;
    Size sizeThatFits(Size size) const override;
    std::string className() const override { return "TextField"; }

protected:
    void layoutSubviews() override;
    void drawRect(Canvas& canvas, const Rect& rect) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void didMoveToWindow() override;

private:
    bool replace(Range range, const std::string& text);
    void textChanged();
    bool showsView(TextFieldViewMode mode) const;
    bool showsClearButton() const { return hasText() && showsView(m_clearButtonMode); }
    void clearTapped();

    TextInputBuffer m_buffer;
    std::string m_placeholder;
    Color m_placeholderColor = Color::white(0.7, 1);
    Font m_font;
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Natural;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    bool m_secure = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    bool m_clearsOnBegin = false;
    std::shared_ptr<View> m_leftView, m_rightView, m_accessory;
    TextFieldViewMode m_leftViewMode = TextFieldViewMode::Never;
    TextFieldViewMode m_rightViewMode = TextFieldViewMode::Never;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    std::shared_ptr<View> m_clearButton; // made on first show
    std::weak_ptr<TextFieldDelegate> m_delegate;
    bool m_editing = false;
};

} // namespace ui
