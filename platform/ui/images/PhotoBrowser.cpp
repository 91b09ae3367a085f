/*
 * Shows photos full screen, one page each in a sideways paging scroll view, with a bar below and a
 * background that fades in and out. Setting the photos builds the pages and the bar, and layout
 * sizes them. show() therefore needs photos first; it lays the browser over the key window and
 * grows the photo out of its source view, and dismiss() plays that backwards and removes the
 * browser. The current index ties the parts together: scrolling changes it through the pager's
 * delegate, and it selects the page to zoom, delete or shrink.
 */
#include "platform/ui/images/PhotoBrowser.h"

#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <cmath>

namespace ui {

namespace {

// One factory for all browsers, made on first use and empty until one is set.
PhotoBrowser::ToolbarFactory& toolbarFactory()
{
    static PhotoBrowser::ToolbarFactory factory;
    return factory;
}

// The bar without a maker: the page as "2 / 5" when there are two or more.
class IndexToolbar : public PhotoBrowser::Toolbar {
public:
    explicit IndexToolbar(Rect frame)
        : Toolbar(frame)
    {
        m_label = View::make<Label>(Rect { 0, 0, frame.size.width, frame.size.height });
        m_label->setTextColor(Color::white(1));
        m_label->setFont(Font::boldSystemFontOfSize(16));
        m_label->setTextAlignment(TextAlignment::Center);
        m_label->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        addSubview(m_label);
    }
    void setPhotos(const std::vector<PhotoBrowser::PhotoPtr>& photos) override
    {
        m_count = photos.size();
        update();
    }
    void setCurrentPhotoIndex(size_t index) override
    {
        m_index = index;
        update();
    }

private:
    void update()
    {
        // The index counts from zero, hence the + 1. Photos and index arrive in separate calls, so
        // the text is settled only after both.
        m_label->setText(m_count >= 2 ? std::to_string(m_index + 1) + " / " + std::to_string(m_count) : "");
    }
    std::shared_ptr<Label> m_label;
    size_t m_count = 0;
    size_t m_index = 0;
};

} // namespace

// One page: a scroll view holding the photo, which pans when zoomed.
class PhotoBrowser::Page : public ScrollView {
public:
    explicit Page(Rect frame)
        : ScrollView(frame)
    {
        setShowsHorizontalScrollIndicator(false);
        setShowsVerticalScrollIndicator(false);
        m_imageView = View::make<ImageView>(Rect { 0, 0, frame.size.width, frame.size.height });
        m_imageView->setContentMode(ContentMode::ScaleAspectFit);
        m_imageView->setClipsToBounds(true);
        addSubview(m_imageView);
        // A fitted page has nothing to pan; zoomIn() turns scrolling on and resetZoom() off again.
        setScrollEnabled(false);
    }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }
    bool zoomed() const { return m_zoomed; }
    // Fitted to the page.
    void resetZoom()
    {
        m_zoomed = false;
        m_imageView->setFrame({ 0, 0, bounds().size.width, bounds().size.height });
        setContentSize(bounds().size);
        setContentOffset({ 0, 0 });
        setScrollEnabled(false);
    }
    // Twice the fitted size, `location` (page coordinates) kept under the finger.
    void zoomIn(Point location)
    {
        Size size = bounds().size;
        m_zoomed = true;
        setScrollEnabled(true);
        m_imageView->setFrame({ 0, 0, size.width * 2, size.height * 2 });
        setContentSize({ size.width * 2, size.height * 2 });
        // In the doubled picture the tapped point lies at twice its place; taking off half a page
        // brings it to the middle. On a page 400 wide, a tap at 150 gives 300 - 200 = 100.
        Point offset { location.x * 2 - size.width / 2, location.y * 2 - size.height / 2 };
        // The content is two pages wide, so the offset may run from 0 to one page. A tap at 50
        // would give -100 and is held at 0, leaving no gap at the edge.
        offset.x = std::clamp(offset.x, 0.0, size.width);
        offset.y = std::clamp(offset.y, 0.0, size.height);
        setContentOffset(offset);
    }
    std::string className() const override { return "PhotoBrowserPage"; }

private:
    std::shared_ptr<ImageView> m_imageView;
    bool m_zoomed = false;
};

