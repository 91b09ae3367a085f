#pragma once
// ui::Label: read-only text, as the platform's label. Plain text in one font
// and colour, or attributed text; alignment, number of lines (0: no limit),
// line-break mode (word or character wrap, clipping, truncation at the head,
// middle or tail). The text is centred vertically in the bounds, as on the
// platform.
//
// sizeThatFits() and drawing share one TextLayout (cached until the text,
// style or width change), so a measured label draws exactly at its size. A
// layout measured without a height bound serves the drawing too when all
// its lines fit the height drawn in (the same lines either way), and a
// left-aligned plain line measured at no width limit serves a frame at
// least as wide; so a cell that measures and then draws its labels lays
// each text out once.
#include "platform/ui/core/View.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"

#include <memory>
#include <optional>

namespace ui {

class Label : public View {
public:
    explicit Label(Rect frame = {});
    ~Label() override;

    // The plain text; with attributed text set, its characters.
    const std::string& text() const;
    void setText(const std::string& text);
    bool hasText() const { return !text().empty(); }

    // Attributed text replaces the plain text (and the other way round).
    const std::optional<AttributedString>& attributedText() const { return m_attributed; }
    void setAttributedText(const AttributedString& text);

    const Font& font() const { return m_style.font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_style.color; }
    void setTextColor(const Color& color);
    const Color& highlightedTextColor() const { return m_highlightedColor; }
    void setHighlightedTextColor(const Color& color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_style.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_style.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    // The style in force (font, colour, alignment, lines, break mode).
    const TextStyle& textStyle() const { return m_style; }

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    // Where the text is drawn within `bounds` for at most `lines` lines.
    Rect textRectForBounds(const Rect& bounds, int lines) const;

    std::string className() const override { return "Label"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;
    std::optional<Rect> drawnArea(const Rect& bounds) const override;
    // Draws the text within `rect` (vertically centred). An override that
    // draws elsewhere names its area in drawnArea() too.
    virtual void drawTextInRect(Canvas& canvas, const Rect& rect);

private:
    const TextLayout& layoutFor(Size bound) const;
    // Whether `layout` shows exactly what a layout within `bound` shows.
    bool servesBound(const TextLayout& layout, Size bound) const;
    void invalidate();
    // Whether layouts of plain text made in `made` serve `style`: the
    // colour is given when drawing.
    static bool sameLayoutStyle(const TextStyle& made, const TextStyle& style);

    std::string m_text;
    std::optional<AttributedString> m_attributed;
    TextStyle m_style;
    Color m_highlightedColor;
    bool m_hasHighlightedColor = false;
    bool m_highlighted = false;
    bool m_enabled = true;
    // Two layouts, for a measure and a drawing that one layout cannot both
    // serve (a text cut by the height drawn in).
    mutable std::optional<TextLayout> m_cache[2];
    mutable int m_lastUsed = 0;
    // What the layouts of plain text were made from, and the layouts of
    // the last two texts and styles shown before: a label that goes back
    // and forth between two fonts (a selected title) lays out each once.
    struct KeptLayouts {
        std::string text;
        TextStyle style;
        std::optional<TextLayout> cache[2];
        int lastUsed = 0;
    };
    mutable std::optional<std::pair<std::string, TextStyle>> m_madeFrom;
    mutable std::unique_ptr<KeptLayouts> m_before[2]; // the most recent first
};

} // namespace ui
