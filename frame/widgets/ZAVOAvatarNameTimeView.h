#pragma once
// ZAVOAvatarNameTimeView: the author line of questions, answers, replies
// and headers: a 40-point round avatar, the author's name (red for the
// system's own users, cut at 120 points unless the row is given more
// room), a level mark, a shop tag for shop users, and below the name the
// time of the post. The row sizes itself: 40 points high, as wide as its
// parts.
//
// The level mark is the picture "lv" and the level, when there is such a
// picture; other levels show none.
#include "frame/base/ZAVOBaseView.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Account;

class ZAVOAvatarNameTimeView : public ZAVOBaseView {
public:
    ZAVOAvatarNameTimeView(std::shared_ptr<Account> account, platform::Date time);
    ZAVOAvatarNameTimeView(std::shared_ptr<Account> account, std::string timestring);

    // Where the name starts: the avatar's 40 plus a 10-point gap.
    static double nameStartLeft() { return 50.0; }
    static constexpr double kNameWidth = 120;

    // A row alone on its line (a user found by uid) lets the name take what
    // `width` leaves after the avatar and the marks; never less than
    // kNameWidth.
    void fitWithin(double width);

    const std::shared_ptr<Account>& account() const { return m_account; }
    const std::optional<platform::Date>& time() const { return m_time; }
    const std::optional<std::string>& timestr() const { return m_timestr; }
    // Kept and handed to the avatar, which keeps it too; nothing runs it.
    const std::function<void()>& avatarBlock() const { return m_avatarBlock; }
    void setAvatarBlock(std::function<void()> block);

    const std::shared_ptr<ZAVOAvatarView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::ImageView>& levelImgView() const { return m_levelImgView; }
    const std::shared_ptr<ui::ImageView>& shopTagImgView() const { return m_shopTagImgView; }
    const std::shared_ptr<ui::Label>& askTimeLabel() const { return m_askTimeLabel; }

    // Whether a row made now for `account` with the time text `timeShown`
    // would show what this one shows: a list refreshing a row in place
    // keeps the row (its avatar's rounded picture, its laid-out texts).
    bool showsSameAs(const Account* account, const std::string& timeShown) const;
    // The time text a row made for `time` shows.
    static std::string timeText(const platform::Date& time);

    std::string className() const override { return "ZAVOAvatarNameTimeView"; }

private:
    void build();
    // Sizes the name within `nameWidth` and places the marks after it.
    void place(double nameWidth);
    static std::string whatIsShown(const Account* account, const std::string& timeShown);
    std::string m_shown;

    std::shared_ptr<Account> m_account;
    std::optional<platform::Date> m_time;
    std::optional<std::string> m_timestr;
    std::function<void()> m_avatarBlock;
    std::shared_ptr<ZAVOAvatarView> m_avatarView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::ImageView> m_levelImgView;
    std::shared_ptr<ui::ImageView> m_shopTagImgView;
    std::shared_ptr<ui::Label> m_askTimeLabel;
};
