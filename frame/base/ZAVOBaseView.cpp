#include "frame/base/ZAVOBaseView.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"

ZAVOBaseView::ZAVOBaseView() : ui::View(ui::Rect {})
{
    m_dayColor = ui::Color::whiteColor();
    m_nightColor = ui::Color::green();
}

ZAVOBaseView::ZAVOBaseView(ui::Rect frame) : ui::View(frame) {}

ZAVOBaseView::~ZAVOBaseView()
{
    if (m_gesture)
        m_gesture->removeAllTargets();
}

ZAVOBaseView::ErrorBlock ZAVOBaseView::standardErrorBlock()
{
    // Captures nothing of the view, so it may outlive it.
    return [](const std::optional<platform::Error>& error) {
        std::string message = error ? error->localizedDescription() : std::string();
        if (!message.empty())
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, message);
        else
            HUDZAVOAddition::dismiss();
    };
}

void ZAVOBaseView::setViewTapBlock(Block block)
{
    m_viewTapBlock = std::move(block);
    if (m_gesture)
        return;
    // The view owns the recogniser, and the destructor takes the action
    // away, so the action may hold the view plainly; a weak reference would
    // be empty when a subclass sets the block in its constructor.
    m_gesture = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) { viewTap(recognizer); });
    addGestureRecognizer(m_gesture);
}

void ZAVOBaseView::viewTap(ui::GestureRecognizer&)
{
    if (m_viewTapBlock) {
        auto block = m_viewTapBlock; // the block may replace itself
        block();
    }
}
