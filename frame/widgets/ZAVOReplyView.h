#pragma once
// ZAVOReplyView: the small speech bubble that quotes what a reply answers:
// a tinted box with a 10 x 5 triangle on its upper left, holding grey text
// in which emoticon codes show as emoticons and links stay plain. It takes
// no touches; the cell under it does. Cells measure their height with an
// off-screen one of the same width and text.
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "frame/widgets/MLLinkLabel.h"
#include "platform/ui/core/Color.h"
#include "platform/ui/core/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class ZAVOReplyView : public ui::View {
public:
    // The one allowed host suffix of the bubble's label: no real address
    // ends with it, so no link in a quote becomes active.
    static constexpr const char* kNoHost = ZAVOUserTextStyle::kNoHost;

    explicit ZAVOReplyView(double maxWidth);

    const std::optional<std::string>& contentString() const { return m_contentString; }
    // Shows the text (without its leading line breaks) and lays the bubble
    // out to fit it.
    void setContentString(const std::string& text);
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);
    uint32_t lineNumber() const { return m_lineNumber; }
    // 0: as many lines as the text needs.
    void setLineNumber(uint32_t lines);
    const ui::Color& viewBackColor() const { return m_viewBackColor; }
    void setViewBackColor(const ui::Color& color);

    const std::shared_ptr<MLLinkLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::View>& triangleLayer() const { return m_triangleLayer; }

    std::string className() const override { return "ZAVOReplyView"; }

private:
    void layoutContentLabel();

    double m_maxWidth;
    ui::Color m_viewBackColor = ui::Color::white(244 / 255.0);
    std::optional<std::string> m_contentString;
    // The text shown (its leading line breaks left out), and the width and
    // lines the label's text was cut for.
    std::string m_shownString;
    std::optional<std::pair<double, uint32_t>> m_labelBound;
    uint32_t m_lineNumber = 1;
    std::shared_ptr<MLLinkLabel> m_contentLabel;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::View> m_triangleLayer;
};
