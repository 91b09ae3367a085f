/*
 * Declares a header block that turns taps on its tiles into calls of blocks supplied by its owner.
 * The owner constructs the view, then sets the blocks in any order; an unset block leaves its tile
 * visible but without effect. The tiles and picture are exposed read-only as shared pointers,
 * though the views they point to can still be changed.
 */
#pragma once
// ZAVOHomeHeadView: the top block of the home header, 65 high: the home
// background picture running on from the title bar (it starts 64 above
// the block) and the three entry tiles "问达人", "问医生" and "禾禾帮".
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include <functional>
#include <memory>

class ZAVOHomeHeadView : public ZAVOBaseView {
public:
    static constexpr double kHeight = 65;
    static constexpr const char* kBackgroundImageName = "首页头部背景";

    ZAVOHomeHeadView();

    const Block& askQuestionBlock() const { return m_askQuestionBlock; }
    // May be called at any time, also after the tiles exist: the tap reads the member afresh, so
    // the new block replaces the old one at once.
    void setAskQuestionBlock(Block block) { m_askQuestionBlock = std::move(block); }
    const Block& askDoctorBlock() const { return m_askDoctorBlock; }
    void setAskDoctorBlock(Block block) { m_askDoctorBlock = std::move(block); }
    const Block& zavoBoardBlock() const { return m_zavoBoardBlock; }
    void setZavoBoardBlock(Block block) { m_zavoBoardBlock = std::move(block); }

    const std::shared_ptr<ui::ImageView>& backimageview() const { return m_backimageview; }
    const std::shared_ptr<ui::Button>& askQuestionButton() const { return m_askQuestionButton; }
    const std::shared_ptr<ui::Button>& askDoctorButton() const { return m_askDoctorButton; }
    const std::shared_ptr<ui::Button>& zavoBoardButton() const { return m_zavoBoardButton; }

    std::string className() const override { return "ZAVOHomeHeadView"; }

private:
    // Takes a pointer to the block member, not the block itself, because the constructor makes the
    // tiles while all three blocks are still empty.
    std::shared_ptr<ui::Button> makeTile(const char* name, Block ZAVOHomeHeadView::*block);

    Block m_askQuestionBlock;
    Block m_askDoctorBlock;
    Block m_zavoBoardBlock;
    std::shared_ptr<ui::ImageView> m_backimageview;
    std::shared_ptr<ui::Button> m_askQuestionButton;
    std::shared_ptr<ui::Button> m_askDoctorButton;
    std::shared_ptr<ui::Button> m_zavoBoardButton;
};