// Turns scroll offsets into page changes. `owner` is a plain pointer, which the browser clears in
// its destructor.
struct PhotoBrowser::PagerDelegate : ScrollViewDelegate {
    PhotoBrowser* owner = nullptr;
    void scrollViewDidScroll(ScrollView& scrollView) override
    {
        double width = scrollView.bounds().size.width;
        // Before the first layout the width may be 0, which would divide by zero; without photos,
        // size() - 1 would wrap around.
        if (!owner || width <= 0 || owner->m_photos.empty())
            return;
        // The nearest page wins: at width 400, offset 620 gives 1.55 + 0.5, so page 2.
        double page = std::floor(scrollView.contentOffset().x / width + 0.5);
        // Clamped while still a double, because a bounce before the first page gives a negative
        // number, which must not be cast to size_t.
        auto index = static_cast<size_t>(std::clamp(page, 0.0, double(owner->m_photos.size() - 1)));
        if (index != owner->m_current)
            owner->pageDidChange(index);
    }
};

// Affects only browsers that have no bar yet, since each makes its bar once, in reloadPages().
void PhotoBrowser::setToolbarFactory(ToolbarFactory factory)
{
    toolbarFactory() = std::move(factory);
}

PhotoBrowser::PhotoBrowser()
{
    m_background = View::make<View>();
    m_background->setBackgroundColor(Color::white(0));
    addSubview(m_background);
    m_pager = View::make<ScrollView>();
    m_pager->setPagingEnabled(true);
    m_pager->setShowsHorizontalScrollIndicator(false);
    m_pager->setShowsVerticalScrollIndicator(false);
    m_pager->setAlwaysBounceHorizontal(true);
    m_pagerDelegate = std::make_shared<PagerDelegate>();
    m_pagerDelegate->owner = this;
    m_pager->setDelegate(m_pagerDelegate);
    addSubview(m_pager);

    auto doubleTap = GestureRecognizer::make<TapGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::Recognized)
            toggleZoom(g.locationInView(this));
    });
    doubleTap->setNumberOfTapsRequired(2);
    auto singleTap = GestureRecognizer::make<TapGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::Recognized)
            dismiss();
    });
    // Without this, the first tap of a double tap would already close the browser.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    addGestureRecognizer(doubleTap);
    addGestureRecognizer(singleTap);
}

PhotoBrowser::~PhotoBrowser()
{
    // The delegate is shared and may outlive the browser; with no owner it ignores further
    // scrolling.
    m_pagerDelegate->owner = nullptr;
}

void PhotoBrowser::setPhotos(std::vector<Photo> photos)
{
    m_photos.clear();
    for (auto& p : photos)
        m_photos.push_back(std::make_shared<Photo>(std::move(p)));
    // Keeps the index inside a shorter list: with 3 photos left, index 4 becomes 2.
    if (m_current >= m_photos.size())
        m_current = m_photos.empty() ? 0 : m_photos.size() - 1;
    reloadPages();
}

void PhotoBrowser::setShowDelete(bool showDelete)
{
    m_showDelete = showDelete;
    // Before the bar exists only the flag is kept, and reloadPages() passes it on.
    if (m_toolbar)
        m_toolbar->setShowDelete(showDelete);
}

void PhotoBrowser::setCurrentPhotoIndex(size_t index)
{
    // Without photos the index is stored as given, so it can be set first; setPhotos() then limits
    // it.
    if (!m_photos.empty() && index >= m_photos.size())
        index = m_photos.size() - 1;
    // Set before the pager moves, so the delegate finds the index unchanged and does not report a
    // page change.
    m_current = index;
    m_pager->setContentOffset({ double(index) * m_pager->bounds().size.width, 0 });
    if (m_toolbar)
        m_toolbar->setCurrentPhotoIndex(m_current);
}

