#pragma once
// ZAVOTipsCell ("tipsCell"): one tip of a knowledge keyword as a white
// card. A tip with pictures is 300 high: its first picture (greatest attId)
// across the top with a soft shade along its lower edge, a play button when
// it is a video, and the author's round picture on the picture's lower
// edge; one without is 150 high with two lines of its text under the
// title. Under the title: the author (red for a system user), "…发帖" with
// the time; along the bottom the author's city (the second part of
// "province-city", "未知" without one), the views and the replies; a tag
// "精华" in the corner for a recommended tip.
//
// Links in the title and the text stay plain: their allow-list holds only a
// host suffix no real host has. A picture that loads after the cell was
// given another tip is dropped; one that loads for the tip shown is kept
// with its attachment.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/base/ZAVOLoadingView.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Attachment;
class Tips;

class ZAVOTipsCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "tipsCell";
    static constexpr double kTextHeight = 150;
    static constexpr double kPictureHeight = 300;
    static constexpr double kPictureAreaHeight = 200;
    static constexpr double kAvatarSide = 40;
    static constexpr const char* kPlaceholderImageName = "列表默认图";
    static constexpr const char* kUnknownCity = "未知";

    explicit ZAVOTipsCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    // 300 with at least one attachment, else 150.
    static double heightForModel(const platform::store::ObjectPtr& model);
    // What the place shows for an author's city text.
    static std::string placeText(const std::string& city);

    void refresh() override;
    // 2 "精华", 1 "推广", 0 "活动"; another type shows the tag as it was.
    void showTagWithTitletype(uint64_t type);

    // Kept for the list; the row never calls it.
    void setReplyBlock(std::function<void()> block) { m_replyBlock = std::move(block); }
    const std::function<void()>& replyBlock() const { return m_replyBlock; }

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ZAVOAvatarView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::View>& avatarBackView() const { return m_avatarBackView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<MLLinkLabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<MLLinkLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::ImageView>& centerImgView() const { return m_centerImgView; }
    const std::shared_ptr<ui::ImageView>& maskImageView() const { return m_maskImageView; }
    const std::shared_ptr<ui::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<ui::Button>& locationButton() const { return m_locationButton; }
    const std::shared_ptr<ui::Button>& viewCountButton() const { return m_viewCountButton; }
    const std::shared_ptr<ui::Button>& replyCountButton() const { return m_replyCountButton; }
    const std::shared_ptr<ui::Button>& tagButton() const { return m_tagButton; }
    const std::shared_ptr<ZAVOLoadingView>& loadingView() const { return m_loadingView; }
    const std::vector<std::shared_ptr<Attachment>>& attachmentsArray() const { return m_attachmentsArray; }

    std::string className() const override { return "ZAVOTipsCell"; }

private:
    void showPicture(const std::shared_ptr<Attachment>& attachment);
    void placeCounters(double height, double left);

    std::function<void()> m_replyBlock;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ZAVOAvatarView> m_avatarView;
    std::shared_ptr<ui::View> m_avatarBackView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<MLLinkLabel> m_titleLabel;
    std::shared_ptr<MLLinkLabel> m_contentLabel;
    std::shared_ptr<ui::ImageView> m_centerImgView;
    std::shared_ptr<ui::ImageView> m_maskImageView;
    std::shared_ptr<ui::Button> m_playButton;
    std::shared_ptr<ui::Button> m_locationButton;
    std::shared_ptr<ui::Button> m_viewCountButton;
    std::shared_ptr<ui::Button> m_replyCountButton;
    std::shared_ptr<ui::Button> m_tagButton;
    std::shared_ptr<ZAVOLoadingView> m_loadingView;
    std::vector<std::shared_ptr<Attachment>> m_attachmentsArray;
};
