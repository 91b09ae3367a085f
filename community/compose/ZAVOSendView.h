#pragma once
// ZAVOSendView: the full-screen chooser over the page that offers "发帖",
// "提问" and "视频", with a close button at the bottom. 0.1 s after it lands
// in its host the three buttons spring up into a centred column (0.6 s,
// damping 0.63) spinning two turns (bounciness 8, speed 2) while the
// translucent backdrop rises. An action opens its composer (or the ask
// guide) through the router and takes the chooser away at once; the close
// button plays the exit first. `removeBlock` runs before it leaves.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ZAVOScreenArguments;

class ZAVOSendView : public ZAVOBaseView {
public:
    static constexpr double kShowDelay = 0.1;
    static constexpr double kActionSize = 75;
    static constexpr double kCloseSize = 49;
    static constexpr double kHiddenBelow = 57.5;

    explicit ZAVOSendView(uint32_t fromType);
    ~ZAVOSendView() override;

    // "boardId" (none: -1), "cityString", "dateString", "fromType",
    // "removeBlock".
    static std::shared_ptr<ZAVOSendView> makeWithArguments(const ZAVOScreenArguments& arguments);

    int64_t boardId() const { return m_boardId; }
    void setBoardId(int64_t boardId) { m_boardId = boardId; }
    const std::optional<std::string>& cityString() const { return m_cityString; }
    void setCityString(std::optional<std::string> text) { m_cityString = std::move(text); }
    const std::optional<std::string>& dateString() const { return m_dateString; }
    void setDateString(std::optional<std::string> text) { m_dateString = std::move(text); }
    uint32_t sendFromType() const { return m_sendFromType; }
    void setRemoveBlock(Block block) { m_removeBlock = std::move(block); }

    const std::shared_ptr<ui::Button>& sendTopicButton() const { return m_sendTopicButton; }
    const std::shared_ptr<ui::Button>& sendQuestionButton() const { return m_sendQuestionButton; }
    const std::shared_ptr<ui::Button>& sendVideoButton() const { return m_sendVideoButton; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<ui::Label>& sendTopicLabel() const { return m_sendTopicLabel; }
    const std::shared_ptr<ui::Label>& sendQuestionLabel() const { return m_sendQuestionLabel; }
    const std::shared_ptr<ui::Label>& sendVideoLabel() const { return m_sendVideoLabel; }
    const std::shared_ptr<ui::Toolbar>& backToolBar() const { return m_backToolBar; }
    bool isShown() const { return m_shown; }

    void showWithAnimation();
    void hidenWithAnimation();
    void removeFromSuperview() override;

    std::string className() const override { return "ZAVOSendView"; }

protected:
    void didMoveToSuperview() override;

private:
    std::shared_ptr<ui::Button> makeButton(const char* image, double size);
    std::shared_ptr<ui::Label> makeCaption(const char* text);
    void ZAVOautoLayoutSubViews();
    void placeCaptions();
    void act(int which);

    int64_t m_boardId = -1;
    std::optional<std::string> m_cityString;
    std::optional<std::string> m_dateString;
    uint32_t m_sendFromType = 0;
    Block m_removeBlock;
    bool m_shown = false;
    std::shared_ptr<ui::Toolbar> m_backToolBar;
    std::shared_ptr<ui::Button> m_sendTopicButton;
    std::shared_ptr<ui::Button> m_sendQuestionButton;
    std::shared_ptr<ui::Button> m_sendVideoButton;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Label> m_sendTopicLabel;
    std::shared_ptr<ui::Label> m_sendQuestionLabel;
    std::shared_ptr<ui::Label> m_sendVideoLabel;
};
