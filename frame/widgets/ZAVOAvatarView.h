#pragma once
// ZAVOAvatarView: the round user picture of lists and headers. It loads
// the user's picture (the default avatar meanwhile and when it cannot be
// had), shows the adviser team's badge at its lower right, and opens the
// user's profile when tapped, through the router's operation asked by name
// in the screen registry (ZAVOFrameActions::kGoToProfileViewController with
// "uid" and "showShop" NO). A tap does nothing for uid 0, the guest uid
// 1000 or a user whose stored account is a guest.
//
// An avatar block handed to it is kept and never run: the avatar opens the
// profile itself.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ZAVOAvatarView : public ZAVOBaseView {
public:
    static constexpr double kDissolve = 0.55;

    ZAVOAvatarView(ui::Rect frame, std::optional<std::string> imageUrlString, bool isConsultant, bool isBigAvatar, int32_t uid);

    const std::optional<std::string>& imageUrlString() const { return m_imageUrlString; }
    void setImageUrlString(std::optional<std::string> url);
    bool isConsultant() const { return m_isConsultant; }
    void setIsConsultant(bool value);
    // Chooses the badge picture at creation only.
    bool isBigAvatar() const { return m_isBigAvatar; }
    void setIsBigAvatar(bool value) { m_isBigAvatar = value; }
    int32_t uid() const { return m_uid; }
    void setUid(int32_t uid) { m_uid = uid; }
    const std::function<void()>& avatarBlock() const { return m_avatarBlock; }
    void setAvatarBlock(std::function<void()> block) { m_avatarBlock = std::move(block); }

    const std::shared_ptr<ui::ImageView>& avatarImageView() const { return m_avatarImageView; }
    const std::shared_ptr<ui::ImageView>& consultantImageView() const { return m_consultantImageView; }
    const std::shared_ptr<ui::Button>& avatarButton() const { return m_avatarButton; }

    std::string className() const override { return "ZAVOAvatarView"; }

private:
    void tap();

    std::optional<std::string> m_imageUrlString;
    bool m_isConsultant = false;
    bool m_isBigAvatar = false;
    int32_t m_uid = 0;
    std::function<void()> m_avatarBlock;
    std::shared_ptr<ui::ImageView> m_avatarImageView;
    std::shared_ptr<ui::ImageView> m_consultantImageView;
    std::shared_ptr<ui::Button> m_avatarButton;
};
