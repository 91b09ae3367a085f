#pragma once
// ui::ImageView: shows an image placed by the content mode, or plays a
// sequence of images, as the platform's image view. Its default content
// mode is scale-to-fill and it takes no touches unless told to.
//
// Animation runs on the main run loop's clock: the frame shown is worked out
// from the time since startAnimating(), and a timer only asks for redraws,
// so a manual clock in tests moves the frames exactly.
//
// Pictures are painted from copies kept with the view (docs/drawing.md);
// a picture scaled to the drawn size and an animation's frame at another
// size than its own come from ui::ScaledImageCache, shared by every view
// drawing them at that size.
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"

#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace ui {

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    explicit ImageView(std::shared_ptr<Image> image); // sized to the image
    ~ImageView() override;

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    int animationRepeatCount() const { return m_repeatCount; } // 0: forever
    void setAnimationRepeatCount(int count) { m_repeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // The frame of the animation shown now (0 when not animating).
    size_t currentAnimationFrame() const;

    // The image drawn now: an animation frame, the highlighted or the plain
    // image.
    std::shared_ptr<Image> displayedImage() const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    std::string className() const override { return "ImageView"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;
    std::optional<Rect> drawnArea(const Rect& bounds) const override;
    // Rounded and clipped, the picture is drawn through a kept rounded copy
    // (or clipped here when a copy does not apply).
    bool roundsItsOwnCorners() const override { return true; }
    void didMoveToWindow() override;

private:
    double frameDuration() const;
    void updateTimer();
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_highlightedImage;
    bool m_highlighted = false;
    std::vector<std::shared_ptr<Image>> m_animationImages;
    double m_animationDuration = 0;
    int m_repeatCount = 0;
    bool m_animating = false;
    double m_animationStart = 0;
    std::shared_ptr<platform::Timer> m_timer;
};

} // namespace ui
