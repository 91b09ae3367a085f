/*
 * Draws a bar of four equal tabs and keeps track of which one is marked, whether the filter panel
 * is open and whether a filter is in force. A tap on a sort tab marks that tab and runs its block;
 * a tap on the fourth flips the panel state and runs the condition block. The tab chosen before
 * the panel opened is remembered, so that closing it can bring the marks back. When the panel ends
 * with a result, restCompSortStatus() sets the state directly and runs no block.
 */
#include "home/goods/ZAVOSearchCategoryView.h"

#include "frame/viewadditions/ZAVOFont.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

namespace {

ui::Color tabGrey() { return ui::Color::white(102 / 255.0); }

std::shared_ptr<ui::View> line(ui::Rect frame, int grey)
{
    auto view = ui::View::make(frame);
    view->setBackgroundColor(ui::Color::white(grey / 255.0));
    // The lines lie over the tabs, as they are added later; without this they would take the taps
    // that land on them.
    view->setUserInteractionEnabled(false);
    return view;
}

} // namespace

ZAVOSearchCategoryView::ZAVOSearchCategoryView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    setClipsToBounds(true);
    m_sampleButton = makeTab("综合", 0);
    m_cashButton = makeTab("返利", 1);
    m_sellButton = makeTab("销量", 2);
    // An empty title, since this tab shows its own label and arrow instead. Their colour and
    // picture are therefore set by hand and do not follow the button's selected state.
    m_compButton = makeTab("", 3);

    m_compLabel = ui::View::make<ui::Label>(ui::Rect {});
    m_compLabel->setFont(ZAVOFont::w3(12));
    m_compLabel->setTextColor(tabGrey());
    m_compLabel->setText("筛选");
    m_compLabel->sizeToFit();
    m_compLabel->setUserInteractionEnabled(false);
    m_compImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed(kArrowDownImageName));
    m_compImgView->setUserInteractionEnabled(false);
    // Label and arrow centred together in the tab.
    double tabWidth = m_compButton->width();
    // With a label 24 wide and an arrow 10 wide, together is 39; in a tab 94 wide the label starts
    // at 27.5.
    double together = m_compLabel->width() + 5 + m_compImgView->width();
    m_compLabel->setLeft((tabWidth - together) / 2);
    m_compLabel->setCenterY(height() / 2);
    m_compImgView->setLeft(m_compLabel->right() + 5);
    m_compImgView->setCenterY(m_compLabel->centerY());
    m_compButton->addSubview(m_compLabel);
    m_compButton->addSubview(m_compImgView);

    m_sampleButton->setSelected(true);
    m_selectedButton = m_sampleButton;

    addSubview(line({ 0, 0, width(), 0.5 }, 240));
    addSubview(line({ 0, height() - 0.5, width(), 0.5 }, 240));
    for (int i = 1; i <= 3; ++i)
        addSubview(line({ width() / 4 * i, 10, 0.5, 15 }, 230));
}

// The index runs from 0 to 3 and picks the quarter: on a bar 375 wide, index 2 starts at 187.5.
// The title has a colour for each state, so setSelected() alone recolours it.
std::shared_ptr<ui::Button> ZAVOSearchCategoryView::makeTab(const std::string& title, int index)
{
    auto tab = ui::View::make<ui::Button>(ui::Rect { width() / 4 * index, 0, width() / 4, height() });
    tab->setBackgroundColor(ui::Color::clear());
    if (!title.empty()) {
        tab->setTitle(title);
        tab->titleLabel()->setFont(ZAVOFont::w3(12));
        tab->setTitleColor(tabGrey());
        tab->setTitleColor(accentColor(), ui::ControlState::Selected);
    }
    addSubview(tab);
    return tab;
}

void ZAVOSearchCategoryView::showArrow(bool up)
{
    m_compImgView->setImage(ui::Image::imageNamed(up ? kArrowUpImageName : kArrowDownImageName));
}

