#pragma once
// ZAVOReceivedThanksCell: somebody appreciated one of my answers ("被赞"),
// model Appreciation: who appreciated, "赞:" and the answer.
#include "messages/cells/ZAVONoticeCell.h"

class ZAVOReceivedThanksCell : public ZAVONoticeCell {
public:
    static constexpr const char* kReuseIdentifier = "receivedThanksCell";
    static constexpr const char* kPrefix = "赞:";

    explicit ZAVOReceivedThanksCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    std::string className() const override { return "ZAVOReceivedThanksCell"; }

protected:
    std::optional<Notice> noticeOf(const platform::store::ObjectPtr& model) const override;
};
