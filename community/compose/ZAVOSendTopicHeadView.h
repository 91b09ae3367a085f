#pragma once
// ZAVOSendTopicHeadView: the top of the post composer: the title row, the
// body row and, when the composer was opened without a board, the board row
// with its chooser ("选择要发布的板块", the local boards by `orderId` without
// the questions board 1 and the music board 11), her life stage's board
// chosen to begin with when it is offered, else the first.
//
// Title and body start from the draft and change only through the entry
// boxes. Every change the box reports and every confirmed text is written
// into the draft and the default context is saved at once, so a confirmed
// title outlives the composer and the store.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Board;
class TopicDraft;

class ZAVOSendTopicHeadView : public ZAVOBaseView {
public:
    static constexpr const char* kTitlePlaceHolder = "请输入帖子标题";
    static constexpr const char* kContentPlaceHolder = "请输入帖子正文";
    static constexpr const char* kBoardCaption = "选择板块";
    static constexpr const char* kBoardSheetTitle = "选择要发布的板块";
    static constexpr double kRowHeight = 50;
    enum RowTag : int64_t { kTitleRow = 1, kContentRow = 2, kBoardRow = 3 };

    // -1: no board given, the board row is shown.
    explicit ZAVOSendTopicHeadView(int32_t boardId);
    ~ZAVOSendTopicHeadView() override;

    // 100 with a given board, 150 with the board row.
    double headViewHeight() const;
    // The texts the rows show: the confirmed texts or the placeholders.
    std::string Topictitle() const { return m_titleLabel->text(); }
    std::string Topiccontent() const { return m_contentLabel->text(); }
    // The chosen board's id; -1 until one is chosen, 0 for a board not stored.
    int64_t selectboardId() const { return m_selectboardId; }
    int32_t initBoardId() const { return m_initBoardId; }
    const std::shared_ptr<Board>& selectBoard() const { return m_selectBoard; }
    const std::vector<std::shared_ptr<Board>>& sortedBoardsArray() const { return m_sortedBoardsArray; }
    const std::shared_ptr<TopicDraft>& topicDraft() const { return m_topicDraft; }

    const std::shared_ptr<ui::View>& titleView() const { return m_titleView; }
    const std::shared_ptr<ui::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<ui::View>& boardView() const { return m_boardView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::Label>& selectedBoardLabel() const { return m_selectedBoardLabel; }

    // The stored local boards by `orderId`, without boards 1 and 11.
    static std::vector<std::shared_ptr<Board>> boardsToPostIn();

    // The board sheet ("选择要发布的板块", one choice, a tap outside closes
    // it) over `boards`, the board `currentBoardId` marked; the chosen
    // board goes to `chosen`.
    static void showBoardSheet(const std::vector<std::shared_ptr<Board>>& boards,
        std::function<void(const std::shared_ptr<Board>& board)> chosen, int64_t currentBoardId);

    void setAllBoard();
    void setSelectBoard(const std::shared_ptr<Board>& board);
    void cellViewTaped(int64_t tag);

    std::string className() const override { return "ZAVOSendTopicHeadView"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> makeRow(int64_t tag, double lineLeft);
    void editText(bool title);

    int32_t m_initBoardId;
    int64_t m_selectboardId = -1;
    std::shared_ptr<Board> m_selectBoard;
    std::vector<std::shared_ptr<Board>> m_sortedBoardsArray;
    std::shared_ptr<TopicDraft> m_topicDraft;
    std::shared_ptr<ui::View> m_titleView;
    std::shared_ptr<ui::View> m_contentView;
    std::shared_ptr<ui::View> m_boardView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_contentLabel;
    std::shared_ptr<ui::Label> m_boardLabel;
    std::shared_ptr<ui::Label> m_selectedBoardLabel;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
