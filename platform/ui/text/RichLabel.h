#pragma once
// ui::RichLabel: the base of labels that lay out attributed text with inline
// pictures (the rich-text label the platform's apps build on its text
// system). It keeps the text its owner gave, builds from it the text it
// lays out (the owner's fonts and colours over the label's, and the matches
// of its expression turned into pictures), measures and draws that text
// through the one text layout path, and can become first responder.
//
// What a subclass gets: setText()/setAttributedText() to override (they are
// the only way text comes in), reRenderText() to lay the current text out
// again (it sets the current text again through the overridable setters),
// attributedTextForTextStorage() to change what is laid out, the last text
// given, the layout for the current bounds and where it is drawn.
//
// Differences from the platform: an expression's pictures keep the matched
// characters in the text (the first shows the picture, the others take no
// room), so ranges in the laid-out text are those of the given text.
#include "platform/foundation/Regex.h"
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// Text that a label shows as a picture: every match of `pattern` whose
// `imageForMatch` gives a picture (a match without one stays text); the
// picture depends only on the match's texts, and is asked once per text
// laid out for each different match. When
// `find` is set it gives the matches in place of the pattern: a finder
// written for the pattern that takes linear time where the engine would
// not.
struct TextExpression {
    platform::Regex pattern;
    std::function<std::shared_ptr<const Image>(const platform::Regex::Match&)> imageForMatch;
    std::function<std::vector<platform::Regex::Match>(const std::string&)> find = nullptr;
};

class RichLabel : public View {
public:
    explicit RichLabel(Rect frame = {});
    ~RichLabel() override;

    // The characters of the current text.
    const std::string& text() const;
    virtual void setText(const std::string& text);
    virtual void setAttributedText(const AttributedString& text);
    // The attributed text last given with setAttributedText (none when the
    // label has only been given plain text).
    const std::optional<AttributedString>& lastAttributedText() const { return m_lastAttributed; }

    const Font& font() const { return m_style.font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_style.color; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_style.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_style.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    const TextStyle& textStyle() const { return m_style; }

    const std::shared_ptr<const TextExpression>& expression() const { return m_expression; }
    void setExpression(std::shared_ptr<const TextExpression> expression);

    // The text laid out now (built by attributedTextForTextStorage()).
    const AttributedString& textStorage() const { return m_storage; }
    // The layout of the text storage in the current bounds.
    const TextLayout& layoutForBounds() const;
    // Where text of the size `used` is drawn inside the label: at the left,
    // centred vertically, as a label draws.
    Point textOffsetForUsedSize(Size used) const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override { return sizeThatFits({ 0, 0 }); }
    bool canBecomeFirstResponder() const override { return true; }
    std::string className() const override { return "RichLabel"; }

protected:
    // Lays the current text out again, by setting it again through the
    // overridable setters.
    void reRenderText();
    // Builds what is laid out from the current text: the label's font and
    // colour, the text's own attributes over them, then the expression's
    // pictures.
    virtual AttributedString attributedTextForTextStorage() const;
    // The same, with room for `moreSpans` spans a subclass adds to it.
    AttributedString storageWithRoomFor(size_t moreSpans) const;
    // The current text, whether given plain or attributed.
    const AttributedString& currentText() const { return m_current; }

    void drawRect(Canvas& canvas, const Rect& rect) override;
    // The ink of the laid-out text where drawRect() places it.
    std::optional<Rect> drawnArea(const Rect& bounds) const override;

private:
    void render();
    void dropStaleLayouts() const;
    // Setters of the style: nothing when unchanged, else store and lay the
    // text out again.
    template<typename T>
    void setStyleField(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        reRenderText();
    }

    AttributedString m_current;
    std::optional<AttributedString> m_lastAttributed;
    AttributedString m_storage;
    TextStyle m_style;
    std::shared_ptr<const TextExpression> m_expression;
    mutable std::optional<TextLayout> m_layout;
    mutable std::optional<Rect> m_inkBounds; // of m_layout
    mutable std::optional<std::pair<double, Size>> m_fitted; // the last natural size and its width
    // What m_layout, m_inkBounds and m_fitted were made from.
    mutable AttributedString m_laidStorage;
    mutable std::optional<TextStyle> m_laidStyle;
};

} // namespace ui
