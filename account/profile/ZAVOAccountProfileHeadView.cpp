/*
 * Shows one account as a profile header and keeps it right while the page is pulled. The
 * constructor builds the fixed views, `setCurrentAccount` fills them and starts the picture loads
 * and the count request, and the layout places everything from the avatar outward. Replies arrive
 * later, so they hold the header weakly, and the count reply also compares uids before it writes.
 * `m_scrollOffset`, set by `scrolloffset`, is the one value the layout takes from the page's
 * scrolling.
 */
#include "account/profile/ZAVOAccountProfileHeadView.h"

#include "account/profile/ZAVOFollowCount.h"
#include "account/profile/ZAVOProfileStatusLine.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/images/ImageLoader.h"
#include "service/account/Account.h"

namespace {

std::shared_ptr<ui::Label> whiteLabel(const char* font, double size)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName(font, size));
    label->setTextColor(ui::Color::white(1));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

} // namespace

ZAVOAccountProfileHeadView::ZAVOAccountProfileHeadView()
{
    // When pulled, the background and the cover reach above the header's own top edge, and
    // clipping here would cut that part off.
    setClipsToBounds(false);
    m_backImgView = ui::View::make<ui::ImageView>();
    m_backImgView->setImage(ui::Image::imageNamed(kDefaultBackground));
    m_backImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture of another shape spill over the frame, so this view has to clip.
    m_backImgView->setClipsToBounds(true);
    m_coverImgView = ui::View::make<ui::ImageView>();
    m_coverImgView->setImage(ui::Image::imageNamed(kCover));
    m_coverImgView->setContentMode(ui::ContentMode::ScaleToFill);
    m_avatarImgView = ui::View::make<ui::ImageView>();
    m_avatarImgView->setImage(ui::Image::imageNamed(kDefaultAvatar));
    m_avatarImgView->setClipsToBounds(true);
    m_avatarImgView->setCornerRadius(kAvatarSide / 2);
    m_avatarRoundView = ui::View::make<ui::View>();
    m_avatarRoundView->setBackgroundColor(ui::Color::clear());
    m_avatarRoundView->setBorderWidth(2);
    m_avatarRoundView->setBorderColor(ui::Color::white(1, 0.3));
    // The ring gets the same frame as the avatar in layout, so both need the same radius: 80 / 2 =
    // 40, a full circle.
    m_avatarRoundView->setCornerRadius(kAvatarSide / 2);
    m_focusCountLabel = whiteLabel("HiraginoSansGB-W3", 15);
    m_focusLabel = whiteLabel("HiraginoSansGB-W3", 12);
    m_focusLabel->setText("关注");
    m_focusLabel->sizeToFit();
    m_fansCountLabel = whiteLabel("HiraginoSansGB-W3", 15);
    m_fansLabel = whiteLabel("HiraginoSansGB-W3", 12);
    m_fansLabel->setText("粉丝");
    m_fansLabel->sizeToFit();
    m_nameLabel = whiteLabel("HiraginoSansGB-W6", 17);
    m_statueLabel = whiteLabel("HiraginoSansGB-W3", 12);
    // The buttons belong to the header: while one calls out, the header is there.
    m_focusButton = ui::View::make<ui::Button>();
    m_focusButton->setBackgroundColor(ui::Color::clear());
    // Capturing `this` also fits the constructor, where `weak_from_this` is still empty.
    m_focusButton->addAction([this](ui::Control&) { countTapped(false); }, ui::ControlEvent::TouchUpInside);
    m_fansButton = ui::View::make<ui::Button>();
    m_fansButton->setBackgroundColor(ui::Color::clear());
    m_fansButton->addAction([this](ui::Control&) { countTapped(true); }, ui::ControlEvent::TouchUpInside);

    // The order is the stacking order: background, cover, then the rest. Each button comes after
    // its two labels so that it lies over them and gets the tap.
    addSubview(m_backImgView);
    addSubview(m_coverImgView);
    addSubview(m_avatarImgView);
    addSubview(m_avatarRoundView);
    addSubview(m_focusCountLabel);
    addSubview(m_focusLabel);
    addSubview(m_focusButton);
    addSubview(m_fansCountLabel);
    addSubview(m_fansLabel);
    addSubview(m_fansButton);
    addSubview(m_nameLabel);
    addSubview(m_statueLabel);
}

// Opens the fans list for true and the follow list for false. Without an account there is no uid
// to open a list for, so the tap does nothing.
void ZAVOAccountProfileHeadView::countTapped(bool fans)
{
    if (!m_currentAccount)
        return;
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    if (fans)
        router.goToAccountFansViewController(m_currentAccount->uid());
    else
        router.goToAccountFollowViewController(m_currentAccount->uid());
}

