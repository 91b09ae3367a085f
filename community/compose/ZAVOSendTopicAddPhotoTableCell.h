#pragma once
// ZAVOSendTopicAddPhotoTableCell: one photo item of the post composer: its
// number, the picture area (160 x 120, a tap picks or views the picture),
// the hint on the pictures still allowed ("添加帖子图片还可传%ld张", 8 less the
// row) and the description (a tap, or the pencil, edits it). The composer
// hands the cell its item and reacts to the blocks.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ZAVOSendTopicAddPhotoTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kDescPlaceHolder = "添加描述";
    static constexpr const char* kHintFormat = "添加帖子图片还可传%ld张";
    static constexpr const char* kReuseIdentifier = "cateItemCell";

    // One photo item: the description ("添加描述" for a new item, which counts
    // as none; absent after an empty one was confirmed), the picture scaled
    // to 640 pixels wide, and the picture's attachment id.
    struct Item {
        std::optional<std::string> desc = std::string(kDescPlaceHolder);
        std::shared_ptr<ui::Image> image;
        std::string attId;
        // The description a post carries: none for the placeholder.
        std::string sentDescription() const
        {
            return desc && *desc != kDescPlaceHolder ? *desc : std::string();
        }
    };
    using Block = std::function<void()>;

    ZAVOSendTopicAddPhotoTableCell();

    const Item& contentDic() const { return m_item; }
    void setContentDic(Item item) { m_item = std::move(item); }
    int cellIndex() const { return m_cellIndex; }
    void setCellIndex(int index) { m_cellIndex = index; }
    void setAddPhotoBlock(Block block) { m_addPhotoBlock = std::move(block); }
    void setAddDescBlock(Block block) { m_addDescBlock = std::move(block); }

    const std::shared_ptr<ui::Label>& indexLabel() const { return m_indexLabel; }
    const std::shared_ptr<ui::View>& photoContentView() const { return m_photoContentView; }
    const std::shared_ptr<ui::ImageView>& descImgView() const { return m_descImgView; }
    const std::shared_ptr<ui::Label>& explainLabel() const { return m_explainLabel; }
    const std::shared_ptr<ui::Button>& addDescButton() const { return m_addDescButton; }
    const std::shared_ptr<ui::Label>& descLabel() const { return m_descLabel; }

    void refresh() override;
    // 200 for a description under 20 points high, else its height + 180.
    static double heightForContent(const Item& item);
    // The hint of row `index` (from 0).
    static std::string hintText(int index);

    void addPhotoAction();
    void addDescAcction();

    std::string className() const override { return "ZAVOSendTopicAddPhotoTableCell"; }

private:
    Item m_item;
    int m_cellIndex = 0;
    Block m_addPhotoBlock;
    Block m_addDescBlock;
    std::shared_ptr<ui::Label> m_indexLabel;
    std::shared_ptr<ui::View> m_photoContentView;
    std::shared_ptr<ui::ImageView> m_addPhotoImgView;
    std::shared_ptr<ui::ImageView> m_descImgView;
    std::shared_ptr<ui::Label> m_explainLabel;
    std::shared_ptr<ui::Button> m_addDescButton;
    std::shared_ptr<ui::Label> m_descLabel;
};
