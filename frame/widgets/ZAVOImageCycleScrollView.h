#pragma once
// ZAVOImageCycleScrollView: the picture carousel of banner areas: one
// picture at a time across the screen's width, moving on by itself every
// 5 seconds, wrapping without end, with page dots, reporting a tap with the
// picture's index. Pictures are ready images or addresses; an address is
// loaded with a plain placeholder that stays when the picture cannot be
// had. The paging, wrap and timer are ZAVOCycleScrollView's.
#include "frame/widgets/ZAVOCycleScrollView.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class ViewPicture;

class ZAVOImageCycleScrollView : public ui::View {
public:
    // A ready picture or the address of one.
    using Picture = std::variant<std::shared_ptr<ui::Image>, std::string>;
    using ImageTapBlock = std::function<void(int32_t index)>;

    static constexpr double kPeriod = 5.0;
    static constexpr double kDissolve = 0.725;

    // heightRate 0: three eighths of the width.
    explicit ZAVOImageCycleScrollView(std::vector<Picture> imagesArray, int32_t heightRate = 0);
    ~ZAVOImageCycleScrollView() override;

    // One picture per banner: the pictures of the banners' attachments, in
    // order, as kept images or addresses.
    static std::vector<Picture> picturesOfViewPictures(const std::vector<std::shared_ptr<ViewPicture>>& banners);

    const std::vector<Picture>& imagesArray() const { return m_imagesArray; }
    // Shows the pictures again from the first one with fresh views.
    void setImagesArray(std::vector<Picture> images);
    void setImageTapBlock(ImageTapBlock block) { m_imageTapBlock = std::move(block); }
    int32_t heightRate() const { return m_heightRate; }

    // The owner's page went away / came back (the next advance one period
    // after).
    void stopScrollViewPicture();
    void autoScrollInfomationview();

    const std::shared_ptr<ZAVOCycleScrollView>& cycleScrollView() const { return m_cycleScrollView; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return m_pageControl; }
    // The view made for each index, keyed by the index in decimal.
    const std::map<std::string, std::shared_ptr<ui::ImageView>>& imagViewsDic() const { return m_imagViewsDic; }

    std::string className() const override { return "ZAVOImageCycleScrollView"; }

private:
    void appendPeriodViewPicture();
    std::shared_ptr<ui::View> pageView(int32_t index, int32_t current);

    std::vector<Picture> m_imagesArray;
    ImageTapBlock m_imageTapBlock;
    int32_t m_heightRate = 0;
    std::shared_ptr<ZAVOCycleScrollView> m_cycleScrollView;
    std::shared_ptr<ui::PageControl> m_pageControl;
    std::map<std::string, std::shared_ptr<ui::ImageView>> m_imagViewsDic;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
