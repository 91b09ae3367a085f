#pragma once
// ZAVOLoadingView: the small animated placeholder (sixteen frames, 0.45 s a
// loop) shown in the middle of a picture while it loads. Tiles and cells
// make their own; one shared 60 x 60 instance can also be shown and
// dismissed through the class operations.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"

#include <memory>
#include <vector>

class ZAVOLoadingView : public ZAVOBaseView {
public:
    // Builds the view with its animation already running.
    explicit ZAVOLoadingView(ui::Rect frame);

    // Adds the view to `parent`, in front, centred, and keeps it centred
    // when the parent is resized.
    void showInView(const std::shared_ptr<ui::View>& parent);
    // Removes the view from its parent; it can be shown again.
    void dismiss();

    // The shared 60 x 60 instance (made once, even when first asked from
    // two threads).
    static std::shared_ptr<ZAVOLoadingView> sharedView();
    static void showSharedInView(const std::shared_ptr<ui::View>& parent);
    static void dismissShared();

    // The sixteen frame images, despite the name.
    const std::vector<std::shared_ptr<ui::Image>>& imgNameArray() const { return m_imgNameArray; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return m_imageView; }

    std::string className() const override { return "ZAVOLoadingView"; }

private:
    std::vector<std::shared_ptr<ui::Image>> m_imgNameArray;
    std::shared_ptr<ui::ImageView> m_imageView;
};
