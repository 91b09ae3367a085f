#pragma once
// topTopicView: one pinned post line of a board list's header: the title
// on one line and the badge "置顶" after it. Its height is the larger of
// the title's and the badge's plus 15.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class Topic;

class topTopicView : public ZAVOBaseView {
public:
    explicit topTopicView(std::shared_ptr<Topic> topic);

    const std::shared_ptr<Topic>& topic() const { return m_topic; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::View>& badgeView() const { return m_badgeView; }

    std::string className() const override { return "topTopicView"; }

private:
    std::shared_ptr<Topic> m_topic;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::View> m_badgeView;
};
