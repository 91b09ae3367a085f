/*
 * Builds ready-styled form parts in code, so that forms share one font size and shape and pass in
 * only frames, texts and colours. The caller adds what it gets to its own view; setFieldLabel()
 * alone attaches its label itself, as a field's left view.
 */
#include "frame/widgets/ZAVOFormFields.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

namespace ZAVOFormFields {

std::shared_ptr<ui::TextField> textField(ui::Rect frame, const std::string& placeholder, const ui::Color& textColour,
    const ui::Color& placeholderColour)
{
    auto field = ui::View::make<ui::TextField>(frame);
    field->setFont(ui::Font::systemFontOfSize(14));
    field->setTextColor(textColour);
    field->setPlaceholder(placeholder);
    field->setPlaceholderColor(placeholderColour);
    field->setBackgroundColor(ui::Color::whiteColor());
    return field;
}

std::shared_ptr<ui::Label> fieldLabel(const std::string& text, const ui::Color& colour, double extraWidth, double height)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::systemFontOfSize(14));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    // Measured after font and text are set, since both decide the width. A text 56 wide with an
    // extraWidth of 10 gives a label 66 wide.
    double width = label->sizeThatFits({ 0, 0 }).width + extraWidth;
    label->setFrame({ 0, 0, width, height });
    return label;
}

void setFieldLabel(ui::TextField& field, const std::string& text, const ui::Color& colour, double extraWidth)
{
    // The height is read from the field now, so the field needs its final height before this call.
    field.setLeftView(fieldLabel(text, colour, extraWidth, field.height()));
    field.setLeftViewMode(ui::TextFieldViewMode::Always);
}

std::shared_ptr<ui::Button> roundButton(ui::Rect frame, const std::string& title, const ui::Color& colour)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    button->setBackgroundColor(colour);
    // Half the height makes the ends semicircles: a button 40 high gets a radius of 20.
    button->setCornerRadius(frame.height() / 2);
    button->setClipsToBounds(true);
    return button;
}

std::shared_ptr<ui::View> separator(double x, double y, double width, const ui::Color& colour)
{
    auto line = ui::View::make<ui::View>(ui::Rect { x, y, width, 0.5 });
    line->setBackgroundColor(colour);
    return line;
}

} // namespace ZAVOFormFields
