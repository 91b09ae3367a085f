/*
 * Builds and fills the parts that post cards have in common. addTo makes the views and hands them
 * back in a struct of shared pointers; the caller keeps them and, on each refresh, fills the
 * author and counters, places the avatar and starts the picture. The picture may arrive after the
 * card has moved on to another post, so the callbacks made here hold the attachment and the
 * loading view weakly.
 */
#include "community/ZAVOTopicCardParts.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>

namespace {

constexpr double kAvatarSide = 40;
constexpr double kAvatarRingSide = 44;
constexpr double kShadeHeight = 59;
constexpr double kLoadingSide = 60;

} // namespace

ZAVOTopicCardParts ZAVOTopicCardParts::addTo(ui::View& card)
{
    // The card's width is assumed to be the screen's less 5 on each side; the card's own frame is
    // not read, so it may still be unset here.
    const double width = ui::Screen::main().bounds().width() - 10;
    ZAVOTopicCardParts parts;
    parts.centerImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, width, kPictureHeight });
    parts.centerImgView->setCornerRadius(5);
    parts.centerImgView->setClipsToBounds(true);
    parts.centerImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    card.addSubview(parts.centerImgView);

    parts.maskImageView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("帖子底部透明背景"));
    // Starts at 200 − 59 = 141 and so ends exactly on the picture's lower edge.
    parts.maskImageView->setFrame({ 0, kPictureHeight - kShadeHeight, width, kShadeHeight });
    parts.maskImageView->setCornerRadius(5);
    parts.maskImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    card.addSubview(parts.maskImageView);

    parts.playButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    parts.playButton->setImage(ui::Image::imageNamed("play"));
    parts.playButton->setSize({ 40, 40 });
    parts.playButton->setCenter({ width / 2, kPictureHeight / 2 });
    card.addSubview(parts.playButton);

    // The ring is a sibling behind the avatar, not its parent: 44 against 40 leaves a white border
    // of 2 all round. Both wait at the origin until placeAvatar gives them their place.
    parts.avatarBackView = ui::View::make(ui::Rect { 0, 0, kAvatarRingSide, kAvatarRingSide });
    parts.avatarBackView->setBackgroundColor(ui::Color::whiteColor());
    parts.avatarBackView->setCornerRadius(kAvatarRingSide / 2);
    card.addSubview(parts.avatarBackView);
    parts.avatarView = ui::View::make<ZAVOAvatarView>(ui::Rect { 0, 0, kAvatarSide, kAvatarSide }, std::nullopt, false, false, 0);
    card.addSubview(parts.avatarView);
    return parts;
}

void ZAVOTopicCardParts::showAuthor(const std::shared_ptr<Account>& author, const std::optional<platform::Date>& postTime,
    ZAVOAvatarView& avatar, ui::Label& name, ui::Label& time)
{
    // Without an author the picture, the mark and the uid are cleared, so a reused card does not
    // open the last author's profile.
    avatar.setImageUrlString(author ? author->profileImageOptional() : std::nullopt);
    avatar.setIsConsultant(author && author->isCounsellor());
    avatar.setUid(author ? author->uid() : 0);

    name.setText(author ? author->shownNickname() : std::string());
    // Sized here because ZAVOTopicCell sets the time label from this label's right edge.
    name.setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(name, { 120, 20 }));
    name.setTextColor(author && author->isSystemUser() ? ZAVOColor::red() : ZAVOColor::grey());

    time.setText((postTime ? NSDateZAVOAdditions::shortRelativeDate(*postTime) : std::string()) + "发帖");
    time.setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(time, { 120, 20 }));
}

