#pragma once
// ZAVOAccountCell ("AccountCell", 80 high): one user in a list of users
// (the user search): the round avatar (taking no touches, so a tap selects
// the row), the adviser badge, the nickname, the level badge ("lv%d", 12
// wide below level 10, else 16) and "%@粉丝". Each refresh asks for the
// user's counters; a fan count of 0 or more is shown only while the cell
// still shows the account asked for, anything else leaves the line.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>

class Account;
class Follows;

class ZAVOAccountCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "AccountCell";
    static constexpr double kHeight = 80;

    explicit ZAVOAccountCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = kReuseIdentifier);

    static double heightForModel(const platform::store::ObjectPtr&) { return kHeight; }

    const std::shared_ptr<Account>& account() const { return m_account; }
    void setAccount(std::shared_ptr<Account> account) { m_account = std::move(account); }
    // Kept for the owner; the cell never runs or reads them.
    const std::function<void()>& followBlock() const { return m_followBlock; }
    void setFollowBlock(std::function<void()> block) { m_followBlock = std::move(block); }
    const std::shared_ptr<Follows>& follow() const { return m_follow; }
    void setFollow(std::shared_ptr<Follows> follow) { m_follow = std::move(follow); }

    void refresh() override;

    const std::shared_ptr<ui::Button>& header() const { return m_header; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& dscLabel() const { return m_dscLabel; }
    const std::shared_ptr<ui::ImageView>& level() const { return m_level; }
    double levelWidth() const { return m_levelWidth; }
    const std::shared_ptr<ui::Button>& followButton() const { return m_followButton; }
    const std::shared_ptr<ui::ImageView>& consultantImageView() const { return m_consultantImageView; }

    std::string className() const override { return "ZAVOAccountCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<Account> m_account;
    std::function<void()> m_followBlock;
    std::shared_ptr<Follows> m_follow;
    std::shared_ptr<ui::Button> m_header;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_dscLabel;
    std::shared_ptr<ui::ImageView> m_level;
    double m_levelWidth = 12;
    std::shared_ptr<ui::Button> m_followButton;
    std::shared_ptr<ui::ImageView> m_consultantImageView;
};
