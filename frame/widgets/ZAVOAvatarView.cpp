/*
 * Builds a round picture with a badge and a transparent button stacked over it, and turns a tap
 * into a request to the screen registry. The constructor creates the image view before it asks for
 * a picture and the badge view before it sets the badge's visibility, because both setters use
 * those views without a null check. Later calls to the setters go through the same paths.
 */
#include "frame/widgets/ZAVOAvatarView.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/images/ImageLoader.h"
#include "service/account/Account.h"

ZAVOAvatarView::ZAVOAvatarView(ui::Rect frame, std::optional<std::string> imageUrlString, bool isConsultant, bool isBigAvatar, int32_t uid)
    : ZAVOBaseView(frame)
    , m_isBigAvatar(isBigAvatar)
    , m_uid(uid)
{
    m_avatarImageView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, frame.width(), frame.height() });
    m_avatarImageView->setCornerRadius(frame.width() / 2);
    m_avatarImageView->setClipsToBounds(true);
    addSubview(m_avatarImageView);
    if (imageUrlString)
        setImageUrlString(imageUrlString);

    auto badge = ui::Image::imageNamed(m_isBigAvatar ? "顾问团大" : "顾问团小");
    m_consultantImageView = ui::View::make<ui::ImageView>(badge);
    double quarter = badge ? badge->size().width / 4 : 0;
    // The badge's centre sits a quarter of its width in from the right and bottom edges, then 3
    // points higher. With a 40-point frame and a 16-point badge, quarter is 4 and the centre is
    // (36, 33).
    m_consultantImageView->setCenter({ frame.width() - quarter, frame.height() - quarter - 3 });
    addSubview(m_consultantImageView);
    setIsConsultant(isConsultant);

    m_avatarButton = ui::View::make<ui::Button>(m_avatarImageView->frame());
    m_avatarButton->removeAllActions();
    // The button belongs to the view, so its action may hold the view.
    m_avatarButton->addAction([this](ui::Control&) { tap(); }, ui::ControlEvent::TouchUpInside);
    addSubview(m_avatarButton);
}

void ZAVOAvatarView::setImageUrlString(std::optional<std::string> url)
{
    m_imageUrlString = std::move(url);
    std::weak_ptr<ui::ImageView> weak = m_avatarImageView;
    ui::ImageLoader::setImage(m_avatarImageView, m_imageUrlString.value_or(""), ui::Image::imageNamed("默认头像"),
        ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [weak](std::shared_ptr<ui::Image> image, std::optional<platform::Error>, ui::ImageCacheType type, const std::string&) {
            auto view = weak.lock();
            // A picture from the memory cache skips the dissolve, and a failed load brings no
            // image, so nothing changes here.
            if (image && view && type != ui::ImageCacheType::Memory)
                ui::Animator::transition(view, kDissolve, ui::AnimationTransition::CrossDissolve, [view, image] { view->setImage(image); });
        });
}

void ZAVOAvatarView::setIsConsultant(bool value)
{
    m_isConsultant = value;
    m_consultantImageView->setHidden(!value);
}

void ZAVOAvatarView::tap()
{
    // The account is looked up at tap time. A uid with no stored account still opens the profile.
    auto stored = Account::account(m_uid);
    bool guest = stored && stored->isGuest() != 0;
    if (m_uid == 0 || guest || m_uid == Account::kGuestUid)
        return;
    ZAVOSystemSettingRead::setGotoSubController(true);
    ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGoToProfileViewController, { { ZAVOArgumentKeys::kUid, int64_t(m_uid) }, { ZAVOArgumentKeys::kShowShop, false } });
}
