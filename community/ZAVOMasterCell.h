#pragma once
// ZAVOMasterCell: one talent of the talents list, 70 high: the round
// avatar, the adviser mark, the name with the level mark ("lv%d", 12 wide
// below level 10, else 16), the talent's tag and at the right the follow
// button, selected while the user follows the talent.
//
// Whether the user follows a talent is read from its `Follows` row at each
// refresh (the page redraws its rows when shown again, so a follow made on
// a page above shows); a talent without one shows as not followed (-1)
// without a row being made, so showing talents stores nothing. A tap on
// the button calls the follow block with the status the button shows.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>

class Follows;
class TalentDTO;

class ZAVOMasterCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "MasterCell";
    static constexpr double kRowHeight = 70;
    // The status shown for a talent the store holds no row for.
    static constexpr int16_t kNoFollowRow = -1;

    using FollowBlock = std::function<void(int16_t shownStatus)>;

    explicit ZAVOMasterCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOMasterCell() override;

    static double heightForModel(const platform::store::ObjectPtr&) { return kRowHeight; }
    // The level mark's width for a level.
    static double levelWidthForLevel(int64_t level) { return level < 10 ? 12 : 16; }

    void refresh() override;

    const std::shared_ptr<TalentDTO>& talentDTO() const { return m_talentDTO; }
    void setTalentDTO(std::shared_ptr<TalentDTO> dto);
    void setFollowBlock(FollowBlock block);
    const std::shared_ptr<Follows>& follow() const { return m_follow; }
    // The follow status of the stored row: the row's, or -1 without one.
    int16_t followStatus() const;
    // The status the button was last drawn from.
    int16_t shownStatus() const { return m_shownStatus; }

    const std::shared_ptr<ui::Button>& header() const { return m_header; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& tagLabel() const { return m_tagLabel; }
    const std::shared_ptr<ui::ImageView>& level() const { return m_level; }
    double levelWidth() const { return m_level->width(); }
    const std::shared_ptr<ui::Button>& followButton() const { return m_followButton; }
    const std::shared_ptr<ui::ImageView>& consultantImageView() const { return m_consultantImageView; }

    std::string className() const override { return "ZAVOMasterCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<TalentDTO> m_talentDTO;
    FollowBlock m_followBlock;
    std::shared_ptr<Follows> m_follow;
    int16_t m_shownStatus = kNoFollowRow;
    std::shared_ptr<ui::Button> m_header;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_tagLabel;
    std::shared_ptr<ui::ImageView> m_level;
    std::shared_ptr<ui::Button> m_followButton;
    std::shared_ptr<ui::ImageView> m_consultantImageView;
};
