#pragma once
// ZAVOTrialRowParts: what the trial rows (the trial list's and the
// applications') share: a clear row with a white rounded card, a clipped
// picture filled keeping its aspect, labels in the rows' fonts, and the
// picture's loading: a 60-point loading view over the image view while the
// address loads (placeholder "列表默认图"; addresses other than http/https
// keep it), the picture put in only while the row still wants it.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <string>

class ZAVOTrialRowParts {
public:
    static constexpr const char* kPlaceholder = "列表默认图";

    ZAVOTrialRowParts() = delete;
    // Makes the row clear and unselectable and adds the card to it.
    static std::shared_ptr<ui::View> card(ZAVOBaseTableCell& cell);
    static std::shared_ptr<ui::ImageView> picture(ui::Rect frame);
    static std::shared_ptr<ui::Label> label(const char* fontName, double size, const ui::Color& color, int lines);
    static void show(const std::shared_ptr<ui::ImageView>& view, const std::string& url, std::function<bool()> stillWanted);
};
