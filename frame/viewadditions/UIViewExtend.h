#pragma once
// The platform's plain alert in one call (the view additions "Extend"): a
// title, a message and one "OK" button that only closes it.
//
// Mapping: `+[UIView showAlertByTitle:message:]` ->
// UIViewExtend::showAlertByTitle(title, message).
#include <memory>
#include <string>

namespace ui {
class AlertController;
}

namespace UIViewExtend {

// Presents an alert from the key window's root screen (over what that
// screen already presents); nothing without a key window or root screen.
void presentAlert(const std::shared_ptr<ui::AlertController>& alert);

void showAlertByTitle(const std::string& title, const std::string& message);
// The title is "提示".
void showAlertByMessage(const std::string& message);

} // namespace UIViewExtend
