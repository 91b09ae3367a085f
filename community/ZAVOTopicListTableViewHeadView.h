#pragma once
// ZAVOTopicListTableViewHeadView: the white block above a board's post
// list: the board's talents (the three with the lowest uids, "这些牛人值得
// 关注！", a tap opens the board's talents page) and the list's pinned
// posts, one line each with "置顶" (a tap opens the post with the list's
// type). Without pinned posts and without talents it is 0 high; otherwise
// as high as its lines plus 15. It reads the stored board when made.
#include "frame/base/ZAVOBaseView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Board;
class Topic;

class ZAVOTopicListTableViewHeadView : public ZAVOBaseView {
public:
    static constexpr int64_t kFirstTopicTag = 9999;
    static constexpr const char* kTalentsText = "这些牛人值得关注！";

    // No array: nothing to show.
    ZAVOTopicListTableViewHeadView(const std::optional<std::vector<std::shared_ptr<Topic>>>& topicArray,
        int64_t topicType, int64_t boardId);

    int64_t boardId() const { return m_boardId; }
    // The list type a pinned post opens with.
    int64_t topicType() const { return m_topicType; }
    const std::shared_ptr<Board>& board() const { return m_board; }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::View>& lineView() const { return m_lineView; }
    // The talents row, made on first use.
    const std::shared_ptr<ZAVOBaseView>& talentUserView();
    // The row's tap: the board's talents page.
    void talentTap();

    std::string className() const override { return "ZAVOTopicListTableViewHeadView"; }

private:
    int64_t m_boardId;
    int64_t m_topicType;
    std::shared_ptr<Board> m_board;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::View> m_lineView;
    std::shared_ptr<ZAVOBaseView> m_talentUserView;
};
