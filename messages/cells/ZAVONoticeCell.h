#pragma once
// ZAVONoticeCell: the one-line notice row that ZAVOAcceptedAnswerCell ("采纳:")
// and ZAVOReceivedThanksCell ("赞:") share: on a white card 70 points high,
// the person's avatar, name (red for a system user), level badge, the
// answer's text after the row's prefix, and the time at the right. The two
// differ only in the person shown and the prefix, which a subclass gives.
// The name is one line, cut where its badge would reach the time.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/foundation/Date.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <optional>
#include <string>

class Account;
class ZAVOAvatarView;

class ZAVONoticeCell : public ZAVOBaseTableCell {
public:
    static constexpr double kHeight = 70;

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::shared_ptr<ZAVOAvatarView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::ImageView>& levelImgView() const { return m_levelImgView; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }

protected:
    // What a row shows of its model.
    struct Notice {
        std::shared_ptr<Account> person;
        std::string answerContent;
        std::optional<platform::Date> postTime;
    };
    ZAVONoticeCell(std::string prefix, ui::TableViewCellStyle style, std::string reuseIdentifier);
    virtual std::optional<Notice> noticeOf(const platform::store::ObjectPtr& model) const = 0;

private:
    std::string m_prefix;
    std::shared_ptr<ZAVOAvatarView> m_avatarView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::ImageView> m_levelImgView;
    std::shared_ptr<ui::Label> m_contentLabel;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<ui::View> m_backView;
};
