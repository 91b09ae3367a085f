#pragma once
// ZAVOReceivedTopicCell: a received reply to one of my posts, model
// TopicReceived, without a card: the author row, two lines of the reply
// (12 pt), a one-line strip "  回复 : " with what it answers and a reply
// button (nothing attaches actions to it). No list shows it: the message
// centre draws received replies with the shared reply row; its height for
// every model is 0.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"

#include <memory>
#include <string>

class MLLinkLabel;
class ZAVOReplyView;

class ZAVOReceivedTopicCell : public ZAVOBaseTableCell {
public:
    static constexpr int64_t kAvatarRowTag = 2;
    static constexpr const char* kStripPrefix = "  回复 : ";

    explicit ZAVOReceivedTopicCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = {});
    ~ZAVOReceivedTopicCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    // The reply's height in the answer label's style at W - 80, at most 60.
    static double heightForReply(const std::string& text);
    static double heightForQuestionContent(const std::string& text);
    static std::string stripText(const platform::store::ObjectPtr& model);

    void refresh() override;

    const std::shared_ptr<MLLinkLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ZAVOReplyView>& replyView() const { return m_replyView; }
    const std::shared_ptr<ui::Button>& replyButton() const { return m_replyButton; }
    const std::shared_ptr<ui::View>& bottomLineView() const { return m_bottomLineView; }

    std::string className() const override { return "ZAVOReceivedTopicCell"; }

private:
    std::shared_ptr<MLLinkLabel> m_contentLabel;
    std::shared_ptr<ZAVOReplyView> m_replyView;
    std::shared_ptr<ui::Button> m_replyButton;
    std::shared_ptr<ui::View> m_bottomLineView;
};
