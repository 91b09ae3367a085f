#pragma once
// ZAVOSystemMessageCell: one system message ("系统消息"), model Message,
// drawn as a speech bubble from the service's logo under the centred time.
// The text shows as sent (markup included); its height is measured in the
// system font of 15 at a width of 190 and the row is that + 80, so an empty
// message has a row of 80 and a bubble 30 high.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOSystemMessageCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "systemMessageCell";
    static constexpr double kMeasuredWidth = 190;

    explicit ZAVOSystemMessageCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOSystemMessageCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    static double heightForContent(const std::string& text);

    void refresh() override;

    const std::shared_ptr<ui::Label>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<ui::Label>& messageTimeLabel() const { return m_messageTimeLabel; }
    const std::shared_ptr<ui::View>& msgBgImageView() const { return m_msgBgImageView; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::ImageView>& twoDotView() const { return m_twoDotView; }

    std::string className() const override { return "ZAVOSystemMessageCell"; }

private:
    std::shared_ptr<ui::Label> m_messageLabel;
    std::shared_ptr<ui::Label> m_messageTimeLabel;
    std::shared_ptr<ui::View> m_msgBgImageView;
    std::shared_ptr<ui::ImageView> m_avatarView;
    std::shared_ptr<ui::ImageView> m_twoDotView;
};
