/*
 * Lays a prompt and a grid of word buttons over a card, and reports tapped words and new heights
 * through two blocks. A refresh first trims the buttons past the new words, then walks the words,
 * reusing or making one button per index, and last sizes the card and reports the height. The
 * header leaves its own height to whoever set the height block, so that block has to be set before
 * the refresh whose height matters.
 */
#include "home/search/ZAVOSearchHeaderView.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/text/Font.h"

#include <cmath>

ZAVOSearchHeaderView::ZAVOSearchHeaderView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    setBackgroundColor(ZAVOColor::paleGrey());
    m_itemsBackView = ui::View::make(ui::Rect { 5, 5, frame.width() - 10, frame.height() - 10 });
    m_itemsBackView->setBackgroundColor(ui::Color::whiteColor());
    m_itemsBackView->setCornerRadius(5);
    m_itemsBackView->setClipsToBounds(true);
    addSubview(m_itemsBackView);

    m_promptLabel = ui::View::make<ui::Label>();
    m_promptLabel->setFont(ui::Font::systemFontOfSize(14));
    m_promptLabel->setTextColor(ui::Color::white(0.4));
    m_promptLabel->setText(kPrompt);
    m_promptLabel->sizeToFit();
    m_promptLabel->setOrigin({ 15, 15 });
    addSubview(m_promptLabel);
}

ui::Button* ZAVOSearchHeaderView::buttonAt(size_t index) const
{
    return dynamic_cast<ui::Button*>(m_itemsBackView->viewWithTag(kFirstButtonTag + int64_t(index)));
}

void ZAVOSearchHeaderView::refreshWithTargetArray(const std::vector<std::string>& words)
{
    // Runs while m_targetArray still holds the old words, because the old count tells which tags
    // to look for: going from 5 words to 2 removes the buttons of indexes 2, 3 and 4.
    for (size_t i = words.size(); i < m_targetArray.size(); ++i)
        if (auto* surplus = buttonAt(i))
            surplus->removeFromSuperview();
    m_targetArray = words;

    const double gap = (width() - 3 * kButtonWidth) / 4;
    ui::Button* last = nullptr;
    for (size_t i = 0; i < m_targetArray.size(); ++i) {
        auto* button = buttonAt(i);
        if (!button) {
            // Index 7 gives row 2, column 1. On a header 320 wide the gap is (320 - 255) / 4 =
            // 16.25, so the columns start at 16.25, 117.5 and 218.75.
            const double row = double(i / 3), column = double(i % 3);
            auto made = ui::View::make<ui::Button>(ui::Rect { gap + column * (gap + kButtonWidth),
                m_promptLabel->bottom() + row * (gap + kButtonHeight) + 15, kButtonWidth, kButtonHeight });
            made->setTag(kFirstButtonTag + int64_t(i));
            made->setBackgroundColor(ui::Color::whiteColor());
            made->setCornerRadius(5);
            made->setBorderWidth(0.5);
            made->setBorderColor(ui::Color::rgb(224, 224, 224));
            made->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
            made->titleLabel()->setNumberOfLines(1);
            made->titleLabel()->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
            made->setTitleColor(ui::Color::white(0.4));
            m_itemsBackView->addSubview(made);
            button = made.get();
        }
        const std::string word = m_targetArray[i];
        ui::Animator::transition(button->titleLabel(), kTitleFade, ui::AnimationTransition::CrossDissolve,
            [button, word] { button->setTitle(word); });
        // A kept button still carries the action of the last refresh; without clearing it one tap
        // would report the word twice.
        button->removeAllActions();
        button->addAction(
            [this, i](ui::Control&) {
                if (m_searchBlock && i < m_targetArray.size())
                    m_searchBlock(m_targetArray[i]);
            },
            ui::ControlEvent::TouchUpInside);
        last = button;
    }
    // With no words there is no last button, and the current height is reported unchanged.
    const int64_t height = last ? int64_t(std::floor(last->bottom() + 20)) : int64_t(std::floor(this->height()));
    m_itemsBackView->setHeight(double(height) - 10);
    if (m_headerHeightBlock)
        m_headerHeightBlock(height);
}
