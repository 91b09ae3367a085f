#pragma once
// ZAVOHomeFeedTags: the small coloured tags of the feed's cards ("热度",
// "推广", "活动", "专辑"): white 12-point title, corner radius 3.
#include "platform/ui/controls/Button.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ZAVOHomeFeedTags {
public:
    struct Kind {
        const char* title;
        ui::Color colour;
    };

    static std::shared_ptr<ui::Button> tagButton(const std::string& title, ui::Color colour, ui::Rect frame);
    // The kind tag of a topic entry by its act type (3 热度, 2 推广, 1 活动),
    // none for any other.
    static std::optional<Kind> kindOfActType(int64_t actType);
};
