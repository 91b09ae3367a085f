#include "frame/viewadditions/UILabelZAVOAdditions.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/TextLayout.h"

#include <algorithm>

namespace UILabelZAVOAdditions {

namespace {
struct Style {
    ui::Font font;
    ui::Color color;
    std::optional<ui::Color> background;
    int lines = 1;
    ui::LineBreakMode breakMode = ui::LineBreakMode::ByTruncatingTail;
    ui::TextAlignment alignment = ui::TextAlignment::Natural;
};

LabelPtr make(const ui::Rect& frame, const Style& s)
{
    auto label = ui::View::make<ui::Label>(frame);
    label->setFont(s.font);
    label->setTextColor(s.color);
    if (s.background)
        label->setBackgroundColor(*s.background);
    label->setNumberOfLines(s.lines);
    label->setLineBreakMode(s.breakMode);
    label->setTextAlignment(s.alignment);
    return label;
}

ui::Font w3(double size) { return ui::Font::fontWithName("HiraginoSansGB-W3", size); }
ui::Font sys(double size) { return ui::Font::systemFontOfSize(size); }
ui::Font bold(double size) { return ui::Font::boldSystemFontOfSize(size); }
ui::Color rgb(int r, int g, int b) { return ui::Color::rgb(r, g, b); }
const ui::Color kClear = ui::Color::clear();

// The platform's single-font measuring, constrained to (unlimited, 30) and
// breaking by character.
double oneLineWidth(const std::optional<std::string>& text, double fontSize, double largest)
{
    if (!text)
        return 0;
    ui::TextStyle style;
    style.font = sys(fontSize);
    style.numberOfLines = 0;
    style.lineBreakMode = ui::LineBreakMode::ByCharWrapping;
    style.usesFontLeading = false;
    double w = ui::TextLayout::measure(*text, style, { kFloatMax, 30 }).width;
    return std::min(w, largest);
}
} // namespace

LabelPtr nameLabelWithFrame(const ui::Rect& f) { return make(f, { w3(14), rgb(0, 0, 0), kClear }); }
LabelPtr bignameLabelWithFrame(const ui::Rect& f)
{
    return make(f, { sys(15), rgb(51, 51, 51), kClear, 1, ui::LineBreakMode::ByCharWrapping });
}
LabelPtr levelLabelWithFrame(const ui::Rect& f) { return make(f, { bold(8), rgb(218, 99, 99), kClear }); }
LabelPtr timeLabelWithFrame(const ui::Rect& f) { return make(f, { w3(11), rgb(153, 153, 153), kClear }); }
LabelPtr babyAgeLabelWithFrame(const ui::Rect& f) { return make(f, { w3(11), rgb(153, 153, 153), kClear }); }
LabelPtr answerQuantityLabelWithFrame(const ui::Rect& f)
{
    return make(f, { sys(10), rgb(178, 178, 178), kClear, 1, ui::LineBreakMode::ByTruncatingTail, ui::TextAlignment::Right });
}
LabelPtr questionLabelWithFrame(const ui::Rect& f)
{
    return make(f, { w3(14), rgb(125, 114, 139), kClear, 0, ui::LineBreakMode::ByTruncatingTail });
}
LabelPtr answerLabelWithFrame(const ui::Rect& f) { return make(f, { w3(14), rgb(0, 0, 0), kClear, 0, ui::LineBreakMode::ByWordWrapping }); }
LabelPtr messageLabelWithFrame(const ui::Rect& f) { return make(f, { sys(14), rgb(51, 51, 51), kClear, 0, ui::LineBreakMode::ByCharWrapping }); }
LabelPtr suppleLabelWithFrame(const ui::Rect& f) { return make(f, { sys(12), rgb(153, 153, 153), kClear }); }
LabelPtr refrenceLabelWithFrame(const ui::Rect& f)
{
    auto label = make(f, { sys(12), rgb(119, 114, 112), rgb(245, 245, 245) });
    // Rounds the background only: the label does not clip its text.
    label->setCornerRadius(3);
    return label;
}
LabelPtr profileNumberLabelWithFrame(const ui::Rect& f)
{
    return make(f, { bold(20), rgb(255, 94, 86), std::nullopt, 1, ui::LineBreakMode::ByTruncatingTail, ui::TextAlignment::Center });
}
LabelPtr profileWordLabelWithFrame(const ui::Rect& f) { return make(f, { sys(12), rgb(153, 153, 153), std::nullopt }); }

double widthForBigName(const std::optional<std::string>& text) { return oneLineWidth(text, 14, 185); }
double widthForName(const std::optional<std::string>& text) { return oneLineWidth(text, 12, 150); }
double widthForNumber(const std::optional<std::string>& text) { return oneLineWidth(text, 26, kFloatMax); }

// A label of one line is measured as it draws: one line, as wide as its
// text or cut at the bound's width.
ui::Size calLabelFrameWithBoundSize(const ui::Label& label, ui::Size bound)
{
    if (bound.width == 0 && bound.height == 0)
        bound = { ui::Screen::main().bounds().width(), kFloatMax };
    if (!label.hasText())
        return {};
    ui::TextStyle style;
    style.font = label.font();
    style.numberOfLines = 0;
    if (platform::DeviceProfile::current().systemVersionNumber() < 7.0) {
        // Single-font measuring with truncation at the tail.
        style.lineBreakMode = ui::LineBreakMode::ByTruncatingTail;
        style.usesFontLeading = false;
    } else {
        // Line-fragment origin; font leading too unless the label is one
        // line. Only the font is an attribute: alignment and spacing of the
        // label play no part.
        style.lineBreakMode = ui::LineBreakMode::ByWordWrapping;
        style.usesFontLeading = label.numberOfLines() != 1;
    }
    if (label.numberOfLines() == 1) {
        // A one-line label draws one line, cut within the bound's width:
        // measured wrapped, a long text would get the height of lines it
        // never draws and the width of its widest wrapped line, and what
        // is placed after or below it would stand off from what it shows.
        style.numberOfLines = 1;
        style.lineBreakMode = label.lineBreakMode();
    }
    ui::Size size = ui::TextLayout::measure(label.text(), style, bound);
    if (size.width > 0 && size.height > 0)
        return size;
    return {};
}

void setTextWithLineHeight(ui::Label& label, const std::optional<std::string>& text)
{
    std::string value = text.value_or(std::string());
    const std::string& name = label.font().fontName();
    if (name == "HiraginoSansGB-W3" || name == "HiraginoSansGB-W6") {
        ui::ParagraphStyle paragraph;
        paragraph.lineSpacing = 4;
        paragraph.alignment = label.textAlignment();
        ui::TextAttributes attributes;
        attributes.paragraphStyle = paragraph;
        label.setAttributedText(ui::AttributedString(value, attributes));
    } else {
        label.setText(value);
    }
}

} // namespace UILabelZAVOAdditions
