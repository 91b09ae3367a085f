/*
 * Lays out a quote bubble from its text, its maximum width and its line limit. The setters for
 * these store their value and, once a text has been set, run layoutContentLabel, which cuts the
 * text, measures the label, and sizes the tinted box and then the view around it. Until the first
 * text arrives the view keeps its empty frame. The pointer is a small view of its own, filled with
 * the same colour as the box.
 */
#include "frame/widgets/ZAVOReplyView.h"
#include "frame/widgets/ZAVOUserTextStyle.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/text/TextFit.h"

namespace {

// The pointer: an upward triangle filling its bounds.
class Triangle : public ui::View {
public:
    using View::View;
    void setFill(const ui::Color& c)
    {
        m_fill = c;
        setNeedsDisplay();
    }
    const ui::Color& fill() const { return m_fill; }
    std::string className() const override { return "ZAVOReplyViewTriangle"; }

protected:
    void drawRect(ui::Canvas& canvas, const ui::Rect&) override
    {
        // The path is fixed at 10 x 5, the size the constructor gives this view.
        canvas.fillPath({ { 0, 5 }, { 10, 5 }, { 5, 0 } }, m_fill);
    }

private:
    ui::Color m_fill;
};

} // namespace

ZAVOReplyView::ZAVOReplyView(double maxWidth) : ui::View(ui::Rect {}), m_maxWidth(maxWidth)
{
    setUserInteractionEnabled(false);
    m_contentLabel = std::make_shared<MLLinkLabel>();
    m_contentLabel->setNumberOfLines(1);
    m_contentLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 11));
    m_contentLabel->setTextColor(ui::Color::white(153 / 255.0));
    ZAVOUserTextStyle::applyPlainLinks(*m_contentLabel);

    m_backView = ui::View::make();
    m_backView->setBackgroundColor(m_viewBackColor);
    // The box goes in before the label so that the text is drawn over it.
    addSubview(m_backView);
    addSubview(m_contentLabel);

    auto triangle = ui::View::make<Triangle>(ui::Rect { 10, 0, 10, 5 });
    // The corners beside the triangle stay see-through; the colour comes from the fill.
    triangle->setBackgroundColor(ui::Color::clear());
    triangle->setFill(m_viewBackColor);
    m_triangleLayer = triangle;
    addSubview(m_triangleLayer);
}

void ZAVOReplyView::setContentString(const std::string& text)
{
    m_contentString = text;
    size_t start = 0;
    // This skips '\n' alone, so "\r\n" passes through and is emptied by the check below.
    while (start < text.size() && text[start] == '\n')
        ++start;
    std::string shown = text.substr(start);
    // A text of nothing but line breaks shows as nothing.
    if (platform::trimmingNewlines(shown).empty())
        shown.clear();
    m_shownString = std::move(shown);
    // The remembered bound knows nothing of the text, so it is cleared here; otherwise a new text
    // at the same width and line count would leave the old one in the label.
    m_labelBound.reset();
    layoutContentLabel();
}

void ZAVOReplyView::setMaxWidth(double width)
{
    m_maxWidth = width;
    if (m_contentString)
        layoutContentLabel();
}

void ZAVOReplyView::setLineNumber(uint32_t lines)
{
    m_lineNumber = lines;
    m_contentLabel->setNumberOfLines(static_cast<int>(lines));
    if (m_contentString)
        layoutContentLabel();
}

void ZAVOReplyView::setViewBackColor(const ui::Color& color)
{
    m_viewBackColor = color;
    // The cast holds because the constructor stores a Triangle here and nothing in this class
    // replaces it.
    static_cast<Triangle&>(*m_triangleLayer).setFill(color);
    m_backView->setBackgroundColor(color);
}

void ZAVOReplyView::layoutContentLabel()
{
    m_contentLabel->setNumberOfLines(static_cast<int>(m_lineNumber));
    double inner = m_maxWidth - 10;
    // The label is given only what its lines could ever show (the same
    // shows, cut or not): its emoticons and links are then found in that
    // much, not in a quote of thousands of characters.
    if (m_labelBound != std::make_pair(inner, m_lineNumber)) {
        m_labelBound = std::make_pair(inner, m_lineNumber);
        ui::TextStyle style;
        style.font = m_contentLabel->font();
        style.lineBreakMode = m_contentLabel->lineBreakMode();
        style.numberOfLines = static_cast<int>(m_lineNumber);
        m_contentLabel->setAttributedText(ui::AttributedString(
            ui::TextFit::shownText(m_shownString, style, { inner, ui::TextLayout::kUnbounded })));
    }
    m_contentLabel->setWidth(inner);
    m_contentLabel->setHeight(m_contentLabel->sizeThatFits({ inner, 0 }).height);
    m_contentLabel->setWidth(inner);
    ui::Rect box = m_contentLabel->frame();
    // With a maximum width of 200 and a label 20 high, the label is 190 wide and the box 200 x 30
    // at y 5, below the pointer. The label's top is then 12, and the view's height is the box's
    // bottom, 35: the label's height plus 15.
    box = { box.x() - 5, box.y() - 5, box.width() + 10, box.height() + 10 };
    if (box.width() < m_maxWidth)
        box.size.width = m_maxWidth;
    box.origin = { 0, 5 };
    m_backView->setFrame(box);
    m_contentLabel->setLeft(m_backView->left() + 5);
    m_contentLabel->setTop(m_backView->top() + 7);
    setWidth(m_backView->width());
    setHeight(m_backView->bottom());
}
