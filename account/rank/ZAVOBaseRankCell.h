#pragma once
// ZAVOBaseRankCell: a row of a rank table (70 high, built in code): the
// place (the medals "第一", "第二", "第三" and the crown at place 1, the
// number from place 4), the avatar, the name with its level badge and the
// counsellor badge (not in the counsellor list, type 9), the count the
// list ranks by and the follow button:
//
//   4, 5 "回答数: %lld"   6 "回帖数: %lld"   7, 8 "被采纳: %lld"
//   9 "被采纳: %d" (accInLastWeek)   10, 11 " %d" coins with the coin icon
//
// Counts below 0 show 0. The follow button shows the current user's stored
// relation to the user; without one (a logout empties them and a login
// does not fill them) the row's own follow state from the service's reply.
// The relation is looked up again at every refresh (the page redraws its
// rows when shown again, so a follow made on a page above shows), and a
// tap acts on what the button shows. The follow action is the same in both
// rank tables: `setUp` binds it.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Account;
class Follows;

class ZAVOBaseRankCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "BaseRankCell";
    static constexpr double kHeight = 70;
    static constexpr double kCoinLabelLeft = 12;

    explicit ZAVOBaseRankCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    // The count text of a list type; `count` is the list's own count
    // (the statistics lists keep theirs per list).
    static std::string countText(int16_t accountType, const Account& account, std::optional<int64_t> count = std::nullopt);

    // The row of `account` at `index` (from 1) of a list of `accountType`,
    // its count `count` where the list keeps its own, with the follow action
    // bound; `muted` says when the follow results stay silent.
    static void setUp(ZAVOBaseRankCell& cell, const std::shared_ptr<Account>& account, int16_t accountType, int32_t index,
        std::optional<int64_t> count, std::function<bool()> muted);

    void refresh() override;

    const std::shared_ptr<Account>& account() const { return m_account; }
    // The row's user, its model as well.
    void setAccount(std::shared_ptr<Account> account);
    int16_t accountType() const { return m_accountType; }
    void setAccountType(int16_t type) { m_accountType = type; }
    int32_t index() const { return m_index; }
    void setIndex(int32_t index) { m_index = index; }
    const std::optional<int64_t>& count() const { return m_count; }
    void setCount(std::optional<int64_t> count) { m_count = count; }
    // Called with the follow status the button shows (-1 when not
    // followed).
    const std::function<void(int32_t status)>& followBlock() const { return m_followBlock; }
    void setFollowBlock(std::function<void(int32_t status)> block);
    // The current user's stored relation to this row's user, null for none.
    const std::shared_ptr<Follows>& follow() const { return m_follow; }
    // The stored relation's status, else the account's own when followed,
    // else -1.
    int32_t followStatus() const;
    // The status the button was last drawn from.
    int32_t shownStatus() const { return m_shownStatus; }

    const std::shared_ptr<ui::Button>& header() const { return m_header; }
    // The round avatar inside `header`.
    const std::shared_ptr<ui::ImageView>& avatarImage() const { return m_avatarImage; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& numberLabel() const { return m_numberLabel; }
    double coinLabelLeft() const { return m_coinLabelLeft; }
    const std::shared_ptr<ui::ImageView>& coinIcon() const { return m_coinIcon; }
    const std::shared_ptr<ui::ImageView>& level() const { return m_level; }
    double levelWidth() const { return m_levelWidth; }
    const std::shared_ptr<ui::Button>& followButton() const { return m_followButton; }
    const std::shared_ptr<ui::ImageView>& consultantImageView() const { return m_consultantImageView; }
    const std::shared_ptr<ui::Label>& rankNumberLabel() const { return m_rankNumberLabel; }
    const std::shared_ptr<ui::ImageView>& royalCrown() const { return m_royalCrown; }
    const std::shared_ptr<ui::ImageView>& rankImageView() const { return m_rankImageView; }

    std::string className() const override { return "ZAVOBaseRankCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<Account> m_account;
    int16_t m_accountType = 0;
    int32_t m_index = 0;
    std::optional<int64_t> m_count;
    std::function<void(int32_t)> m_followBlock;
    std::shared_ptr<Follows> m_follow;
    int32_t m_shownStatus = -1;
    double m_coinLabelLeft = 0;
    double m_levelWidth = 12;
    std::shared_ptr<ui::Button> m_header;
    std::shared_ptr<ui::ImageView> m_avatarImage;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_numberLabel;
    std::shared_ptr<ui::ImageView> m_coinIcon;
    std::shared_ptr<ui::ImageView> m_level;
    std::shared_ptr<ui::Button> m_followButton;
    std::shared_ptr<ui::ImageView> m_consultantImageView;
    std::shared_ptr<ui::Label> m_rankNumberLabel;
    std::shared_ptr<ui::ImageView> m_royalCrown;
    std::shared_ptr<ui::ImageView> m_rankImageView;
};