// The old tab is unmarked before the new one is marked. The other way round, choosing the marked
// tab again would leave it unmarked. No tab may be chosen beforehand, as when a filter is in
// force.
void ZAVOSearchCategoryView::selectTab(const std::shared_ptr<ui::Button>& tab)
{
    if (m_selectedButton)
        m_selectedButton->setSelected(false);
    tab->setSelected(true);
    m_selectedButton = tab;
}

void ZAVOSearchCategoryView::setSortAction(const std::shared_ptr<ui::Button>& tab, Block block)
{
    tab->removeAllActions();
    // The action takes a plain pointer, because a shared one held by the button's own action would
    // keep the button alive for good.
    ui::Button* raw = tab.get();
    tab->addAction([this, raw, block = std::move(block)](ui::Control&) {
        if (!m_isSelectedComp) {
            m_compLabel->setTextColor(tabGrey());
            showArrow(false);
        }
        // The panel closes with this tap, so the next 筛选 opens it again
        // with the arrow up.
        m_isPrepairing = false;
        // Finds the shared pointer that belongs to the tapped button, which selectTab() needs to
        // store. The marks are settled before the block runs, so the block sees the new choice.
        for (const auto& candidate : { m_sampleButton, m_cashButton, m_sellButton })
            if (candidate.get() == raw)
                selectTab(candidate);
        if (block)
            block();
    }, ui::ControlEvent::TouchUpInside);
}

void ZAVOSearchCategoryView::setSampleSortBlock(Block block) { setSortAction(m_sampleButton, std::move(block)); }
void ZAVOSearchCategoryView::setCashSortBlock(Block block) { setSortAction(m_cashButton, std::move(block)); }
void ZAVOSearchCategoryView::setSellSortBlock(Block block) { setSortAction(m_sellButton, std::move(block)); }

void ZAVOSearchCategoryView::setConditionBlock(Block block)
{
    // Kept in a member, unlike the sort blocks, because closeConditionPanel() reaches it without a
    // tap.
    m_conditionBlock = std::move(block);
    m_compButton->removeAllActions();
    m_compButton->addAction([this](ui::Control&) { toggleConditionPanel(); }, ui::ControlEvent::TouchUpInside);
}

// Goes through the toggle, so the condition block runs here too.
void ZAVOSearchCategoryView::closeConditionPanel()
{
    if (m_isPrepairing)
        toggleConditionPanel();
}

// The flag flips first and the rest reads the new state. The block comes last, and no member is
// touched after it.
void ZAVOSearchCategoryView::toggleConditionPanel()
{
    m_isPrepairing = !m_isPrepairing;
    showArrow(m_isPrepairing);
    if (m_isPrepairing) {
        m_tabBeforePanel = m_selectedButton;
        m_compLabel->setTextColor(accentColor());
        selectTab(m_compButton);
    } else {
        // Closed without "确定": the list keeps its order, and so do the
        // marks.
        if (m_tabBeforePanel)
            selectTab(m_tabBeforePanel);
        else if (m_selectedButton) {
            // No tab was chosen when the panel opened, so none is chosen now; only the mark that
            // opening gave to 筛选 is taken back.
            m_selectedButton->setSelected(false);
            m_selectedButton.reset();
        }
        // 筛选 stays coloured for a filter in force, and also when it was itself the chosen tab
        // before opening, as after restCompSortStatus(false).
        bool marked = m_isSelectedComp || m_tabBeforePanel == m_compButton;
        m_compLabel->setTextColor(marked ? accentColor() : tabGrey());
    }
    // The block may drop this bar (the page's results went); hold the
    // block while it runs.
    auto block = m_conditionBlock;
    if (block)
        block();
}

void ZAVOSearchCategoryView::restCompSortStatus(bool isSelectedComp)
{
    m_isSelectedComp = isSelectedComp;
    // With a filter in force no tab is the chosen one, so the next tab
    // leaves 筛选 marked beside it.
    if (isSelectedComp)
        m_selectedButton.reset();
    else
        m_selectedButton = m_compButton;
    // Set directly instead of toggled, so the condition block does not run again.
    m_isPrepairing = false;
    showArrow(false);
}
