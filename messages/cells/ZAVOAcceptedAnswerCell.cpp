/*
 * Fills the shared notice row from an accepted answer: the base class is given the prefix, and
 * noticeOf supplies account, text and time, or nothing when the model is null or another type.
 */
#include "messages/cells/ZAVOAcceptedAnswerCell.h"

#include "service/account/Account.h"
#include "service/questions/AcceptedAnswer.h"

ZAVOAcceptedAnswerCell::ZAVOAcceptedAnswerCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVONoticeCell(kPrefix, style, std::move(reuseIdentifier))
{
}

std::optional<ZAVONoticeCell::Notice> ZAVOAcceptedAnswerCell::noticeOf(const platform::store::ObjectPtr& model) const
{
    auto accepted = std::dynamic_pointer_cast<AcceptedAnswer>(model);
    if (!accepted)
        return std::nullopt;
    return Notice { accepted->account(), accepted->answerContent(), accepted->postTime() };
}
