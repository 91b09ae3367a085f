#pragma once
// ZAVOHomeTopicTableCell: a post of the home feed on a white card: the
// author row (avatar, name, "…发帖", shop mark), the kind tag (热度, 推广,
// 活动), the title, then two lines of the text or up to six pictures (one
// large one with the play mark for a video), and a line with the author's
// city, the view count and the reply count. The model is the Feed row.
//
// Heights, with T the title's height and S = (W - 100) / 3: no picture
// T + C + 110 (C the two lines' height), one or two T + 270, three T + 110
// + S, four and more T + 115 + 2S. Picture views carry the tags 9999 and
// on; a picture that arrives after the cell was given another row is
// dropped.
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include <memory>
#include <optional>
#include <string>

class Feed;

class ZAVOHomeTopicTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "homeTopicCell";
    static constexpr int64_t kFirstPictureTag = 9999;
    static constexpr int64_t kMaxPictures = 6;
    static constexpr int64_t kAuthorRowTag = 22;
    static constexpr const char* kNoHost = ZAVOUserTextStyle::kNoHost;

    explicit ZAVOHomeTopicTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOHomeTopicTableCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    // The side of a square picture: (W - 100) / 3.
    static double squareSide();
    // The city a "province-city[-district]" text shows ("未知" without one).
    static std::string cityShown(const std::optional<std::string>& city);
    void refresh() override;

    std::shared_ptr<Feed> feed() const;
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ZAVOAvatarNameTimeView>& authorView() const { return m_authorView; }
    const std::shared_ptr<ui::Button>& tagButton() const { return m_tagButton; }
    const std::shared_ptr<MLLinkLabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<MLLinkLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<ui::Button>& locationButton() const { return m_locationButton; }
    const std::shared_ptr<ui::Button>& viewCountButton() const { return m_viewCountButton; }
    const std::shared_ptr<ui::Button>& replyCountButton() const { return m_replyCountButton; }

    std::string className() const override { return "ZAVOHomeTopicTableCell"; }

private:
    void layoutPictures(const Feed& feed, double top);
    std::shared_ptr<ui::ImageView> addPicture(int64_t index, ui::Rect frame);

    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ZAVOAvatarNameTimeView> m_authorView;
    std::shared_ptr<ui::Button> m_tagButton;
    std::shared_ptr<MLLinkLabel> m_titleLabel;
    std::shared_ptr<MLLinkLabel> m_contentLabel;
    std::shared_ptr<ui::Button> m_playButton;
    std::shared_ptr<ui::Button> m_locationButton;
    std::shared_ptr<ui::Button> m_viewCountButton;
    std::shared_ptr<ui::Button> m_replyCountButton;
};
