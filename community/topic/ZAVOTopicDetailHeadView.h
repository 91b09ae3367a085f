#pragma once
// ZAVOTopicDetailHeadView: the table header of a post's page: the author
// row with a follow button (none on one's own post), a line, the title
// (no links, emoticons shown), the read and comment counters, the body
// from the rich-content reader (pictures open the photo browser, a video
// tag shows the inline player) and, for a post opened from anywhere but a
// board's three lists (types 1, 2, 3), a link "进入<board>" to its board
// between two grey lines once the board's details have come.
//
// It is built once for its post and sized to its content; afterwards only
// the comment counter (refreshCommentCount) and the follow button change.
// The board link's space is counted from the start: when the board's
// details fail the space stays empty and the clear button keeps taking
// taps.
//
// Negative counters show 0.
#include "frame/base/ZAVOBaseView.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class Board;
class Topic;
class ZAVOImageTextManage;

class ZAVOTopicDetailHeadView : public ZAVOBaseView {
public:
    static constexpr double kBoardLinkSpace = 65;
    static constexpr double kBottomSpace = 25;
    static constexpr const char* kNoHost = ".invalid";

    // Built and sized (the board's details asked for when it shows a link).
    static std::shared_ptr<ZAVOTopicDetailHeadView> make(std::shared_ptr<Topic> topic);
    explicit ZAVOTopicDetailHeadView(std::shared_ptr<Topic> topic);
    ~ZAVOTopicDetailHeadView() override;

    // The author's stored follow status on the button.
    void setFollowStatus();
    // The follow button's action.
    void updateFollowStatus();
    // "评论 n" with the post's count as it is now.
    void refreshCommentCount();
    // Drops the rendered body and its reader (pausing a playing video).
    void relaseReusorce();

    // Whether a post of list type `type` shows the board link.
    static bool showsBoardLink(int64_t type) { return type < 1 || type > 3; }

    const std::shared_ptr<Topic>& topic() const { return m_topic; }
    const std::shared_ptr<Board>& board() const { return m_board; }
    const std::shared_ptr<ZAVOAvatarNameTimeView>& avatarNameTimeView() const { return m_avatarNameTimeView; }
    // Made on first use; only added for another user's post.
    const std::shared_ptr<ui::Button>& followButton();
    bool hasFollowButton() const { return m_followButton && m_followButton->superview(); }
    const std::shared_ptr<ui::View>& lineView() const { return m_lineView; }
    const std::shared_ptr<MLLinkLabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& viewCountLabel() const { return m_viewCountLabel; }
    const std::shared_ptr<ui::Label>& replyCountLabel() const { return m_replyCountLabel; }
    const std::shared_ptr<ZAVOImageTextManage>& imageTextManage() const { return m_imageTextManage; }
    const std::shared_ptr<ui::View>& imgtextView() const { return m_imgtextView; }
    const std::shared_ptr<ui::Button>& fromButton() const { return m_fromButton; }
    const std::shared_ptr<ui::Label>& fromLabel() const { return m_fromLabel; }
    // The two grey lines beside the board's name, once it came.
    const std::shared_ptr<ui::View>& leftLine() const { return m_leftLine; }
    const std::shared_ptr<ui::View>& rightLine() const { return m_rightLine; }

    std::string className() const override { return "ZAVOTopicDetailHeadView"; }

private:
    void build();
    void askForBoard();
    void boardCame(const std::shared_ptr<Board>& board);

    std::shared_ptr<Topic> m_topic;
    std::shared_ptr<Board> m_board;
    std::shared_ptr<ZAVOAvatarNameTimeView> m_avatarNameTimeView;
    std::shared_ptr<ui::Button> m_followButton;
    std::shared_ptr<ui::View> m_lineView;
    std::shared_ptr<MLLinkLabel> m_titleLabel;
    std::shared_ptr<ui::Label> m_viewCountLabel;
    std::shared_ptr<ui::Label> m_replyCountLabel;
    std::shared_ptr<ZAVOImageTextManage> m_imageTextManage;
    std::shared_ptr<ui::View> m_imgtextView;
    std::shared_ptr<ui::Button> m_fromButton;
    std::shared_ptr<ui::Label> m_fromLabel;
    std::shared_ptr<ui::View> m_leftLine;
    std::shared_ptr<ui::View> m_rightLine;
    double m_bodyBottom = 0;
};
