#pragma once
// ZAVOAcceptedAnswerCell: one of my answers that was accepted ("采纳我的"),
// model AcceptedAnswer: the account of the row, "采纳:" and the answer.
#include "messages/cells/ZAVONoticeCell.h"

class ZAVOAcceptedAnswerCell : public ZAVONoticeCell {
public:
    static constexpr const char* kReuseIdentifier = "acceptedAnswerCell";
    static constexpr const char* kPrefix = "采纳:";

    explicit ZAVOAcceptedAnswerCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    std::string className() const override { return "ZAVOAcceptedAnswerCell"; }

protected:
    std::optional<Notice> noticeOf(const platform::store::ObjectPtr& model) const override;
};
