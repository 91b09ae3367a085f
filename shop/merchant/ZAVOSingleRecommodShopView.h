#pragma once
// ZAVOSingleRecommodShopView: the card of one recommended shop, (screen
// width − 30) × 150: logo, name, fans and a follow button on the left, three
// shop photos on the right (only when the vendor has three or more). The
// follow button follows or unfollows the vendor's account; an answer that
// it was already so (−1021 on follow, −1022 on unfollow) counts as success;
// any other failure changes nothing. The follow is ZAVOFollowAction's: it
// acts on the look the card shows, one request per user at a time (taps
// while it runs do nothing), and guests get the login prompt.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOWeakRef.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <vector>

class Attachment;
class RecommendShop;
class ZAVOAvatarView;

class ZAVOSingleRecommodShopView : public ZAVOBaseView {
public:
    static constexpr long kAlreadyFollowed = -1021;
    static constexpr long kAlreadyUnfollowed = -1022;

    explicit ZAVOSingleRecommodShopView(std::shared_ptr<RecommendShop> recommendShop);

    const std::shared_ptr<RecommendShop>& recommendShop() const { return m_recommendShop; }
    const std::shared_ptr<ZAVOAvatarView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& fansCountLabel() const { return m_fansCountLabel; }
    const std::shared_ptr<ui::Button>& followButton() const { return m_followButton; }
    const std::vector<std::shared_ptr<ui::ImageView>>& imageViews() const { return m_imageViews; }
    const std::vector<std::shared_ptr<Attachment>>& picArray() const { return m_picArray; }
    bool isFollowed() const;

    void followAction();

    std::string className() const override { return "ZAVOSingleRecommodShopView"; }

private:
    void showFollowed(bool followed);
    void showFans();
    void applyFollow(bool followed);
    ZAVOWeakRef<ZAVOSingleRecommodShopView> weakSelf() { return { this, m_token }; }

    ZAVOWeakRef<ZAVOSingleRecommodShopView>::Token m_token = ZAVOWeakRef<ZAVOSingleRecommodShopView>::makeToken();
    std::shared_ptr<RecommendShop> m_recommendShop;
    std::shared_ptr<ZAVOAvatarView> m_avatarView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_fansCountLabel;
    std::shared_ptr<ui::Button> m_followButton;
    std::vector<std::shared_ptr<ui::ImageView>> m_imageViews;
    std::vector<std::shared_ptr<Attachment>> m_picArray;
    bool m_shownFollowed = false;
};
