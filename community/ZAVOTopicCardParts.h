#pragma once
// ZAVOTopicCardParts: what the post card (ZAVOTopicCell) and a subject's
// post card (ZAVOTopicAggregateTableCell) share: the picture 200 high
// across the card with its shade and play button, the author's avatar in a
// white ring, the author line (name, red for a system user, and
// "<time>发帖"), the counters, the avatar's place (straddling the
// picture's lower edge, or centred on a text card, in the right 28 %), and
// the picture's loading (a loading view while it loads, the placeholder
// "列表默认图", the loaded picture kept with the attachment, encoded as PNG
// off the main loop and stored on it, applied only while still wanted).
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Account;
class Attachment;
class ZAVOLoadingView;

struct ZAVOTopicCardParts {
    static constexpr double kPictureHeight = 200;
    static constexpr const char* kPlaceholderImageName = "列表默认图";
    // The gap between a counter's (or the place's) picture and its title.
    static constexpr double kCounterInset = 7;

    std::shared_ptr<ui::ImageView> centerImgView;
    std::shared_ptr<ui::ImageView> maskImageView;
    std::shared_ptr<ui::Button> playButton;
    std::shared_ptr<ui::View> avatarBackView;
    std::shared_ptr<ZAVOAvatarView> avatarView;

    // The picture, its shade, the play button, the ring and the avatar, in
    // that order, added to `card`.
    static ZAVOTopicCardParts addTo(ui::View& card);

    // The author on the avatar, the name and the time labels.
    static void showAuthor(const std::shared_ptr<Account>& author, const std::optional<platform::Date>& postTime,
        ZAVOAvatarView& avatar, ui::Label& name, ui::Label& time);
    // A counter's number beside its picture, sized to both.
    static void placeCounter(ui::Button& button, int64_t count);
    // The avatar and its ring in the right 28 % of a card `width` wide.
    void placeAvatar(bool picture, double rowHeight, double width) const;
    // The attachment's picture from `url`; `loading` holds the loading view
    // while one shows.
    void showPicture(std::shared_ptr<ZAVOLoadingView>& loading, const std::shared_ptr<Attachment>& attachment,
        const std::string& url, std::function<bool()> stillWanted) const;
};
