#pragma once
// ZAVOToolsActionSmallView: one entry tile, an icon (or, without one, a
// highlighted figure such as a coin amount) over a short caption, as wide
// as the wider of the two and as high as both with 8 points between them.
// ZAVOToolsActionSmallViewLayout makes the tiles and places them.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <optional>
#include <string>

class ZAVOToolsActionSmallView : public ZAVOBaseView {
public:
    static constexpr double kCaptionGap = 8;

    // Caption, icon name and figure, each may be absent.
    ZAVOToolsActionSmallView(std::optional<std::string> title, std::optional<std::string> imageName,
        std::optional<std::string> ctitle);

    const std::optional<std::string>& title() const { return m_title; }
    const std::optional<std::string>& imageName() const { return m_imageName; }
    const std::optional<std::string>& ctitle() const { return m_ctitle; }
    // Puts the figure into its label and sizes the label to it; the tile is
    // not laid out again.
    void setCtitle(std::optional<std::string> ctitle);

    const std::shared_ptr<ui::ImageView>& imgeView();
    const std::shared_ptr<ui::Label>& titleLabel();
    const std::shared_ptr<ui::Label>& ctitleLabel();

    // Sizes the tile and places its parts.
    void layoutViews();

    std::string className() const override { return "ZAVOToolsActionSmallView"; }

private:
    std::optional<std::string> m_title;
    std::optional<std::string> m_imageName;
    std::optional<std::string> m_ctitle;
    std::shared_ptr<ui::ImageView> m_imgeView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_ctitleLabel;
};
