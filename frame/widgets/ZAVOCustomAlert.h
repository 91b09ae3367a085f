#pragma once
// ZAVOCustomAlert: the app's styled alert in one call: the app icon in a
// pink circle, a title, a message, a close button, an optional second
// button and an optional close by itself after a duration. It is shown
// over the key window's root screen, or over the screen that root presents.
#include "platform/ui/controls/StyledAlertView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ZAVOCustomAlert {
public:
    ZAVOCustomAlert();

    // actionType 0..6 picks the show animation (fade in; slide in from the
    // bottom, top, left or right; from the centre; to the centre); any
    // other value, negative ones included, keeps the alert's own. A tap
    // outside closes it; every close runs dismissBlock when given.
    static void showCustomtitle(const std::string& title, const std::string& message, int64_t actionType,
        const std::string& closeButtonTitle, const std::optional<std::string>& otherButton, double duration,
        std::function<void()> otherButtonBlock, std::function<void()> dismissBlock);

    // Made by the constructor; the class operation above does not use it.
    const std::shared_ptr<ui::StyledAlertView>& alertView() const { return m_alertView; }

private:
    std::shared_ptr<ui::StyledAlertView> m_alertView;
};
