#pragma once
// ZAVOCompConditionView: the goods search's filter panel, dropped down from
// the sort bar over the dimmed list: a price range in whole yuan, "仅天猫店"
// (Tmall shops only) and one price order at most ("从高到低" or "从低到高").
// "确定" hands the choice to the page, or nothing when nothing was chosen;
// the page closes the panel. A tap on the dimmed list asks the page to
// close it without a choice (as 筛选 again does).
//
// Main loop only.
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/View.h"
#include "platform/ui/text/TextField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The filter as the panel hands it on: the typed prices ordered, low first.
struct ZAVOCompCondition {
    int32_t lowPrice = 0;
    int32_t heightPrice = 0;
    bool tmall = false;
    bool fromHeight = false;
    bool fromLow = false;
    bool operator==(const ZAVOCompCondition&) const = default;
};

class ZAVOCompConditionView : public ui::View {
public:
    using ConditionBlock = std::function<void(const std::optional<ZAVOCompCondition>& condition)>;

    static constexpr double kContentHeight = 185;

    explicit ZAVOCompConditionView(ui::Rect frame);

    void setConditionBlock(ConditionBlock block);
    // Run by a tap on the dimmed list under the panel.
    void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }
    // Fills the fields and toggles from a condition (none: all empty).
    void showCompConditionView(const std::optional<ZAVOCompCondition>& condition);

    // A typed price as whole yuan: leading digits after blanks; empty,
    // non-numeric and negative texts are 0, values past 2^31-1 are held
    // there.
    static int32_t priceValue(const std::string& text);
    // What "确定" hands on for these inputs.
    static std::optional<ZAVOCompCondition> conditionFrom(const std::string& low, const std::string& high, bool tmall,
        bool fromHeight, bool fromLow);

    const std::shared_ptr<ui::TextField>& lowPriceTextField() const { return m_lowPriceTextField; }
    const std::shared_ptr<ui::TextField>& heightPriceTextField() const { return m_heightPriceTextField; }
    const std::shared_ptr<ui::Button>& tmallButton() const { return m_tmallButton; }
    const std::shared_ptr<ui::Button>& fromHeightButton() const { return m_fromHeightButton; }
    const std::shared_ptr<ui::Button>& fromLowButton() const { return m_fromLowButton; }
    const std::shared_ptr<ui::Button>& sortSureButton() const { return m_sortSureButton; }

    std::string className() const override { return "ZAVOCompConditionView"; }

private:
    std::shared_ptr<ui::TextField> makePriceBox(ui::View& content, double x, double y);
    std::shared_ptr<ui::Button> makeToggle(ui::View& content, const std::string& title, double x, double y);
    static void showToggle(ui::Button& toggle, bool selected);
    void confirm();

    ConditionBlock m_conditionBlock;
    std::function<void()> m_dismissBlock;
    std::shared_ptr<ui::TextField> m_lowPriceTextField, m_heightPriceTextField;
    std::shared_ptr<ui::Button> m_tmallButton, m_fromHeightButton, m_fromLowButton, m_sortSureButton;
};
