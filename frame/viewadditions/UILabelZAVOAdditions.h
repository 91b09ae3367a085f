#pragma once
// The app's label additions ("ZAVOAdditions" of the platform's label): one
// factory per text style, width measures of one-line texts, the text
// measuring that cell heights rest on, and text with the app's line
// spacing.
//
// Mapping: class operations are plain functions (`+nameLabelWithFrame:` ->
// nameLabelWithFrame(frame)); instance operations take the label first
// (`-[label calLabelFrameWithBoundSize:]` -> calLabelFrameWithBoundSize(label,
// bound)). A missing string is std::nullopt.
#include "platform/ui/core/Geometry.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace UILabelZAVOAdditions {

using LabelPtr = std::shared_ptr<ui::Label>;

LabelPtr nameLabelWithFrame(const ui::Rect& frame);
LabelPtr bignameLabelWithFrame(const ui::Rect& frame);
LabelPtr levelLabelWithFrame(const ui::Rect& frame);
LabelPtr timeLabelWithFrame(const ui::Rect& frame);
LabelPtr babyAgeLabelWithFrame(const ui::Rect& frame);
LabelPtr answerQuantityLabelWithFrame(const ui::Rect& frame);
LabelPtr questionLabelWithFrame(const ui::Rect& frame);
LabelPtr answerLabelWithFrame(const ui::Rect& frame);
LabelPtr messageLabelWithFrame(const ui::Rect& frame);
LabelPtr suppleLabelWithFrame(const ui::Rect& frame);
LabelPtr refrenceLabelWithFrame(const ui::Rect& frame);
LabelPtr profileNumberLabelWithFrame(const ui::Rect& frame);
LabelPtr profileWordLabelWithFrame(const ui::Rect& frame);

// One-line widths: system font 14 (at most 185), 12 (at most 150) and 26
// (no limit); 0 for a missing string.
double widthForBigName(const std::optional<std::string>& text);
double widthForName(const std::optional<std::string>& text);
double widthForNumber(const std::optional<std::string>& text);

// The size the label's text needs in its font within `bound` (the zero size:
// the screen's width and any height); (0, 0) without text. The label is
// not changed.
ui::Size calLabelFrameWithBoundSize(const ui::Label& label, ui::Size bound);

// Sets the text; in one of the app's fonts with a line spacing of 4 points
// and the label's alignment at the time of the call.
void setTextWithLineHeight(ui::Label& label, const std::optional<std::string>& text);

// The greatest finite single-precision value, the platform's "unlimited".
constexpr double kFloatMax = 3.40282346638528859811704183484516925440e+38;

} // namespace UILabelZAVOAdditions