void ZAVOTopicCardParts::placeCounter(ui::Button& button, int64_t count)
{
    // A negative count shows as 0. The title has to be set before the measure below, which reads
    // the button's title label.
    button.setTitle(std::to_string(std::max<int64_t>(count, 0)));
    button.setTitleEdgeInsets({ 0, kCounterInset, 0, 0 });
    ui::Size text = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*button.titleLabel(), { 70, 18 });
    auto image = button.imageForState(ui::ControlState::Normal);
    ui::Size imageSize = image ? image->size() : ui::Size {};
    // The inset moves the title without making the button larger, so it is added by hand: a
    // picture 12 wide and text 14 wide give 12 + 14 + 7 = 33. Text that measures no height leaves
    // the picture's height.
    button.setSize({ imageSize.width + text.width + kCounterInset, text.height > 0 ? text.height : imageSize.height });
}

void ZAVOTopicCardParts::placeAvatar(bool picture, double rowHeight, double width) const
{
    // On a picture 200 high an avatar of 40 gets top 180, half above the edge and half below. On a
    // text card it is centred in the row: a row of 150 gives top 55.
    if (picture)
        avatarView->setTop(centerImgView->bottom() - avatarView->height() * 0.5);
    else
        avatarView->setTop((rowHeight - avatarView->height()) * 0.5);
    // At width 320 the right part starts at 230.4 and is 89.6 wide, so the avatar's left is 230.4
    // + 24.8 = 255.2.
    avatarView->setLeft(width * 0.72 + (width * 0.28 - avatarView->width()) * 0.5);
    avatarBackView->setCenter(avatarView->center());
    // The ring goes to the front first and the avatar after it; the other way round the ring would
    // cover the avatar.
    if (auto* card = avatarView->superview()) {
        card->bringSubviewToFront(avatarBackView.get());
        card->bringSubviewToFront(avatarView.get());
    }
}

void ZAVOTopicCardParts::showPicture(std::shared_ptr<ZAVOLoadingView>& loading,
    const std::shared_ptr<Attachment>& attachment, const std::string& url, std::function<bool()> stillWanted) const
{
    // A reused card may still show the mark of its last picture, so that goes before a new one is
    // chosen.
    if (loading)
        loading->dismiss();
    loading.reset();
    // The button is shown here for a video but not hidden for anything else: the caller hides it
    // beforehand, as ZAVOTopicCell::refresh does.
    if (attachment->FileIsVideo()) {
        playButton->setHidden(false);
        if (auto* card = playButton->superview())
            card->bringSubviewToFront(playButton.get());
    }
    if (!attachment->image()) {
        loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, kLoadingSide, kLoadingSide });
        loading->showInView(centerImgView);
    }
    // Bound to this call's loading view, so a late finish cannot dismiss the one a later call has
    // put into `loading`. It is empty when the picture was already kept, and finished then does
    // nothing.
    std::weak_ptr<ZAVOLoadingView> weakLoading = loading;
    std::weak_ptr<Attachment> weakAttachment = attachment;
    ZAVOAttachmentPicture::Options options;
    options.placeholder = kPlaceholderImageName;
    // Kept with the attachment: encoded on a worker, stored on the main
    // loop, which owns the store.
    options.loaded = [weakAttachment](const std::shared_ptr<ui::Image>& image) {
        platform::DispatchQueue::global().async([weakAttachment, image] {
            std::string png = image->pngData();
            // A picture that cannot be encoded is not stored, so the attachment's kept picture
            // stays as it was.
            if (png.empty())
                return;
            platform::DispatchQueue::main().async([weakAttachment, png = std::move(png)] {
                // The attachment may have been released or deleted while the worker encoded, so
                // both are checked on the main loop just before the write.
                if (auto kept = weakAttachment.lock(); kept && !kept->isDeleted())
                    kept->setImage(platform::store::Data(png.begin(), png.end()));
            });
        });
    };
    options.finished = [weakLoading] {
        if (auto shown = weakLoading.lock())
            shown->dismiss();
    };
    ZAVOAttachmentPicture::show(centerImgView, *attachment, url, std::move(stillWanted), std::move(options));
}
