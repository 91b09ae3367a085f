#include "home/ZAVOHomeFeedTags.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/text/Font.h"

std::shared_ptr<ui::Button> ZAVOHomeFeedTags::tagButton(const std::string& title, ui::Color colour, ui::Rect frame)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    // The rounded background is filled as a rounded shape; the title (two
    // characters, centred) keeps clear of the corners, so no clip is needed
    // to round them, and none makes the title be drawn through a mask.
    button->setCornerRadius(3);
    button->setBackgroundColor(colour);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    return button;
}

std::optional<ZAVOHomeFeedTags::Kind> ZAVOHomeFeedTags::kindOfActType(int64_t actType)
{
    switch (actType) {
    case 3:
        return Kind { "热度", ZAVOColor::red() };
    case 2:
        return Kind { "推广", ui::Color::rgb(255, 200, 0) };
    case 1:
        return Kind { "活动", ZAVOColor::pink() };
    default:
        return std::nullopt;
    }
}
