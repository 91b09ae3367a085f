#pragma once
// ZAVOTalentTableCell: one moderator or talent on a board's talents page,
// 65 high: the avatar (35 × 35, which opens the profile) and the name, in
// red for a system user.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class Account;

class ZAVOTalentTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "talentTableCell";

    explicit ZAVOTalentTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOTalentTableCell() override;

    static double heightForModel(const platform::store::ObjectPtr&) { return 65; }
    void refresh() override;

    const std::shared_ptr<ZAVOAvatarView>& avaterView() const { return m_avaterView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }

    std::string className() const override { return "ZAVOTalentTableCell"; }

private:
    std::shared_ptr<ZAVOAvatarView> m_avaterView;
    std::shared_ptr<ui::Label> m_nameLabel;
};
