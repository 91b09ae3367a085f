/*
 * Lays out the filter panel and turns its inputs into an optional condition. The constructor
 * builds a half-transparent backdrop with the content strip on top. The text fields and the
 * buttons' selected states are the only store of the current choice, so showing a condition writes
 * to them and confirming reads them back. The confirm button does nothing until a condition block
 * is set; a tap then runs confirm, which passes the inputs through conditionFrom to that block.
 * Neither confirming nor tapping the backdrop removes the panel here: both only call the owner's
 * block.
 */
#include "home/goods/ZAVOCompConditionView.h"

#include "frame/viewadditions/ZAVOFont.h"
#include "home/goods/ZAVOSearchCategoryView.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kToggleWidth = 93;
constexpr double kRowHeight = 30;

// The final height is known only after sizeToFit, so the label is then centred in its row: a text
// 14 high in the row at y 10 gets its top at 10 + (30 - 14) / 2 = 18.
std::shared_ptr<ui::Label> label(ui::View& content, const std::string& text, double size, double x, double y)
{
    auto view = ui::View::make<ui::Label>(ui::Rect { x, y, 0, kRowHeight });
    view->setFont(ZAVOFont::w3(size));
    view->setTextColor(ui::Color::white(102 / 255.0));
    view->setText(text);
    view->sizeToFit();
    view->setTop(y + (kRowHeight - view->height()) / 2);
    content.addSubview(view);
    return view;
}

} // namespace

ZAVOCompConditionView::ZAVOCompConditionView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    auto dim = ui::View::make(ui::Rect { 0, 0, width(), height() });
    dim->setBackgroundColor(ui::Color::black());
    dim->setAlpha(0.5);
    // An unset dismiss block makes the tap a no-op.
    dim->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
        // The block may drop this panel; hold it while it runs.
        auto keep = weak_from_this().lock();
        // Calls a copy, so replacing m_dismissBlock during the call cannot destroy the function
        // being run.
        auto block = m_dismissBlock;
        if (block)
            block();
    }));
    addSubview(dim);

    auto content = ui::View::make(ui::Rect { 0, 0, width(), kContentHeight });
    content->setBackgroundColor(ui::Color::white(240 / 255.0));
    addSubview(content);

    auto range = label(*content, "价格区间(元):", 12, 10, 10);
    m_lowPriceTextField = makePriceBox(*content, range->right() + 8, 10);
    // 8 is the gap after the label, 85 the box width fixed in makePriceBox and 24 the gap that
    // holds the tilde; a change to the box width must be repeated here and in the tilde's
    // position.
    double secondBox = range->right() + 8 + 85 + 24;
    auto tilde = label(*content, "~", 14, 0, 10);
    // Placed only now because centring in the gap needs the fitted width.
    tilde->setLeft(range->right() + 8 + 85 + (24 - tilde->width()) / 2);
    m_heightPriceTextField = makePriceBox(*content, secondBox, 10);

    label(*content, "服务&折扣:", 12, 10, 48);
    m_tmallButton = makeToggle(*content, "仅天猫店", 10, 80);
    m_fromHeightButton = makeToggle(*content, "从高到低", 10 + kToggleWidth + 10, 80);
    m_fromLowButton = makeToggle(*content, "从低到高", 10 + 2 * (kToggleWidth + 10), 80);
    m_tmallButton->addAction([](ui::Control& c) {
        auto& toggle = static_cast<ui::Button&>(c);
        showToggle(toggle, !toggle.isSelected());
    }, ui::ControlEvent::TouchUpInside);
    // At most one price order: choosing one drops the other.
    auto exclusive = [](ui::Button& own, ui::Button& other) {
        // With "从高到低" selected, a tap on "从低到高" clears the first and selects the second; another
        // tap on it clears it too, leaving no order.
        showToggle(other, false);
        showToggle(own, !own.isSelected());
    };
    // Raw pointers, because a button whose own action held a shared_ptr to it would keep itself
    // alive; the members own both buttons.
    ui::Button* high = m_fromHeightButton.get();
    ui::Button* low = m_fromLowButton.get();
    m_fromHeightButton->addAction([exclusive, high, low](ui::Control&) { exclusive(*high, *low); }, ui::ControlEvent::TouchUpInside);
    m_fromLowButton->addAction([exclusive, high, low](ui::Control&) { exclusive(*low, *high); }, ui::ControlEvent::TouchUpInside);

    m_sortSureButton = ui::View::make<ui::Button>(ui::Rect { 10, 130, width() - 20, 35 });
    m_sortSureButton->setTitle("确定");
    m_sortSureButton->titleLabel()->setFont(ZAVOFont::w3(14));
    m_sortSureButton->setTitleColor(ui::Color::whiteColor());
    m_sortSureButton->setBackgroundColor(ZAVOSearchCategoryView::accentColor());
    m_sortSureButton->setCornerRadius(3);
    content->addSubview(m_sortSureButton);
}