void PhotoBrowser::reloadPages()
{
    for (auto& page : m_pages)
        page->removeFromSuperview();
    m_pages.clear();
    for (size_t i = 0; i < m_photos.size(); ++i) {
        auto page = View::make<Page>(Rect { 0, 0, 1, 1 });
        const PhotoPtr& photo = m_photos[i];
        if (photo->image) {
            page->imageView()->setImage(photo->image);
        } else {
            // Weak, so that a slow load keeps neither photo nor browser alive. If the photo is
            // gone by then, the result is dropped.
            std::weak_ptr<Photo> weak = photo;
            std::weak_ptr<View> browser = weak_from_this();
            ImageLoader::setImage(page->imageView(), photo->url, photo->placeholder, ImageLoaderOption::RetryFailed,
                [weak, browser](std::shared_ptr<Image> image, auto, auto, const std::string&) {
                    auto p = weak.lock();
                    if (!p || !image)
                        return;
                    // Kept in the photo, so rebuilding the pages, as after a deletion, uses it
                    // without loading again.
                    p->image = std::move(image);
                    if (auto self = std::static_pointer_cast<PhotoBrowser>(browser.lock()))
                        self->photoDidLoad(*p);
                });
        }
        m_pager->addSubview(page);
        m_pages.push_back(page);
    }
    // One bar for the browser's life, fed again with every set of photos.
    if (!m_toolbar) {
        Rect barFrame { 0, bounds().size.height - kToolbarHeight, bounds().size.width, kToolbarHeight };
        m_toolbar = toolbarFactory() ? toolbarFactory()(barFrame) : nullptr;
        // Also covers a factory that returns null, so the bar exists from here on.
        if (!m_toolbar)
            m_toolbar = View::make<IndexToolbar>(barFrame);
        addSubview(m_toolbar);
    }
    m_toolbar->setShowDelete(m_showDelete);
    m_toolbar->setPhotos(m_photos);
    m_toolbar->setDeleteBlock([this] { deleteCurrentPhoto(); });
    // Comes after the photos, so that the index refers to the list the bar now holds.
    m_toolbar->setCurrentPhotoIndex(m_current);
    setNeedsLayout();
}

void PhotoBrowser::layoutSubviews()
{
    Rect b = bounds();
    m_background->setFrame(b);
    m_pager->setFrame(b);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Rect frame { double(i) * b.size.width, 0, b.size.width, b.size.height };
        // Only pages whose frame changed are fitted again; a layout at the same size leaves a
        // zoomed page zoomed.
        if (m_pages[i]->frame() != frame) {
            m_pages[i]->setFrame(frame);
            m_pages[i]->resetZoom();
        }
    }
    m_pager->setContentSize({ double(m_pages.size()) * b.size.width, b.size.height });
    // The offset depends on the width, so it is derived again from the index: page 2 moves from
    // 800 to 1400 when the width goes from 400 to 700.
    m_pager->setContentOffset({ double(m_current) * b.size.width, 0 });
    if (m_toolbar)
        m_toolbar->setFrame({ 0, b.size.height - kToolbarHeight, b.size.width, kToolbarHeight });
}

// Photos are told apart by address, so a load for another page leaves the bar alone.
void PhotoBrowser::photoDidLoad(const Photo& photo)
{
    // The bar learns that the page on screen has its image now.
    if (m_toolbar && m_current < m_photos.size() && m_photos[m_current].get() == &photo)
        m_toolbar->setCurrentPhotoIndex(m_current);
}

void PhotoBrowser::pageDidChange(size_t index)
{
    // Must run before the index changes, since it fits the page being left.
    if (m_current < m_pages.size() && m_pages[m_current]->zoomed())
        m_pages[m_current]->resetZoom();
    m_current = index;
    if (m_toolbar)
        m_toolbar->setCurrentPhotoIndex(index);
    if (m_pageChanged)
        m_pageChanged(index);
}

// The source view's place in the browser's coordinates. It is empty when that view is gone or in
// no window, which show() and dismiss() take as a cue to fade only.
Rect PhotoBrowser::sourceRect(const Photo& photo) const
{
    auto source = photo.sourceView.lock();
    if (!source || !source->window())
        return {};
    return source->convertRectTo(source->bounds(), this);
}

