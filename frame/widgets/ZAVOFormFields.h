#pragma once
// The pieces of the app's forms (the account forms, the coin forms, the
// receiver address): a white one-line field in system font 14, the caption
// label on a field's left, and the hair-line separators.
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class TextField;
class View;
} // namespace ui

namespace ZAVOFormFields {

// A white field of one line in system font 14 with its text and
// placeholder colours.
std::shared_ptr<ui::TextField> textField(ui::Rect frame, const std::string& placeholder, const ui::Color& textColour,
    const ui::Color& placeholderColour);
// Puts a label (fieldLabel, as high as the field) on the field's left,
// always shown.
void setFieldLabel(ui::TextField& field, const std::string& text, const ui::Color& colour, double extraWidth);
// The label a field shows on its left: the text in system font 14, clear,
// as wide as its text plus `extraWidth`, `height` high.
std::shared_ptr<ui::Label> fieldLabel(const std::string& text, const ui::Color& colour, double extraWidth, double height);
// A button with a white title in system font 14 on `colour`, its corners
// rounded by half its height (the code and confirm buttons of the forms).
std::shared_ptr<ui::Button> roundButton(ui::Rect frame, const std::string& title, const ui::Color& colour);
// A hair line (0.5 high) at (x, y).
std::shared_ptr<ui::View> separator(double x, double y, double width, const ui::Color& colour);

} // namespace ZAVOFormFields
