#pragma once
// ZAVOHomeTableViewHeadView: the home feed's table header, 160 high: the
// entry tiles (ZAVOHomeHeadView) and under them the white block "每日知识必读"
// with the title of today's knowledge article for the user's life stage
// and a calendar leaf with today's date; a tap on the block opens the
// knowledge home.
//
// Today's day type and code are the shared life-stage model's
// (ZAVOUserDayStatus), so the header asks for the same day as the
// knowledge pages and the request headers. Every layOut fetches again;
// only the reply to the latest fetch is shown, so an older reply arriving
// last (after a stage change) cannot show another day's title. A failed
// fetch is not the end of it: the card asks again whenever home asks again
// (its first load, a pull, 点击重试: askAgain).
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOWeakRef.h"
#include "frame/widgets/ZAVOFormatDateView.h"
#include "home/ZAVOHomeHeadView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>
#include <optional>

class ZAVOHomeTableViewHeadView : public ZAVOBaseView {
public:
    static constexpr double kHeight = 160;
    static constexpr const char* kTitle = "每日知识必读";

    ZAVOHomeTableViewHeadView();

    // Today's date, the article fetch and the block's layout.
    void layOut();
    void setAccountTodayKnowledge();
    // Home asks again: today's date, and today's article unless a fetch of
    // that same day is under way.
    void askAgain();
    // The day type and code sent for today.
    struct Day {
        int64_t dayType = 0;
        int64_t dayCount = 0;
    };
    static Day today();

    const Block& gotoKnowLedgeBlock() const { return m_gotoKnowLedgeBlock; }
    void setGotoKnowLedgeBlock(Block block) { m_gotoKnowLedgeBlock = std::move(block); }
    void knowledgeTap();

    const std::shared_ptr<ZAVOHomeHeadView>& headView() const { return m_headView; }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::ImageView>& babyIconImgView() const { return m_babyIconImgView; }
    const std::shared_ptr<ui::Label>& titileLabel() const { return m_titileLabel; }
    const std::shared_ptr<ui::Button>& goButton() const { return m_goButton; }
    const std::shared_ptr<ui::Label>& everdayKnowledgeLabel() const { return m_everdayKnowledgeLabel; }
    const std::shared_ptr<ZAVOFormatDateView>& formatDateView() const { return m_formatDateView; }

    std::string className() const override { return "ZAVOHomeTableViewHeadView"; }

private:
    void placeArticleLabel();

    ZAVOWeakRef<ZAVOHomeTableViewHeadView>::Token m_token = ZAVOWeakRef<ZAVOHomeTableViewHeadView>::makeToken();
    uint64_t m_latestFetch = 0;
    // The day of the fetch under way, none while no fetch is.
    std::optional<Day> m_fetching;
    Block m_gotoKnowLedgeBlock;
    std::shared_ptr<ZAVOHomeHeadView> m_headView;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::ImageView> m_babyIconImgView;
    std::shared_ptr<ui::Label> m_titileLabel;
    std::shared_ptr<ui::Button> m_goButton;
    std::shared_ptr<ui::Label> m_everdayKnowledgeLabel;
    std::shared_ptr<ZAVOFormatDateView> m_formatDateView;
};
