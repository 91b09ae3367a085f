/*
 * Builds the card of one shop and runs its follow button. The constructor does the whole layout
 * once, photos first, because the width of the left column depends on whether they are shown.
 * Later only the fans line and the button change: followAction sends the request, and applyFollow
 * writes the result to the vendor and its account and then redraws both. The look on the card and
 * the status in the store are kept apart, and a tap goes by the look.
 */
#include "shop/merchant/ZAVOSingleRecommodShopView.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/widgets/ZAVOFollowAction.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/Vendor.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <algorithm>

namespace {

using Style = ZAVOShopOrderStyle;

// Also taken off the photo sizes below, so a change here moves the photos and the left column.
constexpr double kBorder = 1;
constexpr size_t kPhotosNeeded = 3;

std::shared_ptr<ui::Label> centred(double size, const ui::Color& color)
{
    auto label = Style::label("", size, color);
    label->setNumberOfLines(1);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    return label;
}

} // namespace

ZAVOSingleRecommodShopView::ZAVOSingleRecommodShopView(std::shared_ptr<RecommendShop> recommendShop)
    : ZAVOBaseView(ui::Rect { 0, 0, ui::Screen::main().bounds().width() - 30, 150 })
    , m_recommendShop(std::move(recommendShop))
{
    setBackgroundColor(ui::Color::whiteColor());
    setBorderWidth(kBorder);
    setBorderColor(ZAVOColor::lightGrey());
    auto vendor = m_recommendShop ? m_recommendShop->vendor() : nullptr;
    auto user = vendor ? vendor->user() : nullptr;
    // The left edge is 0 only until the column width is known further down.
    m_avatarView = ui::View::make<ZAVOAvatarView>(ui::Rect { 0, 10, 50, 50 },
        vendor ? vendor->logoUrlOptional() : std::nullopt, user && user->isCounsellor(), false, vendor ? vendor->uid() : 0);
    m_followButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_followButton->setFrame({ 0, 0, 60, 27 });
    m_followButton->setCornerRadius(5);
    // The card owns the button and the button owns this action, so the action holds the card
    // weakly and does nothing once it is gone.
    m_followButton->addAction(
        [weak = weakSelf()](ui::Control&) {
            if (auto* self = weak.get())
                self->followAction();
        },
        ui::ControlEvent::TouchUpInside);
    m_nameLabel = centred(14, ui::Color::black());
    m_nameLabel->setText(vendor ? vendor->shopName() : "");
    m_fansCountLabel = centred(11, ZAVOColor::grey());
    // Gives 61.5 for a small photo and 128 for the large one. Two small ones with the gap of 5 are
    // 128 high as well, so both sides end on the same line.
    double small = (125 - 2 * kBorder) / 2;
    double large = 130 - 2 * kBorder;
    // Placed from the right edge inwards: on a card 345 wide the small photos start at 273.5 and
    // the large one at 273.5 - 5 - 128 = 140.5.
    auto second = ui::View::make<ui::ImageView>(ui::Rect { width() - 10 - small, 10, small, small });
    auto third = ui::View::make<ui::ImageView>(ui::Rect { second->left(), second->bottom() + 5, small, small });
    auto first = ui::View::make<ui::ImageView>(ui::Rect { second->left() - 5 - large, 10, large, large });
    // The order counts: photo i goes into view i, and showFans takes the front view, the large
    // leftmost one, as the edge of the column.
    m_imageViews = { first, second, third };
    for (auto& view : m_imageViews) {
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        addSubview(view);
    }
    if (vendor)
        m_picArray = Attachment::getAttachmentArrayListFromNSSetArray(vendor->shopPics());
    if (m_picArray.size() >= kPhotosNeeded) {
        for (size_t i = 0; i < kPhotosNeeded; ++i) {
            auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 50, 50 });
            loading->showInView(m_imageViews[i]);
            ZAVOAttachmentPicture::Options options;
            options.placeholder = "列表默认图";
            options.stillWanted = [weak = weakSelf()] { return bool(weak); };
            // The callback shares ownership of the loading view, so it can still be dismissed when
            // the picture is done.
            options.finished = [loading] { loading->dismiss(); };
            ZAVOAttachmentPicture::showAddress(m_imageViews[i], m_picArray[i]->middleFileUrl(), std::move(options));
        }
    }
    // The left column: everything centred in the space left of the photos;
    // a shop without its three photos shows no empty frames, and its column
    // takes the whole card so that the name is not cut short.
    bool photos = m_picArray.size() >= kPhotosNeeded;
    for (auto& view : m_imageViews)
        view->setHidden(!photos);
    // On a card 345 wide the column is 140.5 with photos and 345 without, which puts the avatar at
    // 45.25 or 147.5.
    double column = photos ? first->left() : width();
    m_avatarView->setLeft((column - m_avatarView->width()) / 2);
    // Measured after the text is set, and 10 narrower than the column so that a long name keeps 5
    // free on each side.
    ui::Size name = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_nameLabel, { column - 10, 20 });
    m_nameLabel->setFrame({ (column - name.width) / 2, m_avatarView->bottom() + 10, name.width, name.height });
    // Needs the hidden flags of the photos and the frame of the name, so it comes after both.
    showFans();
    m_followButton->setLeft((column - m_followButton->width()) / 2);
    m_followButton->setBottom(height() - 10);
    showFollowed(isFollowed());
    for (auto& view : { std::shared_ptr<ui::View>(m_avatarView), std::shared_ptr<ui::View>(m_nameLabel),
             std::shared_ptr<ui::View>(m_fansCountLabel), std::shared_ptr<ui::View>(m_followButton) })
        addSubview(view);
}

