#pragma once
// ZAVOQuickLoginButton: a button of the login screen's quick-login row, its
// picture at the top, centred, and its centred title (16 points) below,
// across the button's whole width.
#include "platform/ui/controls/Button.h"

class ZAVOQuickLoginButton : public ui::Button {
public:
    static constexpr const char* kTitleFontName = "HiraginoSansGB-W3";
    static constexpr double kTitleFontSize = 16;

    explicit ZAVOQuickLoginButton(ui::Rect frame = {});
    std::string className() const override { return "ZAVOQuickLoginButton"; }

protected:
    void layoutSubviews() override;
};
