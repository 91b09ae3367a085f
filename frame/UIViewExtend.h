#pragma once
// The platform's plain alert in one call (the view additions "Extend"): a
// title, a message and one "OK" button that only closes it.
//
// Mapping: `+[UIView showAlertByTitle:message:]` ->
// UIViewExtend::showAlertByTitle(title, message).
#include <string>

namespace UIViewExtend {

void showAlertByTitle(const std::string& title, const std::string& message);
// The title is "提示".
void showAlertByMessage(const std::string& message);

} // namespace UIViewExtend
