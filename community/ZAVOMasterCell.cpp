/*
 * Draws one talent's row. The constructor builds the subviews once, setTalentDTO swaps the data,
 * refresh fills the views and looks up the follow row, and layoutSubviews places everything from
 * the measured texts. The status kept by refresh sets the button's selected look and is also what
 * a tap hands to the follow block, so the two agree until the next refresh.
 */
#include "community/ZAVOMasterCell.h"

#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/account/Follows.h"
#include "service/community/Talent.h"
#include "service/community/TalentDTO.h"

#include <algorithm>

namespace {

constexpr double kHeaderSide = 50;
// The avatar spans 12 to 62, which leaves a gap of 10 before the texts.
constexpr double kTextLeft = 72;
constexpr double kLevelHeight = 12;
constexpr double kConsultantSide = 14;

// A missing picture gives 60 x 28, so the follow button keeps a size that can be tapped.
ui::Size imageSize(const std::shared_ptr<ui::Image>& image) { return image ? image->size() : ui::Size { 60, 28 }; }

} // namespace

ZAVOMasterCell::ZAVOMasterCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    m_header = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // (70 - 50) / 2 puts the avatar at 10 from the top, and the radius of 25 with clipping makes
    // it round.
    m_header->setFrame({ 12, (kRowHeight - kHeaderSide) / 2, kHeaderSide, kHeaderSide });
    m_header->setCornerRadius(kHeaderSide / 2);
    m_header->setClipsToBounds(true);
    // The avatar is a button only for its picture; with interaction off it takes no touches of its
    // own.
    m_header->setUserInteractionEnabled(false);
    contentView().addSubview(m_header);

    // Sits in the avatar's bottom right corner, at (48, 46), and is added after the avatar so that
    // it is drawn over it.
    m_consultantImageView = ui::View::make<ui::ImageView>(
        ui::Rect { m_header->right() - kConsultantSide, m_header->bottom() - kConsultantSide, kConsultantSide, kConsultantSide });
    contentView().addSubview(m_consultantImageView);

    m_nameLabel = ui::View::make<ui::Label>();
    m_nameLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    m_nameLabel->setTextColor(ZAVOColor::darkGrey());
    contentView().addSubview(m_nameLabel);

    m_level = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 12, kLevelHeight });
    m_level->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView().addSubview(m_level);

    m_tagLabel = ui::View::make<ui::Label>();
    m_tagLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_tagLabel->setTextColor(ZAVOColor::purpleGrey());
    contentView().addSubview(m_tagLabel);

    m_followButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_followButton->setImage(ui::Image::imageNamed("关注"));
    m_followButton->setImage(ui::Image::imageNamed("已关注"), ui::ControlState::Selected);
    m_followButton->setSize(imageSize(ui::Image::imageNamed("关注")));
    contentView().addSubview(m_followButton);
}

// Clears the model while this class's own members still exist, before the base destructor runs.
ZAVOMasterCell::~ZAVOMasterCell() { setModel(nullptr); }

void ZAVOMasterCell::setTalentDTO(std::shared_ptr<TalentDTO> dto)
{
    m_talentDTO = std::move(dto);
    setModel(m_talentDTO);
}

// Reads the held row now, so it can differ from m_shownStatus if the row's status changed after
// the last refresh.
int16_t ZAVOMasterCell::followStatus() const { return m_follow ? m_follow->status() : kNoFollowRow; }

void ZAVOMasterCell::setFollowBlock(FollowBlock block)
{
    m_followBlock = std::move(block);
    // Setting a block again on the same cell must not stack actions, or one tap would call the
    // block several times.
    m_followButton->removeAllActions();
    // The cell owns the button and the button owns this action, so a strong pointer here would
    // keep the cell alive for good.
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_followButton->addAction([weak](ui::Control&) {
        auto self = std::static_pointer_cast<ZAVOMasterCell>(weak.lock());
        if (self && self->m_followBlock)
            self->m_followBlock(self->m_shownStatus);
    }, ui::ControlEvent::TouchUpInside);
}

void ZAVOMasterCell::refresh()
{
    auto user = m_talentDTO ? m_talentDTO->user() : nullptr;
    auto talent = m_talentDTO ? m_talentDTO->talent() : nullptr;
    UIButtonZAVOAdditions::setCircleHeader(m_header, user ? user->profileImage() : std::string());
    m_consultantImageView->setImage(user && user->isCounsellor() ? ui::Image::imageNamed("顾问团小") : nullptr);
    m_nameLabel->setText(user ? user->nickname() : std::string());
    m_tagLabel->setText(talent ? talent->tag() : std::string());
    // Without a user the level counts as 0, which gives the mark a width of 12.
    const int64_t level = user ? user->level() : 0;
    m_level->setImage(ui::Image::imageNamed("lv" + std::to_string(level)));
    m_level->setWidth(levelWidthForLevel(level));

    // Dropped first so that a cell without a user does not keep the previous talent's row; its
    // status is then -1.
    m_follow = nullptr;
    if (user)
        m_follow = platform::store::Context::defaultContext().findFirst<Follows>(platform::store::key("toUid") == user->uid());
    m_shownStatus = followStatus();
    // Only 1 and above show as followed; 0 and the -1 of a missing row both leave the button
    // unselected.
    m_followButton->setSelected(m_shownStatus >= 1);
    // No one follows herself: her own row offers no follow button.
    auto me = Account::me();
    m_followButton->setHidden(user && me && me->uid() == user->uid());
    setNeedsLayout();
}

void ZAVOMasterCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    // A content view that has no width yet falls back to the screen's width.
    const double width = contentView().width() > 0 ? contentView().width() : ui::Screen::main().bounds().width();
    m_followButton->setRight(width - 15);
    m_followButton->setCenterY(kRowHeight / 2);
    // The name gives up room for the level mark and its gap of 5. At width 375 with a button 60
    // wide, the button starts at 300 and the name gets 300 - 10 - 72 - 12 - 5 = 201, so a mark
    // after the longest name ends at 290, 10 short of the button. The button has to be placed
    // first.
    const double textMax = m_followButton->left() - 10 - kTextLeft - m_level->width() - 5;
    ui::Size name = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_nameLabel, { std::max(textMax, 0.0), 20 });
    m_nameLabel->setFrame({ kTextLeft, 14, name.width, name.height });
    m_level->setLeft(m_nameLabel->right() + 5);
    m_level->setCenterY(m_nameLabel->centerY());
    // The tag shares its line with no mark, so it may take 218 in the same example; its top
    // follows the name's measured height.
    ui::Size tag = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_tagLabel, { m_followButton->left() - 10 - kTextLeft, 18 });
    m_tagLabel->setFrame({ kTextLeft, m_nameLabel->bottom() + 8, tag.width, tag.height });
}
