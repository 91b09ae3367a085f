/*
 * Turns an Appreciation into the notice that the base class lays out, and hands the base this
 * row's prefix at construction.
 */
#include "messages/cells/ZAVOReceivedThanksCell.h"

#include "service/account/Account.h"
#include "service/questions/Appreciation.h"

ZAVOReceivedThanksCell::ZAVOReceivedThanksCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVONoticeCell(kPrefix, style, std::move(reuseIdentifier))
{
}

std::optional<ZAVONoticeCell::Notice> ZAVOReceivedThanksCell::noticeOf(const platform::store::ObjectPtr& model) const
{
    auto appreciation = std::dynamic_pointer_cast<Appreciation>(model);
    // Null or another model type gives no notice, so the base's refresh changes nothing.
    if (!appreciation)
        return std::nullopt;
    return Notice { appreciation->fromAccount(), appreciation->answerContent(), appreciation->postTime() };
}
