#pragma once
// ZAVOTopicAggregateTableCell: one post of a subject's page as a large
// white card, by the post card's rules: a post with attachments shows its
// first picture (highest attId) 200 high across the card, with a shade at
// its foot and a play button for a video, the author's avatar straddling
// the picture's lower edge in the right 28 % and the title under it; a
// post without shows title and two lines of its text, the avatar centred
// in the right part. Author name (red for a system user), "<time>发帖" and
// the view and reply counters follow. Addresses in texts stay plain text.
//
// heightForModel: the title's height at S × 0.72 − 20 (with attachments)
// or S − 10 (without), plus 266 or 126.
//
// The picture: the post's coverImg unless the first attachment is a video
// (then the attachment's poster); one kept with the attachment shows at
// once, else "列表默认图" with a loading view while it loads from the
// memory cache or the network; the loaded picture is kept with the
// attachment, and is applied only while the cell still shows that post.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>
#include <vector>

class Attachment;
class TopicAggregate;
class ZAVOLoadingView;

class ZAVOTopicAggregateTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "KRTopicAggregateDetailCell";
    static constexpr const char* kPlaceholderImageName = "列表默认图";
    static constexpr double kPictureHeight = 200;
    static constexpr double kPictureCardExtra = 266;
    static constexpr double kTextCardExtra = 126;
    static constexpr const char* kNoHost = ".invalid";

    explicit ZAVOTopicAggregateTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOTopicAggregateTableCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    // The picture address of a card ("" without attachments).
    static std::string pictureUrl(const TopicAggregate& topic);

    void refresh() override;

    std::shared_ptr<TopicAggregate> topic() const;
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ZAVOAvatarView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::View>& avatarBackView() const { return m_avatarBackView; }
    const std::shared_ptr<MLLinkLabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<MLLinkLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<ui::ImageView>& centerImgView() const { return m_centerImgView; }
    const std::shared_ptr<ui::ImageView>& maskImageView() const { return m_maskImageView; }
    const std::shared_ptr<ui::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<ui::Button>& viewCountButton() const { return m_viewCountButton; }
    const std::shared_ptr<ui::Button>& replyCountButton() const { return m_replyCountButton; }
    const std::vector<std::shared_ptr<Attachment>>& attachmentsArray() const { return m_attachmentsArray; }

    std::string className() const override { return "ZAVOTopicAggregateTableCell"; }

private:
    void showPicture(const std::shared_ptr<TopicAggregate>& topic);

    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ZAVOAvatarView> m_avatarView;
    std::shared_ptr<ui::View> m_avatarBackView;
    std::shared_ptr<MLLinkLabel> m_titleLabel;
    std::shared_ptr<MLLinkLabel> m_contentLabel;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<ui::ImageView> m_centerImgView;
    std::shared_ptr<ui::ImageView> m_maskImageView;
    std::shared_ptr<ui::Button> m_playButton;
    std::shared_ptr<ui::Button> m_viewCountButton;
    std::shared_ptr<ui::Button> m_replyCountButton;
    std::shared_ptr<ZAVOLoadingView> m_loadingView;
    std::vector<std::shared_ptr<Attachment>> m_attachmentsArray;
};