// Returns the inner field, not the bordered box around it. The field is inset by 5 on both sides:
// 5 + 75 + 5 = 85.
std::shared_ptr<ui::TextField> ZAVOCompConditionView::makePriceBox(ui::View& content, double x, double y)
{
    auto box = ui::View::make(ui::Rect { x, y, 85, kRowHeight });
    box->setBackgroundColor(ui::Color::whiteColor());
    box->setCornerRadius(3);
    box->setBorderWidth(0.5);
    box->setBorderColor(ui::Color::white(153 / 255.0));
    auto field = ui::View::make<ui::TextField>(ui::Rect { 5, 0, 75, kRowHeight });
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setFont(ZAVOFont::w3(12));
    field->setTextColor(ui::Color::white(102 / 255.0));
    box->addSubview(field);
    content.addSubview(box);
    return field;
}

std::shared_ptr<ui::Button> ZAVOCompConditionView::makeToggle(ui::View& content, const std::string& title, double x, double y)
{
    auto toggle = ui::View::make<ui::Button>(ui::Rect { x, y, kToggleWidth, kRowHeight });
    toggle->setTitle(title);
    toggle->titleLabel()->setFont(ZAVOFont::w3(12));
    toggle->setTitleColor(ui::Color::white(51 / 255.0));
    toggle->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Selected);
    toggle->setCornerRadius(3);
    toggle->setBorderWidth(0.5);
    // Gives the new toggle its unselected background and border colours, which are set nowhere
    // else.
    showToggle(*toggle, false);
    content.addSubview(toggle);
    return toggle;
}

// Changes state and colours together; calling setSelected alone would leave the old background and
// border. The title colour follows the state by itself, as makeToggle registers one for Selected.
void ZAVOCompConditionView::showToggle(ui::Button& toggle, bool selected)
{
    toggle.setSelected(selected);
    toggle.setBackgroundColor(selected ? ZAVOSearchCategoryView::accentColor() : ui::Color::clear());
    toggle.setBorderColor(selected ? ZAVOSearchCategoryView::accentColor() : ui::Color::white(153 / 255.0));
}

void ZAVOCompConditionView::setConditionBlock(ConditionBlock block)
{
    m_conditionBlock = std::move(block);
    // Drops the action of an earlier call, so that setting the block twice does not confirm twice
    // per tap.
    m_sortSureButton->removeAllActions();
    m_sortSureButton->addAction([this](ui::Control&) { confirm(); }, ui::ControlEvent::TouchUpInside);
}

// Stops at the first character that is not a digit: "12.5" gives 12, "+7" gives 7 and "-5" gives
// 0.
int32_t ZAVOCompConditionView::priceValue(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after every digit, so value is at most 2^31-1 before the next multiplication and
        // the 64-bit arithmetic cannot overflow, however long the text is.
        if (value > std::numeric_limits<int32_t>::max()) {
            value = std::numeric_limits<int32_t>::max();
            break;
        }
    }
    return negative ? 0 : static_cast<int32_t>(value);
}

std::optional<ZAVOCompCondition> ZAVOCompConditionView::conditionFrom(const std::string& lowText,
    const std::string& highText, bool tmall, bool fromHeight, bool fromLow)
{
    int32_t low = priceValue(lowText), high = priceValue(highText);
    // A price below 1 counts as not entered, so "0" in both boxes with no toggle selected also
    // yields no condition.
    if (low < 1 && high < 1 && !tmall && !fromHeight && !fromLow)
        return std::nullopt;
    // Boxes filled in reverse are swapped: 300 and 100 become 100 and 300. An empty box counts as
    // 0, so 50 alone in either box gives lowPrice 0 and heightPrice 50.
    return ZAVOCompCondition { .lowPrice = std::min(low, high), .heightPrice = std::max(low, high), .tmall = tmall,
        .fromHeight = fromHeight, .fromLow = fromLow };
}

void ZAVOCompConditionView::confirm()
{
    auto condition = conditionFrom(m_lowPriceTextField->text(), m_heightPriceTextField->text(), m_tmallButton->isSelected(),
        m_fromHeightButton->isSelected(), m_fromLowButton->isSelected());
    // The page removes this panel from the block; keep the block alive.
    auto block = m_conditionBlock;
    if (block)
        block(condition);
}

// Overwrites every input without calling the condition block. The one-order rule lives in the tap
// handlers, so the caller must not pass both order flags set.
void ZAVOCompConditionView::showCompConditionView(const std::optional<ZAVOCompCondition>& condition)
{
    ZAVOCompCondition shown = condition.value_or(ZAVOCompCondition {});
    // Prices below 1 appear as an empty field, matching how conditionFrom reads an empty one: 0
    // and 50 show as a blank and "50", and confirming them gives the same condition again.
    m_lowPriceTextField->setText(shown.lowPrice >= 1 ? std::to_string(shown.lowPrice) : std::string());
    m_heightPriceTextField->setText(shown.heightPrice >= 1 ? std::to_string(shown.heightPrice) : std::string());
    showToggle(*m_tmallButton, shown.tmall);
    showToggle(*m_fromLowButton, shown.fromLow);
    showToggle(*m_fromHeightButton, shown.fromHeight);
}
