#pragma once
// ZAVOFollowButton: the follow toggle beside an author row on a detail page
// (a question's asker, a post's author): 44 x 44, "关注" when not
// followed, "已关注" when followed, "互相关注" when both follow each other;
// a follow status other than 0, 1 or 2 leaves the button as it is.
//
// A tap follows or unfollows through ZAVOFollowAction, acting on what the
// button shows (selected: unfollow), one request per user at a time; the
// account operations store the new status before they report; success
// redraws the button and says "加关注成功" / "取消关注成功", a failure says
// the error's text, else "加关注失败" / "取消关注失败", nothing for a
// cancel. A guest is sent to login and nothing changes.
#include "platform/ui/controls/Button.h"

#include <cstdint>
#include <functional>
#include <memory>

class Account;

class ZAVOFollowButton {
public:
    static constexpr const char* kFollowImageName = "关注";
    static constexpr const char* kFollowedImageName = "已关注";
    static constexpr const char* kBothFollowImageName = "互相关注";
    static constexpr double kSide = 44;
    // The button's distance from the screen's right edge in a page header
    // or a list row:
    // flush with the edge its picture touches the border.
    static constexpr double kEdgeInset = 10;

    ZAVOFollowButton() = delete;

    // A new button, not selected, with its two pictures.
    static std::shared_ptr<ui::Button> make();
    // The author's stored status on the button.
    static void applyStatus(ui::Button& button, int64_t followStatus);
    // Unfollows `author` when `button` shows her followed, else follows.
    // `redraw` runs after a success; the caller makes it do nothing once
    // its view is gone.
    static void toggle(const ui::Button& button, const std::shared_ptr<Account>& author, std::function<void()> redraw,
        std::function<bool()> stillShown);
};