void ZAVOAccountProfileHeadView::ZAVOAutoLayoutSubViews()
{
    double width = bounds().width();
    double height = bounds().height();
    // Pulled by 30, the frame starts at -30 and is 274 high, so its bottom stays at 244.
    m_backImgView->setFrame({ 0, -m_scrollOffset, width, height + m_scrollOffset });
    // The cover's height is its picture's until the page is pulled.
    double coverHeight = m_coverImgView->image() ? m_coverImgView->image()->size().height : height;
    m_coverImgView->setFrame(
        m_scrollOffset > 0 ? ui::Rect { 0, -m_scrollOffset, width, height + m_scrollOffset } : ui::Rect { 0, height - coverHeight, width, coverHeight });
    // Everything below is measured from this square. In a header 320 wide it runs from x 120 to
    // 200 and from y 64 to 144.
    ui::Rect avatar { (width - kAvatarSide) / 2, 64, kAvatarSide, kAvatarSide };
    m_avatarImgView->setFrame(avatar);
    m_avatarRoundView->setFrame(avatar);

    auto placeCount = [&](ui::Label& count, ui::Label& caption, ui::Button& button, bool right) {
        count.sizeToFit();
        ui::Size size = count.size();
        // The counts stand 24 clear of the avatar and grow away from it. With the avatar at 120 to
        // 200, a left count 20 wide starts at 120 - 24 - 20 = 76, and the right count starts at
        // 224 whatever its width.
        double x = right ? avatar.maxX() + 24 : avatar.minX() - 24 - size.width;
        count.setFrame({ x, avatar.midY() - size.height / 2, size.width, size.height });
        ui::Size captionSize = caption.size();
        caption.setFrame({ count.frame().midX() - captionSize.width / 2, count.bottom(), captionSize.width, captionSize.height });
        // The touch area reaches 15 past the number on both sides and 44 down from its top, so it
        // takes in the caption: a count 20 wide gets a button 50 wide.
        button.setFrame({ count.left() - 15, count.top(), size.width + 30, 44 });
    };
    placeCount(*m_focusCountLabel, *m_focusLabel, *m_focusButton, false);
    placeCount(*m_fansCountLabel, *m_fansLabel, *m_fansButton, true);

    // Centred under the avatar within the page's margins: a long name is
    // cut, not run past both edges.
    m_nameLabel->sizeToFit(width - 2 * kSideMargin);
    ui::Size name = m_nameLabel->size();
    m_nameLabel->setFrame({ avatar.midX() - name.width / 2, avatar.maxY() + 20, name.width, name.height });
    m_statueLabel->sizeToFit(width - 2 * kSideMargin);
    ui::Size line = m_statueLabel->size();
    m_statueLabel->setFrame({ avatar.midX() - line.width / 2, m_nameLabel->bottom() + 8, line.width, line.height });
}

// Loads a picture with a placeholder and fades it in. Both the header and the image view are held
// weakly, so a slow download keeps neither alive.
void ZAVOAccountProfileHeadView::loadPicture(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
    const char* placeholder)
{
    std::weak_ptr<ui::View> weak = weak_from_this();
    std::weak_ptr<ui::ImageView> weakView = view;
    ui::ImageLoader::setImage(view, url, ui::Image::imageNamed(placeholder), ui::ImageLoaderOption::LowPriority | ui::ImageLoaderOption::RetryFailed,
        [weak, weakView](std::shared_ptr<ui::Image> image, std::optional<platform::Error>, ui::ImageCacheType cacheType, const std::string&) {
            auto view = weakView.lock();
            // A failed load brings no image, and a picture from the memory cache needs no fade.
            if (!image || !weak.lock() || !view || cacheType == ui::ImageCacheType::Memory)
                return;
            // The block holds the view and the image strongly, so both last until the dissolve has
            // used them.
            ui::Animator::transition(view, kDissolve, ui::AnimationTransition::CrossDissolve, [view, image] { view->setImage(image); });
        });
}

// Fills the header and asks for the counts again on every call, also for the same account. A null
// account is stored but leaves the old texts in place; from then on taps on the counts do nothing
// and count replies still on the way are dropped.
void ZAVOAccountProfileHeadView::setCurrentAccount(const std::shared_ptr<Account>& account)
{
    m_currentAccount = account;
    if (!account)
        return;
    if (auto background = account->bgImageUrlOptional(); background && !background->empty())
        loadPicture(m_backImgView, *background, kDefaultBackground);
    else
        m_coverImgView->setHidden(true);
    m_nameLabel->setText(account->nickname());

    int32_t uid = account->uid();
    std::weak_ptr<ui::View> weak = weak_from_this();
    ZAVOFollowCount::retrieveWithUid(uid, [weak, uid](const ZAVOFollowCount::Counts& counts) {
        auto self = std::static_pointer_cast<ZAVOAccountProfileHeadView>(weak.lock());
        // A late reply for an account shown earlier is dropped.
        if (!self || !self->m_currentAccount || self->m_currentAccount->uid() != uid)
            return;
        // The two counts are judged apart, so one that cannot be used leaves its own label and
        // does not hold back the other.
        if (counts.fans.apply)
            self->m_fansCountLabel->setText(counts.fans.text);
        if (counts.fo.apply)
            self->m_focusCountLabel->setText(counts.fo.text);
        // Count labels are sized to their text, and captions and buttons are placed from them, so
        // a new number moves all three.
        self->setNeedsLayout();
    }, {});

    m_statueLabel->setText(ZAVOProfileStatusLine::lineForAccount(*account));
    loadPicture(m_avatarImgView, account->profileImage(), kDefaultAvatar);
    setNeedsLayout();
}

void ZAVOAccountProfileHeadView::scrolloffset(double offset)
{
    // Negative values count as not pulled, so the pictures are never made shorter than the header.
    m_scrollOffset = offset > 0 ? offset : 0;
    setNeedsLayout();
    // Laying out at once keeps the pictures in step with the scroll position that was just
    // reported.
    layoutIfNeeded();
}

// Changes the view alone, not the account: the next `setCurrentAccount` loads from the account's
// own address again.
void ZAVOAccountProfileHeadView::setBackImg(const std::shared_ptr<ui::Image>& image)
{
    m_backImgView->setImage(image);
}
