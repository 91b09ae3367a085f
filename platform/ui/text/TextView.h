#pragma once
// ui::TextView: editable (or read-only) text of many lines, as the
// platform's text view. Text is wrapped at the width less the container
// insets (8 points top and bottom) and a line padding of 5 points each side;
// when the text is taller than the view, the view scrolls to keep the end
// (and the caret) in sight while editing.
//
// Drawing lays out only the lines down to the bottom of the view at its
// offset (a text view given a text of tens of thousands of characters, a
// web page's textarea, shows a few lines of it); a view not scrolled asks
// for no measuring of the rest.
//
// Edits arrive as in TextField: each one is offered to the delegate's
// shouldChangeTextInRange, an accepted one calls textViewDidChange and posts
// "UITextViewTextDidChangeNotification". The return key types a line break.
//
// Differences from the platform: not a scroll view subclass (it has a
// content offset of its own); the caret stays at the end.
#include "platform/ui/core/View.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextInputBuffer.h"
#include "platform/ui/text/TextInputTypes.h"
#include "platform/ui/text/TextTypes.h"

#include <memory>
#include <optional>

namespace ui {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& view) { (void)view; return true; }
    virtual void textViewDidBeginEditing(TextView& view) { (void)view; }
    virtual bool textViewShouldEndEditing(TextView& view) { (void)view; return true; }
    virtual void textViewDidEndEditing(TextView& view) { (void)view; }
    // `range` in UTF-16 units of the text before the change.
    virtual bool shouldChangeTextInRange(TextView& view, Range range, const std::string& replacement)
    {
        (void)view, (void)range, (void)replacement;
        return true;
    }
    virtual void textViewDidChange(TextView& view) { (void)view; }
};

class TextView : public View {
public:
    static constexpr const char* kTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";

    explicit TextView(Rect frame = {});
    ~TextView() override;

    std::string text() const { return m_buffer.text(); }
    void setText(const std::string& text);
    bool hasText() const { return !m_buffer.text().empty(); }
    // Shown instead of the plain text when set (read-only use).
    const std::optional<AttributedString>& attributedText() const { return m_attributed; }
    void setAttributedText(const AttributedString& text);

    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    const EdgeInsets& textContainerInset() const { return m_inset; }
    void setTextContainerInset(const EdgeInsets& inset);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    const std::shared_ptr<View>& inputAccessoryView() const { return m_accessory; }
    void setInputAccessoryView(std::shared_ptr<View> view) { m_accessory = std::move(view); }

    std::shared_ptr<TextViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { m_delegate = std::move(delegate); }

    static void setAppearanceTintColor(const Color& color);
    Color caretColor() const;

    bool isEditing() const { return m_editing; }
    std::string markedText() const { return m_buffer.marked(); }
    std::optional<Range> markedTextRange() const { return m_buffer.markedRange(); }
    Range selectedRange() const { return m_buffer.selectedRange(); }

    // The text's size with the insets, and the scrolled offset.
    Size contentSize() const;
    Point contentOffset() const { return m_offset; }
    void setContentOffset(Point offset);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // Scrolls so that the end of the text is visible.
    void scrollToEnd();
    // The bytes of the text its last layout (a drawing or a measuring)
    // took in.
    size_t laidOutLength() const { return m_laidOutLength; }

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() override;
    void insertText(const std::string& text) override;
    void setMarkedText(const std::string& text) override;
    void deleteBackward() override;
    void keyReturn() override;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    Size sizeThatFits(Size size) const override;
    std::string className() const override { return "TextView"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void didMoveToWindow() override;
    void boundsDidChange(const Rect& old) override;

private:
    bool replace(Range range, const std::string& text);
    void textChanged();
    AttributedString displayed() const;
    double wrapWidth(double width) const;

    TextInputBuffer m_buffer;
    std::optional<AttributedString> m_attributed;
    Font m_font;
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Natural;
    EdgeInsets m_inset { 8, 0, 8, 0 };
    bool m_editable = true;
    bool m_selectable = true;
    bool m_scrollEnabled = true;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    std::shared_ptr<View> m_accessory;
    std::weak_ptr<TextViewDelegate> m_delegate;
    bool m_editing = false;
    bool m_touchMoved = false;
    Point m_offset;
    mutable size_t m_laidOutLength = 0;
};

} // namespace ui
