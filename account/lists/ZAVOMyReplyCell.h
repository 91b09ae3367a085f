#pragma once
// ZAVOMyReplyCell: the row of one user's answers and topic replies. One
// line each: the title (the answer or reply; for an accepted answer "%@采纳了
// %@的回复"), the reply's first photo (greatest attId as text, 200 x 150,
// tag 99; never for an accepted answer), a speech bubble quoting what was
// answered (of a post, what is known: none when neither its author nor its
// text is), and the relative time. The height depends only on the kind and
// on whether a photo shows; a model of another kind leaves the texts. A
// reused cell drops the earlier row's photo, and a picture that arrives
// after the cell was given another row is not put in.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/widgets/ZAVOReplyView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class Account;
class Attachment;

class ZAVOMyReplyCell : public ZAVOBaseTableCell {
public:
    static constexpr int64_t kPhotoTag = 99;
    static constexpr double kPhotoWidth = 200;
    static constexpr double kPhotoHeight = 150;

    explicit ZAVOMyReplyCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = "");
    ~ZAVOMyReplyCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;
    // The attachment whose photo a row shows (greatest attId as text), null
    // for none and for an accepted answer or another kind of model.
    static std::shared_ptr<Attachment> photoAttachment(const platform::store::ObjectPtr& model);

    // The owner of the accepted-answers list (names the one accepted).
    const std::shared_ptr<Account>& account() const { return m_account; }
    void setAccount(std::shared_ptr<Account> account) { m_account = std::move(account); }

    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ZAVOReplyView>& replyView() const { return m_replyView; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<ui::View>& lineView() const { return m_lineView; }
    // The photo of the row shown, null when none.
    std::shared_ptr<ui::ImageView> photoView() const;

    std::string className() const override { return "ZAVOMyReplyCell"; }

private:
    std::shared_ptr<Account> m_account;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ZAVOReplyView> m_replyView;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<ui::View> m_lineView;
};
