#pragma once
// ZAVOEnterToReplyView: the pill "输入回复" at the foot of a detail page
// (topic, question, private mail). A tap anywhere on it runs the base
// view's viewTapBlock, set by the page; the page may change the prompt
// (the question page says so when the user may not answer). Its frame is
// fixed: 15 points in from both sides, 40 high, its bottom 69 points above
// the screen's lower edge; a page moves it further where it needs to.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOEnterToReplyView : public ZAVOBaseView {
public:
    static constexpr const char* kPrompt = "输入回复";
    static constexpr const char* kBackgroundImageName = "首页头部背景";
    static constexpr const char* kButtonImageName = "回复输入";
    static constexpr double kHeight = 40;
    static constexpr double kSideMargin = 15;
    // Space kept under the bar: 5 points and the 64 of a bar-less page foot.
    static constexpr double kBottomSpace = 5 + 64;

    ZAVOEnterToReplyView();

    // Each made on first use.
    const std::shared_ptr<ui::ImageView>& backImgView();
    const std::shared_ptr<ui::Button>& replyButton();
    const std::shared_ptr<ui::Label>& replyLabel();

    std::string className() const override { return "ZAVOEnterToReplyView"; }

private:
    std::shared_ptr<ui::ImageView> m_backImgView;
    std::shared_ptr<ui::Button> m_replyButton;
    std::shared_ptr<ui::Label> m_replyLabel;
};
