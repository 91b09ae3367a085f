#pragma once
// ZAVOMailDetailCell: one mail of a conversation, model Mail: the other
// person's mails on the left in a white bubble behind the tail "两点" (14 pt,
// black), mine on the right in a blue bubble behind "蓝两点" (15 pt, white),
// the sender's avatar beside the bubble and the time centred above.
//
// Links of a system user's mail are all active; anyone else's only on the
// app's allowed hosts (ZAVOImageTextManage::linkAllowList). Markup shows as
// the characters sent.
//
// The row is as high as the label draws: the text is measured in the font
// it is drawn in at W - 130, at least 20, plus 60. An address longer than
// a line breaks inside it rather than running out of the bubble.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class MLLinkLabel;
class ZAVOAvatarView;

class ZAVOMailDetailCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "mailCell";

    explicit ZAVOMailDetailCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOMailDetailCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    // The text's height as drawn for the other person's mail (mine = false)
    // or mine, cut to a whole number and at least 20.
    static double heightContent(const std::string& text, bool mine);
    // Whether a mail is the current user's: its sender's uid, as text,
    // equals the stored "uid".
    static bool isMine(const platform::store::ObjectPtr& model);

    void refresh() override;

    const std::shared_ptr<ZAVOAvatarView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::ImageView>& talkImageView() const { return m_talkImageView; }
    const std::shared_ptr<MLLinkLabel>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<ui::Label>& messageTimeLabel() const { return m_messageTimeLabel; }
    const std::shared_ptr<ui::View>& msgBgImageView() const { return m_msgBgImageView; }

    std::string className() const override { return "ZAVOMailDetailCell"; }

private:
    std::shared_ptr<ZAVOAvatarView> m_avatarView;
    std::shared_ptr<ui::ImageView> m_talkImageView;
    std::shared_ptr<MLLinkLabel> m_messageLabel;
    std::shared_ptr<ui::Label> m_messageTimeLabel;
    std::shared_ptr<ui::View> m_msgBgImageView;
};
