#pragma once
// ZAVOReplyUserCell: an answer to one of my questions or a reply to one of
// my answers ("我收到的回答"), model Answer: on a white card the answerer's
// author row, at most two lines of the answer, a one-line strip quoting
// what it answers ("回复: " my answer, else "回复我的提问: " my question),
// and the buttons 采纳, 赞 (with the count) and 回复. The cell attaches no
// action to them: the list does, after every refresh.
//
// Links in the texts stay plain. Row height: the answer's height + 117 +
// the strip's height, measured with scratch views of the drawn widths.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"

#include <functional>
#include <memory>
#include <string>

class MLLinkLabel;
class ZAVOAvatarNameTimeView;
class ZAVOReplyView;

class ZAVOReplyUserCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "replyUserCell";
    static constexpr int64_t kAvatarRowTag = 2;
    static constexpr const char* kReplyFormat = "回复: ";
    static constexpr const char* kReplyQuestionFormat = "回复我的提问: ";

    explicit ZAVOReplyUserCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOReplyUserCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    static double heightForReply(const std::string& text);
    static double heightForQuestionContent(const std::string& text);
    // The strip's text of an answer.
    static std::string stripText(const platform::store::ObjectPtr& model);

    void refresh() override;

    const std::function<void()>& avatarBlock() const { return m_avatarBlock; }
    // Kept and handed to the current and every later avatar row.
    void setAvatarBlock(std::function<void()> block);

    const std::shared_ptr<ZAVOAvatarNameTimeView>& avatarNameTimeView() const { return m_avatarNameTimeView; }
    const std::shared_ptr<MLLinkLabel>& answerLabel() const { return m_answerLabel; }
    const std::shared_ptr<ZAVOReplyView>& replyView() const { return m_replyView; }
    const std::shared_ptr<ui::Button>& acceptButton() const { return m_acceptButton; }
    const std::shared_ptr<ui::Button>& appreciationButton() const { return m_appreciationButton; }
    const std::shared_ptr<ui::Button>& replyButton() const { return m_replyButton; }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }

    std::string className() const override { return "ZAVOReplyUserCell"; }

private:
    std::function<void()> m_avatarBlock;
    std::shared_ptr<ZAVOAvatarNameTimeView> m_avatarNameTimeView;
    std::shared_ptr<MLLinkLabel> m_answerLabel;
    std::shared_ptr<ZAVOReplyView> m_replyView;
    std::shared_ptr<ui::Button> m_acceptButton;
    std::shared_ptr<ui::Button> m_appreciationButton;
    std::shared_ptr<ui::Button> m_replyButton;
    std::shared_ptr<ui::View> m_backView;
};
