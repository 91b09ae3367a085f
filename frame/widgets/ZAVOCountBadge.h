#pragma once
// ZAVOCountBadge: the small red marker with a number on buttons, tabs and
// rows that counts new items. It shows the number it is given in decimal,
// with no cap of its own, and hides its parts at 0. The label is re-centred
// on the picture by every count change, so callers may restyle both.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>

class ZAVOCountBadge : public ZAVOBaseView {
public:
    explicit ZAVOCountBadge(ui::Rect frame);

    // A badge framed (0, 0, 14.5, 15) showing `count` (setCount).
    static std::shared_ptr<ZAVOCountBadge> badgeWithCount(int32_t count);

    int32_t count() const { return m_count; }
    // System font 9, picture 14.5 x 15.
    void setCount(int32_t count);
    // System font 11, picture of `size` (kept at its origin).
    void setCount(int32_t count, ui::Size size);
    // A 12 x 12 dot without a number; the count is left as it was.
    void showCountBadgeNoNumber();

    const std::shared_ptr<ui::ImageView>& countBackgroundView() const { return m_countBackgroundView; }
    void setCountBackgroundView(std::shared_ptr<ui::ImageView> view);
    const std::shared_ptr<ui::Label>& countLabel() const { return m_countLabel; }
    void setCountLabel(std::shared_ptr<ui::Label> label);

    std::string className() const override { return "ZAVOCountBadge"; }

private:
    void applyCount(int32_t count);

    int32_t m_count = 0;
    std::shared_ptr<ui::ImageView> m_countBackgroundView;
    std::shared_ptr<ui::Label> m_countLabel;
};
