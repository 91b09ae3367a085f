#pragma once
// ZAVOBoardForListView: one board drawn as a tile, in three forms: a grid
// tile (0: picture 80 × 80, name and member count centred below), a list
// row (1: picture at the left, name, description and member count beside
// it) and the board card's information block (2: picture 60 × 60, name and
// description beside it, no member count). A tap opens the board through
// the router.
//
// The picture: boards 16 and 17 always show the shipped "同城妈妈帮" and
// "同龄宝宝"; any other board its first attachment's thumbnail, over a
// placeholder chosen among the shipped images by the board's name (never a
// path; an unknown name gives "图片默认"). A board without a row shows an
// empty tile.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class Board;

class ZAVOBoardForListView : public ZAVOBaseView {
public:
    enum ListType : unsigned { kGrid = 0, kListRow = 1, kInfoCard = 2 };

    static constexpr const char* kDefaultImageName = "图片默认";
    static constexpr const char* kCityBoardImageName = "同城妈妈帮";
    static constexpr const char* kSameAgeBoardImageName = "同龄宝宝";

    ZAVOBoardForListView(std::shared_ptr<Board> board, unsigned listType);

    // The shipped picture a board's name stands for, else "图片默认".
    static std::string placeholderImageName(const std::string& boardName);
    // "%d人" of the member count (below 0: 0).
    static std::string memberCountText(int64_t feedCount);

    const std::shared_ptr<Board>& board() const { return m_board; }
    unsigned listType() const { return m_listType; }
    const std::shared_ptr<ui::ImageView>& boardImageView();
    const std::shared_ptr<ui::Label>& boardNameLabel();
    const std::shared_ptr<ui::Label>& boardFansNoLabel();
    const std::shared_ptr<ui::Label>& boarddescribeLabel();

    // Places the parts for the form (and installs the tap).
    void layout();

    std::string className() const override { return "ZAVOBoardForListView"; }

private:
    void loadPicture();

    std::shared_ptr<Board> m_board;
    unsigned m_listType;
    std::shared_ptr<ui::ImageView> m_boardImageView;
    std::shared_ptr<ui::Label> m_boardNameLabel;
    std::shared_ptr<ui::Label> m_boardFansNoLabel;
    std::shared_ptr<ui::Label> m_boarddescribeLabel;
};
