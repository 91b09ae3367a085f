#include "account/login/ZAVOAccountFormSupport.h"

#include "frame/startup/AppDelegate.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Uuid.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

namespace ZAVOAccountFormSupport {

std::string newDeviceId() { return platform::makeUuid(); }

bool checkCodeAndPassword(const std::string& code, const std::string& password)
{
    if (code.empty()) {
        ui::HUD::showErrorWithStatus(kEmptyCodeMessage);
        return false;
    }
    if (platform::utf16Length(password) < kMinimumPasswordLength) {
        ui::HUD::showErrorWithStatus(kShortPasswordMessage);
        return false;
    }
    return true;
}

void finishFirstLaunch() { AppDelegate::shared().finishFirstLaunch(); }

std::shared_ptr<ui::Label> fieldLabel(const std::string& text, const ui::Color& colour, double extraWidth, double height)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::systemFontOfSize(14));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    double width = label->sizeThatFits({ 0, 0 }).width + extraWidth;
    label->setFrame({ 0, 0, width, height });
    return label;
}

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

void setFieldLabel(ui::TextField& field, const std::string& text, const ui::Color& colour, double extraWidth)
{
    field.setLeftView(fieldLabel(text, colour, extraWidth, field.height()));
    field.setLeftViewMode(ui::TextFieldViewMode::Always);
}

std::shared_ptr<ui::View> separator(double x, double y, double width, const ui::Color& colour)
{
    auto line = ui::View::make<ui::View>(ui::Rect { x, y, width, 0.5 });
    line->setBackgroundColor(colour);
    return line;
}

void logRequest(const char* what, const std::string& phoneNumber)
{
    platform::log::info("account: {} for {}", what, platform::maskPhoneNumber(phoneNumber));
}

} // namespace ZAVOAccountFormSupport