void PhotoBrowser::show()
{
    auto window = Window::keyWindow();
    if (!window || m_photos.empty())
        return;
    // Undoes what an earlier dismiss() left behind: the closing flag, the hidden bar and perhaps a
    // transparent pager. Having photos means that reloadPages() has made the bar.
    m_closing = false;
    m_toolbar->setHidden(false);
    m_pager->setAlpha(1);
    setFrame(window->bounds());
    window->addOverlay(shared_from_this());
    // The pages need their real frames now, because the fitted frame and the converted source
    // rectangle are read from them below.
    layoutIfNeeded();
    setCurrentPhotoIndex(m_current);
    auto& page = m_pages[m_current];
    Rect from = sourceRect(*m_photos[m_current]);
    m_background->setAlpha(0);
    if (!from.isEmpty()) {
        // Read before the image moves onto its source, as this is where the animation ends.
        Rect fitted = page->imageView()->frame();
        // The image view sits inside the page, so its frame has to be in page coordinates.
        page->imageView()->setFrame(page->convertRectFrom(from, this));
        std::weak_ptr<ImageView> image = page->imageView();
        std::weak_ptr<View> background = m_background;
        Animator::animate(kAnimationDuration, [image, background, fitted] {
            if (auto v = image.lock())
                v->setFrame(fitted);
            if (auto b = background.lock())
                b->setAlpha(1);
        });
    } else {
        std::weak_ptr<View> background = m_background;
        Animator::animate(kAnimationDuration, [background] {
            if (auto b = background.lock())
                b->setAlpha(1);
        });
    }
}

void PhotoBrowser::dismiss()
{
    if (m_closing)
        return;
    // A second tap during the animation would otherwise remove the browser and call `m_dismissed`
    // twice.
    m_closing = true;
    auto keep = shared_from_this();
    std::shared_ptr<ImageView> image;
    Rect to;
    if (m_current < m_pages.size()) {
        auto& page = m_pages[m_current];
        // The photo shrinks from its fitted frame, even if it was zoomed.
        page->resetZoom();
        Rect target = sourceRect(*m_photos[m_current]);
        if (!target.isEmpty()) {
            image = page->imageView();
            to = page->convertRectFrom(target, this);
        }
    }
    std::weak_ptr<View> weak = keep;
    m_toolbar->setHidden(true);
    Animator::animate(
        kAnimationDuration,
        [this, image, to] {
            if (image)
                image->setFrame(to);
            m_background->setAlpha(0);
            // While the photo flies back the pager must stay visible, as it contains it; without a
            // target the whole pager fades.
            if (!image)
                m_pager->setAlpha(0);
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<PhotoBrowser>(weak.lock());
            if (!self)
                return;
            self->removeFromSuperview();
            if (self->m_dismissed)
                self->m_dismissed();
        });
}

void PhotoBrowser::deleteCurrentPhoto()
{
    if (!m_showDelete || m_photos.empty())
        return;
    size_t page = m_current;
    // The delete block may release the last outside reference, and the members are still used
    // after it.
    auto keep = shared_from_this();
    // Told before the removal, so the index still fits the list that contains the photo.
    if (m_deleteBlock)
        m_deleteBlock(page);
    m_photos.erase(m_photos.begin() + static_cast<std::ptrdiff_t>(page));
    if (m_photos.empty()) {
        // With no pages, dismiss() skips its lookup in the now empty photo list and simply fades.
        m_pages.clear();
        dismiss();
        return;
    }
    // Deleting the last of 3 photos moves the index from 2 to 1. Deleting an earlier one keeps the
    // index, which now names the following photo.
    if (m_current >= m_photos.size())
        m_current = m_photos.size() - 1;
    reloadPages();
    layoutIfNeeded();
    // Called even if the number is the same, since another photo now stands there.
    if (m_pageChanged)
        m_pageChanged(m_current);
}

bool PhotoBrowser::isZoomed() const
{
    return m_current < m_pages.size() && m_pages[m_current]->zoomed();
}

// `location` is in the browser's coordinates and is converted to the page's before zooming.
void PhotoBrowser::toggleZoom(Point location)
{
    if (m_current >= m_pages.size())
        return;
    auto& page = m_pages[m_current];
    if (page->zoomed())
        page->resetZoom();
    else
        page->zoomIn(convertPointTo(location, page.get()));
}

std::shared_ptr<ImageView> PhotoBrowser::imageViewAt(size_t index) const
{
    return index < m_pages.size() ? m_pages[index]->imageView() : nullptr;
}

} // namespace ui
