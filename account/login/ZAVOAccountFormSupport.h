#pragma once
// What the code-by-text-message forms (registration, password reset, phone
// binding) and the login form share: the theme colour, the row height and
// greys of the fields, field labels and separators, a fresh
// device id per request, the first-launch step of a finished login, and the
// one log line a form may write about a number (masked).
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOFormFields.h"
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class TextField;
class View;
} // namespace ui

namespace ZAVOAccountFormSupport {

// The accent of the account forms: borders and highlighted titles.
inline ui::Color themeColor() { return ZAVOColor::coral(); }
// The text and placeholder grey of the plain fields.
inline ui::Color fieldGrey() { return ui::Color::white(153 / 255.0); }
// The lines between and around the fields of the login and binding forms.
inline ui::Color lineGrey() { return ui::Color::white(230 / 255.0); }

// The height of one field row.
inline constexpr double kRowHeight = 50;

inline constexpr const char* kButtonBackgroundName = "登录按钮背景";
inline constexpr const char* kBadPhoneMessage = "请输入正确的手机号码";
inline constexpr const char* kEmptyCodeMessage = "验证码不能为空";
inline constexpr const char* kShortPasswordMessage = "密码小于6位";
inline constexpr size_t kMinimumPasswordLength = 6;

// A new UUID text for every request that sends a device id: the stored
// device identity is not used.
std::string newDeviceId();

// The form check of registration and reset, in this order: an empty code,
// then a password of fewer than 6 UTF-16 units. The HUD shows what is
// wrong; true when the form may be sent.
bool checkCodeAndPassword(const std::string& code, const std::string& password);

// The first login on this device: sets "user_notFirstLaunch" and makes the
// main tab bar the window's root. Nothing when the flag is set already.
void finishFirstLaunch();

// The field, caption and separator pieces are the app's form pieces.
using ZAVOFormFields::fieldLabel;
using ZAVOFormFields::separator;
using ZAVOFormFields::setFieldLabel;
using ZAVOFormFields::textField;

// Logs that `what` was asked for `phoneNumber`, showing the number masked.
void logRequest(const char* what, const std::string& phoneNumber);

} // namespace ZAVOAccountFormSupport
