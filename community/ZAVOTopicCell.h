#pragma once
// ZAVOTopicCell: one post as a white card in a post list (a board's lists,
// the favourites, the post search). A post with attachments is a picture
// card: its first picture (highest attId) 200 high across the card with a
// shade at its foot and a play button for a video, the author's avatar
// straddling the picture's lower edge in the right 28 %, title, author,
// time and counters below. A post without is a text card: title, author,
// two lines of the body, the avatar centred in the right part. Recommended
// posts carry the badge "精华".
//
// heightForModel measures the title alone: 266 + its height at
// W × 0.72 − 5 on a picture card, 126 + its height at W − 10 on a text
// card (where it is drawn at most W − 30 wide).
//
// The picture: the post's coverImg unless the first attachment is a video
// (then the attachment's poster); a picture kept with the attachment shows
// at once, else the placeholder "列表默认图" with a loading mark while it
// loads. A loaded picture is applied only while it is still the cell's
// choice for the post it shows (a reused cell keeps its new post's
// picture), and is kept with the attachment (encoded as PNG on a worker,
// stored on the main loop) so the next showing needs no download.
//
// Search words (setKeywordsArray, before refresh) colour the stored title
// green, matched off the main loop (ZAVOKeywordHighlight); the result is
// applied only while the cell shows the same post with the same words.
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "community/ZAVOTopicCardParts.h"
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Attachment;
class Topic;
class ZAVOLoadingView;

class ZAVOTopicCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "topicCell";
    static constexpr const char* kUnknownCity = "未知";
    static constexpr const char* kPlaceholderImageName = "列表默认图";
    static constexpr double kPictureHeight = 200;
    static constexpr double kPictureCardExtra = 266;
    static constexpr double kTextCardExtra = 126;
    // The card's text column starts 10 in; the 精华 badge is 44 wide and a
    // title beside it keeps 6 from it.
    static constexpr double kTextLeft = 10;
    static constexpr double kTagWidth = 44;
    static constexpr double kTagGap = 6;
    // An allow-list entry no real host ends with: nothing in a post card is
    // a link.
    static constexpr const char* kNoHost = ZAVOUserTextStyle::kNoHost;

    enum TagType : unsigned { kActivity = 0, kPromotion = 1, kEssence = 2 };

    explicit ZAVOTopicCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOTopicCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    // How far the title moves right to clear the badge: a recommended text
    // card only (the row height measures the title at that narrower width).
    static double titleIndent(const Topic& topic);
    // The place a "province-city[-…]" text shows: the second part, a text
    // without "-" whole, "未知" without a city.
    static std::string cityShown(const std::optional<std::string>& city);
    // The attachment a card shows (highest attId), null without one.
    static std::shared_ptr<Attachment> firstAttachment(const Topic& topic);
    // The picture address a card chooses for its post ("" without one).
    static std::string pictureUrl(const Topic& topic);

    void refresh() override;
    void checkAndRefreshKeywords();
    // Shows the badge of a kind (another kind: the badge as it last was).
    void showTagWithTitletype(unsigned type);

    const std::vector<std::string>& keywordsArray() const { return m_keywordsArray; }
    void setKeywordsArray(std::vector<std::string> words) { m_keywordsArray = std::move(words); }

    std::shared_ptr<Topic> topic() const;
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ZAVOAvatarView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::View>& avatarBackView() const { return m_avatarBackView; }
    const std::shared_ptr<MLLinkLabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<MLLinkLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::ImageView>& centerImgView() const { return m_centerImgView; }
    const std::shared_ptr<ui::ImageView>& maskImageView() const { return m_maskImageView; }
    const std::shared_ptr<ui::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<ui::Button>& locationButton() const { return m_locationButton; }
    const std::shared_ptr<ui::Button>& replyCountButton() const { return m_replyCountButton; }
    const std::shared_ptr<ui::Button>& viewCountButton() const { return m_viewCountButton; }
    const std::shared_ptr<ui::Button>& tagButton() const { return m_tagButton; }
    // The loading mark while a picture loads (null when none shows).
    const std::shared_ptr<ZAVOLoadingView>& loadingView() const { return m_loadingView; }

    std::string className() const override { return "ZAVOTopicCell"; }

private:
    ZAVOTopicCardParts parts() const;
    void showPicture(const std::shared_ptr<Topic>& topic);
    void placeCounter(ui::Button& button, int64_t count);
    void applyKeywordRanges(const std::shared_ptr<Topic>& topic, const std::vector<std::string>& words,
        const std::string& title, const std::vector<platform::Range>& ranges);

    std::vector<std::string> m_keywordsArray;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ZAVOAvatarView> m_avatarView;
    std::shared_ptr<ui::View> m_avatarBackView;
    std::shared_ptr<MLLinkLabel> m_titleLabel;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<MLLinkLabel> m_contentLabel;
    std::shared_ptr<ui::ImageView> m_centerImgView;
    std::shared_ptr<ui::ImageView> m_maskImageView;
    std::shared_ptr<ui::Button> m_playButton;
    std::shared_ptr<ui::Button> m_locationButton;
    std::shared_ptr<ui::Button> m_replyCountButton;
    std::shared_ptr<ui::Button> m_viewCountButton;
    std::shared_ptr<ui::Button> m_tagButton;
    std::shared_ptr<ZAVOLoadingView> m_loadingView;
};