// Reads the store and not the look of the card. Any status other than 0 counts as followed, and a
// missing vendor or account as not followed.
bool ZAVOSingleRecommodShopView::isFollowed() const
{
    auto vendor = m_recommendShop ? m_recommendShop->vendor() : nullptr;
    auto user = vendor ? vendor->user() : nullptr;
    return user && user->followStatus() != 0;
}

void ZAVOSingleRecommodShopView::showFollowed(bool followed)
{
    // Set together with the colour and image, so that what a tap will do matches what the button
    // shows.
    m_shownFollowed = followed;
    m_followButton->setBackgroundColor(followed ? ui::Color::rgb(230, 220, 230) : ZAVOColor::pink());
    m_followButton->setImage(ui::Image::imageNamed(followed ? "按钮已关注" : "按钮关注"));
}

void ZAVOSingleRecommodShopView::showFans()
{
    auto vendor = m_recommendShop ? m_recommendShop->vendor() : nullptr;
    int fans = vendor ? std::max(vendor->fansCount(), 0) : 0;
    m_fansCountLabel->setText(std::to_string(fans) + "粉丝");
    // Works out the same column as the constructor. The label is measured again each time because
    // its width changes with the number, as from 9 to 10.
    double column = m_imageViews.front()->isHidden() ? width() : m_imageViews.front()->left();
    ui::Size size = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_fansCountLabel, { column - 10, 20 });
    m_fansCountLabel->setFrame({ (column - size.width) / 2, m_nameLabel->bottom() + 2, size.width, size.height });
}

void ZAVOSingleRecommodShopView::applyFollow(bool followed)
{
    auto vendor = m_recommendShop ? m_recommendShop->vendor() : nullptr;
    auto user = vendor ? vendor->user() : nullptr;
    // Without both objects neither the count nor the status is touched, so the two cannot drift
    // apart here.
    if (!vendor || !user)
        return;
    // Kept at 0 or above: an unfollow at 0 fans stays at 0. Both values are written before
    // showFans, which reads the count back from the vendor.
    vendor->setFansCount(std::max(vendor->fansCount() + (followed ? 1 : -1), 0));
    user->setFollowStatus(followed ? 1 : 0);
    showFollowed(followed);
    showFans();
}

void ZAVOSingleRecommodShopView::followAction()
{
    auto vendor = m_recommendShop ? m_recommendShop->vendor() : nullptr;
    auto user = vendor ? vendor->user() : nullptr;
    // Acts on the look the card shows.
    const bool follow = !m_shownFollowed;
    // Only the code for the same direction counts as done; an already-unfollowed answer to a
    // follow is a plain failure.
    long already = follow ? kAlreadyFollowed : kAlreadyUnfollowed;
    auto done = [weak = weakSelf(), follow](bool applied) {
        auto* self = weak.get();
        // When the card is gone by the time of the answer, the vendor's count and the account's
        // status are left as they were too.
        if (self && applied)
            self->applyFollow(follow);
    };
    auto success = [done] { done(true); };
    auto failure = [done, already](const platform::Error& error) { done(error.code == already); };
    // The second argument is the state before the tap: false sends a follow, true an unfollow.
    // Without an account the uid is 0.
    ZAVOFollowAction::perform(user ? user->uid() : 0, !follow, success, failure);
}
